#pragma once

#include <QSharedPointer>

#include "core/progress_thread.h"

class Device;
class FirmwareUpdater;
struct FirmwareFile;

// Runs a device kind's updater under the progress dialog and forwards its progress. The wait
// an updater asks for after the device's restart happens here, before the thread ends.
class DeviceFirmwareThread : public ProgressThread
{
    Q_OBJECT
public:
    // The file must outlive the thread. A kind without an updater gets one that refuses.
    DeviceFirmwareThread(Device* device, const FirmwareFile* file, QObject* parent = nullptr);
    ~DeviceFirmwareThread() override;

    FirmwareUpdater* updater() const { return m_updater.data(); }

public Q_SLOTS:
    void doSleep(int ms);

protected:
    void run() override;

private:
    QSharedPointer<FirmwareUpdater> m_updater;
    const FirmwareFile* m_file;
};
