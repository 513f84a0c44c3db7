#pragma once

#include "core/progress_thread.h"
#include "device/threads/dev_progress_thread.h"
#include "device/io/io_param_map.h"

class Device;

// Restarts a device over a session (command 191); the boot loader may answer.
class RebootThread : public DevProgressThread
{
    Q_OBJECT
public:
    explicit RebootThread(Device* device, QObject* parent = nullptr);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;
};

// Keeps sending the cancel-boot packet to a device while it starts, so that it stays in its boot
// loader, until the user stops it. A board behind a master gets the packets through the
// master's port, any other device by broadcast. Takes no device lease and reads no reply.
class CancelBootThread : public ProgressThread
{
    Q_OBJECT
public:
    CancelBootThread(Device* device, int intervalMs, QObject* parent = nullptr);

    // Where the packets go when the device has no master; the broadcast to the device port
    // unless set (tests send to a loopback simulator).
    void setDirectParams(const IoParamMap& params) { m_directParams = params; }
    // Packets written without error so far.
    int sentCount() const;

protected:
    void run() override;

private:
    Device* m_device;
    int m_interval;
    IoParamMap m_directParams;
    mutable QMutex m_countLock;
    int m_sent = 0;
};
