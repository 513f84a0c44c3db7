/*
 * Converts slave records between three forms: the binary block kept for each port of a master, the
 * tree nodes of a configuration file, and the live slave devices. A binary block is a frame
 * letter, a body that starts with its length, and a CRC; encoder and decoder must be given the
 * same port, because the default connection parameters depend on it. Loading is tolerant: ports
 * whose block or node does not read are left out of the configuration. updateSlaveDevices then
 * applies a configuration to a master port by port.
 */
#include "device/model/slave_record.h"

#include <algorithm>
#include <limits>

#include "core/byte_cursor.h"
#include "core/crc32.h"
#include "core/tree_ptr.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/io/device_io.h"
#include "device/model/device_manager.h"
#include "device/io/serial_io.h"

namespace {

// Set when the connection parameters equal the kind's defaults for the port, so that the decoder
// can recompute them.
constexpr quint8 kFlagDefaultParams = 0x01;
// Announces the length byte of the group block; kFlagGroup announces the two bytes behind it. The
// encoder sets both together.
constexpr quint8 kFlagGroupBlock = 0x02;
constexpr quint8 kFlagGroup = 0x04;
// The group block holds group and item.
constexpr quint8 kGroupBlockLength = 2;
// Used when a record's own rate does not read.
constexpr uint kFallbackRate = 9600;

// The longest body: length byte, type, serial, flags, group block, I/O type and rate.
constexpr size_t kMaxBodySize = 18;
// The CRC behind a block's body.
constexpr size_t kCrcSize = 4;

// A serial as the files write it: decimal digits of a value that reads as a non-negative
// 32-bit integer. Anything else would wrap or be taken as hexadecimal into another serial.
bool serialFromNode(const tree_node* node, quint32& serial)
{
    const QByteArray text(tree_node_value(node));
    // The digit test comes first because toLongLong would also accept a sign or surrounding
    // spaces. 2147483647 is the largest serial taken; 2147483648 is refused, and so is an empty
    // value.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value > std::numeric_limits<qint32>::max())
        return false;
    serial = quint32(value);
    return true;
}

// Gives a null pointer for a type that no creator knows, so callers must test the result.
DeviceIoInfoPtr ioInfoOf(int type)
{
    DeviceCreator* c = DeviceFactory::instance().creator(type);
    return c ? c->ioInfo() : DeviceIoInfoPtr();
}

// Shared decoder of both body layouts; withGroup is true for the "K" layout. The result is
// assembled in a separate record and copied over only on success, so a failure leaves the caller's
// record empty except for its alias.
bool decodeBody(const QByteArray& bytes, int port, SlaveRecord& record, bool withGroup)
{
    // The body carries no alias, so the caller's is saved across the reset.
    const QString alias = record.alias;
    record = SlaveRecord();
    record.alias = alias;
    // Reads within the body the length byte announces, never past it.
    ByteReader whole(bytes.constData(), size_t(bytes.size()));
    ByteReader in = whole.sub_prefixed(8);
    if (!whole.ok())
        return false;
    const int type = int(in.get_u32());
    const quint32 serial = in.get_u32();
    const quint8 flags = in.get_u8();
    quint8 group = 0;
    quint8 item = 0;
    // Without group support the two group flags are ignored and the I/O type is expected directly
    // behind the flags.
    if (withGroup) {
        if (flags & kFlagGroupBlock)
            in.skip(1);
        if (flags & kFlagGroup) {
            group = in.get_u8();
            item = in.get_u8();
        }
    }
    const int ioType = in.get_u8();
    // This one check covers all the reads above; nothing read so far has been used to build the
    // record.
    if (!in.ok())
        return false;
    DeviceCreator* creator = DeviceFactory::instance().creator(type);
    if (!creator)
        return false;
    SlaveRecord out;
    out.type = type;
    out.serial = serial;
    out.group = group;
    out.item = item;
    out.hasSerial = creator->hasSerialNumber();
    out.alias = alias;
    // Defaults are recomputed from the kind, the I/O type and the port. If the kind has none,
    // decoding goes on with the explicit rate below.
    if (flags & kFlagDefaultParams) {
        const DeviceIoInfoPtr info = creator->ioInfo();
        const IoParamMap defaults =
            info ? info->defaultSlaveIoParams(DeviceIo::typeName(ioType), port) : IoParamMap();
        if (!defaults.isEmpty()) {
            out.ioParams = defaults;
            record = out;
            return true;
        }
    }
    // Only this I/O type has its parameter, the rate, written into the body; no other can be
    // rebuilt without the defaults.
    if (ioType != DeviceIo::TypeRs232Board)
        return false;
    const quint32 rate = in.get_u32();
    if (!in.ok())
        return false;
    out.ioParams = {{QLatin1String(IoParamKey::ioType), DeviceIo::typeName(ioType)},
                    {QLatin1String(IoParamKey::port), QString::number(port)},
                    {QLatin1String(IoParamKey::rate), SerialIo::Baudrate(rate).toString()}};
    record = out;
    return true;
}

}  // namespace

bool SlaveRecord::operator==(const SlaveRecord& other) const
{
    // The serial is ignored for kinds without serial numbers. Testing one side's hasSerial is
    // enough, as both were just found equal.
    return type == other.type && hasSerial == other.hasSerial &&
           (serial == other.serial || !hasSerial) && ioParams == other.ioParams &&
           alias == other.alias && group == other.group && item == other.item;
}

QByteArray encodeSlaveRecords(const SlaveRecord& record, int port)
{
    const int ioType = DeviceIo::typeOf(record.ioParams);
    quint8 flags = 0;
    if (ioType != DeviceIo::TypeUnknown) {
        const DeviceIoInfoPtr info = ioInfoOf(record.type);
        // The whole map must match. A single differing parameter leaves the flag clear, since the
        // decoder would otherwise restore the default in its place.
        if (info && info->defaultSlaveIoParams(DeviceIo::typeName(ioType), port) == record.ioParams)
            flags |= kFlagDefaultParams;
    }
    // Group 0 means no group, so the item is then not written. A grouped record with default
    // parameters gets flags 0x01 | 0x02 | 0x04 = 0x07.
    if (record.group != 0)
        flags |= kFlagGroupBlock | kFlagGroup;
    uint8_t body[kMaxBodySize];
    ByteWriter out(body, sizeof body);
    // The length byte is reserved here and filled in by close_length, and it does not count
    // itself. A grouped record with a rate takes 1 + 4 + 4 + 1 + 3 + 1 + 4 = 18 bytes, so the byte
    // holds 17 and kMaxBodySize is used up exactly. A new field needs a larger buffer.
    const ByteWriter::Length length = out.open_length(8);
    out.put_u32(quint32(record.type));
    out.put_u32(record.serial);
    out.put_u8(flags);
    if (flags & kFlagGroupBlock)
        out.put_u8(kGroupBlockLength);
    if (flags & kFlagGroup) {
        out.put_u8(record.group);
        out.put_u8(record.item);
    }
    out.put_u8(uint32_t(ioType));
    // The rate is written even when the default flag is set. The decoder then normally returns
    // before reading it, but it is there for a kind whose defaults come out empty.
    if (ioType == DeviceIo::TypeRs232Board) {
        SerialIo::Baudrate rate;
        const bool usable =
            rate.fromString(record.ioParams.value(QLatin1String(IoParamKey::rate))) &&
            rate.isValid();
        out.put_u32(usable ? rate.value() : kFallbackRate);
    }
    out.close_length(length);
    return QByteArray(reinterpret_cast<const char*>(body), qsizetype(out.position()));
}

bool decodeSlaveRecords(const QByteArray& bytes, int port, SlaveRecord& record)
{
    return decodeBody(bytes, port, record, true);
}

bool decodeSlaveRecordsAlt(const QByteArray& bytes, int port, SlaveRecord& record)
{
    return decodeBody(bytes, port, record, false);
}

QByteArray encodePortUserData(int port, const SlaveRecord& record)
{
    const QByteArray body = encodeSlaveRecords(record, port);
    // The buffer may start uninitialized because the three writes below fill it exactly: 1 letter,
    // the body and 4 CRC bytes, 23 bytes at most.
    QByteArray block(1 + body.size() + qsizetype(kCrcSize), Qt::Uninitialized);
    ByteWriter out(block.data(), size_t(block.size()));
    out.put_u8(uint8_t(kSlaveFrameLetter));
    out.put_bytes(body.constData(), size_t(body.size()));
    out.put_u32(crc32_mpeg2_of(body));
    return block;
}

bool decodePortUserData(int port, const QByteArray& block, SlaveRecord& record)
{
    // Clears the alias too, so a record read from a block has none.
    record = SlaveRecord();
    ByteReader in(block.constData(), size_t(block.size()));
    const char letter = char(in.get_u8());
    if (letter != kSlaveFrameLetter && letter != kSlaveFrameLetterOld)
        return false;
    // The body with its length byte, as the CRC covers it.
    const uint8_t* start = in.here();
    const size_t length = in.get_u8();
    in.skip(length);
    const quint32 stored = in.get_u32();
    // Must come before the body is copied: the length is taken from the data, and a cut block
    // would otherwise be read past its end.
    if (!in.ok())
        return false;
    // The extra byte is the length byte, which the CRC covers; the frame letter is outside it.
    const QByteArray body(reinterpret_cast<const char*>(start), qsizetype(length + 1));
    if (stored != crc32_mpeg2_of(body))
        return false;
    // The letter selects the layout, as the body itself does not tell whether group bytes may
    // follow the flags.
    return letter == kSlaveFrameLetter ? decodeSlaveRecords(body, port, record)
                                       : decodeSlaveRecordsAlt(body, port, record);
}

QMap<int, QByteArray> encodeSlaveConfig(const SlaveConfig& config, int portCount)
{
    QMap<int, QByteArray> blocks;
    // Runs over the ports, not the records, so that free ports get an entry as well. Records at
    // portCount or above are not encoded.
    for (int port = 0; port < portCount; ++port) {
        const auto it = config.constFind(port);
        blocks.insert(port, it == config.constEnd() ? QByteArray()
                                                    : encodePortUserData(port, it.value()));
    }
    return blocks;
}

SlaveConfig decodeSlaveConfig(const QMap<int, QByteArray>& blocks)
{
    SlaveConfig config;
    for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        SlaveRecord record;
        // A free port's empty block fails here like a damaged one, and in both cases the port is
        // absent from the result.
        if (decodePortUserData(it.key(), it.value(), record))
            config.insert(it.key(), record);
    }
    return config;
}

tree_node* slaveRecordToNode(const SlaveRecord& record, const char* portName)
{
    tree_node* node = tree_node_new(portName, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_node(tree_node_new_qstring(DeviceFactory::instance().typeKey(record.type), "type"));
    if (record.hasSerial)
        out.add_node(tree_node_new_number(record.serial, "serial", 10));
    // An alias of nothing but spaces is treated as none and gets no node.
    const QString alias = record.alias.trimmed();
    if (!alias.isEmpty())
        out.add_node(tree_node_new_qstring(alias, "alias"));
    if (record.group != 0) {
        out.add_node(tree_node_new_int(record.group, "group"));
        out.add_node(tree_node_new_int(record.item, "item"));
    }
    out.add_node(tree_node_new_string_map("io_params", record.ioParams, true, true));
    return node;
}

tree_node* slaveRecordsToNode(const SlaveConfig& config)
{
    tree_child_appender out = tree_child_appender::chain();
    // QMap iterates in ascending key order, which gives the chain its port order. Each node is
    // named by its port number, and slaveRecordsFromNode reads the port back from that name.
    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        out.add_node(slaveRecordToNode(it.value(), QByteArray::number(it.key()).constData()));
    return out.first;
}

// Children may come in any order, as completeness is judged only after the loop. Every early
// return gives an empty record with ok still false and leaves the dropped-name count alone.
SlaveRecord slaveRecordFromNode(const tree_node* node, bool& ok, int* droppedNames)
{
    SlaveRecord record;
    int dropped = 0;
    bool typeTaken = false;
    bool serialTaken = false;
    ok = false;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const QByteArray name(tree_node_name(c));
        if (name == "type") {
            // The first type wins, and a later one is skipped without being looked up. The same
            // goes for the serial.
            if (typeTaken)
                continue;
            DeviceCreator* creator = DeviceFactory::instance().creatorByKey(tree_node_qstring(c));
            if (!creator)
                return {};
            record.type = creator->hardwareType();
            record.hasSerial = creator->hasSerialNumber();
            typeTaken = true;
        } else if (name == "serial") {
            if (serialTaken)
                continue;
            if (!serialFromNode(c, record.serial))
                return {};
            serialTaken = true;
        } else if (name == "alias") {
            record.alias = tree_node_qstring(c);
        } else if (name == "io_params") {
            dropped = tree_node_read_encoded_map(record.ioParams, c);
        } else if (name == "group") {
            const int32_t group = tree_node_int(c);
            // A group outside 1 to 8 becomes 0, no group, while the item below is clamped instead:
            // group 9 gives 0, item 300 gives 255.
            record.group = group >= 1 && group <= 8 ? quint8(group) : 0;
        } else if (name == "item") {
            record.item = quint8(qBound(0, int(tree_node_int(c)), 255));
        }
    }
    // A serial is demanded only of kinds that have serial numbers. This cannot be decided inside
    // the loop, where the serial may come before the type.
    if (!typeTaken || (record.hasSerial && !serialTaken))
        return {};
    ok = true;
    if (droppedNames)
        *droppedNames += dropped;
    return record;
}

SlaveConfig slaveRecordsFromNode(const tree_node* first, int* droppedNames)
{
    SlaveConfig config;
    for (const tree_node* n = first; n; n = tree_node_next(n)) {
        const QByteArray name(tree_node_name(n));
        bool digits = !name.isEmpty();
        // toInt alone would accept a signed name such as "+1". Names that are all digits but
        // overflow an int are caught by numberOk.
        for (char ch : name)
            digits = digits && ch >= '0' && ch <= '9';
        bool numberOk = false;
        const int port = name.toInt(&numberOk);
        if (!digits || !numberOk)
            continue;
        bool ok = false;
        const SlaveRecord record = slaveRecordFromNode(n, ok, droppedNames);
        // A later node for the same port replaces the earlier one; "1" and "01" both name port 1.
        if (ok)
            config.insert(port, record);
    }
    return config;
}

int saveSlaveConfigFile(const SlaveConfig& config, const QString& path, QString& error)
{
    error.clear();
    // The smart pointer owns the chain, so it is released after the save whether or not that
    // succeeded.
    const tree_ptr node(slaveRecordsToNode(config));
    if (!node)
        return hek_err::BAD_ARGUMENT;
    return tree_save_file(node.get(), path, error);
}

int loadSlaveConfigFile(const QString& path, SlaveConfig& config, QString& error, bool* cut,
                        int* droppedNames)
{
    // The outputs are reset before loading, so a failed load leaves an empty configuration and a
    // count of 0 rather than the caller's old values.
    config.clear();
    if (droppedNames)
        *droppedNames = 0;
    tree_node* first = nullptr;
    const int rc = tree_load_file(path, &first, error, cut);
    // Takes ownership before the code is examined, so that whatever the loader returned is
    // released on failure too.
    const tree_ptr tree(first);
    if (rc == 0)
        config = slaveRecordsFromNode(tree.get(), droppedNames);
    return rc;
}

int updateSlaveDevices(Device* master, const SlaveConfig& config, DeviceManager* manager)
{
    if (!manager)
        manager = DeviceManager::instance();
    // A null master or one without slave ports counts as done, and this is settled before a
    // manager is required.
    const int count = master ? master->slavePortCount() : 0;
    if (count == 0)
        return 0;
    if (!manager)
        return hek_err::SLAVE_UPDATE_INCOMPLETE;
    for (int port = 0; port < count; ++port) {
        Device* slave = master->slaves().value(port, nullptr);
        const auto it = config.constFind(port);
        // A port missing from the configuration is to be free, so the slave on it is removed.
        if (it == config.constEnd()) {
            if (slave && !manager->removeSlave(slave, master))
                return hek_err::SLAVE_UPDATE_INCOMPLETE;
            continue;
        }
        const SlaveRecord& record = it.value();
        if (slave) {
            // The same board on the port keeps its Device object and only gets new settings;
            // serials are compared only where the kind has them. Any other board is removed first,
            // so that the port is free for its replacement.
            const bool same = slave->hardwareType() == record.type &&
                              (!slave->hasSerialNumber() || slave->serial() == record.serial);
            if (same) {
                slave->setGroupItem(record.group, record.item);
                slave->setIoParams(record.ioParams);
                continue;
            }
            if (!manager->removeSlave(slave, master))
                return hek_err::SLAVE_UPDATE_INCOMPLETE;
        }
        Device* created = DeviceFactory::instance().create(record.type, record.serial);
        if (!created)
            return hek_err::SLAVE_UPDATE_INCOMPLETE;
        created->setGroupItem(record.group, record.item);
        created->setIoParams(record.ioParams);
        // Until the manager accepts the new device it belongs to this function, which therefore
        // deletes it on refusal.
        if (!manager->addSlave(created, master, quint32(port))) {
            delete created;
            return hek_err::SLAVE_UPDATE_INCOMPLETE;
        }
    }
    return 0;
}
