/*
 * Checks the DVB parameter classes in both directions: text to value through fromString, and value
 * to text through toString, with isValid judged apart from both. A table row names a class, make()
 * builds it behind the common int-valued base, and the shared test bodies drive it through that
 * base. Bandwidth has its own test, because text it refuses does not simply give 0. The last test
 * calls the free functions directly and sends names and values round in a circle.
 */
#include <QtTest>

#include "device/params/dvb_modulation.h"

#include <memory>

namespace {

// Bandwidth is left out, as it follows other rules on bad text.
std::unique_ptr<IoParamT<int, 0>> make(const QString& type)
{
    if (type == "Modulation")
        return std::make_unique<dvb::Modulation>();
    if (type == "Constellation")
        return std::make_unique<dvb::Constellation>();
    if (type == "FecRate")
        return std::make_unique<dvb::FecRate>();
    if (type == "FecFrameSize")
        return std::make_unique<dvb::FecFrameSize>();
    if (type == "RollOffFactor")
        return std::make_unique<dvb::RollOffFactor>();
    if (type == "GuardInterval")
        return std::make_unique<dvb::GuardInterval>();
    // A type name not matched above ends up here, so a row must spell its type exactly or it will
    // test IfftMode.
    return std::make_unique<dvb::IfftMode>();
}

}  // namespace

class TestDvbModulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // found and valid are separate answers: "NONE" is a known name, so found is true, but it
    // stands for value 0, which is not valid. Unknown text gives found false and value 0.
    void parse_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        QTest::newRow("constellation lower case") << "Constellation" << "qam64" << true << 7 << "QAM64" << true;
        QTest::newRow("constellation padded") << "Constellation" << " 8-psk\t" << true << 2 << "8-PSK" << true;
        QTest::newRow("constellation NONE") << "Constellation" << "NONE" << true << 0 << "NONE" << false;
        QTest::newRow("constellation unknown") << "Constellation" << "QAM512" << false << 0 << "NONE" << false;
        // IfftMode trims blanks but keeps case, so "8k mode" is refused while " 2K mode " is
        // accepted. Constellation ignores both case and blanks.
        QTest::newRow("ifft lower case") << "IfftMode" << "8k mode" << false << 0 << "INVALID" << false;
        QTest::newRow("ifft exact") << "IfftMode" << "8K mode" << true << 3 << "8K mode" << true;
        QTest::newRow("ifft trimmed") << "IfftMode" << " 2K mode " << true << 1 << "2K mode" << true;
        // A rate is held as numerator times 16 plus denominator: 9/10 is 9 * 16 + 10 = 154, and
        // 1/2 is 16 + 2 = 18.
        QTest::newRow("fec 9/10") << "FecRate" << "9/10" << true << 154 << "9/10" << true;
        QTest::newRow("fec 1/2") << "FecRate" << "1/2" << true << 18 << "1/2" << true;
        QTest::newRow("fec INVALID") << "FecRate" << "invalid" << true << 0 << "INVALID" << false;
        QTest::newRow("fec unknown") << "FecRate" << "1/5" << false << 0 << "INVALID" << false;
        // The word NORMAL is looked for anywhere in the text, so surrounding letters do no harm.
        QTest::newRow("frame NORMAL anywhere") << "FecFrameSize" << "xNORMALx" << true << 64800 << "normal (64800)" << true;
        QTest::newRow("frame 16200") << "FecFrameSize" << "short (16200)" << true << 16200 << "short (16200)" << true;
        QTest::newRow("frame unknown") << "FecFrameSize" << "long" << false << 0 << "INVALID" << false;
        QTest::newRow("modulation") << "Modulation" << "dvb-s2" << true << 3 << "DVB-S2" << true;
        QTest::newRow("modulation NONE") << "Modulation" << "NONE" << true << 0 << "NONE" << false;
        QTest::newRow("roll-off") << "RollOffFactor" << "0.35" << true << 3 << "0.35" << true;
        QTest::newRow("roll-off INVALID") << "RollOffFactor" << "INVALID" << true << 0 << "INVALID" << false;
        QTest::newRow("guard") << "GuardInterval" << "1/32" << true << 4 << "1/32" << true;
        // GuardInterval compares case, so "invalid" is unknown here although FecRate accepts it.
        // The value is 0 in both cases; only found differs.
        QTest::newRow("guard case kept") << "GuardInterval" << "invalid" << false << 0 << "INVALID" << false;
    }
    void parse()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        auto p = make(type);
        // 5 is not expected by any row, so a value left over from before the call would show.
        p->setValue(5);  // replaced whether or not the text matches
        QCOMPARE(p->fromString(text), found);
        QCOMPARE(p->value(), value);
        QCOMPARE(p->toString(), shown);
        QCOMPARE(p->isValid(), valid);
    }

    // Here the value is set directly, which setValue allows even when no name belongs to it; the
    // doubt shows up only in toString and isValid.
    void heldValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        QTest::newRow("fec 18") << "FecRate" << 18 << "1/2" << true;
        // 21 would be 1/5 by the packing of rates, but that rate is not in the list, so a value
        // that unpacks sensibly is still refused.
        QTest::newRow("fec 21") << "FecRate" << 21 << "INVALID" << false;
        QTest::newRow("fec 20") << "FecRate" << 20 << "1/4" << true;
        QTest::newRow("modulation 0") << "Modulation" << 0 << "NONE" << false;
        QTest::newRow("modulation 6") << "Modulation" << 6 << "DVB-H" << true;
        // The rows 6 and 7, like 9 and 10 for the constellation, sit on either side of the end of
        // the name list.
        QTest::newRow("modulation 7") << "Modulation" << 7 << "INVALID" << false;
        QTest::newRow("constellation 9") << "Constellation" << 9 << "QAM256" << true;
        QTest::newRow("constellation 10") << "Constellation" << 10 << "INVALID" << false;
        QTest::newRow("roll-off 4") << "RollOffFactor" << 4 << "INVALID" << false;
        QTest::newRow("ifft 0") << "IfftMode" << 0 << "INVALID" << false;
        QTest::newRow("frame 64800") << "FecFrameSize" << 64800 << "normal (64800)" << true;
        QTest::newRow("frame 1") << "FecFrameSize" << 1 << "INVALID" << false;
    }
    void heldValues()
    {
        QFETCH(QString, type);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        auto p = make(type);
        p->setValue(value);
        QCOMPARE(p->toString(), shown);
        QCOMPARE(p->isValid(), valid);
    }

    // Two kinds of refusal: empty or blank text keeps the 6 set by the test, while other bad text,
    // such as "9 MHz" or "0 MHz", puts back the default 8. Both return false.
    void bandwidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("empty keeps") << "" << false << 6;
        QTest::newRow("blanks keep") << "   " << false << 6;
        QTest::newRow("9 MHz") << "9 MHz" << false << 8;
        QTest::newRow("7 MHz") << "7 MHz" << true << 7;
        QTest::newRow("bare 1") << "1" << true << 1;
        QTest::newRow("zero") << "0 MHz" << false << 8;
        QTest::newRow("no number") << "wide" << false << 8;
    }
    void bandwidth()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        dvb::Bandwidth b;
        QCOMPARE(b.value(), 8);
        // Differs from the default 8, so that keeping the old value and falling back to the
        // default can be told apart.
        b.setValue(6);
        QCOMPARE(b.fromString(text), ok);
        QCOMPARE(b.value(), value);
        QCOMPARE(b.toString(), QStringLiteral("%1 MHz").arg(value));
        // The stored form reads back.
        dvb::Bandwidth again;
        // Holds for refused text as well, because the value left behind, 6 or 8, is itself
        // acceptable.
        QVERIFY(again.fromString(b.toString()));
        QCOMPARE(again.value(), value);
    }

    void freeFunctions()
    {
        // The index counts from 1 in the order of the list at the end of this test, where 154 is
        // twelfth. 0 means that the rate is unknown.
        QCOMPARE(dvb::fecRateIndex(154), 12);
        QCOMPARE(dvb::fecRateIndex(21), 0);
        QCOMPARE(dvb::modulationName(-1), QStringLiteral("INVALID"));
        bool ok = false;
        QCOMPARE(dvb::parseFecFrameSize("16200", &ok), 16200);
        QVERIFY(ok);
        // ok is still true from the call before, so this also shows that a failed parse clears it.
        QCOMPARE(dvb::parseRollOff("0.2", &ok), 0);
        QVERIFY(!ok);
        QCOMPARE(QString::fromLatin1(dvb::Modulation::keyName()), QStringLiteral("modulation"));
        // Every name reads back to its own value.
        for (int v = 1; v <= 6; ++v)
            QCOMPARE(dvb::parseModulation(dvb::modulationName(v), &ok), v);
        for (int v : {20, 19, 37, 18, 53, 35, 52, 69, 86, 120, 137, 154})
            QCOMPARE(dvb::parseFecRate(dvb::fecRateName(v), &ok), v);
    }
};

QTEST_MAIN(TestDvbModulation)
#include "test_dvb_modulation.moc"
