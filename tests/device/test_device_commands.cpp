// Numbered commands and the command processor's convenience operations, against a scripted
// processor (no link): payloads, reply parsing, error propagation.

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/conn_info_receiver.h"
#include "device/commands/control_port_config.h"
#include "device/commands/device_command_processor.h"
#include "device/commands/device_core_commands.h"
#include "device/commands/master_port_commands.h"
#include "device/commands/device_info.h"
#include "support/pyrun.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Answers every execute with the reply and result it was given; records the requests.
class ScriptedProcessor : public DeviceCommandProcessor
{
public:
    // Holds the kind as a plain int, so the tests compare it with the same numbers that
    // commandCodesAndKinds checks on the commands themselves.
    struct Call
    {
        int code;
        QByteArray payload;
        int kind;
    };

    // Every request the base class sends ends here. It is recorded before the answer is given, so
    // a failed request is counted too. The reply is handed over even when nextResult is non-zero,
    // and the same answer repeats until the test changes the fields.
    int execute(int code, const QByteArray& payload, ReplyKind kind, QByteArray& reply,
                QString& error) override
    {
        calls.append({code, payload, int(kind)});
        reply = nextReply;
        error = nextError;
        return nextResult;
    }
    // The link state is fixed: the two queries answer true whether or not open or close was
    // called, so a test can send commands straight away.
    int open(bool, QString&) override { return 0; }
    void close(bool) override {}
    bool isOpen() const override { return true; }
    bool isApplicationOpen() const override { return true; }

    QList<Call> calls;
    // Left untouched, these three fields describe a successful answer without data, which is the
    // case emptyReply relies on.
    QByteArray nextReply;
    QString nextError;
    int nextResult = 0;
};

// The block as an independent Python reference lays it out.
QByteArray pythonBlock(const QString& mac, const QString& ip, const QString& mask,
                       const QString& gw, int port)
{
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import ipaddress, struct, sys\n"
                       "mac, ip, mask, gw, port = sys.argv[1:]\n"
                       "le = lambda a: struct.pack('<I', int(ipaddress.IPv4Address(a)))\n"
                       "b = bytes.fromhex(mac.replace(':', '')) + le(ip) + le(mask) + le(gw)"
                       " + struct.pack('>H', int(port))\n"
                       "sys.stdout.write(b.hex())\n"),
        {}, &ok, {mac, ip, mask, gw, QString::number(port)});
    // If Python cannot run, the result is empty, and the size check for 20 in netConfigBlock stops
    // the test before any field is compared.
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

// Fills the fields through their text parsers without looking at the outcome, so callers must pass
// well-formed text.
ControlPortConfig config(const QString& mac, const QString& ip, const QString& mask,
                         const QString& gw, int port)
{
    ControlPortConfig c;
    c.mac.fromString(mac);
    c.ip.fromString(ip);
    c.mask.fromString(mask);
    c.gw.fromString(gw);
    // The cast keeps the low 16 bits; the ports used here lie between 0 and 65535 and pass
    // unchanged.
    c.port.setValue(ushort(port));
    return c;
}

}  // namespace

// Stands in for the main window's status bar.
class StatusSink : public QObject, public ConnInfoReceiver
{
    Q_OBJECT
public:
    void setStatusBarInfo(const QString& text, int ms) override
    {
        this->text = text;
        this->ms = ms;
        // Counting deliveries lets connInfo tell "not delivered yet" from "delivered", which the
        // text alone could not show for an empty message.
        ++calls;
    }
    // The sink is its own context object, so the context lives exactly as long as the receiver it
    // stands for.
    QObject* connInfoContext() override { return this; }

    QString text;
    int ms = 0;
    int calls = 0;
};

// The slots share no fields: each builds the processor and settings it needs. The one thing that
// outlives a slot is the receiver registered through the static setConnInfoReceiver, which
// connInfo resets itself.
class TestDeviceCommands : public QObject
{
    Q_OBJECT

private slots:
    void commandCodesAndKinds();
    void netConfigBlock_data();
    void netConfigBlock();
    void netConfigReplyLength_data();
    void netConfigReplyLength();
    void emptyReply_data();
    void emptyReply();
    void errorsBecomeCodeException();
    void shortInfoParserError();
    void executeRaw();
    void connInfo();
};

// Checks the commands on their own, without a processor. The two that read send no payload, while
// the one that writes already carries its 20 bytes even for default settings.
void TestDeviceCommands::commandCodesAndKinds()
{
    DeviceInfo info;
    ControlPortConfig c;
    GetShortInfoCmd shortInfo(info);
    GetNetConfigCmd get(c);
    SetNetConfigCmd set(c);
    QCOMPARE(shortInfo.code, 2);
    QCOMPARE(int(shortInfo.kind), 3);
    QVERIFY(shortInfo.request().isEmpty());
    QCOMPARE(get.code, 8);
    QCOMPARE(int(get.kind), 1);
    QVERIFY(get.request().isEmpty());
    QCOMPARE(set.code, 7);
    QCOMPARE(int(set.kind), 2);
    QCOMPARE(set.request().size(), 20);
}

void TestDeviceCommands::netConfigBlock_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gw");
    QTest::addColumn<int>("port");
    QTest::newRow("typical") << "00:1a:2b:3c:4d:5e" << "192.168.1.10" << "255.255.255.0"
                             << "192.168.1.1" << 5000;
    // Puts the bytes 0x95 and 0x94 into the MAC, address, gateway and port. The payload handed to
    // execute must hold them unchanged and still be 20 bytes long.
    QTest::newRow("escape bytes") << "95:94:95:94:00:ff" << "149.148.1.2" << "255.255.0.0"
                                  << "10.0.0.149" << 0x9594;
    QTest::newRow("all zero") << "00:00:00:00:00:00" << "0.0.0.0" << "0.0.0.0" << "0.0.0.0" << 0;
    // The mask ends in 252 and the gateway in 254, so swapping these two fields would still show
    // although the other bytes are all ones.
    QTest::newRow("all ones") << "ff:ff:ff:ff:ff:ff" << "255.255.255.255" << "255.255.255.252"
                              << "255.255.255.254" << 65535;
}

void TestDeviceCommands::netConfigBlock()
{
    QFETCH(QString, mac);
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gw);
    QFETCH(int, port);
    const QByteArray reference = pythonBlock(mac, ip, mask, gw, port);
    QCOMPARE(reference.size(), 20);

    // Out: command 7 carries exactly the reference block.
    const ControlPortConfig c = config(mac, ip, mask, gw, port);
    ScriptedProcessor p;
    SetNetConfigCmd set(c);
    // A failure would leave executeWrite as a CodeException, so reaching the next line already
    // means that the command was accepted.
    p.executeWrite(set);
    QCOMPARE(p.calls.size(), 1);
    QCOMPARE(p.calls[0].code, 7);
    QCOMPARE(p.calls[0].kind, 2);
    // Compared as hex so that a mismatch prints as readable text instead of raw bytes.
    QCOMPARE(p.calls[0].payload.toHex(), reference.toHex());

    // In: the reference block read by command 8 gives the same fields.
    p.nextReply = reference;
    ControlPortConfig read;
    QString error;
    // Reading starts from the Python block and not from the payload just written. A layout mistake
    // made alike in writing and reading would cancel out in a plain round trip, but not here.
    QCOMPARE(p.getNetConfig(read, error), 0);
    QCOMPARE(read.mac.value(), c.mac.value());
    QCOMPARE(read.ip.toString(), ip);
    QCOMPARE(read.mask.toString(), mask);
    QCOMPARE(read.gw.toString(), gw);
    QCOMPARE(int(read.port.value()), port);
}

void TestDeviceCommands::netConfigReplyLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");
    // The limit lies between 19 and 20 bytes: anything shorter is refused, and bytes beyond the
    // block do no harm.
    QTest::newRow("1") << 1 << 0x1F40033;
    QTest::newRow("19") << 19 << 0x1F40033;
    QTest::newRow("20") << 20 << 0;
    QTest::newRow("21, extra ignored") << 21 << 0;
    QTest::newRow("64, extra ignored") << 64 << 0;
}

void TestDeviceCommands::netConfigReplyLength()
{
    QFETCH(int, length);
    QFETCH(int, code);
    QByteArray reply = pythonBlock("02:03:04:05:06:07", "10.1.2.3", "255.0.0.0", "10.0.0.1", 80);
    // With the last argument true, leftJustified cuts as well as pads. Length 19 drops the low
    // byte of the port, 21 appends one 0xEE, and 64 appends 44 of them.
    reply = reply.leftJustified(length, char(0xEE), true);
    ScriptedProcessor p;
    p.nextReply = reply;
    // Each field differs from the one in the reply, so a refused reply that had changed even a
    // single field would fail the comparison with the copy.
    ControlPortConfig c = config("aa:bb:cc:dd:ee:ff", "1.1.1.1", "255.255.255.0", "1.1.1.254", 9);
    const ControlPortConfig before = c;

    QString error;
    QCOMPARE(p.getNetConfig(c, error), code);
    if (code) {
        QCOMPARE(error, QStringLiteral("Недопустимый ответ от устройства"));
        QVERIFY(c == before);
        // The same short reply is read a second time through executeRead, which reports the
        // refusal by throwing, where getNetConfig returned the code and text.
        GetNetConfigCmd cmd(c);
        try {
            p.executeRead(cmd);
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, 0x1F40033);
        }
    } else {
        QCOMPARE(c.ip.toString(), QStringLiteral("10.1.2.3"));
        QCOMPARE(int(c.port.value()), 80);
    }
}

// A status-0 answer without data: refused by the commands whose answer must carry data, and
// taken as "nothing to change" by the others.
void TestDeviceCommands::emptyReply_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("2, device information") << 2 << 0x1F40004 << "Недопустимый формат пакета";
    QTest::newRow("8, network settings") << 8 << 0x1F40033 << "Недопустимый ответ от устройства";
    // The text column is not compared for this row, because the error text is checked only when
    // the result is non-zero.
    QTest::newRow("707, master port count") << 707 << 0 << QString();
}

void TestDeviceCommands::emptyReply()
{
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(QString, text);
    ScriptedProcessor p;
    QString error;
    // None of the rows expects -1, so a branch that failed to set the result would be noticed.
    int rc = -1;
    if (code == 2) {
        DeviceInfo info;
        // A non-zero marker value: it must survive the refusal, which shows that the caller's
        // object is left alone.
        info.serial = 42;
        rc = p.getShortInfo(info, error);
        QCOMPARE(info.serial, 42u);
    } else if (code == 8) {
        ControlPortConfig c =
            config("aa:bb:cc:dd:ee:ff", "1.1.1.1", "255.255.255.0", "1.1.1.254", 9);
        const ControlPortConfig before = c;
        rc = p.getNetConfig(c, error);
        QVERIFY(c == before);
    } else {
        // This command is run directly through executeRead, so the catch turns the exception into
        // a code and text that the common checks below can use. With an empty answer nothing is
        // thrown and the count stays 0.
        MasterGetPortCountCmd count;
        try {
            p.executeRead(count);
            rc = 0;
        } catch (const CodeException& e) {
            rc = e.code;
            error = e.message();
        }
        QCOMPARE(int(count.count()), 0);
    }
    QCOMPARE(rc, result);
    if (result != 0)
        QCOMPARE(error, text);
    // Exactly one request was sent, so an empty answer does not lead to a repeat.
    QCOMPARE(p.calls.size(), 1);
    QCOMPARE(p.calls.at(0).code, code);
}

// A failure of execute itself, as opposed to a bad reply, must reach the caller with its code and
// text unchanged, both as an exception and as a return value.
void TestDeviceCommands::errorsBecomeCodeException()
{
    ScriptedProcessor p;
    p.nextResult = 0x1F4001A;
    p.nextError = QStringLiteral("время вышло");
    p.nextReply = QByteArray(20, 0);  // ignored after a failure
    ControlPortConfig c;
    SetNetConfigCmd set(c);
    try {
        p.executeWrite(set);
        QFAIL("no exception");
    } catch (const CodeException& e) {
        QCOMPARE(e.code, 0x1F4001A);
        QCOMPARE(e.message(), QStringLiteral("время вышло"));
    }
    QString error;
    ControlPortConfig read = config("aa:bb:cc:dd:ee:ff", "1.1.1.1", "255.0.0.0", "1.1.1.2", 1);
    QCOMPARE(p.getNetConfig(read, error), 0x1F4001A);
    QCOMPARE(error, QStringLiteral("время вышло"));
    QCOMPARE(read.ip.toString(), QStringLiteral("1.1.1.1"));
}

void TestDeviceCommands::shortInfoParserError()
{
    ScriptedProcessor p;
    // One byte short of the 110 that the parser needs; the parser's own code and text must come
    // back through getShortInfo.
    p.nextReply = QByteArray(109, 1);
    DeviceInfo info;
    QString error;
    QCOMPARE(p.getShortInfo(info, error), 0x1F40004);
    QCOMPARE(error, QStringLiteral("Недопустимый формат пакета"));
    QCOMPARE(p.calls[0].code, 2);
    QCOMPARE(p.calls[0].kind, 3);
    p.nextReply = QByteArray(110, 1);
    QCOMPARE(p.getShortInfo(info, error), 0);
    // With all bytes equal to 1 the serial number reads the same in either byte order, so this
    // only shows that the reply was parsed.
    QCOMPARE(info.serial, 0x01010101u);
}

// The payload arrives as a pointer with a count, so the length comes from the count and not from a
// terminator. A null pointer with count 0 must give an empty payload.
void TestDeviceCommands::executeRaw()
{
    ScriptedProcessor p;
    const char bytes[] = {1, 2, 3};
    QByteArray reply;
    QString error;
    QCOMPARE(p.executeRaw(81, bytes, 3, ReplyKind::Reply, reply, error), 0);
    QCOMPARE(p.executeRaw(82, nullptr, 0, ReplyKind::None, reply, error), 0);
    QCOMPARE(p.calls[0].payload, QByteArray(bytes, 3));
    QCOMPARE(p.calls[0].kind, 1);
    QVERIFY(p.calls[1].payload.isEmpty());
}

void TestDeviceCommands::connInfo()
{
    StatusSink sink;
    // The connection is made while a processor is constructed, so the receiver has to be set
    // before the processor exists. Clearing it afterwards leaves p connected and affects only
    // processors made later. It also keeps the static pointer from outliving the local sink.
    DeviceCommandProcessor::setConnInfoReceiver(&sink);
    auto* p = new ScriptedProcessor;
    DeviceCommandProcessor::setConnInfoReceiver(nullptr);
    ScriptedProcessor unconnected;  // made without a receiver: not connected

    QSignalSpy spy(p, &DeviceCommandProcessor::connInfoChanged);
    // Both processors emit, but the spy watches p alone. Only the text of p may reach the sink,
    // which the comparison with its text confirms.
    p->emitConnInfo(QStringLiteral("№1"), 1000);
    unconnected.emitConnInfo(QStringLiteral("другой"), 1000);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), 1000);
    QCOMPARE(sink.calls, 0);  // queued: delivered by the receiver's event loop
    // Runs the event loop until the queued call arrives or the wait times out; a plain QCOMPARE
    // would still see 0.
    QTRY_COMPARE(sink.calls, 1);
    QCOMPARE(sink.text, QStringLiteral("№1"));
    QCOMPARE(sink.ms, 1000);
    delete p;
}

// Provides a QCoreApplication without a GUI, which the queued delivery in connInfo needs.
QTEST_GUILESS_MAIN(TestDeviceCommands)
#include "test_device_commands.moc"
