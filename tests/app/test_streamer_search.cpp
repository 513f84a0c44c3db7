// The 10-input streamer end to end, in network namespaces of the test's own: found by the
// network search in the simulator, whose inputs 0 and 1 play ffmpeg's two-programme stream;
// both inputs scanned from the page, their programmes dragged from the scan list into two
// output streams, the list written (81), the tree emptied and read back (85): the same tree, its
// table versions advanced once. Python's gzip unpacks what the simulator received, which equals
// a golden text, and its programmes, PIDs and names equal ffprobe's reading of the stream.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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
#include "dvb/text/dvb_text.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_output_tree.h"
#include "../streamer/streamer_fixtures.h"
#include "../streamer/streamer_sim_scan.h"
#include "control_board_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/netlab.h"
#include "support/netns_scope.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

constexpr quint32 kSerial = 4646;
constexpr int kType = 193;
const char kDevAddress[] = "10.77.1.2";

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

// The provider and service names of a service descriptor node ("raw" = 0x48 ...), as
// "provider/name"; empty for another node.
QString serviceNames(const tree_node* desc)
{
    const QByteArray raw = QByteArray::fromHex(QByteArray(tree_node_child_value(desc, "raw")).mid(2));
    if (raw.size() < 5 || uint8_t(raw[0]) != 0x48)
        return {};
    const int provider = uint8_t(raw[3]);
    if (raw.size() < 5 + provider)
        return {};
    const int name = uint8_t(raw[4 + provider]);
    return dvb_text_decode(raw.mid(4, provider)) + QLatin1Char('/') + dvb_text_decode(raw.mid(5 + provider, name));
}

// Per output stream, its programmes as "pn pmt pcr [PIDs] provider/name" of their input side,
// sorted: what the stream they came from carries.
QList<QStringList> programmeRows(const tree_node* document)
{
    QList<QStringList> out;
    const tree_node* streams = tree_node_find_child(document, "streams");
    for (const tree_node* osm = tree_node_child(streams); osm; osm = tree_node_next(osm)) {
        if (!tree_node_is(osm, "osm"))
            continue;
        QStringList rows;
        for (const tree_node* serv = tree_node_child(tree_node_find_child(osm, "servs")); serv;
             serv = tree_node_next(serv)) {
            if (!tree_node_is(serv, "serv"))
                continue;
            QStringList pids;
            for (const tree_node* sm = tree_node_child(tree_node_find_child(serv, "streams")); sm; sm = tree_node_next(sm))
                if (tree_node_is(sm, "sm"))
                    pids << QString::number(tree_node_dec_or_hex(tree_node_find_child(sm, "ipid")));
            pids.sort();
            const auto number = [serv](const char* key) {
                return QString::number(tree_node_dec_or_hex(tree_node_find_child(serv, key)));
            };
            QString names;
            for (const tree_node* d = tree_node_child(tree_node_find_child(serv, "sdt_d")); d && names.isEmpty();
                 d = tree_node_next(d))
                names = serviceNames(d);
            rows << QStringLiteral("%1 %2 %3 [%4] %5")
                        .arg(number("ipn"), number("ipmt_p"), number("ipcr_p"), pids.join(QLatin1Char(' ')), names);
        }
        rows.sort();
        out << rows;
    }
    return out;
}

// The same rows from `ffprobe -show_programs -of json` of the stream file.
QStringList ffprobeRows(const QString& file, bool* ok)
{
    const QByteArray json = TestSupport::runTool(
        QStringLiteral("ffprobe"), {"-v", "error", "-show_programs", "-of", "json", file}, ok);
    QStringList rows;
    for (const QJsonValue p : QJsonDocument::fromJson(json).object().value("programs").toArray()) {
        const QJsonObject programme = p.toObject();
        const QJsonObject tags = programme.value("tags").toObject();
        QStringList pids;
        for (const QJsonValue st : programme.value("streams").toArray())
            pids << QString::number(st.toObject().value("id").toString().toUInt(nullptr, 16));
        pids.sort();
        rows << QStringLiteral("%1 %2 %3 [%4] %5")
                    .arg(programme.value("program_num").toInt())
                    .arg(programme.value("pmt_pid").toInt())
                    .arg(programme.value("pcr_pid").toInt())
                    .arg(pids.join(QLatin1Char(' ')), tags.value("service_provider").toString() + QLatin1Char('/') +
                                                          tags.value("service_name").toString());
    }
    rows.sort();
    return rows;
}

}  // namespace

class TestStreamerSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim sim;
    QTemporaryDir streams;
    bool labReady = false;

    QString streamFile() const { return streams.filePath(QStringLiteral("two.ts")); }

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        dvb_cp_create_all();
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("streamer");
        o.serial = kSerial;
        o.hardwareType = kType;
        o.tcpPort = 31145;
        const QString started = TestSupport::startSimInLab(lab, sim, o, 1, 31145);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QVERIFY(streams.isValid());
        QVERIFY(StreamerTest::playScanStream(sim, streamFile()));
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
        QVERIFY(StreamerTest::scanAllInputs(page));
        StreamerOutputItem* root = page.streamerTree()->ensureRootItem();
        for (int n = 0; n < StreamerTest::kPlayedInputs; ++n) {
            OutputStreamItem* s = StreamerTest::addStream(
                root, QStringLiteral("%1 %2").arg(OutputStreamItem::defaultName()).arg(n + 1));
            StreamerTest::dropProgrammes(page, n, s);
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
        QCOMPARE(boxes.texts().last(), QStringLiteral("Переназначено номеров программ: 4\nПереназначено PID-ов: 12"));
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
        tree_node* received = nullptr;
        QCOMPARE(tree_parse_text(unpacked.constData(), &received), 0);
        const QList<QStringList> rows = programmeRows(received);
        tree_free(received);
        const QStringList probed = ffprobeRows(streamFile(), &ok);
        QVERIFY(ok && !probed.isEmpty());
        QCOMPARE(rows, QList<QStringList>(StreamerTest::kPlayedInputs, probed));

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
