// The EPG commands and records, end to end against the simulator; gzip forms are checked with
// Python's gzip.

#include "payload_session.h"
#include "support/devsim.h"

#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/commands/epg_commands.h"
#include "device/commands/epg_params.h"

#include <QtTest>

#include "core/number_text.h"

using PayloadTest::py;
using PayloadTest::pyText;

namespace {

// The text expected with a bad reply; a settings reply that fails to unpack has its own text.
const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");

// Kept as JSON so that a test can replace one word by index. JSON numbers are doubles, which hold
// 32-bit words exactly.
QJsonArray words(std::initializer_list<qint64> w)
{
    QJsonArray a;
    for (qint64 v : w)
        a.append(v);
    return a;
}

// Packs the words as big-endian 32-bit values with Python's struct, so the expected bytes do not
// come from the code being tested. Eleven words make 44 bytes.
QByteArray wordBytes(const QJsonArray& w)
{
    QStringList args;
    for (const QJsonValue& v : w)
        args << QString::number(qint64(v.toDouble()));
    return py("struct.pack('>%dI' % len(a), *[int(x) for x in a])", args);
}

// A reply that is just acceptable: with word 4 at 0xFFFF instead of 0x10000, or word 7 at 15
// instead of 16, it is refused.
const QJsonArray kGoodInfo =
    words({0, 1, 0x00020001, 0, 0x10000, 0x10000, 0x8000, 16, 10, 10, 10});

}  // namespace

// One session with the simulator serves all tests; clean() runs before each test function and data
// row.
class TestEpgCommands : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init() { QVERIFY(s.clean()); }

    void info_data();
    void info();
    void tableBlock_data();
    void tableBlock();
    void settingsWrite();
    void settingsRead_data();
    void settingsRead();
    void pids_data();
    void pids();
    void commitAndRestart();

    void paramsNodeForm();
    void paramsFromNode_data();
    void paramsFromNode();
    void versions();
};

void TestEpgCommands::info_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    const QByteArray good = wordBytes(kGoodInfo);
    QTest::newRow("44 bytes, every limit at its edge") << good << 0;
    QTest::newRow("48 bytes: the first 44 read") << good + QByteArray(4, '\xff') << 0;
    QTest::newRow("43 bytes") << good.left(43) << int(hek_err::BAD_REPLY);
    QTest::newRow("empty") << QByteArray() << int(hek_err::BAD_REPLY);
    // The copy starts from the good words again before each change, so a row is wrong in one word
    // and its refusal can have no other cause.
    QJsonArray w = kGoodInfo;
    w[8] = 2001;
    QTest::newRow("ninth 2001") << wordBytes(w) << int(hek_err::BAD_REPLY);
    w = kGoodInfo;
    w[2] = 0;
    QTest::newRow("no version") << wordBytes(w) << int(hek_err::BAD_REPLY);
    w = kGoodInfo;
    w[4] = 0xFFFF;
    QTest::newRow("image 0xFFFF") << wordBytes(w) << int(hek_err::BAD_REPLY);
    w = kGoodInfo;
    w[7] = 15;
    QTest::newRow("15 channels") << wordBytes(w) << int(hek_err::BAD_REPLY);
    w = kGoodInfo;
    w[10] = 30001;
    QTest::newRow("far 30001") << wordBytes(w) << int(hek_err::BAD_REPLY);
}

void TestEpgCommands::info()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QVERIFY(s.reply(500, reply));
    Epg::tepg_device_info info;
    // A leftover from before the call: it must be gone afterwards, whether the reply was accepted
    // or refused.
    info.words[3] = 99;
    QString error;
    QCOMPARE(devCmdGetEpgInfo(s.protocol.get(), &info, error), code);
    if (code == 0) {
        QCOMPARE(info.words[2], 0x00020001u);
        QCOMPARE(info.words[10], 10u);
        QVERIFY(info.isValid());
    } else {
        QCOMPARE(error, kBadReply);
        // A refused reply must clear the whole record, so the caller cannot work on with half of
        // it.
        for (uint32_t w : info.words)
            QCOMPARE(w, 0u);
    }
}

// A block holds 1 to 32768 bytes; the rows sit on both sides of each limit.
void TestEpgCommands::tableBlock_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("last");
    QTest::addColumn<int>("code");
    QTest::newRow("1") << 1 << false << 0;
    QTest::newRow("32768, last") << 32768 << true << 0;
    QTest::newRow("0") << 0 << false << int(hek_err::BAD_ARGUMENT);
    QTest::newRow("32769") << 32769 << false << int(hek_err::BAD_ARGUMENT);
}

void TestEpgCommands::tableBlock()
{
    QFETCH(int, length);
    QFETCH(bool, last);
    QFETCH(int, code);
    QByteArray block(length, '\0');
    for (int i = 0; i < length; ++i)
        block[i] = char(i * 7 % 0x94);  // no bytes the framing escapes, so 32 KB fit a datagram
    QString error;
    QCOMPARE(devCmdLoadEpgTableBlock(s.protocol.get(), 0x10000, block.constData(),
                                     uint32_t(length), last, error),
             code);
    if (code != 0) {
        // A bad length must be refused before anything is sent, so the simulator has no request to
        // count.
        QCOMPARE(s.sim.requestCount(501), 0);
        return;
    }
    // Three big-endian words come before the data: the offset, the last-block flag as 0 or 1, and
    // the length. The largest block thus makes a payload of 12 + 32768 = 32780 bytes.
    QCOMPARE(s.lastPayload(501),
             py(QStringLiteral("struct.pack('>III', 0x10000, %1, %2)").arg(last).arg(length)) + block);
}

void TestEpgCommands::settingsWrite()
{
    epg_runned_params p;
    epg_runned_params_default(&p);
    // Two fields differ from their defaults, so the text and the read back below cannot pass on
    // default values alone.
    p.pf_t = 60;
    p.sh_trunc_mode = 1;
    QString error;
    QCOMPARE(devCmdWriteEpgSettings(s.protocol.get(), p, error), 0);
    const QByteArray sent = s.lastPayload(503);
    // 4090 bytes is also the limit on reading, where 4091 are refused.
    QVERIFY(sent.size() >= 1 && sent.size() <= 4090);
    // Plain tree text: LF line ends, no byte-order mark, one blank per level, in field order.
    QCOMPARE(pyText("gzip.decompress(bytes.fromhex(a[0])).decode()",
                    {QString::fromLatin1(sent.toHex())}),
             QStringLiteral("epg_runned_params={\n flags=1\n pf_t=60\n sh_near_t=8000\n"
                            " sh_far_t=20000\n sh_near4_d=2\n sh_far4_d=0\n sh_trunc_mode=1\n}\n"));
    epg_runned_params back;
    // No reply is scripted here, so the simulator hands back what command 503 stored.
    QCOMPARE(devCmdReadEpgSettings(s.protocol.get(), &back, error), 0);
    QCOMPARE(back.pf_t, 60u);
    QCOMPARE(back.sh_trunc_mode, 1u);
}

void TestEpgCommands::settingsRead_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString unpack = QString::fromUtf8("Ошибка при распаковке параметров EPG");
    // This unpacks and parses well, but the command insists on the root name, so it counts as a
    // bad reply and not as an unpacking failure.
    QTest::newRow("other root")
        << py("gzip.compress(b'epg_params={\\n pf_t=60\\n}\\n')") << int(hek_err::BAD_REPLY)
        << kBadReply;
    QTest::newRow("empty") << QByteArray() << int(hek_err::BAD_REPLY) << kBadReply;
    // Refused for its size before any unpacking; otherwise this text, which is not gzip, would
    // give NO_UNPACK.
    QTest::newRow("4091 bytes") << QByteArray(4091, 'x') << int(hek_err::BAD_REPLY) << kBadReply;
    QTest::newRow("not gzip") << QByteArray("epg_runned_params={\n}\n")
                              << int(hek_err::NO_UNPACK) << unpack;
    // 3 MB of blanks in about 3 KB: within the reply size, refused by its trailer.
    QTest::newRow("gzip bomb") << py("gzip.compress(b' ' * (3 << 20), 9)")
                               << int(hek_err::NO_UNPACK) << unpack;
}

void TestEpgCommands::settingsRead()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QString, text);
    QVERIFY(s.reply(504, reply));
    // Starts from values that are not the defaults, so the checks at the end prove that a failed
    // read fills in the defaults and does not leave the caller's record alone.
    epg_runned_params p{};
    p.pf_t = 1;
    QString error;
    QCOMPARE(devCmdReadEpgSettings(s.protocol.get(), &p, error), code);
    QCOMPARE(error, text);
    epg_runned_params def;
    epg_runned_params_default(&def);
    QCOMPARE(p.pf_t, def.pf_t);
    QCOMPARE(p.sh_near4_d, def.sh_near4_d);
}

// The map must unpack to 8192 bytes, and bit n of byte b stands for PID 8 * b + n, lowest bit
// first. 0x81 in byte 2 sets bits 0 and 7, which are PIDs 16 and 23; 0x80 in byte 1023 is 8184 + 7
// = 8191.
void TestEpgCommands::pids_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("pids");
    QTest::newRow("byte 2 = 0x81") << py("gzip.compress(bytes(2) + b'\\x81' + bytes(8189))") << 0
                                   << QList<int>{16, 23};
    QTest::newRow("PID 0 and 8191") << py("gzip.compress(b'\\x01' + bytes(1022) + b'\\x80' + bytes(7168))")
                                    << 0 << QList<int>{0, 8191};
    // One byte short of the full map.
    QTest::newRow("unpacks to 8191") << py("gzip.compress(bytes(8191))")
                                     << int(hek_err::BAD_DATA_FORMAT) << QList<int>{};
    QTest::newRow("17 bytes") << QByteArray(17, '\x1f') << int(hek_err::BAD_DATA_FORMAT)
                              << QList<int>{};
    QTest::newRow("gzip bomb") << py("gzip.compress(bytes(32 << 20), 9)")
                               << int(hek_err::BAD_DATA_FORMAT) << QList<int>{};
}

void TestEpgCommands::pids()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QList<int>, pids);
    QVERIFY(s.reply(507, reply));
    // Filled beforehand: a good reply must replace the list, not add to it, and a bad one must
    // leave it empty.
    QList<uint16_t> got{1, 2, 3};
    QString error;
    QCOMPARE(devCmdReadEpgPids(s.protocol.get(), &got, error), code);
    QList<int> asInt;
    for (uint16_t p : got)
        asInt << p;
    QCOMPARE(asInt, pids);
    if (code != 0)
        QCOMPARE(error, kBadReply);
}

void TestEpgCommands::commitAndRestart()
{
    QString error;
    QCOMPARE(devCmdCommitEpgTable(s.protocol.get(), error), 0);
    QCOMPARE(devCmdRestartEpg(s.protocol.get(), error), 0);
    QCOMPARE(s.state().value("epg_commits").toInt(), 1);
    QCOMPARE(s.state().value("epg_restarts").toInt(), 1);
    // Command 505 goes out without a payload.
    QVERIFY(s.lastPayload(505).isEmpty());
}

void TestEpgCommands::paramsNodeForm()
{
    epg_runned_params p;
    epg_runned_params_default(&p);
    // Any other value is written as 0, even 3, which has bit 0 set. Reading is different: it takes
    // bit 0, so 0x3 from a text becomes 1.
    p.flags = 3;  // only exactly 1 is written as "1"
    tree_node* node = epg_runned_params_to_node(&p);
    QStringList names;
    // Walks the children in their stored order, so the order of the fields is checked along with
    // their values.
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c))
        names << QString::fromLatin1(tree_node_name(c)) + '=' + tree_node_value(c);
    QCOMPARE(names, QStringList({"flags=0", "pf_t=500", "sh_near_t=8000", "sh_far_t=20000",
                                 "sh_near4_d=2", "sh_far4_d=0", "sh_trunc_mode=0"}));
    // The node belongs to the caller, who frees the whole tree through its root.
    tree_free(node);
    // A null record still gives a root node, with the right name and no children.
    tree_node* bare = epg_runned_params_to_node(nullptr);
    QCOMPARE(QByteArray(tree_node_name(bare)), QByteArray("epg_runned_params"));
    QVERIFY(!tree_node_child(bare));
    tree_free(bare);
}

// The near and far day counts share a limit of 16, and near goes first: 10 and 9 make 19, so far
// is cut to 6, while near 20 is cut to 16 and leaves 0.
void TestEpgCommands::paramsFromNode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<uint>>("want");  // flags, near, far, pf, near_t, far_t, trunc
    QTest::newRow("defaults") << QByteArray("x={\n}\n")
                              << QList<uint>{1, 2, 0, 500, 8000, 20000, 0};
    // Without near days there can be no far days, so the 5 is dropped.
    QTest::newRow("near 0 clears far") << QByteArray("x={\n sh_near4_d=0\n sh_far4_d=5\n}\n")
                                       << QList<uint>{1, 0, 0, 500, 8000, 20000, 0};
    QTest::newRow("sum above 16") << QByteArray("x={\n sh_near4_d=10\n sh_far4_d=9\n}\n")
                                  << QList<uint>{1, 10, 6, 500, 8000, 20000, 0};
    QTest::newRow("both above 16") << QByteArray("x={\n sh_near4_d=20\n sh_far4_d=20\n}\n")
                                   << QList<uint>{1, 16, 0, 500, 8000, 20000, 0};
    // A period out of range falls back to its default and is not moved to the nearest limit: 49
    // becomes 500, not 50.
    QTest::newRow("periods out of range")
        << QByteArray("x={\n pf_t=49\n sh_near_t=10001\n sh_far_t=999\n}\n")
        << QList<uint>{1, 2, 0, 500, 8000, 20000, 0};
    QTest::newRow("edges, hex, flags bit 0, trunc 2")
        << QByteArray("x={\n flags=0x3\n pf_t=2000\n sh_near_t=0x3E8\n sh_far_t=30000\n"
                      " sh_trunc_mode=2\n}\n")
        << QList<uint>{1, 2, 0, 2000, 1000, 30000, 0};
    // The root name is not looked at here; that check belongs to the command that reads the
    // settings. Flags 2 has bit 0 clear and gives 0.
    QTest::newRow("flags 2, trunc -1, near 10 far 10")
        << QByteArray("other={\n flags=2\n sh_trunc_mode=-1\n sh_near4_d=10\n sh_far4_d=10\n}\n")
        << QList<uint>{0, 10, 6, 500, 8000, 20000, 0};
}

void TestEpgCommands::paramsFromNode()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<uint>, want);
    tree_node* node = nullptr;
    QCOMPARE(tree_parse_text(text.constData(), &node), 0);
    epg_runned_params p{};
    epg_runned_params_from_node(node, &p);
    // The record holds plain numbers, so the tree can go before they are compared.
    tree_free(node);
    const QList<uint> got{p.flags,    p.sh_near4_d, p.sh_far4_d,    p.pf_t,
                          p.sh_near_t, p.sh_far_t,  p.sh_trunc_mode};
    QCOMPARE(got, want);
}

// Versions that differ in the low 16 bits are still compatible; a change in the upper 16 bits, as
// in 0x00030001 or 0x01020001, is not.
void TestEpgCommands::versions()
{
    QVERIFY(epg_version_compatible(EPG_SYSTEM_VERSION));
    QVERIFY(epg_version_compatible(0x00020099));
    QVERIFY(!epg_version_compatible(0x00030001));
    QVERIFY(!epg_version_compatible(0x01020001));
    char buf[32];
    QCOMPARE(QByteArray(fmt_dotted(EPG_SYSTEM_VERSION, buf, '.')), QByteArray("2.0.1"));
}

QTEST_GUILESS_MAIN(TestEpgCommands)
#include "test_epg_commands.moc"
