// The EPG scan settings dialog against the simulator: its titles and refusals, the stored
// settings, the analysis of what the scans found, and the export of two scanned inputs checked
// by xmllint against xmltv.dtd, tv_validate_file, xml.etree and our own reader.
#include <QJsonArray>
#include <QLabel>
#include <QTextDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/scan_support.h"
#include "../../device/sim_device.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "epg/device/tepg_scan_threads.h"
#include "epg/settings/epg_settings.h"
#include "epg/pages/epg_scan_settings_dialog.h"
#include "epg/settings/tepg_scan_params.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/file_answer.h"
#include "support/modal_driver.h"
#include "../xmltv_support.h"

using namespace SimWorkers;
using EpgUi::tepg_scan_settings_dialog;
using TestSupport::BoxScript;

namespace {

// Service 1 of TS 7 named "One" and service 1 of TS 8 without a name, both schedule-actual;
// `broken` makes every event undecodable.
QString stream(int tsid_base, bool broken = false)
{
    // Python source for pyTs. mjd works out as 734387 + 366 - 678942 = 55811, the Modified Julian
    // Date of 7 September 2011. A good event lasts 1800 seconds. A bad one starts with a plausible
    // header, 03:00:00 for one hour, but declares a descriptor loop of 0xFFF = 4095 bytes, more
    // than its section can still hold. The first arg call fills every %1, and the second then
    // finds %2 as the lowest marker left, so the order of the two calls matters.
    return QStringLiteral(
               "import datetime, struct\n"
               "mjd = datetime.date(2011, 9, 7).toordinal() + 366 - 678942\n"
               "E = t.event_entry\n"
               "def bad(i):\n"
               "    return struct.pack('>HH', i, mjd) + b'\\x03\\x00\\x00\\x01\\x00\\x00' + struct.pack('>H', 0xFFF)\n"
               "ev = (lambda i, s, title: bad(i)) if %2 else (lambda i, s, title: E(i, mjd, s, 1800, title=title))\n"
               "a = [t.eit([ev(1, 3*3600, 'A1'), ev(2, 4*3600, 'A2')], service_id=1, tsid=%1)]\n"
               "b = [t.eit([ev(5, 5*3600, 'B1')], service_id=1, tsid=%1 + 1)]\n"
               "sdt = [t.sdt(%1, 1, [(1, 'One', 'P')])]\n"
               "ts = b''.join(t.packets(18, a + b) + t.packets(17, sdt) + [t.null_packet()] * 20)\n")
        .arg(tsid_base)
        .arg(broken ? QStringLiteral("True") : QStringLiteral("False"));
}

// Two queries on input 0 that differ only in service id and name, enough to make the dialog use
// its plural title.
Epg::tepg_scan_service_queries two_services()
{
    Epg::tepg_scan_service_queries q;
    q.add(0, 1, QStringLiteral("Первая"));
    q.add(0, 2, QStringLiteral("Вторая"));
    return q;
}

// The copy is made before the locker is destroyed, so a test can compare its fields later without
// holding the lock.
Epg::tepg_scan_params stored()
{
    QMutexLocker lock(epg_settings_lock());
    return *epg_scan_params_bound();
}

// Replaces the whole bound object, not single fields: whatever the caller leaves untouched in p is
// stored too, with its default value.
void store(const Epg::tepg_scan_params& p)
{
    QMutexLocker lock(epg_settings_lock());
    *epg_scan_params_bound() = p;
}

}  // namespace

class TestScanDialog : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    // Installed through ScopedDeviceClock by the tests that let a scan run to its end. The
    // progress test leaves it out, because its scan must still be running when the label is read.
    ManualDeviceClock fast;

    // Loads one input, counted from zero, with the stream that the Python body builds. The bytes
    // travel as hex because the command is made of text fields. A false result means the simulator
    // did not take the command, so callers wrap the call in QVERIFY.
    bool input(int n, const QString& body)
    {
        const QByteArray ts = ScanTest::pyTs(body);
        return sim.commandOk({{"cmd", "capture"}, {"input", n}, {"hex", QString::fromLatin1(ts.toHex())},
                              {"signal", true}, {"rate", 2000000}});
    }

private Q_SLOTS:
    // The order counts here: the creator has to be registered before createDevice asks for
    // kSimType, and the simulator has to be running before its address and port can go into the
    // device parameters.
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        DeviceFactory::instance().registerCreator(kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        // Port 0 lets the system choose a free local port, so test programs running side by side
        // do not collide.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial, UdpIo::makeParams(sim.address(), sim.udpPort())));
    }
    // QtTest calls this before every test row, so no row inherits captures or settings from the
    // one before. The stored settings are the defaults with the wait time set to 5, which titles()
    // then expects to find in the form.
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 16}}));
        Epg::tepg_scan_params p;
        p.epg_wait_time = 5;
        store(p);
    }

    // Inputs are counted from zero in the code and from one in the title, so input 2 is shown as
    // 3. The programmes column is read only when the inputs list is empty.
    void titles_data()
    {
        QTest::addColumn<QList<int>>("inputs");  // empty: the programmes scan
        QTest::addColumn<int>("programmes");
        QTest::addColumn<QString>("title");
        QTest::newRow("input 2") << QList<int>{2} << 0 << "Сканирование EPG входа 3";
        QTest::newRow("two inputs") << QList<int>{0, 1} << 0 << "Сканирование EPG выбранных входов";
        QTest::newRow("one programme") << QList<int>() << 1 << "Сканирование EPG выбранной программы";
        QTest::newRow("two programmes") << QList<int>() << 2 << "Сканирование EPG выбранных программ";
    }
    void titles()
    {
        QFETCH(QList<int>, inputs);
        QFETCH(int, programmes);
        QFETCH(QString, title);
        std::unique_ptr<tepg_scan_settings_dialog> d;
        if (!inputs.isEmpty()) {
            d = std::make_unique<tepg_scan_settings_dialog>(std::set<uint16_t>(inputs.begin(), inputs.end()), kSimSerial);
            // The check box for other streams exists only in inputs mode; in programmes mode the
            // pointer is null, so code shared by both modes must test it first.
            QVERIFY(d->impl()->othersCheck());
        } else {
            Epg::tepg_scan_service_queries q = two_services();
            if (programmes == 1)
                q = Epg::tepg_scan_service_queries(), q.add(1, 5, QStringLiteral("P"));
            d = std::make_unique<tepg_scan_settings_dialog>(q, kSimSerial);
            QVERIFY(!d->impl()->othersCheck());
        }
        QCOMPARE(d->windowTitle(), title);
        // The 5 comes from the settings stored in init(), which shows that the constructor fills
        // the form from them.
        QCOMPARE(d->impl()->waitSpin()->value(), 5);
    }

    // Both fields get the same PID, and the row tells which field the refusal points at: with 18,
    // the default EPG PID, it is the SDT field, and with 20 it is the EPG field.
    void equal_pids_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("focus");
        QTest::newRow("18") << 18 << "epg_scan_sdt_pid";
        QTest::newRow("20") << 20 << "epg_scan_epg_pid";
    }
    void equal_pids()
    {
        QFETCH(int, pid);
        QFETCH(QString, focus);
        tepg_scan_settings_dialog d(std::set<uint16_t>{0}, kSimSerial);
        d.impl()->epgPidEdit()->set_value(pid);
        d.impl()->sdtPidEdit()->set_value(pid);
        Epg::tepg_scan_params p;
        QString text;
        QWidget* widget = nullptr;
        // A refusal is a false result plus a text and the widget to correct, so the caller can
        // show the one and focus the other.
        QVERIFY(!d.impl()->get_params(&p, &text, &widget));
        QCOMPARE(text, QStringLiteral("PID-ы EPG и SDT не могут совпадать"));
        QCOMPARE(widget->objectName(), focus);
        BoxScript boxes;
        // The same check seen from the OK button: exactly one box with the same text, and no
        // request counted under 300, so the refusal comes before any such request goes to the
        // device.
        d.impl()->on_ok();
        QCOMPARE(boxes.texts(), QStringList{text});
        QCOMPARE(sim.requestCount(300), 0);
    }

    // "По умолчанию" fills the form and stores nothing; OK stores before it scans.
    void defaults_and_storing()
    {
        // Every value differs from its default (100 against 40, 0x20 = 32 against 18, 0x21 = 33
        // against 17, checked against unchecked), so each comparison after the reset proves that
        // its field was really changed.
        Epg::tepg_scan_params p;
        p.epg_wait_time = 100;
        p.epg_pid = 0x20;
        p.sdt_pid = 0x21;
        p.scan_others = 1;
        store(p);
        tepg_scan_settings_dialog d(std::set<uint16_t>{0}, kSimSerial);
        QVERIFY(d.impl()->othersCheck()->isChecked());
        d.impl()->on_defalut();
        QCOMPARE(d.impl()->waitSpin()->value(), 40);
        QCOMPARE(d.impl()->epgPidEdit()->value_or_ffff(nullptr, nullptr), 18u);
        QCOMPARE(d.impl()->sdtPidEdit()->value_or_ffff(nullptr, nullptr), 17u);
        QVERIFY(!d.impl()->othersCheck()->isChecked());
        // Still 100 although the form now shows 40: the reset touches the widgets alone.
        QCOMPARE(stored().epg_wait_time, 100);

        // Programmes mode keeps the stored scan_others.
        tepg_scan_settings_dialog s(two_services(), kSimSerial);
        s.impl()->waitSpin()->setValue(7);
        ScopedDeviceClock clock(&fast);
        BoxScript boxes;
        // No capture was loaded after init(), so the scan finds no schedule. The dialog still ends
        // with result 1, and the new wait time is stored all the same.
        s.impl()->on_ok();
        QCOMPARE(stored().epg_wait_time, 7);
        QCOMPARE(int(stored().scan_others), 1);
        QCOMPARE(s.result(), 1);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Во входном потоке не обнаружено расписание EPG")});
    }

    // While a scan runs its statistics read as text: the label takes rich text, and what it
    // shows has "EPG-actual:" on a line of its own and no tag. The scan is long; the test ends it
    // with Cancel once it has read the label.
    void progress_reads_as_text_data()
    {
        QTest::addColumn<bool>("inputs");
        QTest::newRow("inputs") << true;
        QTest::newRow("programmes") << false;
    }
    void progress_reads_as_text()
    {
        QFETCH(bool, inputs);
        QVERIFY(input(0, stream(7)));
        Epg::tepg_scan_params p;
        // Overrides the 5 from init(), so that the scan cannot finish before the label has been
        // read.
        p.epg_wait_time = 480;
        store(p);
        Epg::tepg_scan_service_queries q;
        q.add(0, 1, QStringLiteral("P"));
        std::unique_ptr<tepg_scan_settings_dialog> d =
            inputs ? std::make_unique<tepg_scan_settings_dialog>(std::set<uint16_t>{0}, kSimSerial)
                   : std::make_unique<tepg_scan_settings_dialog>(q, kSimSerial);
        // Starts as the wrong value on purpose: if the callback never reads the label, the later
        // comparison with RichText fails instead of passing by accident.
        Qt::TextFormat format = Qt::PlainText;
        QString html, plain;
        // Has to be armed before on_ok(), which blocks in the modal progress dialog; the callback
        // runs inside that dialog's event loop.
        auto watch = TestSupport::whenModal<ProgressDialog>([&](ProgressDialog* progress) {
            auto* label = progress->findChild<QLabel*>(QStringLiteral("progressLabel"));
            if (label && QTest::qWaitFor([label] { return label->text().contains(QLatin1String("EPG-actual:")); }, 120000)) {
                format = label->textFormat();
                html = label->text();
                // Rendering the HTML gives what a user would see. Markup that was escaped by
                // mistake would survive as a visible '<', which is checked below.
                QTextDocument document;
                document.setHtml(html);
                plain = document.toPlainText();
            }
            // Placed outside the condition, so the dialog is closed even when the expected text
            // never appears; otherwise on_ok() would not return.
            progress->reject();
        }, 240000);
        d->impl()->on_ok();
        QVERIFY(*watch);
        // Cancelling the scan ends the settings dialog as rejected too.
        QCOMPARE(d->result(), 0);
        QCOMPARE(format, Qt::RichText);
        QVERIFY2(!plain.contains(QLatin1Char('<')), qPrintable(plain));
        const QStringList lines = plain.split(QLatin1Char('\n'));
        const auto epg = std::find_if(lines.cbegin(), lines.cend(),
                                      [](const QString& l) { return l.startsWith(QLatin1String("EPG-actual:")); });
        QVERIFY2(epg != lines.cend(), qPrintable(plain));
        QVERIFY2(epg->contains(QString::fromUtf8("найдено таблиц (программ)")), qPrintable(plain));
        // SDT figures and elapsed time must have lines of their own. If a line break were lost in
        // rendering, they would turn up in the EPG line.
        QVERIFY2(!epg->contains(QLatin1String("SDT")) && !epg->contains(QString::fromUtf8("Прошло")),
                 qPrintable(plain));
        // Elapsed time closes the text in both modes, while the SDT line opens it when inputs are
        // scanned.
        QVERIFY2(lines.last().startsWith(QString::fromUtf8("Прошло времени: ")), qPrintable(plain));
        if (inputs)
            QVERIFY2(lines.first().startsWith(QLatin1String("SDT-actual:")), qPrintable(plain));
    }

    // An input without signal says so in words, not tags.
    void no_signal_reads_as_text()
    {
        // The stream itself is good and only the signal flag is false, so the message can come
        // from nothing but the missing signal.
        const QByteArray ts = ScanTest::pyTs(stream(7));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"input", 0}, {"hex", QString::fromLatin1(ts.toHex())},
                               {"signal", false}, {"rate", 2000000}}));
        ScopedDeviceClock clock(&fast);
        Epg::tepg_scan_params params;
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0}, &params, &result);
        // The spy is connected directly and records in the emitting thread, so no event loop is
        // needed here. It is read only after wait() has returned, when the thread can no longer
        // write to it.
        QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
        t.start();
        QVERIFY(t.wait(120000));
        QCOMPARE(texts.size(), 1);
        RichTextProgressDialog progress(&t, QString());
        // The thread has already ended, so its single text is handed to the dialog by hand, to
        // pass through the same label that a live scan uses.
        progress.setProgressText(texts.first().first().toString());
        auto* label = progress.findChild<QLabel*>(QStringLiteral("progressLabel"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        QTextDocument document;
        document.setHtml(label->text());
        QCOMPARE(document.toPlainText().trimmed(), QString::fromUtf8("Нет сигнала на входе 1"));
    }

    void nothing_decodable_data()
    {
        QTest::addColumn<bool>("inputs");
        QTest::newRow("inputs") << true;
        QTest::newRow("programmes") << false;
    }
    void nothing_decodable()
    {
        QFETCH(bool, inputs);
        // Tables do arrive on the EPG PID but none of their events can be read. That is why the
        // message differs from the one in defaults_and_storing(), where there was no schedule at
        // all.
        QVERIFY(input(0, stream(7, true)));
        ScopedDeviceClock clock(&fast);
        Epg::tepg_scan_service_queries q;
        q.add(0, 1, QStringLiteral("P"));
        std::unique_ptr<tepg_scan_settings_dialog> d =
            inputs ? std::make_unique<tepg_scan_settings_dialog>(std::set<uint16_t>{0}, kSimSerial)
                   : std::make_unique<tepg_scan_settings_dialog>(q, kSimSerial);
        BoxScript boxes;
        // Stands ready for a file dialog that must not open: with no events there is nothing to
        // export, so seen() has to stay false.
        TestSupport::FileAnswer never{QString()};
        d->impl()->on_ok();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Не найдено ни одной передачи при анализе EPG")});
        QVERIFY(!never.seen());
    }

    // The analysis: input 0 undecodable, two inputs with one service_id under two TS ids each;
    // channel ids the service keys in hex, the unnamed one named by its id, and the indices of
    // the services without events left unused.
    void analysis()
    {
        QVERIFY(input(0, stream(5, true)));
        QVERIFY(input(1, stream(7)));
        QVERIFY(input(2, stream(9)));
        ScopedDeviceClock clock(&fast);
        Epg::tepg_scan_params params;
        params.epg_wait_time = 5;
        tepg_scan_result result;
        Epg::tepg_scan_inputs_thread t(kSimSerial, {0, 1, 2}, &params, &result);
        t.start();
        QVERIFY(t.wait(120000));
        // Input 0 yields no readable event, yet this is not an error of the scan as a whole.
        QCOMPARE(t.errorCode(), 0);
        QString text;
        const std::unique_ptr<tepg_src_table> table = result.make_src_table(&text);
        QVERIFY2(table, qPrintable(text));
        QStringList seen;
        // The two-argument arg call fills %2 and %3 in one pass, so a percent sign in a name could
        // not be taken for a marker; %4 is left for the event count.
        for (const auto& [index, c] : table->channels)
            seen << QStringLiteral("%1 %2 %3 %4").arg(index).arg(c.id, c.display_name(false)).arg(c.events.size());
        // Builds the expected id from fixed bit fields. For input 1, TS 7, service 1 this gives 2
        // << 48 plus 1 << 48, then 7 << 32, 1 << 16 and 1, which reads 3000700010001 in hex. Input
        // and TS id are both part of it, so equal service ids do not clash.
        const auto key = [](quint64 input, quint64 ts, quint64 sid) {
            return QString::number(input << 49 | 1ull << 48 | ts << 32 | 1ull << 16 | sid, 16);
        };
        // Where %1 stands twice, the display name equals the id, as the SDT names only the first
        // service of each stream. Numbering starts at 3 because the two services of input 0 used
        // up the numbers before it.
        QCOMPARE(seen, (QStringList{QStringLiteral("3 %1 One 2").arg(key(1, 7, 1)),
                                    QStringLiteral("4 %1 %1 1").arg(key(1, 8, 1)),
                                    QStringLiteral("5 %1 One 2").arg(key(2, 9, 1)),
                                    QStringLiteral("6 %1 %1 1").arg(key(2, 10, 1))}));
        // An event carries its channel twice, as the table index in sequence and as the text id,
        // and the two must agree.
        QCOMPARE(table->channels.at(5).events.first()->sequence, 5u);
        QCOMPARE(table->channels.at(5).events.first()->channel_id, key(2, 9, 1));
    }

    // Opened through the entry, scanning two inputs and exporting them.
    void export_two_inputs()
    {
        QVERIFY(input(0, stream(7)));
        QVERIFY(input(1, stream(9)));
        ScopedDeviceClock clock(&fast);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("scan.xml"));
        TestSupport::FileAnswer answer(file);
        QString title;
        // Armed before scanInputs(), which blocks in the dialog it opens; the callback presses OK
        // from inside.
        auto ok = TestSupport::whenModal<tepg_scan_settings_dialog>([&](tepg_scan_settings_dialog* d) {
            title = d->windowTitle();
            d->impl()->on_ok();
        });
        EpgUi::tepg_scan_settings_entry::instance().scanInputs({0, 1}, kSimSerial, nullptr);
        QVERIFY(*ok);
        QCOMPARE(title, QStringLiteral("Сканирование EPG выбранных входов"));
        QVERIFY(answer.seen());
        QVERIFY(QFile::exists(file));

        QByteArray err;
        QVERIFY2(XmltvTest::dtd_valid(file, &err), err.constData());
        XMLTV_REQUIRE_VALIDATOR();
        QByteArray out;
        XmltvTest::validate_file(file, &out, &err);
        // Its only complaint is about ids that are not dotted names.
        QStringList complaints;
        // Output and error text are searched together. The summary line is tolerated only for a
        // single error, so a second kind of error changes the count and is reported here.
        for (const QByteArray& line : (out + err).split('\n'))
            if (!line.trimmed().isEmpty() && !line.contains("Invalid channel-id '") &&
                line.trimmed() != "1 error found.")
                complaints << QString::fromUtf8(line);
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));

        XmltvTest::Load back;
        QVERIFY2(back.file(file), qPrintable(back.error));
        // Our reader and Python's parser are brought to the same JSON form, so a mistake shared by
        // our writer and reader still shows up as a difference.
        const QJsonObject reread = XmltvTest::table_canon(back.table);
        const QJsonObject etree = XmltvTest::python_canon(file);
        QVERIFY2(etree == reread, qPrintable(XmltvTest::first_difference(etree, reread)));
        QStringList events;
        // Each programme is an array with the start time at position 1 and the title texts at
        // position 3; the text of the first title is taken.
        for (const QJsonValue& p : reread[QStringLiteral("programmes")].toArray())
            events << p.toArray()[1].toString() + QLatin1Char(' ') + p.toArray()[3].toArray()[0].toArray()[1].toString();
        // Sorting makes the check independent of the order in the file. Both inputs carry the same
        // three events, so each line is expected twice.
        events.sort();
        QCOMPARE(events, (QStringList{"20110907030000 A1", "20110907030000 A1", "20110907040000 A2",
                                      "20110907040000 A2", "20110907050000 B1", "20110907050000 B1"}));
        // Two services on each of two inputs; services with the same id and name are not merged.
        QCOMPARE(reread[QStringLiteral("channels")].toArray().size(), 4);
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below it because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestScanDialog)
#include "test_scan_dialog.moc"
