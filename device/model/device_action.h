#pragma once

#include <cstdint>

// A request from a page to its device. The device picks its handler by type and name.
class DeviceAction
{
public:
    enum Type : int32_t {
        Defaults = 5,
        Poll = 64,
        SearchSlaves = 65,
        Write = 128,
        WriteOnLeave = 129,
        KeepInMemory = 130,
        Reflash = 131,
    };

    explicit DeviceAction(int32_t type) : m_type(type) {}
    virtual ~DeviceAction() = default;
    // A fixed ASCII key that the device compares to pick its handler.
    virtual const char* name() const = 0;

    int32_t type() const { return m_type; }
    void setType(int32_t type) { m_type = type; }

private:
    int32_t m_type;
};
