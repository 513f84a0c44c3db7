// Firmware input: "*.pr" file headers for the reader, and a board's answers (the 750 update
// description, the 760 verify checksums) for the V2/V3 update loops, which must end whatever
// the board reports. Seeds: tests/fuzz/make_corpus_device_firmware.py.

#include "core/crc32.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "device/firmware/firmware_file.h"
#include "device/firmware/fw_update_v2v3.h"
#include "device/io/sleep.h"

#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

// Answers 750 with the description and every verify step with the next bytes of the input.
class ScriptedBoard : public DeviceCommandProcessor
{
public:
    ScriptedBoard(QByteArray description, QByteArray answers)
        : m_description(std::move(description)), m_answers(std::move(answers))
    {
    }
    int execute(int code, const QByteArray& payload, ReplyKind, QByteArray& reply,
                QString&) override
    {
        reply.clear();
        if (code == FwUpdateV2::kCmdGetUpdateInfo) {
            reply = m_description;
        } else if (code == FwUpdateV2::kCmdUpdateStep && payload.size() >= 8
                   && (uint8_t(payload[7]) == FwUpdateV2::StepFlags::Verify)) {
            const int n = m_answers.isEmpty() ? 4 : uint8_t(m_answers[0]) % 6;
            reply = m_answers.mid(1, n);
            m_answers.remove(0, 1 + n);
        }
        return 0;
    }
    int open(bool, QString&) override { return 0; }
    void close(bool) override {}
    bool isOpen() const override { return true; }
    bool isApplicationOpen() const override { return true; }

private:
    QByteArray m_description;
    QByteArray m_answers;
};

class FuzzUpdater : public FwUpdateV3::V3FirmwareUpdater
{
public:
    explicit FuzzUpdater(QSharedPointer<DeviceCommandProcessor> board)
        : V3FirmwareUpdater(nullptr), m_board(std::move(board))
    {
    }

protected:
    QSharedPointer<DeviceCommandProcessor> openProtocol() override { return m_board; }

private:
    QSharedPointer<DeviceCommandProcessor> m_board;
};

// A 292-byte file the boards accept: CRC of its first 284 bytes at 284, then the check word.
FirmwareFile boardFile()
{
    QByteArray b(292, '\0');
    qToBigEndian<quint32>(FirmwareFile::Magic, b.data());
    qToBigEndian<quint32>(1234, b.data() + 4);
    qToBigEndian<quint32>(321, b.data() + 8);
    qToBigEndian<quint32>(284, b.data() + 32);
    for (int i = 256; i < 284; ++i)
        b[i] = char(i * 13);
    qToBigEndian<quint32>(crc32_mpeg2(b.constData(), 284, CRC32_MPEG2_INIT), b.data() + 284);
    qToBigEndian<quint32>(crc32_mpeg2(b.constData(), 288, CRC32_MPEG2_INIT), b.data() + 288);
    FirmwareFile f;
    f.parse(b);
    return f;
}

class Quiet : public DeviceClock
{
public:
    void sleepMs(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet clock;
    static ScopedDeviceClock scope(&clock);
    static const FirmwareFile file = boardFile();
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    if (data[0] % 2 == 0) {
        FirmwareFile f;
        if (f.parse(rest)) {
            (void)f.verifyLength();
            try {
                f.checkDevice(f.hardwareType, f.serial + 1);
            } catch (const Exception&) {
            }
        }
        return 0;
    }
    const int n = rest.isEmpty() ? 0 : uint8_t(rest[0]);
    QSharedPointer<DeviceCommandProcessor> board(
        new ScriptedBoard(rest.mid(1, n), rest.mid(1 + n)));
    FuzzUpdater updater(board);
    try {
        updater.update(file);
    } catch (const CodeException&) {
    }
    return 0;
}
