/*
 * Builds a control port's network settings from a serial number and converts them to and from a
 * settings tree node and a 20-byte block. The tree reader replaces fields one at a time, while the
 * block reader takes everything or nothing. Neither reader applies the address rules, so loaded
 * values can still fail check().
 */
#include "device/commands/control_port_config.h"

#include "core/byte_order.h"
#include "core/tree_text.h"

ControlPortConfig::ControlPortConfig(uint serial, int hardwareType)
    : ip(192, 168, 0, uchar(100 + serial % 100)),
      mask(255, 255, 255, 0),
      gw(192, 168, 0, 1),
      port(31145)
{
    // Hardware type 65 and serial 12345 give the octets 00 41 00 00 30 39.
    mac.setOctets(uchar(hardwareType >> 8), uchar(hardwareType), uchar(serial >> 24),
                  uchar(serial >> 16), uchar(serial >> 8), uchar(serial));
}

tree_node* ControlPortConfig::toNode() const
{
    tree_node* node = tree_node_new(nodeKey(), nullptr);
    if (!node)
        return nullptr;
    // The order must match keys, because the loop pairs the two arrays by index.
    const QByteArray texts[] = {mac.toString().toUtf8(), ip.toString().toUtf8(),
                                mask.toString().toUtf8(), gw.toString().toUtf8(),
                                port.toString().toUtf8()};
    const char* keys[] = {"mac", "ip", "mask", "gw", "pc_listen_port"};
    tree_node* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        last = last ? tree_node_new_next(last, keys[i], texts[i].constData())
                    : tree_node_new_child(node, keys[i], texts[i].constData());
        // A failed child discards the partly built node, so the caller gets all five children or
        // null.
        if (!last) {
            tree_free(node);
            return nullptr;
        }
    }
    return node;
}

void ControlPortConfig::fromNode(const tree_node* node)
{
    auto child = [node](const char* key) -> const tree_node* {
        return tree_node_find_child(node, key);
    };
    auto readIp = [&](const char* key, IpAddr& field) {
        IpAddr v;
        if (const tree_node* c = child(key); c && v.fromString(QString::fromUtf8(tree_node_value(c))))
            field = v;
    };
    readIp("ip", ip);
    readIp("mask", mask);
    readIp("gw", gw);
    if (const tree_node* c = child("mac")) {
        MacAddr v;
        if (v.fromString(QString::fromUtf8(tree_node_value(c))))
            mac = v;
    }
    if (const tree_node* c = child("pc_listen_port")) {
        bool ok = false;
        const uint v = QString::fromUtf8(tree_node_value(c)).toUInt(&ok, 10);
        // The limit is tested before the cast, because 65536 would wrap to 0 as a ushort.
        if (ok && v <= 65535)
            port.setValue(ushort(v));
    }
}

QByteArray ControlPortConfig::toByteArray() const
{
    QByteArray block;
    block.reserve(BlockSize);
    block += mac.toByteArray();
    block += ip.toByteArray();
    block += mask.toByteArray();
    block += gw.toByteArray();
    uint8_t p[2];
    put_u16_be(p, port.value());
    block.append(reinterpret_cast<const char*>(p), 2);
    return block;
}

bool ControlPortConfig::fromByteArray(const QByteArray& block)
{
    if (block.size() < BlockSize)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(block.constData());
    mac.fromByteArray(block.left(6));
    // Address values hold the first octet in the top byte: the bytes 01 00 A8 C0 read as
    // 0xC0A80001, which is 192.168.0.1.
    ip.setValue(get_u32_le(p + 6));
    mask.setValue(get_u32_le(p + 10));
    gw.setValue(get_u32_le(p + 14));
    port.setValue(get_u16_be(p + 18));
    return true;
}

bool ControlPortConfig::operator==(const ControlPortConfig& o) const
{
    return ip == o.ip && mask == o.mask && gw == o.gw && mac.value() == o.mac.value()
           && port.value() == o.port.value();
}

NetAddressCheck checkNetAddresses(uint ip, uint mask, uint gateway)
{
    if (!isValidNetMask(mask))
        return NetAddressBadMask;
    const IpAddr addr(ip), net(ip & mask);
    if (addr == net || addr.isBroadcastOf(net, IpAddr(mask)))
        return NetAddressBadIp;
    if ((ip >> 24) == 127 || (ip & 0xFFFFFF00u) == 0xC0000200u || ip >= 0xE0000000u)
        return NetAddressBadIp;
    // A loopback gateway would cut the device off; 197.x is an ordinary public network.
    if ((gateway >> 24) == 127 || gateway >= 0xE0000000u)
        return NetAddressBadGateway;
    return NetAddressOk;
}

int ControlPortConfig::check() const
{
    return checkNetAddresses(ip.value(), mask.value(), gw.value());
}
