// Firmware input: "*.pr" files for the reader and then for the update of a board that takes
// them, and a board's answers (the 750 update description, the 760 verify checksums) for the
// V2/V3 update loops, which must end whatever the board reports. Seeds:
// tests/fuzz/make_corpus_device_firmware.py.

#include "core/crc32.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "device/firmware/firmware_file.h"
#include "device/firmware/fw_update_v2v3.h"
#include "device/io/sleep.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// Offset of the version 3 erase count in the 750 reply (16-byte head, then extra byte 8).
constexpr int kEraseStepsAt = 16 + 8;
// More erase steps only repeat the same loop: a board asking 65535 of them made a run take
// tens of milliseconds.
constexpr quint16 kMaxEraseSteps = 64;

// Answers 750 with the description and every verify step with the next bytes of the input.
class ScriptedBoard : public DeviceCommandProcessor
{
public:
    ScriptedBoard(QByteArray description, QByteArray answers)
        : m_description(std::move(description)), m_answers(std::move(answers))
    {
        if (m_description.size() >= kEraseStepsAt + 2
            && qFromBigEndian<quint16>(m_description.constData()) == 3) {
            const quint16 steps = qFromBigEndian<quint16>(m_description.constData() + kEraseStepsAt);
            qToBigEndian<quint16>(std::min(steps, kMaxEraseSteps),
                                  m_description.data() + kEraseStepsAt);
        }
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

// The 750 reply of a board that takes `file`: its serial and type, version 2 or 3, blocks of
// 256 bytes, room for any file.
QByteArray descriptionFor(const FirmwareFile& file, bool v3)
{
    QByteArray d(v3 ? 26 : 32, '\0');
    qToBigEndian<quint16>(v3 ? 3 : 2, d.data());
    qToBigEndian<quint16>(quint16(d.size()), d.data() + 2);
    qToBigEndian<quint16>(1, d.data() + 4);
    qToBigEndian<quint32>(file.hardwareType, d.data() + 8);
    qToBigEndian<quint32>(file.serial, d.data() + 12);
    if (v3) {
        qToBigEndian<quint16>(0xFFFF, d.data() + 20);  // capacity units
        qToBigEndian<quint16>(16, d.data() + 22);      // units per write
        qToBigEndian<quint16>(2, d.data() + 24);       // erase steps
    } else {
        qToBigEndian<quint16>(16, d.data() + 20);          // minimum block
        qToBigEndian<quint16>(256, d.data() + 22);         // block
        qToBigEndian<quint32>(0xFFFFFFFF, d.data() + 28);  // capacity
    }
    return d;
}

void runUpdate(const FirmwareFile& file, QByteArray description, QByteArray answers)
{
    QSharedPointer<DeviceCommandProcessor> board(
        new ScriptedBoard(std::move(description), std::move(answers)));
    FuzzUpdater updater(board);
    try {
        updater.update(file);
    } catch (const CodeException&) {
    }
}

class Quiet : public DeviceClock
{
public:
    void sleepMs(int) override {}
};

}  // namespace

// A mutated file almost never keeps its check word, so the reader would refuse nearly every
// input before it looks at a header field: three mutations in four get the word mended (the
// last four bytes made the CRC of the rest), so they reach the fields and the update.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, max_size);
    if (size >= 1 + 8 && data[0] % 2 == 0 && seed % 4 != 0) {
        uint8_t* file = data + 1;
        const size_t n = size - 1;
        qToBigEndian<quint32>(crc32_mpeg2(file, n - 4, CRC32_MPEG2_INIT), file + n - 4);
    }
    return size;
}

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
            // Every verify step answered with the residue 0: the file's own fields decide.
            if (data[0] & 2) {
                QByteArray zeros;
                for (int i = 0; i < 32; ++i)
                    zeros.append("\4\0\0\0\0", 5);
                runUpdate(f, descriptionFor(f, data[0] & 4), zeros);
            }
        }
        return 0;
    }
    const int n = rest.isEmpty() ? 0 : uint8_t(rest[0]);
    runUpdate(file, rest.mid(1, n), rest.mid(1 + n));
    return 0;
}
