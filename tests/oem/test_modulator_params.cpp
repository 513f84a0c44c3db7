// The HF output set, the input mode, the two boards' label tables and their capability tables.

#include <QtTest>

#include <memory>

#include "core/tree_text.h"
#include "device/params/dvb_modulation.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/textmenu/modulator_strings.h"

using ModulatorOem::HfOutputParams;

namespace {

// A flat copy of the six values the tests compare. valuesOf fills it by position, so the member
// order must match the order there.
struct HfValues
{
    uint freq;
    uint lo;
    int att;
    bool inv;
    bool carrier;
    bool out;
};

// Brace initialisation goes by position: two swapped values of the same type would still compile
// and show up only as wrong texts.
HfValues valuesOf(const HfOutputParams& p)
{
    return {p.frequency(), p.loFrequency(), p.attenuation(), p.spectrumInverted(),
            p.carrierOnly(), p.outputEnabled()};
}

// Writes the set as one line so that a row can hold it as a string. The defaults give "2000000 0 0
// 0 0 1": frequency, LO, attenuation, inverted, carrier only, output on. Flags print as 0 or 1.
QString hfText(const HfOutputParams& p)
{
    const HfValues v = valuesOf(p);
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(v.freq).arg(v.lo).arg(v.att).arg(v.inv).arg(v.carrier).arg(v.out);
}

// 577 gets its own table and every other number gets the table of 769, so a further board type
// needs its own branch here and in boardInfo.
std::unique_ptr<TextMenuStringSource> boardSource(int type)
{
    if (type == 577)
        return std::make_unique<ModulatorOem::ModulatorDvbSStrings>();
    return std::make_unique<ModulatorOem::ModulatorDvbSModStrings>();
}

std::unique_ptr<ModulatorOem::ModulatorDvbInfo> boardInfo(int type)
{
    if (type == 577)
        return std::make_unique<ModulatorOem::ModulatorDvbSInfo>();
    return std::make_unique<ModulatorOem::ModulatorDvbSModInfo>();
}

// Rates are codes and need fecRateName to become readable, for example 0x12 as "1/2". An empty
// list gives an empty string, which is what rows for unsupported combinations expect.
QString rateList(const QList<int>& rates)
{
    QStringList out;
    for (int r : rates)
        out << dvb::fecRateName(r);
    return out.join(QLatin1Char(' '));
}

}  // namespace

class TestModulatorParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The text in "what" selects how the set is built: "defaults", "lo " plus a number for the LO,
    // or a bare number for the constructor. A value out of range is replaced by the default and
    // not moved to the nearest limit, so 64999 becomes 2000000.
    void hf_set_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults") << "defaults" << "2000000 0 0 0 0 1";
        QTest::newRow("below range") << "64999" << "2000000 0 0 0 0 1";
        QTest::newRow("top kept") << "33010000" << "33010000 0 0 0 0 1";
        // One above the top gives the LO default 0, while 20000000 in the next row is still kept.
        QTest::newRow("lo above range") << "lo 20000001" << "2000000 0 0 0 0 1";
        QTest::newRow("lo top kept") << "lo 20000000" << "2000000 20000000 0 0 0 1";
    }
    void hf_set()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        // All branches must return HfOutputParams by value, since the lambda's return type is
        // deduced from them.
        const auto make = [&what] {
            if (what == "defaults")
                return HfOutputParams();
            if (what.startsWith("lo ")) {
                HfOutputParams other;
                // mid(3) cuts off "lo ". The number then travels through assign(), which replaces
                // values out of range, as hf_node also shows for the frequency.
                other.setLoFrequency(what.mid(3).toUInt());
                HfOutputParams p;
                p.assign(other);
                return p;
            }
            return HfOutputParams(what.toUInt());
        };
        QCOMPARE(hfText(make()), expected);
    }

    // Covers the way through a tree node and back, then the difference between copying and
    // assign().
    void hf_node()
    {
        HfOutputParams p(1234000);
        p.setAttenuation(-3);
        p.setOutputEnabled(false);
        tree_node* node = p.toNode();
        QVERIFY(node);
        // A new set starts with attenuation 0 and output on, so the -3 and the 0 expected below
        // can only come from the node.
        HfOutputParams back;
        back.fromNode(node);
        // The caller owns the node from toNode() and frees it. The comparison comes after that, so
        // the set must have taken its values out of the node.
        tree_free(node);
        QCOMPARE(hfText(back), QStringLiteral("1234000 0 -3 0 0 0"));
        // A copy keeps the values unchecked.
        HfOutputParams odd;
        // The setter accepts 10 as it stands, although the constructor refuses even 64999. That
        // gives an out-of-range set for comparing the copy with assign().
        odd.setFrequency(10);
        QCOMPARE(HfOutputParams(odd).frequency(), 10u);
        HfOutputParams assigned;
        // Here the checks apply: 10 is replaced by the default 2000000.
        assigned.assign(odd);
        QCOMPARE(assigned.frequency(), 2000000u);
    }

    // The items alternate between label and value. The expected set and "ok" are separate because
    // a failed read still returns a usable set with defaults in place of the bad values.
    void hf_from_menu_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        // An empty screen counts as a failure, although the defaults come back.
        QTest::newRow("empty") << 577 << QStringList{} << "2000000 0 0 0 0 1" << false;
        QTest::newRow("below range") << 577 << QStringList{"Output Frequency", "40000 kHz"}
                                     << "2000000 0 0 0 0 1" << false;
        // The value equals the default, so only the true in "ok" shows that it was read. The next
        // row has the same expected set but fails, because the number must come before the unit.
        QTest::newRow("number and unit") << 577 << QStringList{"Output Frequency", "2000000 kHz"}
                                         << "2000000 0 0 0 0 1" << true;
        QTest::newRow("unit first") << 577 << QStringList{"Output Frequency", "kHz 2000000"}
                                    << "2000000 0 0 0 0 1" << false;
        // The small letters in "attenuation (hf)" and the capitals in "INVERSE" show that case
        // does not matter for labels and values. "Modulator Type" is not part of this set and does
        // no harm to the result.
        QTest::newRow("whole screen") << 577
                                      << QStringList{"Output Frequency", "1500000 kHz",
                                                     "LO Frequency", "9750000 kHz",
                                                     "attenuation (hf)", "-7 dB",
                                                     "Spectrum", "INVERSE",
                                                     "Carrier Only", "enabled", "TX",
                                                     "disabled", "Modulator Type", "DVB-S2"}
                                      << "1500000 9750000 -7 1 1 0" << true;
        QTest::newRow("lo above range") << 577 << QStringList{"LO Frequency", "20000001"}
                                        << "2000000 0 0 0 0 1" << false;
        // The output is on by default, so this row is told apart from an unread screen only by
        // "ok" being true.
        QTest::newRow("TX enabled") << 577 << QStringList{"TX", "enabled"}
                                    << "2000000 0 0 0 0 1" << true;
        QTest::newRow("TX off") << 577 << QStringList{"TX", "disabled"}
                                << "2000000 0 0 0 0 0" << true;
        // Board 769 uses other labels for the same fields: "Enable" with Yes or No switches the
        // output, and "Output Power" fills the attenuation.
        QTest::newRow("small Enable Yes") << 769 << QStringList{"Enable", "Yes", "Output Power", "-20"}
                                          << "2000000 0 -20 0 0 1" << true;
        QTest::newRow("small Enable No") << 769 << QStringList{"Enable", "No", "Frequency", "950000"}
                                         << "950000 0 0 0 0 0" << true;
        // "TX" is not the output label of 769, so its "No" leaves the output on. An unknown label
        // is skipped without failing, unlike an empty screen.
        QTest::newRow("small Yes under TX ignored") << 769 << QStringList{"TX", "No"}
                                                    << "2000000 0 0 0 0 1" << true;
        // A known label with an unreadable value does fail; the output keeps its default.
        QTest::newRow("bad switch value") << 769 << QStringList{"Enable", "maybe"}
                                          << "2000000 0 0 0 0 1" << false;
    }
    void hf_from_menu()
    {
        QFETCH(int, type);
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        MenuItemValues map;
        // The i + 1 bound keeps at(i + 1) inside the list, and a label without a value would be
        // dropped.
        for (int i = 0; i + 1 < items.size(); i += 2)
            map.insert(items.at(i), items.at(i + 1));
        // Starts as the opposite of the expected result, so the test also fails if the function
        // does not set it.
        bool gotOk = !ok;
        const HfOutputParams p = ModulatorOem::hfOutputParamsFromMenu(map, *boardSource(type), &gotOk);
        QCOMPARE(hfText(p), expected);
        QCOMPARE(gotOk, ok);
    }

    // The same values are written for both boards, so the rows show where labels and words differ:
    // TX=disabled against Enable=No, inverse against Inverted. Entries stand in key order, and the
    // numbers have no unit.
    void hf_to_menu_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("DVB-S/S2/T") << 577
                                    << QStringList{"Attenuation (HF)=-2", "Carrier Only=enabled",
                                                   "LO Frequency=9750000",
                                                   "Output Frequency=1500000",
                                                   "Spectrum=inverse", "TX=disabled"};
        QTest::newRow("small") << 769
                               << QStringList{"Carrier Only=enabled", "Enable=No",
                                              "Frequency=1500000", "LO Frequency=9750000",
                                              "Output Power=-2", "Spectrum=Inverted"};
    }
    void hf_to_menu()
    {
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        // Each of the six values differs from its default, so an entry that is lost on the way out
        // or back changes the result.
        HfOutputParams p(1500000);
        p.setLoFrequency(9750000);
        p.setAttenuation(-2);
        p.setSpectrumInverted(true);
        p.setCarrierOnly(true);
        p.setOutputEnabled(false);
        const MenuItemValues items = ModulatorOem::hfOutputParamsToMenu(p, *boardSource(type));
        QStringList got;
        for (auto it = items.constBegin(); it != items.constEnd(); ++it)
            got << it.key() + '=' + it.value();
        QCOMPARE(got, expected);
        // And back again.
        bool ok = false;
        // The same table must serve both directions. As the items hold bare numbers, the reader
        // has to accept them without the kHz that other rows carry.
        QCOMPARE(hfText(ModulatorOem::hfOutputParamsFromMenu(items, *boardSource(type), &ok)),
                 hfText(p));
        QVERIFY(ok);
    }

    // Mode 0 means the text was not recognised; 1 is disabled, 2 the external clock and 3 the
    // tuner.
    void input_mode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("tuner with blanks") << " tuner " << 3;
        // The whole text has to match, so a longer word that starts with "Tuner" is refused.
        // Blanks around the word and its case do not matter.
        QTest::newRow("Tuner1") << "Tuner1" << 0;
        QTest::newRow("external") << "EXTERNAL CLK" << 2;
        QTest::newRow("disabled") << "Disabled" << 1;
        QTest::newRow("empty") << "" << 0;
    }
    void input_mode()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        // Both tables must understand the same mode texts, so each row runs against each of them.
        for (int type : {577, 769}) {
            const auto source = boardSource(type);
            QCOMPARE(ModulatorOem::InputMode::fromMenuText(text, *source), mode);
            // Writing a mode and reading it again must give the same mode. 0 is left out since it
            // is the result for unknown text.
            if (mode != 0)
                QCOMPARE(ModulatorOem::InputMode::fromMenuText(
                             ModulatorOem::InputMode::menuText(mode, *source), *source),
                         mode);
        }
        // A number outside the modes gives an empty text; QCOMPARE treats a null and an empty
        // QString as equal.
        QCOMPARE(ModulatorOem::InputMode::menuText(7, *boardSource(577)), QString());
    }

    // An id without a label gets "param_" plus the number, and a value without a word is shown as
    // a plain number.
    void parameter_texts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("frequency") << 1020 << 1200000 << "Frequency" << "1200000";
        // 1021 lies between labelled ids but has no label itself, so the generated name applies,
        // as in the menu that write_input expects.
        QTest::newRow("lo") << 1021 << 0 << "param_1021" << "0";
        QTest::newRow("symbol rate") << 1022 << 27500 << "Symbolrate" << "27500";
        QTest::newRow("power off") << 1023 << 0 << "LNC Power" << "off";
        QTest::newRow("power 13") << 1023 << 1 << "LNC Power" << "13V";
        QTest::newRow("power 18") << 1023 << 2 << "LNC Power" << "18V";
        // Only 0 to 2 have words for the power, so 3 falls through to its digits.
        QTest::newRow("power odd") << 1023 << 3 << "LNC Power" << "3";
        QTest::newRow("tone on") << 1024 << 1 << "LNC 22kHz Tone" << "on";
        QTest::newRow("tone off") << 1024 << 0 << "LNC 22kHz Tone" << "off";
        // The letters start at 1, so A is 1 and D is 4, while 0 has no letter and prints as "0".
        QTest::newRow("sat A") << 1025 << 1 << "LNC Sat" << "A";
        QTest::newRow("sat D") << 1025 << 4 << "LNC Sat" << "D";
        QTest::newRow("sat none") << 1025 << 0 << "LNC Sat" << "0";
        QTest::newRow("other") << 900 << 5 << "param_900" << "5";
    }
    void parameter_texts()
    {
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, text);
        for (int type : {577, 769}) {
            const auto source = boardSource(type);
            QCOMPARE(source->paramName(id), name);
            QCOMPARE(source->valueText(id, IoParamT<int, 0>(value)), text);
        }
    }

    // An index past the end or in a gap gives "unknown". The table of 577 ends at 79 and that of
    // 769 at 109.
    void labels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("577 title") << 577 << 5 << "Menu";
        QTest::newRow("577 kept misspelt") << 577 << 72 << "Auxiliary Fain";
        QTest::newRow("577 model") << 577 << 79 << "Selvina";
        QTest::newRow("577 beyond") << 577 << 80 << "unknown";
        QTest::newRow("577 far") << 577 << 109 << "unknown";
        QTest::newRow("769 title") << 769 << 5 << "Korvane";
        // 769 answers with the same text as 577 at this index, but at 79 it has an entry of its
        // own. An index therefore cannot be assumed to mean the same on both boards.
        QTest::newRow("769 falls back") << 769 << 72 << "Auxiliary Fain";
        QTest::newRow("769 own 79") << 769 << 79 << "Disabled";
        // 93 lies below the last entry, so a bounds check alone is not enough; gaps must give
        // "unknown" too.
        QTest::newRow("769 gap") << 769 << 93 << "unknown";
        QTest::newRow("769 model") << 769 << 109 << "Korvane";
        QTest::newRow("769 beyond") << 769 << 110 << "unknown";
    }
    void labels()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(boardSource(type)->label(unsigned(index)), label);
    }

    void registered_sources()
    {
        // A local registry holds only what the function under test puts in, whatever other code
        // registers.
        TextMenuStringSourceRegistry registry;
        ModulatorOem::registerModulatorStringSources(registry);
        QVERIFY(registry.source(577));
        // Indexes 79 and 109 tell the tables apart: 577 has nothing at 109, and 769 has "Disabled"
        // at 79. Swapped registrations would fail here.
        QCOMPARE(registry.source(577)->label(79), QStringLiteral("Selvina"));
        QCOMPARE(registry.source(769)->label(109), QStringLiteral("Korvane"));
        // A type that was not registered must give a null source.
        QVERIFY(!registry.source(641));
    }

    // "what" is a small query: a word, then its numbers. For "fec" these are standard,
    // constellation and frame length. Standards are 1 for DVB-T, 2 for DVB-S and 3 for DVB-S2.
    void capabilities_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        for (int type : {577, 769}) {
            // The type number in front keeps the row names distinct between the two boards. newRow
            // copies the name, so the temporary byte array may go away.
            const QByteArray b = QByteArray::number(type) + ' ';
            QTest::newRow(b + "DVB-S rates") << type << "fec 2 1 64800" << "1/2 2/3 3/4 5/6 7/8";
            // For DVB-S neither constellation nor frame length changes the list, so even 4 and
            // 16200 give the same five rates.
            QTest::newRow(b + "DVB-S rates other frame") << type << "fec 2 4 16200" << "1/2 2/3 3/4 5/6 7/8";
            // Short DVB-S2 frames have no 9/10; the row for 64800 has the same list with 9/10 at
            // the end.
            QTest::newRow(b + "QPSK short") << type << "fec 3 1 16200"
                                            << "1/4 1/3 2/5 1/2 3/5 2/3 3/4 4/5 5/6 8/9";
            QTest::newRow(b + "QPSK normal") << type << "fec 3 1 64800"
                                             << "1/4 1/3 2/5 1/2 3/5 2/3 3/4 4/5 5/6 8/9 9/10";
            QTest::newRow(b + "8-PSK normal") << type << "fec 3 2 64800" << "3/5 2/3 3/4 5/6 8/9 9/10";
            QTest::newRow(b + "16-APSK short") << type << "fec 3 3 16200" << "2/3 3/4 4/5 5/6 8/9";
            QTest::newRow(b + "32-APSK normal") << type << "fec 3 4 64800" << "3/4 4/5 5/6 8/9 9/10";
            // 5 is a DVB-T constellation, listed for standard 1 of 577 below, so DVB-S2 has no
            // rates for it.
            QTest::newRow(b + "QAM16 normal") << type << "fec 3 5 64800" << "";
            QTest::newRow(b + "invalid constellation") << type << "fec 3 10 64800" << "";
            // Only 16200 and 64800 count as frame lengths for DVB-S2; another length gives an
            // empty list and not the nearest match.
            QTest::newRow(b + "other frame") << type << "fec 3 1 32400" << "";
            QTest::newRow(b + "other standard") << type << "fec 4 1 64800" << "";
            QTest::newRow(b + "S2 constellations") << type << "const 3" << "1 2 3 4";
            QTest::newRow(b + "S constellations") << type << "const 2" << "1";
            QTest::newRow(b + "roll-off") << type << "rolloff" << "1 2 3";
            // A standard without a range gives 0 and 0, but the bounds value is still 3, so
            // emptiness cannot be read from the bounds.
            QTest::newRow(b + "C range") << type << "freq 4" << "0 0 3";
        }
        // The order is part of the result, not only the members: 2 comes first although 1 is
        // supported.
        QTest::newRow("577 standards") << 577 << "standards" << "2 3 1";
        QTest::newRow("769 standards") << 769 << "standards" << "2 3";
        QTest::newRow("577 T rates") << 577 << "fec 1 7 0" << "1/2 2/3 3/4 5/6 7/8";
        // 769 has no DVB-T, so its rates, constellations and OFDM modes are empty and its
        // frequency range is 0 to 0.
        QTest::newRow("769 T rates") << 769 << "fec 1 1 64800" << "";
        QTest::newRow("577 T constellations") << 577 << "const 1" << "1 5 7";
        QTest::newRow("769 T constellations") << 769 << "const 1" << "";
        QTest::newRow("577 T range") << 577 << "freq 1" << "68750 2300000 3";
        QTest::newRow("577 S2 range") << 577 << "freq 3" << "68750 2300000 3";
        QTest::newRow("769 T range") << 769 << "freq 1" << "0 0 3";
        QTest::newRow("769 S range") << 769 << "freq 2" << "70000 2500000 3";
        QTest::newRow("577 S symbol rates") << 577 << "symb 2" << "10 32000 3";
        QTest::newRow("769 S2 symbol rates") << 769 << "symb 3" << "10 50000 3";
        QTest::newRow("577 T symbol rates") << 577 << "symb 1" << "0 0 3";
        QTest::newRow("577 OFDM") << 577 << "ifft" << "1 3";
        QTest::newRow("769 OFDM") << 769 << "ifft" << "";
    }
    void capabilities()
    {
        QFETCH(int, type);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const auto info = boardInfo(type);
        // The branches below index w directly, so a row must supply every number its word needs;
        // "fec" takes three.
        const QStringList w = what.split(' ');
        const auto numbers = [](const QList<int>& list) {
            QStringList out;
            for (int v : list)
                out << QString::number(v);
            return out.join(' ');
        };
        const auto range = [](const ValueRange& r) {
            return QStringLiteral("%1 %2 %3").arg(r.minimum).arg(r.maximum).arg(r.bounds);
        };
        // A new query word needs its own branch below; without one the text stays empty.
        QString got;
        if (w[0] == "fec")
            got = rateList(info->fecRates(w[1].toInt(), w[2].toInt(), w[3].toInt()));
        else if (w[0] == "const")
            got = numbers(info->constellations(w[1].toInt()));
        else if (w[0] == "standards")
            got = numbers(info->standards());
        else if (w[0] == "rolloff")
            got = numbers(info->rollOffFactors());
        else if (w[0] == "ifft")
            got = numbers(info->ifftModes());
        else if (w[0] == "freq")
            got = range(info->frequencyRange(w[1].toInt()));
        else if (w[0] == "symb")
            got = range(info->symbolRateRange(w[1].toInt()));
        QCOMPARE(got, expected);
    }

    // The pages take the first entries as defaults.
    void first_entries()
    {
        // List order therefore matters: sorting the standards of 577 would make 1 the default
        // instead of 2. Only standards 2 and 3 are asked, since first() needs a non-empty list and
        // 769 has none for standard 1.
        for (int type : {577, 769}) {
            const auto info = boardInfo(type);
            QCOMPARE(info->standards().first(), 2);
            QCOMPARE(info->constellations(2).first(), 1);
            QCOMPARE(info->fecRates(2, 1, 64800).first(), 0x12);
            QCOMPARE(info->constellations(3).first(), 1);
            // 0x14 is the code behind "1/4", the first rate in the QPSK rows above, as 0x12 is
            // behind "1/2" for DVB-S.
            QCOMPARE(info->fecRates(3, 1, 64800).first(), 0x14);
        }
    }
};

// No widgets or other GUI objects are made here, so an application object without GUI is enough
// and the test runs without a display.
QTEST_GUILESS_MAIN(TestModulatorParams)
#include "test_modulator_params.moc"
