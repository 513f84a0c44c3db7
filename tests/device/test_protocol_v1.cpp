// The protocol factory and the session protocol V1, end to end against the loopback device
// simulator over UDP and over TCP with byte-wise segmentation.

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/control_port_config.h"
#include "device/commands/device_core_commands.h"
#include "device/model/device_factory.h"
#include "device/model/device_link.h"
#include "device/commands/device_info_marker.h"
#include "device/protocol/device_protocol.h"
#include "devsim_link.h"
#include "support/pyrun.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace DevSimLink;

namespace {

constexpr uint32_t kSerial = 1234;
constexpr int kType = 321;

// The identity of a simulator started with `o`, set on the running one.
bool applyIdentity(TestSupport::DevSim& sim, const TestSupport::DevSim::Options& o)
{
    const TestSupport::DevSim::Options d = options();
    QJsonObject id;
    if (o.serial != d.serial)
        id.insert("serial", qint64(o.serial));
    if (o.hardwareType != d.hardwareType)
        id.insert("hardware_type", o.hardwareType);
    if (o.applicationRunning != d.applicationRunning)
        id.insert("application", o.applicationRunning);
    if (o.protocolVersion != d.protocolVersion)
        id.insert("protocol_version", o.protocolVersion);
    return id.isEmpty() || sim.setIdentity(id);
}

// Session opened on the test function's simulator; the protocol keeps the transport.
struct Session
{
    explicit Session(TestSupport::DevSim& s) : sim(s) {}

    TestSupport::DevSim& sim;
    QSharedPointer<DeviceIo> io;
    std::unique_ptr<DeviceProtocolV1> protocol;
    QString link;

    bool start(const QString& l, const TestSupport::DevSim::Options& o = options(),
               bool open = true)
    {
        link = l;
        if (!sim.isRunning() || !applyIdentity(sim, o)) {
            qWarning("%s", qPrintable(sim.lastError()));
            return false;
        }
        io = openTransport(sim, link);
        if (!io)
            return false;
        int result = 0;
        QString error;
        protocol = createDeviceProtocol(1, o.serial, o.hardwareType, open, true, io, result,
                                        error);
        if (!protocol) {
            qWarning("no protocol: %x %s", result, qPrintable(error));
            return false;
        }
        return sim.resetCounts();
    }

    // Faults replace each other by mode only; keep the segmentation of TCP replies.
    bool fault(const QString& mode, const QJsonObject& params = {})
    {
        return sim.setFault(mode, params);
    }
};

// An information block with the given fields (Python lays it out).
QByteArray infoBlock(uint serial, int type, int capabilities, int application, int maxPacket)
{
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import struct, sys\n"
                       "s, t, c, a, m = [int(x) for x in sys.argv[1:]]\n"
                       "b = bytearray(110)\n"
                       "struct.pack_into('>IHI', b, 0, s, t, 0x10100)\n"
                       "b[34] = c\n"
                       "struct.pack_into('>H', b, 38, m)\n"
                       "b[40] = a\n"
                       "sys.stdout.write(bytes(b).hex())\n"),
        {}, &ok,
        {QString::number(serial), QString::number(type), QString::number(capabilities),
         QString::number(application), QString::number(maxPacket)});
    return ok ? hex : QByteArray();
}

QJsonArray steps(std::initializer_list<QJsonObject> list)
{
    QJsonArray a;
    for (const QJsonObject& o : list)
        a.append(o);
    return a;
}

}  // namespace

class TestProtocolV1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void factoryTransport();
    void factoryChecks_data();
    void factoryChecks();
    void sessionOpeningChecks_data();
    void sessionOpeningChecks();
    void openAndClose_data();
    void openAndClose();
    void preSessionSet_data();
    void preSessionSet();
    void maxPacketSize_data();
    void maxPacketSize();
    void netConfigBothWays_data();
    void netConfigBothWays();
    void mismatchDropped_data();
    void mismatchDropped();
    void twoRepliesInOneFrame_data();
    void twoRepliesInOneFrame();
    void deviceErrors_data();
    void deviceErrors();
    void pending_data();
    void pending();
    void pendingRealTime();
    void destroyClosesSession_data();
    void destroyClosesSession();
    void sessionIdsIndependent();
    void sequenceWrap_data();
    void sequenceWrap();
    void fromParams();
    void cleanupTestCase();

private:
    // One simulator per test function: started for its first row, reset for each later one.
    TestSupport::DevSim& sim();

    TestSupport::DevSim m_sim;
    QByteArray m_simFunction;
};

TestSupport::DevSim& TestProtocolV1::sim()
{
    const QByteArray function(QTest::currentTestFunction());
    if (function != m_simFunction || !m_sim.isRunning() || !m_sim.reset()) {
        m_sim.stop();
        if (!m_sim.start(options()))
            qWarning("%s", qPrintable(m_sim.lastError()));
        m_simFunction = function;
    }
    return m_sim;
}

void TestProtocolV1::cleanupTestCase()
{
    m_sim.stop();
}

void TestProtocolV1::initTestCase()
{
    UdpIo::setDefaultLocalPort(0);
}

void TestProtocolV1::factoryTransport()
{
    int result = 0;
    QString error;
    auto p = createDeviceProtocol(0, kSerial, kType, true, true, nullptr, result, error);
    QVERIFY(!p);
    QCOMPARE(result, 0x1F40019);
    QCOMPARE(error, QStringLiteral("Канал связи закрыт"));

    TestSupport::DevSim& sim = this->sim();
    QVERIFY2(sim.isRunning(), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> closed = transport(sim, QStringLiteral("udp"));
    p = createDeviceProtocol(1, kSerial, kType, false, false, closed, result, error);
    QVERIFY(!p);
    QCOMPARE(result, 0x1F40019);
    QCOMPARE(sim.longRequestCount() + sim.requestCount(-1), 0);
}

void TestProtocolV1::factoryChecks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("version");      // asked of the factory
    QTest::addColumn<int>("simType");
    QTest::addColumn<int>("simProtocol");
    QTest::addColumn<bool>("simApplication");
    QTest::addColumn<bool>("requireApplication");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");   // "" = not compared
    QTest::addColumn<int>("shortQueries");

    const QString unsupported = QStringLiteral(
        "Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной "
        "программы.");
    for (const QString& link : links()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(link + ' ' + name));
        };
        row("asked, version 1") << link << 0 << kType << 1 << true << true << 0 << QString() << 2;
        row("asked, other type")
            << link << 0 << 322 << 1 << true << true << 0x1F40016 << QStringLiteral("type") << 2;
        // The type check comes before the firmware and version checks.
        row("asked, other type, boot loader, version 2")
            << link << 0 << 322 << 2 << false << true << 0x1F40016 << QStringLiteral("type") << 2;
        row("asked, boot loader, application required")
            << link << 0 << kType << 1 << false << true << 0x1F40036
            << QStringLiteral("Команда не может быть выполнена загрузчиком") << 2;
        row("asked, boot loader, version 2, application required")
            << link << 0 << kType << 2 << false << true << 0x1F40036
            << QStringLiteral("Команда не может быть выполнена загрузчиком") << 2;
        row("asked, boot loader allowed") << link << 0 << kType << 1 << false << false << 0
                                          << QString() << 2;
        row("asked, reports 0") << link << 0 << kType << 0 << true << true << 0x1F40032
                                << unsupported.arg(0) << 2;
        row("asked, reports 2") << link << 0 << kType << 2 << true << true << 0x1F40032
                                << unsupported.arg(2) << 2;
        row("asked, reports 31") << link << 0 << kType << 31 << true << true << 0x1F40032
                                 << unsupported.arg(31) << 2;
        row("given 2, not asked") << link << 2 << kType << 1 << true << true << 0x1F40032
                                  << unsupported.arg(2) << 0;
        row("given 1, not asked") << link << 1 << kType << 1 << true << true << 0 << QString()
                                  << 0;
    }
}

void TestProtocolV1::factoryChecks()
{
    QFETCH(QString, link);
    QFETCH(int, version);
    QFETCH(int, simType);
    QFETCH(int, simProtocol);
    QFETCH(bool, simApplication);
    QFETCH(bool, requireApplication);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, shortQueries);

    TestSupport::DevSim& sim = this->sim();
    TestSupport::DevSim::Options o = options();
    o.hardwareType = simType;
    o.protocolVersion = simProtocol;
    o.applicationRunning = simApplication;
    QVERIFY2(applyIdentity(sim, o), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, link);
    QVERIFY(io);

    int result = -1;
    QString error;
    auto p = openDeviceProtocol(version, kSerial, kType, true, requireApplication, io, result,
                                error);
    QCOMPARE(result, code);
    QCOMPARE(bool(p), code == 0);
    if (text == QLatin1String("type")) {
        const DeviceFactory& f = DeviceFactory::instance();
        text = QStringLiteral("Ошибка несоответствия типов устройств:\nфактический тип - %1,\n"
                              "ожидаемый тип - %2")
                   .arg(f.typeDisplayName(simType), f.typeDisplayName(kType));
        QVERIFY(text.contains(QStringLiteral("(5.2)")));
    }
    if (!text.isEmpty())
        QCOMPARE(error, text);
    QTRY_COMPARE(sim.requestCount(-1), shortQueries);
    if (code) {
        QCOMPARE(sim.longRequestCount(), 0);  // refused before any session command
    } else {
        QVERIFY(p->isOpen());
        QCOMPARE(p->isApplicationOpen(), simApplication);
        QCOMPARE(sim.requestCount(2), 1);
        QCOMPARE(sim.requestCount(10), 1);
        QCOMPARE(sim.session().value("open").toBool(), true);
    }
}

void TestProtocolV1::sessionOpeningChecks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("block");  // hex; empty = the simulator's own
    QTest::addColumn<int>("infoLength");
    QTest::addColumn<bool>("requireApplication");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString noBase = QStringLiteral("Устройство не поддерживает базовый протокол обмена.\n"
                                          "Необходима более новая версия компьютерной программы");
    for (const QString& link : links()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(link + ' ' + name));
        };
        // Checks in order: base protocol, type, serial, firmware state.
        row("all wrong") << link << infoBlock(99, 322, 0, 0, 384) << 0 << true << 0x1F40032
                         << noBase;
        row("type, serial, boot loader") << link << infoBlock(99, 322, 1, 0, 384) << 0 << true
                                         << 0x1F40031
                                         << QStringLiteral("Несовпадение типов устройства.");
        row("serial, boot loader") << link << infoBlock(99, kType, 1, 0, 384) << 0 << true
                                   << 0x1F40030
                                   << QStringLiteral("Несовпадение серийных номеров устройства.");
        row("boot loader") << link << infoBlock(kSerial, kType, 1, 0, 384) << 0 << true
                           << 0x1F40035
                           << QStringLiteral("В данный момент активен загрузчик устройства.");
        row("boot loader allowed") << link << infoBlock(kSerial, kType, 1, 0, 384) << 0 << false
                                   << 0 << QString();
        row("109 bytes") << link << QByteArray() << 109 << true << 0x1F40004
                         << QStringLiteral("Недопустимый формат пакета");
        row("110 bytes") << link << QByteArray() << 110 << true << 0 << QString();
        row("300 bytes") << link << QByteArray() << 300 << true << 0 << QString();
    }
}

void TestProtocolV1::sessionOpeningChecks()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, block);
    QFETCH(int, infoLength);
    QFETCH(bool, requireApplication);
    QFETCH(int, code);
    QFETCH(QString, text);

    TestSupport::DevSim& sim = this->sim();
    QVERIFY2(sim.isRunning(), qPrintable(sim.lastError()));
    if (!block.isEmpty())
        QVERIFY(sim.setScript(2, steps({{{"status", 0}, {"data", QString::fromLatin1(block)}}})));
    if (infoLength)
        QVERIFY(sim.setIdentity({{"info_length", infoLength}}));
    QSharedPointer<DeviceIo> io = openTransport(sim, link);
    QVERIFY(io);

    DeviceProtocolV1 p(io, kSerial, kType);
    QSignalSpy spy(&p, &DeviceCommandProcessor::connInfoChanged);
    QString error;
    QCOMPARE(p.open(requireApplication, error), code);
    if (!text.isEmpty())
        QCOMPARE(error, text);
    QCOMPARE(p.isOpen(), code == 0);
    QCOMPARE(sim.requestCount(10), code == 0 ? 1 : 0);
    QCOMPARE(spy.count(), code == 0 ? 1 : 0);
    if (code == 0) {
        QCOMPARE(spy.at(0).at(0).toString(), deviceInfoText(p.deviceInfo()));
        QCOMPARE(spy.at(0).at(1).toInt(), 1000);
        QCOMPARE(p.isApplicationOpen(), requireApplication);
    }
}

void TestProtocolV1::openAndClose_data()
{
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void TestProtocolV1::openAndClose()
{
    QFETCH(QString, link);
    Session s(sim());
    QVERIFY(s.start(link, options(), false));
    DeviceProtocolV1& p = *s.protocol;
    QVERIFY(!p.isOpen());
    QString error;
    QCOMPARE(p.open(true, error), 0);
    QCOMPARE(p.open(true, error), 0x1F40011);
    QCOMPARE(error, QStringLiteral("Соединение с устройством уже установлено"));
    const QJsonObject opened = s.sim.requests().last().toObject();
    QCOMPARE(opened.value("code").toInt(), 10);
    QCOMPARE(opened.value("payload").toString(), QStringLiteral("01"));
    QCOMPARE(opened.value("flags").toInt(), 3);        // kind 3: ack and reply
    QCOMPARE(opened.value("transform").toInt(), 0);    // plain: no gzip, no cipher
    QCOMPARE(opened.value("session").toInt(), int(p.sessionId()));
    QCOMPARE(opened.value("address").toDouble(), double(kSerial));

    p.close(true);
    QVERIFY(!p.isOpen());
    QTRY_COMPARE(s.sim.requestCount(11), 1);
    QCOMPARE(s.sim.requests().last().toObject().value("flags").toInt(), 2);  // kind 2
    QCOMPARE(s.sim.session().value("open").toBool(), false);
    p.close(true);  // no session: nothing sent
    QCOMPARE(p.open(false, error), 0);
    QVERIFY(p.isOpen());
    QVERIFY(p.isApplicationOpen());  // the record says the application runs
    p.close(false);                  // forgets the session without telling the device
    QVERIFY(!p.isOpen());
    s.protocol.reset();
    QCOMPARE(s.sim.requestCount(11), 1);
}

void TestProtocolV1::preSessionSet_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("allowed");
    for (const QString& link : links()) {
        for (int code : {2, 7, 8, 10, 12, 32, 33})
            QTest::newRow(qPrintable(link + ' ' + QString::number(code))) << link << code << true;
        for (int code : {0, 1, 3, 9, 11, 13, 15, 31, 34, 81, 702})
            QTest::newRow(qPrintable(link + ' ' + QString::number(code))) << link << code << false;
    }
}

void TestProtocolV1::preSessionSet()
{
    QFETCH(QString, link);
    QFETCH(int, code);
    QFETCH(bool, allowed);
    Session s(sim());
    QVERIFY(s.start(link, options(), false));
    QByteArray reply;
    QString error;
    const QByteArray payload = code == 7 ? QByteArray(20, 1) : QByteArray();
    const int result = s.protocol->execute(code, payload, ReplyKind::Ack, reply, error);
    if (allowed) {
        QVERIFY2(result != 0x1F40012, qPrintable(error));
        QTRY_COMPARE(s.sim.requestCount(code), 1);
    } else {
        QCOMPARE(result, 0x1F40012);
        QCOMPARE(error, QStringLiteral("Соединение с устройством не установлено"));
        QVERIFY(s.sim.barrier());
        QCOMPARE(s.sim.longRequestCount(), 0);  // nothing was written
    }
}

void TestProtocolV1::maxPacketSize_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("limit");
    for (const QString& link : links()) {
        QTest::newRow(qPrintable(link + " before a session")) << link << false << 100 << 384;
        QTest::newRow(qPrintable(link + " reported 100")) << link << true << 100 << 100;
        QTest::newRow(qPrintable(link + " reported 1028")) << link << true << 1028 << 1028;
        QTest::newRow(qPrintable(link + " reported 0 keeps 384")) << link << true << 0 << 384;
    }
}

void TestProtocolV1::maxPacketSize()
{
    QFETCH(QString, link);
    QFETCH(bool, open);
    QFETCH(int, reported);
    QFETCH(int, limit);
    Session s(sim());
    QVERIFY(s.sim.setIdentity({{"max_packet", reported}}));
    QVERIFY(s.start(link, options(), open));
    QCOMPARE(s.protocol->maxPacketSize(), limit);

    // Code 7 is allowed without a session; the device takes the first 20 bytes.
    QByteArray reply;
    QString error;
    QCOMPARE(s.protocol->execute(DeviceCmd::SetNetConfig, QByteArray(limit - 4, 7), reply, error), 0);
    QTRY_COMPARE(s.sim.requestCount(7), 1);
    QCOMPARE(s.sim.requests().last().toObject().value("payload").toString().size(),
             2 * (limit - 4));
    QCOMPARE(s.protocol->execute(DeviceCmd::SetNetConfig, QByteArray(limit - 3, 7), reply, error),
             0x1F40029);
    QCOMPARE(error, QStringLiteral("Длина данных команды 7 (%1 байт) превышает допустимый "
                                   "размер (%2 байт)")
                        .arg(limit - 3)
                        .arg(limit - 4));
    QVERIFY(s.sim.barrier());
    QCOMPARE(s.sim.requestCount(7), 1);
}

void TestProtocolV1::netConfigBothWays_data()
{
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void TestProtocolV1::netConfigBothWays()
{
    QFETCH(QString, link);
    Session s(sim());
    QVERIFY(s.start(link));
    DeviceProtocolV1& p = *s.protocol;

    // Read: the simulator lays the block out from its fields.
    QVERIFY(s.sim.setNetConfig(QJsonObject{{"mac", "02:95:94:0A:0B:FF"},
                                           {"ip", "192.168.1.10"},
                                           {"mask", "255.255.255.0"},
                                           {"gw", "192.168.1.149"},
                                           {"port", 5000}}));
    QCOMPARE(s.sim.netConfig().toHex(), QByteArray("029594" "0a0bff" "0a01a8c0" "00ffffff"
                                                   "9501a8c0" "1388"));
    ControlPortConfig c;
    QString error;
    QCOMPARE(p.getNetConfig(c, error), 0);
    QCOMPARE(c.mac.toString(), QStringLiteral("02:95:94:0a:0b:ff"));
    QCOMPARE(c.ip.toString(), QStringLiteral("192.168.1.10"));
    QCOMPARE(c.mask.toString(), QStringLiteral("255.255.255.0"));
    QCOMPARE(c.gw.toString(), QStringLiteral("192.168.1.149"));
    QCOMPARE(int(c.port.value()), 5000);

    // Write: the device stores exactly the 20 bytes sent; reading back gives the same record.
    ControlPortConfig w;
    w.mac.fromString(QStringLiteral("00:1a:2b:3c:4d:5e"));
    w.ip.fromString(QStringLiteral("10.20.30.40"));
    w.mask.fromString(QStringLiteral("255.255.0.0"));
    w.gw.fromString(QStringLiteral("10.20.0.1"));
    w.port.setValue(0x9594);
    SetNetConfigCmd set(w);
    p.executeWrite(set);
    QCOMPARE(s.sim.netConfig().toHex(),
             QByteArray("001a2b3c4d5e" "281e140a" "0000ffff" "0100140a" "9594"));
    ControlPortConfig back;
    QCOMPARE(p.getNetConfig(back, error), 0);
    QVERIFY(back == w);
    QCOMPARE(s.sim.requestCount(7), 1);
    QCOMPARE(s.sim.requestCount(8), 2);

    // A block one byte short.
    QVERIFY(s.sim.setNetConfig(QByteArray::fromHex("001a2b3c4d5e281e140a0000ffff0100140a95")));
    ControlPortConfig untouched = back;
    QCOMPARE(p.getNetConfig(untouched, error), 0x1F40033);
    QCOMPARE(error, QStringLiteral("Недопустимый ответ от устройства"));
    QVERIFY(untouched == back);
}

void TestProtocolV1::mismatchDropped_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<bool>("thenGood");
    const char* spoilers[] = {"other_serial", "other_session", "stale_sequence", "other_code",
                              "bad_crc",      "short_payload", "wrong_direction"};
    for (const QString& link : links()) {
        for (const char* mode : spoilers) {
            for (bool good : {true, false})
                QTest::newRow(qPrintable(link + ' ' + mode + (good ? " then good" : " only")))
                    << link << QString::fromLatin1(mode) << QJsonObject() << good;
        }
        QTest::newRow(qPrintable(link + " short payload of 7"))
            << link << QStringLiteral("short_payload") << QJsonObject{{"length", 7}} << false;
        QTest::newRow(qPrintable(link + " garbage and stray start bytes"))
            << link << QStringLiteral("garbage") << QJsonObject() << true;
    }
    QTest::newRow("udp other source address") << QStringLiteral("udp")
                                              << QStringLiteral("other_source") << QJsonObject()
                                              << false;
    QTest::newRow("udp other source address then good")
        << QStringLiteral("udp") << QStringLiteral("other_source") << QJsonObject() << true;
    QTest::newRow("udp one byte per datagram")
        << QStringLiteral("udp") << QStringLiteral("split_bytes") << QJsonObject() << true;
}

void TestProtocolV1::mismatchDropped()
{
    QFETCH(QString, link);
    QFETCH(QString, mode);
    QFETCH(QJsonObject, params);
    QFETCH(bool, thenGood);
    ScaledDeviceClock clock(20);
    ScopedDeviceClock scoped(&clock);
    Session s(sim());
    QVERIFY(s.start(link));
    params.insert("then_good", thenGood);
    params.insert("codes", QJsonArray{8});
    QVERIFY(s.fault(mode, params));

    ControlPortConfig c;
    QString error;
    const qint64 start = clockNow();
    const int result = s.protocol->getNetConfig(c, error);
    if (thenGood) {
        QCOMPARE(result, 0);
        QCOMPARE(int(c.port.value()), 31145);
    } else {
        QCOMPARE(result, 0x1F4001A);
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
        QVERIFY2(since(start) >= 5000, qPrintable(QString::number(since(start))));
    }
    QCOMPARE(s.sim.requestCount(8), 1);  // nothing resent

    // The session goes on: the next command gets its own answer.
    QVERIFY(s.sim.clearFaults());
    QVERIFY(segment(s.sim, link));
    QCOMPARE(s.protocol->getNetConfig(c, error), 0);
}

void TestProtocolV1::twoRepliesInOneFrame_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("second");
    for (const QString& link : links()) {
        QTest::newRow(qPrintable(link + " duplicate")) << link << QStringLiteral("duplicate");
        QTest::newRow(qPrintable(link + " next")) << link << QStringLiteral("next");
    }
}

void TestProtocolV1::twoRepliesInOneFrame()
{
    QFETCH(QString, link);
    QFETCH(QString, second);
    Session s(sim());
    QVERIFY(s.start(link));
    QVERIFY(s.fault("two_replies", {{"second", second}, {"codes", QJsonArray{8}}, {"count", 1}}));
    ControlPortConfig c;
    QString error;
    QCOMPARE(s.protocol->getNetConfig(c, error), 0);
    // "next": the device already answered the following request in the same datagram and
    // stays silent for it; the answer waits in the queue.
    QCOMPARE(s.protocol->getNetConfig(c, error), 0);
    QCOMPARE(s.protocol->getNetConfig(c, error), 0);
    QCOMPARE(s.sim.requestCount(8), 3);
}

void TestProtocolV1::deviceErrors_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QJsonObject>("step");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    for (const QString& link : links()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(link + ' ' + name));
        };
        row("busy, no text") << link << QJsonObject{{"status", 0x1F40013}} << 0x1F40013
                             << QStringLiteral("Ошибка устройства: Устройство занято");
        row("own text") << link << QJsonObject{{"status", 5}, {"text", "  Перегрев блока\r\n"}}
                        << 5 << QStringLiteral("Ошибка устройства: Перегрев блока");
        row("blank text") << link << QJsonObject{{"status", 0x1F40013}, {"text", " \t "}}
                          << 0x1F40013 << QStringLiteral("Ошибка устройства: Устройство занято");
        row("unknown code") << link << QJsonObject{{"status", 0x1F40003}} << 0x1F40003
                            << QStringLiteral("Ошибка устройства: Ошибка 32768003 (hex 1f40003)");
        row("after pending") << link
                             << QJsonObject{{"status", 7}, {"text", "нет"}, {"pending", true}}
                             << 7 << QStringLiteral("Ошибка устройства: нет");
    }
}

void TestProtocolV1::deviceErrors()
{
    QFETCH(QString, link);
    QFETCH(QJsonObject, step);
    QFETCH(int, code);
    QFETCH(QString, text);
    Session s(sim());
    QVERIFY(s.start(link));
    QJsonArray script;
    if (step.take("pending").toBool()) {
        script.append(QJsonObject{{"status", "pending"}});
    }
    script.append(step);
    QVERIFY(s.sim.setScript(8, script));

    ControlPortConfig c;
    GetNetConfigCmd cmd(c);
    try {
        s.protocol->executeRead(cmd);
        QFAIL("no exception");
    } catch (const CodeException& e) {
        QCOMPARE(e.code, code);
        QCOMPARE(e.message(), text);
    }
    QCOMPARE(s.sim.requestCount(8), 1);
}

void TestProtocolV1::pending_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("finalAfterMs");  // device clock; -1 = no final answer
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("minWaitMs");
    QTest::addColumn<int>("maxWaitMs");
    for (const QString& link : links()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(link + ' ' + name));
        };
        row("kind 1, final at 7500") << link << 8 << 1 << 7500 << 0 << 7000 << 9500;
        row("kind 3, final at 7500") << link << 12 << 3 << 7500 << 0 << 7000 << 9500;
        row("kind 1, final at 13000") << link << 8 << 1 << 13000 << 0x1F4001A << 10000 << 12000;
        row("kind 1, no final") << link << 8 << 1 << -1 << 0x1F4001A << 10000 << 12000;
        row("kind 2, pending ends it") << link << 7 << 2 << 7500 << 0 << 0 << 2000;
        row("kind 0, no wait") << link << 7 << 0 << -1 << 0 << 0 << 2000;
    }
}

void TestProtocolV1::pending()
{
    QFETCH(QString, link);
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(int, finalAfterMs);
    QFETCH(int, result);
    QFETCH(int, minWaitMs);
    QFETCH(int, maxWaitMs);
    constexpr int kFactor = 10;
    ScaledDeviceClock clock(kFactor);
    ScopedDeviceClock scoped(&clock);
    Session s(sim());
    QVERIFY(s.start(link));
    QJsonArray script{QJsonObject{{"status", "pending"}}};
    if (finalAfterMs >= 0)
        script.append(QJsonObject{{"delay_ms", finalAfterMs / kFactor}, {"data", "c0ffee"}});
    QVERIFY(s.sim.setScript(code, script));

    QByteArray reply;
    QString error;
    const qint64 start = clockNow();
    const QByteArray payload = code == 7 ? QByteArray(20, 1) : QByteArray();
    QCOMPARE(s.protocol->execute(code, payload, ReplyKind(kind), reply, error), result);
    const qint64 waited = since(start);
    QVERIFY2(waited >= minWaitMs && waited <= maxWaitMs, qPrintable(QString::number(waited)));
    if (result) {
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
    } else if (kind == 1 || kind == 3) {
        QCOMPARE(reply.toHex(), QByteArray("c0ffee"));
    }
    QVERIFY(s.sim.barrier());
    QCOMPARE(s.sim.requestCount(code), 1);  // nothing resent
}

void TestProtocolV1::pendingRealTime()
{
    Session s(sim());
    QVERIFY(s.start(QStringLiteral("udp")));
    const QString zeros = QStringLiteral("00").repeated(20);
    QVERIFY(s.sim.setScript(
        8, steps({{{"status", "pending"}}, {{"delay_ms", 7500}, {"data", zeros}}})));
    ControlPortConfig c;
    QString error;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(s.protocol->getNetConfig(c, error), 0);
    QVERIFY2(timer.elapsed() >= 7400 && timer.elapsed() < 9500,
             qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(s.sim.requestCount(8), 1);
}

void TestProtocolV1::destroyClosesSession_data()
{
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void TestProtocolV1::destroyClosesSession()
{
    QFETCH(QString, link);
    Session s(sim());
    QVERIFY(s.start(link));
    QCOMPARE(s.sim.session().value("open").toBool(), true);
    const int sessionId = s.protocol->sessionId();
    s.protocol.reset();
    QCOMPARE(s.sim.requestCount(11), 1);
    const QJsonObject close = s.sim.requests().last().toObject();
    QCOMPARE(close.value("code").toInt(), 11);
    QCOMPARE(close.value("session").toInt(), sessionId);
    QCOMPARE(s.sim.session().value("open").toBool(), false);

    // Without a session nothing goes out.
    QVERIFY(s.sim.resetCounts());
    {
        DeviceProtocolV1 idle(s.io, kSerial, kType);
        QVERIFY(!idle.isOpen());
    }
    QVERIFY(s.sim.barrier());
    QCOMPARE(s.sim.longRequestCount(), 0);
}

void TestProtocolV1::sessionIdsIndependent()
{
    TestSupport::DevSim& sim = this->sim();
    QVERIFY2(sim.isRunning(), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, QStringLiteral("udp"));
    QVERIFY(io);
    QSet<quint32> pairs;
    for (int i = 0; i < 20; ++i) {
        DeviceProtocolV1 p(io, kSerial, kType);
        QString error;
        QCOMPARE(p.open(true, error), 0);
        QVERIFY(p.sessionId() < 32768);
        const QJsonObject opened = sim.requests().last().toObject();
        QCOMPARE(opened.value("code").toInt(), 10);
        QCOMPARE(opened.value("session").toInt(), int(p.sessionId()));
        const int firstSequence = opened.value("sequence").toInt();
        QVERIFY(firstSequence < 32768);
        QCOMPARE(int(p.sequence()), firstSequence + 1);
        pairs.insert(quint32(p.sessionId()) << 16 | quint32(firstSequence));
    }
    // Twenty sessions within a second or two: a generator reseeded by the clock second would
    // repeat its pair; independent draws of 30 bits practically never do.
    QCOMPARE(pairs.size(), 20);
}

void TestProtocolV1::sequenceWrap_data()
{
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void TestProtocolV1::sequenceWrap()
{
    QFETCH(QString, link);
    Session s(sim());
    QVERIFY(s.start(link, options(), false));
    s.protocol->setIdSource([](uint16_t& id, uint16_t& sequence) {
        id = 0x1234;
        sequence = 0xFFFE;
    });
    QString error;
    QCOMPARE(s.protocol->open(true, error), 0);
    ControlPortConfig c;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(s.protocol->getNetConfig(c, error), 0);
    QCOMPARE(int(s.protocol->sequence()), 2);
    QList<int> sequences;
    for (const QJsonValue& v : s.sim.requests()) {
        if (v.toObject().value("code").toInt() != 2)
            sequences << v.toObject().value("sequence").toInt();
    }
    QCOMPARE(sequences, (QList<int>{0xFFFE, 0xFFFF, 0, 1}));
}

void TestProtocolV1::fromParams()
{
    TestSupport::DevSim& sim = this->sim();
    QVERIFY2(sim.isRunning(), qPrintable(sim.lastError()));
    IoParamMap params;
    params.insert(QStringLiteral("io_type"), QStringLiteral("udp"));
    params.insert(QStringLiteral("host"), sim.address().toString());
    params.insert(QStringLiteral("port"), QString::number(sim.udpPort()));
    int result = -1;
    QString error;
    auto p = createDeviceProtocolFromParams(0, kSerial, kType, true, true, params, result, error);
    QVERIFY2(p, qPrintable(error));
    QVERIFY(p->isApplicationOpen());

    params.insert(QStringLiteral("io_type"), QStringLiteral("spi"));
    p = createDeviceProtocolFromParams(0, kSerial, kType, true, true, params, result, error);
    QVERIFY(!p);
    QCOMPARE(result, 0x1F4001D);
}

QTEST_GUILESS_MAIN(TestProtocolV1)
#include "test_protocol_v1.moc"
