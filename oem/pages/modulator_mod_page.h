#pragma once

#include "oem/modulation/value_range.h"
#include "oem/pages/modulator_page_base.h"

class tgroupbox;

namespace ModulationUi {
class DvbBitrateCalcWidget;
class ModulationParamsWidget;
}  // namespace ModulationUi

namespace ModulatorOemUi {

class HFSettingsWidget;

// A modulator board's modulation page: the modulation system and its parameters, the bitrates
// they give, and the HF output. The text-menu boards' second page as it stands; the
// tagged-protocol board's page puts its own HF editor, node and actions in.
class ModulatorModulationPage : public ModulatorPageBase
{
    Q_OBJECT
public:
    const char* key() const override { return m_key; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    ModulationUi::ModulationParamsWidget* paramsWidget() const { return m_params; }
    ModulationUi::DvbBitrateCalcWidget* calcWidget() const { return m_calc; }
    HFSettingsWidget* hfWidget() const { return m_hf; }

public Q_SLOTS:
    void updateCalcBitrates();

protected:
    // `key` is not copied. Without `hf` the page makes the text-menu boards' editor, with its
    // LO range.
    ModulatorModulationPage(const char* key, int unknownTypeError, const ValueRange& attenuation,
                            Device* device, QWidget* parent, HFSettingsWidget* hf = nullptr);
    void markModulationChanged() override;
    // Action 5: the default modulation with its first constellation and code rate, 1000
    // kSymbol/s, and the HF output at the bottom of its range.
    void setDefaults();
    virtual int defaultModulation() const { return 2; }  // DVB-S
    // Shows the HF defaults at that frequency; whether they differ from what was shown.
    virtual bool showHfDefaults(uint kHz);
    // The HF part of loadFromModel.
    virtual void loadHfFromModel(Device* device);
    // The HF editor's share of the changed mark.
    void setHfEdited(bool edited);
    // What is shown now counts as unedited.
    void rebase();
    int unknownTypeError() const { return m_unknownTypeError; }

private:
    void updateChanged();

    const char* const m_key;
    const int m_unknownTypeError;
    tgroupbox* m_typeGroup;
    tgroupbox* m_paramsGroup;
    tgroupbox* m_hfGroup;
    ModulationUi::ModulationParamsWidget* m_params;
    ModulationUi::DvbBitrateCalcWidget* m_calc;
    HFSettingsWidget* m_hf;
    // The shares of the changed mark: the editor's and the HF widget's last reports, and a
    // system chosen since the last load, poll or write.
    bool m_paramsEdited = false;
    bool m_hfEdited = false;
    bool m_systemChosen = false;
};

// The small DVB-S/S2 board.
class ModulatorSModPage : public ModulatorModulationPage
{
    Q_OBJECT
public:
    explicit ModulatorSModPage(Device* device, QWidget* parent = nullptr);
};

// The DVB-S/S2/T board.
class ModulatorSPage : public ModulatorModulationPage
{
    Q_OBJECT
public:
    explicit ModulatorSPage(Device* device, QWidget* parent = nullptr);
};

}  // namespace ModulatorOemUi
