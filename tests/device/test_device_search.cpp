/*
 * Runs DeviceSearchThread against simulated devices and checks its report, its signals and the
 * devices it hands over. The search() helper starts the thread, waits for it and collects the
 * results in an Outcome, so the cases compare plain values afterwards. Cases that need a network
 * build links in a NetLab and call search() inside its host; where the lab cannot be created they
 * are skipped. MultiSim plays the devices on those links, and FakePort with FakeDiscovery plays
 * the second family in process. initTestCase has to register the kinds first, because a type
 * without a creator is listed as unknown and not polled.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTranslator>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>

#include "core/error_codes.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/search/tesk_search_port.h"
#include "support/netlab.h"

namespace {

// The report prints a type number as its quotient and remainder by 64: 321 = 5 * 64 + 1 appears as
// 5.1, 322 as 5.2 and 7003 = 109 * 64 + 27 as 109.27. A new number here also changes the rows
// expected below.
constexpr int kSimType = 321;
// Kept in the device list as the master/slave board, reached by TCP only.
constexpr int kTcpOnlyType = 322;
constexpr int kOddNameType = 7003;

class TypesIoInfo : public DeviceIoInfo
{
public:
    explicit TypesIoInfo(TypeSet types) : m_types(std::move(types)) {}
    TypeSet ioTypes() const override { return m_types; }

private:
    TypeSet m_types;
};

// Declared but not defined for the general case, so a TestKind for a number without a
// specialization does not compile.
template <int N>
struct Names;
// Reached by UDP only, as the simulator's own type.
template <>
struct Names<kSimType> {
    static const char* key() { return "test-sim"; }
    static QString name() { return QStringLiteral("Sim"); }
    static DeviceIoInfo::TypeSet types() { return {QStringLiteral("udp")}; }
};
template <>
struct Names<kTcpOnlyType> {
    static const char* key() { return "test-tcp"; }
    static QString name() { return QStringLiteral("Tcp"); }
    static DeviceIoInfo::TypeSet types() { return {QStringLiteral("tcp")}; }
};
template <>
struct Names<kOddNameType> {
    static const char* key() { return "test-odd"; }
    // The name holds angle brackets and an ampersand on purpose: fullSearch expects them escaped
    // in the table cell.
    static QString name() { return QStringLiteral("Board <A&B>"); }
    // With both types on offer, fullSearch expects the found device to get TCP, whatever the order
    // written here.
    static DeviceIoInfo::TypeSet types() { return {QStringLiteral("udp"), QStringLiteral("tcp")}; }
};
// The second-family type that has a creator. In fullSearch serial 5001 turns out to be of this
// type, while 5003 is of one without a creator.
template <>
struct Names<TeskSearch::kUnitControlBoard> {
    static const char* key() { return "test-unit"; }
    static QString name() { return QStringLiteral("Unit"); }
    static DeviceIoInfo::TypeSet types() { return {QStringLiteral("udp")}; }
};

// N only picks the data from Names; the behaviour is that of the mixin. Another kind therefore
// takes one more specialization and one more registerCreator call.
template <int N>
class TestKind : public DeviceMixinFullT<TestKind<N>>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<TestKind<N>>::DeviceMixinFullT;
    static const char* classTypeId() { return Names<N>::key(); }
    static QString classTypeName() { return Names<N>::name(); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new TypesIoInfo(Names<N>::types()));
    }
};

// The second family's side of the search, in process.
class FakeDiscovery : public TeskSearch::Discovery
{
public:
    explicit FakeDiscovery(std::atomic<int>* queries) : m_queries(queries) {}
    int broadcastStatusQuery() override
    {
        // The counter lives in FakePort, so it sums the queries of all discovery objects and can
        // still be read after they are destroyed. The port has to outlive them for this pointer to
        // stay valid.
        ++*m_queries;
        return 0;
    }
    // Returns the same four answers on each call, whatever the argument. fullSearch lists 5001 as
    // a known type and 5003 as an unknown one, while 5002 and serial 0 must leave no row. As the
    // answers repeat on the second interface, the search also has to merge them by serial.
    QList<TeskSearch::StatusAnswer> collectAnswers(int) override
    {
        return {{5001, 3}, {5002, 9}, {5003, 1}, {0, 3}};
    }

private:
    std::atomic<int>* m_queries;
};

// Put in place of the current port with TeskSearch::setPort. The counters are atomic because the
// search thread raises them while they belong to an object of the test.
class FakePort : public TeskSearch::Port
{
public:
    std::atomic<int> queries{0};
    std::atomic<int> polls{0};
    std::unique_ptr<TeskSearch::Discovery> createDiscovery(QSharedPointer<DeviceIo> transport) override
    {
        // Demands a transport that is already open. If the search passed a closed one, there would
        // be no discovery, queries would stay at 0 and fullSearch would fail.
        if (!transport || !transport->isOpen())
            return nullptr;
        return std::make_unique<FakeDiscovery>(&queries);
    }
    int readIpAddress(int version, quint32 serial, int, QSharedPointer<DeviceIo>,
                      const QHostAddress&, quint16, quint32& ip, QString& error) override
    {
        ++polls;
        // Only serial 5001 asked with version 2 gets an address. A poll with another version ends
        // as a timeout, and the device would then be missing from the result.
        if (version != 2 || serial != 5001) {
            error = QStringLiteral("no");
            return hek_err::REPLY_TIMEOUT;
        }
        // toIPv4Address() gives the address as a number in host byte order, and that is the form
        // this call returns it in.
        ip = QHostAddress("10.77.1.50").toIPv4Address();
        return 0;
    }
};

// The fixed beginning of the report, written out in full so that a change in the report's markup
// fails the comparisons. A whole expected report is head(), then the rows, then kTail.
QString head()
{
    return QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />"
        "</head><body><table border=\"1\" bgcolor=\"#F8FFFF\" align=\"center\" width=\"100%\" "
        "cellspacing=\"2\" cellpadding=\"3\"><tr><td  width= \"15%\" align=\"center\">№</td>"
        "<td align=\"center\">Тип устройства</td><td align=\"center\">Статус опроса</td></tr>");
}

// Texts go in as they are, so a caller who expects escaping must pass the escaped form. The three
// values are set by one arg() call, because chained calls could also replace a place marker
// contained in an earlier text.
QString row(const char* serial, const char* type, const char* status)
{
    return QStringLiteral("<tr><td align=\"right\">%1</td><td align=\"left\"> %2</td><td>%3</td></tr>")
        .arg(QString::fromUtf8(serial), QString::fromUtf8(type), QString::fromUtf8(status));
}

const QString kTail = QStringLiteral("</table></body></html>");

// What one search() left behind. ownThread starts as true and is only ever lowered: by a device
// living in another thread, or by a second takeFoundDevices() that still returns something.
// summaryRange starts at -1 so that a reported 0 can be told from no value.
struct Outcome
{
    QList<int> finished;
    QStringList reports;
    QStringList progressTexts;
    QMap<quint32, IoParamMap> params;
    bool ownThread = true;
    int errorCode = 0;
    QString errorText;
    int summaryRange = -1;
};

// Runs a search on the calling thread's network; `hook` sees the thread before it starts.
// With `into` the devices found are merged into that manager, as "Добавить" does.
Outcome search(const DeviceSearchThread::Timing& timing = {},
               const std::function<void(DeviceSearchThread&)>& hook = {},
               DeviceManager* into = nullptr)
{
    Outcome out;
    DeviceSearchThread t(timing);
    // The direct connections run these lambdas on the search thread at the moment of the signal.
    // Queued ones would need an event loop on the calling thread, which is blocked in wait(). No
    // lock is needed for out, since this function reads it only after wait() has returned.
    QObject::connect(&t, &DeviceSearchThread::searchFinished, &t,
                     [&](int n) { out.finished << n; }, Qt::DirectConnection);
    QObject::connect(&t, &ProgressThread::infoTextChanged, &t,
                     [&](const QString& s) { out.reports << s; }, Qt::DirectConnection);
    QObject::connect(&t, &ProgressThread::progressChanged, &t,
                     [&](int, const QString& s) { out.progressTexts << s; }, Qt::DirectConnection);
    // Called after the recording connections are made and before start(), so a hook can set kept
    // types or add handlers without racing the search.
    if (hook)
        hook(t);
    t.start();
    t.wait();
    out.errorCode = t.errorCode();
    out.errorText = t.errorText();
    out.summaryRange = t.progressState().summaryRange;
    // Ownership of the devices passes to this function. Their parameters have to be copied before
    // updateDevices, which moves the map away.
    DeviceManager::OwnedDeviceMap found = t.takeFoundDevices();
    for (const auto& [serial, device] : found) {
        out.params.insert(serial, device->ioParams());
        // A QObject handles its queued signals in the thread it belongs to, and the search thread
        // has ended by now. Devices must therefore belong to the caller's thread when they are
        // handed over.
        out.ownThread = out.ownThread && device->thread() == QThread::currentThread();
    }
    if (into)
        into->updateDevices(std::move(found));
    // A second take must come back empty, or the same devices would have two owners. The result is
    // folded into ownThread.
    if (!t.takeFoundDevices().empty())
        out.ownThread = false;
    return out;
}

}  // namespace

class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DeviceFactory& f = DeviceFactory::instance();
        f.registerCreator(kSimType, new DeviceCreatorFullT<TestKind<kSimType>, kSimType>, false);
        f.registerCreator(kOddNameType, new DeviceCreatorFullT<TestKind<kOddNameType>, kOddNameType>,
                          false);
        f.registerCreator(kTcpOnlyType, new DeviceCreatorFullT<TestKind<kTcpOnlyType>, kTcpOnlyType>,
                          false);
        f.registerCreator(TeskSearch::kUnitControlBoard,
                          new DeviceCreatorFullT<TestKind<TeskSearch::kUnitControlBoard>,
                                                 TeskSearch::kUnitControlBoard>,
                          false);
        // Gives the searches the fixed local port that portBusy occupies; the error text there
        // names it as 31143.
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
    }

    // Reads the state of a thread that was never started: both counts are 0, and the report is a
    // table with its heading and no rows.
    void description()
    {
        DeviceSearchThread t;
        const ProgressState s = t.progressState();
        QCOMPARE(s.dialogWidth, 520);
        QCOMPARE(s.progressRange, 6);
        QVERIFY(s.canCancel && s.hasSummary && s.hasInfo);
        QCOMPARE(s.progressText, QStringLiteral("Найдено устройств: всего 0, известных 0"));
        QCOMPARE(s.infoText, head() + kTail);
    }

    // Replaces the function that lists the network interfaces by one that returns none. The search
    // must then end with 0 devices and no error in under a second. Collecting on even one
    // interface would take 640 + 1000 ms with the default timing, so the limit also shows that no
    // collection was attempted.
    void noActiveInterface()
    {
        auto previous = setNetInterfaceLister([] { return QList<NetInterfaceInfo>{}; });
        QElapsedTimer timer;
        timer.start();
        const Outcome out = search();
        // Restored before the checks. A failing check leaves the function at once, and the empty
        // list would stay in force for the cases after it.
        setNetInterfaceLister(previous);
        QCOMPARE(out.finished, (QList<int>{0}));
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(out.errorCode, 0);
        QVERIFY(out.params.isEmpty());
    }

    // The same in a namespace that has nothing but its loopback.
    void noActiveInterfaceInNamespace()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        Outcome inside;
        // On Linux a network namespace belongs to a thread, and a new thread inherits it from its
        // creator. The whole search() call is made inside the callback so that the search thread
        // sees the lab's interfaces and not those of the machine.
        QVERIFY(lab.host().runInside([&] { inside = search(); }));
        QCOMPARE(inside.finished, (QList<int>{0}));
        QCOMPARE(inside.summaryRange, 0);
        QCOMPARE(inside.errorCode, 0);
    }

    // Two links, seven simulated devices and the fake second family in one search. Six serials
    // must be listed: 1001, 1002, 1004, 1005, 5001 and 5003. Serial 0, serial 2147483648 and 1003
    // with protocol version 0 must leave no row, and neither must 5002.
    void fullSearch()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QVERIFY2(lab.addLink(2, "10.77.2.1/24", "10.77.2.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"serial": 1002, "hardware_type": 4000})",
                                 "--device", R"({"serial": 1003, "hardware_type": 321, "protocol_version": 0})",
                                 "--device", R"({"serial": 0, "hardware_type": 321})",
                                 "--device", R"({"serial": 2147483648, "hardware_type": 321})",
                                 "--device", R"({"serial": 1004, "hardware_type": 321})",
                                 "--device", R"({"serial": 1005, "hardware_type": 7003})"}),
                 qPrintable(sim.lastError()));
        // dev counts the device arguments from 0, so 5 is serial 1004. Its answer to request code
        // 8, the poll, is an error whose text contains markup, which must appear escaped in the
        // report.
        QVERIFY(sim.commandOk({{"cmd", "script"}, {"dev", 5}, {"code", 8},
                               {"steps", QJsonArray{QJsonObject{{"status", 5}, {"text", "<b>Перегрев</b> & co"}}}}}));
        FakePort port;
        // The fake is a local of this function, so the earlier port is put back as soon as the
        // search is over and no pointer to the fake remains.
        TeskSearch::Port* previous = TeskSearch::setPort(&port);
        Outcome out;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(lab.host().runInside([&] { out = search(); }));
        const qint64 took = timer.elapsed();
        TeskSearch::setPort(previous);
        // Two interfaces, each collected for 640 ms (basic) and 1000 ms (family), then six
        // polls on the loopback links: the search keeps its collection times, with slack.
        QVERIFY2(took >= 640 && took < 2 * (640 + 1000) + 4000, qPrintable(QString::number(took)));

        QCOMPARE(out.errorCode, 0);
        // The number counts devices of a known type even if their poll failed. 1004 is one of the
        // four, though it is missing from the three entries of out.params below.
        QCOMPARE(out.finished, (QList<int>{4}));
        QCOMPARE(out.summaryRange, 4);
        // Rows are in ascending order of serial across both families. A device of unknown type is
        // listed but not polled, and one whose poll failed shows the error in place of success.
        const QString expected = head() + row("1001", "Sim (5.1)", "Успешно")
                                 + row("1002", "Неизвестный тип устройства (62.32)", "Устройство не опрошено")
                                 + row("1004", "Sim (5.1)", "Ошибка устройства: &lt;b&gt;Перегрев&lt;/b&gt; &amp; co")
                                 + row("1005", "Board &lt;A&amp;B&gt; (109.27)", "Успешно")
                                 + row("5001", "Unit (21.1)", "Успешно")
                                 + row("5003", "Неизвестный тип устройства (23.1)", "Устройство не опрошено")
                                 + kTail;
        if (out.reports.last() != expected)
            qWarning("report: %s", qPrintable(out.reports.last().mid(head().size())));
        QCOMPARE(out.reports.last(), expected);
        // Each device is polled on both interfaces; the later poll's device is returned.
        QCOMPARE(sim.requestCount(0, 8), 2);
        // Devices 1 to 4 must receive no poll at all: number 1 is of unknown type, and the other
        // three do not even get a row.
        QCOMPARE(sim.requestCount(1, 8), 0);
        QCOMPARE(sim.requestCount(2, 8), 0);
        QCOMPARE(sim.requestCount(3, 8), 0);
        QCOMPARE(sim.requestCount(4, 8), 0);
        // Six queries over two interfaces make three for each. The two polls are one for 5001 on
        // each interface; 5003 has no creator and is not asked.
        QCOMPARE(port.queries.load(), 6);
        QCOMPARE(port.polls.load(), 2);
        QCOMPARE(out.params.keys(), (QList<quint32>{1001, 1005, 5001}));
        // A UDP-only kind gets a UDP connection to the device port; the listen port of its
        // settings is a TCP port. A kind with TCP gets TCP to the listen port.
        QCOMPARE(out.params.value(1001),
                 (IoParamMap{{"io_type", "udp"}, {"host", "192.168.0.101"}, {"port", "31144"}}));
        QCOMPARE(out.params.value(1005),
                 (IoParamMap{{"io_type", "tcp"}, {"host", "192.168.0.105"}, {"port", "31145"}}));
        QCOMPARE(out.params.value(5001),
                 (IoParamMap{{"io_type", "udp"}, {"host", "10.77.1.50"}, {"port", "31144"}}));
        QVERIFY(out.ownThread);
        QVERIFY(out.progressTexts.contains(QStringLiteral("Опрос устройств")));
        // Six rows are listed, and without the unknown 1002 and 5003 four are known.
        QVERIFY(out.progressTexts.contains(QStringLiteral("Найдено устройств: всего 6, известных 4")));
    }

    // A device kept as the TCP-only kind answers the search as the UDP-only one: the report says
    // so, and "Добавить" gives the kept device a TCP connection to the address the device
    // read, at its listen port, not the found kind's UDP connection.
    void foundAsAnotherKind()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"serial": 1002, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        DeviceManager manager;
        // Both devices are kept with this same TCP connection, so the different results at the end
        // come from the kept type alone: 1001 ends with TCP at port 31145, 1002 with UDP at port
        // 31144.
        const IoParamMap kept{{"io_type", "tcp"}, {"host", "127.0.0.1"}, {"port", "31145"}};
        QVERIFY(manager.createDevice(kTcpOnlyType, 1001, kept));
        QVERIFY(manager.createDevice(kSimType, 1002, kept));
        Outcome out;
        QVERIFY(lab.host().runInside([&] {
            // The kept types are handed over before the thread starts. The search can only report
            // a differing type when it has them: 1001 gets the extra line in its row, and 1002,
            // kept as the type it answers with, does not.
            out = search({200, 100}, [&](DeviceSearchThread& t) { t.setKeptTypes(manager.deviceTypes()); },
                         &manager);
        }));
        QCOMPARE(out.errorCode, 0);
        QCOMPARE(out.reports.last(),
                 head() + row("1001", "Sim (5.1)", "Успешно<br>Тип отличается от сохранённого: Tcp (5.2)")
                     + row("1002", "Sim (5.1)", "Успешно") + kTail);
        // Still two serials: the found devices were merged into the kept ones and not added beside
        // them.
        QCOMPARE(manager.deviceSerials(), (QSet<quint32>{1001, 1002}));
        DeviceLocker lease(&manager, 1001);
        QCOMPARE(lease.device()->hardwareType(), kTcpOnlyType);
        QCOMPARE(lease.device()->ioParams(),
                 (IoParamMap{{"io_type", "tcp"}, {"host", "192.168.0.101"}, {"port", "31145"}}));
        // The kept UDP-only kind gets UDP to the device port.
        QVERIFY(lease.relock(1002));
        QCOMPARE(lease.device()->ioParams(),
                 (IoParamMap{{"io_type", "udp"}, {"host", "192.168.0.102"}, {"port", "31144"}}));
    }

    // A device that answers the network settings query with nothing is no device found: the
    // report shows the refusal and nothing is kept.
    void emptyNetConfigKeepsNoDevice()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        // One scripted step for request code 8 with status 0 and no data. The device does answer,
        // so it has to be refused because of the content of the answer and not because of a
        // timeout or an error status.
        QVERIFY(sim.commandOk({{"cmd", "script"}, {"dev", 0}, {"code", 8},
                               {"steps", QJsonArray{QJsonObject{{"status", 0}}}}}));
        Outcome out;
        QVERIFY(lab.host().runInside([&] { out = search({200, 100}); }));
        QCOMPARE(out.errorCode, 0);
        QVERIFY(out.params.isEmpty());
        QCOMPARE(out.reports.last(),
                 head() + row("1001", "Sim (5.1)", "Недопустимый ответ от устройства") + kTail);
        // One link makes one poll, and an empty answer is not asked for again.
        QCOMPARE(sim.requestCount(0, 8), 1);
    }

    // Devices that answer the broadcast and then never answer their poll: the polls of the
    // search stop when their time is spent; the rest stay listed as not polled.
    void pollPhaseBounded()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QStringList args;
        // Serials rise with the index, from 2001 to 2006, so index i means the same device in the
        // arguments, in the report rows and in requestCount.
        for (int i = 0; i < 6; ++i)
            args << "--device" << QStringLiteral(R"({"serial": %1, "hardware_type": 321})").arg(2001 + i);
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, args), qPrintable(sim.lastError()));
        // With an empty list of steps the simulator leaves request code 8 unanswered, while the
        // devices still answer the broadcast and get their rows.
        for (int i = 0; i < 6; ++i)
            QVERIFY(sim.commandOk({{"cmd", "script"}, {"dev", i}, {"code", 8}, {"steps", QJsonArray{}}}));
        // Ten times faster: each silent poll costs its 5000 ms answer wait, and two of them fit
        // a budget of 8000 ms.
        ScaledDeviceClock fast(10);
        // Declared after fast, so it is destroyed first and the clock it refers to still exists at
        // that moment.
        ScopedDeviceClock clock(&fast);
        DeviceSearchThread::Timing timing;
        // Polls run one after another. The first starts at 0 and the second at 5000 ms, still
        // within the 8000. After the second timeout the budget is spent, so 2003 to 2006 are never
        // polled and keep the text for devices not polled.
        timing.pollBudgetMs = 8000;
        Outcome out;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(lab.host().runInside([&] { out = search(timing); }));
        const qint64 took = timer.elapsed();
        QVERIFY(out.params.isEmpty());
        const QString timeout = QStringLiteral("Превышено время ожидания ответа от устройства");
        QString expected = head();
        for (int i = 0; i < 6; ++i)
            expected += row(QByteArray::number(2001 + i).constData(), "Sim (5.1)",
                             i < 2 ? timeout.toUtf8().constData() : "Устройство не опрошено");
        QCOMPARE(out.reports.last(), expected + kTail);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(sim.requestCount(i, 8), i < 2 ? 1 : 0);
        // Broadcasts and two answer waits, at a tenth of their length.
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    }

    // Aborts once the first of two devices has been polled. A cancelled search reports 0 and hands
    // over no device, not even the one already asked, and the second device must get no request.
    void cancelDuringPolling()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"serial": 1006, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        Outcome out;
        QVERIFY(lab.host().runInside([&] {
            out = search({200, 100}, [](DeviceSearchThread& t) {
                // Shared by both handlers and kept alive by their copies, because the hook returns
                // before the search starts. Both handlers run on the search thread, so a plain
                // bool is enough.
                auto polling = std::make_shared<bool>(false);
                QObject::connect(&t, &ProgressThread::progressChanged, &t,
                                 [polling](int, const QString& s) {
                                     *polling = s == QStringLiteral("Опрос устройств");
                                 },
                                 Qt::DirectConnection);
                QObject::connect(&t, &ProgressThread::progressValueChanged, &t,
                                 [polling, &t](int v) {
                                     // The value alone does not tell the phase of the search. It
                                     // counts only while the last progress text was the one for
                                     // polling, which the other handler records.
                                     if (*polling && v == 1)
                                         t.abort();
                                 },
                                 Qt::DirectConnection);
            });
        }));
        QCOMPARE(out.finished, (QList<int>{0}));
        QVERIFY(out.params.isEmpty());
        QCOMPARE(sim.requestCount(0, 8), 1);
        QCOMPARE(sim.requestCount(1, 8), 0);
    }

    // A local port held by somebody else must end the search with an error code and text. Having
    // no interface also finishes with 0 devices, but with error code 0, so the two can be told
    // apart.
    void portBusy()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        Outcome out;
        bool held = false;
        QVERIFY(lab.host().runInside([&] {
            QUdpSocket holder;
            // DontShareAddress keeps other sockets from binding this port, and holder stays open
            // until search() has returned. The result goes into held and is checked outside,
            // because a failing QVERIFY in here would leave only the lambda and the case would go
            // on.
            held = holder.bind(QHostAddress::AnyIPv4, UdpIo::LocalPort, QAbstractSocket::DontShareAddress);
            out = search();
        }));
        QVERIFY(held);
        QCOMPARE(out.finished, (QList<int>{0}));
        QCOMPARE(out.errorCode, hek_err::CHANNEL_CLOSED);
        QCOMPARE(out.errorText, QStringLiteral("UDP-порт 31143 занят"));
    }

    void englishCatalogue()
    {
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&tr);
        // A default FoundDevice counts as not polled, so its row shows that text, here in English.
        const QString report = DeviceSearchThread::reportHtml({{9, FoundDevice{}}});
        DeviceSearchThread t;
        const QString progress = t.progressState().progressText;
        // Removed before the checks, so that a failing one cannot leave the English texts
        // installed for reportEscapes, which compares with the Russian heading from head().
        QCoreApplication::removeTranslator(&tr);
        QVERIFY2(report.contains(QStringLiteral(">Device not polled<")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral(">Poll status<")));
        QCOMPARE(progress, QStringLiteral("Devices found: total 0, known 0"));
    }

    // Type name and status text are both escaped, double quotes included. reportHtml is static and
    // works from the map alone, so the case needs neither a thread nor a network.
    void reportEscapes()
    {
        QMap<quint32, FoundDevice> found;
        FoundDevice d;
        d.typeName = QStringLiteral("<i>\"x\"</i>");
        d.polled = true;
        d.statusText = QStringLiteral("a<b");
        found.insert(7, d);
        QCOMPARE(DeviceSearchThread::reportHtml(found),
                 head() + row("7", "&lt;i&gt;&quot;x&quot;&lt;/i&gt;", "a&lt;b") + kTail);
    }
};

// Creates a QCoreApplication without a display; englishCatalogue installs its translator on it.
// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "test_device_search.moc"
