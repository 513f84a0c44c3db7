// The EPG device threads against the simulator: properties, runtime parameters both ways, the
// image in 4096-byte blocks with its commit, and every refusal of the device or of the checks.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../device/sim_device.h"
#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "epg/device/tepg_device_threads.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg_fixtures.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

using namespace SimWorkers;

namespace {

// Eleven 32-bit words, 44 bytes, that the simulated device returns for command 500. The tests rely
// on word 1 (zero means no EPG), word 2 (version, 0x00020001 for 2.0.1), words 4 to 7 (the limits
// end_to_end copies into the image request) and word 8 (shortest present/following period, 40
// msec).
const QJsonArray kInfo{0, 1, 0x00020001, 0, 0x100000, 0x400000, 0x10000, 64, 40, 1000, 2000};

// The pattern repeats after 148 bytes, which does not divide 4096, so the second block starts with
// 108 where the first starts with 0. A swapped or repeated block therefore changes the committed
// file.
QByteArray bytes_of(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 % 0x94);
    return b;
}

}  // namespace

// Each test sets up the simulator over its control channel, runs one device thread to its end
// through run(), then compares the error, the progress values and the command codes the simulator
// saw. As used here, 500 asks for the properties, 504 reads the settings, 503 writes them, 501
// carries an image block, 505 commits the image and 506 restarts.
class TestEpgDeviceThreads : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Declared after sim, so it is destroyed first, while the simulator object still exists.
    DeviceManager manager;

    // Runs the thread to its end; the progress values it reported, with or without a text.
    QList<int> run(ProgressThread& t)
    {
        QList<int> out;
        QMutex mutex;
        // Called in the thread that emits the signal, not in the test's thread, hence the lock
        // around the list.
        const auto note = [&](int v) {
            QMutexLocker lock(&mutex);
            out << v;
        };
        // The connection must be direct: t lives in the test's thread, which is blocked in wait()
        // below, so a queued call would not be delivered before the list is returned.
        connect(&t, &ProgressThread::progressValueChanged, &t, note, Qt::DirectConnection);
        connect(&t, &ProgressThread::progressChanged, &t, [note](int v, const QString&) { note(v); },
                Qt::DirectConnection);
        t.start();
        // QVERIFY contains a plain return, which does not compile in a function returning a list;
        // the void lambda gives it a place to return from.
        [&] { QVERIFY(t.wait(120000)); }();
        return out;
    }
    QList<int> codes() { return EpgTest::epg_codes(sim); }
    QJsonObject state() { return sim.command({{"cmd", "payload_state"}}); }

private Q_SLOTS:
    void initTestCase()
    {
        // The code tables come first because end_to_end encodes titles and parses "rus". The
        // creator has to be registered before createDevice asks for kSimType, and the simulator
        // must be running before its address and port are read.
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        DeviceFactory::instance().registerCreator(kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        // Port 0 lets the system choose a free local port, so a run does not depend on a fixed
        // one.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial, UdpIo::makeParams(sim.address(), sim.udpPort())));
    }
    // Qt Test calls this before each test function and again before each data row. The info words,
    // fail_block and commit_file are put back here because single rows change them.
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"info", kInfo}, {"strict", true}, {"fail_block", 0}, {"commit_file", ""}}));
        // Comes last, so that codes() holds the commands of the thread under test and none from
        // the preparation.
        QVERIFY(sim.resetCounts());
    }

    void support()
    {
        Epg::tepg_device_info info;
        Epg::tepg_query_device_support_thread t(&info, kSimSerial);
        QCOMPARE(t.progressState().dialogWidth, 380);
        QCOMPARE(run(t), QList<int>{1});
        QCOMPARE(t.errorCode(), 0);
        // Word 7 of kInfo; it shows that the reply reached the caller's structure through the
        // pointer.
        QCOMPARE(info.words[7], 64u);
        QCOMPARE(codes(), QList<int>{500});
    }

    // A row either scripts the raw reply to 500 or leaves the script empty and changes the info
    // words. The first kind tests the handling of a failed or malformed reply, the second the
    // checks on a well-formed one.
    void refused_properties_data()
    {
        QTest::addColumn<QJsonArray>("script");  // for 500; empty: the words below
        QTest::addColumn<QJsonArray>("words");
        QTest::addColumn<QString>("text");
        const QString unsupported = QStringLiteral("Данная версия ПО устройства не поддерживает EPG.");
        // The thread must turn this status into the same "not supported" text that word 1 = 0
        // gives.
        QTest::newRow("0x1F40028") << QJsonArray{QJsonObject{{"status", 0x1F40028}}} << kInfo << unsupported;
        QJsonArray no_epg = kInfo;
        no_epg[1] = 0;
        QTest::newRow("word 1 = 0") << QJsonArray() << no_epg << unsupported;
        QTest::newRow("empty reply") << QJsonArray{QJsonObject{{"status", 0}}} << kInfo
                                     << "Недопустимый ответ от устройства";
        // 86 hex digits make 43 bytes, one short of the 44 that eleven words need.
        QTest::newRow("43 bytes") << QJsonArray{QJsonObject{{"data", QString(86, QLatin1Char('0'))}}} << kInfo
                                  << "Недопустимый ответ от устройства";
        // 0x10005 has to be shown as 1.0.5, next to the program's own 2.0.1.
        QJsonArray old = kInfo;
        old[2] = 0x10005;
        QTest::newRow("version 1.0.5") << QJsonArray() << old
                                       << "Версия EPG в устройстве (1.0.5) несовместима с\nверсией EPG управляющей программы (2.0.1)";
    }
    void refused_properties()
    {
        QFETCH(QJsonArray, script);
        QFETCH(QJsonArray, words);
        QFETCH(QString, text);
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"info", words}}));
        if (!script.isEmpty())
            QVERIFY(sim.setScript(500, script));
        epg_runned_params params;
        epg_runned_params_default(&params);
        Epg::tepg_query_settings_thread t(&params, kSimSerial);
        run(t);
        // Unusable properties are reported as NO_CONNECTION whatever the cause, so only the text
        // tells the rows apart. The code list proves that the thread stopped there and did not go
        // on to 504.
        QCOMPARE(t.errorCode(), int(hek_err::NO_CONNECTION));
        QCOMPARE(t.errorText(), text);
        QCOMPARE(codes(), QList<int>{500});
    }

    void read_settings()
    {
        // Value-initialised and not passed through epg_runned_params_default, so the 2 found in
        // sh_near4_d below is expected to come from the device.
        epg_runned_params params{};
        Epg::tepg_query_settings_thread t(&params, kSimSerial);
        QCOMPARE(run(t), (QList<int>{1, 2}));
        QCOMPARE(t.errorCode(), 0);
        QCOMPARE(params.sh_near4_d, 2u);
        QCOMPARE(codes(), (QList<int>{500, 504}));
    }

    // Three ways for a successful 504 to carry unusable data: nothing, 4091 bytes of 0x11 that are
    // not gzip, and proper gzip whose text has a root node other than epg_runned_params.
    void refused_settings_reply_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QString();
        QTest::newRow("4091 bytes") << QString(2 * 4091, QLatin1Char('1'));
        bool ok = false;
        QTest::newRow("another root") << QString::fromLatin1(TestSupport::runPython(
            QStringLiteral("import gzip, sys\nsys.stdout.write(gzip.compress(b'other={\\n flags=1\\n}\\n').hex())\n"), {}, &ok));
    }
    void refused_settings_reply()
    {
        QFETCH(QString, hex);
        QVERIFY(sim.setScript(504, QJsonArray{QJsonObject{{"data", hex}}}));
        epg_runned_params params{};
        Epg::tepg_query_settings_thread t(&params, kSimSerial);
        run(t);
        // A bad settings reply is BAD_REPLY, unlike bad properties, which give NO_CONNECTION.
        QCOMPARE(t.errorCode(), int(hek_err::BAD_REPLY));
    }

    // The 503 payload through Python's gzip: the node and its seven children in order.
    void write_settings()
    {
        epg_runned_params params;
        epg_runned_params_default(&params);
        params.flags = 0;
        params.pf_t = 20;  // below word 8, present/following off: back to 500
        Epg::tepg_load_settings_thread t(&params, kSimSerial);
        QCOMPARE(run(t), (QList<int>{1, 2, 3}));
        QCOMPARE(t.errorCode(), 0);
        // The thread corrects the caller's own structure: 20 is below the device's 40, but with
        // the flag off this is no error, and the period goes back to 500.
        QCOMPARE(params.pf_t, 500u);
        QCOMPARE(codes(), (QList<int>{500, 503, 506}));
        bool ok = false;
        // The simulator keeps the 503 payload as hex; Python reads it from standard input and
        // unpacks it, so the check does not depend on the program's own gzip code.
        const QByteArray text = TestSupport::runPython(
            QStringLiteral("import gzip, sys\nsys.stdout.write(gzip.decompress(bytes.fromhex(sys.stdin.read())).decode())\n"),
            state().value("epg_settings").toString().toLatin1(), &ok);
        QVERIFY(ok);
        QStringList names;
        // A line with '=' gives the name before it. The root line "epg_runned_params={" counts
        // too, while the closing brace has no '=' and drops out.
        for (const QByteArray& line : text.split('\n'))
            if (line.contains('='))
                names << QString::fromLatin1(line.trimmed().split('=').first());
        QCOMPARE(names, QStringList({"epg_runned_params", "flags", "pf_t", "sh_near_t", "sh_far_t", "sh_near4_d",
                                     "sh_far4_d", "sh_trunc_mode"}));
    }

    void write_refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sent");
        // The default flags leave present/following on, so 20 against the device's 40 is refused
        // right after 500, and nothing is written.
        QTest::newRow("pf on below the device's period")
            << "pf" << int(hek_err::BAD_ARGUMENT)
            << "продолжительность цикла present/following\nтаблицы EPG для данного устройства не может\nбыть меньше, чем 40 msec"
            << QList<int>{500};
        // The settings have already been sent with 503 when 506 fails; the device's status 5 and
        // its text become the thread's error.
        QTest::newRow("restart fails") << "restart" << 5 << "Перегрев" << QList<int>{500, 503, 506};
    }
    void write_refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QList<int>, sent);
        epg_runned_params params;
        epg_runned_params_default(&params);
        if (what == u"pf")
            params.pf_t = 20;
        else
            QVERIFY(sim.setScript(506, QJsonArray{QJsonObject{{"status", 5}, {"text", "Перегрев"}}}));
        Epg::tepg_load_settings_thread t(&params, kSimSerial);
        const QList<int> progress = run(t);
        QCOMPARE(t.errorCode(), code);
        // Compared at the end only, which leaves room for words the thread may put in front of the
        // device's text.
        QVERIFY2(t.errorText().endsWith(text), qPrintable(t.errorText()));
        QCOMPARE(codes(), sent);
        // Step 3 is reported even though the restart it stands for is refused.
        if (what == u"restart")
            QCOMPARE(progress.last(), 3);
    }

    // The range is one step for the properties, one for each block and one for the commit: 4096
    // bytes give 1 + 1 + 1 = 3, 4097 give 1 + 2 + 1 = 4. An image of exactly 4096 bytes must not
    // be followed by an empty block.
    void load_table_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("range");
        QTest::addColumn<QList<int>>("blocks");  // lengths; the last with the flag
        QTest::newRow("4096") << 4096 << 3 << QList<int>{4096};
        QTest::newRow("4097") << 4097 << 4 << QList<int>{4096, 1};
    }
    void load_table()
    {
        QFETCH(int, size);
        QFETCH(int, range);
        QFETCH(QList<int>, blocks);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("committed.bin"));
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"commit_file", file}}));
        const QByteArray image = bytes_of(size);
        Epg::tepg_load_epg_table_thread t(&image, kSimSerial);
        // Known from the image size alone, before the thread has started or asked the device
        // anything.
        QCOMPARE(t.progressState().progressRange, range);
        const QList<int> progress = run(t);
        QCOMPARE(t.errorCode(), 0);
        QCOMPARE(progress.last(), range);
        QList<int> sent{500};
        for (int i = 0; i < blocks.size(); ++i)
            sent << 501;
        sent << 505;
        QCOMPARE(codes(), sent);
        const QJsonArray logged = state().value("epg_blocks").toArray();
        QCOMPARE(logged.size(), blocks.size());
        for (int i = 0; i < blocks.size(); ++i) {
            // A logged block is offset, last-block flag and length. For 4097 bytes the log has to
            // be (0, 0, 4096) and (4096, 1, 1).
            const QJsonArray b = logged[i].toArray();
            QCOMPARE(b[0].toInt(), i * 4096);
            QCOMPARE(b[1].toInt(), i + 1 == blocks.size() ? 1 : 0);
            QCOMPARE(b[2].toInt(), blocks[i]);
        }
        QFile committed(file);
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QCOMPARE(committed.readAll(), image);
    }

    // A failing block must stop the load before the third block and the commit. The size checks
    // need word 4 from the device, so 500 is sent even for an image that is then refused, the
    // empty one included.
    void load_refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("block 2 of 3 fails") << "block" << 0x1F4002C << QList<int>{500, 501, 501};
        QTest::newRow("larger than word 4") << "large" << int(hek_err::BAD_ARGUMENT) << QList<int>{500};
        QTest::newRow("empty") << "empty" << int(hek_err::BAD_ARGUMENT) << QList<int>{500};
    }
    void load_refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        QFETCH(QList<int>, sent);
        // 12278 bytes: two full blocks and one of 4086.
        QByteArray image = bytes_of(3 * 4096 - 10);
        if (what == u"block") {
            QVERIFY(sim.commandOk({{"cmd", "epg"}, {"fail_block", 2}}));
        } else if (what == u"large") {
            QJsonArray small = kInfo;
            // Word 4 becomes 0x10000 and the image is one byte longer, so the row tests the exact
            // limit.
            small[4] = 0x10000;
            QVERIFY(sim.commandOk({{"cmd", "epg"}, {"info", small}}));
            image = bytes_of(0x10001);
        } else {
            image.clear();
        }
        Epg::tepg_load_epg_table_thread t(&image, kSimSerial);
        run(t);
        QCOMPARE(t.errorCode(), code);
        if (code == int(hek_err::BAD_ARGUMENT))
            QCOMPARE(t.errorText(), QStringLiteral("Неверные параметры функции"));
        QCOMPARE(codes(), sent);
    }

    // Three channels of seven days built with the device's limits, loaded and committed; the
    // committed file passes the Python image checker.
    void end_to_end()
    {
        tepg_src_table table;
        QList<tepg_event*> events;
        // 168 one-hour events for each of the three channels, back to back, 504 in all.
        for (int c = 1; c <= 3; ++c)
            for (int i = 0; i < 7 * 24; ++i) {
                auto* e = new tepg_event;
                e->channel_id = QString::number(c);
                e->start = {734139, 0};
                // Carries full days into the day number: i = 24 gives day 734140 at 0 ms.
                dvbtime_add_seconds(&e->start, &e->start, int64_t(i) * 3600);
                e->duration = 3600;
                tepg_event_text text;
                text.language = iso639_code_parse3("rus");
                text.title = EpgTest::dvb(QStringLiteral("Передача %1").arg(i));
                e->add_text(text);
                events.append(e);
            }
        tepg_from_file_report report(200);
        QString error;
        QVERIFY2(table.import_events({}, events, Epg::tepg_load_options(), report, &error), qPrintable(error));

        Epg::tepg_device_info info;
        Epg::tepg_query_device_support_thread query(&info, kSimSerial);
        run(query);
        QCOMPARE(query.errorCode(), 0);
        Epg::tepg_image_request request;
        // The limits come from the device's reply and not from kInfo, as a caller of the real
        // threads would take them.
        request.max_image = info.words[4];
        request.max_total = info.words[5];
        request.max_channel_payload = info.words[6];
        request.max_channels = info.words[7];
        for (int c = 1; c <= 3; ++c) {
            // One link for each channel; its number doubles as the service id, and its byte limit
            // is the device's whole channel payload.
            Epg::tepg_image_link link;
            link.channel = uint32_t(c);
            link.service_id = uint16_t(c);
            link.byte_limit = info.words[6];
            link.short_from_extended = 0;
            request.links.append(link);
        }
        tfull_create_epg_report built;
        const QByteArray image = table.build_image(request, &built, &error);
        QVERIFY2(!image.isEmpty(), qPrintable(error));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("committed.bin"));
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"commit_file", file}}));
        Epg::tepg_load_epg_table_thread load(&image, kSimSerial);
        run(load);
        QCOMPARE(load.errorCode(), 0);
        bool ok = false;
        // The checker reads the file the simulator wrote at the commit, so it covers the transfer
        // as well as the builder.
        const QByteArray out = TestSupport::runTool(
            TestSupport::pythonPath(), {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/epg_image_check.py"), QStringLiteral("image"), file},
            &ok);
        QVERIFY2(ok, out.constData());
        QFile committed(file);
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QCOMPARE(committed.readAll(), image);
    }
};

QTEST_MAIN(TestEpgDeviceThreads)
#include "test_device_threads.moc"
