#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

#include "device/textmenu/text_menu_worker_thread.h"

class Device;
class TextMenuStringSource;

namespace TunerOem {

// Menu label -> value text of one tuner settings menu.
using TunerMenuItems = QMap<QString, QString>;

// The name/value lines of a "Show Status" screen between the two markers, each as the name
// padded with dots to 20 characters and the value, joined by CR LF; none without a marker.
std::optional<QString> statusLines(const QString& screen, const QString& startMarker,
                                   const QString& endMarker);

// The menu steps that bring a tuner menu to the items, in the menu's order; LNB power first
// among the choices, since it shows or hides the tone and the LNB input.
TextMenuScript tunerWriteScript(const QString& tunerLabel, const TunerMenuItems& items,
                                const TextMenuStringSource& strings);

// Walks a tuner board's terminal menu behind its control board; the session is the master's.
class TunerS2TextThread : public TextMenuWorkerThread
{
    Q_OBJECT
public:
    static constexpr int kMenuWaitMs = 5000;
    static constexpr int kStatusPauseMs = 1000;
    static constexpr char kLogName[] = "tnrs2.dat";

    TunerS2TextThread(Device* tuner, Device* master,
                      QSharedPointer<const TextMenuStringSource> strings, bool requireApplication,
                      QObject* parent = nullptr);

    // The status read for a tuner menu, "< unknown >" when there is none.
    QString status(const QString& tunerLabel) const;

protected:
    // Tuner menu label -> its key in the main menu, for every tuner menu asked for; null when a
    // stop was requested. Throws when the main menu lacks one of them.
    std::optional<QMap<QString, char>> openMainMenu(DeviceCommandProcessor* protocol,
                                                    const QList<QString>& wanted,
                                                    int progressBase);
    // The status screen up to the menu shown again; empty when the board never got there.
    QString readStatus(DeviceCommandProcessor* protocol, char key, const QString& tunerLabel);
    // Back to the main menu.
    void leaveMenu(DeviceCommandProcessor* protocol);
    QString label(unsigned index) const;

    Device* m_tuner = nullptr;
    QSharedPointer<const TextMenuStringSource> m_strings;
    QMap<QString, QString> m_status;
    quint8 m_port = 0;
};

class TunerS2ReadThread : public TunerS2TextThread
{
    Q_OBJECT
public:
    TunerS2ReadThread(Device* tuner, Device* master,
                      QSharedPointer<const TextMenuStringSource> strings, bool requireApplication,
                      QObject* parent = nullptr);
    void requestRead(const QString& tunerLabel);
    // The items read for a tuner menu, empty when none.
    TunerMenuItems values(const QString& tunerLabel) const;

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    TunerMenuItems readTunerMenu(DeviceCommandProcessor* protocol, char key,
                                 const QString& tunerLabel, const QString& showStatus,
                                 QString& status);

    QMap<QString, TunerMenuItems> m_values;
};

class TunerS2WriteThread : public TunerS2TextThread
{
    Q_OBJECT
public:
    TunerS2WriteThread(Device* tuner, Device* master,
                       QSharedPointer<const TextMenuStringSource> strings,
                       bool requireApplication, QObject* parent = nullptr);
    void setWriteValues(const QString& tunerLabel, const TunerMenuItems& items);

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    QString writeTunerMenu(DeviceCommandProcessor* protocol, char key, const QString& tunerLabel,
                           const QString& showStatus);

    QMap<QString, TunerMenuItems> m_values;
};

}  // namespace TunerOem
