#include "oem/pages/modulator_placeholder_pages.h"

#include <QCoreApplication>

namespace ModulatorOemUi {

ModulatorInputPlaceholderPage::ModulatorInputPlaceholderPage(Device* device, QWidget* parent)
    : DevicePage(device, parent)
{
}

QString ModulatorInputPlaceholderPage::title() const
{
    return QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                       "Настройка входа и состояние");
}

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
