#pragma once

#include <QWidget>

#include "oem/modulation/value_range.h"
#include "oem/tuner/tuner_params.h"

class QDoubleSpinBox;
class QGridLayout;
class tbuttongroup;
class tcheckbox;
class tgroupbox;
class tlabel;
class tradiobutton;
class tspinbox;

namespace TunerOemUi {

// What both tuner editors show: frequency (MHz), symbol rate and the LNB supply group with
// the 22 kHz tone; the long editor adds the DiSEqC port.
class TunerSettingsWidgetBase : public QWidget
{
    Q_OBJECT
public:
    void relang();

    QDoubleSpinBox* frequencySpin() const { return m_freqSpin; }
    tspinbox* symbolRateSpin() const { return m_symbSpin; }
    tgroupbox* lnbGroup() const { return m_lnbGroup; }
    tbuttongroup* powerButtons() const { return m_powerGroup; }
    tradiobutton* verticalButton() const { return m_vertical; }
    tradiobutton* horizontalButton() const { return m_horizontal; }
    tcheckbox* toneCheck() const { return m_tone; }
    tlabel* frequencyRangeLabel() const { return m_freqRange; }
    tlabel* symbolRateRangeLabel() const { return m_symbRange; }

Q_SIGNALS:
    void changed(bool edited);

public Q_SLOTS:
    virtual void checkChanged() = 0;

protected:
    TunerSettingsWidgetBase(bool withDiseqc, QWidget* parent);
    // The supply from the group; `lnbShown` false gives 0. Throws GuiException.
    int lnbPowerFromControls(bool lnbShown) const;
    void showParams(const TunerOem::TunerParams& p);
    void applyFrequencyRange(const ValueRange& r);
    void applySymbolRateRange(const ValueRange& r);
    TunerOem::TunerParams controlsParams(bool lnbShown) const;
    QList<QWidget*> controls() const;

    tlabel* m_freqLabel;
    QDoubleSpinBox* m_freqSpin;
    tlabel* m_freqRange;
    tlabel* m_symbLabel;
    tspinbox* m_symbSpin;
    tlabel* m_symbRange;
    tgroupbox* m_lnbGroup;
    tbuttongroup* m_powerGroup;
    tradiobutton* m_vertical;
    tradiobutton* m_horizontal;
    tcheckbox* m_tone;
    tlabel* m_diseqcLabel = nullptr;
    tbuttongroup* m_diseqcGroup = nullptr;
    QList<tradiobutton*> m_ports;
    TunerOem::TunerParams m_baseline;
};

// The tuner built into a modulator: DiSEqC is always port A.
class TunerShortSettingsWidget : public TunerSettingsWidgetBase
{
    Q_OBJECT
public:
    explicit TunerShortSettingsWidget(QWidget* parent = nullptr);

    void setParams(const TunerOem::TunerParams& p);
    // Throws GuiException naming the control to focus.
    TunerOem::TunerParams params() const;
    void setFrequencyRange(const ValueRange& kHz);
    void setSymbolRateRange(const ValueRange& ksyms);

public Q_SLOTS:
    void checkChanged() override;
};

// One tuner of a tuner board.
class TunerLongSettingsWidget : public TunerSettingsWidgetBase
{
    Q_OBJECT
public:
    explicit TunerLongSettingsWidget(QWidget* parent = nullptr);

    void setParams(const TunerOem::TunerParams& p);
    // Throws GuiException naming the control to focus.
    TunerOem::TunerParams params() const;
    void setFrequencyRange(const ValueRange& kHz);
    void setSymbolRateRange(const ValueRange& ksyms);
    ValueRange frequencyRange() const { return m_freqRangeValue; }
    ValueRange symbolRateRange() const { return m_symbRangeValue; }
    void setLnbPowerHidden(bool hide);
    // The controls' values become the baseline; a refused input is ignored.
    void acceptCurrent();
    bool isChanged() const { return m_edited; }

    tbuttongroup* diseqcButtons() const { return m_diseqcGroup; }
    tradiobutton* portButton(int port) const { return m_ports.value(port - 1); }

public Q_SLOTS:
    void checkChanged() override;

private:
    ValueRange m_freqRangeValue{0, 0, ValueRange::Closed};
    ValueRange m_symbRangeValue{0, 0, ValueRange::Closed};
    bool m_lnbHidden = false;
    bool m_edited = false;
};

}  // namespace TunerOemUi
