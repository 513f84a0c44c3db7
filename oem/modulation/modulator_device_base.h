#pragma once

#include "device/model/device.h"

class TextMenuStringSource;

namespace ModulatorOem {

class ModulatorDvbInfo;

// The base of the modulator boards: each answers its capability table and its menu texts.
class ModulatorDeviceBase : public Device
{
    Q_OBJECT
public:
    using Device::Device;
    virtual QSharedPointer<ModulatorDvbInfo> createInfo() const = 0;
    virtual QSharedPointer<TextMenuStringSource> createStringSource() const = 0;
};

}  // namespace ModulatorOem
