#pragma once

#include "core/progress_thread.h"
#include "device/commands/epg_params.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class DeviceProtocolV1;

namespace Epg {

// A session to the device with its EPG module checked: supported and of a compatible version.
// None with the error text filled otherwise.
std::unique_ptr<DeviceProtocolV1> open_epg_session(QString* error, uint32_t serial, tepg_device_info* info);

// The shared frame of the four EPG threads: the dialog they run under, the session opened and
// its failure recorded.
class tepg_device_thread : public ProgressThread
{
    Q_OBJECT

protected:
    tepg_device_thread(uint32_t serial, int range);
    // The session, or none with the thread's error recorded.
    std::unique_ptr<DeviceProtocolV1> open(tepg_device_info* info);

    const uint32_t m_serial;
};

// Reads the EPG module's properties.
class tepg_query_device_support_thread : public tepg_device_thread
{
    Q_OBJECT

public:
    tepg_query_device_support_thread(tepg_device_info* info, uint32_t serial);

protected:
    void run() override;

private:
    tepg_device_info* m_info;
};

// Reads the runtime parameters.
class tepg_query_settings_thread : public tepg_device_thread
{
    Q_OBJECT

public:
    tepg_query_settings_thread(epg_runned_params* params, uint32_t serial);

protected:
    void run() override;

private:
    epg_runned_params* m_params;
};

// Writes the runtime parameters and restarts the EPG; periods of parts switched off that the
// device cannot keep are put back to their defaults in the caller's record.
class tepg_load_settings_thread : public tepg_device_thread
{
    Q_OBJECT

public:
    tepg_load_settings_thread(epg_runned_params* params, uint32_t serial);

protected:
    void run() override;

private:
    epg_runned_params* m_params;
};

// Loads a binary EPG image in 4096-byte blocks and commits it.
class tepg_load_epg_table_thread : public tepg_device_thread
{
    Q_OBJECT

public:
    static constexpr int block_size = 4096;

    tepg_load_epg_table_thread(const QByteArray* image, uint32_t serial);

protected:
    void run() override;

private:
    const QByteArray* m_image;
};

}  // namespace Epg
