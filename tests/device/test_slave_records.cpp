/*
 * Checks how records of slave boards are written and read in three forms: binary blocks for the
 * ports of a master, a text tree, and the gzip ".pcfg" file. Small builders make the records,
 * hand-written bytes and texts pin down the format, and round trips show that writer and reader
 * agree. Python scripts check the CRC and the gzip packing independently of the C++ code. The last
 * test applies a configuration to live devices through DeviceManager. Board kinds must be
 * registered before the tests run, because decoding refuses a type that is not registered.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "board_kinds.h"
#include "core/crc32.h"
#include "core/tree_file.h"
#include "device/model/device_manager.h"
#include "device/model/slave_record.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

using namespace TestBoards;
using TestSupport::TreePtr;

namespace {

// Builds the connection map of a board on a master's port. Port and rate are strings, which the
// encoder parses itself, and the tests compare the map as a whole, so an added or missing key
// breaks equality.
IoParamMap brd(int port, const QString& rate)
{
    return {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", rate}};
}

// A record of a kind without serial numbers: hasSerial is false, so the serial takes no part in
// comparisons. Group 0 with item 0 stands for no group, and the encoded body then has no group
// block.
SlaveRecord tuner(int port, const QString& rate, quint8 group = 0, quint8 item = 0)
{
    SlaveRecord r;
    r.type = kTunerType;
    r.hasSerial = false;
    r.ioParams = brd(port, rate);
    r.group = group;
    r.item = item;
    return r;
}

// A record of a kind with serial numbers. The rate is fixed at 115200, which counts as the default
// for such a connection, so a body encoded for the same port has flag bit 0 set.
SlaveRecord framed(quint32 serial, int port)
{
    SlaveRecord r;
    r.type = kFramedType;
    r.serial = serial;
    r.hasSerial = true;
    r.ioParams = brd(port, "115200");
    return r;
}

// Spaces in the text serve only to separate the fields. QByteArray::fromHex skips characters that
// are not hex digits, so a mistyped letter shortens the result instead of raising an error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

}  // namespace

class TestSlaveRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the data functions, which matters because port_blocks_data already
    // encodes records while building its rows.
    void initTestCase() { registerKinds(); }

    // The rows spell out the layout, high byte first: a length byte that does not count itself,
    // the type in four bytes, the serial in four, a flags byte, an optional group block, then the
    // connection. In the first row 4 + 4 + 1 + 1 + 4 = 14, which is 0E, and the rate 9600 is
    // 00002580.
    void bodies_data()
    {
        QTest::addColumn<SlaveRecord>("record");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("tuner 9600, no group")
            << tuner(2, "9600") << 2 << hex("0E 00000281 00000000 00 04 00002580");
        // The group block adds the three bytes 02 03 01, the last two being group and item, so the
        // length grows from 14 to 17, which is 11 in hex. Flags 06 means that bits 1 and 2 are
        // set.
        QTest::newRow("group 3 item 1")
            << tuner(2, "9600", 3, 1) << 2 << hex("11 00000281 00000000 06 02 03 01 04 00002580");
        // Bit 0 says that the connection equals the defaults for the port. The rate is written
        // even so: 115200 is 0001C200.
        QTest::newRow("defaults: bit 0") << tuner(4, "115200") << 4
                                         << hex("0E 00000281 00000000 01 04 0001C200");
        // A rate that is not a number does not stop the encoding. It is replaced by 9600, so the
        // body is the same as that of a proper 9600 record.
        QTest::newRow("bad rate: 9600") << tuner(1, "fast") << 1
                                        << hex("0E 00000281 00000000 00 04 00002580");
        QTest::newRow("serial kind") << framed(0x01020304, 0) << 0
                                     << hex("0E 00000381 01020304 01 04 0001C200");
        // A TCP connection shrinks to the single byte 01, which gives a length of 4 + 4 + 1 + 1 =
        // 10, or 0A. Host and port number are not in the body and cannot be recovered from it.
        SlaveRecord tcp;
        tcp.type = kFramedType;
        tcp.serial = 7;
        tcp.hasSerial = true;
        tcp.ioParams = {{"io_type", "tcp"}, {"host", "10.0.0.1"}, {"port", "5000"}};
        QTest::newRow("tcp: no rate") << tcp << 0 << hex("0A 00000381 00000007 00 01");
    }
    void bodies()
    {
        QFETCH(SlaveRecord, record);
        QFETCH(int, port);
        QFETCH(QByteArray, body);
        QCOMPARE(encodeSlaveRecords(record, port).toHex(' '), body.toHex(' '));
    }

    // A port block is the marker 4B, the body with its length byte, and a CRC of four bytes. The
    // CRC is compared with a fixed value and with one computed by Python's crcmod, so a mistake
    // shared by the project's own writer and reader would still show.
    void frame_against_crcmod()
    {
        const QByteArray block = encodePortUserData(2, tuner(2, "9600"));
        QCOMPARE(block.left(2), hex("4B 0E"));
        QCOMPARE(block.right(4).toHex(' '), hex("26 B8 8B 2B").toHex(' '));
        bool ok = false;
        // The script takes n from byte 1 and runs the CRC over b[1:2 + n], that is the length byte
        // and the n bytes after it; the marker is not covered. With n = 14 that makes 15 bytes,
        // and the whole block has 1 + 15 + 4 = 20. Whatever follows is printed as the stored CRC.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, crcmod.predefined\n"
                           "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                           "b = bytes.fromhex(sys.stdin.read())\n"
                           "n = b[1]\n"
                           "print('%08x' % f(b[1:2 + n]), b[2 + n:].hex())\n"),
            block.toHex(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> words = out.trimmed().split(' ');
        QCOMPARE(words.size(), 2);
        // The comparison is between texts, so the computed CRC is printed with %08x to keep
        // leading zeros, as the hex dump of the stored bytes does.
        QCOMPARE(words[0], words[1]);
    }

    void decode_round_trip()
    {
        SlaveRecord back;
        // The alias is not part of the body. Setting it beforehand shows that decoding fills the
        // caller's record in place and leaves this field alone.
        back.alias = "kept";
        QVERIFY(decodeSlaveRecords(encodeSlaveRecords(tuner(2, "9600", 3, 1), 2), 2, back));
        SlaveRecord want = tuner(2, "9600", 3, 1);
        want.alias = "kept";
        QCOMPARE(back, want);
        // Defaults are restored for the port the reader is given.
        QVERIFY(decodeSlaveRecords(encodeSlaveRecords(tuner(4, "115200"), 4), 5, back));
        // The body was written for port 4 and read for port 5. It holds no port number, only the
        // flag and the rate, so the port always comes from the argument.
        QCOMPARE(back.ioParams, brd(5, "115200"));
        // The old body has no group block.
        const QByteArray old = hex("0E 00000281 00000000 00 04 00002580");
        QVERIFY(decodeSlaveRecordsAlt(old, 2, back));
        QCOMPARE(back.group, quint8(0));
        QCOMPARE(back.ioParams, brd(2, "9600"));
        // Read as "J", a "K" body with group flags takes the group bytes for the connection.
        QVERIFY(!decodeSlaveRecordsAlt(encodeSlaveRecords(tuner(2, "9600", 3, 1), 2), 2, back));
    }

    void decode_refusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        // The length byte announces 14 bytes, but only 13 follow.
        QTest::newRow("shorter than its length") << hex("0E 00000281 00000000 00 04 000025");
        // All four bytes of the rate are present, but a length of 12 covers only two of them. The
        // reader has to go by the length byte, not by the size of the array.
        QTest::newRow("length cuts the rate") << hex("0C 00000281 00000000 00 04 00002580");
        // A length of 8 ends right after type and serial, 4 + 4, so the flags byte already lies
        // outside the body.
        QTest::newRow("length cuts the flags") << hex("08 00000281 00000000 00 04 00002580");
        QTest::newRow("unregistered type") << hex("0E 00000999 00000000 00 04 00002580");
        // Connection byte 01 brings no parameters with it and flag bit 0 is clear, so there is
        // nothing to rebuild the connection from and the body is refused.
        QTest::newRow("tcp without defaults") << hex("0A 00000281 00000000 00 01");
        QTest::newRow("length 0") << hex("00");
    }
    // The record is filled before the call to show what a refused read leaves behind: type returns
    // to 0 and the connection map is emptied, while the alias, which no body carries, survives.
    // Callers cannot count on their old record after a failure.
    void decode_refusals()
    {
        QFETCH(QByteArray, body);
        SlaveRecord r = tuner(1, "1");
        r.alias = "a";
        QVERIFY(!decodeSlaveRecords(body, 2, r));
        QCOMPARE(r.type, 0);
        QCOMPARE(r.alias, QStringLiteral("a"));
        QVERIFY(r.ioParams.isEmpty());
    }

    // The marker tells which body layout follows: 4B is "K", the current one, and 4A is "J", the
    // old one without a group block. The K block comes from the encoder, while the J block is put
    // together by hand.
    void port_blocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("read");
        const QByteArray k = encodePortUserData(2, tuner(2, "9600", 3, 1));
        QByteArray j = hex("4A 0E 00000281 00000000 00 04 00002580");
        {
            // The CRC starts at the length byte, so the marker is cut off before it is computed.
            // Its four bytes are appended from the highest to the lowest, as in a K block.
            const QByteArray body = j.mid(1);
            const quint32 crc = crc32_mpeg2_of(body);
            j.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        }
        QByteArray badCrc = k;
        // Flipping one bit of the last byte damages the stored CRC only; marker, length and body
        // stay valid, so the checksum alone causes the refusal.
        badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);
        QByteArray marker0 = k;
        marker0[0] = 0;
        // One byte is missing at the end, so the length byte is still plausible but the CRC runs
        // past the data.
        QByteArray beyond = k.left(k.size() - 1);
        QTest::newRow("K") << k << true;
        // Bytes after the CRC are ignored: the block ends where its own length byte says, whatever
        // the size of the array.
        QTest::newRow("K with padding") << k + QByteArray(20, '\0') << true;
        QTest::newRow("J") << j << true;
        QTest::newRow("bad crc") << badCrc << false;
        QTest::newRow("4 bytes") << k.left(4) << false;
        QTest::newRow("n beyond the data") << beyond << false;
        QTest::newRow("marker 0") << marker0 << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("zeros") << QByteArray(64, '\0') << false;
    }
    // Each block is read alone and then as part of a configuration. Port 3 is always empty, so the
    // size of 1 or 0 shows that decodeSlaveConfig leaves out ports it cannot read instead of
    // adding blank records for them.
    void port_blocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, read);
        SlaveRecord r;
        QCOMPARE(decodePortUserData(2, block, r), read);
        QCOMPARE(r.type, read ? kTunerType : 0);
        const SlaveConfig config = decodeSlaveConfig({{2, block}, {3, QByteArray()}});
        QCOMPARE(config.size(), read ? 1 : 0);
    }

    // With a count of 6 the encoder returns an entry for each port from 0 to 5, empty where there
    // is no record. The record on port 7 lies beyond the count and is dropped, which is why it is
    // absent after decoding.
    void config_blocks()
    {
        const SlaveConfig config{{0, framed(9, 0)}, {3, tuner(3, "9600")}, {7, tuner(7, "9600")}};
        const QMap<int, QByteArray> blocks = encodeSlaveConfig(config, 6);
        QCOMPARE(blocks.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(blocks[1].isEmpty());
        QCOMPARE(blocks[3], encodePortUserData(3, tuner(3, "9600")));
        QCOMPARE(decodeSlaveConfig(blocks), (SlaveConfig{{0, framed(9, 0)}, {3, tuner(3, "9600")}}));
    }

    // A serial is compared only for kinds that have serial numbers, whereas a different alias or
    // item makes records unequal.
    void equality()
    {
        SlaveRecord a = tuner(1, "9600");
        SlaveRecord b = a;
        b.serial = 99;  // no serial numbers: not compared
        QVERIFY(a == b);
        b.alias = "x";
        QVERIFY(a != b);
        SlaveRecord s = framed(1, 0);
        SlaveRecord t = framed(2, 0);
        QVERIFY(s != t);
        // The serials are made equal again so that the item is the only difference left.
        t.serial = 1;
        t.item = 1;
        QVERIFY(s != t);
    }

    // Writes three records as a chain of nodes and compares its one-line text. Nodes come out in
    // port order, 1, 2, 5, although the configuration lists 5 first. Values that say nothing are
    // left out: the tuner on port 5 has no serial, alias, group or item in its node.
    void node_form()
    {
        SlaveRecord named = framed(4000, 1);
        named.alias = "  Rack 1 / Мод  ";
        named.group = 2;
        named.item = 7;
        // An unregistered type still gets a node, with a text naming its number in place of the
        // type key. The port " 3 " is written without its blanks, and the empty rate is not
        // written at all.
        SlaveRecord unknown;
        unknown.type = 1234;
        unknown.hasSerial = false;
        unknown.ioParams = {{"io_type", "rs232_brd"}, {"port", " 3 "}, {"rate", ""}};
        const SlaveConfig config{{5, tuner(5, "9600")}, {1, named}, {2, unknown}};
        TreePtr chain(slaveRecordsToNode(config));
        QCOMPARE(TestSupport::treeLine(chain.get()),
                 QString::fromUtf8(
                     "1={ type=modulator-dvb-s2 serial=4000 alias='Rack 1 / Мод' group=2 item=7 "
                     "io_params={ io_type=rs232_brd port=1 rate=115200 } } "
                     "2={ type='Незарегистрированный тип: 1234' io_params={ io_type=rs232_brd "
                     "port=3 } } "
                     "5={ type=tuner-oem io_params={ io_type=rs232_brd port=5 rate=9600 } }")
                     .toUtf8());
        // An empty configuration gives a null pointer, not an empty node.
        QVERIFY(!slaveRecordsToNode({}));
        // Back: the unregistered one is dropped, the alias comes back trimmed.
        const SlaveConfig back = slaveRecordsFromNode(chain.get());
        QCOMPARE(back.keys(), (QList<int>{1, 5}));
        named.alias = named.alias.trimmed();
        QCOMPARE(back[1], named);
        QCOMPARE(back[5], tuner(5, "9600"));
    }

    // Group and item treat values out of range differently. Group 9 falls back to 0 while 8 is
    // accepted, and the item next to it is still read. An item is clamped to 0..255, so 300
    // becomes 255 and -5 becomes 0.
    void node_reading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::newRow("group 9") << QByteArray("0={ type=tuner-oem group=9 item=4 }") << true << 0
                                 << 4;
        QTest::newRow("item 300") << QByteArray("0={ type=tuner-oem group=1 item=300 }") << true
                                  << 1 << 255;
        QTest::newRow("item -5") << QByteArray("0={ type=tuner-oem group=8 item=-5 }") << true
                                 << 8 << 0;
        // Without a usable type the whole record is refused, including fields that are fine by
        // themselves: group=1 is in the text, yet 0 is expected.
        QTest::newRow("no type") << QByteArray("0={ serial=5 group=1 }") << false << 0 << 0;
        QTest::newRow("unknown key") << QByteArray("0={ type=nothing }") << false << 0 << 0;
        QTest::newRow("serial kind without serial")
            << QByteArray("0={ type=modulator-dvb-s2 }") << false << 0 << 0;
        QTest::newRow("negative serial")
            << QByteArray("0={ type=modulator-dvb-s2 serial=-1 }") << false << 0 << 0;
        // When type is given twice, the first one wins. Taking the second would make the record
        // unusable, since that kind needs a serial and the text has none.
        QTest::newRow("first type counts")
            << QByteArray("0={ type=tuner-oem type=modulator-dvb-s2 group=2 item=1 }") << true << 2
            << 1;
    }
    void node_reading()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, usable);
        QFETCH(int, group);
        QFETCH(int, item);
        TreePtr node = TestSupport::parseTree(text);
        QVERIFY(node);
        // Starts as the opposite of the expected answer, so the check fails if the reader leaves
        // ok untouched.
        bool ok = !usable;
        const SlaveRecord r = slaveRecordFromNode(node.get(), ok);
        QCOMPARE(ok, usable);
        QCOMPARE(int(r.group), group);
        QCOMPARE(int(r.item), item);
        // A refused node gives back a default record, never a partly filled one.
        if (!usable)
            QCOMPARE(r, SlaveRecord());
    }

    // Serials as the settings file takes them: decimal, never wrapped into another one.
    void node_serials_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<uint>("value");
        QTest::newRow("decimal") << QByteArray("1234") << true << 1234u;
        QTest::newRow("0") << QByteArray("0") << true << 0u;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647u;
        // 4294968530 is 4294967296 + 1234. Cut to 32 bits it would turn into 1234, a valid serial
        // of another board, so it must be refused and not shortened.
        QTest::newRow("beyond 32 bits") << QByteArray("4294968530") << false << 0u;
        // The limit is the largest signed 32-bit number, 2147483647, although the field in the
        // record is unsigned. One more is already refused.
        QTest::newRow("32 bits") << QByteArray("2147483648") << false << 0u;
        QTest::newRow("very long") << QByteArray(40, '9') << false << 0u;
        QTest::newRow("letters") << QByteArray("abc") << false << 0u;
        QTest::newRow("0x") << QByteArray("0x10") << false << 0u;
        QTest::newRow("sign") << QByteArray("+12") << false << 0u;
        QTest::newRow("negative") << QByteArray("-1") << false << 0u;
        // The quotes keep the blank inside the value; without them the text would not be a single
        // value.
        QTest::newRow("blank inside") << QByteArray("'12 3'") << false << 0u;
    }
    void node_serials()
    {
        QFETCH(QByteArray, serial);
        QFETCH(bool, usable);
        QFETCH(uint, value);
        TreePtr node = TestSupport::parseTree("0={ type=modulator-dvb-s2 serial=" + serial + " }");
        QVERIFY(node);
        bool ok = !usable;
        const SlaveRecord r = slaveRecordFromNode(node.get(), ok);
        QCOMPARE(ok, usable);
        QCOMPARE(r.serial, quint32(value));
        // A kind without serial numbers is refused a bad serial all the same.
        TreePtr plain = TestSupport::parseTree("0={ type=tuner-oem serial=" + serial + " }");
        slaveRecordFromNode(plain.get(), ok);
        QCOMPARE(ok, usable);
    }

    // The unregistered-type key is written as its source text, whatever language is installed.
    void unregistered_key_in_source_text()
    {
        // Answers every lookup with the same text, so a key that went through translation while
        // the node is built would read "translated 1234".
        class Everything : public QTranslator
        {
        public:
            // A QTranslator that has loaded no file reports itself as empty, and installTranslator
            // returns false for an empty one, so the check below would fail without this override.
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char*, const char*, int) const override
            {
                return QStringLiteral("translated %1");
            }
        } translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        SlaveRecord unknown;
        unknown.type = 1234;
        TreePtr node(slaveRecordToNode(unknown, "0"));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(QString::fromUtf8(tree_node_child_value(node.get(), "type")),
                 QString::fromUtf8("Незарегистрированный тип: 1234"));
    }

    // Node names are port numbers. "x" is not a number, -1 is negative and the type on port 3 is
    // unknown, so these three are skipped without spoiling the rest. Port 2 appears twice and the
    // later node wins, giving alias b, unlike a repeated type inside one record, where the first
    // counts.
    void chain_reading()
    {
        TreePtr chain = TestSupport::parseTree(
            "x={ type=tuner-oem } 2={ type=tuner-oem alias=a } -1={ type=tuner-oem } "
            "2={ type=tuner-oem alias=b } 3={ type=bad } 10={ type=tuner-oem }");
        QVERIFY(chain);
        const SlaveConfig config = slaveRecordsFromNode(chain.get());
        QCOMPARE(config.keys(), (QList<int>{2, 10}));
        QCOMPARE(config[2].alias, QStringLiteral("b"));
    }

    // A ".pcfg" file is one gzip member of the node form.
    void pcfg_through_gzip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("ports.pcfg");
        TreePtr chain(slaveRecordsToNode({{0, tuner(0, "9600")}, {4, framed(77, 4)}}));
        QString error;
        QCOMPARE(tree_save_file(chain.get(), path, error), 0);
        bool ok = false;
        // Python's gzip module unpacks the file here, so the packing is checked without relying on
        // the project's own reader.
        const QByteArray text = TestSupport::runPython(
            QStringLiteral("import sys, gzip\n"
                           "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1], 'rb').read()))\n"),
            {}, &ok, {path});
        QVERIFY(ok);
        TreePtr back = TestSupport::parseTree(text);
        QVERIFY(back);
        QCOMPARE(slaveRecordsFromNode(back.get()),
                 (SlaveConfig{{0, tuner(0, "9600")}, {4, framed(77, 4)}}));
    }

    // A value longer than 4096 bytes is cut when a ".pcfg" file is saved and when one is read;
    // both say so.
    void pcfg_cut_values()
    {
        QTemporaryDir dir;
        const QString saved = dir.filePath("long.pcfg");
        SlaveRecord named = tuner(0, "9600");
        named.alias = QString(5000, QLatin1Char('a'));
        QString error;
        // The code is not zero although the file has been written. A caller has to tell this case
        // from a failed save, since the shortened value is already on disk.
        QCOMPARE(saveSlaveConfigFile({{0, named}}, saved, error), int(hek_err::TREE_TEXT_CUT));
        QCOMPARE(error, QString::fromUtf8("Файл %1 записан, но значение длиннее 4096 байт было "
                                          "обрезано")
                            .arg(saved));
        SlaveConfig back;
        // Starts as true so that the loader has to clear it. The save has already cut the alias to
        // 4096 bytes, so this read finds nothing left to cut.
        bool cut = true;
        QCOMPARE(loadSlaveConfigFile(saved, back, error, &cut), 0);
        QVERIFY(!cut);
        // The alias is plain ASCII, so 4096 characters are 4096 bytes. With other letters the two
        // counts would differ.
        named.alias.truncate(4096);
        QCOMPARE(back, (SlaveConfig{{0, named}}));

        const QString written = dir.filePath("plain.pcfg");
        QFile plain(written);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // This file is plain text, which the loader takes as well as gzip. Its values are longer
        // than a save would write, so here the cutting happens on reading.
        plain.write("0={ type=tuner-oem alias=" + QByteArray(5000, 'b') + " extra=" +
                    QByteArray(5000, 'c') + " }\n");
        plain.close();
        QCOMPARE(loadSlaveConfigFile(written, back, error, &cut), 0);
        QVERIFY(cut);
        QCOMPARE(back.value(0).alias, QString(4096, QLatin1Char('b')));
        QCOMPARE(tree_file_cut_on_load_text(written),
                 QString::fromUtf8("Файл %1 прочитан, но значение длиннее 4096 байт было "
                                   "обрезано")
                     .arg(written));

        // An empty configuration is not saved: the call returns BAD_ARGUMENT and gives no error
        // text.
        QCOMPARE(saveSlaveConfigFile({}, saved, error), int(hek_err::BAD_ARGUMENT));
        QVERIFY(error.isEmpty());
        // The target still holds the record of the previous load, so the last check shows that a
        // failed load empties it.
        QVERIFY(loadSlaveConfigFile(dir.filePath("none.pcfg"), back, error) != 0);
        QVERIFY(!error.isEmpty());
        QVERIFY(back.isEmpty());
    }

    // Each control byte and DEL inside a connection parameter's name and value: the file saves
    // (a name no node can carry is left out, never the whole save) and reads back as saved.
    void pcfg_control_bytes_data() { TestSupport::controlByteRows(); }
    // The same text with the tested byte in its middle serves once as a parameter name and once as
    // a value, because names and values follow different rules.
    void pcfg_control_bytes()
    {
        QFETCH(int, byte);
        const QString inner = QStringLiteral("t") + QChar(byte) + QStringLiteral("t");
        SlaveRecord record = tuner(0, "9600");
        record.ioParams.insert(inner, QStringLiteral("5"));
        record.ioParams.insert(QStringLiteral("v"), inner);
        QTemporaryDir dir;
        const QString path = dir.filePath("bytes.pcfg");
        QString error;
        QCOMPARE(saveSlaveConfigFile({{0, record}}, path, error), 0);
        SlaveConfig back;
        // Starts at -1 to show that the loader sets it. The result is 0 for each byte, since a
        // name that cannot be stored was left out by the save and never reached the file.
        int dropped = -1;
        QCOMPARE(loadSlaveConfigFile(path, back, error, nullptr, &dropped), 0);
        QCOMPARE(dropped, 0);
        // A name keeps the byte unless no name may hold it; values are simplified, and a NUL
        // ends one.
        IoParamMap expected = brd(0, "9600");
        if (TestSupport::nameKeepsByte(byte))
            expected.insert(inner, QStringLiteral("5"));
        const bool white = TestSupport::whiteSpaceByte(byte);
        expected.insert(QStringLiteral("v"), byte == 0 ? QStringLiteral("t")
                                             : white   ? QStringLiteral("t t")
                                                       : inner);
        QCOMPARE(back.value(0).ioParams, expected);
    }

    // Names read from a file that could not be saved again are left out on load, counted for
    // the one warning, and the configuration saves; found by the ".pcfg" fuzz target.
    void pcfg_unsavable_names_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("dropped");
        QTest::newRow("VT in a name") << QByteArray("0={type=tuner-oem io_params={t\vt=5}}") << 1;
        QTest::newRow("FF in a name") << QByteArray("0={type=tuner-oem io_params={t\ft=5}}") << 1;
        // Decoded, the first three names hold a blank, a full stop and a NUL and are dropped. %41
        // is the letter A, so the fourth name is kept and the count is 3.
        QTest::newRow("encoded blank, full stop and NUL")
            << QByteArray("0={type=tuner-oem io_params={a%20b=1 c%2Ed=2 e%00f=3 g%41h=4}}") << 3;
        // Encoded blanks at the ends of a name, unlike one in the middle, do not cause it to be
        // dropped.
        QTest::newRow("encoded blank at the ends")
            << QByteArray("0={type=tuner-oem io_params={%20port%20=4}}") << 0;
    }
    // Loads, saves, loads and saves again. The board itself stays even when parameters are
    // dropped, so the size is 1. The second load must drop nothing, which proves that what the
    // first load kept survives being written.
    void pcfg_unsavable_names()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, dropped);
        QTemporaryDir dir;
        const QString path = dir.filePath("names.pcfg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        SlaveConfig config;
        QString error;
        int count = -1;
        QCOMPARE(loadSlaveConfigFile(path, config, error, nullptr, &count), 0);
        QCOMPARE(count, dropped);
        QCOMPARE(config.size(), 1);
        const QString again = dir.filePath("again.pcfg");
        QCOMPARE(saveSlaveConfigFile(config, again, error), 0);
        SlaveConfig back;
        QCOMPARE(loadSlaveConfigFile(again, back, error, nullptr, &count), 0);
        QCOMPARE(count, 0);
        QCOMPARE(saveSlaveConfigFile(back, again, error), 0);
        // The warning text is checked with a fixed count of 2, whatever the row's own count is.
        QCOMPARE(tree_file_names_dropped_on_load_text(path, 2),
                 QString::fromUtf8("Файл %1 прочитан, но записей с именами, которые нельзя "
                                   "сохранить, пропущено: 2")
                     .arg(path));
    }

    // Applies a configuration to a master that already has three slaves. Port 0 matches in type
    // and serial, so its device stays and takes the new settings. Port 1 names another serial and
    // is replaced, port 2 is not in the configuration and is removed, and port 3 is created. Port
    // 9 has a record too, but gets no slave.
    void update_slave_devices()
    {
        DeviceManager manager;
        auto* master = new Control(kControlType, 4321, nullptr);
        QVERIFY(manager.addDevice(master));
        auto* kept = new Framed(kFramedType, 50, nullptr);
        auto* other = new Framed(kFramedType, 51, nullptr);
        auto* gone = new Framed(kFramedType, 52, nullptr);
        QVERIFY(manager.addSlave(kept, master, 0));
        QVERIFY(manager.addSlave(other, master, 1));
        QVERIFY(manager.addSlave(gone, master, 2));
        // The spies are attached after the three addSlave calls, so these are not counted.
        QSignalSpy deleted(&manager, &DeviceManager::slaveDeviceDeleted);
        QSignalSpy added(&manager, &DeviceManager::slaveDeviceAppended);
        SlaveRecord same = framed(50, 0);
        same.group = 4;
        same.item = 9;
        same.ioParams = brd(0, "57600");
        const SlaveConfig config{{0, same}, {1, framed(60, 1)}, {3, tuner(3, "9600", 1, 2)},
                                 {9, tuner(9, "9600")}};
        QCOMPARE(updateSlaveDevices(master, config, &manager), 0);
        const Device::SlaveMap slaves = master->slaves();
        QCOMPARE(slaves.keys(), (QList<int>{0, 1, 3}));
        // Compares pointers: the same object has to remain, not a new one with equal values.
        QCOMPARE(slaves[0], kept);
        QCOMPARE(kept->group(), quint8(4));
        QCOMPARE(kept->item(), quint8(9));
        QCOMPARE(kept->ioParams(), brd(0, "57600"));
        QCOMPARE(slaves[1]->serial(), 60u);
        QCOMPARE(slaves[3]->hardwareType(), kTunerType);
        QCOMPARE(slaves[3]->group(), quint8(1));
        QCOMPARE(slaves[3]->ioParams(), brd(3, "9600"));
        QCOMPARE(deleted.size(), 2);  // the other board on 1, the one on 2
        // The new boards on ports 1 and 3; the one kept on port 0 is not announced again.
        QCOMPARE(added.size(), 2);
        // Applied again, nothing changes hands.
        QCOMPARE(updateSlaveDevices(master, config, &manager), 0);
        QCOMPARE(deleted.size(), 2);
        QCOMPARE(added.size(), 2);

        // A master the manager does not hold: the first step is refused.
        Control loose(kControlType, 99, nullptr);
        QCOMPARE(updateSlaveDevices(&loose, config, &manager), 0x1F400CB);
        QVERIFY(loose.slaves().isEmpty());
        // No ports: nothing to do.
        Framed none(kFramedType, 5, nullptr);
        // The manager does not hold this board either, yet the result is 0: without ports there is
        // no step that could be refused.
        QCOMPARE(updateSlaveDevices(&none, config, &manager), 0);
    }
};

// Starts the tests on a QCoreApplication without a GUI; the translator test needs an application
// object to install into.
QTEST_GUILESS_MAIN(TestSlaveRecords)
#include "test_slave_records.moc"
