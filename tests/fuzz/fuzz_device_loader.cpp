// The device list of a settings file on arbitrary tree text: every "dev" node goes through the
// loader (masters with their slaves included) and the manager, and the list is written back.
// Nothing may crash or leak, every device the loader keeps must come back in the nodes, and the
// nodes always write: no name the loader kept stops the writer.
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"

namespace {

class FuzzPlain : public DeviceMixinFullT<FuzzPlain>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<FuzzPlain>::DeviceMixinFullT;
    static const char* classTypeId() { return "plain"; }
    static QString classTypeName() { return QStringLiteral("Plain"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

class FuzzMaster : public DeviceMixinFullT<FuzzMaster>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;
    using DeviceMixinFullT<FuzzMaster>::DeviceMixinFullT;
    int slavePortCount() const override { return 6; }
    static const char* classTypeId() { return "master"; }
    static QString classTypeName() { return QStringLiteral("Master"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

bool registerKinds()
{
    DeviceFactory& f = DeviceFactory::instance();
    f.registerCreator(100, new DeviceCreatorFullT<FuzzPlain, 100>, false);
    f.registerCreator(101, new DeviceCreatorFullT<FuzzMaster, 101>, false);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = registerKinds();
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* root = nullptr;
    if (tree_parse_text(text.c_str(), &root) != 0 || !root) {
        tree_free(root);
        return 0;
    }
    DeviceTreeLoader loader;
    for (const tree_node* n = root; n; n = tree_node_next(n)) {
        QString error;
        loader.loadDevice(n, error);
    }
    const int kept = int(loader.devices().size());
    DeviceManager manager;
    manager.addLoadedDevices(loader);
    if (int(manager.deviceSerials().size()) != kept)
        __builtin_trap();
    tree_node* saved = manager.devicesToNode();
    int count = 0;
    for (const tree_node* n = saved; n; n = tree_node_next(n))
        ++count;
    if (count != kept)
        __builtin_trap();
    int code = 0;
    std::free(tree_to_text(saved, 0, nullptr, &code));
    if (code == hek_err::TREE_BAD_NAME)
        __builtin_trap();
    tree_free(saved);
    tree_free(root);
    return 0;
}
