/*
 * Reads a report out of a device's flash by having the device copy it to memory and fetching that
 * copy in blocks. readStages does the exchange in a fixed order and passes back the flash
 * checksum, against which both the device's copy and the received bytes are compared. work
 * switches flash access off after a failure and makes the final comparison.
 */
#include "device/threads/read_report_thread.h"

#include "core/crc32.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/flash_commands.h"

namespace {

void check(int result, const QString& error)
{
    if (result != hek_err::OK)
        throw CodeException(error, result);
}

}  // namespace

ReadReportThread::ReadReportThread(quint32 serial, QObject* parent)
    : DevProgressThread(serial, false, parent)
{
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 0;
    m_progressState.canCancel = true;
}

void ReadReportThread::work(DeviceCommandProcessor* processor, bool)
{
    m_report.clear();
    bool flashOn = false;
    uint32_t reference = 0;
    try {
        readStages(processor, flashOn, reference);
    } catch (...) {
        // Flash access is never left switched on after a failure.
        if (flashOn) {
            QString ignored;
            devCmdFlashAccess(processor, false, ignored);
        }
        throw;
    }
    // The outcome of this command is not examined, so it cannot fail a report already read.
    QString ignored;
    devCmdCommand190(processor, ignored);
    if (crc32_mpeg2_of(m_report) != reference) {
        m_report.clear();
        throw CodeException(deviceErrorText(hek_err::CHECKSUM_ERROR), hek_err::CHECKSUM_ERROR);
    }
}

void ReadReportThread::readStages(DeviceCommandProcessor* p, bool& flashOn, uint32_t& reference)
{
    QString error;
    const auto stage = [this](int n) { setProgressText(tr("Этап %1").arg(n)); };

    stage(1);
    DeviceFlashInfo info;
    check(devCmdGetFlashInfo(p, &info, error), error);
    const uint32_t size = info.flashSize();

    stage(2);
    check(devCmdAllocateMemory(p, size, error), error);
    stage(3);
    check(devCmdFlashAccess(p, true, error), error);
    // Set only after the switch succeeded, and cleared only after switching off did. If stage 7
    // fails, the flag is still true and work tries once more.
    flashOn = true;
    stage(4);
    check(devCmdCommand205(p, error), error);
    stage(5);
    check(devCmdFlashRangeChecksum(p, 0, size, &reference, error), error);
    stage(6);
    check(devCmdCopyFlashToMemory(p, 0, 0, size, error), error);
    stage(7);
    check(devCmdFlashAccess(p, false, error), error);
    flashOn = false;

    stage(8);
    uint32_t copy = 0;
    check(devCmdMemoryChecksum(p, 0, size, &copy, error), error);
    // Comparing before the transfer avoids fetching a bad copy block by block.
    if (copy != reference)
        throw CodeException(deviceErrorText(hek_err::CHECKSUM_ERROR), hek_err::CHECKSUM_ERROR);

    setProgress(0, tr("Этап 9 - чтение данных"));
    setProgressRange(int(qMin<uint32_t>(size, INT_MAX)));
    m_report.reserve(qsizetype(size));
    uint32_t offset = 0;
    for (int block = 0; offset < size; ++block) {
        // The last block may be shorter: a size of two and a half blocks gives two full reads and
        // one half.
        const uint32_t length = qMin<uint32_t>(size - offset, BlockSize);
        QByteArray data;
        check(devCmdReadMemoryBlock(p, offset, length, &data, error), error);
        m_report.append(data);
        offset += length;
        // Limits progress updates to every eighth block and the last; 20 blocks report after
        // blocks 0, 8, 16 and 19.
        if (block % 8 == 0 || offset >= size)
            setProgressValue(int(offset));
    }
}
