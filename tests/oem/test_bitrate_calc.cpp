// The useful-bitrate calculator: its figures against the DVB standards' own formulas and
// published values, and the panel that shows them (offscreen).

#include <QGroupBox>
#include <QtTest>

#include "device/params/dvb_modulation.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "oem/modulation/dvb_bitrate_calc.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/pages/dvb_bitrate_calc_widget.h"
#include "support/pyrun.h"

// Lets a shared parameter set be a column of a data table and be fetched back from it.
Q_DECLARE_METATYPE(Modulation::ModulationParamsPtr)

using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;
using ModulationUi::DvbBitrateCalcWidget;

namespace {

using P = ModulationParams;

// Sets a whole-number parameter by its id. Bandwidth has a class of its own and is found by the
// dynamic cast; the rest are cast without a check, so the id must name an int parameter present in
// the set. The pilots switch is a bool and is set separately in dvbS2().
void setInt(ModulationParams& set, int id, int value)
{
    if (auto* bw = dynamic_cast<dvb::Bandwidth*>(set.param(id)))
        bw->setValue(value);
    else
        static_cast<IoParamT<int, 0>*>(set.param(id))->setValue(value);
}

// The modulation codes are 1 for DVB-T, 2 for DVB-S, 3 for DVB-S2 and 0 for none. A code rate is
// written as two hex digits, 0x34 for 3/4, and the symbol rate is in ksym/s, so 27500 shows as
// 27.500.
ModulationParamsPtr dvbS(int constellation, int fec, int rs)
{
    ModulationParamsPtr set = ModulationParams::create(2);
    setInt(*set, P::ConstellationId, constellation);
    setInt(*set, P::FecId, fec);
    setInt(*set, P::SymbRateId, rs);
    return set;
}

// The frame size is given in bits, 64800 or 16200. Roll-off is a code: 3 gives 0.35 and 1 gives
// 0.20, as the occupied bandwidths in figures_data show.
ModulationParamsPtr dvbS2(int constellation, int fec, int frame, int rollOff, bool pilots, int rs)
{
    ModulationParamsPtr set = ModulationParams::create(3);
    setInt(*set, P::ConstellationId, constellation);
    setInt(*set, P::FecId, fec);
    setInt(*set, P::FrameSizeId, frame);
    setInt(*set, P::RolloffId, rollOff);
    setInt(*set, P::SymbRateId, rs);
    static_cast<IoParamT<bool, false>*>(set->param(P::PilotsId))->setValue(pilots);
    return set;
}

// Bandwidth is in MHz and the rest are codes: mode 1 is 2K, 2 is 4K and 3 is 8K; guard 1 to 4
// stand for 1/4, 1/8, 1/16 and 1/32.
ModulationParamsPtr dvbT(int bandwidth, int mode, int constellation, int fec, int guard)
{
    ModulationParamsPtr set = ModulationParams::create(1);
    setInt(*set, P::BandwidthId, bandwidth);
    setInt(*set, P::IfftId, mode);
    setInt(*set, P::ConstellationId, constellation);
    setInt(*set, P::FecId, fec);
    setInt(*set, P::GuardIntervalId, guard);
    return set;
}

// Collects the shown values from top to bottom: gross, net, symbol rate, occupied and allocated
// bandwidth. An empty string stands for a value that does not apply.
QStringList fields(const DvbBitrateCalcWidget& w)
{
    QStringList out;
    for (int row = 0; row < DvbBitrateCalcWidget::RowCount; ++row)
        out << w.field(row)->text();
    return out;
}

// The test slot of the same name hides this function inside the class, so it is called there as
// ::labels.
QStringList labels(const DvbBitrateCalcWidget& w)
{
    QStringList out;
    for (int row = 0; row < DvbBitrateCalcWidget::RowCount; ++row)
        out << w.label(row)->text();
    return out;
}

// Net bitrates from EN 302 307 itself: Kbch of Tables 5a and 5b, 90-symbol slots, a 36-symbol
// pilot block per 16 slots after the first, the 90-symbol PL header and the 80-bit BB header.
// Reads "constellation frame rate rs pilots" lines, prints the floor in kbit/s per line.
const char kS2Oracle[] = R"(
import sys
from fractions import Fraction
bits = {'QPSK': 2, '8-PSK': 3, '16-APSK': 4, '32-APSK': 5}
kbch = {64800: {'1/4': 16008, '1/3': 21408, '2/5': 25728, '1/2': 32208, '3/5': 38688,
                '2/3': 43040, '3/4': 48408, '4/5': 51648, '5/6': 53840, '8/9': 57472,
                '9/10': 58192},
        16200: {'1/4': 3072, '1/3': 5232, '2/5': 6312, '1/2': 7032, '3/5': 9552,
                '2/3': 10632, '3/4': 11712, '4/5': 12432, '5/6': 13152, '8/9': 14232}}
for line in sys.stdin:
    c, n, cr, rs, pilots = line.split()
    slots = int(n) // bits[c] // 90
    symbols = 90 * slots + 90 + (36 * ((slots - 1) // 16) if pilots == '1' else 0)
    net = Fraction(int(rs)) * (kbch[int(n)][cr] - 80) / symbols
    print(net.numerator // net.denominator)
)";

// DVB-T from EN 300 744: data carriers, useful symbol time, guard, exact code rate x 188/204.
// Reads "mode constellation rate guard bandwidth" lines, prints Mbit/s with three decimals.
const char kTOracle[] = R"(
import sys
from fractions import Fraction
carriers = {'2K': (1512, Fraction(224, 10**6)), '8K': (6048, Fraction(896, 10**6))}
bits = {'QPSK': 2, 'QAM16': 4, 'QAM64': 6}
for line in sys.stdin:
    mode, c, cr, guard, bw = line.split()
    d, tu = carriers[mode]
    tu = tu * 8 / int(bw)
    net = bits[c] * Fraction(d) / tu / (1 + Fraction(guard)) * Fraction(cr) * Fraction(188, 204)
    print('%.3f' % (float(net) / 1e6))
)";

}  // namespace

// The calculator is checked from three sides: against fixed figures, against the standards'
// formulas worked in exact fractions by Python, and against published figures. Most tests read the
// text from the panel, so rounding and formatting are covered along with the arithmetic.
class TestBitrateCalc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookups()
    {
        QCOMPARE(Modulation::dvbCodeRate(0x23), 2.0 / 3.0);
        QCOMPARE(Modulation::dvbCodeRate(0x89), 8.0 / 9.0);
        // 1/1 is not a code rate of the standard, and unknown codes give 0 instead of an error.
        QCOMPARE(Modulation::dvbCodeRate(0x11), 0.0);
        QCOMPARE(Modulation::dvbBitsPerSymbol(6), 0.0);
        QCOMPARE(Modulation::dvbS2BchParityBits(64800, 2.0 / 3.0), 160);
        QCOMPARE(Modulation::dvbS2BchParityBits(64800, 9.0 / 10.0), 128);
        // 192 parity bits apply to normal frames at this rate, 160 at 2/3 and 128 at 9/10; the
        // short frame below has 168.
        QCOMPARE(Modulation::dvbS2BchParityBits(64800, 0.75), 192);
        QCOMPARE(Modulation::dvbS2BchParityBits(16200, 0.5), 168);
        // Normal frames: Kbch is N x CR less the parity bits, with the exact rate.
        for (int fec : {0x14, 0x13, 0x25, 0x12, 0x35, 0x23, 0x34, 0x45, 0x56, 0x89, 0x9A}) {
            const double cr = Modulation::dvbCodeRate(fec);
            // At 3/4, for example, 64800 x 3/4 is 48600, and less 192 parity bits that is 48408,
            // the value the Python table also has.
            QCOMPARE(double(Modulation::dvbS2Kbch(64800, fec)),
                     64800 * cr - Modulation::dvbS2BchParityBits(64800, cr));
        }
        // Short frames have no 9/10 rate, so there is no block size to give.
        QCOMPARE(Modulation::dvbS2Kbch(16200, 0x9A), 0);
        // DVB-T has neither the rate 4/5 nor the constellation with code 2, and either one alone
        // makes the efficiency 0.
        QCOMPARE(Modulation::dvbtEfficiency(7, 0x45), 0.0);
        QCOMPARE(Modulation::dvbtEfficiency(2, 0x12), 0.0);
    }

    // The efficiency is the code rate times 188/204, the share left by the outer code: 1/2 gives
    // 0.4608 and 2/3 gives 0.6144. The constellation does not change the figure; it only has to be
    // a valid one.
    void dvbt_efficiency_data()
    {
        QTest::addColumn<int>("constellation");
        QTest::addColumn<int>("fec");
        QTest::addColumn<QString>("expected");  // shortest text that reads back as the double
        QTest::newRow("QPSK 1/2") << 1 << 0x12 << "0.46078431372549017";
        QTest::newRow("QAM16 2/3") << 5 << 0x23 << "0.6143790849673203";
        QTest::newRow("QAM64 3/4") << 7 << 0x34 << "0.6911764705882353";
        QTest::newRow("QAM64 5/6") << 7 << 0x56 << "0.7679738562091504";
        QTest::newRow("QPSK 7/8") << 1 << 0x78 << "0.8063725490196079";
    }
    void dvbt_efficiency()
    {
        QFETCH(int, constellation);
        QFETCH(int, fec);
        QFETCH(QString, expected);
        const double value = Modulation::dvbtEfficiency(constellation, fec);
        // Bit for bit, not within a tolerance.
        QCOMPARE(QString::number(value, 'g', QLocale::FloatingPointShortest), expected);
        // The text is read back too, so both the printed form and the stored double must agree
        // exactly.
        QVERIFY(value == expected.toDouble());
    }

    void figures_data()
    {
        QTest::addColumn<ModulationParamsPtr>("set");
        QTest::addColumn<QStringList>("expected");  // gross, net, symbol rate, occupied, allocated
        // QPSK carries 2 bits, so 27.5 Msym/s makes 55 gross; times 3/4 and 188/204 that is
        // 38.0147, cut to 38.014. The occupied bandwidth is 27.5 x 1.35 and the allocated one 27.5
        // x 1.5.
        QTest::newRow("S QPSK 3/4") << dvbS(1, 0x34, 27500)
            << QStringList{"55.000", "38.014", "27.500", "37.125", "41.250"};
        QTest::newRow("S QPSK 2/3") << dvbS(1, 0x23, 27500)
            << QStringList{"55.000", "33.790", "27.500", "37.125", "41.250"};
        // 64800 bits make 360 slots, or 32490 symbols with the header. 48408 - 80 is 48328 useful
        // bits, and 27500 x 48328 / 32490 is 40905.5 kbit/s, cut to 40.905.
        QTest::newRow("S2 QPSK 3/4 no pilots") << dvbS2(1, 0x34, 64800, 3, false, 27500)
            << QStringList{"55.000", "40.905", "27.500", "37.125", "41.250"};
        // The 360 slots take 22 pilot blocks of 36 symbols, 792 more, so the same bits are spread
        // over 33282 symbols and the net rate falls to 39.932.
        QTest::newRow("S2 QPSK 3/4 pilots") << dvbS2(1, 0x34, 64800, 3, true, 27500)
            << QStringList{"55.000", "39.932", "27.500", "37.125", "41.250"};
        // The roll-off of 0.20 gives 30 x 1.2 = 36 MHz occupied, and the allocated width is 30 x
        // 1.35.
        QTest::newRow("S2 8-PSK 2/3 pilots") << dvbS2(2, 0x23, 64800, 1, true, 30000)
            << QStringList{"90.000", "58.069", "30.000", "36.000", "40.500"};
        QTest::newRow("S2 QPSK 1/2 short") << dvbS2(1, 0x12, 16200, 3, false, 27500)
            << QStringList{"55.000", "23.343", "27.500", "37.125", "41.250"};
        // 6048 carriers in 896 microseconds are 6.75 Msym/s. With 6 bits and a guard of 1/4 that
        // is 40.5 / 1.25 = 32.4 gross; times 2/3 and 188/204 it is 19.9059, here rounded to 19.906
        // and not cut as for satellite.
        QTest::newRow("T 8K QAM64 2/3 1/4") << dvbT(8, 3, 7, 0x23, 1)
            << QStringList{"32.400", "19.906", "6.750", "7.607", ""};
        QTest::newRow("T 2K QAM16 1/2 1/32") << dvbT(8, 1, 5, 0x12, 4)
            << QStringList{"26.182", "12.064", "6.750", "7.607", ""};
        // A rate that DVB-T does not have affects only the net figure, which reads 0.000; the
        // others do not depend on it.
        QTest::newRow("T 4/5") << dvbT(8, 3, 7, 0x45, 1)
            << QStringList{"32.400", "0.000", "6.750", "7.607", ""};
        // The 4K mode is not calculated, so all the fields are empty, the same as with no system
        // chosen.
        QTest::newRow("T 4K") << dvbT(8, 2, 7, 0x23, 1) << QStringList{"", "", "", "", ""};
        QTest::newRow("no system") << ModulationParams::create(0)
            << QStringList{"", "", "", "", ""};
    }

    void figures()
    {
        QFETCH(ModulationParamsPtr, set);
        QFETCH(QStringList, expected);
        DvbBitrateCalcWidget w;
        w.calculate(set);
        QCOMPARE(fields(w), expected);
    }

    void labels_data()
    {
        QTest::addColumn<int>("modulation");
        QTest::addColumn<QStringList>("expected");
        const QStringList satellite{"Brutto data rate, Mbit/s", "Netto data rate, Mbit/s",
                                    "Satellite bandwidth, MHz", "Occupied bandwidth, MHz",
                                    "Allocated bandwidth, MHz"};
        QTest::newRow("DVB-S") << 2 << satellite;
        QTest::newRow("DVB-S2") << 3 << satellite;
        // Terrestrial has no allocated bandwidth, so the last caption is empty, as is its field in
        // figures_data.
        QTest::newRow("DVB-T") << 1 << QStringList{"Brutto data rate, Mbit/s",
                                                   "Netto data rate, Mbit/s",
                                                   "Symbol rate, Msym/s",
                                                   "RF bandwidth (ideal), MHz", ""};
        // Without a system the two data rate captions stay and the three below them are emptied.
        QTest::newRow("none") << 0 << QStringList{"Brutto data rate, Mbit/s",
                                                  "Netto data rate, Mbit/s", "", "", ""};
    }

    void labels()
    {
        QFETCH(int, modulation);
        QFETCH(QStringList, expected);
        DvbBitrateCalcWidget w;
        // A new panel has no system until calculate() is given a set.
        QCOMPARE(w.modulation(), 0);
        QCOMPARE(w.groupBox()->title(), QStringLiteral("Калькулятор битрейтов"));
        w.calculate(ModulationParams::create(modulation));
        QCOMPARE(w.modulation(), modulation);
        QCOMPARE(::labels(w), expected);
    }

    // Tells two ways of emptying the panel apart: calculating a set without a system also removes
    // the lower three captions, while clear() empties the values and leaves the captions of the
    // last system.
    void switchingToNoSystemEmptiesAll()
    {
        DvbBitrateCalcWidget w;
        w.calculate(dvbS2(1, 0x34, 64800, 3, true, 27500));
        // Makes sure there was a value to remove, so the emptiness checked next means something.
        QVERIFY(!w.field(DvbBitrateCalcWidget::NetRow)->text().isEmpty());
        w.calculate(ModulationParams::create(0));
        QCOMPARE(fields(w), QStringList({"", "", "", "", ""}));
        QCOMPARE(::labels(w).mid(2), QStringList({"", "", ""}));
        w.calculate(dvbS(1, 0x34, 27500));
        w.clear();
        QCOMPARE(fields(w), QStringList({"", "", "", "", ""}));
        QCOMPARE(::labels(w)[DvbBitrateCalcWidget::AllocatedRow],
                 QStringLiteral("Allocated bandwidth, MHz"));
        QVERIFY(w.minimumWidth() > 0);
    }

    // Every DVB-S2 set the boards offer, at three symbol rates, pilots on and off.
    void dvbS2AgainstStandard()
    {
        const ModulatorOem::ModulatorDvbSInfo big;
        const ModulatorOem::ModulatorDvbSModInfo small;
        QByteArray input;
        QList<ModulationParamsPtr> sets;
        for (const ModulatorOem::ModulatorDvbInfo* info :
             {static_cast<const ModulatorOem::ModulatorDvbInfo*>(&big),
              static_cast<const ModulatorOem::ModulatorDvbInfo*>(&small)}) {
            // The loops ask the board description for what it offers, and the code rates depend on
            // both constellation and frame size, so only sets that a user can choose are tried.
            for (int c : info->constellations(3))
                for (int frame : {64800, 16200})
                    for (int fec : info->fecRates(3, c, frame))
                        for (int rs : {1000, 27500, info->symbolRateRange(3).maximum})
                            for (bool pilots : {false, true}) {
                                // The roll-off is fixed because it affects the bandwidths and not
                                // the net rate compared here.
                                sets << dvbS2(c, fec, frame, 2, pilots, rs);
                                // Sets and input lines grow together, so line i of the answer
                                // belongs to set i. The constellation and rate names must be
                                // spelled as the keys of the Python tables.
                                input += QStringLiteral("%1 %2 %3 %4 %5\n")
                                             .arg(dvb::constellationName(c)).arg(frame)
                                             .arg(dvb::fecRateName(fec)).arg(rs)
                                             .arg(int(pilots)).toUtf8();
                            }
        }
        // Guards against descriptions that offer next to nothing, with which the loop below would
        // pass without having tested much.
        QVERIFY(sets.size() > 100);
        bool ok = false;
        const QList<QByteArray> want =
            TestSupport::runPython(QString::fromUtf8(kS2Oracle), input, &ok).split('\n');
        QVERIFY(ok);
        // Each printed line ends in a newline, so splitting leaves one empty piece at the end and
        // there is at least one more piece than sets.
        QVERIFY(want.size() > sets.size());
        DvbBitrateCalcWidget w;
        for (int i = 0; i < sets.size(); ++i) {
            w.calculate(sets[i]);
            // The answer is whole kbit/s already rounded down, so 40905 becomes "40.905" and must
            // match the panel's cut figure digit for digit.
            const QString expected = QString::number(want[i].toLongLong() / 1000.0, 'f', 3);
            QVERIFY2(w.field(DvbBitrateCalcWidget::NetRow)->text() == expected,
                     input.split('\n')[i].constData());
        }
    }

    void dvbTAgainstStandard()
    {
        // Each pair joins the code the parameters take with the name the Python side looks up. 4K
        // is left out because the panel leaves it empty.
        const QList<QPair<int, QString>> modes{{1, "2K"}, {3, "8K"}};
        const QList<QPair<int, QString>> constellations{{1, "QPSK"}, {5, "QAM16"}, {7, "QAM64"}};
        const QList<QPair<int, QString>> guards{{1, "1/4"}, {2, "1/8"}, {3, "1/16"}, {4, "1/32"}};
        QByteArray input;
        QList<ModulationParamsPtr> sets;
        // 2 modes, 3 constellations, 5 rates, 4 guards and 3 bandwidths make 360 sets, all the
        // combinations of these values.
        for (const auto& mode : modes)
            for (const auto& c : constellations)
                for (int fec : {0x12, 0x23, 0x34, 0x56, 0x78})
                    for (const auto& guard : guards)
                        for (int bw : {6, 7, 8}) {
                            sets << dvbT(bw, mode.first, c.first, fec, guard.first);
                            // The four strings are filled in by one call and the bandwidth by a
                            // second, which takes the place left over, %5.
                            input += QStringLiteral("%1 %2 %3 %4 %5\n")
                                         .arg(mode.second, c.second, dvb::fecRateName(fec),
                                              guard.second).arg(bw).toUtf8();
                        }
        bool ok = false;
        const QList<QByteArray> want =
            TestSupport::runPython(QString::fromUtf8(kTOracle), input, &ok).split('\n');
        QVERIFY(ok);
        DvbBitrateCalcWidget w;
        for (int i = 0; i < sets.size(); ++i) {
            w.calculate(sets[i]);
            // The expected text already has three rounded decimals, so it is compared as it
            // stands, without going through a number.
            QVERIFY2(w.field(DvbBitrateCalcWidget::NetRow)->text() == QString::fromUtf8(want[i]),
                     input.split('\n')[i].constData());
        }
    }

    // EN 300 744 Annex E, Table E.1 (8 MHz channels), as printed there to two decimals.
    void dvbTPublishedFigures_data()
    {
        QTest::addColumn<ModulationParamsPtr>("set");
        QTest::addColumn<double>("published");
        // 6.75 x 2 / 1.25 is 10.8 Mbit/s gross, and times 1/2 and 188/204 that is 4.976, printed
        // as 4.98.
        QTest::newRow("QPSK 1/2 1/4") << dvbT(8, 3, 1, 0x12, 1) << 4.98;
        QTest::newRow("QAM16 1/2 1/32") << dvbT(8, 1, 5, 0x12, 4) << 12.06;
        QTest::newRow("QAM64 2/3 1/4") << dvbT(8, 3, 7, 0x23, 1) << 19.91;
        QTest::newRow("QAM64 7/8 1/32") << dvbT(8, 1, 7, 0x78, 4) << 31.67;
    }

    void dvbTPublishedFigures()
    {
        QFETCH(ModulationParamsPtr, set);
        QFETCH(double, published);
        // This one calls the calculation directly, without the panel, whose three decimals would
        // mean rounding twice. Both sides are brought to the two decimals of the published table.
        QCOMPARE(QString::number(Modulation::calcDvbTBitrate(*set).net, 'f', 2),
                 QString::number(published, 'f', 2));
    }
};

QTEST_MAIN(TestBitrateCalc)
#include "test_bitrate_calc.moc"
