// The modulator page base, the HF output editor and the two tuner editors (offscreen).

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "core/exception.h"
#include "device/model/device.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulator_page_base.h"
#include "oem/pages/range_text.h"
#include "oem/pages/tuner_settings_widgets.h"

using ModulatorOem::HfOutputParams;
using TunerOem::TunerParams;

namespace {

// Bounds are in kHz while the spins work in MHz, so this range shows as 70.000 to 2500.000; Closed
// puts both ends inside it.
const ValueRange kOutRange{70000, 2500000, ValueRange::Closed};

// Joins all compared fields into one string, so a single QCOMPARE covers them and a mismatch
// prints both sets. Flags come out as 0 or 1, in the order inversion, carrier only, output.
QString hfWidgetText(const HfOutputParams& p)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(p.frequency()).arg(p.loFrequency()).arg(p.attenuation()).arg(p.spectrumInverted())
        .arg(p.carrierOnly()).arg(p.outputEnabled());
}

QString tunerWidgetText(const TunerParams& p)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(p.frequency()).arg(p.loFrequency()).arg(p.symbolRate()).arg(p.lnbPower())
        .arg(int(p.lnbTone())).arg(p.diseqc());
}

TunerParams tunerSet(uint freq, int symb, int power, bool tone, int port)
{
    TunerParams p;
    p.setFrequency(freq);
    p.setSymbolRate(symb);
    p.setLnbPower(power);
    p.setLnbTone(tone);
    p.setDiseqc(port);
    return p;
}

// What a refusal names.
struct Refusal
{
    QString message;
    QWidget* widget = nullptr;
};

// Works for a widget whose params() throws GuiException on unusable input. The returned set is
// dropped, as only the exception matters; an accepted input gives an empty message and a null
// widget.
template <class W>
Refusal refusalOf(const W& w)
{
    try {
        (void)w.params();
    } catch (const GuiException& e) {
        return {e.message(), e.widget};
    }
    return {};
}

}  // namespace

class TestModulatorWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected labels use a decimal point and no grouping, so the locale of the machine must
    // not decide how numbers are printed.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The bounds value is a pair of flags: 1 closes the lower end and 2 the upper. So 2 alone
    // gives "(70.000 - 2500.000]" and 3 gives square brackets on both sides.
    void range_text_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bounds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("real closed") << "real" << 3 << "[70.000 - 2500.000]";
        QTest::newRow("real open min") << "real" << 2 << "(70.000 - 2500.000]";
        QTest::newRow("real open max") << "real" << 1 << "[70.000 - 2500.000)";
        QTest::newRow("real open") << "real" << 0 << "(70.000 - 2500.000)";
        QTest::newRow("signed") << "int" << 3 << "[-44 - 3]";
        QTest::newRow("unsigned") << "uint" << 3 << "[950000 - 2150000]";
    }
    void range_text()
    {
        QFETCH(QString, kind);
        QFETCH(int, bounds);
        QFETCH(QString, expected);
        QString got;
        // The argument types choose the number format: doubles print three decimals, int and uint
        // print none. The u suffix is needed to reach the unsigned case.
        if (kind == "real")
            got = rangeText(70.0, 2500.0, bounds);
        else if (kind == "int")
            got = rangeText(-44, 3, bounds);
        else
            got = rangeText(950000u, 2150000u, bounds);
        QCOMPARE(got, expected);
    }

    void page_base_choice()
    {
        Device device(577, 0);
        ModulatorOemUi::ModulatorPageBase page(&device);
        page.createModulationBox({2, 3, 1});
        QCOMPARE(page.modulationButton(2)->text(), QStringLiteral("DVB-S"));
        QCOMPARE(page.modulationButton(1)->text(), QStringLiteral("DVB-T"));
        QSignalSpy chosen(&page, &ModulatorOemUi::ModulatorPageBase::modulationChanged);
        QSignalSpy marked(&page, &DevicePage::pageChanged);

        // A call from code acts like a choice by the user at first: it checks the button, emits
        // once with the system number and marks the page.
        page.setCurrentModulation(3);
        QCOMPARE(page.currentModulation(), 3);
        QVERIFY(page.isChanged());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 3);
        QVERIFY(page.modulationButton(3)->isChecked());

        // Clears the mark left by the first choice; otherwise the next checks could not tell
        // whether the repeated call sets it.
        page.setChanged(false);
        // The current system again: told again, not marked.
        page.setCurrentModulation(3);
        QCOMPARE(chosen.size(), 2);
        QVERIFY(!page.isChanged());
        // An unknown system changes nothing.
        page.setCurrentModulation(6);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(page.currentModulation(), 3);
        QVERIFY(!page.isChanged());
        // A click by the user marks the page.
        page.modulationButton(2)->click();
        QCOMPARE(page.currentModulation(), 2);
        QVERIFY(page.isChanged());
        QCOMPARE(chosen.size(), 3);
    }

    // With no range added both spins stay disabled, yet params() must still return a usable set:
    // 2000000 kHz, LO 0, attenuation 0 and the output on.
    void hf_fresh_defaults()
    {
        ModulatorOemUi::HFSettingsWidget w;
        QCOMPARE(hfWidgetText(w.params()), QStringLiteral("2000000 0 0 0 0 1"));
        QVERIFY(!w.loFrequencySpin()->isEnabled());
        QVERIFY(!w.outFrequencySpin()->isEnabled());
        QVERIFY(!w.isEdited());
        QCOMPARE(w.outputCheck()->text(), QString::fromUtf8("Включить выход"));
    }

    // One added range is taken up at once, without a setModulation() call. Its kHz bounds are
    // divided by 1000 for the spin: 70000 becomes 70.0.
    void hf_one_range()
    {
        ModulatorOemUi::HFSettingsWidget w;
        w.addOutFreqRange(2, kOutRange);
        QVERIFY(w.outFrequencySpin()->isEnabled());
        QCOMPARE(w.outFrequencySpin()->minimum(), 70.0);
        QCOMPARE(w.outFrequencySpin()->maximum(), 2500.0);
        QCOMPARE(w.outRangeLabel()->text(), QStringLiteral("[70.000 - 2500.000]"));
        w.setLoFreqRange(ModulatorOem::loFrequencyRange);
        QVERIFY(w.loFrequencySpin()->isEnabled());
        QCOMPARE(w.loRangeLabel()->text(), QStringLiteral("[0.000 - 20000.000]"));
        w.setAttRange(ModulatorOem::smallBoardAttenuationRange);
        QCOMPARE(w.attRangeLabel()->text(), QStringLiteral("[-44 - 3]"));
        QCOMPARE(w.attenuationSpin()->minimum(), -44);
    }

    // The LO frequency is added to both ends of the output range: 70 + 10600 = 10670 and 2500 +
    // 10600 = 13100.
    void hf_lo_shift()
    {
        ModulatorOemUi::HFSettingsWidget w;
        w.setLoFreqRange(ModulatorOem::loFrequencyRange);
        w.addOutFreqRange(2, kOutRange);
        w.setModulation(2);
        // Any value from the old range, at most 2500, lies under the new minimum, so the spin ends
        // on 10670 itself.
        w.loFrequencySpin()->setValue(10600.0);
        QCOMPARE(w.outFrequencySpin()->minimum(), 10670.0);
        QCOMPARE(w.outFrequencySpin()->maximum(), 13100.0);
        QCOMPARE(w.outRangeLabel()->text(), QStringLiteral("[10670.000 - 13100.000]"));
        // The spin keeps its value inside the new range.
        QCOMPARE(w.outFrequencySpin()->value(), 10670.0);
        // The spin holds the sum of both, and params() returns that sum: 1024.004 + 10600 MHz
        // reads back as 11624004 kHz, with the LO reported separately.
        w.outFrequencySpin()->setValue(1024.004 + 10600.0);
        QCOMPARE(w.params().frequency(), 11624004u);
        QCOMPARE(w.params().loFrequency(), 10600000u);
    }

    // Ranges are kept per system, and the current system decides which one applies. A system
    // without a range disables the spin, so the range of the system before it must not stay in
    // force.
    void hf_two_ranges()
    {
        ModulatorOemUi::HFSettingsWidget w;
        w.addOutFreqRange(2, kOutRange);
        w.addOutFreqRange(3, {68750, 2300000, ValueRange::Closed});
        // The current system 0 has no range yet.
        w.setModulation(0);
        QVERIFY(!w.outFrequencySpin()->isEnabled());
        QVERIFY(w.outRangeLabel()->text().isEmpty());
        w.setModulation(3);
        QVERIFY(w.outFrequencySpin()->isEnabled());
        QCOMPARE(w.outRangeLabel()->text(), QStringLiteral("[68.750 - 2300.000]"));
        w.setModulation(1);
        QVERIFY(!w.outFrequencySpin()->isEnabled());
    }

    // In binary, 1024.004 * 1000 falls just short of 1024004; cutting off the fraction would give
    // 1024003, so params() has to round.
    void hf_kHz_read_back()
    {
        ModulatorOemUi::HFSettingsWidget w;
        w.addOutFreqRange(2, kOutRange);
        w.outFrequencySpin()->setValue(1024.004);
        QCOMPARE(w.params().frequency(), 1024004u);
    }

    // setParams() fills the widget silently and makes the given set the one that later edits are
    // compared with. An edit then emits changed() with the result of that comparison.
    void hf_reports_edits()
    {
        ModulatorOemUi::HFSettingsWidget w;
        // Ranges are set before the values, since a Qt spin box clamps a value to the range it has
        // at that moment.
        w.setLoFreqRange(ModulatorOem::loFrequencyRange);
        w.setAttRange({0, 36, 3});
        w.addOutFreqRange(2, kOutRange);
        w.setModulation(2);
        QSignalSpy changed(&w, &ModulatorOemUi::HFSettingsWidget::changed);
        HfOutputParams given(1200000);
        given.setAttenuation(5);
        w.setParams(given);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(hfWidgetText(w.params()), QStringLiteral("1200000 0 5 0 0 1"));
        w.carrierOnlyCheck()->setChecked(true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toBool(), true);
        QVERIFY(w.isEdited());
        w.attenuationSpin()->setValue(6);
        QCOMPARE(changed.last().at(0).toBool(), true);
        // Both inputs go back to the given values, attenuation 5 and carrier off, and the widget
        // counts as unedited again although it was touched four times.
        w.attenuationSpin()->setValue(5);
        w.carrierOnlyCheck()->setChecked(false);
        QCOMPARE(changed.last().at(0).toBool(), false);
        QVERIFY(!w.isEdited());
    }

    void hf2_no_lo()
    {
        ModulatorOemUi::HFSettingsWidget2 w;
        // Children of a window that is not shown are never visible, so without show() the check
        // for the missing LO inputs would pass for the wrong reason.
        w.show();
        QVERIFY(!w.loFrequencySpin()->isVisible() && !w.loRangeLabel()->isVisible());
        QVERIFY(w.outputCheck()->isChecked() && !w.outFrequencySpin()->isEnabled());
        QCOMPARE(w.outFrequencySpin()->value(), 2000.0);
        w.setAttenuationRange(ModulatorOem::hfAttenuationRange);
        QCOMPARE(w.attRangeLabel()->text(), QStringLiteral("[0 - 36]"));
        w.setFrequencyRange(2, {68750, 2200000, ValueRange::Closed});
        // The range of system 2 came first and stays in force; adding one for system 1 stores it
        // for later.
        w.setFrequencyRange(1, kOutRange);
        QCOMPARE(w.outRangeLabel()->text(), QStringLiteral("[68.750 - 2200.000]"));
        w.updateOutFreqRange(1);
        QCOMPARE(w.outRangeLabel()->text(), QStringLiteral("[70.000 - 2500.000]"));
        w.updateOutFreqRange(4);
        QVERIFY(!w.outFrequencySpin()->isEnabled() && w.outRangeLabel()->text().isEmpty());
        w.setModulation(2);
        QSignalSpy changed(&w, &ModulatorOemUi::HFSettingsWidget::changed);
        ModulatorOem::HfOutputParams2 given(1234567);
        given.setAttenuation(7);
        given.setSpectrumInverted(true);
        w.setParams(given);
        QCOMPARE(changed.size(), 0);
        QVERIFY(w.params() == given);
        // 1024.004 MHz times 1000 lies just below 1024004 in binary.
        w.outFrequencySpin()->setValue(1024.004);
        QVERIFY(w.outFrequencySpin()->value() * 1000.0 < 1024004.0);
        QCOMPARE(w.params().frequency(), 1024004u);
        // Puts the frequency back to the given 1234567 kHz, so that the inversion box alone
        // decides the next two results.
        w.outFrequencySpin()->setValue(1234.567);
        w.inversionCheck()->setChecked(false);
        QCOMPARE(changed.last().at(0).toBool(), true);
        w.inversionCheck()->setChecked(true);
        QCOMPARE(changed.last().at(0).toBool(), false);
    }

    // This editor knows its frequency range from the start, but the symbol rate spin stays
    // disabled until it gets one. The frequency spin is in MHz, while its label shows the bounds
    // in kHz.
    void short_tuner()
    {
        TunerOemUi::TunerShortSettingsWidget w;
        QVERIFY(w.frequencySpin()->isEnabled());
        QVERIFY(!w.symbolRateSpin()->isEnabled());
        QCOMPARE(w.frequencySpin()->minimum(), 950.0);
        QCOMPARE(w.frequencySpin()->maximum(), 2150.0);
        QCOMPARE(w.frequencyRangeLabel()->text(), QStringLiteral("[950000 - 2150000]"));
        w.setSymbolRateRange({1000, 45000, 3});
        QVERIFY(w.symbolRateSpin()->isEnabled());
        QCOMPARE(w.symbolRateRangeLabel()->text(), QStringLiteral("[1000 - 45000]"));
        TunerParams given = tunerSet(1200000, 27500, 2, true, 3);
        given.setLoFrequency(9750000);
        w.setParams(given);
        // Port A and no LO, whatever it was given.
        QCOMPARE(tunerWidgetText(w.params()), QStringLiteral("1200000 0 27500 2 1 1"));
        // An unchecked group means power 0, whichever button is checked inside it; the tone is
        // kept apart and stays on.
        w.lnbGroup()->setChecked(false);
        QCOMPARE(w.params().lnbPower(), 0);
        QCOMPARE(w.params().lnbTone(), true);
        w.frequencySpin()->setValue(1024.004);
        QCOMPARE(w.params().frequency(), 1024004u);
    }

    // setParams() compares the new set with the one held before, emits the result, and then makes
    // the new one the reference. So the defaults give false, a different set gives true, and the
    // same set again gives false.
    void short_tuner_changes()
    {
        TunerOemUi::TunerShortSettingsWidget w;
        w.setSymbolRateRange({1000, 45000, 3});
        QSignalSpy changed(&w, &TunerOemUi::TunerSettingsWidgetBase::changed);
        w.setParams(TunerParams());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toBool(), false);
        const TunerParams other = tunerSet(1100000, 30000, 1, false, 1);
        w.setParams(other);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).toBool(), true);
        w.setParams(other);
        QCOMPARE(changed.last().at(0).toBool(), false);
        w.toneCheck()->setChecked(true);
        QCOMPARE(changed.last().at(0).toBool(), true);
    }

    // Without ranges the spins are disabled, but params() still has to give a valid frequency:
    // 950000 kHz is returned for the 0 in the spin.
    void long_tuner()
    {
        TunerOemUi::TunerLongSettingsWidget w;
        QVERIFY(!w.frequencySpin()->isEnabled());
        QVERIFY(!w.symbolRateSpin()->isEnabled());
        QCOMPARE(w.frequencyRange(), (ValueRange{0, 0, 3}));
        // The spin holds 0 before a range: the default frequency.
        QCOMPARE(w.params().frequency(), 950000u);
        QVERIFY(!w.isChanged());
        w.setFrequencyRange({950000, 2150000, 3});
        w.setSymbolRateRange({1000, 45000, 3});
        QCOMPARE(w.frequencyRange(), (ValueRange{950000, 2150000, 3}));
        QCOMPARE(w.symbolRateRange(), (ValueRange{1000, 45000, 3}));
        w.setParams(tunerSet(1200000, 27500, 2, false, 4));
        QCOMPARE(tunerWidgetText(w.params()), QStringLiteral("1200000 0 27500 2 0 4"));
        // Port 9 does not exist and becomes port 1. Power 0 still leaves the vertical button
        // checked, but params() goes on reporting 0.
        w.setParams(tunerSet(1200000, 27500, 0, false, 9));
        QVERIFY(w.verticalButton()->isChecked());
        QCOMPARE(tunerWidgetText(w.params()), QStringLiteral("1200000 0 27500 0 0 1"));
    }

    // The LO frequency of the given set comes back from params(), where the short editor returns
    // 0. Otherwise reading a board into this editor and writing it back would lose the value.
    void long_tuner_keeps_lo()
    {
        TunerOemUi::TunerLongSettingsWidget w;
        w.setFrequencyRange({950000, 2150000, 3});
        w.setSymbolRateRange({1000, 45000, 3});
        TunerParams read = tunerSet(1200000, 27500, 1, true, 2);
        read.setLoFrequency(9750000);
        w.setParams(read);
        QCOMPARE(w.params().loFrequency(), 9750000u);
        QVERIFY(!w.isChanged());
        w.portButton(3)->click();
        QVERIFY(w.isChanged());
        w.portButton(2)->click();
        QVERIFY(!w.isChanged());
    }

    // The widget is never shown here, so isVisible() is false for its children too. params() must
    // therefore not take invisibility for a hidden group; it is setLnbPowerHidden() that turns the
    // power into 0, and undoing it brings 1 back.
    void long_tuner_hidden_group()
    {
        TunerOemUi::TunerLongSettingsWidget w;
        w.setParams(tunerSet(1200000, 27500, 1, true, 2));
        // Not on screen: the supply is kept.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.params().lnbPower(), 1);
        w.setLnbPowerHidden(true);
        QVERIFY(w.lnbGroup()->isHidden());
        QCOMPARE(w.params().lnbPower(), 0);
        w.setLnbPowerHidden(false);
        QCOMPARE(w.params().lnbPower(), 1);
    }

    void refusals()
    {
        TunerOemUi::TunerLongSettingsWidget w;
        w.setParams(tunerSet(1200000, 27500, 1, false, 1));
        // An exclusive button group does not let its checked button be unchecked, so exclusivity
        // goes off first to reach the state with no choice.
        w.powerButtons()->setExclusive(false);
        w.verticalButton()->setChecked(false);
        Refusal r = refusalOf(w);
        QCOMPARE(r.message, QString::fromUtf8("Выберите тип питания LNB!"));
        QCOMPARE(r.widget, static_cast<QWidget*>(w.verticalButton()));
        QCOMPARE(r.widget->property("text").toString(), QStringLiteral("Vertical (13V)"));
        w.verticalButton()->setChecked(true);
        w.diseqcButtons()->setExclusive(false);
        w.portButton(1)->setChecked(false);
        r = refusalOf(w);
        QCOMPARE(r.message, QString::fromUtf8("Выберите канал DiSEqC!"));
        QCOMPARE(r.widget, static_cast<QWidget*>(w.portButton(1)));
        QCOMPARE(r.widget->property("text").toString(), QStringLiteral("A"));
        // A refused input counts as an edit.
        QSignalSpy changed(&w, &TunerOemUi::TunerSettingsWidgetBase::changed);
        w.checkChanged();
        QCOMPARE(changed.last().at(0).toBool(), true);
        QVERIFY(w.isChanged());

        TunerOemUi::TunerShortSettingsWidget s;
        s.setParams(tunerSet(1200000, 0, 2, false, 1));
        s.powerButtons()->setExclusive(false);
        s.horizontalButton()->setChecked(false);
        QCOMPARE(refusalOf(s).message, QString::fromUtf8("Выберите тип питания LNB!"));
        QSignalSpy shortChanged(&s, &TunerOemUi::TunerSettingsWidgetBase::changed);
        // Here a refused input emits nothing, unlike in the long editor above, which reports a
        // change.
        s.checkChanged();
        QCOMPARE(shortChanged.size(), 0);
    }

    // The signal and isChanged() may disagree after setParams(): the signal compares with the set
    // held before, while isChanged() already compares with the new one.
    void long_tuner_changes()
    {
        TunerOemUi::TunerLongSettingsWidget w;
        w.setFrequencyRange({950000, 2150000, 3});
        w.setSymbolRateRange({1000, 45000, 3});
        QSignalSpy changed(&w, &TunerOemUi::TunerSettingsWidgetBase::changed);
        const TunerParams baseline = tunerSet(1000000, 2000, 1, true, 2);
        w.setParams(baseline);
        QCOMPARE(changed.last().at(0).toBool(), true);
        w.setParams(baseline);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).toBool(), false);
        QVERIFY(!w.isChanged());
        w.portButton(3)->click();
        QCOMPARE(changed.last().at(0).toBool(), true);
        QVERIFY(w.isChanged());
        w.portButton(2)->click();
        QCOMPARE(changed.last().at(0).toBool(), false);
        w.portButton(4)->click();
        // Takes the current input, port 4, as the new reference; the input itself stays as it is.
        w.acceptCurrent();
        QVERIFY(!w.isChanged());
        QCOMPARE(w.params().diseqc(), 4);
    }
};

QTEST_MAIN(TestModulatorWidgets)
#include "test_modulator_widgets.moc"
