// The flash archive: the simulator's flash read into an archive that a Python reader
// (struct, python3-cryptography AES-128-ECB, zlib, crcmod) takes apart again; the writer's block
// and padding rules; every failure drops the unfinished file and keeps an earlier archive.

#include "sim_device.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "device/firmware/flash_archive.h"
#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace SimWorkers;

namespace {

// The writer takes these 16 bytes as they are and the Python reader gets them as hex, so a block
// that decodes shows that both sides use the key in the same byte order. AES-128 needs exactly 16
// bytes.
const uint8_t kKey[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// The archive as a Python reader sees it: header fields, blocks, padding, data and checks.
QJsonObject readArchive(const QString& path)
{
    // The header is 31 bytes, big-endian: 4 + 4 + 2 + 5 * 4 + 1. Each block is a length word L and
    // L bytes of ciphertext, which decrypt to a length word C, C bytes of qCompress output (a
    // 4-byte plain length, then a zlib stream) and fewer than 16 bytes of 0xC3. The last 8 bytes
    // are the checksum of the plain data and a word that brings the checksum of the whole file to
    // 0. Adding 1721425 turns Python's day ordinal into a Julian day: 1970-01-01 is 719163 and
    // becomes 2440588.
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral(
            "import json, struct, sys, zlib, datetime\n"
            "import crcmod.predefined\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
            "f = open(sys.argv[1], 'rb').read()\n"
            "key = bytes.fromhex(sys.argv[2])\n"
            "h = struct.unpack('>IIHIIIIIB', f[:31])\n"
            "pos, data, pads, lengths = 31, b'', [], []\n"
            "while pos < len(f) - 8:\n"
            "    L = struct.unpack('>I', f[pos:pos + 4])[0]\n"
            "    assert L % 16 == 0 and L > 0\n"
            "    d = Cipher(algorithms.AES(key), modes.ECB()).decryptor()\n"
            "    pt = d.update(f[pos + 4:pos + 4 + L]) + d.finalize()\n"
            "    C = struct.unpack('>I', pt[:4])[0]\n"
            "    comp, pad = pt[4:4 + C], pt[4 + C:]\n"
            "    assert len(pad) < 16 and all(b == 0xC3 for b in pad)\n"
            "    raw = zlib.decompress(comp[4:])\n"
            "    assert len(raw) == struct.unpack('>I', comp[:4])[0]\n"
            "    data += raw; pads.append(len(pad)); lengths.append(len(raw)); pos += 4 + L\n"
            "assert pos == len(f) - 8\n"
            "today = datetime.date.today().toordinal() + 1721425\n"
            "print(json.dumps({'magic': h[0], 'version': h[1], 'type': h[2], 'serial': h[3],\n"
            "  'size': h[4], 'reserved': h[5], 'jd_is_today': h[6] == today, 'ms': h[7],\n"
            "  'spec': h[8], 'pads': pads, 'lengths': lengths, 'data': data.hex(),\n"
            "  'data_check_ok': struct.unpack('>I', f[-8:-4])[0] == crc(data),\n"
            "  'residue': crc(f)}))\n"),
        {}, &ok, {path, QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(kKey), 16).toHex())});
    // Missing keys of an empty object read as 0 or as empty values, so a comparison such as
    // residue == 0 would pass after a failed read. Callers therefore also check something an empty
    // object cannot satisfy, such as the number of blocks.
    if (!ok)
        return {};
    return QJsonDocument::fromJson(out).object();
}

}  // namespace

// One simulator, one manager and one folder serve the whole run, while the device is made anew
// before each row. Anything a row leaves in the folder is still there for the next one unless
// putEarlier removes it.
class TestFlashArchive : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    std::unique_ptr<SimDevice> device;
    QTemporaryDir dir;

    // The size doubles as the seed, so a test sets up its image with one number.
    bool flash(int size) { return sim.commandOk({{"cmd", "flash"}, {"size", size}, {"seed", size}}); }
    // The image comes back as hex text inside JSON and is turned into the raw bytes that the
    // archive's data is compared with.
    QByteArray image()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
    }
    // Picks the read requests (code 203) out of the simulator's log in the order they were sent.
    // The payload is a guard word, the offset and the length, so the length starts at byte 8. A
    // flash of 8001 bytes gives {8000, 1}.
    QList<int> readLengths()
    {
        QList<int> out;
        for (const QJsonValue& v : sim.requests()) {
            const QJsonObject r = v.toObject();
            if (r.value("code").toInt() == 203) {
                const QByteArray p = QByteArray::fromHex(r.value("payload").toString().toLatin1());
                out << int(qFromBigEndian<quint32>(p.constData() + 8));
            }
        }
        return out;
    }
    // An archive from before at the path, or none; the folder is emptied first.
    QByteArray putEarlier(const QString& path, bool earlier)
    {
        // The folder outlives the rows, and keptAsBefore compares its whole listing, so files of
        // earlier rows have to go first.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        if (!earlier)
            return {};
        const QByteArray before("an earlier archive");
        QFile f(path);
        // A failed write gives the same empty result as no earlier archive.
        // failuresKeepEarlierFile compares the emptiness with its row to tell the two apart.
        if (!f.open(QIODevice::WriteOnly) || f.write(before) != before.size())
            return {};
        return before;
    }
    // The path holds what it held before (nothing, or the earlier archive) and nothing else
    // was left in the folder.
    void keptAsBefore(const QString& path, const QByteArray& before)
    {
        // The QVERIFY and QCOMPARE macros return from this helper alone. A failure here marks the
        // test as failed, but the caller carries on with its next line.
        QFile f(path);
        if (before.isEmpty()) {
            QVERIFY(!f.exists());
            // Hidden files are listed too, so a temporary file whose name starts with a dot would
            // also be noticed.
            QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            return;
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
    }

    // The thread works on the raw device pointer, and init() replaces that device, so a thread
    // must have ended before its test returns. File name, key and manager are set here, before the
    // caller starts it.
    std::unique_ptr<FlashArchiverThread> thread(const QString& path)
    {
        auto t = std::make_unique<FlashArchiverThread>(device.get());
        t->fileName = path;
        t->setKey(kKey);
        t->setDeviceManager(&manager);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The type has to be known to the factory before createDevice is asked for a device of it.
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        // Binding to port 0 lets the system pick a free port, so the test does not depend on one
        // fixed local port being unused. It is set before the first transport is made.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        // The simulator must already be running here, since its address and port go into the
        // connection parameters.
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
        DeviceLocker lease(&manager, kSimSerial);
        QVERIFY(lease.device());
    }
    void init()
    {
        // The tests compare exact request counts, such as one 207 and one 208, so each row has to
        // begin with an empty log and without the faults, scripts and delays of the row before.
        QVERIFY(sim.reset());
        // The packet limit lies well above the 8000 bytes that readsWholeFlash expects from a
        // single read.
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        device = std::make_unique<SimDevice>(kSimType, kSimSerial, nullptr);
    }

    void readsWholeFlash_data();
    void readsWholeFlash();
    void blocksOfTenChunks_data();
    void blocksOfTenChunks();
    void noPaddingOnBoundary();
    void writerState();
    void failuresKeepEarlierFile_data();
    void failuresKeepEarlierFile();
    void cancelKeepsEarlierFile();
    void unwritablePath();
};

void TestFlashArchive::readsWholeFlash_data()
{
    // "reads" holds the expected length of each read request in order, and "blocks" the number of
    // encrypted blocks in the finished archive.
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<int>("blocks");
    QTest::newRow("8001: 8000 + 1, one block") << 8001 << QList<int>{8000, 1} << 1;
    // 80005 = 10 * 8000 + 5. The first ten chunks fill one block, and the last chunk of 5 bytes
    // goes into a second one.
    QList<int> eleven(10, 8000);
    eleven << 5;
    QTest::newRow("80005: eleven chunks, two blocks") << 80005 << eleven << 2;
    QTest::newRow("8001 over an earlier archive") << 8001 << QList<int>{8000, 1} << 1;
}

void TestFlashArchive::readsWholeFlash()
{
    QFETCH(int, size);
    QFETCH(QList<int>, reads);
    QFETCH(int, blocks);
    QVERIFY(flash(size));
    const QString path = dir.filePath(QStringLiteral("a.zaff"));
    // The row's name decides whether an archive is already there, so renaming the third row
    // without the word "earlier" would change what it tests. The call empties the folder in the
    // other rows as well.
    putEarlier(path, QByteArray(QTest::currentDataTag()).contains("earlier"));
    auto t = thread(path);
    runToEnd(*t);
    QCOMPARE(t->errorCode(), 0);
    // The archive has to be the sole entry, hidden files included: nothing temporary may stay
    // beside it after a success.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zaff"});
    // The flash is opened once (207), read in these pieces, summed with a single checksum request
    // (209) and closed once (208), however many chunks there are.
    QCOMPARE(readLengths(), reads);
    QCOMPARE(sim.requestCount(207), 1);
    QCOMPARE(sim.requestCount(208), 1);
    QCOMPARE(sim.requestCount(209), 1);
    const QJsonObject a = readArchive(path);
    QVERIFY(!a.isEmpty());
    QCOMPARE(a.value("magic").toInteger(), 0x5A414646);
    QCOMPARE(a.value("version").toInt(), 100);
    QCOMPARE(a.value("type").toInt(), kSimType);
    QCOMPARE(a.value("serial").toInteger(), qint64(kSimSerial));
    QCOMPARE(a.value("size").toInt(), size);
    QCOMPARE(a.value("reserved").toInt(), 0);
    QVERIFY(a.value("jd_is_today").toBool());
    // The time is counted in milliseconds since midnight, so it stays below 24 * 60 * 60 * 1000 =
    // 86400000.
    QVERIFY(a.value("ms").toInteger() < 86400000);
    QCOMPARE(a.value("spec").toInt(), 0);
    // The reader records one padding length per block, so the size of this list is the number of
    // blocks.
    QCOMPARE(a.value("pads").toArray().size(), blocks);
    QCOMPARE(QByteArray::fromHex(a.value("data").toString().toLatin1()), image());
    QVERIFY(a.value("data_check_ok").toBool());
    QCOMPARE(a.value("residue").toInteger(), 0);
}

// A block goes out when its tenth chunk arrives, and finish() writes what is left. Nine chunks
// wait for finish(), ten leave it nothing to add, and eleven leave it one chunk for a second
// block.
void TestFlashArchive::blocksOfTenChunks_data()
{
    QTest::addColumn<int>("chunks");
    QTest::addColumn<int>("blocksAfterAdding");
    QTest::addColumn<int>("blocksAfterFinish");
    QTest::newRow("9") << 9 << 0 << 1;
    QTest::newRow("10") << 10 << 1 << 1;
    QTest::newRow("11") << 11 << 1 << 2;
}

void TestFlashArchive::blocksOfTenChunks()
{
    QFETCH(int, chunks);
    QFETCH(int, blocksAfterAdding);
    QFETCH(int, blocksAfterFinish);
    const QString path = dir.filePath(QStringLiteral("w.zaff"));
    FlashArchiveWriter w(path, kKey);
    FlashArchiveHeader h;
    h.serial = 1;
    h.hardwareType = 2;
    h.flashSize = uint32_t(chunks * 100);
    QVERIFY(w.create(h));
    for (int i = 0; i < chunks; ++i) {
        QVERIFY(w.addChunk(QByteArray(100, char('a' + i))));
        // The count is 0 for indexes 0 to 8, becomes 1 with the tenth chunk (index 9) and stays 1
        // for the eleventh, which waits for more chunks or for finish().
        QCOMPARE(w.blocksWritten(), i == 9 ? 1 : (i < 9 ? 0 : 1));
    }
    QCOMPARE(w.blocksWritten(), blocksAfterAdding);
    QVERIFY(w.finish());
    QCOMPARE(w.blocksWritten(), blocksAfterFinish);
    const QJsonObject a = readArchive(path);
    QCOMPARE(a.value("pads").toArray().size(), blocksAfterFinish);
    QCOMPARE(a.value("residue").toInteger(), 0);
    QVERIFY(a.value("data_check_ok").toBool());
}

void TestFlashArchive::noPaddingOnBoundary()
{
    // A chunk whose compressed form plus its length word fills whole AES blocks.
    QByteArray chunk;
    // The length that zlib produces can differ between its versions, so a fitting chunk is
    // searched for instead of being written down. qCompress already counts its own 4-byte length,
    // and the other 4 is the length word C. An output of 28 bytes would fit: 4 + 28 = 32, two AES
    // blocks.
    for (int n = 1; n < 4000; ++n) {
        QByteArray c;
        for (int i = 0; i < n; ++i)
            c.append(char((i * 7919) >> 3));
        if ((4 + qCompress(c).size()) % 16 == 0) {
            chunk = c;
            break;
        }
    }
    QVERIFY(!chunk.isEmpty());
    const QString path = dir.filePath(QStringLiteral("p.zaff"));
    FlashArchiveWriter w(path, kKey);
    QVERIFY(w.create(FlashArchiveHeader()));
    QVERIFY(w.addChunk(chunk));
    QVERIFY(w.finish());
    const QJsonObject a = readArchive(path);
    // There is one block and its padding is 0 bytes long. Unlike PKCS#7, the format adds no full
    // block of padding when the data already ends on a boundary.
    QCOMPARE(a.value("pads").toArray(), QJsonArray{0});
    QCOMPARE(QByteArray::fromHex(a.value("data").toString().toLatin1()), chunk);
}

void TestFlashArchive::writerState()
{
    const QString path = dir.filePath(QStringLiteral("s.zaff"));
    FlashArchiveWriter w(path, kKey);
    // Before create() the writer refuses chunks and finish(), and says why through state() and
    // errorString().
    QVERIFY(!w.addChunk("x"));
    QCOMPARE(w.state(), int(FlashArchiverBase::NotOpen));
    QCOMPARE(w.errorString(), QString::fromUtf8("Файл не открыт."));
    QVERIFY(!w.finish());
    QVERIFY(w.create(FlashArchiveHeader()));
    // A second create() is refused while the first file is still open, and remove() then drops
    // that unfinished file.
    QVERIFY(!w.create(FlashArchiveHeader()));
    QCOMPARE(w.errorString(), QString::fromUtf8("Файл уже открыт."));
    w.remove();
    QVERIFY(!QFile::exists(path));
    // The pattern also matches names that continue after "s.zaff", such as a temporary file with a
    // suffix.
    QVERIFY(QDir(dir.path()).entryList({"s.zaff*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// An empty fault, a script code of 0 and an empty text mean "not used" or "not compared". 208 is
// expected once the flash has been opened, even if a later step fails. When 207 itself is refused
// there is nothing to close, so the count is 0.
void TestFlashArchive::failuresKeepEarlierFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("scriptCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("closes");  // 208 sent
    QTest::addColumn<bool>("earlier");  // an archive from before at the path
    // The three failures run once without and once with an earlier archive, which makes six rows.
    for (bool earlier : {false, true}) {
        const char* over = earlier ? ", earlier archive kept" : "";
        QTest::addRow("device checksum differs%s", over)
            << "flash_checksum" << 0 << int(hek_err::CHECKSUM_ERROR)
            << QString::fromUtf8("Контрольные суммы не совпадают") << 1 << earlier;
        QTest::addRow("207 fails%s", over)
            << QString() << 207 << int(hek_err::BAD_COMMAND_PARAMS) << QString() << 0 << earlier;
        QTest::addRow("read fails%s", over)
            << QString() << 203 << int(hek_err::BAD_COMMAND_PARAMS) << QString() << 1 << earlier;
    }
}

void TestFlashArchive::failuresKeepEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(int, scriptCode);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, closes);
    QFETCH(bool, earlier);
    QVERIFY(flash(20000));
    if (!fault.isEmpty())
        QVERIFY(sim.commandOk({{"cmd", "flash_fault"}, {"mode", fault}}));
    if (scriptCode)
        QVERIFY(sim.setScript(scriptCode, QJsonArray{QJsonObject{{"status", int(hek_err::BAD_COMMAND_PARAMS)},
                                                                 {"text", "refused"}}}));
    const QString path = dir.filePath(QStringLiteral("f.zaff"));
    const QByteArray before = putEarlier(path, earlier);
    // Stops the row if the earlier archive could not be written. Otherwise keptAsBefore would take
    // the empty result for "no file expected".
    QCOMPARE(before.isEmpty(), !earlier);
    auto t = thread(path);
    runToEnd(*t);
    QCOMPARE(t->errorCode(), code);
    if (!text.isEmpty())
        QCOMPARE(t->errorText(), text);
    keptAsBefore(path, before);
    QCOMPARE(sim.requestCount(208), closes);
}

void TestFlashArchive::cancelKeepsEarlierFile()
{
    // Forty chunks with a delay on each read keep the thread busy long enough for the abort to
    // arrive in the middle.
    QVERIFY(flash(40 * 8000));
    QVERIFY(sim.setDelay(203, 40));
    const QString path = dir.filePath(QStringLiteral("c.zaff"));
    const QByteArray before = putEarlier(path, true);
    auto t = thread(path);
    t->start();
    // Waiting for the second read request makes sure that the flash is open and data is on its way
    // when abort() is called.
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestCount(203) >= 2, 10000);
    t->abort();
    QVERIFY(t->wait(30000));
    QCOMPARE(t->errorCode(), int(hek_err::CANCELLED));
    keptAsBefore(path, before);
    // A cancelled run still closes the flash, once. Fewer than 40 reads show that it stopped early
    // instead of reading to the end and then reporting the cancel.
    QCOMPARE(sim.requestCount(208), 1);
    QVERIFY(sim.requestCount(203) < 40);
}

// The parent folder does not exist, so opening the file fails. No 207 is sent, which shows that
// the file is opened before the device is asked for its flash.
void TestFlashArchive::unwritablePath()
{
    QVERIFY(flash(8001));
    const QString path = dir.filePath(QStringLiteral("no/such/folder/a.zaff"));
    auto t = thread(path);
    runToEnd(*t);
    QCOMPARE(t->errorCode(), int(hek_err::OPEN_FAILED));
    const QString prefix = QString::fromUtf8("Ошибка при открытии файла \"%1\":\n").arg(path);
    // The text after the prefix is the system's reason and varies, so it is just required not to
    // be empty.
    QVERIFY2(t->errorText().startsWith(prefix) && t->errorText().size() > prefix.size(),
             qPrintable(t->errorText()));
    QCOMPARE(sim.requestCount(207), 0);
}

// The tests need an event loop but no display. The .moc include below is required because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFlashArchive)
#include "test_flash_archive.moc"
