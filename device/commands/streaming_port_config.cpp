/*
 * Holds the network settings of a streaming port as five parameters in an IoParams set, filed
 * under fixed ids. Each constructor creates its parameter objects and registers them through
 * addParams; the typed accessors then look them up by id and cast without a check, so the id and
 * type pairs in addParams must match those accessors.
 */
#include "device/commands/streaming_port_config.h"

namespace Streaming {

StreamingPortConfig::StreamingPortConfig()
{
    addParams(new IpAddr, new IpAddr, new MacAddr, new IoParamT<bool, true>, new LinkMode);
}

StreamingPortConfig::StreamingPortConfig(uint serial, int hardwareType)
{
    auto* mac = new MacAddr;
    // The first two bytes come from the hardware type and the last four from the serial number,
    // highest byte first. Type 5 with serial 1234 gives 00 69 00 00 04 D2.
    mac->setOctets(uchar(hardwareType >> 8), uchar(hardwareType + 100), uchar(serial >> 24),
                   uchar(serial >> 16), uchar(serial >> 8), uchar(serial));
    // The last octet runs from 100 to 199: serial 1234 gives 34 + 100 = 134. Serials that differ
    // by a multiple of 100 get the same address.
    addParams(new IpAddr(192, 168, 1, uchar(serial % 100 + 100)), new IpAddr(255, 255, 255, 0),
              mac, new IoParamT<bool, true>(true), new LinkMode(0));
}

StreamingPortConfig::StreamingPortConfig(const IoParams& other) : IoParams()
{
    addParams(other.newIpAddr(IpId), other.newIpAddr(MaskId), other.newMacAddr(MacId),
              other.copyBoolParamDefTrue(IcmpId), other.newLinkMode(LinkId));
}

StreamingPortConfig::StreamingPortConfig(const StreamingPortConfig& other)
    : StreamingPortConfig(static_cast<const IoParams&>(other))
{
}

// Copies values into the existing parameter objects instead of replacing them, so references
// obtained from the accessors stay valid.
StreamingPortConfig& StreamingPortConfig::operator=(const StreamingPortConfig& other)
{
    if (this != &other) {
        ip().setValue(other.ip().value());
        mask().setValue(other.mask().value());
        mac().setValue(other.mac().value());
        icmp().setValue(other.icmp().value());
        link().setValue(other.link().value());
    }
    return *this;
}

void StreamingPortConfig::addParams(IpAddr* ip, IpAddr* mask, MacAddr* mac,
                                    IoParamT<bool, true>* icmp, LinkMode* link)
{
    addParam(IpId, "ip", ip);
    addParam(MaskId, "mask", mask);
    addParam(MacId, "mac", mac);
    addParam(IcmpId, "icmp", icmp);
    addParam(LinkId, "link", link);
}

bool StreamingPortConfig::isValid(QString* error, int* id) const
{
    if (!IoParams::isValid(error, id))
        return false;
    // Empties the error text, so for a mask or address failure the caller has the id alone to tell
    // what is wrong.
    const auto fail = [&](int failing) {
        if (error)
            error->clear();
        if (id)
            *id = failing;
        return false;
    };
    // The mask is tested first because the host address test depends on it.
    if (!isValidNetMask(mask().value()))
        return fail(MaskId);
    if (!isValidHostAddress(mask().value(), ip().value()))
        return fail(IpId);
    return true;
}

}  // namespace Streaming
