/*
 * Copies a device's flash into an enciphered archive file and has the device confirm the copy. The
 * thread opens a session, asks for the flash size and feeds chunks to the writer, which gathers
 * them into blocks, compresses, enciphers and writes them. Two running CRCs go along: one over the
 * plain flash data, to compare with the device's own, and one over the bytes of the file. The
 * writer expects create, then addChunk, then finish, which puts the file under its final name.
 */
#include "device/firmware/flash_archive.h"

#include "core/aes128.h"
#include "core/crc32.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/flash_commands.h"
#include "device/commands/payload_command.h"
#include "device/firmware/firmware_keys.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"

namespace {

// The time-spec code of a local date-time in the stream form the reading tool expects.
constexpr uint8_t kLocalTimeSpec = 0;

}  // namespace

// The widths add up to Size: 4+4+2+4+4+4+4+4+1 = 31. A change of order or width changes the file
// format.
QByteArray FlashArchiveHeader::write() const
{
    QByteArray out;
    out.reserve(Size);
    putU32(out, Magic);
    putU32(out, Version);
    putU16(out, uint16_t(hardwareType));
    putU32(out, serial);
    putU32(out, flashSize);
    putU32(out, reserved);
    putU32(out, uint32_t(created.date().toJulianDay()));
    putU32(out, uint32_t(created.time().msecsSinceStartOfDay()));
    putU8(out, kLocalTimeSpec);
    return out;
}

// An archive never finished goes with the save file, without being renamed into place.
FlashArchiverBase::~FlashArchiverBase() = default;

bool FlashArchiverBase::open(QIODevice::OpenMode mode)
{
    // A second open is refused and leaves the file already being written as it is.
    if (m_file.isOpen()) {
        m_state = AlreadyOpen;
        return false;
    }
    if (!m_file.open(mode)) {
        m_state = FileError;
        return false;
    }
    m_state = Ok;
    return true;
}

void FlashArchiverBase::close()
{
    // commit() does the rename and also fails if an earlier write failed, so the outcome is known
    // only here. It goes to m_state, as close() returns nothing. A file that is not open is left
    // alone.
    if (m_file.isOpen() && !m_file.commit())
        m_state = FileError;
}

QString FlashArchiverBase::errorString() const
{
    switch (m_state) {
    case Ok:
        if (m_file.error() == QFileDevice::NoError)
            return tr("Операция завершена успешно.");
        return m_file.errorString();
    case AlreadyOpen:
        return tr("Файл уже открыт.");
    case NotOpen:
        return tr("Файл не открыт.");
    case BadFormat:
        return tr("Недопустимый формат файла.");
    case BadVersion:
        return tr("Версия файла не поддерживается.");
    case BadHeader:
        return tr("Повреждён заголовок файла.");
    case DecodeError:
        return tr("Ошибка декодирования.");
    // FileError lands here; its text is the one QSaveFile keeps.
    default:
        return m_file.errorString();
    }
}

void FlashArchiverBase::remove()
{
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit();  // with writing cancelled, this only drops the temporary file
}

// The pointer is kept, not the 16 bytes, so a key passed in must outlive the writer.
FlashArchiveWriter::FlashArchiveWriter(const QString& fileName, const uint8_t* key)
    : FlashArchiverBase(fileName), m_key(key ? key : FirmwareKeys::archiveKey())
{
    m_pendingData.reserve(ChunksPerBlock * 8000);
}

// The header, the blocks and the data check pass through here, so m_fileCheck covers them in file
// order. A short write counts as a failure.
bool FlashArchiveWriter::put(const QByteArray& bytes)
{
    m_fileCheck = crc32_mpeg2(bytes.constData(), size_t(bytes.size()), m_fileCheck);
    if (m_file.write(bytes) != bytes.size()) {
        m_state = FileError;
        return false;
    }
    return true;
}

bool FlashArchiveWriter::create(const FlashArchiveHeader& header)
{
    // Unbuffered: every short write shows at once, not only when the file is committed.
    if (!open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Both CRCs start from all ones. checkChecksums starts the device's sum from the same value,
    // without which the two could not be compared.
    m_dataCheck = 0xFFFFFFFFu;
    m_fileCheck = 0xFFFFFFFFu;
    m_pending = 0;
    m_pendingData.clear();
    m_blocks = 0;
    return writeHeader(header);
}

bool FlashArchiveWriter::writeHeader(const FlashArchiveHeader& header)
{
    return put(header.write());
}

bool FlashArchiveWriter::addChunk(const QByteArray& chunk)
{
    if (!m_file.isOpen()) {
        m_state = NotOpen;
        return false;
    }
    // Taken before compression, over the bytes as they came from the device, because the device
    // sums its plain flash.
    m_dataCheck = crc32_mpeg2(chunk.constData(), size_t(chunk.size()), m_dataCheck);
    m_pendingData.append(chunk);
    if (++m_pending >= ChunksPerBlock)
        return flushBlock();
    return true;
}

// A block is a u32 with the enciphered length, then the enciphered part: a u32 with the packed
// length, the packed data and the padding. The outer length stays in the clear so that a reader
// knows how much to decipher; the inner one tells where the padding starts.
QByteArray FlashArchiveWriter::encodeBlock(const QByteArray& data) const
{
    const QByteArray packed = qCompress(data);
    QByteArray plain;
    plain.reserve(packed.size() + 4 + 15);
    putU32(plain, uint32_t(packed.size()));
    plain.append(packed);
    // AES works on whole 16-byte blocks. With 1000 packed bytes plain holds 1004, is rounded up to
    // 1008 and gets four pad bytes; a length already divisible by 16 gets none.
    const qsizetype padded = (plain.size() + 15) / 16 * 16;
    plain.append(QByteArray(padded - plain.size(), char(PadByte)));
    aes128_encrypt_qbytes(m_key, plain);
    QByteArray block;
    block.reserve(4 + plain.size());
    putU32(block, uint32_t(plain.size()));
    block.append(plain);
    return block;
}

bool FlashArchiveWriter::flushBlock()
{
    if (!m_file.isOpen()) {
        m_state = NotOpen;
        return false;
    }
    // finish() comes here with nothing pending when the chunk count is a multiple of ten; no empty
    // block is written then.
    if (m_pending == 0)
        return true;
    const QByteArray block = encodeBlock(m_pendingData);
    // The gathered data is dropped before the write is known to succeed, so a failed block cannot
    // be tried again and the archive has to be given up.
    m_pending = 0;
    m_pendingData.clear();
    ++m_blocks;
    return put(block);
}

bool FlashArchiveWriter::finish()
{
    if (!m_file.isOpen()) {
        m_state = NotOpen;
        return false;
    }
    // The last block may hold fewer than ten chunks. It must go out before the two check words,
    // which end the file.
    if (!flushBlock())
        return false;
    QByteArray word;
    putU32(word, m_dataCheck);
    // The data check goes through put() so that the file check covers it as well.
    if (!put(word))
        return false;
    word.clear();
    putU32(word, m_fileCheck);
    // The file check covers what stands before it and not itself, so this write goes round put().
    if (m_file.write(word) != word.size() || !m_file.flush()) {
        m_state = FileError;
        return false;
    }
    close();
    // A failed rename in close() shows only in the state.
    return m_state == Ok;
}

FlashArchiverThread::FlashArchiverThread(Device* device, QObject* parent)
    : ProgressThread(parent), m_device(device)
{
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 0;
    m_progressState.canCancel = true;
}

FlashArchiverThread::~FlashArchiverThread()
{
    // A run still going uses this object's members, so the destructor waits for it. It does not
    // ask the run to stop.
    wait();
}

void FlashArchiverThread::run()
{
    DeviceManager* manager = m_manager ? m_manager : DeviceManager::instance();
    // This text stands when there is no manager or no device, as openProtocol is not called then.
    QString error = deviceErrorText(hek_err::DEVICE_NOT_FOUND);
    std::unique_ptr<DeviceProtocolV1> protocol;
    if (manager && m_device)
        protocol = manager->openProtocol(m_device->serial(), 0, false, 0, error);
    if (!protocol) {
        setError(hek_err::NO_CONNECTION, error);
        return;
    }
    uint32_t flashSize = 0;
    if (!readFlashSize(protocol.get(), &flashSize, error))
        return;
    // The writer lives in this call: a return before finish() drops the temporary file along with
    // it.
    FlashArchiveWriter writer(fileName, m_key);
    if (!createArchive(writer, flashSize))
        return;
    // Asked for only once the file is there, so a path that cannot be written ends the run before
    // flash access is switched on.
    int result = devCmdFlashAccess(protocol.get(), true, error);
    if (result != hek_err::OK) {
        // Nothing of the flash was read: the file would be of no use.
        writer.remove();
        setError(result, error);
        return;
    }
    // The order matters: finishArchive renames the file into place, so the device's checksum must
    // have matched before it.
    const bool done = collectData(protocol.get(), writer, flashSize, error) &&
                      checkChecksums(protocol.get(), writer, flashSize, error) && finishArchive(writer);
    if (!done) {
        writer.remove();
        // A step that stops on the user's request returns false without storing an error. That is
        // how a cancel is told from a failure here.
        if (errorCode() == hek_err::OK)
            setError(hek_err::CANCELLED, deviceErrorText(hek_err::CANCELLED));
    }
    // Reached after success, failure and cancel alike, so that access is given back. An error here
    // is stored only if none came before it, and a finished archive stays in place.
    result = devCmdFlashAccess(protocol.get(), false, error);
    if (result != hek_err::OK && errorCode() == hek_err::OK)
        setError(result, error);
}

bool FlashArchiverThread::readFlashSize(DeviceProtocolV1* protocol, uint32_t* size, QString& error)
{
    setProgressText(tr("Подготовка..."));
    DeviceFlashInfo info;
    const int result = devCmdGetFlashInfo(protocol, &info, error);
    if (result != hek_err::OK) {
        setError(result, error);
        return false;
    }
    *size = info.flashSize();
    return true;
}

bool FlashArchiverThread::createArchive(FlashArchiveWriter& writer, uint32_t flashSize)
{
    FlashArchiveHeader header;
    header.serial = m_device->serial();
    header.hardwareType = uint32_t(m_device->hardwareType());
    header.flashSize = flashSize;
    if (writer.create(header))
        return true;
    // Taken before remove(), because cancelling the write can change the file error this text
    // comes from.
    const QString why = writer.errorString();
    // What was written goes; an earlier archive of that name stays as it was.
    if (writer.isOpen())
        writer.remove();
    setError(hek_err::OPEN_FAILED, tr("Ошибка при открытии файла \"%1\":\n%2").arg(fileName, why));
    return false;
}

bool FlashArchiverThread::collectData(DeviceProtocolV1* protocol, FlashArchiveWriter& writer,
                                      uint32_t flashSize, QString& error)
{
    setProgressText(tr("Сбор данных..."));
    setProgressRange(int(flashSize));
    QByteArray chunk;
    chunk.reserve(ChunkSize);
    // With a flash of 20000 bytes the reads are 8000, 8000 and 4000. A flash size of 0 reads
    // nothing and gives an archive without blocks.
    for (uint32_t offset = 0; offset < flashSize;) {
        // Looked at between chunks, so a cancel takes effect after the command under way has
        // ended.
        if (isStopRequested())
            return false;
        const uint32_t n = std::min<uint32_t>(ChunkSize, flashSize - offset);
        const int result = devCmdReadFlash(protocol, offset, n, &chunk, error);
        if (result != hek_err::OK) {
            setError(result, error);
            return false;
        }
        if (!writer.addChunk(chunk)) {
            setWriteError(writer);
            return false;
        }
        offset += n;
        setProgressValue(int(offset));
    }
    return true;
}

bool FlashArchiverThread::checkChecksums(DeviceProtocolV1* protocol, const FlashArchiveWriter& writer,
                                         uint32_t flashSize, QString& error)
{
    // Only the position goes back to 0; the range is still the flash size that collectData set.
    setProgress(0, tr("Проверка контрольных сумм"));
    // The device continues from the value passed in and hands back the new one, so the sum does
    // not depend on how the flash is cut. The 1048576-byte pieces here and the 8000-byte chunks of
    // the writer lead to the same CRC.
    uint32_t running = 0xFFFFFFFFu;
    for (uint32_t offset = 0; offset < flashSize;) {
        if (isStopRequested())
            return false;
        const uint32_t n = std::min<uint32_t>(ChecksumBlock, flashSize - offset);
        const int result = devCmdFlashChecksum(protocol, offset, n, &running, error);
        if (result != hek_err::OK) {
            setError(result, error);
            return false;
        }
        offset += n;
        setProgressValue(int(offset));
    }
    if (running != writer.dataCheck()) {
        setError(hek_err::CHECKSUM_ERROR, tr("Контрольные суммы не совпадают"));
        return false;
    }
    return true;
}

bool FlashArchiverThread::finishArchive(FlashArchiveWriter& writer)
{
    setProgressText(tr("Завершение..."));
    setProgressRange(0);
    if (writer.finish())
        return true;
    setWriteError(writer);
    return false;
}

// The reason is read from the writer's state, so this has to be called before remove().
void FlashArchiverThread::setWriteError(const FlashArchiveWriter& writer)
{
    setError(hek_err::WRITE_FAILED,
             tr("Ошибка при записи файла \"%1\":\n%2").arg(fileName, writer.errorString()));
}
