/*
 * Builds the radio buttons that choose a modulation system and keeps the chosen one. A user's
 * click reaches the listeners of modulationChanged first and updateCurrentMod second, which stores
 * the system and marks the page when it is another one. setCurrentModulation works the other way
 * round: it stores and marks, then clicks the button to reach the same listeners.
 */
#include "oem/pages/modulator_page_base.h"

#include <QHBoxLayout>

#include "device/params/dvb_modulation.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"

namespace ModulatorOemUi {

ModulatorPageBase::ModulatorPageBase(Device* device, QWidget* parent) : DevicePage(device, parent)
{
}

tgroupbox* ModulatorPageBase::createModulationBox(const QList<int>& systems)
{
    auto* box = new tgroupbox(this);
    auto* layout = new QHBoxLayout(box);
    // Later calls add to the same group, so the choice stays exclusive across boxes and the
    // signals are connected once.
    if (!m_group) {
        m_group = new tbuttongroup(this);
        m_group->setExclusive(true);
        connect(m_group, &QButtonGroup::idClicked, this, &ModulatorPageBase::modulationChanged);
        connect(m_group, &QButtonGroup::idClicked, this, &ModulatorPageBase::updateCurrentMod);
    }
    for (int system : systems) {
        auto* button = new tradiobutton(dvb::modulationName(system), box);
        button->setObjectName(QStringLiteral("modulation_%1").arg(system));
        m_group->addButton(button, system);
        m_buttons.insert(system, button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}

void ModulatorPageBase::setCurrentModulation(int system)
{
    tradiobutton* button = m_buttons.value(system);
    if (!button)
        return;
    // Stored before the click, so updateCurrentMod finds the same system and the page is marked
    // only once.
    if (system != m_currentModulation) {
        m_currentModulation = system;
        markModulationChanged();
    }
    button->click();
}

void ModulatorPageBase::updateCurrentMod(int system)
{
    if (system == m_currentModulation)
        return;
    m_currentModulation = system;
    markModulationChanged();
}

}  // namespace ModulatorOemUi
