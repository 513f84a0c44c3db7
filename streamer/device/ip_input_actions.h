#pragma once

// The requests of an IP input board's receiving page, all on input port 0: read the receiving
// set and the state, write the set (and the IGMP client set), read the IGMP client set.

#include "device/model/device_action.h"
#include "streamer/receiving/receiving_protocol.h"
#include "streamer/receiving/receiving_status.h"
#include "streamer/streaming/igmp.h"

class Device;

namespace IpInputBoard {

class NetConfig2Base : public DeviceAction
{
public:
    explicit NetConfig2Base(int type) : DeviceAction(type) {}

    Receiving::ProtocolParams2 params;
    Receiving::ReceivingState state;
    IgmpClientParams igmp;

    // The receiving set of port 0 into `params`; the worker's code.
    int readParams(Device* device);
    // The state of port 0 into `state`; on an error `state` is the default state.
    int readState(Device* device);
    // The IGMP client set of port 0 into `igmp` on success.
    int readIgmp(Device* device);
    // The two nodes into the device's settings, each replacing its namesake; a set that makes
    // no node is left out.
    void storeToDevice(Device* device) const;
};

class ReadNetConfigAction : public NetConfig2Base
{
public:
    static constexpr const char* kName = "ipinput_read_netconfig_action";
    explicit ReadNetConfigAction(int type = Poll) : NetConfig2Base(type) {}
    const char* name() const override { return kName; }
    // The set, then the state; a failed set read reads no state.
    int execute(Device* device);
};

class WriteNetConfigAction : public NetConfig2Base
{
public:
    static constexpr const char* kName = "ipinput_write_netconfig_action";
    explicit WriteNetConfigAction(int type = Write) : NetConfig2Base(type) {}
    const char* name() const override { return kName; }
    // What the flags ask, the receiving set first; the first error ends it.
    int execute(Device* device);

    bool writeParams = false;
    bool writeIgmp = false;
};

}  // namespace IpInputBoard
