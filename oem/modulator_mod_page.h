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

// The text-menu modulator boards' second page: the modulation system and its parameters, the
// bitrates they give, and the HF output.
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
    // `key` is not copied.
    ModulatorModulationPage(const char* key, int unknownTypeError, const ValueRange& attenuation,
                            Device* device, QWidget* parent);
    void markModulationChanged() override;

private:
    void setDefaults();
    void updateChanged();
    // What is shown now counts as unedited.
    void rebase();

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
