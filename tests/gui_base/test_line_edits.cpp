/*
 * Tests the line edits of gui_base: scaled widths, silent text changes, IP and MAC parsing, the
 * colours that show validity, an edit with a button inside, and the file name edit with its
 * dialog. Address values pass from table rows through a static parser and through the masked
 * widget, so both have to agree. The dialog tests arm a timer before clicking, since the click
 * doesn't return until the dialog has closed. Message texts are Russian in the source, and the
 * last test switches to the English catalogue and back.
 */
#include "gui_base/tbutt_edit.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/validator.h"
#include "gui_base/twidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QDir>
#include <QtTest>

#include <functional>

// Qt Test runs the private slots in the order declared here, with initTestCase() once before the
// rest. A slot ending in _data fills the table for the test of the same name, which then runs once
// per row.
class TestLineEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void width_class_data();
    void width_class();
    void blank_and_silent_text();

    void parse_address_data();
    void parse_address();
    void ip_edit_round_trip_data();
    void ip_edit_round_trip();
    void ip_edit_messages();
    void ip_edit_shows_fields_evenly_data();
    void ip_edit_shows_fields_evenly();

    void parse_mac_data();
    void parse_mac();
    void mac_edit_print_data();
    void mac_edit_print();
    void mac_edit_partial_fails();

    void validation_colours_data();
    void validation_colours();
    void validation_restores_application_base();
    void validator_drives_colour();

    void butt_edit_click_order();
    void butt_edit_geometry();
    void butt_edit_picture_mode();

    void filename_options();
    void filename_dialog_cancelled();
    void filename_dialog_accepted();
    void filename_save_existing_no_prompt();

    void english_catalogue();
};

void TestLineEdits::initTestCase()
{
    gui_base_init_metrics();
}

// The expected values are 101 times 0.5, 0.75, 1, 1.25, 1.5 and 2 for classes 0 to 5, with the
// fraction dropped: 75.75 gives 75 and 151.5 gives 151. Classes outside that range leave the width
// as it is.
void TestLineEdits::width_class_data()
{
    QTest::addColumn<int>("width_class");
    QTest::addColumn<int>("expected");

    QTest::newRow("0") << 0 << 50;
    QTest::newRow("1") << 1 << 75;
    QTest::newRow("2") << 2 << 101;
    QTest::newRow("3") << 3 << 126;
    QTest::newRow("4") << 4 << 151;
    QTest::newRow("5") << 5 << 202;
    QTest::newRow("6 unchanged") << 6 << 101;
    QTest::newRow("-1 unchanged") << -1 << 101;
}

void TestLineEdits::width_class()
{
    QFETCH(int, width_class);
    QFETCH(int, expected);

    QCOMPARE(tline_edit::scaled_width(101, width_class), expected);

    // A plain QLineEdit supplies the platform's own size hint, so the test holds whatever the font
    // or style. The width class changes the width alone; the height stays the platform's.
    QLineEdit platform;
    tline_edit edit(width_class, nullptr);
    QCOMPARE(edit.width_class(), width_class);
    QCOMPARE(edit.sizeHint().width(), tline_edit::scaled_width(platform.sizeHint().width(), width_class));
    QCOMPARE(edit.sizeHint().height(), platform.sizeHint().height());

    tline_edit later(nullptr);
    QCOMPARE(later.width_class(), 2);
    later.set_width_class(width_class);
    QCOMPARE(later.sizeHint(), edit.sizeHint());
}

void TestLineEdits::blank_and_silent_text()
{
    tline_edit edit(QStringLiteral(" \t "), nullptr);
    QCOMPARE(edit.width_class(), 2);
    QVERIFY(edit.is_blank());
    edit.setText(QStringLiteral(" x "));
    QVERIFY(!edit.is_blank());

    // The spies are attached after the setText() calls above, so the counts start at zero and a
    // signal recorded next would come from the silent call.
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    edit.set_text_silently(QStringLiteral("программа"));
    QCOMPARE(edit.text(), QStringLiteral("программа"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(edited.size(), 0);
    QVERIFY(!edit.signalsBlocked());

    // A caller that had blocked the signals keeps them blocked.
    edit.blockSignals(true);
    // Shows that the earlier blocking state is put back, not simply cleared; clearing it would
    // unblock signals the caller still wants blocked.
    edit.set_text_silently(QStringLiteral("ещё"));
    QVERIFY(edit.signalsBlocked());
    edit.blockSignals(false);

    edit.setText(QStringLiteral("пользователь"));
    QCOMPARE(changed.size(), 1);
}

void TestLineEdits::parse_address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("value");

    QTest::newRow("plain") << QStringLiteral("192.168.1.10") << true << 0xC0A8010Au;
    // Leading zeros don't mean octal: 010 is read as ten, 0x0A. Up to three digits are accepted,
    // so 0001 further down fails although its value would fit.
    QTest::newRow("leading zeros") << QStringLiteral("010.001.000.255") << true << 0x0A0100FFu;
    QTest::newRow("zero") << QStringLiteral("0.0.0.0") << true << 0u;
    QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << true << 0xFFFFFFFFu;
    QTest::newRow("mask") << QStringLiteral("255.255.255.0") << true << 0xFFFFFF00u;
    QTest::newRow("noncontiguous mask") << QStringLiteral("255.0.255.0") << true << 0xFF00FF00u;
    QTest::newRow("three parts") << QStringLiteral("1.2.3") << false << 0u;
    QTest::newRow("over 255") << QStringLiteral("256.1.1.1") << false << 0u;
    QTest::newRow("empty part") << QStringLiteral("1..2.3") << false << 0u;
    QTest::newRow("five parts") << QStringLiteral("1.2.3.4.5") << false << 0u;
    QTest::newRow("four digits") << QStringLiteral("0001.2.3.4") << false << 0u;
    QTest::newRow("trailing dot") << QStringLiteral("1.2.3.") << false << 0u;
    QTest::newRow("empty") << QString() << false << 0u;
    QTest::newRow("only dots") << QStringLiteral("...") << false << 0u;
    QTest::newRow("letter") << QStringLiteral("1.2.3.a") << false << 0u;
    QTest::newRow("sign") << QStringLiteral("+1.2.3.4") << false << 0u;
    QTest::newRow("blank") << QStringLiteral("1.2. 3.4") << false << 0u;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661.2.3.4") << false << 0u;
}

void TestLineEdits::parse_address()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint32, value);

    // Starts as the opposite of the expected flag, so a parser that never wrote it would fail the
    // comparison.
    bool parsed_ok = !ok;
    QCOMPARE(tip_edit::parse_address(text, &parsed_ok), value);
    QCOMPARE(parsed_ok, ok);
    QCOMPARE(tip_edit::parse_address(text, nullptr), value);
}

void TestLineEdits::ip_edit_round_trip_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0u << QStringLiteral("0.0.0.0");
    QTest::newRow("private") << 0xC0A8010Au << QStringLiteral("192.168.1.10");
    QTest::newRow("all ones") << 0xFFFFFFFFu << QStringLiteral("255.255.255.255");
    QTest::newRow("mixed widths") << 0x0A00640Bu << QStringLiteral("10.0.100.11");
}

void TestLineEdits::ip_edit_round_trip()
{
    QFETCH(quint32, address);
    QFETCH(QString, text);

    tip_edit edit(nullptr, 3);
    QCOMPARE(edit.width_class(), 3);
    // The blank is a zero-width space, so short fields show no gaps.
    QCOMPARE(edit.inputMask(), QStringLiteral("000.000.000.000;\u200B"));
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    edit.set_address(address);
    QCOMPARE(edit.text(), text);
    QVERIFY(changed.size() >= 1); // set_address is an ordinary setText
    bool ok = false;
    QCOMPARE(edit.address(&ok), address);
    QVERIFY(ok);

    // Typed in as a user would, with the mask in between.
    tip_edit typed(nullptr, 2);
    typed.setText(text);
    QCOMPARE(typed.address(&ok), address);
    QVERIFY(ok);
}

// The mask's dots are fixed characters that stay in text(), so 10.0.0 reads back with a fourth,
// empty field and a cleared edit reads as three dots. The empty field is what makes the address
// invalid.
void TestLineEdits::ip_edit_messages()
{
    tip_edit edit(nullptr, 2);
    edit.setText(QStringLiteral("10.0.0"));
    bool ok = true;
    QCOMPARE(edit.address(&ok), 0u);
    QVERIFY(!ok);
    // The quoted text is the edit's text, without the mask's unfilled positions.
    QCOMPARE(edit.text(), QStringLiteral("10.0.0."));
    QCOMPARE(edit.invalid_address_text(), QStringLiteral("Недопустимый IP-адрес: \"10.0.0.\""));
    QCOMPARE(edit.invalid_mask_text(), QStringLiteral("Недопустимая маска подсети: \"10.0.0.\""));

    edit.clear();
    QCOMPARE(edit.invalid_address_text(), QStringLiteral("Недопустимый IP-адрес: \"...\""));
}

void TestLineEdits::ip_edit_shows_fields_evenly_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("short third field") << 0xC0A80064u << "192.168.0.100";
    QTest::newRow("all short") << 0x0A000001u << "10.0.0.1";
    QTest::newRow("all full") << 0xFFFFFF00u << "255.255.255.0";
}

// The mask's unfilled positions take no room: an address looks as it does in a plain edit.
void TestLineEdits::ip_edit_shows_fields_evenly()
{
    QFETCH(quint32, address);
    QFETCH(QString, text);
    // Both edits share one parent, so a font set on the host reaches both, and the host deletes
    // them when it goes out of scope.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* ip = new tip_edit(&host, 2);
    auto* plain = new QLineEdit(text, &host);
    layout->addWidget(ip);
    layout->addWidget(plain);
    ip->set_address(address);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ip), plain}) {
        edit->setFixedWidth(220);
        edit->setFocusPolicy(Qt::NoFocus);  // no cursor in the pictures
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(ip->text(), text);
    QCOMPARE(ip->inputMask(), QStringLiteral("000.000.000.000;\u200B"));

    const QImage shown = ip->grab().toImage();
    const QImage wanted = plain->grab().toImage();
    // The picture is saved before the comparison, so a failed run leaves it behind to look at. The
    // platform name keeps runs on different platforms apart, and the row "short third field"
    // becomes tip_edit_short_third_field.png.
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    shown.save(dir + QStringLiteral("/tip_edit_") + tag + QStringLiteral(".png"));
    QCOMPARE(shown.size(), wanted.size());
    QVERIFY(shown == wanted);

    // A new font size keeps the blanks out of sight.
    QFont bigger = ip->font();
    bigger.setPointSize(bigger.pointSize() + 6);
    ip->setFont(bigger);
    plain->setFont(bigger);
    QVERIFY(ip->grab().toImage() == plain->grab().toImage());
    // So does one the edit inherits; the inherited size still reaches it afterwards.
    ip->setFont(QFont());
    plain->setFont(QFont());
    // A default QFont sets no attributes, so the edits go back to inheriting the host's font. With
    // the larger size still set on them, the size changes below would not reach them.
    QFont smaller = host.font();
    // Both sizes are worked out before the loop starts, from the original one: 9 would give 12,
    // then 10. The second pass shows that the first did not leave a fixed size on the edit.
    for (int size : {smaller.pointSize() + 3, smaller.pointSize() + 1}) {
        smaller.setPointSize(size);
        host.setFont(smaller);
        QCOMPARE(ip->font().pointSize(), size);
        QVERIFY(ip->grab().toImage() == plain->grab().toImage());
    }
    // Typed in field by field, the dots jumping over the unfilled positions.
    ip->clear();
    ip->setCursorPosition(0);
    // Key events are sent straight to the widget, so the typing works although its focus policy is
    // NoFocus.
    QTest::keyClicks(ip, text);
    QCOMPARE(ip->text(), text);
    QVERIFY(ip->grab().toImage() == plain->grab().toImage());
}

// Six pairs of exactly two hex digits are needed, with colons between them, and the first pair is
// the most significant of the 48 bits: fe in front gives 0xFE0000000001. Failed rows expect 0, as
// with addresses.
void TestLineEdits::parse_mac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("value");

    QTest::newRow("lower") << QStringLiteral("00:1a:2b:3c:4d:5e") << true << Q_UINT64_C(0x001A2B3C4D5E);
    QTest::newRow("mixed case") << QStringLiteral("00:1A:2b:3C:4d:5E") << true << Q_UINT64_C(0x001A2B3C4D5E);
    QTest::newRow("first pair high") << QStringLiteral("fe:00:00:00:00:01") << true << Q_UINT64_C(0xFE0000000001);
    QTest::newRow("all ones") << QStringLiteral("FF:FF:FF:FF:FF:FF") << true << Q_UINT64_C(0xFFFFFFFFFFFF);
    QTest::newRow("zero") << QStringLiteral("00:00:00:00:00:00") << true << Q_UINT64_C(0);
    QTest::newRow("five parts") << QStringLiteral("00:11:22:33:44") << false << Q_UINT64_C(0);
    QTest::newRow("seven parts") << QStringLiteral("00:11:22:33:44:55:66") << false << Q_UINT64_C(0);
    QTest::newRow("short part") << QStringLiteral("0:11:22:33:44:55") << false << Q_UINT64_C(0);
    QTest::newRow("long part") << QStringLiteral("000:11:22:33:44:55") << false << Q_UINT64_C(0);
    QTest::newRow("not hex") << QStringLiteral("0g:11:22:33:44:55") << false << Q_UINT64_C(0);
    QTest::newRow("prefix") << QStringLiteral("0x:11:22:33:44:55") << false << Q_UINT64_C(0);
    QTest::newRow("no colons") << QStringLiteral("001122334455") << false << Q_UINT64_C(0);
    QTest::newRow("empty") << QString() << false << Q_UINT64_C(0);
    QTest::newRow("dashes") << QStringLiteral("00-11-22-33-44-55") << false << Q_UINT64_C(0);
}

void TestLineEdits::parse_mac()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint64, value);

    bool parsed_ok = !ok;
    QCOMPARE(tmac_edit::parse_mac(text, &parsed_ok), value);
    QCOMPARE(parsed_ok, ok);

    // Rejected texts are not put through the widget: the input mask reshapes what is set, so the
    // edit might no longer parse the string the row names.
    if (ok) {
        tmac_edit edit(nullptr, 2);
        edit.setText(text);
        QCOMPARE(edit.mac(&parsed_ok), value);
        QVERIFY(parsed_ok);
    }
}

// The read_back column differs from mac in one row: with 0xDEAD001122334455 the upper 16 bits have
// no place in six pairs, so 0x001122334455 comes back.
void TestLineEdits::mac_edit_print_data()
{
    QTest::addColumn<quint64>("mac");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("read_back");

    QTest::newRow("zero") << Q_UINT64_C(0) << QStringLiteral("00:00:00:00:00:00") << Q_UINT64_C(0);
    QTest::newRow("lower case, padded") << Q_UINT64_C(0x0A0B0C0D0E0F) << QStringLiteral("0a:0b:0c:0d:0e:0f")
                                        << Q_UINT64_C(0x0A0B0C0D0E0F);
    QTest::newRow("msb first") << Q_UINT64_C(0x001A2B3C4D5E) << QStringLiteral("00:1a:2b:3c:4d:5e")
                               << Q_UINT64_C(0x001A2B3C4D5E);
    QTest::newRow("high bits ignored") << Q_UINT64_C(0xDEAD001122334455) << QStringLiteral("00:11:22:33:44:55")
                                       << Q_UINT64_C(0x001122334455);
}

void TestLineEdits::mac_edit_print()
{
    QFETCH(quint64, mac);
    QFETCH(QString, text);
    QFETCH(quint64, read_back);

    tmac_edit edit(nullptr, 4);
    QCOMPARE(edit.inputMask(), QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    edit.set_mac(mac);
    QCOMPARE(edit.text(), text);
    QCOMPARE(tmac_edit::mac_text(mac), text);
    bool ok = false;
    QCOMPARE(edit.mac(&ok), read_back);
    QVERIFY(ok);
}

// text() leaves out the blanks, so an unfinished address shows its colons but no underscore, both
// in the text and in the message that quotes it. A null flag is accepted on a failing parse too.
void TestLineEdits::mac_edit_partial_fails()
{
    tmac_edit edit(nullptr, 2);
    edit.setText(QStringLiteral("00:11:2"));
    bool ok = true;
    QCOMPARE(edit.mac(&ok), Q_UINT64_C(0));
    QVERIFY(!ok);
    QCOMPARE(edit.invalid_mac_text(), QStringLiteral("Недопустимый mac-адрес: \"%1\"").arg(edit.text()));
    QVERIFY(!edit.text().contains(u'_'));
    QCOMPARE(edit.mac(nullptr), Q_UINT64_C(0));
}

// Intermediate and Invalid share one colour; Acceptable differs, with the application's own base
// colour, read at run time because it depends on the platform.
void TestLineEdits::validation_colours_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");

    const QColor light_red(255, 240, 240);
    QTest::newRow("invalid") << int(QValidator::Invalid) << light_red;
    QTest::newRow("intermediate") << int(QValidator::Intermediate) << light_red;
    QTest::newRow("acceptable") << int(QValidator::Acceptable) << QApplication::palette().color(QPalette::Base);
}

void TestLineEdits::validation_colours()
{
    QFETCH(int, state);
    QFETCH(QColor, colour);

    tline_edit edit(nullptr);
    edit.setValidation(QValidator::State(state));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(edit.palette().color(group, QPalette::Base), colour);
    QCOMPARE(edit.palette().color(QPalette::Base).alpha(), 255);

    // An unknown state leaves the colour as it was.
    edit.setValidation(QValidator::State(3));
    QCOMPARE(edit.palette().color(QPalette::Base), colour);
}

// Acceptable doesn't bring back what the edit had before it was marked: a blue base set by the
// caller is lost and the application's base takes its place.
void TestLineEdits::validation_restores_application_base()
{
    tline_edit edit(nullptr);
    QPalette own = edit.palette();
    own.setColor(QPalette::Base, Qt::blue);
    edit.setPalette(own);

    edit.setValidation(QValidator::Invalid);
    QCOMPARE(edit.palette().color(QPalette::Base), QColor(255, 240, 240));
    edit.setValidation(QValidator::Acceptable);
    QCOMPARE(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QVERIFY(edit.palette().color(QPalette::Base) != QColor(Qt::blue));
}

// The validator allows three characters. The fourth one still enters the field, which QLineEdit
// permits for Intermediate but not for Invalid, so the user sees the overlong text in light red
// and can delete it.
void TestLineEdits::validator_drives_colour()
{
    tline_edit edit(nullptr);
    StringLengthValidator validator(3, false, nullptr);
    edit.setValidator(&validator);
    connect(&validator, &Validator::validated, &edit, &tline_edit::setValidation);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();

    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QCOMPARE(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QTest::keyClicks(&edit, QStringLiteral("d"));
    QCOMPARE(edit.text(), QStringLiteral("abcd"));
    QCOMPARE(edit.palette().color(QPalette::Base), QColor(255, 240, 240));
    QVERIFY(!edit.hasAcceptableInput());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

namespace {

// Writes the virtual hooks and the signal into one list, so their order relative to each other can
// be compared. A QSignalSpy would count the signal but not place it among the hook calls.
class RecordingButtEdit : public tbutt_edit
{
public:
    explicit RecordingButtEdit(const QString& text) : tbutt_edit(text, nullptr, 2)
    {
        connect(this, &tbutt_edit::button_clicked, this, [this] { events << QStringLiteral("signal"); });
    }
    QStringList events;

protected:
    void on_button_clicked() override { events << QStringLiteral("clicked"); }
    void on_button_pressed() override { events << QStringLiteral("pressed"); }
    void on_button_released() override { events << QStringLiteral("released"); }
};

} // namespace

// A click runs through press and release first; then the signal goes out before
// on_button_clicked() is called, so outside listeners act ahead of the subclass.
void TestLineEdits::butt_edit_click_order()
{
    RecordingButtEdit edit(QStringLiteral("..."));
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.button()->text(), QStringLiteral("..."));
    QCOMPARE(edit.button_mode(), 0);
    QCOMPARE(edit.button()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!edit.button()->with_icon());

    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(edit.events,
             QStringList({QStringLiteral("pressed"), QStringLiteral("released"), QStringLiteral("signal"),
                          QStringLiteral("clicked")}));

    edit.set_button_tool_tip(QStringLiteral("Подсказка"));
    QCOMPARE(edit.button()->toolTip(), QStringLiteral("Подсказка"));
}

// The button is a square two pixels smaller than the edit's height, one pixel from the top and
// flush with the right edge: a height of 24 gives 22, and 200 - 22 = 178. The right text margin
// equals the button's width, so text doesn't run under it. At 300 by 30 the same sums give 28 and
// 272.
void TestLineEdits::butt_edit_geometry()
{
    tbutt_edit edit(QStringLiteral("..."), nullptr, 2);
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.button()->size(), QSize(22, 22));
    QCOMPARE(edit.button()->pos(), QPoint(178, 1));
    QCOMPARE(edit.textMargins(), QMargins(0, 0, 22, 0));
    QCOMPARE(edit.button()->geometry().right(), edit.rect().right());

    edit.resize(300, 30);
    QTRY_COMPARE(edit.button()->size(), QSize(28, 28));
    QCOMPARE(edit.button()->pos(), QPoint(272, 1));
}

void TestLineEdits::butt_edit_picture_mode()
{
    QPixmap picture(6, 6);
    picture.fill(Qt::red);
    RecordingButtEdit holder(QStringLiteral("x")); // keeps the widget tree alive while we press
    tbutt_edit edit(picture, nullptr, 2);
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    QCOMPARE(edit.button_mode(), 1);
    QVERIFY(edit.button()->text().isEmpty());
    QCOMPARE(edit.button()->styleSheet(), QStringLiteral("QPushButton{border:none; padding:0px;}"));

    auto icon_image = [&] { return edit.button()->icon().pixmap(QSize(6, 6)).toImage(); };
    QCOMPARE(icon_image().pixelColor(0, 0), QColor(Qt::red));

    // Press and release are sent separately, because the pressed look exists just between them.
    // The picture moves one pixel right and down: its corner at (0, 0) turns transparent while (1,
    // 1) stays red.
    QTest::mousePress(edit.button(), Qt::LeftButton);
    const QImage pressed = icon_image();
    QCOMPARE(pressed.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(pressed.pixelColor(1, 1), QColor(Qt::red));
    QTest::mouseRelease(edit.button(), Qt::LeftButton);
    QCOMPARE(icon_image().pixelColor(0, 0), QColor(Qt::red));

    // Back to caption mode: the icon goes.
    edit.set_button_text(QStringLiteral("Обзор"));
    QCOMPARE(edit.button_mode(), 0);
    QVERIFY(edit.button()->icon().isNull());
    QCOMPARE(edit.button()->text(), QStringLiteral("Обзор"));

    // A null picture doesn't switch to picture mode: the button is in caption mode, with neither
    // text nor icon.
    tbutt_edit null_picture(QPixmap(), nullptr, 2);
    QCOMPARE(null_picture.button_mode(), 0);
    QVERIFY(null_picture.button()->text().isEmpty());
    QVERIFY(null_picture.button()->icon().isNull());
}

void TestLineEdits::filename_options()
{
    const tfilename_edit::options defaults;
    QVERIFY(defaults.select_file);
    QVERIFY(defaults.open_existing);
    QVERIFY(defaults.native_dialog);
    QCOMPARE(defaults.filter, QStringLiteral("Все файлы (*.*)"));

    const tfilename_edit::options filtered(QStringLiteral("Архивы (*.gz);;Все файлы (*.*)"));
    QVERIFY(filtered.select_file && filtered.open_existing && filtered.native_dialog);
    QCOMPARE(filtered.filter, QStringLiteral("Архивы (*.gz);;Все файлы (*.*)"));

    tfilename_edit file_edit(defaults, nullptr, 5);
    QCOMPARE(file_edit.button()->toolTip(), QStringLiteral("Выбор файла"));
    QCOMPARE(file_edit.button_mode(), 1);
    QCOMPARE(file_edit.width_class(), 5);

    tfilename_edit::options folder;
    folder.select_file = false;
    tfilename_edit folder_edit(folder, nullptr, 2);
    QCOMPARE(folder_edit.button()->toolTip(), QStringLiteral("Выбор каталога"));
}

// Runs `action` on the file dialog while it is up: the dialog fills its model from another
// thread, so an accept can come too early and is simply tried again. After 10 s the dialog is
// rejected so that a failing test ends instead of hanging.
static void when_dialog_shown(const std::function<void(QFileDialog*)>& action)
{
    // On the heap because this function returns before the dialog opens; the lambda frees both on
    // its last run. The action is copied in, but whatever it captures by reference must live until
    // the dialog closes, so callers arm this first and click in the same scope.
    auto* poll = new QTimer;
    poll->setInterval(20);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, action] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Checked first, so the time limit applies even while the action keeps being tried. If a
        // question box is on top, dialog is null: the box is rejected, the timer goes on, and a
        // later tick rejects the file dialog beneath.
        if (clock->elapsed() > 10000) {
            if (auto* any = qobject_cast<QDialog*>(modal))
                any->reject(); // also an unexpected question box on top of the file dialog
            if (!dialog)
                return;
        } else if (!dialog || !dialog->isVisible()) {
            return;
        } else {
            action(dialog);
            // Still visible means the accept was not taken, so the action runs again on the next
            // tick, 20 ms later. An action must therefore give the same result when repeated.
            if (dialog->isVisible())
                return;
        }
        // Stopped before the clock is deleted, as a further tick would use it. The timer's own
        // signal is being handled here, so it is released with deleteLater() instead of delete.
        poll->stop();
        poll->deleteLater();
        delete clock;
    });
    poll->start();
}

// selectFile leaves the name field alone while it has the focus, so type into it directly.
static void type_file_name(QFileDialog* dialog, const QString& path)
{
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
}

void TestLineEdits::filename_dialog_cancelled()
{
    tfilename_edit::options opts;
    // The system's dialog is not made of Qt widgets the test could read or type into, so the
    // dialog tests turn it off.
    opts.native_dialog = false;
    tfilename_edit edit(opts, nullptr, 2);
    edit.setText(QStringLiteral("/tmp/прежний.gz"));
    QSignalSpy selected(&edit, &tfilename_edit::file_selected);
    QSignalSpy changed(&edit, &QLineEdit::textChanged);

    QString filter_seen;
    // Armed before the click, because click() stays inside the dialog until it closes and the
    // action runs from its event loop.
    when_dialog_shown([&](QFileDialog* dialog) {
        filter_seen = dialog->nameFilters().join(QStringLiteral(";;"));
        dialog->reject();
    });
    edit.button()->click();
    QCOMPARE(filter_seen, QStringLiteral("Все файлы (*.*)"));
    QCOMPARE(edit.text(), QStringLiteral("/tmp/прежний.gz"));
    QCOMPARE(selected.size(), 0);
    QCOMPARE(changed.size(), 0);
}

void TestLineEdits::filename_dialog_accepted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is created first since the dialog works in ExistingFile mode, which doesn't accept
    // a name that isn't there. The braces close it before the dialog opens.
    const QString path = dir.filePath(QStringLiteral("конфигурация.pcfg"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    tfilename_edit::options opts;
    opts.native_dialog = false;
    tfilename_edit edit(opts, nullptr, 2);
    edit.setText(dir.path());
    QSignalSpy selected(&edit, &tfilename_edit::file_selected);

    // Both start at values the test doesn't expect, so an action that never ran can't pass.
    bool native_option = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    when_dialog_shown([&](QFileDialog* dialog) {
        native_option = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        mode = dialog->fileMode();
        type_file_name(dialog, path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    edit.button()->click();
    QVERIFY(!native_option);
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(edit.text(), path);
    QCOMPARE(selected.size(), 1);
}

void TestLineEdits::filename_save_existing_no_prompt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("отчёт.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    tfilename_edit::options opts(QStringLiteral("Текст (*.txt)"));
    opts.native_dialog = false;
    // With open_existing off the dialog is in save mode. The file exists already, which would
    // normally bring up the overwrite question, so the option that turns it off is checked as
    // well.
    opts.open_existing = false;
    tfilename_edit edit(opts, nullptr, 2);
    QSignalSpy selected(&edit, &tfilename_edit::file_selected);

    bool confirm_off = false;
    QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
    when_dialog_shown([&](QFileDialog* dialog) {
        confirm_off = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        accept_mode = dialog->acceptMode();
        type_file_name(dialog, path);
        static_cast<QDialog*>(dialog)->accept(); // an overwrite question would block here
    });
    edit.button()->click();
    QVERIFY(confirm_off);
    QCOMPARE(accept_mode, QFileDialog::AcceptSave);
    QCOMPARE(edit.text(), path);
    QCOMPARE(selected.size(), 1);
}

void TestLineEdits::english_catalogue()
{
    // Made before the switch and never shown, an edit's texts follow the language all the same.
    tfilename_edit before(tfilename_edit::options(), nullptr, 2);
    QCOMPARE(before.button()->toolTip(), QStringLiteral("Выбор файла"));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/tr/hek_en.qm")));
    QCoreApplication::installTranslator(&translator);
    // The change of language reaches widgets as posted events. No event loop runs here, so they
    // have to be delivered by hand before the tool tip is read.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(before.button()->toolTip(), QStringLiteral("Select file"));

    tip_edit ip(nullptr, 2);
    ip.setText(QStringLiteral("1.2.3"));
    QCOMPARE(ip.invalid_address_text(), QStringLiteral("Invalid IP address: \"1.2.3.\""));
    QCOMPARE(ip.invalid_mask_text(), QStringLiteral("Invalid subnet mask: \"1.2.3.\""));
    tmac_edit mac(nullptr, 2);
    QVERIFY(mac.invalid_mac_text().startsWith(QStringLiteral("Invalid MAC address: \"")));
    QCOMPARE(tfilename_edit::options().filter, QStringLiteral("All files (*.*)"));
    tfilename_edit edit(tfilename_edit::options(), nullptr, 2);
    QCOMPARE(edit.button()->toolTip(), QStringLiteral("Select file"));

    // Without a translator the texts fall back to the source strings, which are Russian, and the
    // edit made at the start follows the language back.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(before.button()->toolTip(), QStringLiteral("Выбор файла"));
}

QTEST_MAIN(TestLineEdits)
#include "test_line_edits.moc"
