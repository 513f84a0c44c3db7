// The EPG page's runtime, date-selection and module-property widgets: what they refuse, what
// they read back, and the start-of-day menu in two zones with Python's datetime as the oracle.
#include <QtTest>

#include <time.h>

#include "core/exception.h"
#include "epg/model/tepg_base.h"
#include "epg/pages/epg_param_widgets.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"

#include <QVBoxLayout>

using namespace EpgUi;

namespace {

// The text a widget read refused with; "<ok>" when it read.
template <class F>
QString refusal(F read, QWidget** focus = nullptr)
{
    // A GuiException names the widget to focus, while a plain Exception names none and sets the
    // focus to null. When the read succeeds, *focus keeps the value the caller gave it.
    try {
        read();
    } catch (const GuiException& e) {
        if (focus)
            *focus = e.widget;
        return e.message();
    } catch (const Exception& e) {
        if (focus)
            *focus = nullptr;
        return e.message();
    }
    return QStringLiteral("<ok>");
}

// Local time of the zone through Python's datetime: the start of the UTC day, then of the
// local day, of a local time, as "dd.MM.yyyy hh:mm:ss".
QStringList python_day_starts(const QString& zone, const QString& local)
{
    bool ok = false;
    // The script turns the local time into UTC, cuts it to midnight and turns that back into local
    // time; the local day is cut directly. arg() replaces only a percent sign followed by a digit,
    // so %1 and %2 are filled in and the date formats such as %d stay intact.
    const QByteArray out = TestSupport::runPython(
        QStringLiteral(
            "import os, time, datetime, sys\n"
            "os.environ['TZ'] = '%1'; time.tzset()\n"
            "t = datetime.datetime.strptime('%2', '%d.%m.%Y %H:%M:%S')\n"
            "u = datetime.datetime.fromtimestamp(time.mktime(t.timetuple()), datetime.timezone.utc)\n"
            "u0 = u.replace(hour=0, minute=0, second=0)\n"
            "l0 = datetime.datetime.fromtimestamp(u0.timestamp())\n"
            "f = '%d.%m.%Y %H:%M:%S'\n"
            "print(l0.strftime(f)); print(t.replace(hour=0, minute=0, second=0).strftime(f))\n")
            .arg(zone, local),
        {}, &ok);
    // A failed run gives an empty list, which the caller's check for two lines turns into a test
    // failure.
    return ok ? QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Both calls are needed: the first changes the environment, and tzset() makes the C library read
// it again.
void set_zone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

}  // namespace

class TestParamWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after every test function and data row, so a zone set by day_starts() does
    // not reach the next one.
    void cleanup() { set_zone("UTC"); }

    // The grid of four columns whenever it fits, its narrow form only below that width; the
    // present/following text is one line in the grid, and no control loses any of its text.
    void runtime_grid_or_narrow_data()
    {
        TestSupport::addLanguageRows();
    }
    void runtime_grid_or_narrow()
    {
        QFETCH(QString, language);
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        QWidget top;
        auto* box = new QVBoxLayout(&top);
        // Without margins the form is exactly as wide as the window, which the width comparison in
        // the loop relies on. The top alignment and the stretch take up the spare height, so the
        // form is not pulled taller than it asks to be.
        box->setContentsMargins(0, 0, 0, 0);
        auto* w = new EpgUi::EpgRuntimeParamsWidget(&top);
        box->addWidget(w, 0, Qt::AlignTop);
        box->addStretch(1);
        // The width of the full grid is the threshold: at this width the grid is still shown, one
        // pixel below it the narrow form takes over.
        const int wide = w->sizeHint().width();
        QVERIFY(w->minimumSizeHint().width() < wide);
        // Two widths for the grid, one of them exactly on the threshold, then the first narrow one
        // and the narrowest the form allows.
        for (const int width : {wide + 200, wide, wide - 1, w->minimumSizeHint().width()}) {
            top.resize(width, 400);
            top.show();
            // The switch between the forms follows from the resize, so the event loop must run
            // before the geometry is read.
            QTest::qWait(20);
            QCOMPARE(w->width(), width);
            QCOMPARE(w->gridShown(), width >= wide);
            QVERIFY(w->height() >= w->heightForWidth(width));
            QCOMPARE(w->pfCheck()->text().contains(QLatin1Char('\n')), width < wide);
            const QStringList cut = TestSupport::clippedTexts(&top);
            QVERIFY2(cut.isEmpty(), qPrintable(QString::number(width) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        }
        // The grid's rows, left to right, as the form has them.
        top.resize(wide, 400);
        QTest::qWait(20);
        const QList<QWidget*> near = {w->nearCheck(), w->nearDays(), w->nearSpin()};
        // The controls of one row differ in height, so their centres need not agree to the pixel.
        // Dividing by 4 compares them in coarse steps: centres at 12 and 15 both give 3.
        for (QWidget* x : near)
            QCOMPARE(x->geometry().center().y() / 4, w->nearCheck()->geometry().center().y() / 4);
        QVERIFY(w->nearCheck()->x() < w->nearDays()->x() && w->nearDays()->x() < w->nearSpin()->x());
        // The spin boxes of two different rows start at the same x, which shows that they share a
        // grid column.
        QCOMPARE(w->pfSpin()->x(), w->nearSpin()->x());
    }
    // Both periods are counted in units of four days, and together they may reach 64 days but not
    // pass them: 12 + 4 units make 48 + 16 = 64 and are read, 12 + 8 make 48 + 32 = 80 and are
    // refused. A near of -1 means the box is checked with no day chosen.
    void runtime_reads_data()
    {
        QTest::addColumn<int>("near");  // 0: unchecked
        QTest::addColumn<int>("far");   // 0: unchecked
        QTest::addColumn<int>("far_shown");
        QTest::addColumn<QString>("result");
        const QString total = QStringLiteral(
            "Суммарная продолжительность вещания EPG на ближайший\nи последующий периоды "
            "(48+32=80 сут.) не может превышать 64 сут.");
        QTest::newRow("12 + 4") << 12 << 4 << 4 << "<ok>";
        QTest::newRow("12 + 8") << 12 << 8 << 8 << total;
        // An unchecked period does not count, whatever its box shows: 16 units alone are exactly
        // 64 days, while the 4 on display would make it 80.
        QTest::newRow("16, far unchecked showing 4") << 16 << 0 << 4 << "<ok>";
        QTest::newRow("near checked, no day") << -1 << 0 << 0
                                              << "Не задана продолжительность вещания EPG на ближайший период";
    }
    void runtime_reads()
    {
        QFETCH(int, near);
        QFETCH(int, far);
        QFETCH(int, far_shown);
        QFETCH(QString, result);
        EpgRuntimeParamsWidget w;
        epg_runned_params p;
        epg_runned_params_default(&p);
        // For -1 the form is loaded with 0 and the box is checked afterwards, which gives a
        // checked period without a duration.
        p.sh_near4_d = near > 0 ? uint32_t(near) : 0;
        p.sh_far4_d = 0;
        w.setParams(p);
        // near must be settled before far, because unchecking near also unchecks far. The far
        // value is entered before its box is set, so it stays on display even when the box ends up
        // unchecked.
        w.nearCheck()->setChecked(near != 0);
        w.farDays()->setValue(far_shown);
        w.farCheck()->setChecked(far != 0);
        QWidget* focus = nullptr;
        epg_runned_params read{};
        QCOMPARE(refusal([&] { read = w.params(); }, &focus), result);
        if (near < 0)
            QCOMPARE(focus, static_cast<QWidget*>(w.nearDays()));
        // After a refusal the assignment inside the lambda never happened, so there is nothing to
        // compare. An unchecked far reads back as 0, not as the value shown.
        if (result == u"<ok>") {
            QCOMPARE(read.sh_near4_d, uint32_t(near));
            QCOMPARE(read.sh_far4_d, uint32_t(far));
        }
    }

    // Unchecking near unchecks and disables far; checking near again leaves far unchecked.
    void near_drives_far()
    {
        EpgRuntimeParamsWidget w;
        // near goes first, since far is disabled while near is off.
        w.nearCheck()->setChecked(true);
        w.farCheck()->setChecked(true);
        QVERIFY(w.farDays()->isEnabled());
        w.nearCheck()->setChecked(false);
        QVERIFY(!w.farCheck()->isChecked());
        QVERIFY(!w.farCheck()->isEnabled());
        QVERIFY(!w.farDays()->isEnabled());
        w.nearCheck()->setChecked(true);
        QVERIFY(w.farCheck()->isEnabled());
        QVERIFY(!w.farCheck()->isChecked());
    }

    // pf off with a period outside its range reads back as 500; the truncation box is asked.
    void runtime_fallbacks()
    {
        EpgRuntimeParamsWidget w;
        epg_runned_params p;
        epg_runned_params_default(&p);
        // With no flag set, present/following is off: its spin box is disabled and the flags read
        // back as 0.
        p.flags = 0;
        w.setParams(p);
        QVERIFY(!w.pfSpin()->isEnabled());
        QCOMPARE(w.params().flags, 0u);
        // 7 leaves the box without a mode that params() could read, so the refusal points at this
        // box.
        w.truncateBox()->setValue(7);
        QWidget* focus = nullptr;
        QCOMPARE(refusal([&] { w.params(); }, &focus), QStringLiteral("Выберите режим трансляции расписания"));
        QCOMPARE(focus, static_cast<QWidget*>(w.truncateBox()));
    }

    // DVB dates are 16-bit day numbers that end at 65535, which is 22 April 2038. 1 April is day
    // 65514: with 7 days the sum is 65521 and fits, with 128 it is 65642 and is refused. When the
    // selection is off, the same sum is not checked.
    void selection_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("result");
        QTest::newRow("128 days from April 2038")
            << true << QDateTime(QDate(2038, 4, 1), QTime(0, 0)) << 128
            << "(Дата начала выборки + количество дней) превышают\nмаксимально допустимую для EPG дату.";
        QTest::newRow("7 days from April 2038") << true << QDateTime(QDate(2038, 4, 1), QTime(0, 0)) << 7 << "<ok>";
        QTest::newRow("off, 128 days from April 2038")
            << false << QDateTime(QDate(2038, 4, 1), QTime(0, 0)) << 128 << "<ok>";
    }
    void selection()
    {
        QFETCH(bool, on);
        QFETCH(QDateTime, start);
        QFETCH(int, days);
        QFETCH(QString, result);
        EpgSelectParamsWidget w;
        w.selectCheck()->setChecked(on);
        w.dateEdit()->setDateTime(start);
        w.daysSpin()->setValue(days);
        Epg::tepg_select_params p;
        QWidget* focus = nullptr;
        QCOMPARE(refusal([&] { p = w.params(); }, &focus), result);
        if (result != u"<ok>") {
            // The sum depends on two controls, but the focus goes to the date.
            QCOMPARE(focus, static_cast<QWidget*>(w.dateEdit()));
            return;
        }
        // The days and the start are read back even with the selection off; only selection_on
        // tells the difference.
        QCOMPARE(p.n_days, days);
        QCOMPARE(p.selection_on, on);
        dvb_time expected{};
        // The edit shows local time while the parameters hold UTC, so the expected value is
        // converted first.
        QVERIFY(tepg_base::check_qdatetime(start.toUTC(), &expected, nullptr));
        QCOMPARE(p.start.day, expected.day);
        QCOMPARE(p.start.ms, expected.ms);
    }

    void day_starts_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        // POSIX zone names count westwards, so Etc/GMT-3 is three hours ahead of UTC.
        QTest::newRow("Etc/GMT-3") << QByteArray("Etc/GMT-3");
    }
    // 01.03.2024 01:30 local: the start of the UTC day and of the local day.
    void day_starts()
    {
        QFETCH(QByteArray, zone);
        // The zone must be in force before the edit and its date are created, since both work in
        // local time.
        set_zone(zone);
        const QString shown = QStringLiteral("01.03.2024 01:30:00");
        const QStringList expected = python_day_starts(QString::fromLatin1(zone), shown);
        QCOMPARE(expected.size(), 2);
        // Pins the oracle itself for this zone: 01:30 on 1 March is 22:30 UTC on 29 February; that
        // UTC day began at 00:00, which is 03:00 local time.
        if (zone == "Etc/GMT-3")
            QCOMPARE(expected, (QStringList{"29.02.2024 03:00:00", "01.03.2024 00:00:00"}));
        tepg_sf_datetime_edit edit;
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
        edit.setDateTime(QDateTime::fromString(shown, format));
        edit.on_sut_hr();
        QCOMPARE(edit.dateTime().toString(format), expected[0]);
        // The first command has already changed the edit, so the second needs the starting time
        // set again.
        edit.setDateTime(QDateTime::fromString(shown, format));
        edit.on_sut_mestn();
        QCOMPARE(edit.dateTime().toString(format), expected[1]);
    }

    void device_info_rows()
    {
        Epg::tepg_device_info info;
        // The version is packed one part to a byte: 0x20001 is read as 2, 0 and 1. The sizes are
        // shown in decimal with the digits grouped by spaces. There are eleven words but only
        // eight rows, so a row's index is not the index of its word: the 64 is word 7 and row 3.
        const uint32_t words[] = {0, 1, 0x20001, 0, 1048576, 0x400000, 0x10000, 64, 40, 1000, 2000};
        std::copy(std::begin(words), std::end(words), info.words);
        const auto rows = EpgDeviceInfoDialog::rows(info);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows[0].second, QStringLiteral("2.0.1"));
        QCOMPARE(rows[1].second, QStringLiteral("1 048 576 байт(а)"));
        QCOMPARE(rows[3].second, QStringLiteral("64"));
        EpgDeviceInfoDialog dialog(info);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Свойства EPG - модуля устройства"));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("epg_device_info_table"));
        QVERIFY(table);
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("1 048 576 байт(а)"));
        // Enabled and nothing else: the cell can be neither edited nor selected.
        QCOMPARE(table->item(1, 1)->flags(), Qt::ItemIsEnabled);
    }
};

// Written out in place of QTEST_MAIN so that the zone is UTC before the application object or any
// date exists.
int main(int argc, char** argv)
{
    set_zone("UTC");
    QApplication app(argc, argv);
    TestParamWidgets t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_param_widgets.moc"
