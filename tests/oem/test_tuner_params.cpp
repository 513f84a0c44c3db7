// The tuner parameter set: its ranges, node form and menu conversion with the modulator boards'
// texts, and the dual tuner board's capabilities.

#include <QtTest>

#include "core/tree_text.h"
#include "oem/textmenu/modulator_strings.h"
#include "oem/tuner/tuner_params.h"
#include "oem/tuner/tuner_s2_info.h"

using TunerOem::TunerParams;

namespace {

// Packs the set into one line: frequency, LO frequency, symbol rate, LNB power, tone as 0 or 1,
// then the DiSEqC port. One string comparison thus covers the six values. The expected strings in
// the data tables below rely on this order.
QString tunerText(const TunerParams& p)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(p.frequency()).arg(p.loFrequency()).arg(p.symbolRate()).arg(p.lnbPower())
        .arg(int(p.lnbTone())).arg(p.diseqc());
}

}  // namespace

class TestTunerParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults_and_assign_data()
    {
        QTest::addColumn<uint>("freq");
        QTest::addColumn<uint>("lo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in range") << 1200000u << 9750000u << "1200000 9750000 27500 2 1 3";
        // One above the top limit of 2150000. The result is the default 950000, not the nearest
        // limit, so assign replaces a bad value instead of clamping it.
        QTest::newRow("frequency above") << 2150001u << 0u << "950000 0 27500 2 1 3";
        QTest::newRow("frequency below") << 949999u << 0u << "950000 0 27500 2 1 3";
        QTest::newRow("frequency top") << 2150000u << 13000000u << "2150000 13000000 27500 2 1 3";
        // 13000001 is one above the highest LO frequency taken; it falls back to 0 while the other
        // values still pass.
        QTest::newRow("lo above") << 950000u << 13000001u << "950000 0 27500 2 1 3";
    }
    void defaults_and_assign()
    {
        QFETCH(uint, freq);
        QFETCH(uint, lo);
        QFETCH(QString, expected);
        TunerParams given;
        QCOMPARE(tunerText(given), QStringLiteral("950000 0 0 0 0 0"));
        // The setters keep what they are given, even 2150001; the ranges are applied by assign.
        // That is why the last check of this test can still read the raw frequency from a copy.
        given.setFrequency(freq);
        given.setLoFrequency(lo);
        given.setSymbolRate(27500);
        given.setLnbPower(2);
        given.setLnbTone(true);
        given.setDiseqc(3);
        TunerParams p;
        p.assign(given);
        QCOMPARE(tunerText(p), expected);
        p.assign(p);
        QCOMPARE(tunerText(p), expected);
        // A copy takes the values as they are.
        QCOMPARE(TunerParams(given).frequency(), freq);
    }

    void node_form()
    {
        TunerParams p;
        p.setFrequency(1100000);
        p.setSymbolRate(30000);
        p.setLnbPower(1);
        p.setDiseqc(4);
        tree_node* node = p.toNode();
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("tuner_oem_params"));
        TunerParams back;
        // The node is freed before the comparison, so back must hold its own values once it is
        // loaded.
        back.fromNode(node);
        tree_free(node);
        QCOMPARE(tunerText(back), tunerText(p));
        QVERIFY(!(back != p));
    }

    // Each text is offered to both types, whose ranges differ: "3" is refused as a power but taken
    // as a port, and "5" is refused by both. A refused text is expected to leave the value 0.
    void enumerations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("power");
        QTest::addColumn<bool>("powerOk");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("portOk");
        QTest::newRow("0") << "0" << 0 << true << 0 << true;
        QTest::newRow("2") << "2" << 2 << true << 2 << true;
        QTest::newRow("3") << "3" << 0 << false << 3 << true;
        QTest::newRow("4") << "4" << 0 << false << 4 << true;
        QTest::newRow("5") << "5" << 0 << false << 0 << false;
        QTest::newRow("-1") << "-1" << 0 << false << 0 << false;
        QTest::newRow("text") << "A" << 0 << false << 0 << false;
    }
    void enumerations()
    {
        QFETCH(QString, text);
        QFETCH(int, power);
        QFETCH(bool, powerOk);
        QFETCH(int, port);
        QFETCH(bool, portOk);
        // Both objects start at 1, not 0, so a refused text that merely left the old value in
        // place would show up as 1 and fail.
        TunerOem::LnbPower p(1);
        QCOMPARE(p.fromString(text), powerOk);
        QCOMPARE(p.value(), power);
        TunerOem::DiseqC d(1);
        QCOMPARE(d.fromString(text), portOk);
        QCOMPARE(d.value(), port);
    }

    // The items alternate label and value. The flag is false when there is nothing to convert or
    // when a known label carries a value that can't be taken; the set then keeps its default for
    // that value.
    void from_menu_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << QStringList{} << "950000 0 0 0 0 0" << false;
        QTest::newRow("lower-case label") << QStringList{"lnc power", "18V"} << "950000 0 0 2 0 0" << true;
        QTest::newRow("value case counts") << QStringList{"LNC Power", "13v"} << "950000 0 0 0 0 0" << false;
        QTest::newRow("frequency below") << QStringList{"Frequency", "900000"} << "950000 0 0 0 0 0" << false;
        QTest::newRow("frequency with unit") << QStringList{"Frequency", "1200000 kHz"}
                                             << "1200000 0 0 0 0 0" << true;
        // Labels that the texts don't know are skipped without an error, so the flag stays true
        // here although nothing was set, unlike in the empty row.
        QTest::newRow("only unknown labels") << QStringList{"Mode", "Tuner", "Gain", "3"}
                                             << "950000 0 0 0 0 0" << true;
        // The last pair shows a label that is skipped: 9750000 under "param_1021" leaves the LO
        // frequency at 0. "13V" becomes power 1, "on" tone 1 and "C" port 3.
        QTest::newRow("whole screen") << QStringList{"Frequency", "1100000 kHz", "Symbolrate",
                                                     "27500 kS/s", "LNC Power", "13V",
                                                     "LNC 22kHz Tone", "on", "LNC Sat", "C",
                                                     "param_1021", "9750000"}
                                      << "1100000 0 27500 1 1 3" << true;
        QTest::newRow("tone off") << QStringList{"LNC 22kHz Tone", "off"} << "950000 0 0 0 0 0" << true;
        QTest::newRow("tone unknown") << QStringList{"LNC 22kHz Tone", "On"} << "950000 0 0 0 0 0" << false;
        QTest::newRow("port unknown") << QStringList{"LNC Sat", "E"} << "950000 0 0 0 0 0" << false;
        QTest::newRow("symbol rate text") << QStringList{"Symbolrate", "fast"} << "950000 0 0 0 0 0" << false;
    }
    void from_menu()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        MenuItemValues map;
        for (int i = 0; i + 1 < items.size(); i += 2)
            map.insert(items.at(i), items.at(i + 1));
        for (const TextMenuStringSource* source :
             {static_cast<const TextMenuStringSource*>(new ModulatorOem::ModulatorDvbSStrings),
              static_cast<const TextMenuStringSource*>(new ModulatorOem::ModulatorDvbSModStrings)}) {
            // Starts as the opposite of the expected flag, so a conversion that doesn't write it
            // fails the test.
            bool gotOk = !ok;
            const TunerParams p = TunerOem::tunerParamsFromMenu(map, *source, &gotOk);
            const bool okAsExpected = gotOk == ok;
            const QString got = tunerText(p);
            // Deleted before the checks, because a failing QCOMPARE returns from the function at
            // once and would skip a delete placed after it.
            delete source;
            QCOMPARE(got, expected);
            QVERIFY(okAsExpected);
        }
    }

    void to_menu()
    {
        TunerParams p;
        p.setFrequency(1100000);
        p.setSymbolRate(27500);
        p.setLnbPower(2);
        p.setLnbTone(true);
        p.setDiseqc(2);
        const ModulatorOem::ModulatorDvbSStrings source;
        const MenuItemValues items = TunerOem::tunerParamsToMenu(p, source);
        // Numbers go out without units, and the LO frequency goes out under "param_1021".
        QCOMPARE(items, (MenuItemValues{{"Frequency", "1100000"},
                                        {"param_1021", "0"},
                                        {"Symbolrate", "27500"},
                                        {"LNC Power", "18V"},
                                        {"LNC 22kHz Tone", "on"},
                                        {"LNC Sat", "B"}}));
        // The round trip works because the LO frequency was left at 0: reading back ignores
        // "param_1021", so another value would be lost.
        bool ok = false;
        QCOMPARE(tunerText(TunerOem::tunerParamsFromMenu(items, source, &ok)), tunerText(p));
        QVERIFY(ok);
    }

    void dual_board_ranges()
    {
        const TunerOem::TunerS2DualInfo info;
        QCOMPARE(info.tunerCount(), 2);
        for (int tuner : {0, 1}) {
            QCOMPARE(info.frequencyRange(tuner), (ValueRange{950000, 2150000, 3}));
            // This board range is separate from the limit in TunerParams: it reaches 20000000,
            // while assign already turns 13000001 into 0.
            QCOMPARE(info.loFrequencyRange(tuner), (ValueRange{0, 20000000, 3}));
            QCOMPARE(info.symbolRateRange(tuner), (ValueRange{1000, 45000, 3}));
        }
    }
};

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTunerParams)
#include "test_tuner_params.moc"
