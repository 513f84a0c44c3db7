// The scan thread and dialog against the simulator: inputs with and without signal, the PID
// census, the filter capacity, cancels and the message a failed list conversion leaves.
#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QtTest>

#include <memory>

#include "../device/sim_device.h"
#include "analysis/scan/xscan_dialog.h"
#include "analysis/scan/xscan_thread.h"
#include "analysis/scan_params.h"
#include "core/clist.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "support/scan_support.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using namespace SimWorkers;

namespace {

// A null list gives no PIDs, and items that svc_item_expid() does not resolve are skipped. The
// order of the list is kept, so a comparison with the result checks the order too.
QList<int> extraPids(const svc_list* list)
{
    QList<int> out;
    for (const clist_item* i = list ? list->expids : nullptr; i; i = clist_next(i))
        if (const svc_expid* e = svc_item_expid(i))
            out << e->pid;
    return out;
}

// Python source that leaves the stream in `ts`. The PAT of stream 7 sends programme 1 to PID
// 0x100, and the PMT there names PCR 0x200 and one stream of type 2 on 0x200. ScanTest::listText()
// prints that in decimal: pmt=256 pcr=512 [2@512].
const QString kOneTables = QStringLiteral(
    "ts = b''.join(t.packets(0, [t.pat(7, [(1, 0x100)])]) + t.packets(0x100, "
    "[t.pmt(1, 0x200, [(2, 0x200)])]) + t.packets(17, [t.sdt(7, 1, [(1, 'Chan', 'Prov')])]))"
    " + t.null_packet() * 20");

}  // namespace

// One simulator and one manager serve all the tests. What a test changes on the simulator is
// undone by init(), and what it scans is freed by cleanup().
class TestXScan : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    // Keyed by input number from 0. An input without signal keeps its key with a null list, so
    // test the value as well as the key.
    xscan_results results;
    // Put in place by a ScopedDeviceClock where a test should not wait out the scan's delays.
    // Tests without that guard run in real time.
    ManualDeviceClock fast;

    // Loads the stream into input `n`, counted from 0, and returns whether the simulator took the
    // command. With `signal` false the packets are still loaded, but the input reports no signal.
    bool input(int n, const QByteArray& ts, bool signal = true)
    {
        // The command is JSON, which cannot hold raw bytes, so the stream travels as hex.
        return sim.commandOk({{"cmd", "capture"}, {"input", n},
                              {"hex", QString::fromLatin1(ts.toHex())}, {"signal", signal},
                              {"rate", 2000000}});
    }

    // Runs the thread to its end; the progress values it reported.
    QList<int> runThread(xScanThread& t)
    {
        // The spy is connected before start() so that the first values are not lost, and it is
        // read only once wait() has returned.
        QSignalSpy values(&t, &ProgressThread::progressValueChanged);
        t.start();
        // QVERIFY expands to a plain `return;`, which does not compile in a function that returns
        // a value, so it sits in a void lambda. A failure is recorded for the running test but
        // does not leave runThread().
        [&] { QVERIFY(t.wait(120000)); }();
        QList<int> out;
        for (const auto& v : values)
            out << v.at(0).toInt();
        return out;
    }

    // Accepts the dialog's scan; the texts of the warning box it shows on the way (empty when
    // it showed none).
    QString acceptWithWarning(xScanDialog& dialog)
    {
        QString warning;
        // The watch has to be armed before the click: the click runs the scan and its boxes
        // modally and returns only after they close. The handler therefore copies the texts first
        // and then closes the box itself.
        auto watch = TestSupport::whenModal<MsgBox>([&warning](MsgBox* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                warning += l->text();
            box->accept();
        }, 60000);
        dialog.on_ex_button_click(2);
        [&] { QVERIFY(*watch); }();
        return warning;
    }

private slots:
    void initTestCase()
    {
        // The creator must be known to the factory before createDevice() below asks for a device
        // of this type.
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        // Local port 0 lets the system pick a free port, so the tests do not depend on a fixed
        // one.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
        // The scan thread and the dialog are given a serial number, not a manager, so the manager
        // of this class has to be the program-wide instance.
        QCOMPARE(DeviceManager::instance(), &manager);
    }
    void init()
    {
        // The tests compare request counts exactly, for example 4 or 0, so each test and each data
        // row has to start from a reset simulator.
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        // 16 filters are enough for the scans here. tooFewFilters() lowers the number to 8 after
        // this has run.
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 16}}));
    }
    // Qt Test calls this after a failed test too, so lists left by one test cannot upset the
    // isEmpty() checks of the next.
    void cleanup() { xscan_results_free(results); }

    void threeInputsSecondWithoutSignal()
    {
        ScopedDeviceClock clock(&fast);
        const QByteArray ts = ScanTest::pyTs(kOneTables);
        QVERIFY(input(0, ts));
        QVERIFY(input(1, ts, false));
        QVERIFY(input(2, ts));
        xScanThread t(&results, kSimSerial, {0, 1, 2}, true, 5, false, false, false);
        // Two steps for each input, the tables and the census: 3 * 2 = 6.
        QCOMPARE(t.progressState().progressRange, 6);
        QCOMPARE(t.progressState().dialogWidth, 440);
        QVERIFY(t.progressState().canCancel);
        QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
        const QList<int> values = runThread(t);
        QCOMPARE(t.errorCode(), 0);
        QCOMPARE(results.keys(), (QList<uint16_t>{0, 1, 2}));
        QVERIFY(results[0] && results[2]);
        QCOMPARE(results[1], nullptr);
        // Input 0 reports 1 and 2. Input 1 has no signal, so both its steps are passed at once and
        // 3 is never reported: the value goes from 2 to 4. Input 2 then reports 5 and 6.
        QCOMPARE(values, (QList<int>{1, 2, 4, 5, 6}));
        QCOMPARE(ScanTest::listText(results[2]),
                 QString("ts=7 onid=1; pn=1 pmt=256 pcr=512 [2@512]"));
        // Inputs are numbered on every service of the list.
        QCOMPARE(svc_item_service(results[2]->services)->in, int16_t(2));
        // Texts for the user count inputs from 1, so input 1 of the thread is "входе 2" here.
        bool sawNoSignal = false;
        for (const auto& v : texts)
            sawNoSignal |= v.at(0).toString()
                           == "<font color=\"#c00000\"><h3><center>Нет сигнала на входе 2</h3>"
                              "</center></font>";
        QVERIFY(sawNoSignal);
        // Each census half ran 5 s of reads a second apart.
        QCOMPARE(sim.requestCount(86), 4);
        // Only the two inputs with signal are counted: 2 inputs * 2 halves * 5 reads = 20 at
        // least.
        QVERIFY(sim.requestCount(87) >= 20);
    }

    // Devices are built with either record layout; a reply in neither is refused, and packets
    // without a PAT on an input with signal are reported.
    void recordLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("pat");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("list");
        const QString one = QStringLiteral("ts=7 onid=1; pn=1 pmt=256 pcr=512 [2@512]");
        QTest::newRow("time first") << "time_first" << true << 0 << one;
        QTest::newRow("packet first") << "packet_first" << true << 0 << one;
        QTest::newRow("neither: refused") << "neither" << true << int(hek_err::BAD_REPLY) << "";
        // A missing PAT is not a scan error: the code stays 0 and the input is listed in
        // inputs_without_pat() instead.
        QTest::newRow("packet first, no PAT: reported") << "packet_first" << false << 0 << "";
    }
    void recordLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, pat);
        QFETCH(int, code);
        QFETCH(QString, list);
        ScopedDeviceClock clock(&fast);
        const QString noPat = QStringLiteral(
            "ts = b''.join(t.packets(0x100, [t.pmt(1, 0x200, [(2, 0x200)])]) + "
            "t.packets(17, [t.sdt(7, 1, [(1, 'Chan', 'Prov')])])) + t.null_packet() * 20");
        QVERIFY(input(0, ScanTest::pyTs(pat ? kOneTables : noPat)));
        // The layout is a setting of the simulator's capture, separate from the stream loaded
        // above, so the same packets are sent in each layout.
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"record_layout", layout}}));
        xScanThread t(&results, kSimSerial, {0}, false, 5, false, false, false);
        QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
        runThread(t);
        QCOMPARE(t.errorCode(), code);
        if (code != 0) {
            QCOMPARE(t.errorText(), QString("Недопустимый ответ от устройства"));
            QVERIFY(results.isEmpty());
            return;
        }
        QVERIFY(results.value(0));
        if (pat) {
            QCOMPARE(ScanTest::listText(results[0]), list);
            QVERIFY(t.inputs_without_pat().isEmpty());
            return;
        }
        // The list holds input numbers from 0, while the text checked below names the same input
        // as 1.
        QCOMPARE(t.inputs_without_pat(), QList<uint16_t>{0});
        const QString last = texts.last().at(0).toString();
        QVERIFY2(last.endsWith("<font color=\"#c00000\">Со входа 1 получены пакеты, но таблица "
                               "PAT в них не найдена</font>"),
                 qPrintable(last));

        // The dialog ends accepted and says so.
        xscan_results_free(results);
        // The dialog takes its settings from these shared parameters. With the census off, its
        // scan reads only the tables.
        scan_params_bound()->scan_ex_pids = 0;
        xScanDialog dialog(kSimSerial, &results, {0});
        const QString warning = acceptWithWarning(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(warning.contains("Со входа(ов) 1 получены пакеты, но таблица PAT в них не найдена."),
                 qPrintable(warning));
    }

    void tooFewFilters()
    {
        QVERIFY(input(0, ScanTest::pyTs(kOneTables)));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 8}}));
        xScanThread t(&results, kSimSerial, {0}, false, 15, true, true, false);
        runThread(t);
        QCOMPARE(t.errorCode(), int(hek_err::UNSPECIFIED));
        QCOMPARE(t.errorText(), QString("Недопустимое количество фильтров PID-ов для сканирования 8"));
        QVERIFY(results.isEmpty());
        // The refusal comes from the capacity alone, before any request 303 goes out.
        QCOMPARE(sim.requestCount(303), 0);
    }

    void noSession()
    {
        // No device with this serial was created, so the thread finds no session to scan through.
        xScanThread t(&results, 999999, {0}, false, 15, true, true, false);
        runThread(t);
        QCOMPARE(t.errorCode(), int(hek_err::NO_CONNECTION));
        // The code's standard text, not the device manager's.
        QCOMPARE(t.errorText(), QString("Соединение с устройством не установлено"));
    }

    void stopBeforeTheDriverSendsNothing()
    {
        QVERIFY(input(0, ScanTest::pyTs(kOneTables)));
        xScanThread t(&results, kSimSerial, {0}, false, 15, true, true, false);
        // An abort given before start() must still hold when the thread runs, so neither request
        // 304 nor request 303 may reach the simulator.
        t.abort();
        runThread(t);
        QVERIFY(results.isEmpty());
        QCOMPARE(sim.requestCount(304), 0);
        QCOMPARE(sim.requestCount(303), 0);
    }

    void censusReplyRefused_data()
    {
        QTest::addColumn<QString>("member");
        // One byte more than the 512 that the next row claims, with an honest length in the gzip
        // trailer.
        QTest::newRow("513 bytes") << "gzip.compress(bytes(513))";
        // ISIZE is the last four bytes of a gzip member, the little-endian length of the unpacked
        // data. Here it is rewritten to 512 while 600 bytes come out, so a check of the trailer
        // alone would accept the reply.
        QTest::newRow("ISIZE says 512, inflates to more")
            << "(lambda m: m[:-4] + struct.pack('<I', 512))(gzip.compress(bytes(600)))";
        // 64 MiB of zeros packs into a small reply, so its size on the wire tells nothing about
        // what it unpacks to.
        QTest::newRow("bomb") << "gzip.compress(bytes(64 * 1024 * 1024))";
    }
    void censusReplyRefused()
    {
        QFETCH(QString, member);
        ScopedDeviceClock clock(&fast);
        QVERIFY(input(0, ScanTest::pyTs(kOneTables)));
        bool ok = false;
        const QByteArray hex = TestSupport::runPython(
            QStringLiteral("import gzip, struct, sys\nsys.stdout.write((%1).hex())\n").arg(member),
            {}, &ok);
        QVERIFY(ok);
        // Replaces the simulator's answer to request 87, which the census reads. The thread below
        // therefore needs the census switched on to meet this reply.
        QVERIFY(sim.setScript(87, QJsonArray{QJsonObject{{"data", QString::fromLatin1(hex)}}}));
        xScanThread t(&results, kSimSerial, {0}, true, 5, false, false, false);
        runThread(t);
        QCOMPARE(t.errorCode(), int(hek_err::BAD_REPLY));
        QVERIFY(results.isEmpty());
    }

    // Real time: two halves of 5 s each.
    void censusAddsUnusedPids()
    {
        // The simulator is given a path rather than the bytes, so the directory has to live as
        // long as the scan.
        QTemporaryDir dir;
        const QString file = dir.filePath("ff.ts");
        QVERIFY(ScanTest::ffmpegStream(file, false, 0x1000));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"input", 0}, {"file", file},
                               {"rate", 2000000}, {"census_extra", QJsonArray{0x100}}}));
        QElapsedTimer timer;
        timer.start();
        xScanThread t(&results, kSimSerial, {0}, true, 5, false, false, false);
        runThread(t);
        // No manual clock is installed here, so 2 * 5 s must really pass.
        QVERIFY(timer.elapsed() >= 10000);
        QCOMPARE(t.errorCode(), 0);
        QVERIFY(results.value(0));
        // 0x0100 is the PID requested through census_extra, and 0x1FFF is the PID of null packets.
        // The PMT's PID 0x1000 must not appear, as the programme list already accounts for it.
        QCOMPARE(extraPids(results[0]), (QList<int>{0x0000, 0x0011, 0x0100, 0x1FFF}));
    }

    // In the bad PMT, 0xF3FF holds a length of 0x3FF, that is 1023 bytes, in its low 12 bits, yet
    // the section's data ends right there. The intact CRC lets the section through the scan, so it
    // is the conversion that fails.
    void conversionFailureIsReported()
    {
        ScopedDeviceClock clock(&fast);
        // A PMT whose programme_info_length runs past its section, CRC intact.
        QVERIFY(input(0, ScanTest::pyTs(
                             "import struct\n"
                             "bad = t.section(0x02, 1, struct.pack('>HH', 0xE200, 0xF3FF))\n"
                             "ts = b''.join(t.packets(0, [t.pat(7, [(1, 0x100)])]) + "
                             "t.packets(0x100, [bad]) + t.packets(17, [t.sdt(7, 1, [(1, 'A', 'B')])]))"
                             " + t.null_packet() * 20")));
        QVERIFY(input(1, ScanTest::pyTs(kOneTables)));
        {
            // The inner block ends the thread and its spy before the dialog scans into the same
            // results.
            xScanThread t(&results, kSimSerial, {0}, false, 15, false, false, false);
            QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
            runThread(t);
            // A failed conversion does not fail the scan: the code stays 0, and the input is found
            // through failed_inputs() and the last progress text.
            QCOMPARE(t.errorCode(), 0);
            QCOMPARE(t.failed_inputs(), QList<uint16_t>{0});
            const QString last = texts.last().at(0).toString();
            QVERIFY2(last.startsWith("Сканирование таблиц:<br><br>PAT"), qPrintable(last));
            QVERIFY2(last.endsWith("</font><br><font color=\"#c00000\">Не удалось построить "
                                   "список программ (ошибка 0x1950005)</font>"),
                     qPrintable(last));
        }
        scan_params_bound()->scan_ex_pids = 0;
        xScanDialog dialog(kSimSerial, &results, {0, 1});
        const QString warning = acceptWithWarning(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(warning.contains("Не удалось построить список программ по таблицам входа(ов): 1.\n"
                                 "Для них сохранён пустой список."));
        QVERIFY(results.value(0));
        // The failed input gets a list object with no services, unlike an input without signal,
        // whose list pointer is null. Input 1, scanned in the same run, keeps its services.
        QCOMPARE(results[0]->services, nullptr);
        QVERIFY(results.value(1)->services);
    }

    // Runs in real time, because the cancel has to land while the census is still going on.
    void cancelDuringCensusRejects()
    {
        QVERIFY(input(0, ScanTest::pyTs(kOneTables)));
        scan_params p;
        p.scan_ex_pids = 1;
        p.scan_ex_pids_timeout = 5;
        *scan_params_bound() = p;
        xScanDialog dialog(kSimSerial, &results, {0});
        Qt::TextFormat format = Qt::PlainText;
        auto watch = TestSupport::whenModal<ProgressDialog>([&](ProgressDialog* d) {
            if (auto* label = d->findChild<QLabel*>("progressLabel"))
                format = label->textFormat();
            // The delay lets the scan get under way before the cancel. With `d` as its context,
            // the timer is dropped if the dialog goes first.
            QTimer::singleShot(1500, d, [d] { d->reject(); });
        });
        dialog.on_ex_button_click(2);
        QVERIFY(*watch);
        // The coloured status is drawn, not shown as tags.
        QCOMPARE(format, Qt::RichText);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(results.isEmpty());
    }

    void dialogWidgets()
    {
        // Each stored value differs from its default, so both loading them and pressing the
        // defaults button show a change: CAT 0 to 1, other NIT 1 to 0, timeout 33 to 15.
        scan_params stored;
        stored.scan_cat = 0;
        stored.scan_nit_other = 1;
        stored.scan_ex_pids_timeout = 33;
        *scan_params_bound() = stored;
        xScanDialog dialog(kSimSerial, &results, {0});
        QCOMPARE(dialog.windowTitle(), QString("Настройки сканирования"));
        QCOMPARE(dialog.minimumWidth(), 450);
        // findChildren() follows the order in which the widgets were added to their parents, so
        // the indexes below depend on how the dialog is built.
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0]->text(), QString("Сканировать CAT"));
        QVERIFY(!boxes[0]->isChecked());
        QVERIFY(boxes[2]->isChecked());
        auto* group = dialog.findChild<QGroupBox*>();
        QCOMPARE(group->title(), QString("Сканировать полный диапазон PID-ов"));
        auto* spin = dialog.findChild<QSpinBox*>();
        QCOMPARE(spin->value(), 33);
        QCOMPARE(spin->minimum(), 5);
        QCOMPARE(spin->maximum(), 40);
        QVERIFY(spin->alignment() & Qt::AlignRight);
        QStringList buttons;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        QVERIFY(buttons.contains("По умолчанию"));
        QVERIFY(buttons.contains("Начать сканирование"));
        // Button 1 restores the defaults in the widgets. Button 2, used in the other tests, starts
        // the scan.
        dialog.on_ex_button_click(1);
        QVERIFY(boxes[0]->isChecked());
        QVERIFY(!boxes[2]->isChecked());
        QCOMPARE(spin->value(), 15);
        // Defaults are shown, not stored.
        QCOMPARE(scan_params_bound()->scan_ex_pids_timeout, 33);

        // Text can be checked for clipping only once the layout has given the widgets their final
        // sizes, hence the wait for the window.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList cut = TestSupport::clippedTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        const QImage shot = dialog.grab().toImage();
        QVERIFY(!shot.isNull());
        // QImage::save() does not create directories, so the path is made first.
        QDir().mkpath(HEK_BINARY_DIR "/screenshots/offscreen");
        QVERIFY(shot.save(HEK_BINARY_DIR "/screenshots/offscreen/scan_dialog.png"));
        // The dialog is as wide as asked and the label of the spin box is all visible.
        QVERIFY(shot.width() >= 450);
        *scan_params_bound() = scan_params();
    }
};

// The tests open widgets, so the macro's QApplication is needed. The .moc include below belongs to
// it, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestXScan)
#include "test_xscan.moc"
