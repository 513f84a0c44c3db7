// The receiving, streaming and IGMP commands and their workers against the IP board models of
// the simulator (family ipboard): an IP input board (321) and an IP output board (705).

#include "../device/sim_device.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/threads/command_queue_thread.h"
#include "gui_base/ticon_store.h"
#include "streamer/pages/receiving_status_widget.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/receiving_config.h"
#include "streamer/receiving/receiving_status.h"
#include "streamer/streaming/igmp.h"
#include "streamer/streaming/protocol_params_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace SimWorkers;
using Receiving::ProtocolParams2;
using Receiving::ReceivingState;

namespace {

constexpr int kInputType = 321;
constexpr quint32 kInputSerial = 1234;
constexpr int kOutputType = 705;
constexpr quint32 kOutputSerial = 2345;

// Builds UDP parameters for the port where this simulator listens, so it can be called only after
// the simulator has started.
IoParamMap udp(TestSupport::DevSim& sim)
{
    return UdpIo::makeParams(sim.address(), sim.udpPort());
}

// Runs a measurement until `states` states were queued, then asks it to stop.
struct Measurement
{
    // Filled from the measuring thread while it runs and read by the test only after wait(), which
    // is why no lock is needed.
    QList<ReceivingState> states;
    QStringList texts;
    int errorCode = 0;
    QString errorText;
};

// Collects results through lambdas that run inside the measuring thread. Several states may be
// queued for one signal, so the loop drains them all before comparing the count. An abort shows up
// as CANCELLED in errorCode, which is therefore the normal end for a test that reaches its number
// of states.
Measurement measure(Device* device, int states)
{
    Measurement m;
    Receiving::ReceivingBaudMeasureThread t(device, 0);
    QObject::connect(&t, &Receiving::ReceivingBaudMeasureThread::readyRead, &t, [&] {
        ReceivingState s;
        while (t.takeState(s))
            m.states << s;
        if (m.states.size() >= states)
            t.abort();
    }, Qt::DirectConnection);
    // The direct connection matters: the thread object belongs to the test's thread, which is
    // blocked in wait() and runs no event loop, so a queued call would not be delivered. For
    // readyRead that would mean that abort() is never reached.
    QObject::connect(&t, &ProgressThread::progressTextChanged, &t,
                     [&](const QString& text) { m.texts << text; }, Qt::DirectConnection);
    t.start();
    // No limit of our own: the thread ends on its own count of failed requests, each bounded by
    // the device's reply wait, and a real-time margin here would only fail a loaded machine.
    t.wait();
    m.errorCode = t.errorCode();
    m.errorText = t.errorText();
    return m;
}

}  // namespace

class TestReceivingSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim input;
    // Members are destroyed in reverse order, so the devices and the manager declared below go
    // before the simulators they talk to.
    TestSupport::DevSim output;
    // The IGMP threads take a serial number and find their device through this manager, while the
    // receiving threads and the command queue get a device pointer. The tests therefore need both
    // the manager's devices and the two boards below.
    DeviceManager manager;
    std::unique_ptr<SimDevice> inputBoard;
    std::unique_ptr<SimDevice> outputBoard;

    // Arms a fault in a simulator: the first `skip` replies are left alone and the next `count`
    // are changed. Skip 8 with count 1 thus hits the ninth reply. The field ms is sent only when
    // it isn't zero, as few modes need it.
    bool knob(TestSupport::DevSim& sim, const QString& mode, int count = 1, int skip = 0, int ms = 0)
    {
        QJsonObject req{{"cmd", "ip_knob"}, {"mode", mode}, {"count", count}, {"skip", skip}};
        if (ms)
            req["ms"] = ms;
        return sim.commandOk(req);
    }
    // Sets the simulated stream. It goes to the input board only, since that is the one that
    // reports a receiving status.
    bool stream(const QJsonObject& fields)
    {
        QJsonObject req = fields;
        req["cmd"] = "ip_stream";
        return input.commandOk(req);
    }

private slots:
    void initTestCase()
    {
        // The protocol kinds have to be registered before a test creates a parameter set through
        // the shared factory.
        registerProtocolParams();
        // The two creators are unrelated template types, so one is cast to the base pointer to
        // give the conditional expression a common type.
        for (int type : {kInputType, kOutputType})
            DeviceFactory::instance().registerCreator(
                type, type == kInputType ? static_cast<DeviceCreator*>(new DeviceCreatorFullT<SimDevice, kInputType>)
                                         : new DeviceCreatorFullT<SimDevice, kOutputType>,
                false);
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options in;
        in.family = "ipboard";
        QVERIFY2(input.start(in), qPrintable(input.lastError()));
        // Copies the family from the input board's options and changes only type and serial. The
        // input board runs with the defaults of those options.
        TestSupport::DevSim::Options out = in;
        out.hardwareType = kOutputType;
        out.serial = kOutputSerial;
        QVERIFY2(output.start(out), qPrintable(output.lastError()));
        QVERIFY(manager.createDevice(kInputType, kInputSerial, udp(input)));
        QVERIFY(manager.createDevice(kOutputType, kOutputSerial, udp(output)));
    }
    void init()
    {
        // Resetting both simulators before each test drops stored settings, knobs and request
        // counts. The tests that compare requestCount() with an exact number, or expect an
        // untouched port to read as default, depend on it.
        QVERIFY(input.reset());
        QVERIFY(output.reset());
        inputBoard = std::make_unique<SimDevice>(kInputType, kInputSerial, nullptr);
        inputBoard->setIoParams(udp(input));
        outputBoard = std::make_unique<SimDevice>(kOutputType, kOutputSerial, nullptr);
        outputBoard->setIoParams(udp(output));
    }

    void receivingRoundTrip();
    void receivingKnobs_data();
    void receivingKnobs();
    void emptyReplies_data();
    void emptyReplies();
    void statusRead_data();
    void statusRead();
    void measurementWindow();
    void measurementAverage();
    void measurementGap();
    void measurementRepeat();
    void measurementNothing();
    void measurementFailures();
    void streamingQueue();
    void streamingKnobs_data();
    void streamingKnobs();
    void querierRoundTrip();
    void querierKnob();
    void querierInvalidNotSent();
    void clientRoundTrip();
};

void TestReceivingSim::receivingRoundTrip()
{
    // Protocol 3 is the FEC kind, so the FEC address and its two ports have to survive the trip
    // along with the plain destination. Addresses are 32-bit numbers with the first octet on top:
    // 0xEF010203 is 239.1.2.3.
    ProtocolParams2 p;
    p.setProtocol(3);
    p.setDestIp(0xEF010203);
    p.setDestPort(5000);
    p.setVbr(true);
    p.setBufferSize(400);
    p.setRefBitrate(60000000);
    p.setFecIp(0xEF010204);
    p.setFecRowsPort(5002);
    p.setFecColsPort(5004);
    Receiving::ProtocolParams2WriteThread write(inputBoard.get());
    write.setParams(0, p);
    // Writing one port already counts as two steps of progress, and the range is known before the
    // thread starts.
    QCOMPARE(write.progressState().progressRange, 2);
    runToEnd(write);
    QCOMPARE(write.errorCode(), 0);
    const QJsonObject state = input.command({{"cmd", "ip_state"}});
    QCOMPARE(state.value("recv").toObject().value("0").toString().size(), 98);

    // Only one port is read, so result(1) lies past the end of the read and answers a default set
    // instead of failing.
    Receiving::ProtocolParams2ReadThread read(inputBoard.get(), 1);
    runToEnd(read);
    QCOMPARE(read.errorCode(), 0);
    QVERIFY(read.result(0) == p);
    QVERIFY(read.result(1) == ProtocolParams2());
}

void TestReceivingSim::receivingKnobs_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("protocol");
    // In the first four rows the reply itself is malformed and the read fails. The last row is a
    // well-formed reply with an unknown protocol.
    QTest::newRow("another port") << "other_port" << int(hek_err::BAD_REPLY) << 0;
    QTest::newRow("wrong marker") << "wrong_marker" << int(hek_err::BAD_REPLY) << 0;
    QTest::newRow("FEC with length byte 6") << "fec_len6" << int(hek_err::BAD_REPLY) << 0;
    QTest::newRow("UDP in 23 bytes") << "udp23" << int(hek_err::BAD_REPLY) << 0;
    QTest::newRow("protocol 255") << "proto255" << 0 << 255;
}

void TestReceivingSim::receivingKnobs()
{
    QFETCH(QString, mode);
    QFETCH(int, code);
    QFETCH(int, protocol);
    QVERIFY(knob(input, mode));
    Receiving::ProtocolParams2ReadThread read(inputBoard.get(), 1);
    runToEnd(read);
    QCOMPARE(read.errorCode(), code);
    if (code == 0) {
        // An unknown protocol number is no transport error: the read ends with code 0 and keeps
        // 255 in the result. Callers therefore have to ask isValid() as well as look at the error
        // code.
        QCOMPARE(read.result(0).protocol(), protocol);
        QVERIFY(!read.result(0).isValid());
    }
}

void TestReceivingSim::emptyReplies_data()
{
    QTest::addColumn<int>("code");
    // Codes 25 and 27 go to the output board and 29, 31 and 37 to the input board; the test picks
    // simulator and thread by the same split.
    for (int code : {25, 27, 29, 31, 37})
        QTest::addRow("%d", code) << code;
}

// Each of these replies has a length: an empty one is a bad reply, not "nothing to read".
void TestReceivingSim::emptyReplies()
{
    QFETCH(int, code);
    TestSupport::DevSim& sim = code == 25 || code == 27 ? output : input;
    // The script answers this command with status 0 and no data, so the device reports success and
    // only the length is wrong.
    QVERIFY(sim.setScript(code, QJsonArray{QJsonObject{{"status", 0}}}));
    // Starts as success, so a worker that doesn't report the empty reply fails the comparison at
    // the end.
    int result = 0;
    QString text;
    if (code == 25) {
        IgmpQuerierReadThread t(kOutputSerial, 1);
        t.setDeviceManager(&manager);
        runToEnd(t);
        result = t.errorCode();
        text = t.errorText();
    } else if (code == 27) {
        // This command has no read thread of its own here. It runs in a command queue, and its
        // outcome is fetched by the id 1 given to enqueue().
        CommandQueueThread t(outputBoard.get(), true);
        t.enqueue(1, QSharedPointer<DeviceCommand>(new Streaming::ProtocolParamsReadCmd(0)), {}, false);
        runToEnd(t);
        t.result(1, &result, &text);
    } else if (code == 29) {
        Receiving::ProtocolParams2ReadThread t(inputBoard.get(), 1);
        runToEnd(t);
        result = t.errorCode();
        text = t.errorText();
    } else if (code == 31) {
        Receiving::ReceivingStatusReadThread t(inputBoard.get(), 1);
        runToEnd(t);
        result = t.errorCode();
        text = t.errorText();
    } else {
        IgmpClientReadThread t(kInputSerial, 1);
        t.setDeviceManager(&manager);
        runToEnd(t);
        result = t.errorCode();
        text = t.errorText();
    }
    QCOMPARE(result, int(hek_err::BAD_REPLY));
    QCOMPARE(text, QStringLiteral("Недопустимый ответ от устройства"));
    // One request only: a bad reply is reported at once and the command isn't repeated.
    QCOMPARE(sim.requestCount(code), 1);
}

void TestReceivingSim::statusRead_data()
{
    QTest::addColumn<int>("ppf");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("expectedPpf");
    // A packet count of 5 is kept, while 0 and 8 are both replaced by 7 without an error. The last
    // row cuts the reply to 11 bytes, one fewer than the reader accepts.
    QTest::newRow("5 packets") << 5 << "" << 0 << 5u;
    QTest::newRow("0 gives 7") << 0 << "" << 0 << 7u;
    QTest::newRow("8 gives 7") << 8 << "" << 0 << 7u;
    QTest::newRow("11 bytes") << 5 << "short31" << int(hek_err::BAD_REPLY) << 0u;
}

void TestReceivingSim::statusRead()
{
    QFETCH(int, ppf);
    QFETCH(QString, mode);
    QFETCH(int, code);
    QFETCH(uint, expectedPpf);
    QVERIFY(stream({{"rate", 10000000}, {"ppf", ppf}, {"protocol", 2}, {"flags", 3}}));
    if (!mode.isEmpty())
        QVERIFY(knob(input, mode));
    Receiving::ReceivingStatusReadThread t(inputBoard.get(), 1);
    runToEnd(t);
    QCOMPARE(t.errorCode(), code);
    if (code)
        return;
    const ReceivingState s = t.result(0);
    QCOMPARE(s.protocol.id(), 2);
    QCOMPARE(s.packetsPerFrame.value(), expectedPpf);
    QVERIFY(s.flag);
    // A single status read has no earlier sample to measure from, so the bitrate stays 0 although
    // the stream runs at 10000000.
    QCOMPARE(s.avgBitrate.value(), 0u);
    QVERIFY(s.isComplete() && s.receives());
}

// One second a sample: the first reply only starts collecting, the sixth sample measures.
void TestReceivingSim::measurementWindow()
{
    // The manual clock takes the place of the real one for as long as `use` lives, and records
    // each pause so that the test can check it.
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    QVERIFY(stream({{"rate", 10000000}, {"ppf", 7}, {"protocol", 1}}));
    const Measurement m = measure(inputBoard.get(), 12);
    QCOMPARE(m.errorCode, int(hek_err::CANCELLED));
    QCOMPARE(m.states.size(), 12);
    // State 0 only starts the collection and state 1 opens the window, so at one sample a second
    // the span reaches 5000 ms at state 6. States 0 to 5 must therefore show 0.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m.states[i].avgBitrate.value(), 0u);
    for (int i = 6; i < 12; ++i)
        QVERIFY(m.states[i].avgBitrate.value() > 0);
    // The expected averages from the model's own frames, the window as the board's samples
    // give it: every reply after the first is a sample; the oldest of at most 6000 ms only
    // opens the span.
    const QJsonArray log = input.command({{"cmd", "ip_state"}}).value("status_log").toArray();
    // Recomputes the averages from the simulator's log, independently of the C++ code. The [1:]
    // drops the reply that starts the collection. The window then loses its oldest samples while
    // it spans more than 6000 ms, and a span below 5000 ms gives 0. Integer division matters, as
    // the results are compared as text.
    const QByteArray expected = TestSupport::runPython(R"(
import json, sys
log = json.load(sys.stdin)[1:]
out = []
for i in range(len(log)):
    window = log[:i + 1]
    while window[-1]['time'] - window[0]['time'] > 6000 and len(window) > 1:
        window = window[1:]
    span = window[-1]['time'] - window[0]['time']
    packets = sum(s['frames'] * s['ppf'] for s in window[1:])
    out.append(packets * 1504000 // span if span >= 5000 else 0)
print(' '.join(map(str, out)))
)", QJsonDocument(log).toJson());
    QStringList ours;
    // Starts at 1 to line up with the script, which has dropped the first log entry.
    for (int i = 1; i < m.states.size(); ++i)
        ours << QString::number(m.states[i].avgBitrate.value());
    QCOMPARE(QString::fromLatin1(expected.trimmed()), ours.join(' '));
    // The stream is steady, so here the last average is also the greatest one.
    QCOMPARE(m.states.last().maxBitrate.value(), m.states.last().avgBitrate.value());
    QCOMPARE(m.texts.first(), QStringLiteral("Идёт измерение, подождите 5 сек."));
    QVERIFY(m.texts.last().startsWith(QStringLiteral("Прошло времени: ")));
    QVERIFY(m.texts.last().endsWith(QStringLiteral("; сделано выборок 12")));
    // Every pause went through the device clock.
    QCOMPARE(clock.sleeps().size(), 12);
    QCOMPARE(clock.sleeps().first(), 1000);
}

void TestReceivingSim::measurementAverage()
{
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    // The uneven frame counts show which samples are added up. State 1 with its 10 frames only
    // opens the window, leaving 5 * 100 = 500 packets over 5000 ms: 500 * 1504000 / 5000 = 150400.
    // Counting the 10 as well would give 153408.
    QVERIFY(stream({{"ppf", 1}, {"protocol", 1}, {"frames", QJsonArray{0, 10, 100, 100, 100, 100, 100}}}));
    const Measurement m = measure(inputBoard.get(), 7);
    QCOMPARE(m.states.size(), 7);
    QCOMPARE(m.states[5].avgBitrate.value(), 0u);
    QCOMPARE(m.states[6].avgBitrate.value(), 150400u);
    QCOMPARE(m.states[6].maxBitrate.value(), 150400u);
}

void TestReceivingSim::measurementGap()
{
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    QVERIFY(stream({{"rate", 10000000}, {"ppf", 7}, {"protocol", 1}}));
    // Eight replies pass unchanged and the ninth, state 8, has its time moved by 6001 ms, just
    // over the 6000 ms that the window may span.
    QVERIFY(knob(input, "jump_ms", 1, 8, 6001));
    const Measurement m = measure(inputBoard.get(), 10);
    QCOMPARE(m.errorCode, int(hek_err::CANCELLED));
    QCOMPARE(m.states.size(), 10);
    QVERIFY(m.states[7].avgBitrate.value() > 0);
    // After such a gap the old samples are too far back to use, so the measurement starts over.
    // The maximum is cleared together with the average, and state 9 is still 0 because the new
    // span is far below 5000 ms.
    QCOMPARE(m.states[8].avgBitrate.value(), 0u);
    QCOMPARE(m.states[8].maxBitrate.value(), 0u);
    QCOMPARE(m.states[9].avgBitrate.value(), 0u);
}

void TestReceivingSim::measurementRepeat()
{
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    QVERIFY(stream({{"rate", 10000000}, {"ppf", 7}, {"protocol", 1}}));
    // Three replies pass and the fourth repeats a time stamp. It yields no state, so five states
    // take six requests.
    QVERIFY(knob(input, "repeat_time", 1, 3));
    const Measurement m = measure(inputBoard.get(), 5);
    QCOMPARE(m.states.size(), 5);
    QCOMPARE(input.requestCount(31), 6);
    // The repeated answer was asked for again at once: one pause per state, none for it.
    QCOMPARE(clock.sleeps().size(), 5);
}

void TestReceivingSim::measurementNothing()
{
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    // With protocol 0 nothing is received. States still arrive, but the progress text holds only
    // the elapsed time, without the sample count that follows a semicolon in a real measurement.
    QVERIFY(stream({{"rate", 10000000}, {"ppf", 7}, {"protocol", 0}}));
    const Measurement m = measure(inputBoard.get(), 2);
    QCOMPARE(m.states.size(), 2);
    QCOMPARE(m.states[0].protocol.id(), 0);
    QVERIFY(m.texts.first().startsWith(QStringLiteral("Прошло времени: ")));
    QVERIFY(!m.texts.first().contains(';'));

    ReceivingUi::ReceivingStatusWidget w;
    const QPixmap green = ticon_store::instance().pixmap("semaphore_green");
    const QPixmap red = ticon_store::instance().pixmap("semaphore_red");
    w.setPixmaps(green, red);
    // Shows a receiving state first, so that the empty fields checked later prove that the widget
    // clears old values and not just that it starts empty. The "7" comes from the default packet
    // count, which isn't set here.
    ReceivingState receiving;
    receiving.protocol.setId(1);
    receiving.avgBitrate.setValue(150400);
    w.showState(receiving);
    QStringList texts;
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        texts << e->text();
    QVERIFY(texts.contains(QStringLiteral("UDP")));
    QVERIFY(texts.contains(QStringLiteral("7")));
    w.showState(m.states[0]);
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    QVERIFY(labels.size() > 1);
    // The picture is found by its position among the child labels, so adding or reordering labels
    // in the widget affects this index.
    auto* picture = labels.at(1);
    // Copies of a pixmap share the cache key, so equal keys mean the same picture without
    // comparing pixels.
    QCOMPARE(picture->pixmap().cacheKey(), red.cacheKey());
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        QVERIFY2(e->text().trimmed().isEmpty(), qPrintable(e->text()));
}

// The 17th failed request in a row ends the measurement with its own code and text.
void TestReceivingSim::measurementFailures()
{
    ManualDeviceClock clock;
    ScopedDeviceClock use(&clock);
    QVERIFY(stream({{"rate", 10000000}, {"ppf", 7}, {"protocol", 1}}));
    // A count of -1 keeps the fault on for the whole run. The 1000 states asked for below are out
    // of reach, so the thread has to stop by itself.
    QVERIFY(knob(input, "short31", -1));
    const Measurement m = measure(inputBoard.get(), 1000);
    QCOMPARE(m.errorCode, int(hek_err::BAD_REPLY));
    QCOMPARE(m.errorText, QStringLiteral("Недопустимый ответ от устройства"));
    QCOMPARE(input.requestCount(31), 17);
    // The pauses lie between the requests: 17 requests have 16 gaps, and the last failure ends the
    // thread without another wait.
    QCOMPARE(clock.sleeps().size(), 16);
    QVERIFY(m.states.isEmpty());
}

void TestReceivingSim::streamingQueue()
{
    // This local set hides the helper function udp() for the rest of the method.
    QSharedPointer<Streaming::ProtocolParams> udp(Streaming::ProtocolParamsFactory::instance().create(1));
    static_cast<IpAddr*>(udp->param(Streaming::ProtocolParams::DestIpAddr))->setOctets(239, 1, 1, 1);
    // The MAC address is the standard multicast mapping of the IP address above: the prefix
    // 01:00:5E followed by the low 23 bits of 239.1.1.1.
    static_cast<MacAddr*>(udp->param(Streaming::ProtocolParams::DestMacAddr))->setOctets(1, 0, 0x5E, 1, 1, 1);
    static_cast<NetPort*>(udp->param(Streaming::ProtocolParams::DestPort))->setValue(1234);
    static_cast<NetPort*>(udp->param(Streaming::ProtocolParams::SourcePort))->setValue(5000);
    auto* write = new Streaming::ProtocolParamsWriteCmd(0, udp);
    QCOMPARE(write->setExtraBytes(QByteArray::fromHex("0007")), 0);
    auto* read = new Streaming::ProtocolParamsReadCmd(0);
    // Both commands go through one queue, the write first, so the read returns what was just
    // stored. The queue's shared pointers take ownership, and the raw pointers `write` and `read`
    // are usable only as long as those keep the commands alive.
    CommandQueueThread t(outputBoard.get(), true);
    t.enqueue(1, QSharedPointer<DeviceCommand>(write), {}, true);
    t.enqueue(2, QSharedPointer<DeviceCommand>(read), {}, false);
    runToEnd(t);
    int code = -1;
    t.result(1, &code);
    QCOMPARE(code, 0);
    t.result(2, &code);
    QCOMPARE(code, 0);
    QVERIFY(read->result());
    QVERIFY(!read->result()->differs(*udp));
    // Two extra bytes were written and three come back: the reply ends with one more zero byte.
    QCOMPARE(read->extraBytes().toHex(), QByteArray("000700"));
}

void TestReceivingSim::streamingKnobs_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // An unsupported protocol has its own text that names the number, though it shares the
    // BAD_REPLY code with the malformed replies. The row "N = 5" is accepted.
    QTest::newRow("P = 3") << "p3" << int(hek_err::BAD_REPLY) << "Протокол (3) не поддерживается!";
    QTest::newRow("10 bytes") << "ten_bytes" << int(hek_err::BAD_REPLY) << "Недопустимый ответ от устройства";
    QTest::newRow("L = 1 with P = 1") << "l1_p1" << int(hek_err::BAD_REPLY) << "Недопустимый ответ от устройства";
    QTest::newRow("another port") << "other_port" << int(hek_err::BAD_REPLY) << "Недопустимый ответ от устройства";
    QTest::newRow("N = 5") << "n5" << 0 << "";
}

void TestReceivingSim::streamingKnobs()
{
    QFETCH(QString, mode);
    QFETCH(int, code);
    QFETCH(QString, text);
    QVERIFY(knob(output, mode));
    auto* read = new Streaming::ProtocolParamsReadCmd(0);
    CommandQueueThread t(outputBoard.get(), true);
    t.enqueue(1, QSharedPointer<DeviceCommand>(read), {}, false);
    runToEnd(t);
    int got = -1;
    QString message;
    t.result(1, &got, &message);
    QCOMPARE(got, code);
    if (code)
        QCOMPARE(message, text);
    else
        QVERIFY(read->extraBytes().isEmpty());
}

void TestReceivingSim::querierRoundTrip()
{
    IgmpQuerierParams p;
    p.setQuerier(true);
    p.setVersion(3);
    p.setRobustness(4);
    p.setInterval(200);
    p.setMaxResponse(20000);
    IgmpQuerierWriteThread write(kOutputSerial);
    write.setDeviceManager(&manager);
    // Writes the second port only. Reading two ports back shows that index 1 holds the values and
    // that port 0 kept its defaults.
    write.setParams(1, p);
    runToEnd(write);
    QCOMPARE(write.errorCode(), 0);
    IgmpQuerierReadThread read(kOutputSerial, 2);
    read.setDeviceManager(&manager);
    runToEnd(read);
    QCOMPARE(read.errorCode(), 0);
    QVERIFY(read.result(1) == p);
    QVERIFY(read.result(0) == IgmpQuerierParams());
}

void TestReceivingSim::querierKnob()
{
    // Puts a record straight into the simulator, past the setters of the parameter class. Its
    // interval, 0x0001EA3C, is 125500 ms, which is not a whole number of seconds and so could not
    // come from setInterval(200) style values.
    QVERIFY(output.commandOk({{"cmd", "ip_store"}, {"code", 25}, {"port", 0},
                              {"hex", QString::fromLatin1(QByteArray::fromHex("0103020001EA3C00002710").toHex())}}));
    QVERIFY(knob(output, "v7r1"));
    IgmpQuerierReadThread read(kOutputSerial, 1);
    read.setDeviceManager(&manager);
    runToEnd(read);
    QCOMPARE(read.errorCode(), 0);
    // The read succeeds although the knob alters the reply: version and robustness both come back
    // as 2. The interval is cut to whole seconds, 125500 ms giving 125, not rounded up.
    QCOMPARE(read.result(0).version(), 2);
    QCOMPARE(read.result(0).robustness(), 2u);
    QCOMPARE(read.result(0).interval(), 125u);  // 125500 ms
}

void TestReceivingSim::querierInvalidNotSent()
{
    IgmpQuerierParams p;
    // An interval of 0 is refused before anything is sent. The request count of 26, the write
    // command, proves this, since the error code alone could also come from a later stage.
    p.setInterval(0);
    IgmpQuerierWriteThread write(kOutputSerial);
    write.setDeviceManager(&manager);
    write.setParams(0, p);
    runToEnd(write);
    QCOMPARE(write.errorCode(), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(write.errorText(), QStringLiteral("Неверные параметры функции"));
    QCOMPARE(output.requestCount(26), 0);
}

void TestReceivingSim::clientRoundTrip()
{
    // The client settings belong to the input board, unlike the querier ones, so both threads use
    // the input serial.
    IgmpClientParams p;
    p.setClient(true);
    p.setVersion(3);
    IgmpClientWriteThread write(kInputSerial);
    write.setDeviceManager(&manager);
    write.setParams(0, p);
    runToEnd(write);
    QCOMPARE(write.errorCode(), 0);
    IgmpClientReadThread read(kInputSerial, 1);
    read.setDeviceManager(&manager);
    runToEnd(read);
    QCOMPARE(read.errorCode(), 0);
    QVERIFY(read.result(0) == p);
}

QTEST_MAIN(TestReceivingSim)
#include "test_receiving_sim.moc"
