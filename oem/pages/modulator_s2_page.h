#pragma once

#include "oem/pages/modulator_mod_page.h"

namespace ModulatorOemUi {

class HFSettingsWidget2;

// The tagged-protocol board's page: its modulation and HF output, read and written as groups.
class ModulatorS2Page : public ModulatorModulationPage
{
    Q_OBJECT
public:
    explicit ModulatorS2Page(Device* device, QWidget* parent = nullptr);

    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void actionDone(DeviceAction* action) override;

    HFSettingsWidget2* hfWidget2() const;

protected:
    void loadHfFromModel(Device* device) override;
    int defaultModulation() const override { return 3; }  // DVB-S2
    bool showHfDefaults(uint kHz) override;
};

}  // namespace ModulatorOemUi
