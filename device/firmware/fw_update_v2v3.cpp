/*
 * Updates a device's firmware by erasing, transferring and verifying in steps, for protocol
 * versions 2 and 3. update() checks the file's shape, opens a session and compares the device's
 * serial number and type with the file before tryUpdate chooses the steps. The version 3 updater
 * handles version 3 itself and passes other versions to the version 2 code it derives from.
 * Failures are thrown, so the restart at the end is reached only when the steps have gone through.
 */
#include "device/firmware/fw_update_v2v3.h"

#include <QCoreApplication>
#include <QtEndian>

#include "core/crc32.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/flash_commands.h"
#include "device/commands/payload_command.h"
#include "device/firmware/firmware_file.h"
#include "device/model/device_link.h"
#include "device/protocol/device_protocol.h"

namespace {

// Like u32At below, this reads without a bound check; the callers compare the size first.
uint16_t u16At(const QByteArray& b, int offset)
{
    return qFromBigEndian<quint16>(b.constData() + offset);
}

uint32_t u32At(const QByteArray& b, int offset)
{
    return qFromBigEndian<quint32>(b.constData() + offset);
}

[[noreturn]] void badReply()
{
    throw CodeException(deviceErrorText(hek_err::BAD_REPLY), hek_err::BAD_REPLY);
}

[[noreturn]] void badFormat()
{
    throw CodeException(QCoreApplication::translate("FwUpdateV2::V2FirmwareUpdater",
                                                    "Недопустимый формат прошивки"),
                        hek_err::BAD_ARGUMENT);
}

[[noreturn]] void tooLarge()
{
    throw CodeException(QCoreApplication::translate("FwUpdateV2::V2FirmwareUpdater",
                                                    "Размер прошивки слишком велик."),
                        hek_err::DATA_TOO_LONG);
}

// First and last marks of step i of count.
uint16_t marks(uint64_t i, uint64_t count)
{
    // Of three steps the first gets First, the second nothing and the third Last. A single step
    // gets both, which is why the second test is no else.
    uint16_t f = 0;
    if (i == 0)
        f |= FwUpdateV2::StepFlags::First;
    if (i + 1 == count)
        f |= FwUpdateV2::StepFlags::Last;
    return f;
}

}  // namespace

namespace FwUpdateV2 {

bool FwUpdateInfo::fromBytes(const QByteArray& reply, QByteArray* extra)
{
    // The reply states its own length at offset 2. One that is cut short or too long is refused
    // before a field is stored.
    if (reply.size() < HeaderSize || u16At(reply, 2) != reply.size())
        return false;
    protocolVersion = u16At(reply, 0);
    length = u16At(reply, 2);
    area = u16At(reply, 4);
    reserved = u16At(reply, 6);
    hardwareType = u32At(reply, 8);
    serial = u32At(reply, 12);
    // What follows the header depends on the protocol version, so it is passed on raw for the
    // layout types to read.
    if (extra)
        *extra = reply.mid(HeaderSize);
    return true;
}

bool FwUpdateV2Layout::fromBytes(const QByteArray& extra)
{
    if (extra.size() < Size)
        return false;
    minimumBlock = u16At(extra, 4);
    blockSize = u16At(extra, 6);
    capacity = u32At(extra, 12);
    return true;
}

QByteArray FwUpdate2GetInfoCmd::request() const
{
    QByteArray out;
    putU32(out, kFlashCommandGuard);
    return out;
}

void FwUpdate2GetInfoCmd::parseReply(const QByteArray& reply)
{
    if (!info.fromBytes(reply, &extra))
        raiseBadReply();
}

QByteArray FwUpdate2DoStepBase::request() const
{
    QByteArray out;
    out.reserve(28 + data.size());
    putU32(out, kFlashCommandGuard);
    putU16(out, step.area);
    putU16(out, step.flags);
    putU32(out, step.param);
    putU32(out, step.offset);
    putU32(out, step.length);
    // The count takes in the fields after the guard, this word itself, the data and the CRC:
    // 2+2+4+4+4+4+4 = 24 without data. A step with 256 data bytes states 280 and is 284 bytes long
    // with the guard.
    putU32(out, uint32_t(24 + data.size()));
    out.append(data);
    // The CRC starts after the four guard bytes, which it does not cover.
    putU32(out, crc32_mpeg2(out.constData() + 4, size_t(out.size() - 4), CRC32_MPEG2_INIT));
    return out;
}

void FwUpdate2VerifyActionCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() < 4)
        raiseBadReply();
    checksum = u32At(reply, 0);
    // Tells runSteps that checksum holds a value from the device and may replace the running one.
    answered = true;
}

QSharedPointer<DeviceCommandProcessor> V2FirmwareUpdater::openProtocol()
{
    int result = 0;
    QString error;
    std::unique_ptr<DeviceProtocolV1> p = openDeviceProtocol(m_device, true, false, result, error);
    // The result code is not passed on: a session that does not open is reported as NO_CONNECTION,
    // with the text from the opening.
    if (!p)
        throw CodeException(error, hek_err::NO_CONNECTION);
    return QSharedPointer<DeviceCommandProcessor>(p.release());
}

void V2FirmwareUpdater::update(const FirmwareFile& file)
{
    const qint64 size = file.data.size();
    // 260 is the 256-byte header plus the 4-byte check, and the body between them must be a
    // multiple of 16. A file of 1284 bytes has a body of 1024 and passes; one of 1290 leaves a
    // remainder of 6 and fails. This comes before the session, so a malformed file never reaches
    // the device.
    if (size - 4 < FirmwareFile::HeaderSize || (size - 260) % 16 != 0)
        badFormat();

    QSharedPointer<DeviceCommandProcessor> protocol = openProtocol();

    Q_EMIT progressText(tr("Получение информации от устройства"));
    FwUpdate2GetInfoCmd getInfo;
    protocol->executeRead(getInfo);
    const FwUpdateInfo& info = getInfo.info;
    const QString notForThis = tr("Данная прошивка не предназначена для загрузки в это устройство.");
    if (info.serial != file.serial)
        throw CodeException(notForThis, hek_err::FIRMWARE_SERIAL_MISMATCH);
    // The whole type must be equal here, board revision included, while FirmwareFile::checkDevice
    // leaves out the low six bits.
    if (info.hardwareType != file.hardwareType)
        throw CodeException(notForThis, hek_err::FACTORY_TYPE_MISMATCH);

    // False comes back only before the first step, so nothing has been erased when this error is
    // thrown.
    if (!tryUpdate(protocol.get(), info, getInfo.extra, file))
        throw CodeException(tr("Версия протокола %1 не поддерживается.").arg(info.protocolVersion),
                            hek_err::BAD_REPLY);

    Q_EMIT progressRange(0);
    Q_EMIT progress(0, tr("Перезагрузка устройства, ждите"));
    QString error;
    const int result = devCmdReboot(protocol.get(), error);
    if (result != hek_err::OK)
        throw CodeException(error, result);
    // The board is restarting: no close exchange.
    protocol->close(false);
    // The session is released before the wait, so it is not held while the device restarts.
    protocol.reset();
    // DeviceFirmwareThread connects this signal directly to its sleep, so there the emit returns
    // only after the delay.
    Q_EMIT needDelay(RestartDelayMs);
}

bool V2FirmwareUpdater::tryUpdate(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                                  const QByteArray& extra, const FirmwareFile& file)
{
    FwUpdateV2Layout layout;
    if (info.protocolVersion != 2 || !layout.fromBytes(extra))
        return false;
    runSteps(protocol, info, layout, file);
    return true;
}

void V2FirmwareUpdater::runSteps(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                                 const FwUpdateV2Layout& layout, const FirmwareFile& file)
{
    // The last four bytes, the file's own CRC, are not sent to the device.
    const uint32_t payload = uint32_t(file.data.size() - 4);
    // Only these steps read the word at offset 32: the verify region must lie inside the
    // payload, or a file could skip verification. Checked before anything is erased.
    const uint64_t verifyRegion = uint64_t(file.verifyLength()) + 4;
    // The sum is kept in 64 bits: in 32 bits a length word of 0xFFFFFFFF would wrap round to 3 and
    // pass this test.
    if (verifyRegion > payload)
        badFormat();
    // A block of 0 would make the transfer loop for ever.
    if (layout.blockSize == 0)
        badReply();
    if (layout.capacity < payload)
        tooLarge();
    if (layout.minimumBlock > layout.blockSize)
        badReply();
    const uint32_t block = layout.blockSize;
    // Rounded up so that a short rest gets its own step. A payload of 1040 with blocks of 256
    // gives 5 steps: four of 256 and one of 16.
    const uint64_t steps = (uint64_t(payload) + block - 1) / block;

    Q_EMIT progressRange(int(payload));
    Q_EMIT progress(0, tr("Стирание"));
    uint32_t offset = 0;
    for (uint64_t i = 0; i < steps; ++i) {
        FwUpdateStep s;
        s.area = info.area;
        s.flags = StepFlags::Erase | marks(i, steps);
        s.offset = offset;
        s.length = std::min(block, payload - offset);
        // An erase step names its range by offset and length and carries no data.
        FwUpdate2WriteActionCmd cmd(s, {});
        protocol->executeWrite(cmd);
        offset += s.length;
        Q_EMIT progressValue(int(offset));
    }

    Q_EMIT progress(0, tr("Передача данных в устройство"));
    offset = 0;
    for (uint64_t i = 0; i < steps; ++i) {
        FwUpdateStep s;
        s.area = info.area;
        s.flags = StepFlags::Write | StepFlags::V2Write | marks(i, steps);
        s.param = i == 0 ? 256 : 0;
        s.offset = offset;
        s.length = std::min(block, payload - offset);
        // The file's header is sent along with the body, so an offset in the transfer is the same
        // offset in the file.
        FwUpdate2WriteActionCmd cmd(s, file.data.mid(int(offset), int(s.length)));
        protocol->executeWrite(cmd);
        offset += s.length;
        Q_EMIT progressValue(int(offset));
    }

    // The cast loses nothing, as the region was checked above to be no longer than the payload.
    const uint32_t verify = uint32_t(verifyRegion);
    Q_EMIT progress(0, tr("Проверка контрольной суммы"));
    Q_EMIT progressRange(int(verify));
    const uint64_t verifySteps = (uint64_t(verify) + block - 1) / block;
    uint32_t running = 0;
    offset = 0;
    for (uint64_t i = 0; i < verifySteps; ++i) {
        FwUpdateStep s;
        s.area = info.area;
        s.flags = StepFlags::Verify | marks(i, verifySteps);
        // The first step starts the CRC at all ones. Later steps send back the last checksum
        // received, so the device carries one sum across the blocks.
        s.param = i == 0 ? 0xFFFFFFFFu : running;
        s.offset = offset;
        s.length = std::min(block, verify - offset);
        // The final checksum decides: the last step must carry it.
        FwUpdate2VerifyActionCmd cmd(s, i + 1 == verifySteps);
        protocol->executeRead(cmd);
        // A step before the last may go without an answer; the running value then stays as it was.
        if (cmd.answered)
            running = cmd.checksum;
        offset += s.length;
        Q_EMIT progressValue(int(offset));
    }
    // The region includes the four bytes after the verify length, which hold its CRC, so an
    // undamaged image comes out as zero. Since running also begins at zero, this test means
    // something only because the last step must answer. The region is at least four bytes long, so
    // there is such a step.
    if (running != 0)
        throw CodeException(deviceErrorText(hek_err::CHECKSUM_ERROR), hek_err::CHECKSUM_ERROR);
}

}  // namespace FwUpdateV2

namespace FwUpdateV3 {

using namespace FwUpdateV2;

bool FwUpdateV3Layout::fromBytes(const QByteArray& extra)
{
    if (extra.size() < Size)
        return false;
    capacityUnits = u16At(extra, 4);
    blockUnits = u16At(extra, 6);
    eraseSteps = u16At(extra, 8);
    return true;
}

// Shorter than the version 2 step: an index takes the place of param, offset and length, and there
// is no size word. Guard, area, flags, index and CRC make the 14 bytes around the data.
QByteArray FwUpdate3DoStepBase::request() const
{
    QByteArray out;
    out.reserve(14 + data.size());
    putU32(out, kFlashCommandGuard);
    putU16(out, step.area);
    putU16(out, step.flags);
    putU16(out, step.index);
    out.append(data);
    putU32(out, crc32_mpeg2(out.constData() + 4, size_t(out.size() - 4), CRC32_MPEG2_INIT));
    return out;
}

bool V3FirmwareUpdater::tryUpdate(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                                  const QByteArray& extra, const FirmwareFile& file)
{
    // The base accepts version 2 alone, so a version that is neither 2 nor 3 comes back false and
    // update() reports it as unsupported.
    if (info.protocolVersion != 3)
        return V2FirmwareUpdater::tryUpdate(protocol, info, extra, file);
    FwUpdateV3Layout layout;
    if (!layout.fromBytes(extra))
        return false;
    runSteps(protocol, info, layout, file);
    return true;
}

void V3FirmwareUpdater::runSteps(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                                 const FwUpdateV3Layout& layout, const FirmwareFile& file)
{
    // blockUnits 0 would make the transfer loop for ever.
    if (layout.blockUnits == 0 || layout.blockUnits > layout.capacityUnits
        || layout.eraseSteps == 0)
        badReply();
    // Capacity, block size and positions are counted in units from here on; the file's four check
    // bytes are left out as in version 2.
    const uint32_t units = uint32_t(file.data.size() - 4) / FwUpdateV3Layout::UnitSize;
    if (layout.capacityUnits < units)
        tooLarge();

    Q_EMIT progressRange(layout.eraseSteps);
    Q_EMIT progress(0, tr("Стирание"));
    // The device says how many erase steps it wants, whatever the size of the file, so they are
    // numbered and carry no range.
    for (uint32_t i = 0; i < layout.eraseSteps; ++i) {
        FwUpdate3EraseStepCmd cmd({info.area, uint16_t(StepFlags::Erase | marks(i, layout.eraseSteps)),
                                   uint16_t(i)});
        protocol->executeWrite(cmd);
        Q_EMIT progressValue(int(i + 1));
    }

    Q_EMIT progressRange(int(units));
    Q_EMIT progress(0, tr("Передача данных в устройство"));
    // Rounded up: 10 units in blocks of 4 make 3 steps, of 4, 4 and 2 units.
    const uint64_t steps = (uint64_t(units) + layout.blockUnits - 1) / layout.blockUnits;
    uint32_t sent = 0;
    for (uint64_t i = 0; i < steps; ++i) {
        const uint32_t n = std::min<uint32_t>(layout.blockUnits, units - sent);
        // The index of a write step is the position in units and not the step number: 0, 4 and 8
        // in that example. Erase steps use the plain step number.
        FwUpdate3WriteStepCmd cmd(
            {info.area, uint16_t(StepFlags::Write | marks(i, steps)), uint16_t(sent)},
            file.data.mid(int(sent * FwUpdateV3Layout::UnitSize),
                          int(n * FwUpdateV3Layout::UnitSize)));
        protocol->executeWrite(cmd);
        sent += n;
        Q_EMIT progressValue(int(sent));
    }

    Q_EMIT progress(0, tr("Проверка контрольной суммы"));
    Q_EMIT progressRange(0);
    // One step, both first and last, covers the whole check. No checksum is read back or compared
    // here, unlike in version 2; the outcome rests on how executeWrite ends.
    FwUpdate3VerifyCmd verify(
        {info.area, uint16_t(StepFlags::Verify | StepFlags::First | StepFlags::Last), 0});
    protocol->executeWrite(verify);
}

}  // namespace FwUpdateV3
