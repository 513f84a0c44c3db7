#pragma once

#include <QList>
#include <QMap>

#include "device/widgets/device_page.h"

class tbuttongroup;
class tgroupbox;
class tradiobutton;

namespace ModulatorOemUi {

// A modulator board's page with the choice of the modulation system.
class ModulatorPageBase : public DevicePage
{
    Q_OBJECT
public:
    ModulatorPageBase(Device* device, QWidget* parent = nullptr);

    // One radio button per system (dvb::Modulation values), in list order; the caller places
    // the box and titles it.
    tgroupbox* createModulationBox(const QList<int>& systems);
    int currentModulation() const { return m_currentModulation; }
    tradiobutton* modulationButton(int system) const { return m_buttons.value(system); }

Q_SIGNALS:
    void modulationChanged(int system);

public Q_SLOTS:
    // Ignored for a system the box does not offer; clicks its button, which tells the
    // listeners again even when it is already chosen.
    void setCurrentModulation(int system);
    void updateCurrentMod(int system);

protected:
    // Another system was chosen: the page is changed.
    virtual void markModulationChanged() { setChanged(); }

private:
    QMap<int, tradiobutton*> m_buttons;
    tbuttongroup* m_group = nullptr;
    int m_currentModulation = 0;
};

}  // namespace ModulatorOemUi
