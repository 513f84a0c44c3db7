#pragma once

#include <QObject>
#include <QString>

struct FirmwareFile;

// What an updater asks of its progress dialog.
struct ProgressLayout
{
    int range = 0;
    int summaryRange = 0;
    bool summaryShown = false;
};

// The base of the updaters every device kind supplies (device/firmware holds the large-flash
// and board updaters the kinds derive from). Signals are emitted from the worker thread.
class FirmwareUpdater : public QObject
{
    Q_OBJECT
public:
    FirmwareUpdater() = default;
    virtual ProgressLayout progressLayout() const { return {}; }
    // Throws CodeException on failure.
    virtual void update(const FirmwareFile& file) = 0;

    // CodeException BAD_ARGUMENT "Прошивка данного устройства не поддерживается".
    [[noreturn]] static void throwNotSupported();

Q_SIGNALS:
    void progressRange(int range);
    void progressValue(int value);
    void progressText(const QString& text);
    void progress(int value, const QString& text);
    void totalRange(int range);
    void totalValue(int value);
    void totalText(const QString& text);
    void total(int value, const QString& text);
    void needDelay(int ms);
};

// Refuses every update.
class NoFirmwareUpdater : public FirmwareUpdater
{
    Q_OBJECT
public:
    NoFirmwareUpdater() = default;
    void update(const FirmwareFile& file) override;
};
