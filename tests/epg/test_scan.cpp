// The EPG scans of device inputs against the simulator: whole inputs with their SDT names,
// selected programmes, inputs without signal or with present/following only, equal PIDs, the
// progress text, and the device's refusals.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <list>

#include "support/scan_support.h"
#include "../device/sim_device.h"
#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/device/tepg_scan_threads.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_event.h"
#include "epg/settings/tepg_scan_params.h"
#include "support/devsim.h"

using namespace SimWorkers;

namespace {

// Schedule-actual EIT of services 1 (two sections) and 2 of TS 7, other EIT of service 3 of
// TS 8 and present/following of service 1 on PID 18; the SDT names 1 and 2 on `sdt_pid`.
QString stream(bool schedule, int sdt_pid = 17)
{
    // %1 becomes a Python truth value and %2 the SDT's PID. Python's toordinal plus 366 is the day
    // count used by the events' start.day, and taking off 678942 gives the MJD that EIT carries:
    // 734387 + 366 - 678942 = 55811 for 07.09.2011.
    return QStringLiteral(
               "import datetime\n"
               "mjd = datetime.date(2011, 9, 7).toordinal() + 366 - 678942\n"
               "E = t.event_entry\n"
               "s1 = [t.eit([E(1, mjd, 3*3600, 3600, title='A1')], service_id=1, tsid=7, sn=0, lsn=1),\n"
               "      t.eit([E(2, mjd, 4*3600, 3600, title='A2')], service_id=1, tsid=7, sn=1, lsn=1)]\n"
               "s2 = [t.eit([E(10, mjd, 3*3600, 1800, title='B1')], service_id=2, tsid=7)]\n"
               "oth = [t.eit([E(20, mjd, 3*3600, 600, title='C1')], tid=0x60, service_id=3, tsid=8)]\n"
               "pf = [t.eit([E(30, mjd, 3*3600, 600, title='P1')], tid=0x4E, service_id=1, tsid=7)]\n"
               "eit = (s1 + s2 + oth + pf) if %1 else pf\n"
               "sdt = [t.sdt(7, 1, [(1, 'One', 'P'), (2, 'Two', 'P')])]\n"
               "ts = b''.join(t.packets(18, eit) + t.packets(%2, sdt) + [t.null_packet()] * 20)\n")
        .arg(schedule ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(sdt_pid);
}

// Turns a service's sections into lines of event id, title, start in seconds of the day and
// duration, such as "1 A1 10800 3600" for the 03:00 event. parse_events allocates the events and
// leaves them to the caller, so each is deleted once its line is made.
QStringList titles(const Epg::tdvb_one_service_epg_table_scan& service)
{
    std::list<tepg_event*> events;
    service.parse_events(&events, Epg::eit_parser(), Epg::eit_event_deleter());
    QStringList out;
    for (tepg_event* e : events) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(e->event_id)
                   .arg(dvb_text_decode(e->texts.value(0).title))
                   .arg(e->start.ms / 1000)
                   .arg(e->duration);
        tepg_event_delete(e);
    }
    return out;
}

// Looks up one service by its full key, whose third part is 1 throughout these streams. The result
// points into the collection and holds only as long as that does; it is null when the service was
// not found.
const Epg::tdvb_one_service_epg_table_scan* service(const Epg::tdvb_epg_table_scan_collection& c,
                                                    uint8_t actual, uint16_t ts, uint16_t sid)
{
    const auto it = c.entries.find({actual, ts, 1, sid});
    return it == c.entries.end() ? nullptr : &it->second;
}

}  // namespace

// A test loads streams into the simulator with input(), starts a scan thread through run(), and
// then looks in three places: the result object, the thread's signals and the simulator's record
// of requests. The simulator and the device made in initTestCase live through the whole run, while
// init() puts the simulator's settings and params back before each test.
class TestEpgScan : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    // With this clock installed by ScopedDeviceClock, the wait of epg_wait_time passes in device
    // time and not in real seconds.
    ManualDeviceClock fast;
    // The scan threads get its address, so a test makes its changes before the thread starts.
    Epg::tepg_scan_params params;

    // Builds the stream with Python and hands it to the simulator as hex text inside a JSON
    // command. Inputs count from 0 here but from 1 in the messages: input 0 is "входа 1". The
    // return value tells whether the simulator took the command.
    bool input(int n, const QString& body, bool signal = true)
    {
        const QByteArray ts = ScanTest::pyTs(body);
        return sim.commandOk({{"cmd", "capture"}, {"input", n},
                              {"hex", QString::fromLatin1(ts.toHex())}, {"signal", signal},
                              {"rate", 2000000}});
    }

    QList<int> run(ProgressThread& t)
    {
        // The spy is connected before the start, so no early progress value is missed.
        QSignalSpy values(&t, &ProgressThread::progressValueChanged);
        t.start();
        // QVERIFY leaves its function with a bare return, which doesn't compile in one that
        // returns a list; the void lambda takes that return instead. The wait gives up after two
        // minutes.
        [&] { QVERIFY(t.wait(120000)); }();
        QList<int> out;
        for (const auto& v : values)
            out << v.at(0).toInt();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        // The creator has to be registered before createDevice below can make a device of
        // kSimType.
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        UdpIo::setDefaultLocalPort(0);
        // The simulator must be running first, since its address and UDP port go into the
        // connection parameters.
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
    }
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        // Room for 16 PID filters. refusals cuts this to 1, and record_layouts changes another
        // capture setting, so the reset above is needed between tests.
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 16}}));
        params = Epg::tepg_scan_params();
        // real_time_wait relies on this value: its lower bound of 5000 ms is these 5 seconds.
        params.epg_wait_time = 5;
    }

    // The colour depends on the counts: #006000 when something was found, #404000 when the counts
    // are zero.
    void statistics_lines()
    {
        QCOMPARE(Epg::tepg_scan_statistics_line(QStringLiteral("EPG-actual:"),
                                                QStringLiteral("найдено таблиц (программ)"), 2, 1, 3),
                 QStringLiteral("EPG-actual:<font color=\"#006000\"> найдено таблиц (программ) 2/1; "
                                "секций 3</font><br>"));
        QCOMPARE(Epg::tepg_scan_statistics_line(QStringLiteral("SDT-actual:"),
                                                QStringLiteral("найдено таблиц"), 0, 0, 0),
                 QStringLiteral("SDT-actual:<font color=\"#404000\"> найдено таблиц 0/0; "
                                "секций 0</font><br>"));
    }

    // Input 0 carries schedules, input 1 has no signal, input 2 only present/following.
    void inputs_scan()
    {
        // The SDT is present in all three streams, so what sets input 2 apart is the lack of
        // schedule sections.
        QVERIFY(input(0, stream(true)));
        QVERIFY(input(1, stream(true), false));
        QVERIFY(input(2, stream(false)));
        ScopedDeviceClock clock(&fast);
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0, 1, 2}, &params, &result);
        QCOMPARE(t.progressState().progressRange, 3);
        QCOMPARE(t.progressState().dialogWidth, 440);
        QVERIFY(t.progressState().canCancel);
        QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
        QSignalSpy titles_seen(&t, &ProgressThread::titleChanged);
        // Progress moves one step per input, including the one without signal and the one that
        // yields nothing.
        QCOMPARE(run(t), (QList<int>{1, 2, 3}));
        QCOMPARE(t.errorCode(), 0);

        // Neither the input without signal nor the one with present/following alone leaves an
        // entry, so a missing key means that no schedule was found.
        QCOMPARE(int(result.inputs.size()), 1);
        const auto& [eit, sdt] = result.inputs.at(0);
        // Tables, complete tables and sections, first for actual and then for others. Service 1
        // has two sections and service 2 has one, which makes 3. The section of service 3 isn't
        // counted because scan_others is off, and neither is the present/following one.
        QCOMPARE(eit.statistics(), (std::vector<int>{2, 2, 3, 0, 0, 0}));
        QCOMPARE(sdt.statistics(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
        QVERIFY(service(eit, 1, 7, 1) && service(eit, 1, 7, 2));
        QCOMPARE(titles(*service(eit, 1, 7, 1)),
                 QStringList({"1 A1 10800 3600", "2 A2 14400 3600"}));
        QCOMPARE(titles(*service(eit, 1, 7, 2)), QStringList({"10 B1 10800 1800"}));
        tdvb_sdt_table_scan_collection::names_map names;
        sdt.service_names(&names, false);
        // The same kind of key as in the EIT collection, so a name can be matched to its service's
        // schedule.
        QCOMPARE(names.at({1, 7, 1, 1}), QStringLiteral("One"));

        // The first read of an input publishes zero counts.
        QVERIFY(texts.size() > 2);
        QVERIFY(texts.at(0).at(0).toString().startsWith(QStringLiteral(
            "SDT-actual:<font color=\"#404000\"> найдено таблиц 0/0; секций 0</font><br>"
            "EPG-actual:<font color=\"#404000\"> найдено таблиц (программ) 0/0; секций 0</font>"
            "<br><br>Прошло времени: ")));
        // The message can stand anywhere among the progress texts, so the whole list is searched.
        bool no_signal = false;
        for (const auto& v : texts)
            no_signal |= v.at(0).toString() ==
                         u"<font color=\"#c00000\"><h3><center>Нет сигнала на входе 2</h3></center></font>";
        QVERIFY(no_signal);
        QCOMPARE(titles_seen.at(0).at(0).toString(), QStringLiteral("Сканирование EPG входа 1"));
        QCOMPARE(fast.sleeps().count(500), 1);
        // Each input was captured for the whole wait of device clock.
        QCOMPARE(sim.requestCount(306), 3);
        // Code 301 carries the PID filters, as equal_pids reads them. It is sent twice for three
        // inputs, one of which has no signal.
        QCOMPARE(sim.requestCount(301), 2);
    }

    // The EPG scan reads both record layouts the devices are built with; a reply in neither
    // is refused.
    void record_layouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("code");
        QTest::newRow("time first") << "time_first" << 0;
        QTest::newRow("packet first") << "packet_first" << 0;
        QTest::newRow("neither") << "neither" << int(hek_err::BAD_REPLY);
    }
    void record_layouts()
    {
        QFETCH(QString, layout);
        QFETCH(int, code);
        QVERIFY(input(0, stream(true)));
        // init() has already reset the simulator, so the layout set here lasts for this row alone.
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"record_layout", layout}}));
        ScopedDeviceClock clock(&fast);
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), code);
        if (code != 0) {
            QCOMPARE(t.errorText(), QStringLiteral("Недопустимый ответ от устройства"));
            // After a refused reply the checks on the result don't apply.
            return;
        }
        QCOMPARE(int(result.inputs.size()), 1);
        const auto& [eit, sdt] = result.inputs.at(0);
        // The same numbers as in inputs_scan: the layout of the records must not change what is
        // found.
        QCOMPARE(eit.statistics(), (std::vector<int>{2, 2, 3, 0, 0, 0}));
        QCOMPARE(sdt.statistics(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
        QCOMPARE(titles(*service(eit, 1, 7, 1)),
                 QStringList({"1 A1 10800 3600", "2 A2 14400 3600"}));
    }

    void inputs_scan_with_others()
    {
        QVERIFY(input(0, stream(true)));
        params.scan_others = 1;
        ScopedDeviceClock clock(&fast);
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
        run(t);
        QCOMPARE(t.errorCode(), 0);
        const auto& eit = result.inputs.at(0).first;
        // The last three numbers now count the one section of service 3.
        QCOMPARE(eit.statistics(), (std::vector<int>{2, 2, 3, 1, 1, 1}));
        QVERIFY(texts.last().at(0).toString().contains(QStringLiteral("EPG-others:")));
        // The leading 0 in the key marks a service of another transport stream, here TS 8; the
        // same service asked for with 1 would not be found.
        QCOMPARE(titles(*service(eit, 0, 8, 3)), QStringList({"20 C1 10800 600"}));
    }

    // Equal PIDs: one filter, and each packet goes to both readers.
    void equal_pids()
    {
        // The SDT sections travel on PID 18 among the EIT ones, so each reader has to pick out its
        // own tables.
        QVERIFY(input(0, stream(true, 18)));
        params.sdt_pid = params.epg_pid = 18;
        ScopedDeviceClock clock(&fast);
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), 0);
        QString filters;
        for (const auto& r : sim.requests())
            if (r.toObject().value("code").toInt() == 301)
                filters = r.toObject().value("payload").toString();
        // 0x12 is 18, sent once although two readers want it. The loop keeps the payload of the
        // last 301 request.
        QCOMPARE(filters, QStringLiteral("00000012"));
        // Both readers got their packets: one SDT table and two schedules.
        QCOMPARE(result.inputs.at(0).second.statistics()[0], 1);
        QCOMPARE(result.inputs.at(0).first.statistics()[0], 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("step");  // capacity, or a command code with a scripted answer
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // With the default settings the SDT and the EIT use PIDs 17 and 18, and one filter can't
        // cover both.
        QTest::newRow("capacity 1") << "capacity" << QJsonArray() << int(hek_err::UNSPECIFIED)
                                    << "Недопустимое количество фильтров PID-ов 1 для сканирования EPG";
        // Two hex digits per byte: 402 digits are 201 bytes, one more than 8 + 192.
        const QString long_by_one = QString(2 * (8 + 192 + 1), QLatin1Char('0'));
        const QString bad_reply = QStringLiteral("Недопустимый ответ от устройства");
        QTest::newRow("300 one byte more") << "300" << QJsonArray{QJsonObject{{"data", long_by_one}}}
                                           << int(hek_err::BAD_REPLY) << bad_reply;
        // Status 0 reports success, but without data these replies are still refused as bad.
        for (const char* code : {"300", "304", "306"})
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(code)))
                << code << QJsonArray{QJsonObject{{"status", 0}}} << int(hek_err::BAD_REPLY) << bad_reply;
        // An error from the device itself keeps its own code, 5, and its own text.
        QTest::newRow("305 error") << "305" << QJsonArray{QJsonObject{{"status", 5}, {"text", "Перегрев"}}}
                                   << 5 << "Перегрев";
    }
    void refusals()
    {
        QFETCH(QString, step);
        QFETCH(QJsonArray, answer);
        QFETCH(int, code);
        QFETCH(QString, text);
        QVERIFY(input(0, stream(true)));
        // The step is either the word "capacity" or a command code, which toInt turns into the
        // number whose reply is scripted.
        if (step == u"capacity")
            QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 1}}));
        else
            QVERIFY(sim.setScript(step.toInt(), answer));
        ScopedDeviceClock clock(&fast);
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), code);
        // The check is for containment, so the error may hold more than the expected text.
        QVERIFY2(t.errorText().contains(text), qPrintable(t.errorText()));
        // A failed scan must still close its session on the device.
        QVERIFY(!sim.session().value("open").toBool());
    }

    void no_session()
    {
        tepg_scan_result result;
        // No device with this serial was created, so the scan ends with an error code and no input
        // has to be loaded.
        Epg::tepg_scan_inputs_thread t(999999, {0}, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), int(hek_err::NO_CONNECTION));
    }

    // Only schedule-actual sections of the selected programmes are kept.
    void services_scan()
    {
        QVERIFY(input(0, stream(true)));
        Epg::tepg_scan_service_queries queries;
        queries.add(0, 1, QStringLiteral("One"));
        // Service 3 is in the stream only as EIT of another transport stream, so this query must
        // find nothing. Service 2 has a schedule but isn't asked for.
        queries.add(0, 3, QStringLiteral("Other"));
        ScopedDeviceClock clock(&fast);
        // The result is built from the queries, so they are added before this line.
        tepg_services_scan_result result(queries);
        Epg::tepg_scan_services_thread t(kSimSerial, &queries, &params, &result);
        // The range counts inputs and not queries: both queries are for input 0.
        QCOMPARE(t.progressState().progressRange, 1);
        QSignalSpy titles_seen(&t, &ProgressThread::titleChanged);
        run(t);
        QCOMPARE(t.errorCode(), 0);
        QCOMPARE(int(result.inputs.size()), 1);
        const auto& eit = result.inputs.at(0);
        QCOMPARE(int(eit.entries.size()), 1);
        QCOMPARE(titles(*service(eit, 1, 7, 1)), QStringList({"1 A1 10800 3600", "2 A2 14400 3600"}));
        int services = 0, complete = 0, sections = 0;
        result.actual_statistics(&services, &complete, &sections);
        // One service, complete, with its two sections; the query for service 3 adds nothing to
        // the counts.
        QCOMPARE((QList<int>{services, complete, sections}), (QList<int>{1, 1, 2}));
        QCOMPARE(titles_seen.at(0).at(0).toString(),
                 QStringLiteral("Сканирование EPG выбранных программ входа 1"));
        QString filters;
        for (const auto& r : sim.requests())
            if (r.toObject().value("code").toInt() == 301)
                filters = r.toObject().value("payload").toString();
        // The EIT PID 18 is the sole filter here; the SDT is not requested.
        QCOMPARE(filters, QStringLiteral("00000012"));
    }

    void services_scan_without_queries_sends_nothing()
    {
        // Drops the counts of earlier traffic, so that zero below speaks for this scan alone.
        QVERIFY(sim.resetCounts());
        Epg::tepg_scan_service_queries queries;
        tepg_services_scan_result result(queries);
        Epg::tepg_scan_services_thread t(kSimSerial, &queries, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), 0);
        // Waits for the simulator to catch up before the counts are read; otherwise a late request
        // could be missed and the zero would prove nothing.
        QVERIFY(sim.barrier());
        QCOMPARE(sim.longRequestCount(), 0);
        QCOMPARE(sim.requestCount(-1), 0);
    }

    // Real time: an input is captured for the whole wait.
    void real_time_wait()
    {
        QVERIFY(input(0, stream(true)));
        // No ScopedDeviceClock is installed, so the wait takes real seconds. Only a lower bound is
        // checked, since a loaded machine may take longer.
        QElapsedTimer timer;
        timer.start();
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        run(t);
        QCOMPARE(t.errorCode(), 0);
        QVERIFY(timer.elapsed() >= 5000);
        QCOMPARE(int(result.inputs.size()), 1);
    }
};

QTEST_MAIN(TestEpgScan)
#include "test_scan.moc"
