// Device-side texts and blocks: parameter texts from settings files and the network
// configuration block from a device reply.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "core/tree_text.h"
#include "device/commands/control_port_config.h"
#include "device/params/io_params.h"

namespace {

// A set of mixed parameter types is loaded from a parsed tree, saved, and loaded into a second
// set. Before that, the input is tried as single values and as a configuration block, and whatever
// is accepted must survive being written back.
class FuzzParams : public IoParams
{
public:
    FuzzParams()
    {
        addParam(1, "ip", new IpAddr);
        addParam(2, "mac", new MacAddr);
        addParam(3, "port", new NetPort);
        addParam(4, "mode", new LinkMode);
        addParam(5, "on", new IoParamT<bool, true>);
        addParam(6, "bw", new IoParamR<int, 1, 8, 8>);
        addParam(7, "b", new IoParamT<uchar, 0>);
    }
    const char* typeId() const override { return "fuzz"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    IpAddr ip;
    // Weaker than the MAC check below: the written address must be readable, but its value is not
    // compared.
    if (ip.fromString(text) && !IpAddr().fromString(ip.toString()))
        __builtin_trap();
    MacAddr mac;
    if (mac.fromString(text)) {
        MacAddr again;
        if (!again.fromString(mac.toString()) || again.value() != mac.value())
            __builtin_trap();
    }
    LinkMode mode;
    mode.fromString(text);
    // Runs even if the text was refused, on whatever value ip then holds.
    isValidNetMask(ip.value());

    ControlPortConfig config;
    // Input beyond BlockSize is left out of the comparison.
    if (config.fromByteArray(bytes) && config.toByteArray() != bytes.left(ControlPortConfig::BlockSize))
        __builtin_trap();

    tree_node* node = nullptr;
    // The parser gets a pointer without a length, so the text needs a closing NUL.
    const QByteArray terminated = bytes + '\0';
    if (tree_parse_text(terminated.constData(), &node) == 0) {
        FuzzParams p;
        p.fromNode(node);
        p.readValues(node);
        p.isValid();
        config.fromNode(node);
        tree_node* out = p.toNode();
        FuzzParams back;
        back.fromNode(out);
        tree_free(out);
        tree_free(node);
    }
    return 0;
}
