/*
 * Checks the entry of numbers in decimal and hexadecimal, from plain text conversion up to the
 * widgets built on it. The conversion tests come as pairs: a `_data` slot fills a table, and Qt
 * Test runs the slot of the same name once for each row. The widget tests type, click and call
 * setters on real widgets, then compare the visible text and the signals sent. Message boxes block
 * the code that opens them, so a helper with a timer has to be set up beforehand and answers them
 * from inside their own event loop.
 */
#include <QtTest>

#include "core/tree_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/txhex_dec_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

// Two named ranges, as a modulation code box would have them.
class RangeCombo : public txhex_dec_combobox
{
public:
    // The 2 is the number of hex digits and the 10 the starting base: labels first read "(0)" and
    // turn into "(0x00)" after a base change.
    RangeCombo() : txhex_dec_combobox(true, 2, 10) {}

protected:
    // A pair made from one number is a range of that single value. Together the two ranges cover
    // 0..7 without a gap, so a number within the limits set in rangeCombo() belongs to exactly one
    // entry.
    void fill_ranges(QList<tint64pair>& ranges) override { ranges << tint64pair(0) << tint64pair(1, 7); }
    QString range_name(const tint64pair& range) override
    {
        // Returns the bare name; the bounds are appended by the base class, which turns "вкл" into
        // "вкл    (1..7)".
        return range.first == 0 ? QStringLiteral("выкл") : QStringLiteral("вкл");
    }
};

// Collects the item texts in index order. In formatBox() a local variable has the same name, so
// the call there needs the leading ::.
QStringList texts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Answers each message box as it opens and records its text and default button.
class Answers : public QObject
{
public:
    // Starts polling at once, so the object must exist before the call that opens the first box.
    // Its ticks are delivered by the event loop that the modal box runs.
    explicit Answers(QStringList answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
            // A clicked box may still be the active modal widget at the next tick; the "answered"
            // mark keeps it from using up the answer meant for the next box. Once the answers run
            // out, a further box is left open, so a row needs one answer for each box it expects.
            if (!box || box->property("answered").toBool() || m_answers.isEmpty())
                return;
            box->setProperty("answered", true);
            seen << box->findChild<QLabel*>("msgbox_text")->text();
            // Button object names start with "msgbox_", which is 7 characters long, so
            // "msgbox_yes" is recorded as "yes".
            for (auto* b : box->findChildren<QPushButton*>())
                if (b->isDefault())
                    defaults << b->objectName().mid(7);
            // Clicked last, because the text and the default button have to be read while the box
            // is still open. The answer must name a button that the box has.
            box->findChild<QPushButton*>("msgbox_" + m_answers.takeFirst())->click();
        });
        m_timer.start();
    }
    QStringList seen;
    QStringList defaults;

private:
    QStringList m_answers;
    QTimer m_timer;
};

}  // namespace

class TestHexDecInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give the value, the base, the least number of hex digits and the expected text.
    void toText_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex 4 digits") << qint64(255) << 16 << 4 << "0x00FF";
        QTest::newRow("hex unpadded") << qint64(255) << 16 << 0 << "0xFF";
        // Padding works up to 16 digits, the width of a 64-bit number. With 17 or more the text
        // loses both the prefix and the padding.
        QTest::newRow("hex above 16 digits") << qint64(255) << 16 << 20 << "FF";
        QTest::newRow("hex 16 digits") << qint64(255) << 16 << 16 << "0x00000000000000FF";
        QTest::newRow("hex shorter padding") << qint64(0x12345) << 16 << 4 << "0x12345";
        // The sign stands before the prefix and does not count as a digit, so four digits are
        // still written for 255.
        QTest::newRow("hex negative") << qint64(-255) << 16 << 4 << "-0x00FF";
        QTest::newRow("hex negative no prefix") << qint64(-255) << 16 << 17 << "-FF";
        // The magnitude 2^63 does not fit in a qint64, so this value cannot simply be negated
        // before it is written.
        QTest::newRow("hex most negative") << std::numeric_limits<qint64>::min() << 16 << 0 << "-0x8000000000000000";
        // The digit count has no effect in decimal: 4 digits still give "-5", not "-0005".
        QTest::newRow("decimal negative") << qint64(-5) << 10 << 4 << "-5";
        QTest::newRow("decimal max") << std::numeric_limits<qint64>::max() << 10 << 0 << "9223372036854775807";
        // A base other than 10 or 16 gives an empty text here, not a guess at the digits.
        QTest::newRow("base 8") << qint64(5) << 8 << 0 << "";
    }
    void toText()
    {
        QFETCH(qint64, value);
        QFETCH(int, base);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(int64_to_text(value, base, digits), text);
    }

    // Rows that must fail also expect the value 0, so a caller never gets a half read number.
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("hex with prefix") << "0x1F" << 16 << true << qint64(31);
        QTest::newRow("hex lower case") << "0x1f" << 16 << true << qint64(31);
        QTest::newRow("hex bare") << "1F" << 16 << true << qint64(31);
        QTest::newRow("hex negative") << "-0x00FF" << 16 << true << qint64(-255);
        QTest::newRow("hex prefix only") << "0x" << 16 << false << qint64(0);
        QTest::newRow("hex most negative") << "-0x8000000000000000" << 16 << true << std::numeric_limits<qint64>::min();
        // This is 2^63, one more than the largest qint64. The same digits with a minus sign are
        // the smallest qint64 and are accepted in the row above.
        QTest::newRow("hex overflow") << "0x8000000000000000" << 16 << false << qint64(0);
        QTest::newRow("decimal") << "100" << 10 << true << qint64(100);
        QTest::newRow("decimal blanks around") << " 12 " << 10 << true << qint64(12);
        // Blanks are dropped at the ends only; one between digits makes the text unreadable.
        QTest::newRow("decimal blank inside") << "1 2" << 10 << false << qint64(0);
        QTest::newRow("decimal plus") << "+5" << 10 << true << qint64(5);
        QTest::newRow("decimal max") << "9223372036854775807" << 10 << true << std::numeric_limits<qint64>::max();
        QTest::newRow("decimal overflow") << "9223372036854775808" << 10 << false << qint64(0);
        QTest::newRow("decimal min") << "-9223372036854775808" << 10 << true << std::numeric_limits<qint64>::min();
        QTest::newRow("decimal takes no prefix") << "0x10" << 10 << false << qint64(0);
        QTest::newRow("decimal takes no hex digit") << "1F" << 10 << false << qint64(0);
        QTest::newRow("sign only") << "-" << 10 << false << qint64(0);
        QTest::newRow("empty") << "" << 16 << false << qint64(0);
        QTest::newRow("base 8") << "7" << 8 << false << qint64(0);
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // Starts as the opposite of the expected result, so the test fails if the function does
        // not write the flag.
        bool read = !ok;
        QCOMPARE(int64_from_text(text, base, &read), value);
        QCOMPARE(read, ok);
    }

    void baseSwitch()
    {
        // After the empty caption come base 10, the range 0..8191, the value 100 and 4 hex digits.
        txhex_dec_edit edit(QString(), 10, 0, 8191, 100, 4, QStringLiteral("pid"), true);
        QCOMPARE(edit.text(), QStringLiteral("100"));
        QCOMPARE(edit.button()->text(), QStringLiteral("D"));
        QCOMPARE(edit.alignment() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(edit.button()->toolTip(), QStringLiteral("Выбор системы счисления.\nH=шестнадцатиричная, D=десятичная."));
        QSignalSpy formats(&edit, &txhex_dec_edit::digit_format_changed);
        QSignalSpy edited(&edit, &QLineEdit::textChanged);
        // The button toggles between the two bases and the text is converted with it: 100 is 0x64,
        // padded to "0x0064".
        edit.button()->click();
        QCOMPARE(edit.text(), QStringLiteral("0x0064"));
        QCOMPARE(edit.button()->text(), QStringLiteral("H"));
        QCOMPARE(edit.base(), 16);
        edit.button()->click();
        QCOMPARE(edit.text(), QStringLiteral("100"));
        QCOMPARE(formats.count(), 2);
        // The signal carries the new base, not the old one.
        QCOMPARE(formats.at(0).at(0).toInt(), 16);
        QCOMPARE(formats.at(1).at(0).toInt(), 10);
        // Rewriting the text for another base does not send textChanged. Code that must follow the
        // notation has to listen to digit_format_changed.
        QCOMPARE(edited.count(), 0);
        // The base is 10 already, so no third signal may follow.
        edit.set_base(10);
        QCOMPARE(formats.count(), 2);

        // Blank text stays blank; what does not read in the old base is emptied.
        edit.setText(QString());
        edit.set_base(16);
        QCOMPARE(edit.text(), QString());
        // The base changes even when there is no number to convert, so the signal is still sent.
        QCOMPARE(formats.count(), 3);
        edit.setText(QStringLiteral("zz"));
        edit.set_base(10);
        QCOMPARE(edit.text(), QString());
        // No range check on the way: 9000 is converted although above the maximum.
        edit.setText(QStringLiteral("9000"));
        edit.set_base(16);
        QCOMPARE(edit.text(), QStringLiteral("0x2328"));
    }

    void valueAndRange_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("error");
        // A value equal to the maximum is accepted, and the message stays empty on success.
        QTest::newRow("in range") << "" << 10 << "8191" << true << qint64(8191) << "";
        QTest::newRow("above") << "" << 10 << "8192" << false << qint64(0)
                               << "Недопустимое число 8192\nВведите число в диапазоне [0..8191]";
        // A caption replaces the default beginning "Недопустимое число"; the rejected text follows
        // it just as it was typed.
        QTest::newRow("not a number") << "Недопустимый PID" << 10 << "abc" << false << qint64(0)
                                      << "Недопустимый PID abc\nВведите число в диапазоне [0..8191]";
        // 0x2000 is 8192, one above the maximum. The bounds are written in the base of the field
        // with its digit count, so 0 appears as 0x0000.
        QTest::newRow("hex above") << "" << 16 << "0x2000" << false << qint64(0)
                                   << "Недопустимое число 0x2000\nВведите число в диапазоне [0x0000..0x1FFF]";
        QTest::newRow("hex without prefix") << "" << 16 << "1ffe" << true << qint64(8190) << "";
        // An empty field is an error and is not read as 0, although 0 lies in the range.
        QTest::newRow("empty") << "" << 10 << "" << false << qint64(0)
                               << "Недопустимое число \nВведите число в диапазоне [0..8191]";
    }
    void valueAndRange()
    {
        QFETCH(QString, caption);
        QFETCH(int, base);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        QFETCH(QString, error);
        txhex_dec_edit edit(caption, base, 0, 8191, 0, 4, QString(), true);
        edit.setText(text);
        bool read = !ok;
        QString message;
        QCOMPARE(edit.value(&read, &message), value);
        QCOMPARE(read, ok);
        QCOMPARE(message, error);
    }

    void setValueOutsideRangeEmpties()
    {
        txhex_dec_edit edit(QString(), 16, 32, 8190, 100, 4, QString(), true);
        QCOMPARE(edit.text(), QStringLiteral("0x0064"));
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        // 8191 is one above the maximum of 8190. The field is emptied instead of being set to the
        // nearest bound, so a stale number cannot remain.
        edit.set_value(8191);
        QCOMPARE(edit.text(), QString());
        edit.set_value(32);
        QCOMPARE(edit.text(), QStringLiteral("0x0020"));
        // Neither call to set_value sends textChanged, so setting a value in code does not look
        // like typing.
        QCOMPARE(changed.count(), 0);
    }

    void maximumBelowMinimum()
    {
        // With a minimum of 5 and a maximum of 3, the maximum is raised to the minimum and only 5
        // is left.
        txhex_dec_edit edit(QString(), 10, 5, 3, 5, 0, QString(), true);
        QCOMPARE(edit.maximum(), qint64(5));
        bool ok = false;
        QString error;
        QCOMPARE(edit.value(&ok, &error), qint64(5));
        QVERIFY(ok);
        // 4 would be valid if the two bounds were swapped instead; it has to be refused.
        edit.setText("4");
        edit.value(&ok, &error);
        QVERIFY(!ok);
    }

    void hiddenUntilRefreshed()
    {
        // The final false leaves both the number and the button label empty until refresh()
        // supplies them.
        txhex_dec_edit edit(QString(), 16, 0, 255, 7, 2, QString(), false);
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.button()->text(), QString());
        edit.refresh(7);
        QCOMPARE(edit.text(), QStringLiteral("0x07"));
        QCOMPARE(edit.button()->text(), QStringLiteral("H"));
        QCOMPARE(edit.minimumWidth(), 3 * edit.sizeHint().height());
    }

    void valueAccessors()
    {
        txhex_dec_edit edit(QString(), 16, 0, 0x1FFFF, 0, 4, QString(), true);
        // The cast already drops the upper bits, so the setter receives 0x2345; in the same way
        // 0x1AB becomes 0xAB below.
        edit.set_value_u16(quint16(0x12345));
        QCOMPARE(edit.text(), QStringLiteral("0x2345"));
        edit.set_value_u8(quint8(0x1AB));
        QCOMPARE(edit.text(), QStringLiteral("0x00AB"));
        edit.setText(QStringLiteral("0x1FFFF"));
        bool ok = false;
        QString error;
        QCOMPARE(edit.value_or_zero(&ok, &error), quint32(0x1FFFF));
        QVERIFY(ok);
        // The value is in range, so ok stays true, yet only the low byte of 0x1FFFF is returned.
        QCOMPARE(edit.value_u8_or_zero(&ok, &error), quint8(0xFF));
        QCOMPARE(edit.value_or_ffff(&ok, &error), quint32(0x1FFFF));
        // One above the maximum, so each accessor returns the fallback in its name: 0 or 0xFFFF.
        edit.setText(QStringLiteral("0x20000"));
        QCOMPARE(edit.value_or_zero(&ok, &error), quint32(0));
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(edit.value_u8_or_zero(&ok, &error), quint8(0));
        // 0xFFFF is also a valid number in this range, so only the flag tells a failure from an
        // entered value.
        QCOMPARE(edit.value_or_ffff(&ok, &error), quint32(0xFFFF));
        QVERIFY(!ok);
    }

    // The gender number picks the word ending: 0 masculine, 1 neuter, 2 feminine. The binary flag
    // adds a third entry.
    void formatBox_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("feminine") << false << 2 << QStringList{"Десятичная", "Шестнадцатиричная"};
        QTest::newRow("masculine, binary") << true << 0 << QStringList{"Десятичный", "Шестнадцатиричный", "Двоичный"};
        QTest::newRow("neuter, binary") << true << 1 << QStringList{"Десятичное", "Шестнадцатиричное", "Двоичное"};
    }
    void formatBox()
    {
        QFETCH(bool, binary);
        QFETCH(int, gender);
        QFETCH(QStringList, texts);
        // With two arguments the second is the gender and no base is chosen, so value() fails with
        // 0. The three argument form below takes the base in the middle.
        txdig_format_box box(binary, gender);
        QCOMPARE(::texts(&box), texts);
        QCOMPARE(box.itemData(1).toInt(), 16);
        bool ok = true;
        QString error;
        QCOMPARE(box.value(&ok, &error), 0);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Выберите систему счисления."));

        txdig_format_box chosen(binary, 16, gender);
        QCOMPARE(chosen.value(&ok, &error), 16);
        QVERIFY(ok);
        // Base 2 can be selected only if the binary entry exists; otherwise the box stays without
        // a choice.
        txdig_format_box two(binary, 2, gender);
        QCOMPARE(two.currentIndex(), binary ? 2 : -1);
    }

    // A missing node, an unreadable text or a base that is not allowed all fall back to 16.
    void baseFromNode_data()
    {
        QTest::addColumn<QString>("value");  // "-" for no node
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("base");
        QTest::newRow("no node") << "-" << true << 16;
        QTest::newRow("10") << "10" << false << 10;
        QTest::newRow("2 allowed") << "2" << true << 2;
        QTest::newRow("2 not allowed") << "2" << false << 16;
        QTest::newRow("8") << "8" << true << 16;
        QTest::newRow("text") << "dec" << true << 16;
    }
    void baseFromNode()
    {
        QFETCH(QString, value);
        QFETCH(bool, binary);
        QFETCH(int, base);
        // In the row without a node a null pointer goes to both digit_base_from_node() and
        // tree_free().
        tree_node* node = value == "-" ? nullptr : tree_node_new("fmt", value.toUtf8().constData());
        QCOMPARE(digit_base_from_node(node, binary), base);
        tree_free(node);
    }

    void rangeCombo()
    {
        RangeCombo pair;
        QVERIFY(pair.combo()->parent() == nullptr);
        // Declared after the pair, so it is destroyed first and deletes the combo and the edit it
        // adopted. The pair must then not delete them again.
        QWidget host;
        auto* layout = new QHBoxLayout(&host);
        layout->addWidget(pair.combo());
        layout->addWidget(pair.edit());
        pair.set_range(0, 7);
        pair.set_range(0, 7);  // twice: the pairing must not double
        QCOMPARE(::texts(pair.combo()), (QStringList{"выкл    (0)", "вкл    (1..7)"}));
        QCOMPARE(pair.edit()->text(), QString());
        // Setting the range chooses nothing, even though 0 would be a valid value.
        QCOMPARE(pair.combo()->currentIndex(), -1);

        // Typing selects the range that holds the number: 5 lies in 1..7, which is entry 1.
        QTest::keyClicks(pair.edit(), "5");
        QCOMPARE(pair.combo()->currentIndex(), 1);
        // The link also works the other way: choosing the range of the single value 0 writes that
        // value into the edit.
        pair.combo()->setCurrentIndex(0);
        QCOMPARE(pair.edit()->text(), QStringLiteral("0"));
        pair.edit()->clear();
        // 9 lies in neither range, so the combo drops its choice.
        QTest::keyClicks(pair.edit(), "9");
        QCOMPARE(pair.combo()->currentIndex(), -1);

        // A base change relabels the ranges and keeps the choice.
        pair.set_value(3);
        QCOMPARE(pair.combo()->currentIndex(), 1);
        // Selecting the entry for 3 must not write back the start of its range, 1; the exact
        // number stays.
        QCOMPARE(pair.edit()->text(), QStringLiteral("3"));
        pair.edit()->button()->click();
        QCOMPARE(::texts(pair.combo()), (QStringList{"выкл    (0x00)", "вкл    (0x01..0x07)"}));
        QCOMPARE(pair.combo()->currentIndex(), 1);
        QCOMPARE(pair.edit()->text(), QStringLiteral("0x03"));
        bool ok = false;
        QString error;
        QCOMPARE(pair.value(&ok, &error), qint64(3));
        QVERIFY(ok);

        pair.combo()->setCurrentIndex(-1);
        QCOMPARE(pair.edit()->text(), QString());
        // Gives clear_value() something to clear, as the pair is empty at this point.
        pair.set_value(0);
        pair.clear_value();
        QCOMPARE(pair.edit()->text(), QString());
        QCOMPARE(pair.combo()->currentIndex(), -1);
        QCOMPARE(QVariant::fromValue(txhex_dec_combobox::tint64pair(1, 7)).typeName(),
                 "txhex_dec_combobox::tint64pair");
    }

    // Widgets that no layout adopted go with the pair.
    void unadoptedWidgetsAreFreed()
    {
        // A QPointer becomes null when its object is destroyed, so it can be tested after the pair
        // is gone.
        QPointer<txhex_dec_edit> edit;
        {
            RangeCombo pair;
            edit = pair.edit();
        }
        QVERIFY(edit.isNull());
    }

    // When asked twice, the first box has "yes" as its default button and the second has "no".
    // When asked once, the only box has "no", so pressing Enter at the last question does not lose
    // data.
    void confirmTwice_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("defaults");
        const QString q = QStringLiteral("Данные будут утеряны.");
        const QString again = QStringLiteral("Подтвердите ещё раз");
        // A "no" to the first question ends the matter: the second box does not appear.
        QTest::newRow("twice, first no") << true << QStringList{"no"} << false << QStringList{q} << QStringList{"yes"};
        QTest::newRow("twice, yes then no") << true << QStringList{"yes", "no"} << false
                                            << QStringList{q, again} << QStringList{"yes", "no"};
        QTest::newRow("twice, yes yes") << true << QStringList{"yes", "yes"} << true
                                        << QStringList{q, again} << QStringList{"yes", "no"};
        QTest::newRow("once, yes") << false << QStringList{"yes"} << true << QStringList{q} << QStringList{"no"};
        QTest::newRow("once, no") << false << QStringList{"no"} << false << QStringList{q} << QStringList{"no"};
    }
    void confirmTwice()
    {
        QFETCH(bool, twice);
        QFETCH(QStringList, answers);
        QFETCH(bool, result);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, defaults);
        Answers boxes(answers);
        QCOMPARE(txuser_io::confirm_twice(nullptr, QStringLiteral("Данные будут утеряны."), twice), result);
        QCOMPARE(boxes.seen, seen);
        QCOMPARE(boxes.defaults, defaults);
    }

    // The texts are produced while the table is filled; the slot itself only compares them.
    void textForms_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("superscript") << txuser_io::superscript_number(3) << "<sup><b>3</b></sup>";
        QTest::newRow("range error in hex")
            << txuser_io::range_error_text(1, 0xFFFF, 16, 4, QStringLiteral("Недопустимый номер программы"), "0")
            << "Недопустимый номер программы 0\nВведите число в диапазоне [0x0001..0xFFFF]";
        // A range of one value shows that value once, without dots.
        QTest::newRow("single value range") << txhex_dec_combobox::range_text(5, 16, 2) << "(0x05)";
        // The 2 digits apply to hex only, so decimal bounds are not padded.
        QTest::newRow("range") << txhex_dec_combobox::range_text({-1, 2}, 10, 2) << "(-1..2)";
    }
    void textForms()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }
};

// Supplies main() with an application object, which widgets need. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(TestHexDecInput)
#include "test_hex_dec_input.moc"
