#pragma once

#include "device/widgets/device_page.h"

namespace ModulatorOemUi {

// The text-menu boards' modulation tab holds its place with this until its page is built;
// it keeps the key and title of the page that will stand there.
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
