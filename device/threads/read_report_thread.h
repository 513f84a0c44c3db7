#pragma once

#include <QByteArray>

#include "device/threads/dev_progress_thread.h"

// Reads a device's diagnostic report: the device copies its flash into reserved memory, the copy
// is proved by checksums and read in blocks. The boot loader may answer too.
class ReadReportThread : public DevProgressThread
{
    Q_OBJECT
public:
    static constexpr int BlockSize = 4096;

    explicit ReadReportThread(quint32 serial, QObject* parent = nullptr);

    // The whole report after a run without error.
    QByteArray report() const { return m_report; }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    void readStages(DeviceCommandProcessor* processor, bool& flashOn, uint32_t& reference);

    QByteArray m_report;
};
