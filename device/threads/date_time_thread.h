#pragma once

#include "device/threads/dev_progress_thread.h"

class DeviceDateTime;
class MuxerDateTime;

// Reads a device clock into, or writes it from, the caller's record (kept alive by the caller):
// the multiplexer clock with commands 19/20, the streamer clock with 21/22.
class DateTimeThread : public DevProgressThread
{
    Q_OBJECT
public:
    DateTimeThread(quint32 serial, MuxerDateTime* clock, bool write, QObject* parent = nullptr);
    DateTimeThread(quint32 serial, DeviceDateTime* clock, bool write, QObject* parent = nullptr);

protected:
    // A record to write is checked before any connection is made.
    void run() override;
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    MuxerDateTime* m_muxer = nullptr;
    DeviceDateTime* m_device = nullptr;
    bool m_write = false;
};
