/*
 * Exercises small Qt-based widgets, their status messages, pictures, number formats and guarded
 * tab changes, together with a tick source whose clock is moved by hand. Qt Test runs the private
 * slots one after another and feeds a slot from its _data twin where there is one. Each test
 * builds its own objects, so tests share only application-wide state such as the metrics and the
 * default locale, which the spin box test puts back. Status bar tests spend real time in the event
 * loop, while the ticker test depends on simulated time for its sequence.
 */
#include "gui_base/tick_source.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/tstatusbar.h"
#include "gui_base/ttabwidget.h"
#include "gui_base/twidget.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTimerEvent>
#include <QtTest>

class TestSimpleWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void status_message_data();
    void status_message();
    void status_timer_clears();
    void status_next_message_replaces_timer();
    void status_zero_after_timer_keeps_text();
    void status_foreign_timer_ignored();
    void status_destroyed_with_timer();
    void manual_ticks();

    void semaphore_states();
    void semaphore_size();
    void localized_spin_box();
    void plain_wrappers();

    void tabs_switch_at_once_without_query();
    void tabbar_query_refuses();
    void tabbar_query_accepts();
    void tabwidget_query_mode();
};

void TestSimpleWidgets::initTestCase()
{
    // Qt Test calls initTestCase once before the first test, so the size checks further down run
    // with the metrics already set up.
    gui_base_init_metrics();
}

void TestSimpleWidgets::status_message_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("timer");

    // Zero is the special case that shows the text without a timer. For other values the limit
    // lies between 54 and 55: 55 is shown and timed, while 54, 1 and -1 leave the bar empty.
    QTest::newRow("0 stays") << 0 << true << false;
    QTest::newRow("55 timed") << 55 << true << true;
    QTest::newRow("1000 timed") << 1000 << true << true;
    QTest::newRow("54 clears") << 54 << false << false;
    QTest::newRow("1 clears") << 1 << false << false;
    QTest::newRow("negative clears") << -1 << false << false;
}

void TestSimpleWidgets::status_message()
{
    QFETCH(int, timeout);
    QFETCH(bool, shown);
    QFETCH(bool, timer);

    tstatusbar bar;
    QCOMPARE(bar.styleSheet(), QStringLiteral("QStatusBar::item {border: none;}"));
    QCOMPARE(bar.message_label()->parentWidget(), &bar);
    // A lasting message goes in first so that clearing can be told from ignoring: after a timeout
    // of 54 the text must be empty, not this older one.
    bar.show_message(QStringLiteral("прежнее"), 0);
    QCOMPARE(bar.message_text(), QStringLiteral("прежнее"));

    bar.show_message(QStringLiteral("Подключение к 10.0.0.1"), timeout);
    QCOMPARE(bar.message_text(), shown ? QStringLiteral("Подключение к 10.0.0.1") : QString());
    QCOMPARE(bar.timer_active(), timer);
}

void TestSimpleWidgets::status_timer_clears()
{
    tstatusbar bar;
    bar.show_message(QStringLiteral("текст"), 55);
    QCOMPARE(bar.message_text(), QStringLiteral("текст"));
    // The timer event arrives only while events are processed, so the check polls in the event
    // loop for up to two seconds instead of comparing once.
    QTRY_COMPARE_WITH_TIMEOUT(bar.message_text(), QString(), 2000);
    QVERIFY(!bar.timer_active());
}

void TestSimpleWidgets::status_next_message_replaces_timer()
{
    tstatusbar bar;
    bar.show_message(QStringLiteral("первое"), 0);
    // Running the event loop for 80 ms gives any timer wrongly started for the zero timeout a
    // chance to fire before the text is checked.
    QTest::qWait(80);
    QCOMPARE(bar.message_text(), QStringLiteral("первое"));
    bar.show_message(QStringLiteral("второе"), 1000);
    QCOMPARE(bar.message_text(), QStringLiteral("второе"));
    QVERIFY(bar.timer_active());
    // A new timed message restarts the clock: the text lives for the new timeout. (No wait
    // before the check: a loaded machine may sleep past the 200 ms.)
    bar.show_message(QStringLiteral("третье"), 200);
    QCOMPARE(bar.message_text(), QStringLiteral("третье"));
    QVERIFY(bar.timer_active());
    QTRY_COMPARE_WITH_TIMEOUT(bar.message_text(), QString(), 2000);
}

void TestSimpleWidgets::status_zero_after_timer_keeps_text()
{
    tstatusbar bar;
    bar.show_message(QStringLiteral("с таймером"), 60);
    bar.show_message(QStringLiteral("без таймера"), 0);
    QVERIFY(!bar.timer_active());
    // The wait is more than three times the first message's 60 ms, so a timer surviving the second
    // message would have wiped the text by now.
    QTest::qWait(200);
    QCOMPARE(bar.message_text(), QStringLiteral("без таймера"));
}

void TestSimpleWidgets::status_foreign_timer_ignored()
{
    tstatusbar bar;
    bar.show_message(QStringLiteral("постоянное"), 0);
    // The bar shows a message without a timer, so this id cannot be one it is waiting for.
    // sendEvent delivers the event before it returns, and the text can be checked at once.
    QTimerEvent foreign(123456);
    QCoreApplication::sendEvent(&bar, &foreign);
    QCOMPARE(bar.message_text(), QStringLiteral("постоянное"));
}

void TestSimpleWidgets::status_destroyed_with_timer()
{
    // The bar lives on the heap so that it can be deleted while its 55 ms timer is still pending.
    auto* bar = new tstatusbar;
    bar->show_message(QStringLiteral("текст"), 55);
    delete bar;
    QTest::qWait(100); // a timer left behind would fire into freed memory
}

// Loads through QPixmap rather than straight into QImage, so the expected picture passes through
// the same pixmap conversion as the label's. A path that cannot be loaded gives a null image,
// which the caller has to check.
static QImage resource_image(const char* path)
{
    return QPixmap(QString::fromLatin1(path)).toImage();
}

void TestSimpleWidgets::semaphore_states()
{
    const QImage red = resource_image(":/gui_base/semaphore_red");
    const QImage green = resource_image(":/gui_base/semaphore_green");
    QVERIFY(!red.isNull());
    QVERIFY(!green.isNull());
    // If both pictures were equal, the comparisons below would pass whichever one the label
    // showed.
    QVERIFY(red != green);

    tsemaphore_label label(0, true);
    QVERIFY(!label.parent());
    QCOMPARE(label.state(), 0);
    QCOMPARE(label.pixmap().toImage(), red);

    label.set_state(2);
    QCOMPARE(label.state(), 2);
    QCOMPARE(label.pixmap().toImage(), green);

    label.set_state(1);
    QCOMPARE(label.state(), 1);
    // States 1 and 2 share the green picture, so only state() tells them apart; red belongs to
    // state 0.
    QCOMPARE(label.pixmap().toImage(), green);

    label.set_state(0);
    QCOMPARE(label.pixmap().toImage(), red);
}

void TestSimpleWidgets::semaphore_size()
{
    tsemaphore_label with_icon(2, true);
    tsemaphore_label text_only(2, false);
    // The label is a square whose side is the height of a button with empty text, taken from the
    // icon or the text-only variant to match the constructor's flag.
    const int icon_side = button_height_with_icon(QString());
    const int text_side = button_height_text_only(QString());
    QCOMPARE(with_icon.sizeHint(), QSize(icon_side, icon_side));
    QCOMPARE(text_only.sizeHint(), QSize(text_side, text_side));
}

void TestSimpleWidgets::localized_spin_box()
{
    // A default-constructed QLocale holds the current default, kept here so that it can be put
    // back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // The spin box is created after the default locale is changed, because a new default does
        // not reach QLocale objects that already exist. The inner scope ends its life before the
        // next change.
        LocalizedSpinBox spin;
        spin.setRange(0, 2000000000);
        spin.setValue(1234567);
        QCOMPARE(spin.text(), QStringLiteral("1.234.567"));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        LocalizedSpinBox spin;
        spin.setRange(-2000000000, 2000000000);
        spin.setValue(-1234567);
        QCOMPARE(spin.text(), QStringLiteral("-1,234,567"));
    }
    QLocale::setDefault(previous);
}

void TestSimpleWidgets::plain_wrappers()
{
    tprogressbar progress;
    QVERIFY(!progress.isTextVisible());

    tstackedwidget stacked;
    QCOMPARE(stacked.contentsMargins(), QMargins(0, 0, 0, 0));

    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::green);
    tlabel picture(pixmap);
    QCOMPARE(picture.pixmap().toImage(), pixmap.toImage());
    tlabel text(QStringLiteral("Надпись"));
    QCOMPARE(text.text(), QStringLiteral("Надпись"));

    twidget splash(nullptr, Qt::SplashScreen);
    QCOMPARE(splash.windowType(), Qt::SplashScreen);

    tsplitter splitter(Qt::Vertical);
    QCOMPARE(splitter.orientation(), Qt::Vertical);
    tgroupbox group(QStringLiteral("Сеть"));
    QCOMPARE(group.title(), QStringLiteral("Сеть"));
}

// Builds three pages whose tabs carry the data 100, 101, 102.
static void add_pages(ttabwidget& tabs)
{
    for (int i = 0; i < 3; ++i) {
        // addTab hands the page over to the tab widget. The tab has to exist before its data can
        // be set, so the order within the loop matters.
        tabs.addTab(new QWidget, QStringLiteral("Вкладка %1").arg(i));
        tabs.tabBar()->setTabData(i, 100 + i);
    }
}

void TestSimpleWidgets::tabs_switch_at_once_without_query()
{
    ttabwidget tabs;
    add_pages(tabs);
    QVERIFY(qobject_cast<ttabbar*>(tabs.tabBar()));
    // The spy starts after the pages are added, because adding the first page already moves the
    // current index from -1 to 0 and would be counted.
    QSignalSpy changed(&tabs, &QTabWidget::currentChanged);
    tabs.tabBar()->setCurrentIndex(2);
    QCOMPARE(tabs.currentIndex(), 2);
    QCOMPARE(tabs.currentWidget(), tabs.widget(2));
    QCOMPARE(changed.size(), 1);

    QCOMPARE(tabs.ttab_bar()->index_of_data(101), 1);
    QCOMPARE(tabs.ttab_bar()->index_of_data(7), -1);
}

namespace {

// Delegate that notes each question as a pair of current and next tab data and gives a preset
// answer. It refuses unless a test sets answer to true.
struct RecordingQuery : ttabbar_query
{
    bool answer = false;
    QList<QPair<QVariant, QVariant>> asked;
    bool query_change(const QVariant& current, const QVariant& next) override
    {
        asked.append({current, next});
        return answer;
    }
};

} // namespace

void TestSimpleWidgets::tabbar_query_refuses()
{
    ttabbar bar;
    for (int i = 0; i < 3; ++i) {
        bar.addTab(QStringLiteral("t%1").arg(i));
        bar.setTabData(i, QStringLiteral("d%1").arg(i));
    }
    RecordingQuery query;
    bar.set_change_query(&query);
    bar.set_change_query_enabled(true);

    // Tab 0 is current, so the delegate is asked about d0 and d2. Its refusal must leave the index
    // at 0.
    bar.setCurrentIndex(2);
    QCOMPARE(bar.currentIndex(), 0);
    QCOMPARE(query.asked.size(), 1);
    QCOMPARE(query.asked.at(0).first, QVariant(QStringLiteral("d0")));
    QCOMPARE(query.asked.at(0).second, QVariant(QStringLiteral("d2")));

    // Switched off: the platform's behaviour again.
    bar.set_change_query_enabled(false);
    bar.setCurrentIndex(1);
    QCOMPARE(bar.currentIndex(), 1);
    // Still one question: with the query off, the delegate is not consulted, although it remains
    // set and would refuse.
    QCOMPARE(query.asked.size(), 1);
}

void TestSimpleWidgets::tabbar_query_accepts()
{
    ttabbar bar;
    for (int i = 0; i < 3; ++i) {
        bar.addTab(QStringLiteral("t%1").arg(i));
        bar.setTabData(i, i * 10);
    }
    RecordingQuery query;
    query.answer = true;
    bar.set_change_query(&query);
    bar.set_change_query_enabled(true);

    // The tab data are 0, 10 and 20. Going to tab 1 and then tab 2 makes the second question 10 to
    // 20, which shows that the current data moved on after the first acceptance.
    bar.setCurrentIndex(1);
    QCOMPARE(bar.currentIndex(), 1);
    bar.setCurrentIndex(2);
    QCOMPARE(bar.currentIndex(), 2);
    QCOMPARE(query.asked.size(), 2);
    // The recorded data follows the accepted change.
    QCOMPARE(query.asked.at(1).first, QVariant(10));
    QCOMPARE(query.asked.at(1).second, QVariant(20));

    // Without a delegate the bar answers itself, always yes.
    bar.set_change_query(nullptr);
    bar.setCurrentIndex(0);
    QCOMPARE(bar.currentIndex(), 0);
}

namespace {

// Tab widget that answers for its own bar. With allow false it refuses without calling the base
// class; otherwise the base class decides.
class GuardedTabs : public ttabwidget
{
public:
    bool allow = true;
    bool query_change(const QVariant& current, const QVariant& next) override
    {
        return allow && ttabwidget::query_change(current, next);
    }
};

} // namespace

void TestSimpleWidgets::tabwidget_query_mode()
{
    for (int round = 0; round < 2; ++round) { // the second round uses the slot list found in the first
        GuardedTabs tabs;
        add_pages(tabs);
        tabs.set_change_query_enabled(true);
        QVERIFY(tabs.change_query_enabled());
        QVERIFY(tabs.ttab_bar()->change_query_enabled());

        tabs.tabBar()->setCurrentIndex(1);
        QCOMPARE(tabs.tabBar()->currentIndex(), 1);
        QCOMPARE(tabs.currentWidget(), tabs.widget(1));

        tabs.allow = false;
        tabs.tabBar()->setCurrentIndex(2);
        // Bar and page are checked separately, because a refusal must leave both on tab 1 and not
        // let one run ahead of the other.
        QCOMPARE(tabs.tabBar()->currentIndex(), 1);
        QCOMPARE(tabs.currentWidget(), tabs.widget(1));

        // allow is still false here, so reaching page 2 proves that the query is no longer asked.
        tabs.set_change_query_enabled(false);
        tabs.tabBar()->setCurrentIndex(2);
        QCOMPARE(tabs.currentWidget(), tabs.widget(2));
        // Page switching is connected once again, not twice.
        tabs.set_change_query_enabled(true);
        tabs.allow = true;
        tabs.tabBar()->setCurrentIndex(0);
        QCOMPARE(tabs.currentWidget(), tabs.widget(0));
    }
}

// Two tickers of one manual source tick in time order, each at its own interval, with the
// source's clock at the tick's moment; a ticker stopped from a slot ticks no more.
void TestSimpleWidgets::manual_ticks()
{
    const QDateTime start(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    ManualTickSource ticks(start);
    QObject owner;
    Ticker* second = ticks.makeTicker(&owner);
    Ticker* third = ticks.makeTicker(&owner);
    QStringList seen;
    // Entries record the interval and the milliseconds since start as read from the source's clock
    // inside the slot, so a clock that jumped straight to the end of advance would show.
    connect(second, &Ticker::tick, &owner, [&] { seen << QStringLiteral("1s@%1").arg(start.msecsTo(ticks.nowUtc())); });
    connect(third, &Ticker::tick, &owner, [&] {
        seen << QStringLiteral("0.3s@%1").arg(start.msecsTo(ticks.nowUtc()));
        // The count covers both tickers but is tested only in this slot. The entry 1s@1000 is the
        // fourth, so this ticker stops at its next tick, 1200, and 1500 never appears.
        if (seen.size() >= 4)
            third->stop();
    });
    QVERIFY(!second->isActive());
    second->start(1000);
    third->start(300);
    QVERIFY(second->isActive() && third->isActive());
    // One millisecond short of the slower ticker's first tick, so only 300, 600 and 900 are due.
    ticks.advance(999);
    QCOMPARE(seen, (QStringList{"0.3s@300", "0.3s@600", "0.3s@900"}));
    ticks.advance(1500);
    QCOMPARE(seen, (QStringList{"0.3s@300", "0.3s@600", "0.3s@900", "1s@1000", "0.3s@1200",
                                "1s@2000"}));
    QVERIFY(!third->isActive());
    // 999 and 1500 add up to 2499: the clock ends where it was told to, not at the last tick.
    QCOMPARE(ticks.nowUtc(), start.addMSecs(2499));
    delete second;
    ticks.advance(5000);  // a deleted ticker is forgotten
    QCOMPARE(seen.size(), 6);
    // Real time by default.
    QVERIFY(qAbs(TickSource::system()->nowUtc().secsTo(QDateTime::currentDateTimeUtc())) <= 1);
    QCOMPARE(TickSource::orSystem(&ticks), static_cast<TickSource*>(&ticks));
}

QTEST_MAIN(TestSimpleWidgets)
#include "test_simple_widgets.moc"
