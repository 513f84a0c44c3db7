// Device nodes of the settings file: any text that parses as a tree goes through the factory,
// is saved again, and what was saved loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/commands/master_port_commands.h"

namespace {

// Two small device kinds, one of them reporting no serial number, are registered with the shared
// factory so that tree nodes can become devices. Each top-level node the factory accepts is named,
// saved and created again from the saved node. Whether or not the text parsed, the same bytes then
// go to three reply parsers.
class FuzzKind : public Device
{
public:
    using Device::Device;
    bool isMaster() const override { return true; }
    int slavePortCount() const override { return 6; }
    const char* typeId() const override { return "control_brd"; }
    static const char* classTypeId() { return "control_brd"; }
    static QString classTypeName() { return QStringLiteral("fuzz"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

class SerialLessKind : public FuzzKind
{
public:
    using FuzzKind::FuzzKind;
    bool hasSerialNumber() const override { return false; }
    const char* typeId() const override { return "tuner-oem"; }
    // Static, so it is not overridden like typeId: without this line the inherited "control_brd"
    // would be found.
    static const char* classTypeId() { return "tuner-oem"; }
};

class SerialLessCreator : public DeviceCreatorT<SerialLessKind, 641>
{
public:
    // Kept equal to SerialLessKind::hasSerialNumber, as creator and device each answer for
    // themselves.
    bool hasSerialNumber() const override { return false; }
};

bool registerKinds()
{
    DeviceFactory::instance().registerCreator(385, new DeviceCreatorT<FuzzKind, 385>, false);
    DeviceFactory::instance().registerCreator(641, new SerialLessCreator, false);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function-local static runs its initializer once, so later inputs do not register the kinds
    // again.
    static const bool registered = registerKinds();
    (void)registered;
    // The copy adds the final NUL that the raw input lacks; a NUL inside the input ends the text
    // early.
    std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* tree = nullptr;
    if (tree_parse_text(text.c_str(), &tree) == 0 && tree) {
        for (tree_node* n = tree; n; n = tree_node_next(n)) {
            QString error;
            Device* d = DeviceFactory::instance().createFromNode(n, error);
            if (!d)
                continue;
            (void)d->displayName(true);
            tree_node* saved = d->toNode();
            Device* again = DeviceFactory::instance().createFromNode(saved, error);
            if (!again)
                abort();  // a saved device must load again
            delete again;
            tree_free(saved);
            delete d;
        }
        tree_free(tree);
    }
    // The same bytes as master port replies.
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    // Refusing a reply by throwing is accepted. Each command has its own try, so a throw from the
    // first does not skip the second.
    try {
        MasterReadRawCmd raw(0, 256);
        raw.parseReply(reply);
    } catch (...) {
    }
    try {
        MasterGetUserDataSizeCmd sizeCmd;
        sizeCmd.parseReply(reply);
    } catch (...) {
    }
    // No try here: an exception from this parser would end the run.
    MasterGetPortCountCmd count;
    count.parseReply(reply);
    return 0;
}
