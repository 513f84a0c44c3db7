/*
 * Checks push buttons that share a uniform height and can be bound to an action, and two layouts
 * that wrap their buttons by width. The button tests compare size hints with plain QPushButtons
 * under the same style, then bind an action and follow its changes, clicks, removal and deletion.
 * The layout tests use widgets with fixed size hints, ask the layout for its height at a width,
 * lay it out at that size and compare the resulting rectangles. The application style is shared
 * state: heights are measured per style, so the tests start from Fusion and return to it.
 */
#include "gui_base/beside_or_below_layout.h"
#include "gui_base/button_row_layout.h"
#include "gui_base/taction.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void uniform_heights();
    void two_line_text_keeps_one_line_height();
    void restyle_measures_again();
    void picture_button_is_square();

    void caption_from_action_data();
    void caption_from_action();
    void mirrors_action_state();
    void click_triggers_action();
    void removing_action_unbinds();
    void deleting_action_unbinds();
    void null_action_ignored();

    void wrappers();

    void button_row_data();
    void button_row();
    void beside_or_below_data();
    void beside_or_below();
};

void TestButtons::initTestCase()
{
    // A fixed style keeps the measured heights comparable from one test to the next. It is
    // installed before the metrics are initialised.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    gui_base_init_metrics();
}

// Qt Test runs this after each test function, also after a failed one. A failed check returns from
// its test at once, so a test that switched the style may not have reached its own line that
// switches back.
void TestButtons::cleanup()
{
    if (QApplication::style()->name().compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// The content does not matter, but the pixmap must not be null, or the button would have no icon
// to make room for.
static QIcon blank_icon()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

void TestButtons::uniform_heights()
{
    // The plain buttons give the reference heights, one with an icon and one without, under the
    // style that the tested buttons use too.
    QPushButton platform_with_icon(blank_icon(), QStringLiteral("X"));
    QPushButton platform_text(QStringLiteral("X"));

    tpushbutton with_icon(true, blank_icon(), QStringLiteral("Открыть"));
    tpushbutton icon_height_no_icon(true, QStringLiteral("Закрыть"));
    tpushbutton text_only(false, QStringLiteral("Применить"));

    QCOMPARE(with_icon.sizeHint().height(), platform_with_icon.sizeHint().height());
    // The first constructor argument picks the height class, not the icon: with true, a button
    // without an icon is still as tall as one that has it, so the two line up in a row.
    QCOMPARE(icon_height_no_icon.sizeHint().height(), with_icon.sizeHint().height());
    QCOMPARE(text_only.sizeHint().height(), platform_text.sizeHint().height());
    // The free functions must agree with the buttons, since other tests here use them as the
    // reference.
    QCOMPARE(button_height_with_icon(QString()), with_icon.sizeHint().height());
    QCOMPARE(button_height_text_only(QString()), text_only.sizeHint().height());

    // Width stays the platform's.
    QPushButton platform_wide(QStringLiteral("Применить"));
    QCOMPARE(text_only.sizeHint().width(), platform_wide.sizeHint().width());

    QVERIFY(text_only.autoDefault());
    QCOMPARE(text_only.iconSize(), QSize(16, 16));
    QVERIFY(!text_only.bound_action());
}

void TestButtons::two_line_text_keeps_one_line_height()
{
    const QString two_lines = QStringLiteral("Первая\nВторая");
    QPushButton platform(two_lines);
    QPushButton one_line(QStringLiteral("X"));
    // This makes sure that the platform does grow a button for a second line. Without that
    // difference the comparison below would prove nothing.
    QVERIFY(platform.sizeHint().height() > one_line.sizeHint().height());

    tpushbutton button(false, two_lines);
    QCOMPARE(button.sizeHint().height(), one_line.sizeHint().height());
}

void TestButtons::restyle_measures_again()
{
    // Kept to compare with after the style has gone to Windows and back.
    const int fusion_height = button_height_text_only(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));

    // The first request under the new style measures with its own text ...
    const QString two_lines = QStringLiteral("A\nB");
    // Two lines make the measured height differ from that of a one-line text, so the check with
    // "X" below can tell a reused height from a new measurement.
    QPushButton platform(two_lines);
    const int measured = button_height_text_only(two_lines);
    QCOMPARE(measured, platform.sizeHint().height());
    // ... and later requests reuse that height whatever their text.
    QCOMPARE(button_height_text_only(QStringLiteral("X")), measured);
    tpushbutton button(false, QStringLiteral("X"));
    QCOMPARE(button.sizeHint().height(), measured);

    // Switching back must drop the Windows height as well, so the Fusion value from the start of
    // the test comes out again.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(button_height_text_only(QString()), fusion_height);
}

void TestButtons::picture_button_is_square()
{
    // The picture is 10 x 10, so a side equal to the button height shows that the size follows the
    // height class and not the picture.
    QPixmap picture(10, 10);
    picture.fill(Qt::blue);
    tpicturebutton icon_kind(picture, true);
    tpicturebutton text_kind(picture, false);
    const int side = button_height_with_icon(QString());
    QCOMPARE(icon_kind.sizeHint(), QSize(side, side));
    const int text_side = button_height_text_only(QString());
    QCOMPARE(text_kind.sizeHint(), QSize(text_side, text_side));
    QVERIFY(!icon_kind.icon().isNull());
    QVERIFY(!icon_kind.parent());
}

void TestButtons::caption_from_action_data()
{
    // The expected caption is the action's text, followed by the shortcut in brackets when there
    // is one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("caption");

    QTest::newRow("with shortcut") << QStringLiteral("Сохранить") << QKeySequence(QStringLiteral("Ctrl+S"))
                                   << QStringLiteral("Сохранить (Ctrl+S)");
    // An empty key sequence must not leave a pair of empty brackets behind the text.
    QTest::newRow("no shortcut") << QStringLiteral("Сохранить") << QKeySequence() << QStringLiteral("Сохранить");
    QTest::newRow("two modifiers") << QStringLiteral("Обновить") << QKeySequence(QStringLiteral("Ctrl+Shift+F5"))
                                   << QStringLiteral("Обновить (Ctrl+Shift+F5)");
    QTest::newRow("plain key") << QStringLiteral("Удалить") << QKeySequence(Qt::Key_Delete)
                               << QStringLiteral("Удалить (Del)");
}

void TestButtons::caption_from_action()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, caption);

    taction action(text, nullptr);
    action.setShortcut(shortcut);
    // The button starts without a caption, so the text checked below can come only from the
    // action.
    tpushbutton button(false);
    button.set_action(&action);
    QCOMPARE(button.text(), caption);
    QCOMPARE(button.bound_action(), &action);
}

void TestButtons::mirrors_action_state()
{
    // The action gets its state before it is bound, so the first group of checks covers what
    // set_action() copies. The second group covers what arrives later through the action's change
    // notifications.
    taction action(blank_icon(), QStringLiteral("Читать"), nullptr);
    action.setToolTip(QStringLiteral("подсказка"));
    action.setStatusTip(QStringLiteral("строка состояния"));
    action.setWhatsThis(QStringLiteral("что это"));
    action.setCheckable(true);
    action.setChecked(true);
    action.setEnabled(true);

    tpushbutton button(true);
    button.set_action(&action);
    QVERIFY(!button.icon().isNull());
    QCOMPARE(button.toolTip(), QStringLiteral("подсказка"));
    QCOMPARE(button.statusTip(), QStringLiteral("строка состояния"));
    QCOMPARE(button.whatsThis(), QStringLiteral("что это"));
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked());
    QVERIFY(button.isEnabled());

    // Later changes of the action reach the button.
    action.setEnabled(false);
    QVERIFY(!button.isEnabled());
    // The action has no shortcut yet, so the caption is the bare text. Setting F2 afterwards
    // rebuilds it as text and shortcut.
    action.setText(QStringLiteral("Записать"));
    QCOMPARE(button.text(), QStringLiteral("Записать"));
    action.setShortcut(QKeySequence(QStringLiteral("F2")));
    QCOMPARE(button.text(), QStringLiteral("Записать (F2)"));
    action.setChecked(false);
    QVERIFY(!button.isChecked());
    action.setEnabled(true);
    QVERIFY(button.isEnabled());

    // Binding twice does not add the action twice.
    button.set_action(&action);
    QCOMPARE(button.actions().size(), 1);
}

void TestButtons::click_triggers_action()
{
    taction action(QStringLiteral("Пуск"), nullptr);
    action.setCheckable(true);
    tpushbutton button(false);
    button.set_action(&action);
    // Binding twice must not connect twice.
    button.set_action(&action);

    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    // A second connection left by the repeated binding would make this 2.
    QCOMPARE(triggered.size(), 1);
    // The button's checked state travels; the action's own state is not toggled by the click.
    QCOMPARE(triggered.at(0).at(0).toBool(), button.isChecked());
    // The button became checkable through the action, so the click checks it and the signal
    // carries true. The action stays unchecked, and a handler must therefore take the state from
    // the signal's argument and not from the action.
    QVERIFY(button.isChecked());
    QVERIFY(!action.isChecked());
}

void TestButtons::removing_action_unbinds()
{
    taction action(QStringLiteral("Пуск"), nullptr);
    tpushbutton button(false);
    button.set_action(&action);
    // The unbinding goes through the ordinary QWidget call, so code that knows the button only as
    // a widget can release the action too.
    button.removeAction(&action);
    QVERIFY(!button.bound_action());

    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    QCOMPARE(triggered.size(), 0);

    // No longer bound: changes of the action are not followed.
    action.setText(QStringLiteral("Стоп"));
    // The caption copied while the action was bound stays. Unbinding does not clear it.
    QCOMPARE(button.text(), QStringLiteral("Пуск"));
}

void TestButtons::deleting_action_unbinds()
{
    tpushbutton button(false);
    auto* action = new taction(QStringLiteral("Пуск"), nullptr);
    button.set_action(action);
    // A QAction takes itself off its widgets when it is destroyed. The button must drop its own
    // pointer as well, or the click below would use freed memory.
    delete action;
    QVERIFY(!button.bound_action());
    button.click(); // must not reach the deleted action
    QVERIFY(button.actions().isEmpty());
}

void TestButtons::null_action_ignored()
{
    tpushbutton button(false, QStringLiteral("Кнопка"));
    // Null leaves the button as it was: the caption given to the constructor is kept.
    button.set_action(nullptr);
    QVERIFY(!button.bound_action());
    QCOMPARE(button.text(), QStringLiteral("Кнопка"));
}

void TestButtons::wrappers()
{
    SeparatorAction separator(nullptr);
    QVERIFY(separator.isSeparator());
    taction plain(nullptr);
    QVERIFY(!plain.isSeparator());

    // The group takes a radio button and a check box alike, as both are QAbstractButtons.
    tbuttongroup group(nullptr);
    tradiobutton a(QStringLiteral("A"));
    tcheckbox b(QStringLiteral("B"));
    group.addButton(&a);
    group.addButton(&b);
    QCOMPARE(group.buttons().size(), 2);
}

namespace {

// A button whose size hint is 100 x 24, whatever the style.
class HundredButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return {100, 24}; }
    // The minimum hint is much narrower than the size hint. The row's minimum width is still
    // expected to be 100, so it has to come from the size hint.
    QSize minimumSizeHint() const override { return {10, 24}; }
};

}  // namespace

// Two buttons at the left (a, b), two at the right (c, d), each 100 x 24, 6 px apart: the
// top-left corner of each at a row width, and the height the row asks for.
void TestButtons::button_row_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonWidth");
    // The right group ends at the right edge: d starts at 500 - 100 = 400 and c at 400 - 6 - 100 =
    // 294. The spare width lies between the groups.
    QTest::newRow("one line") << 500 << QList<QPoint>{{0, 0}, {106, 0}, {294, 0}, {400, 0}} << 24 << 100;
    // The limit for one line: 4 * 100 + 3 * 6 = 418. The gap between the groups has shrunk to the
    // normal spacing, so c starts at 212.
    QTest::newRow("exactly one line") << 418 << QList<QPoint>{{0, 0}, {106, 0}, {212, 0}, {318, 0}}
                                      << 24 << 100;
    // Each group is 206 wide, and both no longer fit into 300. The right one moves down by 24 + 6
    // = 30 and stays right-aligned: 300 - 206 = 94. The height is 24 + 6 + 24 = 54.
    QTest::newRow("right group below") << 300 << QList<QPoint>{{0, 0}, {106, 0}, {94, 30}, {200, 30}}
                                       << 54 << 100;
    // A group of 206 does not fit into 150 either, so each button takes a line. The right ones
    // start at 150 - 100 = 50, and the height is 4 * 24 + 3 * 6 = 114.
    QTest::newRow("one a line") << 150 << QList<QPoint>{{0, 0}, {0, 30}, {50, 60}, {50, 90}} << 114
                                << 100;
    // The buttons shrink to the row's 80 px instead of sticking out, which leaves no room for
    // right alignment: all four start at 0.
    QTest::newRow("narrower than a button") << 80 << QList<QPoint>{{0, 0}, {0, 30}, {0, 60}, {0, 90}}
                                            << 114 << 80;
}

void TestButtons::button_row()
{
    QFETCH(int, width);
    QFETCH(QList<QPoint>, corners);
    QFETCH(int, height);
    QFETCH(int, buttonWidth);
    QWidget w;
    auto* row = new ButtonRowLayout(&w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QList<QPushButton*> buttons;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* b = new HundredButton(QLatin1String(name));
        // The second argument selects the right group, so c and d go there.
        row->addWidget(b, *name >= 'c');
        buttons << b;
    }
    QVERIFY(row->hasHeightForWidth());
    QCOMPARE(row->heightForWidth(width), height);
    // The size hint is the one-line size and does not depend on the width under test. The minimum
    // is a single button.
    QCOMPARE(row->sizeHint(), QSize(418, 24));
    QCOMPARE(row->minimumSize(), QSize(100, 24));
    // The layout is driven directly, so the widget need not be shown for the buttons to get their
    // places.
    row->setGeometry(QRect(0, 0, width, height));
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->geometry().topLeft(), corners[i]);
        QCOMPARE(buttons[i]->width(), buttonWidth);
    }
}

namespace {

// A part with a size hint and a minimum of its own.
class Part : public QWidget
{
public:
    // The two sizes differ in width, so a test can tell which of them the layout used for a
    // decision.
    Part(QSize hint, QSize minimum) : m_hint(hint), m_minimum(minimum) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};

}  // namespace

// Fields with three 100 x 24 buttons, 6 px apart: a column at the right as long as the fields
// keep their minimum width beside it (150 + 6 + 100), else a wrapping row below them; or one
// block of 100 x 40 beside or below at the full width.
void TestButtons::beside_or_below_data()
{
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QList<QRect>>("places");  // the fields, then the side items
    QTest::addColumn<int>("height");
    // The fields get what the column leaves: 400 - 100 - 6 = 294. The column is 3 * 24 + 2 * 6 =
    // 84 high and sets the height, while the fields keep their 80.
    QTest::newRow("buttons, wide") << false << 400 << true
                                   << QList<QRect>{{0, 0, 294, 80}, {300, 0, 100, 24}, {300, 30, 100, 24},
                                                   {300, 60, 100, 24}}
                                   << 84;
    // The limit itself, 150 + 6 + 100 = 256, still counts as beside. The fields are then at their
    // minimum and not at their hint of 200.
    QTest::newRow("buttons, just wide enough") << false << 256 << true
                                               << QList<QRect>{{0, 0, 150, 80}, {156, 0, 100, 24},
                                                               {156, 30, 100, 24}, {156, 60, 100, 24}}
                                               << 84;
    // The row starts at 80 + 6 = 86. Two buttons take 206 of the 255, and a third would need 312,
    // so it wraps to 86 + 30 = 116. The height is 116 + 24 = 140.
    QTest::newRow("buttons, a pixel less") << false << 255 << false
                                           << QList<QRect>{{0, 0, 255, 80}, {0, 86, 100, 24},
                                                           {106, 86, 100, 24}, {0, 116, 100, 24}}
                                           << 140;
    // The block keeps its own 40 px of height beside the fields, so here the fields' 80 set the
    // total.
    QTest::newRow("block, wide") << true << 400 << true
                                 << QList<QRect>{{0, 0, 294, 80}, {300, 0, 100, 40}} << 80;
    // Below the fields the block is stretched to the full 200 px, unlike the buttons, which keep
    // their width. The height is 80 + 6 + 40 = 126.
    QTest::newRow("block, narrow") << true << 200 << false
                                   << QList<QRect>{{0, 0, 200, 80}, {0, 86, 200, 40}} << 126;
}

void TestButtons::beside_or_below()
{
    QFETCH(bool, block);
    QFETCH(int, width);
    QFETCH(QList<QRect>, places);
    QWidget w;
    auto* layout = new BesideOrBelowLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* fields = new Part({200, 80}, {150, 80});
    layout->setMain(fields);
    QList<QWidget*> side;
    if (block) {
        auto* b = new Part({100, 40}, {60, 40});
        layout->setBlock(b);
        side << b;
    } else {
        for (const char* name : {"a", "b", "c"}) {
            auto* b = new HundredButton(QLatin1String(name));
            layout->addButton(b);
            side << b;
        }
    }
    // QTEST compares with the column of that name in the current data row, so "beside" and
    // "height" need no QFETCH.
    QTEST(layout->besideAt(width), "beside");
    QVERIFY(layout->hasHeightForWidth());
    QTEST(layout->heightForWidth(width), "height");
    // The side items can move below, so the minimum width is that of the widest part, the fields,
    // and not the sum of 256.
    QCOMPARE(layout->minimumSize().width(), 150);
    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
    QCOMPARE(fields->geometry(), places.first());
    // places[0] belongs to the fields, so the side items are shifted by one.
    for (int i = 0; i < side.size(); ++i)
        QCOMPARE(side[i]->geometry(), places[i + 1]);
}

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
