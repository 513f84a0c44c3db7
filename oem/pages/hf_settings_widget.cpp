/*
 * Edits the HF output settings: frequencies are shown in MHz but kept in kHz in the parameter
 * sets. setParams() shows a set and keeps it as the baseline; after that each edit reaches
 * checkChanged(), which reads the fields back through params() and reports whether they differ
 * from the baseline. Output ranges are recorded per modulation system, and the one in force is
 * recomputed when the system or the LO changes. The second class reuses all of this for a set type
 * without an LO, converting on the way in and out.
 */
#include "oem/pages/hf_settings_widget.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>

#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/pages/range_text.h"

namespace ModulatorOemUi {

namespace {

// kHz from a MHz spin value; the half keeps a value just below a whole kHz in binary.
uint toKHz(double mhz)
{
    // Zero and negative values give 0 at once, as converting a negative double to unsigned is
    // undefined. Otherwise 950.123 becomes 950123.5 and is cut to 950123.
    return mhz <= 0 ? 0u : uint(mhz * 1000.0 + 0.5);
}

// Three decimals of a MHz make one step equal to 1 kHz, the unit of the parameter sets. The spin
// stays disabled until a range is supplied for it.
QDoubleSpinBox* newFrequencySpin(QWidget* parent)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setDecimals(3);
    spin->setSingleStep(0.001);
    spin->setEnabled(false);
    return spin;
}

}  // namespace

HFSettingsWidget::HFSettingsWidget(QWidget* parent)
    : QWidget(parent),
      m_outputCheck(new tcheckbox(this)),
      m_loLabel(new tlabel(this)),
      m_loSpin(newFrequencySpin(this)),
      m_loRange(new tlabel(this)),
      m_outLabel(new tlabel(this)),
      m_outSpin(newFrequencySpin(this)),
      m_outRange(new tlabel(this)),
      m_attLabel(new tlabel(this)),
      m_attSpin(new tspinbox(this)),
      m_attRange(new tlabel(this)),
      m_inversionCheck(new tcheckbox(this)),
      m_carrierCheck(new tcheckbox(this))
{
    m_outputCheck->setChecked(true);
    // The range must come before the value: a new QDoubleSpinBox ends at 99.99 and would clamp
    // 2000 to that.
    m_outSpin->setRange(65.0, 33010.0);
    m_outSpin->setValue(2000.0);
    m_attSpin->setValue(0);
    m_loLabel->setBuddy(m_loSpin);
    m_outLabel->setBuddy(m_outSpin);
    m_attLabel->setBuddy(m_attSpin);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_outputCheck, 0, 0, 1, 3);
    grid->addWidget(m_loLabel, 1, 0);
    grid->addWidget(m_loSpin, 1, 1);
    grid->addWidget(m_loRange, 1, 2);
    grid->addWidget(m_outLabel, 2, 0);
    grid->addWidget(m_outSpin, 2, 1);
    grid->addWidget(m_outRange, 2, 2);
    grid->addWidget(m_attLabel, 3, 0);
    grid->addWidget(m_attSpin, 3, 1);
    grid->addWidget(m_attRange, 3, 2);
    grid->addWidget(m_inversionCheck, 4, 0, 1, 3);
    grid->addWidget(m_carrierCheck, 5, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // Slots run in the order they are connected, so the output range has already moved with the LO
    // when checkChanged() reads the fields. If the move clamps the output value, that spin signals
    // as well, and one LO edit can emit changed() twice.
    connect(m_loSpin, &QDoubleSpinBox::valueChanged, this, &HFSettingsWidget::updateOutFreqRange);
    connect(m_loSpin, &QDoubleSpinBox::valueChanged, this, &HFSettingsWidget::checkChanged);
    connect(m_outSpin, &QDoubleSpinBox::valueChanged, this, &HFSettingsWidget::checkChanged);
    connect(m_attSpin, &QSpinBox::valueChanged, this, &HFSettingsWidget::checkChanged);
    for (tcheckbox* box : {m_outputCheck, m_inversionCheck, m_carrierCheck})
        connect(box, &QCheckBox::toggled, this, &HFSettingsWidget::checkChanged);
    relang();
}

void HFSettingsWidget::relang()
{
    m_outputCheck->setText(QCoreApplication::translate("IoParamStr", "Включить выход"));
    m_loLabel->setText(QCoreApplication::translate("IoParamStr", "Частота гетеродина, МГц"));
    m_outLabel->setText(QCoreApplication::translate("IoParamStr", "Выходная частота, МГц"));
    m_attLabel->setText(QCoreApplication::translate("IoParamStr", "Ослабление ВЧ, дБ"));
    m_inversionCheck->setText(QCoreApplication::translate("IoParamStr", "Инвертировать спектр"));
    m_carrierCheck->setText(QCoreApplication::translate("IoParamStr", "Только несущая"));
}

void HFSettingsWidget::setParams(const ModulatorOem::HfOutputParams& params)
{
    // The flag silences checkChanged() but not the spins' own signals: the LO spin must still
    // reach updateOutFreqRange() while the set is being shown.
    m_setting = true;
    m_outputCheck->setChecked(params.outputEnabled());
    // The LO first: it moves the output range before the output value is set.
    m_loSpin->setValue(params.loFrequency() / 1000.0);
    // Dividing by 1000.0 rather than 1000 keeps the kHz part: 1234567 kHz is shown as 1234.567.
    m_outSpin->setValue(params.frequency() / 1000.0);
    m_attSpin->setValue(params.attenuation());
    m_inversionCheck->setChecked(params.spectrumInverted());
    m_carrierCheck->setChecked(params.carrierOnly());
    m_setting = false;
    // The baseline is the set as given, not as the fields took it, so a value that a spin's range
    // clamped differs from it at the next check.
    m_baseline.assign(params);
}

ModulatorOem::HfOutputParams HFSettingsWidget::params() const
{
    ModulatorOem::HfOutputParams p;
    p.setOutputEnabled(m_outputCheck->isChecked());
    const uint lo = toKHz(m_loSpin->value());
    // Checked against the limits of the parameter type, not the spin's present range, which the
    // range setters fix separately.
    p.setLoFrequency(ModulatorOem::LoFrequency::inRange(lo) ? lo : 0);
    const uint out = toKHz(m_outSpin->value());
    p.setFrequency(ModulatorOem::OutFrequency::inRange(out) ? out
                                                           : ModulatorOem::OutFrequency::defaultValue());
    p.setAttenuation(m_attSpin->value());
    p.setSpectrumInverted(m_inversionCheck->isChecked());
    p.setCarrierOnly(m_carrierCheck->isChecked());
    return p;
}

bool HFSettingsWidget::isEdited() const { return params() != m_baseline; }

void HFSettingsWidget::setLoFreqRange(const ValueRange& kHz)
{
    const double lo = kHz.minimum / 1000.0;
    const double hi = kHz.unsignedMaximum() / 1000.0;
    // Narrowing the range may clamp the LO value; the spin then signals and the output range is
    // shifted to match.
    m_loSpin->setRange(lo, hi);
    m_loSpin->setEnabled(true);
    m_loRange->setText(rangeText(lo, hi));
}

void HFSettingsWidget::setAttRange(const ValueRange& dB)
{
    m_attSpin->setRange(dB.minimum, dB.maximum);
    m_attSpin->setEnabled(true);
    m_attRange->setText(rangeText(dB.minimum, dB.maximum));
}

void HFSettingsWidget::addOutFreqRange(int modulation, const ValueRange& kHz)
{
    const QPair<double, double> mhz{kHz.unsignedMinimum() / 1000.0, kHz.unsignedMaximum() / 1000.0};
    m_outRanges.insert(modulation, mhz);
    // The first range is applied as it is, whatever system is chosen and without the LO shift. A
    // later one is just recorded, and takes effect at the next setModulation() call or LO change.
    if (m_outRanges.size() == 1) {
        setOutFreqRange(mhz.first, mhz.second);
        m_outSpin->setEnabled(true);
    }
}

void HFSettingsWidget::setOutFreqRange(double minimumMHz, double maximumMHz)
{
    m_outSpin->setRange(minimumMHz, maximumMHz);
    m_outRange->setText(rangeText(minimumMHz, maximumMHz));
}

void HFSettingsWidget::setModulation(int modulation)
{
    m_modulation = modulation;
    updateOutFreqRange(m_loSpin->value());
}

// Recorded ranges are for an LO of zero. With 950 to 2150 MHz recorded and the LO at 1000, the
// spin accepts 1950 to 3150.
void HFSettingsWidget::updateOutFreqRange(double loMHz)
{
    const auto it = m_outRanges.constFind(m_modulation);
    // A system with no recorded range disables the spin but leaves its value and limits alone, so
    // params() still reads that value.
    if (it == m_outRanges.constEnd()) {
        m_outSpin->setEnabled(false);
        m_outRange->clear();
        return;
    }
    setOutFreqRange(it->first + loMHz, it->second + loMHz);
    m_outSpin->setEnabled(true);
}

void HFSettingsWidget::checkChanged()
{
    if (!m_setting)
        Q_EMIT changed(isEdited());
}

HFSettingsWidget2::HFSettingsWidget2(QWidget* parent) : HFSettingsWidget(parent)
{
    // The LO stays 0, out of sight.
    for (QWidget* w : {static_cast<QWidget*>(m_loLabel), static_cast<QWidget*>(m_loSpin),
                       static_cast<QWidget*>(m_loRange)})
        w->hide();
}

// Converts to the base's set type, because the baseline and isEdited() work on that type. It hides
// the base method rather than overriding it, so a call through a base pointer takes the base's
// set.
void HFSettingsWidget2::setParams(const ModulatorOem::HfOutputParams2& params)
{
    ModulatorOem::HfOutputParams p(params.frequency());
    p.setAttenuation(params.attenuation());
    p.setSpectrumInverted(params.spectrumInverted());
    p.setCarrierOnly(params.carrierOnly());
    p.setOutputEnabled(params.outputEnabled());
    HFSettingsWidget::setParams(p);
}

// isEdited() does not come through here: it compares the set from the base's own params().
ModulatorOem::HfOutputParams2 HFSettingsWidget2::params() const
{
    const ModulatorOem::HfOutputParams p = HFSettingsWidget::params();
    ModulatorOem::HfOutputParams2 out(p.frequency());
    out.setAttenuation(p.attenuation());
    out.setSpectrumInverted(p.spectrumInverted());
    out.setCarrierOnly(p.carrierOnly());
    out.setOutputEnabled(p.outputEnabled());
    return out;
}

}  // namespace ModulatorOemUi
