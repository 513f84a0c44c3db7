#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so that a session
// that ends or an operator's kill closes the window the ordinary way (and saves). Made once,
// at start.
class QuitSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignalWatcher(QObject* parent = nullptr);
    ~QuitSignalWatcher() override;

    // False when the handlers could not be installed.
    bool isActive() const { return m_notifier != nullptr; }
    // Signals that come before are kept and reported once armed; the start-up arms the
    // watcher when the event loop runs, so that a quit always closes a shown window.
    void arm();

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
