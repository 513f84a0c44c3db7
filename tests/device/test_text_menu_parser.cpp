/*
 * Checks how the text of a board's menu screen becomes a list of key, label and value entries, and
 * how those entries are then looked up, dumped and named. The table-driven tests feed whole
 * screens to parseTextMenuScreen: one table varies a single item line inside a well-formed screen,
 * the other varies the screen around the items. The remaining tests build entries by hand, or use
 * a small string source to check default names and the shared registry, which has to be cleared
 * before and after use.
 */
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/params/io_param.h"
#include "device/io/serial_io.h"
#include "device/textmenu/text_menu_parser.h"
#include "device/textmenu/text_menu_string_source.h"

Q_DECLARE_METATYPE(TextMenuEntry)

namespace {

const QString kTitle = QStringLiteral("MAIN MENU");

QString screenOf(const QStringList& lines)
{
    // Each line is preceded by CR LF and the prompt stands on a line of its own: {"T", "1) A"}
    // gives "\r\nT\r\n1) A\r\n>". The parser rejects a screen that lacks the title or the prompt
    // after it.
    return QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n>");
}

class Labels : public TextMenuStringSource
{
public:
    // The one method a source has to supply here; paramName and valueText fall back to the base
    // class, which string_source_defaults relies on.
    QString label(unsigned int index) const override { return QStringLiteral("L%1").arg(index); }
};

}  // namespace

class TestTextMenuParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void item_lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("square") << "1) Frequency   [1000000]" << int('1') << "Frequency"
                                << "1000000";
        QTest::newRow("round") << "2) Modulation   (QPSK)" << int('2') << "Modulation" << "QPSK";
        // After a single space, [X] is a selection mark: it is dropped from the label and gives no
        // value. With two spaces, as in the row "mark two spaces", the same text is read as the
        // value "X".
        QTest::newRow("mark") << "3) DVB-S2 [X]" << int('3') << "DVB-S2" << "";
        QTest::newRow("mark lower case") << "3) DVB-S2 [x]" << int('3') << "DVB-S2" << "";
        QTest::newRow("mark two spaces") << "3) DVB-S2  [X]" << int('3') << "DVB-S2" << "X";
        // One space does not separate a value, so the bracketed text stays part of the label. Two
        // or more blanks, or tabs, are what start the value.
        QTest::newRow("one space") << "4) Tone (on)" << int('4') << "Tone (on)" << "";
        QTest::newRow("letter") << "a) Exit" << int('a') << "Exit" << "";
        // The value starts at the first bracket that follows a run of blanks and ends at the last
        // closing bracket, so inner brackets stay in it.
        QTest::newRow("runs to last bracket") << "5) Freq  (MHz)  [1000]" << int('5') << "Freq"
                                              << "MHz)  [1000";
        // The opening and closing brackets need not be of the same kind.
        QTest::newRow("mixed brackets") << "6) Rate  (27500]" << int('6') << "Rate" << "27500";
        QTest::newRow("tab run") << "7) Power\t\t[on]" << int('7') << "Power" << "on";
        QTest::newRow("value trimmed") << "8) Level   [ -3 dB ]" << int('8') << "Level" << "-3 dB";
        QTest::newRow("latin-1") << QString::fromUtf8("9) Température   [45°]") << int('9')
                                 << QString::fromUtf8("Température") << QString::fromUtf8("45°");
        // An item with an empty label is still listed, but it does not count as valid.
        QTest::newRow("blanks at once") << "z)  [5]" << int('z') << "" << "5";
        // A bare line feed belongs to the piece: the value must end at the piece's very end,
        // and may run over a line feed.
        QTest::newRow("line feed at the end") << "1) A  [1]\n" << int('1') << "A  [1]" << "";
        QTest::newRow("value over a line feed") << "1) A  [1]\n2) B  [2]" << int('1') << "A"
                                                << "1]\n2) B  [2";
        QTest::newRow("line feed inside the value") << "2) Mode  [x\ny]" << int('2') << "Mode"
                                                    << "x\ny";
    }
    void item_lines()
    {
        QFETCH(QString, line);
        QFETCH(int, key);
        QFETCH(QString, label);
        QFETCH(QString, value);
        TextMenuEntries entries;
        // The title line yields no entry, so exactly one is expected.
        QVERIFY(parseTextMenuScreen(screenOf({kTitle, line}), kTitle, &entries));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(int(entries[0].key), key);
        QCOMPARE(entries[0].label, label);
        QCOMPARE(entries[0].value, value);
        QCOMPARE(entries[0].isValid(), !label.isEmpty() && !value.isEmpty());
    }

    // What the screen around the item lines does.
    void screens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("no title") << screenOf({"OTHER", "1) A  [1]"}) << false << QStringList();
        QTest::newRow("no prompt") << QString("\r\nMAIN MENU\r\n1) A  [1]\r\n") << false
                                   << QStringList();
        QTest::newRow("title case") << screenOf({"Main Menu", "1) A  [1]"}) << false
                                    << QStringList();
        // Items after the first prompt belong to a later screen and are left out, even when the
        // title is repeated there.
        QTest::newRow("title twice, first counts")
            << QString("\r\nMAIN MENU\r\n1) A  [1]\r\n>\r\nMAIN MENU\r\n2) B  [2]\r\n>") << true
            << QStringList{"A"};
        QTest::newRow("prompt before title ignored")
            << QString("old>\r\nMAIN MENU\r\n1) A  [1]\r\n2) B  [2]\r\n>") << true
            << QStringList{"A", "B"};
        QTest::newRow("prompt inside ends the menu")
            << QString("\r\nMAIN MENU\r\n1) A  [1]\r\n2) B > C  [2]\r\n3) D  [3]\r\n>") << true
            << QStringList{"A", "B"};
        // Only CR LF splits lines. The first piece therefore holds both A and B and gives one
        // entry labelled A, with "1]\n2) B  [2" as its value.
        QTest::newRow("bare LF is one piece")
            << QString("\r\nMAIN MENU\r\n1) A  [1]\n2) B  [2]\r\n3) C\r\n>") << true
            << QStringList{"A", "C"};
        // An item needs a digit or a lower-case letter as its first character, followed by ')'. An
        // upper-case key, a leading blank or a frame is skipped, while "1)" alone gives an entry
        // with an empty label.
        QTest::newRow("not items")
            << screenOf({kTitle, "A) Upper", " 1) Blank first", "*** frame ***", "1)", "b) Yes"})
            << true << QStringList{"", "Yes"};
        QTest::newRow("title only") << screenOf({kTitle}) << true << QStringList();
        // The title may be just a part of its line; items are read from the next line on.
        QTest::newRow("title line is no item") << screenOf({"1) MAIN MENU  [x]", "2) B  [2]"})
                                               << true << QStringList{"B"};
        QTest::newRow("empty lines") << QString("\r\n\r\nMAIN MENU\r\n\r\n\r\n1) A  [1]\r\n\r\n>")
                                     << true << QStringList{"A"};
        // The text ends at the zero byte, so only "MAIN" is left and the title is not found.
        QTest::newRow("zero byte cuts")
            << textMenuText(QByteArray("\r\nMAIN", 6) + QByteArray(1, '\0') + " MENU\r\n1) A  [1]\r\n>")
            << false << QStringList();
    }
    void screens()
    {
        QFETCH(QString, screen);
        QFETCH(bool, parsed);
        QFETCH(QStringList, labels);
        // Starts with an old entry to show both outcomes: a failed parse leaves the caller's list
        // as it was, a successful one replaces it.
        TextMenuEntries entries{TextMenuEntry{'x', "kept", "1"}};
        QCOMPARE(parseTextMenuScreen(screen, kTitle, &entries), parsed);
        if (!parsed) {
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].label, QStringLiteral("kept"));
            return;
        }
        QStringList got;
        for (const TextMenuEntry& e : entries)
            got << e.label;
        QCOMPARE(got, labels);
        // The entries pointer may be null when a caller only wants to know whether the screen is
        // complete.
        QVERIFY(parseTextMenuScreen(screen, kTitle, nullptr));
    }

    void latin1_text()
    {
        // Each byte maps to the character of the same code, so bytes above 0x7F must survive the
        // conversion.
        QCOMPARE(textMenuText(QByteArray("\xB0\xE9\xFF", 3)), QString::fromUtf8("°éÿ"));
        QCOMPARE(textMenuText(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
        QCOMPARE(textMenuText(QByteArray()), QString());
    }

    void lookups()
    {
        const TextMenuEntries entries{{'1', "Frequency", "1000 kHz"},
                                      {'2', "Modulation", ""},
                                      {'3', "frequency", "5"},
                                      {'\xE9', "Accent", "v"}};
        // Labels are compared without regard to case and the first match wins: '1' is returned
        // although '3' also fits.
        QCOMPARE(textMenuKeyOfLabel(entries, "FREQUENCY"), '1');
        QCOMPARE(textMenuKeyOfLabel(entries, "none"), '\0');
        QCOMPARE(textMenuValueOfKey(entries, '3'), QStringLiteral("5"));
        // Keys above 0x7F must match as well, whether or not char is signed.
        QCOMPARE(textMenuValueOfKey(entries, '\xE9'), QStringLiteral("v"));
        QCOMPARE(textMenuValueOfKey(entries, '9'), QString());
        QCOMPARE(textMenuEntryOfLabel(entries, "modulation"), entries[1]);
        // The entry was found but has no value, so isValid() alone cannot tell an item without a
        // value from one that is missing.
        QVERIFY(!textMenuEntryOfLabel(entries, "modulation").isValid());
        QCOMPARE(textMenuEntryOfLabel(entries, "x"), TextMenuEntry());
    }

    void dump_and_missing_item()
    {
        const TextMenuEntries entries{{'1', "Frequency", "1"}, {'2', "Exit", ""}};
        try {
            // Does not return: the exception's detail lists the labels on offer, one per line,
            // below the name that was sought.
            throwMissingMenuItem(QStringLiteral("Tone"), entries);
            QFAIL("no exception");
        } catch (const DetailedException& e) {
            QCOMPARE(e.code, hek_err::BAD_REPLY);
            QCOMPARE(e.message(), deviceErrorText(hek_err::BAD_REPLY));
            QCOMPARE(e.detail, QString::fromUtf8("Пункт \"Tone\" отсутствует в следующем меню:\n"
                                                 "Frequency\nExit\n"));
        }
        // A message that itself holds place markers stays as it is.
        try {
            // Throws as well, with the given message as the heading of the list; with no entries
            // just the heading and its colon remain.
            textMenuDump(QStringLiteral("%1 %2"), {});
            QFAIL("no exception");
        } catch (const DetailedException& e) {
            QCOMPARE(e.detail, QStringLiteral("%1 %2:\n"));
        }
    }

    void string_source_defaults()
    {
        Labels source;
        QCOMPARE(source.paramName(1020), QStringLiteral("param_1020"));
        QCOMPARE(source.paramName(0), QStringLiteral("param_0"));
        const SerialIo::Baudrate rate(57600);
        // Without an override the parameter number plays no part here: the text is the parameter's
        // own toString().
        QCOMPARE(source.valueText(1020, rate), rate.toString());
        const SerialIo::Parity parity(SerialIo::OddParity);
        QCOMPARE(source.valueText(7, parity), parity.toString());
    }

    void string_source_registry()
    {
        TextMenuStringSourceRegistry& r = TextMenuStringSourceRegistry::instance();
        // The registry is one shared instance, so entries left from elsewhere would upset the
        // checks below.
        r.clear();
        QVERIFY(!r.source(641));
        auto* first = new Labels;
        QVERIFY(r.registerSource(641, first));
        QVERIFY(!r.registerSource(641, new Labels));  // deleted, the first stays
        QVERIFY(!r.registerSource(5, nullptr));
        QCOMPARE(r.source(641), first);
        QCOMPARE(r.source(641)->label(5), QStringLiteral("L5"));
        QVERIFY(!r.source(961));
        r.clear();
        QVERIFY(!r.source(641));
    }
};

QTEST_GUILESS_MAIN(TestTextMenuParser)
#include "test_text_menu_parser.moc"
