// The output programme list against the simulated multiplexer: 81 and 85 through the device's
// actions and through the transfer threads, with the list unpacked by Python's gzip.

#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/device/tmuxer_threads.h"
#include "muxer/tmuxer.h"

namespace {

// One device is made for each serial: kSerial is reached through the simulator, while
// kClosedSerial points to a port where nothing listens, so a failed connection can be tested with
// the simulator still running.
constexpr quint32 kSerial = 7044;
constexpr quint32 kClosedSerial = 7045;

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;

// Builds a fresh list with the same contents on each call. A test can therefore send one list and
// derive the expected tree from another, without sharing objects with the action under test.
ListPtr sampleList()
{
    // readReturnsIt looks for pat_vn 3 in the list that comes back, so the 3 here and the 3 there
    // must change together.
    ListPtr list(svc_list_new(3, 4, nullptr));
    list->ts_id = 0x0102;
    list->org_net_id = 0x0304;
    svc_service* s = SvcFixtures::service(
        101, 0x100, 0x101,
        {SvcFixtures::stream(2, 0x101), SvcFixtures::stream(4, 0x102)});
    s->sdt_descs = SvcFixtures::descs(
        {SvcFixtures::serviceDescriptorHex("prov", "name <b>x</b>").constData()});
    svc_list_append(&list->services, s);
    return list;
}

// The unpacked text as Python's gzip gives it, with its line ends and byte-order mark.
QByteArray gunzip(const QByteArray& member)
{
    // A failed Python run gives an empty array, which the caller sees as a failed text check.
    bool ok = false;
    // The binary streams are used on both sides: text streams would decode the bytes and could
    // translate the line ends that writeSendsThePayload counts.
    const QByteArray out = TestSupport::runPython(
        "import gzip, sys\nsys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))\n",
        member, &ok);
    return ok ? out : QByteArray();
}

// tree_to_text hands over a malloc'ed buffer with its length. The bytes are copied into the array
// first and the buffer is freed after that.
QByteArray treeText(const tree_node* node)
{
    size_t length = 0;
    char* text = tree_to_text(node, 0, &length);
    const QByteArray out(text, qsizetype(length));
    std::free(text);
    return out;
}

}  // namespace

// The simulator is reset before each test, but the devices are created once, so settings nodes
// such as "out_services" survive from one test to the next. A test that depends on that node has
// to write, put or remove it first.
class TestMuxerServices : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    ManualDeviceClock clock;
    // Refers to clock, so it has to be released first: cleanupTestCase does so, and the member
    // order gives the same result on destruction.
    std::unique_ptr<ScopedDeviceClock> scope;

    tmuxer* device()
    {
        DeviceLocker lease(&manager, kSerial);
        return qobject_cast<tmuxer*>(lease.device());
    }
    // The payload the simulator holds. Its JSON reply carries the bytes as hex, decoded here so
    // that they compare directly with an action's payload.
    QByteArray stored()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "muxer"}}).value("services").toString().toLatin1());
    }
    // copySettingsNode returns a copy that is freed here. A missing node gives an empty text,
    // which cannot match a stored list.
    QByteArray outServices()
    {
        tree_node* node = device()->copySettingsNode("out_services");
        const QByteArray text = node ? treeText(node) : QByteArray();
        tree_free(node);
        return text;
    }
    // Writes the sample list through the device; the payload sent.
    QByteArray writeSample()
    {
        ListPtr list = sampleList();
        tmuxer_services_action action(list.get(), 128);
        // The steps run in this order and stop at the first failure, so an empty result means that
        // building, sending or finishing failed. Callers check for it before they look at the
        // simulator.
        if (action.payload().isEmpty() || device()->runAction(&action) != 0 ||
            !device()->actionFinished(&action, true))
            return {};
        return action.payload();
    }

private Q_SLOTS:
    // The creators are registered before createDevice needs them, and the simulator is started
    // before its address and port are read. The manual clock goes in last and stays until
    // cleanupTestCase.
    void initTestCase()
    {
        registerMuxerCreators();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("muxer");
        o.serial = kSerial;
        o.hardwareType = 65;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(65, kSerial,
                                     {{"io_type", "tcp"},
                                      {"host", sim.address().toString()},
                                      {"port", QString::number(sim.tcpPort())}}));
        // Nothing listens on port 1.
        QVERIFY(manager.createDevice(66, kClosedSerial,
                                     {{"io_type", "tcp"}, {"host", "127.0.0.1"}, {"port", "1"}}));
        scope = std::make_unique<ScopedDeviceClock>(&clock);
    }
    void init() { QVERIFY(sim.reset()); }
    void cleanupTestCase() { scope.reset(); }

    void writeSendsThePayload();
    void readReturnsIt();
    void badReplies_data();
    void badReplies();
    void writeKinds_data();
    void writeKinds();
    void unreachable();
    void emptyPayloadThread();
};

void TestMuxerServices::writeSendsThePayload()
{
    const QByteArray payload = writeSample();
    QVERIFY(!payload.isEmpty());
    QCOMPARE(stored(), payload);
    QCOMPARE(sim.requestCount(81), 1);
    const QByteArray text = gunzip(stored());
    QVERIFY(text.startsWith("\xEF\xBB\xBF" "servs={\r\n"));
    // Each CR LF pair contains one LF, so equal counts mean that no bare line feed is left.
    QCOMPARE(text.count("\n"), text.count("\r\n"));
    // What was sent is kept under the name "out_services".
    ListPtr list = sampleList();
    tree_node* tree = svc_list_to_tree(list.get());
    // The root's name is part of the text, so the expected tree needs the same name as the stored
    // node.
    tree_node_rename(tree, "out_services");
    QCOMPARE(outServices(), treeText(tree));
    tree_free(tree);
}

void TestMuxerServices::readReturnsIt()
{
    const QByteArray payload = writeSample();
    QVERIFY(!payload.isEmpty());
    // writeSample has just stored this node; with it removed, the one found below must come from
    // the read.
    device()->removeSettingsNode("out_services");
    tmuxer_services_action action(64);
    QCOMPARE(device()->runAction(&action), 0);
    QCOMPARE(action.payload(), payload);
    QVERIFY(device()->actionFinished(&action, true));
    QVERIFY(outServices().startsWith("out_services={"));
    ListPtr back(action.services());
    QCOMPARE(clist_count(back->services), 1);
    QCOMPARE(int(back->pat_vn), 3);
}

void TestMuxerServices::badReplies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    const QString none = QString::fromUtf8("Список программ не был загружен в устройство");
    const QString bad = QString::fromUtf8("Ошибка при распаковке списка программ");
    QTest::newRow("zero bytes") << QString("stored") << none;
    QTest::newRow("not gzip") << QString("not_gzip") << bad;
    QTest::newRow("ISIZE above the limit") << QString("isize_over") << bad;
    QTest::newRow("inflates past ISIZE") << QString("past_isize") << bad;
}

// The data row's mode chooses the simulator's reply, and its text is the one message the user
// should see.
void TestMuxerServices::badReplies()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    // A list kept from before stays.
    ListPtr list = sampleList();
    tree_node* tree = svc_list_to_tree(list.get());
    tree_node_rename(tree, "out_services");
    // The node is handed to the device, so there is no tree_free here, unlike in
    // writeSendsThePayload.
    QCOMPARE(device()->putSettingsNode(tree), 0);
    const QByteArray before = outServices();
    QVERIFY(sim.commandOk({{"cmd", "muxer"}, {"services_reply", mode}}));
    tmuxer_services_action action(64);
    // Must exist before the action runs, to catch the message box that runAction raises.
    TestSupport::BoxScript boxes;
    QCOMPARE(device()->runAction(&action), hek_err::BAD_DATA_FORMAT);
    QCOMPARE(boxes.texts(), QStringList{text});
    QCOMPARE(outServices(), before);
}

void TestMuxerServices::writeKinds_data()
{
    QTest::addColumn<QJsonObject>("knob");
    QTest::newRow("81 pending first") << QJsonObject{{"pending_81", 2}};
    QTest::newRow("session closed after 81") << QJsonObject{{"close_after", QJsonArray{81}}};
}

void TestMuxerServices::writeKinds()
{
    QFETCH(QJsonObject, knob);
    // The data rows hold just the special behaviour; the command name is added here.
    knob.insert("cmd", "muxer");
    QVERIFY(sim.commandOk(knob));
    const QByteArray payload = writeSample();
    QVERIFY(!payload.isEmpty());
    QCOMPARE(stored(), payload);
    // Still one request: neither a pending answer nor a session closed afterwards may cause the
    // list to be sent again.
    QCOMPARE(sim.requestCount(81), 1);
}

void TestMuxerServices::unreachable()
{
    tmuxer_read_services_thread read(kClosedSerial);
    tmuxer_write_services_thread write(kClosedSerial, "payload");
    for (ProgressThread* t : {static_cast<ProgressThread*>(&read), static_cast<ProgressThread*>(&write)}) {
        // Connected before the thread starts, so that an early progress signal would be counted
        // too.
        QSignalSpy values(t, &ProgressThread::progressValueChanged);
        t->start();
        QVERIFY(t->wait(60000));
        QCOMPARE(t->errorCode(), hek_err::NO_CONNECTION);
        QCOMPARE(values.size(), 0);
    }
    QVERIFY(read.services_data().isEmpty());
}

void TestMuxerServices::emptyPayloadThread()
{
    // The runner refuses before it connects; the thread itself only after its session opened.
    tmuxer_services_action action(128);
    QCOMPARE(device()->runAction(&action), hek_err::BAD_ARGUMENT);
    QCOMPARE(sim.counts().value("tcp_connections").toInt(), 0);

    tmuxer_write_services_thread thread(kSerial, QByteArray());
    thread.start();
    QVERIFY(thread.wait(60000));
    QCOMPARE(thread.errorCode(), hek_err::BAD_ARGUMENT);
    // Request 10 was seen and 81 was not: the thread got as far as its session but sent no list.
    QCOMPARE(sim.requestCount(10), 1);
    QCOMPARE(sim.requestCount(81), 0);
}

QTEST_MAIN(TestMuxerServices)
#include "test_muxer_services.moc"
