#pragma once

#include <QMap>
#include <QPair>
#include <QWidget>

#include "oem/modulation/hf_output_params.h"

class QDoubleSpinBox;
class tcheckbox;
class tlabel;
class tspinbox;

namespace ModulatorOemUi {

// The HF output editor of the modulator pages. The output frequency range follows the chosen
// modulation system, shifted up by the LO frequency.
class HFSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HFSettingsWidget(QWidget* parent = nullptr);

    void relang();
    void setParams(const ModulatorOem::HfOutputParams& params);
    // Out-of-range frequencies read back as their defaults.
    ModulatorOem::HfOutputParams params() const;
    // Whether params() differs from the set setParams last gave.
    bool isEdited() const;

    void setLoFreqRange(const ValueRange& kHz);
    void setAttRange(const ValueRange& dB);
    // The first range recorded is applied at once.
    void addOutFreqRange(int modulation, const ValueRange& kHz);
    void setOutFreqRange(double minimumMHz, double maximumMHz);

    QDoubleSpinBox* loFrequencySpin() const { return m_loSpin; }
    QDoubleSpinBox* outFrequencySpin() const { return m_outSpin; }
    tspinbox* attenuationSpin() const { return m_attSpin; }
    tcheckbox* outputCheck() const { return m_outputCheck; }
    tcheckbox* inversionCheck() const { return m_inversionCheck; }
    tcheckbox* carrierOnlyCheck() const { return m_carrierCheck; }
    tlabel* loRangeLabel() const { return m_loRange; }
    tlabel* outRangeLabel() const { return m_outRange; }
    tlabel* attRangeLabel() const { return m_attRange; }

Q_SIGNALS:
    // On every edit: whether the values now differ from those setParams gave.
    void changed(bool edited);

public Q_SLOTS:
    void setModulation(int modulation);
    void updateOutFreqRange(double loMHz);

private Q_SLOTS:
    void checkChanged();

protected:
    int m_modulation = 0;
    QMap<int, QPair<double, double>> m_outRanges;  // MHz
    ModulatorOem::HfOutputParams m_baseline;
    bool m_setting = false;

    tcheckbox* m_outputCheck;
    tlabel* m_loLabel;
    QDoubleSpinBox* m_loSpin;
    tlabel* m_loRange;
    tlabel* m_outLabel;
    QDoubleSpinBox* m_outSpin;
    tlabel* m_outRange;
    tlabel* m_attLabel;
    tspinbox* m_attSpin;
    tlabel* m_attRange;
    tcheckbox* m_inversionCheck;
    tcheckbox* m_carrierCheck;
};

// The tagged-protocol board's HF output editor: no LO, so the output range is the chosen
// modulation's own.
class HFSettingsWidget2 : public HFSettingsWidget
{
    Q_OBJECT
public:
    explicit HFSettingsWidget2(QWidget* parent = nullptr);

    void setParams(const ModulatorOem::HfOutputParams2& params);
    ModulatorOem::HfOutputParams2 params() const;
    void setAttenuationRange(const ValueRange& dB) { setAttRange(dB); }
    void setFrequencyRange(int modulation, const ValueRange& kHz) { addOutFreqRange(modulation, kHz); }
    void applyFrequencyRange(double minimumMHz, double maximumMHz)
    {
        setOutFreqRange(minimumMHz, maximumMHz);
    }

public Q_SLOTS:
    void updateOutFreqRange(int modulation) { setModulation(modulation); }
};

}  // namespace ModulatorOemUi
