#pragma once

#include "oem/textmenu/modulator_text_thread.h"

namespace ModulatorOem {

// Reads the small DVB-S/S2 board's (769) status, Input 1 with its tuner, HF output and
// "DVB-S/S2 Settings" menus; leaves the board in its main menu.
class ModulatorSModReadThread : public ModulatorTextProcessThread
{
    Q_OBJECT
public:
    using ModulatorTextProcessThread::ModulatorTextProcessThread;

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    void readInput(DeviceCommandProcessor* protocol);
    void readHf(DeviceCommandProcessor* protocol);
    void readModulator(DeviceCommandProcessor* protocol);
};

// Sets the small board's menus to the values: HF output, modulation (switching off the PSI
// generator, encryption and serial bridge injection where the board has them), Input 1 (and
// Input 2 off), then reads its status when asked.
class ModulatorSModWriteThread : public ModulatorTextProcessThread
{
    Q_OBJECT
public:
    ModulatorSModWriteThread(Device* board, Device* master,
                             QSharedPointer<const TextMenuStringSource> strings,
                             bool requireApplication, QObject* parent = nullptr);

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    // Each false when a stop was requested.
    bool writeSModHfMenu(DeviceCommandProcessor* protocol);
    bool writeSModModulatorMenu(DeviceCommandProcessor* protocol);
    bool writeSModInputMenu(DeviceCommandProcessor* protocol);
    bool disableSModPsiGenerator(DeviceCommandProcessor* protocol);
    bool disableSModEncryption(DeviceCommandProcessor* protocol);
    bool disableSModSerialBridge(DeviceCommandProcessor* protocol);
    bool disableSModInput2(DeviceCommandProcessor* protocol);
    // Enters the main menu's item titled by the label, from the main menu or one level below.
    TextMenuEntries enterFromMain(DeviceCommandProcessor* protocol, unsigned menuLabel);
    bool runFixedChoice(DeviceCommandProcessor* protocol, unsigned menuLabel, unsigned item,
                        unsigned select, unsigned value);
    void readBackStatus(DeviceCommandProcessor* protocol, char statusKey);
};

}  // namespace ModulatorOem
