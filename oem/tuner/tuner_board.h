#pragma once

#include "device/model/device.h"

class TextMenuStringSource;

namespace TunerOem {

class TunerS2Info;

// The tuner boards: each answers its capability table and its menu texts; the settings of
// tuner i live in the child "tuner_<i>" of the settings node.
class TunerS2OemBase : public Device
{
    Q_OBJECT
public:
    using Device::Device;
    virtual QSharedPointer<TunerS2Info> createInfo() const = 0;
    virtual QSharedPointer<TextMenuStringSource> createStringSource() const = 0;
    static QString tunerNodeName(int tuner);
    // Only the tuner page: no network and no firmware page behind a control board.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    // No firmware can be loaded through the control board.
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
};

}  // namespace TunerOem
