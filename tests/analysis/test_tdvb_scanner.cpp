// The table scanner over the simulator's capture commands, on the device clock: streams built
// with python3-crcmod CRCs and by ffmpeg, lists compared with dvbinfo and ffprobe, sections
// checked by tshark.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

#include "../device/payload_session.h"
#include "analysis/scan/readstream_driver.h"
#include "analysis/scan/tdvb_scanner.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "device/io/sleep.h"
#include "support/scan_support.h"
#include "support/devsim.h"

using ScanTest::pyTs;

namespace {

// What one scan left behind, filled by run(). It owns the list and frees it, so it is passed by
// reference and not copied: two copies would free the same list. Both codes start at -1, which the
// tests cannot take for the 0 of a good scan.
struct ScanRun
{
    int code = -1;
    int32_t conversion = -1;
    QString error;
    QStringList infos;
    svc_list* list = nullptr;
    std::map<uint16_t, int> completed;  // programme -> sections
    std::vector<std::vector<uint8_t>> sections;  // every stored section, fixed then PMTs
    ~ScanRun()
    {
        if (list)
            svc_list_free(list);
    }
};

// The scanner's "PMT ..." lines on the debug output while one of these lives.
class PmtLines
{
public:
    // Qt takes a plain function as message handler, so the handler and its state are static. Two
    // objects alive at once would share the lines, and the second would save the first one's
    // handler as the previous one.
    PmtLines() { s_previous = qInstallMessageHandler(&PmtLines::handle); }
    ~PmtLines() { qInstallMessageHandler(s_previous); }
    // Returns the lines and empties the store. The store outlives the object, so lines that are
    // not taken would turn up in the next test that looks.
    QStringList take() { return std::exchange(s_lines, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Matching lines are kept and not printed; other messages go on to the handler that was
        // there before, so the test log still gets them.
        if (type == QtDebugMsg && text.startsWith(QLatin1String("PMT ")))
            s_lines << text;
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// Python expressions, put into a list of sections by the tests. Together they describe transport
// stream 7 with programme 1: PMT on 0x100, PCR on 0x200, streams of type 2 on 0x200 and type 3 on
// 0x201. listText shows the PIDs in decimal, so 0x100 reads as pmt=256.
const char* const kOnePat = "t.pat(7, [(1, 0x100)])";
const char* const kOnePmt = "t.pmt(1, 0x200, [(2, 0x200), (3, 0x201)])";
const char* const kOneSdt = "t.sdt(7, 1, [(1, 'Chan', 'Prov')])";

}  // namespace

// One simulator session serves all tests. A test builds a transport stream, hands it over with
// load(), scans it with run(), then looks at the ScanRun and at the request payloads the session
// recorded: 301 opens filters, 302 closes them.
class TestTdvbScanner : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;
    ManualDeviceClock clock;
    // Declared after the clock it installs, so it is destroyed first and the clock outlives its
    // use.
    std::unique_ptr<ScopedDeviceClock> scoped;

    // Every table of `tables` ({pid, python list of sections}) in turn, then null packets.
    QByteArray stream(const QList<QPair<int, QString>>& tables, int nulls = 50)
    {
        // cc holds the next continuity counter for each PID, so a PID that appears twice in the
        // tables goes on counting. If the first PMT on 0x100 takes one packet, the second starts
        // at counter 1, not again at 0.
        QString body = QStringLiteral("ts = b''\ncc = {}\n");
        for (const auto& [pid, sections] : tables)
            body += QStringLiteral("p = t.packets(%1, %2, cc.get(%1, 0))\ncc[%1] = cc.get(%1, 0) + len(p)\nts += b''.join(p)\n")
                        .arg(pid)
                        .arg(sections);
        body += QStringLiteral("ts += t.null_packet() * %1\n").arg(nulls);
        return pyTs(body);
    }

    // The capacity is the number of filters the simulated device offers; tests that scan give
    // run() the same number. clock0 is the device clock in ms at the start, from which clock_steps
    // then move it.
    bool load(const QByteArray& ts, int capacity = 16, int clock0 = 1000)
    {
        const QJsonObject answer = s.sim.command(
            {{"cmd", "capture"}, {"input", 0}, {"hex", QString::fromLatin1(ts.toHex())},
             {"rate", 2000000}, {"capacity", capacity}, {"clock", clock0}, {"window_ms", 200}});
        return answer.value("ok").toBool();
    }

    void run(ScanRun& r, int capacity, bool cat, bool nitA, bool nitO)
    {
        tgui_readstream_driver driver(s.protocol.get(), nullptr);
        // The driver lives only inside this function, so the connection ends before r can go away.
        connect(&driver, &tgui_readstream_driver::info_changed,
                [&r](const QString& t) { r.infos << t; });
        tdvb_scanner scanner(uint16_t(capacity), &driver, 32, cat, nitA, nitO);
        r.code = scanner.scan(r.error);
        // The list passes to r, which frees it. The sections are copied as well, since the scanner
        // is gone when the tests read them.
        r.list = scanner.results(&r.conversion);
        for (int i = 0; i < tdvb_scanner::FIXED_COUNT; ++i)
            for (const auto& [n, sec] : scanner.fixed(i).sections)
                r.sections.push_back(sec);
        for (const auto& [pn, st] : scanner.completed_pmts()) {
            r.completed[pn] = int(st.sections.size());
            for (const auto& [n, sec] : st.sections)
                r.sections.push_back(sec);
        }
    }

    // 301 payloads asking for `pid`.
    int opens(int pid)
    {
        // A request can open several filters at once: the payload is read as records of four bytes
        // with the PID big-endian in the last two. The bytes 01 28 there mean PID 0x128. The
        // result counts filters, not requests.
        int n = 0;
        for (const QByteArray& p : s.payloads(301))
            for (int at = 0; at + 4 <= p.size(); at += 4)
                if (((uint8_t(p[at + 2]) << 8) | uint8_t(p[at + 3])) == pid)
                    ++n;
        return n;
    }

    // tshark decodes every section with a good CRC.
    void verifyWithTshark(const std::vector<std::vector<uint8_t>>& sections)
    {
        // The checks in this helper return from the helper alone. A failure marks the test as
        // failed, but the caller runs on after it.
        QTemporaryDir dir;
        QByteArray ts;
        for (const auto& sec : sections) {
            QByteArray pk(188, char(0xFF));
            pk[0] = 0x47;
            pk[1] = 0x40;
            pk[2] = 0x20;  // PID 0x20: tshark decodes by table_id
            pk[3] = 0x10;
            // The leading zero is the pointer field: the section starts right behind it. It takes
            // one byte of the first packet's 184.
            QByteArray payload = QByteArray(1, '\0')
                                 + QByteArray(reinterpret_cast<const char*>(sec.data()),
                                              qsizetype(sec.size()));
            QByteArray all;
            // A section longer than one packet spans several.
            int at = 0;
            bool first = true;
            while (at < payload.size()) {
                // The packet starts out full of 0xFF, which is the stuffing after the end of a
                // section. A section of 200 bytes makes 201 with the pointer field: 184 go into
                // the first packet and 17 into the second, which keeps 167 bytes of stuffing.
                QByteArray p(188, char(0xFF));
                p[0] = 0x47;
                // Only the packet in which the section starts has the unit start bit. With it set
                // on a later packet, section data would be read as a pointer field.
                p[1] = char(first ? 0x40 : 0x00);
                p[2] = 0x20;
                p[3] = 0x10;
                const QByteArray chunk = payload.mid(at, 184);
                // Replaces exactly as many bytes as the chunk has, so the packet stays 188 bytes
                // long for a short last chunk too.
                p.replace(4, chunk.size(), chunk);
                all += p;
                at += 184;
                first = false;
            }
            ts += all;
        }
        const QString file = dir.filePath("sections.ts");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each packet was built with counter 0, so the stream goes through withContinuity as a
        // whole before tshark has to join sections across packets.
        f.write(TestSupport::withContinuity(ts));
        f.close();
        bool ok = false;
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        // One status per section is expected, so a section that tshark does not find at all fails
        // the test just like one with a bad CRC.
        QCOMPARE(TestSupport::fieldValues(fields, "mpeg_sect.crc.status"),
                 QStringList(QList<QString>(qsizetype(sections.size()), "1")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(s.start());
        scoped = std::make_unique<ScopedDeviceClock>(&clock);
    }
    // Runs before each test. The tests compare exact numbers of opened filters and load their own
    // stream, so requests and capture of the test before must be gone.
    void init()
    {
        QVERIFY(s.clean());
        QVERIFY(s.sim.commandOk({{"cmd", "capture"}, {"clear", true}}));
    }
    // Takes the manual clock out while the clock and the session still exist.
    void cleanupTestCase() { scoped.reset(); }

    void oneProgrammeAllTables()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)},
                             {0x100, QStringLiteral("[%1]").arg(kOnePmt)},
                             {17, QStringLiteral("[%1]").arg(kOneSdt)},
                             {1, "[t.cat([0x300])]"},
                             {16, "[t.nit(1, 'Net', [(7, 1)])]"}})));
        ScanRun r;
        // Must exist before the scan starts, as the lines are caught while they are written.
        PmtLines pmt;
        run(r, 16, true, true, false);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.conversion, 0);
        QCOMPARE(pmt.take(), QStringList{"PMT OK 1 1"});
        QCOMPARE(ScanTest::listText(r.list),
                 QString("ts=7 onid=1; pn=1 pmt=256 pcr=512 [2@512 3@513]"));
        QCOMPARE(ScanTest::namesOf(r.list), QStringList{"1:Prov/Chan"});
        QVERIFY(r.list->cat);
        QVERIFY(r.list->nit_actual);
        QCOMPARE(r.list->nit_actual->net_id, uint16_t(1));
        // Switched off in run(), so the list has no such table and the status below says it is not
        // scanned.
        QVERIFY(!r.list->nit_other);
        QVERIFY(r.infos.last().contains(
            "CAT<font color=\"#006000\">: найдена "));
        QVERIFY(r.infos.last().contains("NIT-other<font color=\"#404040\">: не сканируется</font>"));
        QVERIFY(r.infos.last().endsWith(
            "PMT<font color=\"#006000\">: найдено 1 из 1 программ</font>"));
        verifyWithTshark(r.sections);
        // Capture restarted before and after; every filter opened was closed again.
        QVERIFY(s.payloads(303).size() >= 2);
        // An empty slot list means that the scan left no filter open on the device.
        QCOMPARE(s.sim.command({{"cmd", "capture_state"}}).value("slots").toObject().size(), 0);
    }

    void fortyProgrammesTwelveFilters()
    {
        // Programmes 1 to 40 have their PMTs on PIDs 0x101 to 0x128, far more than the 12 filters,
        // so the scan has to close filters and use them again for the PMTs still to come.
        QString pat = "[t.pat(7, [(n, 0x100 + n) for n in range(1, 41)])]";
        QList<QPair<int, QString>> tables{{0, pat}, {17, QStringLiteral("[%1]").arg(kOneSdt)}};
        for (int n = 1; n <= 40; ++n)
            tables.append({0x100 + n, QStringLiteral("[t.pmt(%1, 0x1F00, [(2, %2)])]").arg(n).arg(0x400 + n)});
        QVERIFY(load(stream(tables, 10), 12));
        ScanRun r;
        run(r, 12, true, true, false);
        // CAT and NIT are asked for but are not in the stream; a table that is missing does not
        // make the scan fail.
        QCOMPARE(r.code, 0);
        QCOMPARE(int(r.completed.size()), 40);
        QVERIFY(r.infos.last().endsWith("найдено 40 из 40 программ</font>"));
        // The first and the last PMT PID stand for the rest: a PID whose programme is done must
        // not be opened again.
        QCOMPARE(opens(0x101), 1);
        QCOMPARE(opens(0x128), 1);
    }

    void twoProgrammesShareOnePmtPid()
    {
        QVERIFY(load(stream({{0, "[t.pat(7, [(1, 0x100), (2, 0x100)])]"},
                             {0x100, "[t.pmt(1, 0x200, [(2, 0x200)])]"},
                             {0x100, "[t.pmt(2, 0x210, [(2, 0x210)])]"},
                             {17, QStringLiteral("[%1]").arg(kOneSdt)}})));
        ScanRun r;
        PmtLines pmt;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, 0);
        QCOMPARE(int(r.completed.size()), 2);
        // Each wait sees the other programme's PMT on the shared PID at least once.
        const QStringList lines = pmt.take();
        QVERIFY2(lines.contains("PMT OK 1 1") && lines.contains("PMT OK 2 2"),
                 qPrintable(lines.join('|')));
        // Which of the two appears depends on whose PMT comes first. It is no error of the scan:
        // the code is 0 and both programmes are complete.
        QVERIFY2(lines.contains("PMT FAILURE 1 2") || lines.contains("PMT FAILURE 2 1"),
                 qPrintable(lines.join('|')));
        for (const QString& line : lines)
            QVERIFY2(QStringList({"PMT OK 1 1", "PMT OK 2 2", "PMT FAILURE 1 2", "PMT FAILURE 2 1"})
                         .contains(line),
                     qPrintable(line));
        QCOMPARE(ScanTest::listText(r.list),
                 QString("ts=7 onid=1; pn=1 pmt=256 pcr=512 [2@512]; pn=2 pmt=256 pcr=528 [2@528]"));
        // Both waits share one filter.
        QCOMPARE(opens(0x100), 1);
    }

    void nitActualAndOtherShareThePid()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)},
                             {0x100, QStringLiteral("[%1]").arg(kOnePmt)},
                             {17, QStringLiteral("[%1]").arg(kOneSdt)},
                             {16, "[t.nit(1, 'Net', [(7, 1)]), t.nit(2, 'Other', [(8, 2)], tid=0x41)]"}})));
        ScanRun r;
        // Both NIT tables come on PID 16 and differ by table id, 0x41 being the one for other
        // networks. One filter has to feed both.
        run(r, 16, false, true, true);
        QCOMPARE(r.code, 0);
        QCOMPARE(opens(16), 1);
        QVERIFY(r.list->nit_actual && r.list->nit_other);
        QCOMPARE(r.list->nit_other->net_id, uint16_t(2));
        // Counts each close request with a payload of two bytes, whichever filter it is for, hence
        // only a lower bound below.
        int closes16 = 0;
        for (const QByteArray& p : s.payloads(302))
            closes16 += p.size() == 2;
        QVERIFY(closes16 >= 1);
    }

    void noPatTimesOutOnTheDeviceClock()
    {
        // Nothing on the PIDs the scan opens: the PAT and the SDT time out together.
        QVERIFY(load(stream({{0x300, QStringLiteral("[%1]").arg(kOneSdt)}}), 16, 1000));
        // Reads at 4000, 7999, 8000 and 8001 ms after the start: each step is stream time.
        QVERIFY(s.sim.commandOk({{"cmd", "capture"}, {"clock_steps", QJsonArray{4000, 3999, 1, 1}}}));
        ScanRun r;
        run(r, 16, false, false, false);
        // A timeout is a normal end of the scan: the code is 0 and there is a list, though without
        // services.
        QCOMPARE(r.code, 0);
        // infos: "Сканирование таблиц", then one status per read, the last one twice.
        QCOMPARE(r.infos.size(), 6);
        // Entry 0 is the heading, then come the reads at 4000, 7999, 8000 and 8001 ms. At exactly
        // 8000 ms the PAT is still awaited; the time is up only at 8001.
        const QString at8000 = r.infos[3];
        QVERIFY2(at8000.contains("PAT<font color=\"#404000\">: ожидается 8.000 sec</font>"),
                 qPrintable(at8000));
        QVERIFY(at8000.endsWith("PMT<font color=\"#404000\">: ожидается PAT</font>"));
        QCOMPARE(r.infos[4], r.infos[5]);
        QVERIFY(r.infos.last().contains(
            "PAT<font color=\"#c00000\">: истёк таймаут ожидания таблицы</font>"));
        QVERIFY(r.infos.last().endsWith(
            "PMT<font color=\"#c00000\">: истёкло время ожидания PAT</font>"));
        QVERIFY(r.list);
        QCOMPARE(r.list->services, nullptr);
    }

    void statusAtMostEveryQuarterSecond()
    {
        // Nothing on the PIDs the scan opens; reads 100, 200, 300 and 8300 ms after the start.
        QVERIFY(load(stream({{0x300, QStringLiteral("[%1]").arg(kOneSdt)}}), 16, 1000));
        QVERIFY(s.sim.commandOk({{"cmd", "capture"}, {"clock_steps", QJsonArray{100, 100, 100, 8000}}}));
        ScanRun r;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, 0);
        // The heading, four reads and the closing repeat. Each read reports a status, even when
        // the text is the old one.
        QCOMPARE(r.infos.size(), 6);
        QVERIFY2(r.infos[1].contains("PAT<font color=\"#404000\">: ожидается 100 msec</font>"),
                 qPrintable(r.infos[1]));
        // Nothing changed within the same quarter second: the text is not built again.
        QCOMPARE(r.infos[2], r.infos[1]);
        // The quarter seconds are fixed windows, not gaps since the last text: 100 and 200 ms lie
        // in the first one and 300 in the second, though it is just 200 ms after the text made at
        // 100.
        QVERIFY2(r.infos[3].contains("PAT<font color=\"#404000\">: ожидается 300 msec</font>"),
                 qPrintable(r.infos[3]));
        // A change shows at once.
        QVERIFY(r.infos[4].contains("PAT<font color=\"#c00000\">: истёк таймаут ожидания таблицы</font>"));
        QCOMPARE(r.infos[5], r.infos[4]);
    }

    void badReplyLength()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)}})));
        // The second word says 5000 while 193 bytes follow. The scan has to stop with BAD_REPLY
        // and not read by that number.
        QByteArray reply = PayloadTest::py("struct.pack('>II', 1, 5000) + bytes(193)");
        QVERIFY(s.reply(300, reply));
        ScanRun r;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, int(hek_err::BAD_REPLY));
    }

    void deviceErrorEndsTheScan()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)}})));
        // The status of the scripted reply to command 400 comes back unchanged as the scan's code,
        // and its text is found in the error.
        QVERIFY(s.sim.setScript(400, QJsonArray{QJsonObject{{"status", 5}, {"text", "Перегрев"}}}));
        ScanRun r;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, 5);
        QVERIFY2(r.error.contains("Перегрев"), qPrintable(r.error));
    }

    void brokenPacketsAndSectionsAreSkipped_data()
    {
        // Each entry is a PID, a Python list of sections and extra arguments for the packets, so a
        // row can spoil either the section or the packets that carry it. The good PMT and SDT
        // follow in every row; whether a programme is found depends on the PAT alone.
        QTest::addColumn<QString>("patTables");
        QTest::addColumn<bool>("found");
        QTest::newRow("TEI") << "[(0, '[t.pat(7, [(1, 0x100)])]', 'tei=True')]" << false;
        QTest::newRow("TSC") << "[(0, '[t.pat(7, [(1, 0x100)])]', 'tsc=2')]" << false;
        QTest::newRow("bad CRC") << "[(0, '[t.pat(7, [(1, 0x100)], bad_crc=True)]', '')]" << false;
        QTest::newRow("CNI 0") << "[(0, '[t.pat(7, [(1, 0x100)], cni=0)]', '')]" << false;
        QTest::newRow("bad CRC then good") << "[(0, '[t.pat(7, [(1, 0x100)], bad_crc=True)]', ''), (0, '[t.pat(7, [(1, 0x100)])]', '')]" << true;
        // Version 1 names a last section 1 that never comes, so it stays incomplete. Version 2 has
        // to replace it, and programme 5 must not show up in the list.
        QTest::newRow("version change") << "[(0, '[t.pat(7, [(5, 0x105)], version=1, lsn=1)]', ''), (0, '[t.pat(7, [(1, 0x100)], version=2)]', '')]" << true;
    }
    void brokenPacketsAndSectionsAreSkipped()
    {
        QFETCH(QString, patTables);
        QFETCH(bool, found);
        // The entries are joined to Python text and run by eval; the extra arguments get their
        // comma only when there are some. The counter runs on between entries, so a second PAT is
        // not taken for a jump in continuity.
        const QByteArray ts = pyTs(
            QStringLiteral("ts = b''\ncc = 0\nfor pid, secs, kw in %1:\n"
                           "    p = eval('t.packets(pid, ' + secs + ', cc' + (', ' + kw if kw else '') + ')')\n"
                           "    cc += len(p)\n"
                           "    ts += b''.join(p)\n"
                           "ts += b''.join(t.packets(0x100, [%2], 0))\n"
                           "ts += b''.join(t.packets(17, [%3], 0))\n"
                           "ts += t.null_packet() * 20\n")
                .arg(patTables, kOnePmt, kOneSdt));
        QVERIFY(load(ts));
        ScanRun r;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, 0);
        // Without a valid PAT the PMT PID is not known, so no programme completes although its PMT
        // is in the stream.
        QCOMPARE(r.completed.size(), size_t(found ? 1 : 0));
        if (found)
            QCOMPARE(ScanTest::listText(r.list),
                     QString("ts=7 onid=1; pn=1 pmt=256 pcr=512 [2@512 3@513]"));
    }

    void filterBookkeeping()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)}}), 12));
        tgui_readstream_driver driver(s.protocol.get(), nullptr);
        tdvb_scanner scanner(12, &driver, 32, false, false, false);
        QString error;
        QCOMPARE(scanner.open_pid(8191, error), int(hek_err::BAD_ARGUMENT));
        QCOMPARE(error, "Недопустимый PID " + xdvb_format_pid(8191));
        // Takes all 12 filters. From here on a new PID is refused, while a PID that is already
        // open can get one more user.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(scanner.open_pid(uint16_t(0x100 + i), error), 0);
        QCOMPARE(scanner.open_pid(0x100, error), 0);  // a second user of an open filter
        QCOMPARE(scanner.open_pid(0x200, error), int(hek_err::UNSPECIFIED));
        QCOMPARE(error, "Не хватает ресурсов для открытия фильтра PIDа " + xdvb_format_pid(512));
        QCOMPARE(scanner.close_pid(0x300, error), int(hek_err::BAD_ARGUMENT));
        QCOMPARE(error, QString("Фильтр PID-а %1 не был открыт").arg(xdvb_format_pid(768)));
        QCOMPARE(scanner.close_pid(8191, error), int(hek_err::BAD_ARGUMENT));
        QCOMPARE(error, "Недопустимый PID " + xdvb_format_pid(8191));
        // Resets the counts after the opens, so that the numbers below are those of the closes
        // alone.
        QVERIFY(s.sim.resetCounts());
        // PID 0x100 has two users. The first close only drops one of them and sends nothing; the
        // second one closes the filter on the device.
        QCOMPARE(scanner.close_pid(0x100, error), 0);
        QCOMPARE(s.sim.requestCount(302), 0);
        QCOMPARE(scanner.close_pid(0x100, error), 0);
        QCOMPARE(s.sim.requestCount(302), 1);
        QCOMPARE(s.lastPayload(302), QByteArray::fromHex("0000"));
    }

    void statusText()
    {
        // Below a second the text is in msec. Above, it is in seconds with three digits after the
        // point, padded with zeros, and does not go over to minutes.
        QCOMPARE(tdvb_scanner::elapsed_text(999), QString("999 msec"));
        QCOMPARE(tdvb_scanner::elapsed_text(1005), QString("1.005 sec"));
        QCOMPARE(tdvb_scanner::elapsed_text(60000), QString("60.000 sec"));
        tgui_readstream_driver driver(s.protocol.get(), nullptr);
        // No scan has run: the tables to be scanned are unknown, those switched off already say
        // so. PAT, SDT and PMT have no switch.
        tdvb_scanner fresh(16, &driver, 32, true, false, false);
        QCOMPARE(fresh.status_html(0),
                 QString("Сканирование таблиц:<br><br>"
                         "PAT<font color=\"#404040\">: неизвестно</font><br>"
                         "SDT-actual<font color=\"#404040\">: неизвестно</font><br>"
                         "CAT<font color=\"#404040\">: неизвестно</font><br>"
                         "NIT-actual<font color=\"#404040\">: не сканируется</font><br>"
                         "NIT-other<font color=\"#404040\">: не сканируется</font><br>"
                         "PMT<font color=\"#404040\">: неизвестно</font>"));
    }

    void statusWhileWaiting()
    {
        QVERIFY(load(stream({{0, QStringLiteral("[%1]").arg(kOnePat)},
                             {0x100, QStringLiteral("[%1]").arg(kOnePmt)},
                             {17, QStringLiteral("[%1]").arg(kOneSdt)}}),
                     16, 5000));
        // A single step of 0 keeps the clock at 5000 for the first read, which makes the waiting
        // time exactly 0 msec.
        QVERIFY(s.sim.commandOk({{"cmd", "capture"}, {"clock_steps", QJsonArray{0}}}));
        ScanRun r;
        run(r, 16, false, false, false);
        QCOMPARE(r.code, 0);
        // The first status: a read that brought nothing, clock unchanged.
        QCOMPARE(r.infos.value(1),
                 QString("Сканирование таблиц:<br><br>"
                         "PAT<font color=\"#404000\">: ожидается 0 msec</font><br>"
                         "SDT-actual<font color=\"#404000\">: ожидается 0 msec</font><br>"
                         "CAT<font color=\"#404040\">: не сканируется</font><br>"
                         "NIT-actual<font color=\"#404040\">: не сканируется</font><br>"
                         "NIT-other<font color=\"#404040\">: не сканируется</font><br>"
                         "PMT<font color=\"#404000\">: ожидается PAT</font>"));
        // The time until the PAT is found depends on the reads, so any number will do here.
        QVERIFY(r.infos.last().contains(
            QRegularExpression("PAT<font color=\"#006000\">: найдена \\d+ msec</font> \\(программ 1\\)<br>")));
    }

    // ffmpeg's streams: the list is what dvbinfo and ffprobe read from the file.
    void ffmpegStreams_data()
    {
        QTest::addColumn<bool>("two");
        QTest::newRow("one programme") << false;
        QTest::newRow("two programmes and a NIT") << true;
    }
    void ffmpegStreams()
    {
        QFETCH(bool, two);
        QTemporaryDir dir;
        const QString file = dir.filePath("ff.ts");
        QVERIFY(ScanTest::ffmpegStream(file, two));
        // The simulator gets the path, not the bytes, so the temporary directory has to last until
        // the scan is over.
        QVERIFY(s.sim.commandOk({{"cmd", "capture"}, {"input", 0}, {"file", file},
                                 {"rate", 2000000}, {"capacity", 16}, {"clock", 0}}));
        ScanRun r;
        run(r, 16, true, true, false);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.conversion, 0);
        bool ok = false;
        const QString expected = ScanTest::dvbinfoText(file, &ok);
        QVERIFY(ok);
        QCOMPARE(ScanTest::listText(r.list), expected);
        const QJsonObject probe = QJsonDocument::fromJson(TestSupport::runTool(
            "ffprobe", {"-v", "error", "-show_programs", "-of", "json", file}, &ok)).object();
        QVERIFY(ok);
        QStringList names;
        // Puts ffprobe's tags into the form of namesOf, as in 1:Prov/Chan.
        for (const QJsonValue& p : probe.value("programs").toArray()) {
            const QJsonObject tags = p.toObject().value("tags").toObject();
            names << QStringLiteral("%1:%2/%3")
                         .arg(p.toObject().value("program_num").toInt())
                         .arg(tags.value("service_provider").toString(),
                              tags.value("service_name").toString());
        }
        // Sorted as text, so the order in which ffprobe lists the programmes has no effect on the
        // expected value.
        names.sort();
        QCOMPARE(ScanTest::namesOf(r.list), names);
        // The NIT is asked for in both rows but is expected only for the stream with two
        // programmes; the other scan still ends with code 0.
        QCOMPARE(r.list->nit_actual != nullptr, two);
        verifyWithTshark(r.sections);
    }
};

QTEST_GUILESS_MAIN(TestTdvbScanner)
#include "test_tdvb_scanner.moc"
