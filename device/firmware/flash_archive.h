#pragma once

// The flash archive: a copy of a large-flash device's whole flash, compressed in blocks of up
// to ten chunks, each block enciphered with AES-128 ECB, with a data check and a file check at
// the end. The program writes archives; the makers' tool reads them.

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <cstdint>

#include "core/progress_thread.h"

class Device;
class DeviceManager;
class DeviceProtocolV1;
class FlashArchiveWriter;

struct FlashArchiveHeader
{
    static constexpr uint32_t Magic = 0x5A414646u;  // "ZAFF"
    static constexpr uint32_t Version = 100;
    static constexpr int Size = 31;

    uint32_t serial = 0;
    uint32_t hardwareType = 0;  // written as u16
    uint32_t flashSize = 0;
    uint32_t reserved = 0;
    QDateTime created = QDateTime::currentDateTime();

    // The 31 bytes in file order.
    QByteArray write() const;
};

class FlashArchiverBase
{
    Q_DECLARE_TR_FUNCTIONS(FlashArchiverBase)
public:
    enum State {
        Ok = 0,
        AlreadyOpen = 1,
        NotOpen = 2,
        BadFormat = 3,
        BadVersion = 4,
        BadHeader = 5,
        DecodeError = 6,
        FileError = 7,
    };

    explicit FlashArchiverBase(const QString& fileName) : m_file(fileName) {}
    virtual ~FlashArchiverBase();
    FlashArchiverBase(const FlashArchiverBase&) = delete;
    FlashArchiverBase& operator=(const FlashArchiverBase&) = delete;

    virtual bool open(QIODevice::OpenMode mode);
    virtual void close();
    virtual bool atEnd() const { return m_file.atEnd(); }

    QString errorString() const;
    // Drops what was written; a file of that name from before stays as it was.
    void remove();
    int state() const { return m_state; }
    bool isOpen() const { return m_file.isOpen(); }

protected:
    // Written beside the target and renamed over it only when complete (close after finish),
    // so a failed or cancelled read keeps an earlier archive of the same name.
    QSaveFile m_file;
    int m_state = Ok;
};

class FlashArchiveWriter : public FlashArchiverBase
{
public:
    static constexpr int ChunksPerBlock = 10;
    static constexpr uint8_t PadByte = 0xC3;

    // A null key takes the build's archive key.
    explicit FlashArchiveWriter(const QString& fileName, const uint8_t* key = nullptr);

    bool create(const FlashArchiveHeader& header);
    bool addChunk(const QByteArray& chunk);
    bool flushBlock();
    bool finish();

    uint32_t dataCheck() const { return m_dataCheck; }
    int blocksWritten() const { return m_blocks; }

private:
    bool writeHeader(const FlashArchiveHeader& header);
    QByteArray encodeBlock(const QByteArray& data) const;
    bool put(const QByteArray& bytes);

    const uint8_t* m_key;
    int m_pending = 0;
    QByteArray m_pendingData;
    uint32_t m_dataCheck = 0xFFFFFFFFu;
    uint32_t m_fileCheck = 0xFFFFFFFFu;
    int m_blocks = 0;
};

// Reads a device's flash over its session into an archive, then has the device check it.
class FlashArchiverThread : public ProgressThread
{
    Q_OBJECT
public:
    static constexpr int ChunkSize = 8000;
    static constexpr uint32_t ChecksumBlock = 1048576;

    explicit FlashArchiverThread(Device* device, QObject* parent = nullptr);
    ~FlashArchiverThread() override;

    // The archive path; the caller sets it before starting.
    QString fileName;

    // Tests: their own key and manager.
    void setKey(const uint8_t* key) { m_key = key; }
    void setDeviceManager(DeviceManager* manager) { m_manager = manager; }

protected:
    void run() override;

private:
    // The steps of a run; each stores its failure and says whether the run goes on. `error`
    // carries the commands' texts from step to step.
    bool readFlashSize(DeviceProtocolV1* protocol, uint32_t* size, QString& error);
    bool createArchive(FlashArchiveWriter& writer, uint32_t flashSize);
    bool collectData(DeviceProtocolV1* protocol, FlashArchiveWriter& writer, uint32_t flashSize,
                     QString& error);
    bool checkChecksums(DeviceProtocolV1* protocol, const FlashArchiveWriter& writer,
                        uint32_t flashSize, QString& error);
    bool finishArchive(FlashArchiveWriter& writer);
    void setWriteError(const FlashArchiveWriter& writer);

    Device* m_device;
    const uint8_t* m_key = nullptr;
    DeviceManager* m_manager = nullptr;
};
