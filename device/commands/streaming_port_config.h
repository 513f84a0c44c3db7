#pragma once

#include <QByteArray>

#include "device/params/io_param.h"
#include "device/params/io_params.h"

namespace Streaming {

// The settings of a streamer data port, set key "stream_netconfig". Commands 23 and 24 carry it.
class StreamingPortConfig : public IoParams
{
public:
    enum Id { IpId = 200, MaskId = 201, MacId = 202, IcmpId = 203, LinkId = 204 };

    // The plain record: zero addresses, ICMP answered, Auto Negotiation.
    StreamingPortConfig();
    // The factory settings of the device with that serial number and hardware type.
    StreamingPortConfig(uint serial, int hardwareType);
    // Takes the five parameters from any set (defaults for those it lacks).
    explicit StreamingPortConfig(const IoParams& other);
    StreamingPortConfig(const StreamingPortConfig& other);
    StreamingPortConfig& operator=(const StreamingPortConfig& other);

    const char* typeId() const override { return "stream_netconfig"; }
    static const char* nodeKey() { return "stream_netconfig"; }
    // Every parameter valid, then a usable mask (201), then a host address under it (200).
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;

    IpAddr& ip() { return *static_cast<IpAddr*>(param(IpId)); }
    IpAddr& mask() { return *static_cast<IpAddr*>(param(MaskId)); }
    MacAddr& mac() { return *static_cast<MacAddr*>(param(MacId)); }
    IoParamT<bool, true>& icmp() { return *static_cast<IoParamT<bool, true>*>(param(IcmpId)); }
    LinkMode& link() { return *static_cast<LinkMode*>(param(LinkId)); }
    const IpAddr& ip() const { return *static_cast<const IpAddr*>(constParam(IpId)); }
    const IpAddr& mask() const { return *static_cast<const IpAddr*>(constParam(MaskId)); }
    const MacAddr& mac() const { return *static_cast<const MacAddr*>(constParam(MacId)); }
    const IoParamT<bool, true>& icmp() const
    {
        return *static_cast<const IoParamT<bool, true>*>(constParam(IcmpId));
    }
    const LinkMode& link() const { return *static_cast<const LinkMode*>(constParam(LinkId)); }

private:
    void addParams(IpAddr* ip, IpAddr* mask, MacAddr* mac, IoParamT<bool, true>* icmp,
                   LinkMode* link);
};

}  // namespace Streaming
