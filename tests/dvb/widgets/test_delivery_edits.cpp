// The field editors of the delivery system descriptors: BCD numbers against Python's decimal
// module and EN 300 468's own examples, the coded pairs with their names, the fixed lists, and
// the detail texts.
#include <QtTest>

#include <QRecursiveMutex>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/attrs/dvb_bcd.h"
#include "gui_base/tpushbutton.h"
#include "support/pyrun.h"

namespace {

// The literals here hold Cyrillic, α and ° in UTF-8, so they are decoded as such; a Latin-1
// conversion would turn each of those characters into two.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Builds the markup that the detail texts put around a value. The checks compare whole strings, so
// tag order, quotes and colour must match the widgets to the character.
QString navy(const QString& v)
{
    return u("<font color=\"#000080\"><b>%1</b></font>").arg(v);
}

// Texts and decimals -> BCD words, exactly, with Python's decimal module (digits past the
// decimals dropped); "-" for a text that does not fit eight digits.
const char* kBcdOracle = R"(
import sys
from decimal import Decimal, ROUND_DOWN
for line in sys.stdin.read().splitlines():
    text, n = line.rsplit(' ', 1)
    d = Decimal(text.replace(',', '.')).scaleb(int(n)).to_integral_value(rounding=ROUND_DOWN)
    print('%08X' % int(str(int(d)), 16) if 0 <= d < 10**8 else '-')
)";

// A sweep of five-decimal terrestrial frequencies: text and exact 10 Hz count.
const char* kTerrestrialOracle = R"(
import random
from decimal import Decimal
random.seed(2026)
texts = ['8,2', '4,35', '1,03988', '474', '0,00001', '42949,67295', '858,1', '0,1']
texts += ['%d,%05d' % (random.randrange(0, 42949), random.randrange(0, 100000)) for _ in range(400)]
texts += ['%d,%d' % (random.randrange(1, 1000), random.randrange(0, 100)) for _ in range(200)]
for t in texts:
    print('%s\t%d' % (t, Decimal(t.replace(',', '.')) * 100000))
)";

}  // namespace

// Each private slot is one test. Where a slot has a twin ending in _data, Qt Test runs the twin
// first and then the slot once per row, with QFETCH picking the columns by name. The expected
// values come from three places: rows written by hand, fixed name lists and two Python scripts. No
// widget is shown; the editors are driven through setText, set_value, key events and clicks.
class TestDeliveryEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In a BCD word each hex digit is one decimal digit, and the decimals column says how many of
    // the lowest ones stand after the comma. 0x01175000 with 5 splits into 011 and 75000, giving
    // "11,75000": leading zeros go, trailing ones stay.
    void bcd_text_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("11,75000 GHz") << 5 << 0x01175000u << u("11,75000");
        QTest::newRow("312,0000 MHz") << 4 << 0x03120000u << u("312,0000");
        // One digit is kept before the comma even when all the digits are zero.
        QTest::newRow("zero") << 4 << 0u << u("0,0000");
        QTest::newRow("19,2 degrees") << 1 << 0x0192u << u("19,2");
        // A is no decimal digit, so the word has no text at all rather than a partly converted
        // one.
        QTest::newRow("not BCD") << 4 << 0x0000000Au << QString();
        QTest::newRow("no decimals") << 0 << 0x00001234u << u("1234");
        // A count that is out of range falls back to 0, so the digits come out whole as "12"
        // without a comma.
        QTest::newRow("decimals 9 count as 0") << 9 << 0x00000012u << u("12");
        // Seven decimals still leave one of the eight digits in front of the comma.
        QTest::newRow("7 decimals") << 7 << 0x12345678u << u("1,2345678");
        QTest::newRow("symbol rate 27,4500") << 4 << 0x0274500u << u("27,4500");
    }
    void bcd_text()
    {
        QFETCH(int, decimals);
        QFETCH(uint, value);
        QFETCH(QString, text);
        QCOMPARE(bcd_to_text(value, decimals), text);
    }

    // EN 300 468's examples, and what a user may type.
    void bcd_read_data()
    {
        // Refused rows expect the value 0 along with ok = false, so a caller that ignores the flag
        // gets zero and not a half-read number.
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("011,75725 GHz") << 5 << u("011,75725") << true << 0x01175725u;
        QTest::newRow("0312,0000 MHz") << 4 << u("0312,0000") << true << 0x03120000u;
        QTest::newRow("027,4500 Msym/s") << 4 << u("027,4500") << true << 0x00274500u;
        QTest::newRow("019,2 degrees") << 1 << u("019,2") << true << 0x0192u;
        QTest::newRow("comma") << 5 << u("11,75") << true << 0x01175000u;
        QTest::newRow("point") << 5 << u("11.75") << true << 0x01175000u;
        // 11,757259 is cut to 11,75725; rounding would have given 11,75726.
        QTest::newRow("sixth decimal dropped") << 5 << u("11,757259") << true << 0x01175725u;
        QTest::newRow("empty") << 5 << QString() << false << 0u;
        QTest::newRow("word") << 4 << u("abc") << false << 0u;
        QTest::newRow("negative") << 4 << u("-1") << false << 0u;
        // With four decimals 10000 becomes 100000000, nine digits, while a 32-bit BCD word holds
        // eight.
        QTest::newRow("too long") << 4 << u("10000") << false << 0u;
        QTest::newRow("inf") << 4 << u("inf") << false << 0u;
        QTest::newRow("nan") << 4 << u("nan") << false << 0u;
        // Dropped digits never round the kept ones up.
        QTest::newRow("99,99999 at 1") << 1 << u("99,99999") << true << 0x0999u;
        // Cutting leaves 9999,9999, the largest word there is. Rounding would carry to 10000 and
        // no longer fit.
        QTest::newRow("eight digits") << 4 << u("9999,99999") << true << 0x99999999u;
        QTest::newRow("blanks") << 4 << u(" 312 ") << true << 0x03120000u;
    }
    void bcd_read()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        tBCD_edit edit(decimals);
        edit.setText(text);
        // The flag starts as the opposite of what is expected, so a read that forgets to set it
        // fails the test.
        bool got = !ok;
        // QCOMPARE wants the same type on both sides, and the column was declared as uint.
        QCOMPARE(uint(edit.value(&got)), value);
        QCOMPARE(got, ok);
    }

    // Twenty texts with three decimal counts each make 60 lines, sent to Python in a single run.
    // The script scales by ten to the count, cuts, and reads the decimal digits as a hex number,
    // which is the BCD word: 11,02344 with 4 gives 110234 and so 00110234.
    void bcd_against_decimal()
    {
        // The two lists and the script's output share one index, so entries must be added to both
        // lists together and in the same order.
        QStringList lines;
        QList<int> decimals;
        // Many of these, such as 0,1 or 8,2, have no exact binary form. Multiplying the double and
        // cutting can land one unit low, which the comparison with exact decimals would show.
        const char* texts[] = {"0,0001",  "9999,9999", "11,02344", "614,3468", "27,3502",
                               "1,1",     "3,14159",   "0,1",      "0,3",      "0,7",
                               "12,345",  "19,2",      "180",      "5,55555",  "8,2",
                               "4,35",    "1,03988",   "99,99999", "123,4567", "0,00001"};
        for (const char* t : texts) {
            for (int n : {1, 4, 5}) {
                // One space separates text and count. The script splits at the last space and the
                // loop below takes the part before the first, so the texts themselves must hold
                // none.
                lines << u("%1 %2").arg(QString::fromLatin1(t)).arg(n);
                decimals << n;
            }
        }
        bool ok = false;
        const QByteArray out =
            TestSupport::runPython(QString::fromLatin1(kBcdOracle), lines.join('\n').toUtf8(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> expected = out.trimmed().split('\n');
        // The loop indexes expected by the position in lines, so a short answer has to stop the
        // test here.
        QCOMPARE(expected.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString text = lines[i].section(QLatin1Char(' '), 0, 0);
            tBCD_edit edit(decimals[i]);
            edit.setText(text);
            bool fits = false;
            const uint32_t bcd = edit.value(&fits);
            // The script prints "-" when the number needs more than eight digits: 9999,9999 with
            // five decimals is 999999990, which has nine.
            if (expected[i] == "-") {
                QVERIFY2(!fits, qPrintable(lines[i]));
                continue;
            }
            QVERIFY2(fits, qPrintable(lines[i]));
            // Compared as eight hex digits, so that a failure prints the decimal digits readably.
            QCOMPARE(QString::asprintf("%08X", bcd), QString::fromLatin1(expected[i]));
            // and back: the text of the word reads as the same word
            edit.set_value(bcd);
            QCOMPARE(edit.value(&fits), bcd);
            // double_to_bcd agrees wherever the dropped digits do not round up within 0.0001
            const double x = text_to_double(text, &fits);
            // The filter matches the text 99,99999 alone and leaves out all three of its lines.
            // With four decimals the editor cuts it to 99,9999, whereas the double conversion may
            // carry it up to 100. The null flag pointer must be accepted here.
            if (!lines[i].contains(u("99999")))
                QCOMPARE(double_to_bcd(x, decimals[i], nullptr), bcd);
        }
    }

    // The double-based helpers follow the same rule as the editor: what cannot be a BCD word gives
    // 0 and clears the flag.
    void double_conversions()
    {
        bool ok = true;
        QCOMPARE(double_to_bcd(11.75, 5, &ok), 0x01175000u);
        QVERIFY(ok);
        QCOMPARE(double_to_bcd(qInf(), 4, &ok), 0u);
        QVERIFY(!ok);
        QCOMPARE(double_to_bcd(qQNaN(), 4, &ok), 0u);
        QVERIFY(!ok);
        // BCD has no place for a sign, so a negative number is refused and not made positive.
        QCOMPARE(double_to_bcd(-0.5, 4, &ok), 0u);
        QVERIFY(!ok);
        // 1 with eight decimals is 1 followed by eight zeros, one digit more than the word holds.
        QCOMPARE(double_to_bcd(1, 8, &ok), 0u);
        QVERIFY(!ok);
        // The first whole number past 99999999, the largest that eight digits can show.
        QCOMPARE(double_to_bcd(100000000, 0, &ok), 0u);
        QVERIFY(!ok);
        QCOMPARE(bcd_to_double(0x0192, 1, &ok), 19.2);
        QVERIFY(ok);
        // The third digit is A. What the call returns is left open here; callers have to look at
        // the flag.
        bcd_to_double(0x01A2, 1, &ok);
        QVERIFY(!ok);
        text_to_double(u("inf"), &ok);
        QVERIFY(!ok);
    }

    void comma_text()
    {
        QCOMPARE(decimal_comma_text(0.0001, 4), u("0,0001"));
        QCOMPARE(decimal_comma_text(999.99999, 5), u("999,99999"));
        QCOMPARE(decimal_comma_text(180, 1), u("180,0"));
        // Exact comparison of doubles is fine here, since these powers of ten are whole numbers
        // that a double holds exactly.
        QCOMPARE(ten_power(0), 1.0);
        QCOMPARE(ten_power(7), 1e7);
        int count = -1;
        uint8_t digits[8];
        // The count leaves out leading zeros and keeps trailing ones: 0x00012300 is 12300, five
        // digits. The array needs room for eight, one for each hex digit of the word.
        QVERIFY(bcd_to_digits(0x00012300, &count, digits));
        QCOMPARE(count, 5);
        // Zero is valid but counts no digits, so code that prints from the count has to supply the
        // "0" itself.
        QVERIFY(bcd_to_digits(0, &count, digits));
        QCOMPARE(count, 0);
        // The bad digit stands in the highest place, so the check has to reach all eight digits.
        QVERIFY(!bcd_to_digits(0xA0000000, &count, digits));
    }

    void frequency_edits()
    {
        tcable_frequency_edit cable;
        bool ok = true;
        QString error;
        // One text on each side of the range: 0 is a valid BCD word but below the least frequency,
        // and 10000 does not fit eight digits with four decimals. The message repeats the text as
        // typed.
        for (const char* text : {"0", "10000"}) {
            cable.setText(u(text));
            QCOMPARE(cable.value(&ok, &error), 0u);
            QVERIFY(!ok);
            QCOMPARE(error, u("Недопустимая частота транспондера %1.\nВведите число в диапазоне "
                              "от 0,0001 до 9999,9999.")
                                .arg(u(text)));
        }
        cable.set_value(0x03120000);
        QCOMPARE(cable.text(), u("312,0000"));
        QCOMPARE(cable.value(&ok, &error), 0x03120000u);
        QVERIFY(ok);
        // alignment() also carries the vertical flags, so it is masked before the comparison.
        QCOMPARE(cable.alignment() & Qt::AlignRight, Qt::AlignRight);
        tsputnik_frequency_edit sat;
        // A new editor is empty and has to be refused; its message then has nothing where the
        // typed text would stand.
        sat.value(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, u("Недопустимая частота транспондера .\nВведите число в диапазоне "
                          "0,00001 от до 999,99999."));
        // Here the unit is GHz with five decimals, so 11.75 becomes 1175000 steps of 10 kHz. A
        // point is read like a comma.
        sat.setText(u("11.75"));
        QCOMPARE(sat.value(&ok, &error), 0x01175000u);
        QCOMPARE(tcable_frequency_edit::caption(), u("Частота транспондера, МГц"));
        QCOMPARE(tsputnik_frequency_edit::caption(), u("Частота транспондера, ГГц"));
        // The captions and detail texts are static, so they can be had without creating an editor.
        QCOMPARE(tcable_frequency_edit::detail_text(0x03120000),
                 u("Частота: %1 МГц").arg(navy(u("312,0000"))));
    }

    void symbol_rate()
    {
        tsymbolrate_edit edit;
        bool ok = true;
        QString error;
        // 1000,0000 would fill the eight digits exactly, so it is the limit of 999,9999 that
        // refuses it and not the size of the word. The rate uses seven digits.
        edit.setText(u("1000"));
        QCOMPARE(edit.value(&ok, &error), 0u);
        QVERIFY(!ok);
        QCOMPARE(error, u("Недопустимая символьная скорость 1000.\nВведите число в диапазоне от "
                          "0,0001 до 999,9999"));
        edit.set_value(0x00274500);
        QCOMPARE(edit.text(), u("27,4500"));
        QCOMPARE(edit.value(&ok, &error), 0x00274500u);
        QVERIFY(ok);
        // set_value keeps the same limit: this word means 1000,0000, and the field is emptied
        // instead of keeping the 27,4500 from before.
        edit.set_value(0x10000000);
        QVERIFY(edit.text().isEmpty());
        QCOMPARE(tsymbolrate_edit::hint(),
                 u("Определяется с точностью до 4-x знаков после запятой (сотни символов/сек), "
                   "например: 27,3502"));
        QCOMPARE(tsymbolrate_edit::detail_text(0x0069000),
                 u("Символьная скорость: %1 Мсимв/сек").arg(navy(u("6,9000"))));
    }

    // A longitude is a number with one decimal plus a direction, which the button inside the field
    // holds. The number is a 16-bit BCD word, so 180,0 is 0x1800.
    void longitude()
    {
        tlongitude_edit edit(1);
        // The widget is never shown, so it gets a size by hand for the geometry checks further
        // down.
        edit.resize(160, 24);
        QVERIFY(edit.east);
        QCOMPARE(edit.direction_button()->text(), u(" ° В.Д. "));
        edit.set_value(0x1800);
        QCOMPARE(edit.text(), u("180,0"));
        // Both outputs start with values other than the expected ones, so value() has to write
        // them.
        uint16_t bcd = 1;
        bool east = false;
        QString error;
        QVERIFY(edit.value(&bcd, &east, &error));
        QCOMPARE(bcd, uint16_t(0x1800));
        QVERIFY(east);
        // One step past 180,0. As with the symbol rate, a word out of range empties the field.
        edit.set_value(0x1801);
        QVERIFY(edit.text().isEmpty());
        edit.setText(u("180,1"));
        QVERIFY(!edit.value(&bcd, &east, &error));
        // On failure the word is set to 0 and does not keep the 0x1800 of the earlier read.
        QCOMPARE(bcd, uint16_t(0));
        QCOMPARE(error, u("Недопустимая долгота 180,1\nВведите число в диапазоне от 0,0 до 180,0"));
        edit.setText(u("19,2"));
        // A click flips the direction and the button's label. The number stays as it is, which the
        // check after the second click confirms.
        edit.direction_button()->click();
        QVERIFY(!edit.east);
        QCOMPARE(edit.direction_button()->text(), u(" ° З.Д. "));
        QVERIFY(edit.value(&bcd, &east, &error));
        QCOMPARE(bcd, uint16_t(0x0192));
        QVERIFY(!east);
        edit.direction_button()->click();
        QVERIFY(edit.east);
        QCOMPARE(edit.text(), u("19,2"));
        // The button sits inside the right end and the text stops before it.
        const QRect b = edit.direction_button()->geometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. With a width of
        // 160 the button ends at 159, which leaves one pixel for the frame side.
        QCOMPARE(b.right() + 1, edit.width() - 1);
        QCOMPARE(edit.textMargins().right(), b.width());
        // An unusable count of decimals becomes 0, the same fallback that bcd_to_text has.
        tlongitude_edit wild(9);
        QCOMPARE(wild.decimals, 0);
    }

    void terrestrial_data()
    {
        // The terrestrial frequency is a plain 32-bit count of 10 Hz steps, not BCD. The text is
        // in MHz, so the value is the text times 100000: 8,2 gives 820000.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("474") << u("474") << true << 47400000u;
        QTest::newRow("8,2") << u("8,2") << true << 820000u;
        QTest::newRow("4,35") << u("4,35") << true << 435000u;
        QTest::newRow("1,03988") << u("1,03988") << true << 103988u;
        QTest::newRow("point") << u("4.35") << true << 435000u;
        QTest::newRow("blanks") << u(" 474,5 ") << true << 47450000u;
        // That is 100001,9 steps, and the part of a step is cut.
        QTest::newRow("sixth decimal dropped") << u("1,000019") << true << 100001u;
        QTest::newRow("least") << u("0,00001") << true << 1u;
        // 42949,67295 MHz is 4294967295 steps, the largest 32-bit number.
        QTest::newRow("most") << u("42949,67295") << true << 4294967295u;
        QTest::newRow("0") << u("0") << false << 0u;
        // 0,9 of a step is cut to 0, and 0 is refused just as when typed.
        QTest::newRow("below a step") << u("0,000009") << false << 0u;
        QTest::newRow("42950") << u("42950") << false << 0u;
        // This would be 4294967296, which wraps to 0 in 32 bits, so the limit has to be checked
        // before the value is narrowed.
        QTest::newRow("one step over") << u("42949,67296") << false << 0u;
        QTest::newRow("empty") << QString() << false << 0u;
        QTest::newRow("two commas") << u("1,2,3") << false << 0u;
        QTest::newRow("sign") << u("-1") << false << 0u;
        // A floating point parser would read this as 100; the editor does not take exponents.
        QTest::newRow("exponent") << u("1e2") << false << 0u;
    }
    void terrestrial()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        tdvb_t_frequency_edit edit;
        edit.setText(text);
        bool got = !ok;
        QString error;
        QCOMPARE(uint(edit.value(&got, &error)), value);
        QCOMPARE(got, ok);
        // Whatever the cause, a refused text gives the same message, which names only the range.
        if (!ok)
            QCOMPARE(error, u("Введите число в диапазоне от 0,00001 до 42949,67295"));
    }

    // The script's fixed seed makes it print the same 608 texts on each run: 8 chosen ones, 400
    // with five decimals and 200 with one or two. Each line is the text, a tab and the exact count
    // of steps.
    void terrestrial_against_decimal()
    {
        bool ok = false;
        const QByteArray out = TestSupport::runPython(QString::fromLatin1(kTerrestrialOracle), {}, &ok);
        QVERIFY(ok);
        int checked = 0;
        tdvb_t_frequency_edit edit;
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            QCOMPARE(parts.size(), 2);
            // Read as 64 bits, so that a count beyond the 32-bit limit would be seen as too large
            // and not wrapped.
            const qulonglong expected = parts[1].toULongLong();
            edit.setText(QString::fromLatin1(parts[0]));
            bool good = false;
            const uint32_t v = edit.value(&good, nullptr);
            // The editor has to accept exactly the counts from 1 to 0xFFFFFFFF, so a text of
            // 0,00000 from the random part would count as a refusal.
            QCOMPARE(good, expected >= 1 && expected <= 0xFFFFFFFFull);
            if (good)
                QCOMPARE(qulonglong(v), expected);
            ++checked;
        }
        // Guards against a script that ends early: without it a few good lines would pass for the
        // whole sweep.
        QVERIFY(checked > 600);
        edit.set_value(47400000);
        QCOMPARE(edit.text(), u("474,00000"));
        QCOMPARE(tdvb_t_frequency_edit::detail_text(47400000),
                 u("Центральная частота: %1 МГц").arg(navy(u("474,00000"))));
        QCOMPARE(tdvb_t_frequency_edit::caption(), u("Центральная частота, МГц"));
    }

    // A pair is an edit for the code and a list of names that follow each other. The test goes
    // both ways, from typed code to list item and from chosen item to code.
    void fec_outer_pair()
    {
        xdvb_io_params params;
        QRecursiveMutex lock;
        // The pairs take their number format from the bound parameters. Both objects are locals,
        // so the binding has to be undone before they go out of scope.
        xdvb_io_params_bind(&params, &lock);
        tcable_fec_outer_edit pair;
        // Codes 0 to 2 have an item each, and the reserved codes 3 to 15 share the fourth.
        QCOMPARE(pair.combo()->count(), 4);
        QCOMPARE(pair.combo()->itemText(3), u("reserved    (0x03..0x0F)"));
        QCOMPARE(pair.combo()->itemText(0), u("not defined (не определён)    (0x00)"));
        QCOMPARE(pair.combo()->currentIndex(), -1);
        QVERIFY(pair.edit()->text().isEmpty());
        // Typing 5 selects the shared reserved item, yet the read-out below still gives 5: the
        // code comes from the edit, not from the item's position.
        QTest::keyClicks(pair.edit(), u("5"));
        QCOMPARE(pair.combo()->currentIndex(), 3);
        bool ok = false;
        QString error;
        QCOMPARE(int(pair.fec_outer(&ok, &error)), 5);
        QVERIFY(ok);
        // The button switches from hex to decimal. The labels are rewritten with the new numbers
        // and the selection survives.
        pair.edit()->button()->click();
        QCOMPARE(pair.edit()->base(), 10);
        QCOMPARE(pair.combo()->itemText(3), u("reserved    (3..15)"));
        QCOMPARE(pair.combo()->currentIndex(), 3);
        pair.combo()->setCurrentIndex(2);
        QCOMPARE(pair.edit()->text(), u("2"));
        pair.clear_value();
        pair.fec_outer(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, u("Недопустимый FEC_outer.\nВыберите FEC_outer."));
        // Made under a decimal common format, a pair starts decimal.
        params.common_dvb_io_format = 10;
        // Twelve items for sixteen codes: 0 to 9 singly, 10 to 14 as one range, and 15 last at
        // index 11. So from there on an index is not a code.
        tfec_edit dec;
        QCOMPARE(dec.combo()->itemText(10), u("reserved    (10..14)"));
        QCOMPARE(dec.combo()->count(), 12);
        xdvb_io_params_bind(nullptr, nullptr);
    }

    void pair_read_outs_data()
    {
        // A value of -1 means that nothing is entered. The error column is left empty in rows that
        // succeed, as it is compared only after a refusal.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        // A code without a name of its own is still accepted and comes back unchanged.
        QTest::newRow("modulation 200") << u("mod") << 200 << true << QString();
        QTest::newRow("modulation empty") << u("mod") << -1 << false << u("Выберите тип модуляции");
        QTest::newRow("bandwidth 7") << u("bw") << 7 << true << QString();
        QTest::newRow("bandwidth empty") << u("bw") << -1 << false
                                         << u("Недопустимая ширина спектра.\nВыберите ширину спектра.");
        QTest::newRow("fec empty") << u("fec") << -1 << false << u("Недопустимый FEC.\nВыберите FEC.");
        QTest::newRow("constellation 3") << u("con") << 3 << true << QString();
        QTest::newRow("constellation empty") << u("con") << -1 << false
                                             << u("Недопустимый тип модуляции.\nВыберите тип модуляции.");
        QTest::newRow("hierarchy empty") << u("hier") << -1 << false
                                         << u("Недопустимый режим иерархической модуляции.\nВыберите "
                                              "режим иерархической модуляции.");
        QTest::newRow("HP empty") << u("hp") << -1 << false
                                  << u("Недопустимый FEC HP-потока.\nВыберите FEC HP-потока.");
        QTest::newRow("LP empty") << u("lp") << -1 << false
                                  << u("Недопустимый FEC LP-потока.\nВыберите FEC LP-потока.");
        QTest::newRow("guard empty") << u("guard") << -1 << false
                                     << u("Недопустимый относительный защитный интервал.\nВыберите "
                                          "относительный защитный интервал.");
        QTest::newRow("mode 2") << u("mode") << 2 << true << QString();
        QTest::newRow("mode empty") << u("mode") << -1 << false
                                    << u("Недопустимый режим OFDM.\nВыберите режим OFDM.");
    }
    void pair_read_outs()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        // Each editor names its read-out method differently, so the branches wrap it in one common
        // function. The lambda keeps the typed pointer while the base pointer owns the widget, so
        // read may be called only as long as pair holds it.
        std::unique_ptr<txhex_dec_combobox> pair;
        std::function<uint8_t(bool*, QString*)> read;
        if (kind == u("mod")) {
            auto* p = new tcable_modulation_type_edit;
            read = [p](bool* o, QString* e) { return p->modulation(o, e); };
            pair.reset(p);
        } else if (kind == u("bw")) {
            auto* p = new tbandwidth_edit;
            read = [p](bool* o, QString* e) { return p->bandwidth(o, e); };
            pair.reset(p);
        } else if (kind == u("fec")) {
            auto* p = new tfec_edit;
            read = [p](bool* o, QString* e) { return p->fec(o, e); };
            pair.reset(p);
        } else if (kind == u("con")) {
            auto* p = new tconstellation_edit;
            read = [p](bool* o, QString* e) { return p->constellation(o, e); };
            pair.reset(p);
        } else if (kind == u("hier")) {
            auto* p = new thierarchy_information_edit;
            read = [p](bool* o, QString* e) { return p->hierarchy(o, e); };
            pair.reset(p);
        } else if (kind == u("hp") || kind == u("lp")) {
            auto* p = new tcoderate_fec_edit(kind == u("hp"));
            read = [p](bool* o, QString* e) { return p->code_rate(o, e); };
            pair.reset(p);
        } else if (kind == u("guard")) {
            auto* p = new tguard_interval_edit;
            read = [p](bool* o, QString* e) { return p->guard_interval(o, e); };
            pair.reset(p);
        } else {
            // The last branch serves "mode", and a mistyped kind in the table would end up here
            // too.
            auto* p = new ttransmission_mode_edit;
            read = [p](bool* o, QString* e) { return p->transmission_mode(o, e); };
            pair.reset(p);
        }
        // Without a value the pair stays as it was created, with nothing chosen, which is the
        // state the "empty" rows test.
        if (value >= 0)
            pair->set_value_u8(uint8_t(value));
        bool got = !ok;
        QString text;
        const int v = read(&got, &text);
        QCOMPARE(got, ok);
        QCOMPARE(v, ok ? value : 0);
        if (!ok)
            QCOMPARE(text, error);
        // An accepted code has an item selected in the list, even a reserved one such as
        // modulation 200.
        if (ok)
            QVERIFY(pair->combo()->currentIndex() >= 0);
    }

    // Each name table once, as it stands.
    void name_tables()
    {
        // Joins the names of the codes 0 to count - 1 with bars. The counts run past the last
        // named code so that the fallback text is pinned down too.
        auto list = [](QString (*f)(unsigned), unsigned count) {
            QStringList out;
            for (unsigned v = 0; v < count; ++v)
                out << f(v);
            return out.join(QLatin1Char('|'));
        };
        // Seventeen codes, one more than the sixteen of a four-bit field: 16 gets the same name as
        // 15.
        QCOMPARE(list(fec_inner_name, 17),
                 u("not defined (не определён)|1/2|2/3|3/4|5/6|7/8|8/9|3/5|4/5|9/10|reserved|"
                   "reserved|reserved|reserved|reserved|no conv. coding (отключён)|"
                   "no conv. coding (отключён)"));
        QCOMPARE(list(fec_outer_name, 5),
                 u("not defined (не определён)|no outer FEC coding|RS (204/188)|reserved|reserved"));
        QCOMPARE(list(cable_modulation_name, 8),
                 u("not defined|16-QAM|32-QAM|64-QAM|128-QAM|256-QAM|reserved for future use|"
                   "reserved for future use"));
        QCOMPARE(list(bandwidth_name, 6), u("8 MHz|7 MHz|6 MHz|5 MHz|reserved|reserved"));
        QCOMPARE(list(constellation_name, 5),
                 u("QPSK|16-QAM|64-QAM|reserved for future use|reserved for future use"));
        QCOMPARE(list(hierarchy_name, 9),
                 u("non-hierarchical, native interleaver|α = 1, native interleaver|α = 2, native "
                   "interleaver|α = 4, native interleaver|non-hierarchical, in-depth interleaver|"
                   "α = 1, in-depth interleaver|α = 2, in-depth interleaver|α = 4, in-depth "
                   "interleaver|unknown"));
        QCOMPARE(list(code_rate_name, 7),
                 u("1/2|2/3|3/4|5/6|7/8|reserved for future use|reserved for future use"));
        QCOMPARE(list(guard_interval_name, 5), u("1/32|1/16|1/8|1/4|unknown"));
        QCOMPARE(list(transmission_mode_name, 5),
                 u("2k mode|8k mode|4k mode|reserved for future use|unknown"));
        // Code 4 has no name and yields an empty string, so the joined text ends with a bar. The
        // three lists after this one end the same way.
        QCOMPARE(list(polarization_name, 5),
                 u("Линейная горизонтальная|Линейная вертикальная|Круговая левая|Круговая правая|"));
        QCOMPARE(list(roll_off_name, 5), u("α = 0,35|α = 0,25|α = 0,20|reserved|"));
        QCOMPARE(list(modulation_system_name, 3), u("DVB-S|DVB-S2|"));
        QCOMPARE(list(satellite_modulation_type_name, 5),
                 u("Auto|QPSK|8PSK|16-QAM (n/a for DVB-S2)|"));
    }

    void detail_texts_data()
    {
        // The got column is filled by calling detail_text while the table is built, so the test
        // itself only compares two strings.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        // A reserved bandwidth shows its code and no unit. A known one shows the bare number, with
        // МГц outside the marked part.
        QTest::newRow("bandwidth 5") << tbandwidth_edit::detail_text(5)
                                     << u("Ширина спектра: %1").arg(navy(u("reserved (5)")));
        QTest::newRow("bandwidth 0") << tbandwidth_edit::detail_text(0)
                                     << u("Ширина спектра: %1 МГц").arg(navy(u("8")));
        QTest::newRow("bandwidth 3") << tbandwidth_edit::detail_text(3)
                                     << u("Ширина спектра: %1 МГц").arg(navy(u("5")));
        // The detail texts use names of their own: "not defined" lacks the Russian part found in
        // fec_inner_name, and codes such as 12 read "reserved for future use" where the table says
        // "reserved".
        QTest::newRow("fec 0") << tfec_edit::detail_text(0) << u("FEC: %1").arg(navy(u("not defined")));
        QTest::newRow("fec 3") << tfec_edit::detail_text(3) << u("FEC: %1").arg(navy(u("3/4")));
        QTest::newRow("fec 12") << tfec_edit::detail_text(12)
                                << u("FEC: %1").arg(navy(u("reserved for future use")));
        QTest::newRow("fec 15") << tfec_edit::detail_text(15)
                                << u("FEC: %1").arg(navy(u("no conv. coding")));
        QTest::newRow("fec outer 2") << tcable_fec_outer_edit::detail_text(2)
                                     << u("FEC_outer: %1").arg(navy(u("RS (204/188)")));
        QTest::newRow("modulation 3") << tcable_modulation_type_edit::detail_text(3)
                                      << u("Тип модуляции: %1").arg(navy(u("64-QAM")));
        QTest::newRow("constellation 1") << tconstellation_edit::detail_text(1)
                                         << u("Тип модуляции: %1").arg(navy(u("16-QAM")));
        QTest::newRow("hierarchy 0") << thierarchy_information_edit::detail_text(0)
                                     << u("Режим иерархической модуляции: %1")
                                            .arg(navy(u("non-hierarchical, native interleaver")));
        // The first argument picks the label, true for HP and false for LP; the second is the
        // code.
        QTest::newRow("HP 2") << tcoderate_fec_edit::detail_text(true, 2)
                              << u("FEC HP-потока: %1").arg(navy(u("3/4")));
        QTest::newRow("LP 6") << tcoderate_fec_edit::detail_text(false, 6)
                              << u("FEC LP-потока: %1").arg(navy(u("reserved for future use")));
        QTest::newRow("guard 2") << tguard_interval_edit::detail_text(2)
                                 << u("Относительный защитный интервал: %1").arg(navy(u("1/8")));
        QTest::newRow("mode 1") << ttransmission_mode_edit::detail_text(1)
                                << u("Режим OFDM: %1").arg(navy(u("8k mode")));
    }
    void detail_texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void captions()
    {
        QCOMPARE(tfec_edit::caption(), u("FEC"));
        QCOMPARE(tcable_fec_outer_edit::caption(), u("FEC_outer"));
        QCOMPARE(tcable_modulation_type_edit::caption(), u("Тип модуляции"));
        QCOMPARE(tbandwidth_edit::caption(), u("Ширина спектра"));
        QCOMPARE(thierarchy_information_edit::caption(), u("Режим иерархической модуляции"));
        QCOMPARE(tcoderate_fec_edit::caption(false), u("FEC LP-потока"));
        QCOMPARE(tguard_interval_edit::caption(), u("Относительный защитный интервал"));
        QCOMPARE(ttransmission_mode_edit::caption(), u("Режим OFDM"));
        QCOMPARE(tsymbolrate_edit::caption(), u("Символьная скорость, Мсимв/сек"));
        QCOMPARE(tpolarization_box::caption(), u("Поляризация"));
        QCOMPARE(tdvbs2_roll_of_box::caption(), u("DVB-S2 roll_of фактор"));
        QCOMPARE(tsputnik_modulation_system_box::caption(), u("Вид модуляции"));
        QCOMPARE(tsputnik_modulation_type_box::caption(), u("Тип модуляции"));
    }

    void fixed_lists()
    {
        tpolarization_box pol;
        QCOMPARE(pol.currentIndex(), -1);
        // Starts at 9 so that the 0 written on a refusal can be told from an untouched variable.
        uint8_t v = 9;
        QString error;
        QVERIFY(!pol.polarization(&v, &error));
        QCOMPARE(v, uint8_t(0));
        QCOMPARE(error, u("Выберите поляризацию"));
        // The lists are fixed and start with nothing chosen; after set_value the same code is read
        // back.
        pol.set_value(3);
        QVERIFY(pol.polarization(&v, &error));
        QCOMPARE(v, uint8_t(3));
        tdvbs2_roll_of_box roll;
        QVERIFY(!roll.roll_off(&v, &error));
        QCOMPARE(error, u("Выберите DVB-S2 roll_of фактор"));
        tsputnik_modulation_system_box system;
        QVERIFY(!system.modulation_system(&v, &error));
        QCOMPARE(error, u("Выберите вид модуляции"));
        system.set_value(1);
        QVERIFY(system.modulation_system(&v, &error));
        QCOMPARE(v, uint8_t(1));
        tsputnik_modulation_type_box type;
        QVERIFY(!type.modulation_type(&v, &error));
        QCOMPARE(error, u("Выберите тип модуляции"));
        // Four items for the four named types; a code past them has no entry in the list.
        QCOMPARE(type.count(), 4);
    }

    // A comma-decimal LC_NUMERIC changes nothing: a ru_RU.UTF-8 locale is built for the test.
    void comma_decimal_locale()
    {
        // The locale is built in a temporary directory, which is deleted with its contents when
        // the test ends, so the system's own locales are left alone.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.path() + QStringLiteral("/ru_RU.UTF-8");
        const int rc = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("ru_RU"),
                                          QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
        // localedef can return non-zero for mere warnings and still write the locale, so the test
        // is skipped only when the target is missing as well.
        if (rc != 0 && !QFileInfo::exists(target))
            QSKIP("localedef cannot build ru_RU.UTF-8 here");
        // The C library looks for locales under LOCPATH, so it has to be set before setlocale is
        // called.
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        const char* set = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
        QVERIFY(set);
        // Makes sure that the comma is really in force; otherwise the checks below would pass
        // without testing anything.
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
        bool ok = false;
        // Under this locale the C library's strtod would stop at the point and read 11, so reading
        // both separators shows that the conversion does not depend on the locale.
        QCOMPARE(text_to_double(u("11,75"), &ok), 11.75);
        QCOMPARE(text_to_double(u("11.75"), &ok), 11.75);
        QCOMPARE(decimal_comma_text(0.0001, 4), u("0,0001"));
        tsputnik_frequency_edit sat;
        sat.setText(u("11,757259"));
        QCOMPARE(sat.value(&ok, nullptr), 0x01175725u);
        tdvb_t_frequency_edit t;
        t.setText(u("8.2"));
        QCOMPARE(t.value(&ok, nullptr), 820000u);
        // The numeric locale belongs to the whole process, so it is put back for whatever runs
        // afterwards.
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    }
};

// Supplies main() with the application object that widgets need before they can be created. The
// moc output is included after it because the Q_OBJECT class is defined in this source and not in
// a header.
QTEST_MAIN(TestDeliveryEdits)
#include "test_delivery_edits.moc"
