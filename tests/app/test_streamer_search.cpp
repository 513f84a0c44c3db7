// The 10-input streamer end to end, in network namespaces of the test's own: found by the
// network search in the simulator, programmes of two inputs dragged from the scan list into two
// output streams, the list written (81), the tree emptied and read back (85): the same tree,
// its table versions advanced once. Python's gzip unpacks what the simulator received, which
// equals a golden text. The simulator plays no input streams, so the scan list comes from a
// fixture.

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "core/tree_text.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_output_tree.h"
#include "../streamer/streamer_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/netlab.h"
#include "support/netns_scope.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

using namespace SvcFixtures;

namespace {

constexpr quint32 kSerial = 4646;
constexpr int kType = 193;
const char kDevAddress[] = "10.77.1.2";

// Input n: one programme 10n+1 with PMT 0x1000+n, video 0x100 carrying the PCR, audio 0x101.
svc_list* scan(int input)
{
    clist_item* services = nullptr;
    svc_service* s = service(uint16_t(10 * input + 1), uint16_t(0x1000 + input), 0x100,
                             {stream(2, 0x100), stream(3, 0x101)});
    svc_list_append(&services, s);
    return svc_list_new(1, 1, services);
}

QByteArray nodeText(const tree_node* node)
{
    size_t length = 0;
    char* text = tree_to_text(node, 0, &length);
    const QByteArray out(text, qsizetype(length));
    std::free(text);
    return out;
}

// The PAT version of the index-th output stream ("osm") under "streams".
int patVersion(const tree_node* streams, int index)
{
    const tree_node* osm = tree_node_child(streams);
    for (int seen = -1; osm; osm = tree_node_next(osm))
        if (qstrcmp(tree_node_name(osm), "osm") == 0 && ++seen == index)
            break;
    const tree_node* vn = osm ? tree_node_find_child(osm, "table_parm") : nullptr;
    vn = vn ? tree_node_find_child(vn, "pat") : nullptr;
    vn = vn ? tree_node_find_child(vn, "vn") : nullptr;
    return vn ? tree_node_int(vn) : -1;
}

// The tree's drop handler, as a drag from the scan list ends in it.
struct TreeDrop : StreamingUi::StreamerOutputTree {
    static void drop(StreamingUi::StreamerOutputTree* tree, QDropEvent* event)
    {
        (tree->*(&TreeDrop::dropEvent))(event);
    }
};

}  // namespace

class TestStreamerSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim sim;
    bool labReady = false;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

    void dropProgrammes(StreamingUi::Streamer10ServicesPage& page, int input, OutputStreamItem* stream)
    {
        txdvb_item_src_root_input* in = page.sourceTree()->input_item(input);
        QVERIFY(in && in->programs_item() && in->programs_item()->childCount() == 1);
        std::unique_ptr<QMimeData> mime(page.sourceTree()->impl()->mime_data({in->programs_item()->child(0)}));
        QVERIFY(mime);
        StreamingUi::Streamer10OutputTree* tree = page.streamerTree();
        tree->expandAll();
        const QPoint at = tree->visualItemRect(stream->programmesRoot()).center();
        QCOMPARE(tree->itemAt(at), stream->programmesRoot());
        QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        TreeDrop::drop(tree, &event);
        QCOMPARE(stream->programmesRoot()->childCount(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        {
            TestSupport::NetNsScope dev(lab.dev().name());
            QVERIFY(dev.entered());
            TestSupport::DevSim::Options o;
            o.family = QStringLiteral("streamer");
            o.serial = kSerial;
            o.hardwareType = kType;
            o.bindAddress = QStringLiteral("0.0.0.0");  // broadcasts reach only this
            o.udpPort = UdpIo::DevicePort;
            o.tcpPort = 31145;
            QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        }
        QVERIFY(sim.setNetConfig(QJsonObject{{"ip", kDevAddress}, {"mask", "255.255.255.0"},
                                             {"gw", "10.77.1.1"}, {"port", 31145}}));
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        labReady = true;
    }

    void foundWrittenAndReadBack()
    {
        QVERIFY(labReady);
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        {
            DeviceSearchThread search(DeviceSearchThread::Timing{1000, 300, 10000});
            search.start();
            QVERIFY(search.wait(60000));
            DeviceManager::OwnedDeviceMap found = search.takeFoundDevices();
            QVERIFY(found.count(kSerial) == 1);
            QCOMPARE(found.at(kSerial)->hardwareType(), kType);
            QCOMPARE(found.at(kSerial)->ioParams().value("io_type"), QStringLiteral("tcp"));
            QCOMPARE(found.at(kSerial)->ioParams().value("host"), QString::fromLatin1(kDevAddress));
            QVERIFY(manager()->addDevice(found.at(kSerial).release()));
        }
        Device* device = nullptr;
        {
            DeviceLocker lease(manager(), kSerial);
            device = lease.device();
        }
        QVERIFY(qobject_cast<Streaming::Streamer10Asi*>(device));

        StreamingUi::Streamer10ServicesPage page(device);
        page.resize(1100, 650);
        page.show();
        page.loadFromModel();
        for (int input = 0; input < 2; ++input) {
            std::unique_ptr<svc_list, ListDeleter> list(scan(input));
            page.setInputServices(input, list.get());
        }
        StreamerOutputItem* root = page.streamerTree()->ensureRootItem();
        for (int n = 0; n < 2; ++n) {
            OutputStreamItem* s = StreamerTest::addStream(
                root, QStringLiteral("%1 %2").arg(OutputStreamItem::defaultName()).arg(n + 1));
            dropProgrammes(page, n, s);
        }
        if (QTest::currentTestFailed())
            return;
        tree_node* before = page.streamerTree()->saveToNode(false);

        // Dropped programmes have no output numbers yet: the check's fix remaps them, with the
        // remapping options as they stand, and the write goes on.
        TestSupport::BoxScript boxes;
        auto remapped = TestSupport::whenModal<QDialog>([](QDialog* d) { d->accept(); });
        page.handleAction(DeviceAction::Write);
        QVERIFY(*remapped);
        tree_node* expected = page.streamerTree()->saveToNode(false);  // versions one above
        QCOMPARE(boxes.texts().size(), 2);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Недопустимый номер программы 0x0000.")));
        QCOMPARE(boxes.texts().last(), QStringLiteral("Переназначено номеров программ: 2\nПереназначено PID-ов: 8"));
        QCOMPARE(sim.requestCount(81), 1);
        QVERIFY(!page.isChanged());

        // What the simulator received, by Python's gzip, against the golden text. The golden
        // was frozen from the first run's document, read against the node tables by hand:
        //   {"cmd": "services"} | /usr/bin/python3 -c 'import gzip, sys;
        //     sys.stdout.buffer.write(gzip.decompress(bytes.fromhex(sys.argv[1])))' <document>
        const QByteArray packed = QByteArray::fromHex(
            sim.command({{"cmd", "services"}}).value("document").toString().toLatin1());
        bool ok = false;
        const QByteArray unpacked = TestSupport::runPython(
            QStringLiteral("import sys, gzip; sys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))"),
            packed, &ok);
        QVERIFY(ok);
        QFile golden(QStringLiteral(HEK_SOURCE_DIR "/tests/app/data/streamer_two_streams.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(unpacked, golden.readAll());

        qDeleteAll(page.streamerTree()->ensureRootItem()->takeChildren());
        QVERIFY(page.streamerTree()->ensureRootItem()->outputStreams().isEmpty());
        page.handleAction(DeviceAction::Poll);
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(sim.requestCount(85), 1);
        tree_node* after = page.streamerTree()->saveToNode(false);
        QCOMPARE(nodeText(after), nodeText(expected));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(patVersion(tree_node_child(before), i) >= 0);
            QCOMPARE(patVersion(tree_node_child(after), i), (patVersion(tree_node_child(before), i) + 1) % 32);
        }
        tree_free(after);
        tree_free(expected);
        tree_free(before);
    }

    void cleanupTestCase() { sim.stop(); }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestStreamerSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_streamer_search.moc"
