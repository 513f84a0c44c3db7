#pragma once

#include "device/widgets/device_page.h"

namespace ModulatorOemUi {

// The text-menu boards' input and modulation tabs hold their places with these until their
// pages are built; each keeps the key and title of the page that will stand there.
class ModulatorInputPlaceholderPage : public DevicePage
{
    Q_OBJECT
public:
    ModulatorInputPlaceholderPage(Device* device, QWidget* parent = nullptr);
    const char* key() const override { return "mod_in_page"; }
    QString title() const override;
};

class ModulatorModulationPlaceholderPage : public DevicePage
{
    Q_OBJECT
public:
    // `key` is not copied.
    ModulatorModulationPlaceholderPage(const char* key, Device* device, QWidget* parent = nullptr);
    const char* key() const override { return m_key; }
    QString title() const override;

private:
    const char* m_key;
};

}  // namespace ModulatorOemUi
