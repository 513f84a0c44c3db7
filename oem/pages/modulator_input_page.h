#pragma once

#include "device/widgets/device_page.h"

class tlabel;
class tradiobutton;

namespace TunerOemUi {
class TunerShortSettingsWidget;
}

namespace ModulatorOemUi {

// The text-menu modulator boards' first page: the input (the built-in tuner with its settings,
// or another input) and the status text the board reports.
class ModulatorSInputPage : public DevicePage
{
    Q_OBJECT
public:
    explicit ModulatorSInputPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "mod_in_page"; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    // 3 tuner, 2 external clock ("Другой"), 0 neither chosen.
    int inputMode() const;

    tradiobutton* tunerButton() const { return m_tunerButton; }
    tradiobutton* otherButton() const { return m_otherButton; }
    TunerOemUi::TunerShortSettingsWidget* tunerWidget() const { return m_tuner; }
    tlabel* statusLabel() const { return m_status; }

private:
    void showMode(int mode);
    // What is shown now counts as unedited.
    void rebase();
    void updateChanged();

    tlabel* m_modeLabel;
    tradiobutton* m_tunerButton;
    tradiobutton* m_otherButton;
    TunerOemUi::TunerShortSettingsWidget* m_tuner;
    tlabel* m_status;
    class tgroupbox* m_inputGroup;
    class tgroupbox* m_statusGroup;
    bool m_baseTuner = false;
    bool m_tunerEdited = false;
    bool m_settling = false;
};

}  // namespace ModulatorOemUi
