/*
 * A page with a key and a translated title and no controls of its own; the key pointer is kept as
 * given, so its text must outlive the page.
 */
#include "oem/pages/modulator_placeholder_pages.h"

#include <QCoreApplication>

namespace ModulatorOemUi {

ModulatorModulationPlaceholderPage::ModulatorModulationPlaceholderPage(const char* key,
                                                                       Device* device,
                                                                       QWidget* parent)
    : DevicePage(device, parent), m_key(key)
{
}

QString ModulatorModulationPlaceholderPage::title() const
{
    return QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                       "Настройки модулятора");
}

}  // namespace ModulatorOemUi
