#pragma once

#include "app/master/device_master_config_page.h"

namespace TeskUi {

// The unit control board's ports in a read-only form of the master page: the one action is the
// port search of the unit, whose result becomes the unit's slave devices.
class MasterConfigPage : public DeviceMasterConfigPage
{
    Q_OBJECT

public:
    MasterConfigPage(int portCount, Device* device, QWidget* parent = nullptr);

    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void actionDone(DeviceAction* action) override;
};

}  // namespace TeskUi

// The page maker of a unit, under TeskDevices::kMasterConfigPageKey.
DevicePage* makeTeskMasterConfigPage(Device* device, QWidget* parent);
