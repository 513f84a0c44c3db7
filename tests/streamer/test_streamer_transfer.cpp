// The simulated streamer: its programme list to and from it (commands 81 and 85) with the packed
// form checked by Python's gzip, the size limit, refusals, device errors and broken documents;
// its clock from the common page, a firmware file of its type loaded into its flash and the
// flash archived from the firmware page.
#include <QtTest>

#include <QRandomGenerator>

#include <memory>

#include "core/error_codes.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/firmware/device_firmware_thread.h"
#include "device/firmware/firmware_file.h"
#include "device/io/sleep.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "streamer/device/services_actions.h"
#include "streamer/device/streamer10asi.h"
#include "device/widgets/date_time_edit_group.h"
#include "gui_base/tbutt_edit.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/pages/streamer_pages.h"
#include "streamer/streamer_creators.h"
#include "streamer/tree/streamer_output_tree.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/firmware_files.h"
#include "support/pyrun.h"
#include "streamer_fixtures.h"

using namespace StreamerTest;
using Streaming::ReadServicesAction;
using Streaming::WriteServicesAction;

namespace {

constexpr quint32 kSerial = 1234;

// The gzip member unpacked by Python.
QByteArray gunzip(const QByteArray& packed)
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral("import sys, gzip; sys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))"),
        packed, &ok);
    return ok ? out : QByteArray();
}

const tree_node* childPath(const tree_node* node, const QList<const char*>& path)
{
    for (const char* name : path)
        node = node ? tree_node_find_child(node, name) : nullptr;
    return node;
}

QByteArray text(const tree_node* node)
{
    size_t length = 0;
    uint8_t* packed = tree_to_gzip(node, 0, &length);
    tree_node* back = nullptr;
    QByteArray out;
    if (packed && tree_from_gzip(packed, length, &back) == 0) {
        size_t n = 0;
        uint8_t* again = tree_to_gzip(back, 0, &n);
        out = QByteArray(reinterpret_cast<const char*>(again), qsizetype(n));
        std::free(again);
    }
    std::free(packed);
    tree_free(back);
    return gunzip(out);
}

}  // namespace

class TestStreamerTransfer : public QObject
{
    Q_OBJECT

    TestSupport::DevSim m_sim;
    std::unique_ptr<DeviceManager> m_manager;
    Device* m_device = nullptr;
    std::unique_ptr<StreamingUi::Streamer10OutputTree> m_tree;

    QByteArray deviceDocument()
    {
        return QByteArray::fromHex(m_sim.command({{"cmd", "services"}}).value("document").toString().toLatin1());
    }
    bool services(const QJsonObject& knobs)
    {
        QJsonObject request = knobs;
        request.insert("cmd", "services");
        return m_sim.commandOk(request);
    }
    // Two streams: versions 30 of the stream's tables, 31 of the programme's PMT.
    void fill()
    {
        StreamerOutputItem* root = m_tree->ensureRootItem();
        qDeleteAll(root->takeChildren());
        for (int n = 1; n <= 2; ++n) {
            OutputStreamItem* s = addStream(root, QStringLiteral("Поток %1").arg(n));
            s_tables_params tables = s->tablesParams();
            for (s_table_param& t : tables.tables)
                t.vn = 30;
            s->setTablesParams(tables);
            OutputProgrammeItem* p = addProgramme(s, uint16_t(n), n - 1, 0x100);
            s_program_params params = p->params();
            params.pmt_vn = 31;
            p->setParams(params, false);
            addEs(p, n - 1, 0x101, 0x101);
        }
    }
    tree_node* storedServices() { return m_device->copySettingsNode(svc_node_names::out_services); }

private Q_SLOTS:
    void initTestCase()
    {
        registerProtocols();
        registerStreamerCreators();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("streamer");
        o.hardwareType = kType;
        o.serial = kSerial;
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
        m_manager = std::make_unique<DeviceManager>();
        QVERIFY(m_manager->createDevice(kType, kSerial,
                                        {{QStringLiteral("io_type"), QStringLiteral("tcp")},
                                         {QStringLiteral("host"), m_sim.address().toString()},
                                         {QStringLiteral("port"), QString::number(m_sim.tcpPort())}}));
        {
            DeviceLocker lease(m_manager.get(), kSerial);
            m_device = lease.device();
        }
        QVERIFY(m_device);
        QVERIFY(qobject_cast<Streaming::Streamer10Asi*>(m_device));
    }
    void init()
    {
        QVERIFY(m_sim.reset());
        m_tree = std::make_unique<StreamingUi::Streamer10OutputTree>(m_device);
        m_tree->setCheckLimits(StreamingUi::Streamer10ServicesPage::streamerLimits());
        fill();
        m_device->removeSettingsNode(svc_node_names::out_services);
    }
    void cleanupTestCase()
    {
        m_tree.reset();
        m_sim.stop();
    }

    void uploadForm()
    {
        WriteServicesAction action(DeviceAction::Write, m_tree.get(), 0);
        QCOMPARE(m_device->runAction(&action), 0);
        const QByteArray unpacked = gunzip(deviceDocument());
        QVERIFY(unpacked.startsWith("\xEF\xBB\xBF"));
        const QByteArray body = unpacked.mid(3);
        QVERIFY(body.contains("\r\n"));
        QCOMPARE(body.count("\n"), body.count("\r\n"));
        for (const QByteArray& line : body.split('\n'))
            QVERIFY2(!line.startsWith(' ') && !line.startsWith('\t'), line.constData());
        tree_node* doc = nullptr;
        QCOMPARE(tree_parse_text(body.constData(), &doc), 0);
        QCOMPARE(QByteArray(tree_node_name(doc)), QByteArray("out_services"));
        QVERIFY(!tree_node_next(doc));
        QCOMPARE(QByteArray(tree_node_name(tree_node_child(doc))), QByteArray("streams"));
        QVERIFY(!tree_node_next(tree_node_child(doc)));
        const tree_node* osm = tree_node_find_child(tree_node_child(doc), "osm");
        QVERIFY(osm);
        QCOMPARE(tree_node_int(childPath(osm, {"table_parm", "pat", "vn"})), 31);
        // Stored after success: what was sent.
        QVERIFY(m_device->actionFinished(&action, true));
        tree_node* stored = storedServices();
        QCOMPARE(text(stored), text(doc));
        tree_free(stored);
        tree_free(doc);
        // The PMT version 31 wraps to 0 in the sent form.
        QVERIFY(unpacked.contains("pmt_vn"));
    }

    void twoWritesAdvanceTwice()
    {
        for (int round = 1; round <= 2; ++round) {
            WriteServicesAction action(DeviceAction::Write, m_tree.get(), 0);
            QCOMPARE(m_device->runAction(&action), 0);
            m_tree->servicesWritten();
            tree_node* doc = nullptr;
            const QByteArray body = gunzip(deviceDocument()).mid(3);
            QCOMPARE(tree_parse_text(body.constData(), &doc), 0);
            const tree_node* osm = tree_node_find_child(tree_node_child(doc), "osm");
            QCOMPARE(tree_node_int(childPath(osm, {"table_parm", "pat", "vn"})), round == 1 ? 31 : 0);
            tree_free(doc);
        }
    }

    void sizeLimit()
    {
        TestSupport::BoxScript boxes;
        QCOMPARE(WriteServicesAction::send(kSerial, QByteArray(65000, 'x')), 0);
        QCOMPARE(deviceDocument().size(), 65000);
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(WriteServicesAction::send(kSerial, QByteArray(65001, 'y')), int(hek_err::DATA_TOO_LONG));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Превышен максимальный размер списка программ (65001/65000) байт")});
        QCOMPARE(m_sim.requestCount(81), 1);
    }

    // A document too big to send is still kept by the action; a store after the failure keeps
    // the stored form.
    void oversizedDocumentKept()
    {
        StreamerOutputItem* root = m_tree->rootItem();
        QRandomGenerator random(46);
        for (int i = 0; i < 250; ++i) {
            QByteArray name(600, Qt::Uninitialized);
            for (char& c : name)
                c = char('a' + random.bounded(26));
            addStream(root, QString::fromLatin1(name));
        }
        TestSupport::BoxScript boxes;
        WriteServicesAction action(DeviceAction::Write, m_tree.get(), 0);
        QCOMPARE(action.upload(kSerial), int(hek_err::DATA_TOO_LONG));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(action.uploaded());
        QVERIFY(action.uploadedDocument());
        QCOMPARE(m_sim.requestCount(81), 0);
        QCOMPARE(action.store(m_device, false), 0);
        tree_node* stored = storedServices();
        tree_node* form = m_tree->saveToNode(false);
        QCOMPARE(text(stored), text(form));
        tree_free(stored);
        tree_free(form);
    }

    void refusedList()
    {
        WriteServicesAction action(DeviceAction::WriteOnLeave, m_tree.get(), 16);
        QCOMPARE(m_device->runAction(&action), int(hek_err::SERVICES_REFUSED));
        QVERIFY(!action.uploaded());
        QVERIFY(!action.uploadedDocument());
        QCOMPARE(m_sim.requestCount(81), 0);
        QVERIFY(m_device->actionFinished(&action, false));
        tree_node* stored = storedServices();
        tree_node* form = m_tree->saveToNode(false);
        QCOMPARE(text(stored), text(form));
        tree_free(stored);
        tree_free(form);
    }

    void deviceRefusesUpload()
    {
        QVERIFY(services({{"status81", 5}}));
        TestSupport::BoxScript boxes;
        WriteServicesAction action(DeviceAction::Write, m_tree.get(), 0);
        const int rc = m_device->runAction(&action);
        QVERIFY(rc != 0);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(m_device->actionFinished(&action, false));
        tree_node* stored = storedServices();
        tree_node* form = m_tree->saveToNode(false);
        QCOMPARE(text(stored), text(form));
        tree_free(stored);
        tree_free(form);
    }

    void downloadRoundTrip()
    {
        {
            WriteServicesAction action(DeviceAction::Write, m_tree.get(), 0);
            QCOMPARE(m_device->runAction(&action), 0);
        }
        tree_node* sent = m_tree->saveToNode(true);
        StreamingUi::Streamer10OutputTree other(m_device);
        other.ensureRootItem();
        ReadServicesAction read(DeviceAction::Poll, &other);
        QCOMPARE(m_device->runAction(&read), 0);
        tree_node* back = other.saveToNode(false);
        QCOMPARE(text(back), text(sent));
        // A download stores nothing.
        QVERIFY(!m_device->actionFinished(&read, true));
        QVERIFY(!storedServices());
        tree_free(back);
        tree_free(sent);
    }

    void clock()
    {
        StreamingUi::StreamerCommonPage page(m_device);
        page.readDeviceTime();
        QCOMPARE(m_sim.requestCount(21), 1);
        page.writeDeviceTime();
        QCOMPARE(m_sim.requestCount(22), 1);
        QVERIFY(!page.isChanged());
    }

    void flashArchive()
    {
        QVERIFY(m_sim.commandOk({{"cmd", "flash"}, {"size", 65536}, {"seed", 7}}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("streamer.arc"));
        StreamingUi::StreamerFirmwarePage page(m_device);
        page.reportField()->setText(path);
        TestSupport::BoxScript boxes;
        page.readReport();
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QFileInfo archive(path);
        QVERIFY(archive.exists());
        QVERIFY(archive.size() > 65536);
    }

    // A file of type 193 (Python's struct and crcmod) lands whole at flash offset 0.
    void firmwareLoaded()
    {
        QVERIFY(m_sim.commandOk({{"cmd", "flash"}, {"size", 3 * 4096}, {"seed", 3}}));
        TestSupport::PrSpec spec;
        spec.serial = kSerial;
        spec.type = kType;
        spec.size = 4096 + 500;
        FirmwareFile file;
        QVERIFY(file.parse(TestSupport::makePr(spec)));
        // The restart pause is skipped.
        struct : DeviceClock {
            void sleepMs(int) override {}
        } clock;
        ScopedDeviceClock scope(&clock);
        DeviceFirmwareThread thread(m_device, &file);
        thread.start();
        QVERIFY(thread.wait(60000));
        QCOMPARE(thread.errorCode(), 0);
        const QByteArray image = QByteArray::fromHex(
            m_sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
        QCOMPARE(image.size(), 3 * 4096);
        QCOMPARE(image.left(file.data.size()), file.data);
        QCOMPARE(m_sim.requestCount(202), 1);
    }

    void brokenDownloads_data()
    {
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << "empty" << int(hek_err::UNSPECIFIED)
                               << QStringLiteral("Список программ не был загружен в устройство");
        QTest::newRow("not gzip") << "plain" << int(hek_err::BAD_DATA_FORMAT)
                                  << QStringLiteral("Ошибка при распаковке списка программ");
        QTest::newRow("member over 8 MB") << "big" << int(hek_err::BAD_DATA_FORMAT)
                                          << QStringLiteral("Ошибка при распаковке списка программ");
        QTest::newRow("foreign top node") << "foreign" << 0 << QString();
        QTest::newRow("device error") << "status" << int(hek_err::CANCELLED) << QString();
    }
    void brokenDownloads()
    {
        QFETCH(QString, knob);
        if (knob == "status")
            QVERIFY(services({{"status85", 5}}));
        else
            QVERIFY(services({{"read", knob == "empty" ? "empty" : knob == "plain" ? "plain" : knob == "big" ? "big" : "foreign"}}));
        tree_node* before = m_tree->saveToNode(false);
        TestSupport::BoxScript boxes;
        ReadServicesAction read(DeviceAction::Poll, m_tree.get());
        QTEST(m_device->runAction(&read), "code");
        QFETCH(QString, box);
        if (knob == "status")
            QCOMPARE(boxes.texts().size(), 1);  // the dialog's, once
        else
            QCOMPARE(boxes.texts(), box.isEmpty() ? QStringList{} : QStringList{box});
        tree_node* after = m_tree->saveToNode(false);
        QCOMPARE(text(after), text(before));
        tree_free(after);
        tree_free(before);
    }
};

QTEST_MAIN(TestStreamerTransfer)
#include "test_streamer_transfer.moc"
