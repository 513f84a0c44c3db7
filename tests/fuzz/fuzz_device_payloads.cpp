// Replies of the hand-packed device commands: the input is the reply data every command of the
// family gets, through a processor that answers each command with it. Checks nothing but that
// every parser refuses or reads without a fault, and that gzip members cost no more than their
// cap. Seeds: tests/fuzz/make_corpus_device_payloads.py.

#include "core/exception.h"
#include "core/tree_text.h"
#include "device/commands/capture_commands.h"
#include "device/commands/combined_port_config.h"
#include "device/commands/epg_commands.h"
#include "device/commands/flash_commands.h"
#include "device/commands/payload_commands.h"
#include "device/commands/tagged_commands.h"
#include "device/commands/device_command_processor.h"
#include "device/commands/device_date_time.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

namespace {

// Feeds one input to a series of device commands through a single canned processor. ReplyProcessor
// copies the input and returns it with code 0 for whatever command it is asked, so only the parser
// changes from call to call. It always reports itself open, so a command that asks first can go
// on. The entry point ignores the commands' results, and error, bytes and a carry over from one
// call to the next.
class ReplyProcessor : public DeviceCommandProcessor
{
public:
    explicit ReplyProcessor(const QByteArray& reply) : m_reply(reply) {}
    int execute(int, const QByteArray&, ReplyKind, QByteArray& reply, QString&) override
    {
        // The assignment shares the data until someone writes to it, so a command that edits its
        // reply leaves m_reply intact for the next one.
        reply = m_reply;
        return 0;
    }
    int open(bool, QString&) override { return 0; }
    void close(bool) override {}
    bool isOpen() const override { return true; }
    bool isApplicationOpen() const override { return true; }

private:
    QByteArray m_reply;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    ReplyProcessor p(reply);
    QString error;

    MuxerDateTime clock;
    devCmdGetDateTime(&p, &clock, error);
    DeviceDateTime deviceClock;
    devCmdGetTimeSettings(&p, &deviceClock, error);
    QDataStream s(reply);
    s >> deviceClock;
    deviceClock.isValid(&error);
    // Starts as null so that tree_free gets a defined pointer even if the command fails before
    // setting one.
    tree_node* tree = nullptr;
    devCmdReadMuxerSettings(&p, &tree, error);
    tree_free(tree);
    Streaming::StreamingPortConfig port;
    LinkState state;
    devCmdGetStreamingPortConfig(&p, 0, &port, &state, error);
    QByteArray bytes;
    devCmdReadPidScanResult(&p, &bytes, error);

    uint32_t a = 0, b = 0, n = 0;
    devCmdReadCapturedPackets(&p, 340, &bytes, &a, &b, &n, error);
    uint16_t count = 0;
    devCmdGetPidFilterCapacity(&p, &count, error);
    bool signal = false;
    devCmdInputHasSignal(&p, 1, &signal, error);
    devCmdGetValue400(&p, &a, error);

    Epg::tepg_device_info info;
    devCmdGetEpgInfo(&p, &info, error);
    epg_runned_params params;
    devCmdReadEpgSettings(&p, &params, error);
    QList<uint16_t> pids;
    devCmdReadEpgPids(&p, &pids, error);

    DeviceFlashInfo flash;
    devCmdGetFlashInfo(&p, &flash, error);
    devCmdAllocateMemory(&p, 1, error, &a);
    devCmdMemoryChecksum(&p, 0, 1, &a, error);
    devCmdFlashChecksum(&p, 0, 1, &a, error);
    // Asks for exactly as many bytes as the reply holds, while the flash read below asks for 100:
    // a 64-byte input meets the first length and falls short of the second.
    devCmdReadMemoryBlock(&p, 0, uint32_t(size), &bytes, error);
    devCmdReadFlash(&p, 0, 100, &bytes, error);

    DeviceTaggedRequest request(1020, 0);
    DeviceTaggedReadCommand read(request, ReplyKind::ReplyAndAck);
    try {
        p.executeRead(read);
        read.storeReply(request);
    } catch (const CodeException&) {
    }

    GetCombinedNetConfigCmd combined;
    // A CodeException counts as a refusal and skips the checks of config and linkState.
    try {
        p.executeRead(combined);
        combined.config.check(nullptr);
        (void)combined.linkState.stateText();
    } catch (const CodeException&) {
    }
    return 0;
}
