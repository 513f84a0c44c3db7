#pragma once

#include "oem/textmenu/modulator_text_thread.h"

namespace ModulatorOem {

// Reads the DVB-S/S2/T board's (577) status, Input 1 with its tuner, HF output and modulator
// menus; leaves the board in its main menu.
class ModulatorSReadThread : public ModulatorTextProcessThread
{
    Q_OBJECT
public:
    using ModulatorTextProcessThread::ModulatorTextProcessThread;

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    void readInput(DeviceCommandProcessor* protocol, char key);
    void readHf(DeviceCommandProcessor* protocol, char key);
    void readModulator(DeviceCommandProcessor* protocol, char key);
};

// Sets the DVB-S/S2/T board's menus to the values, then reads its status when asked.
class ModulatorSWriteThread : public ModulatorTextProcessThread
{
    Q_OBJECT
public:
    ModulatorSWriteThread(Device* board, Device* master,
                          QSharedPointer<const TextMenuStringSource> strings,
                          bool requireApplication, QObject* parent = nullptr);

protected:
    void work(DeviceCommandProcessor* protocol, bool connected) override;

private:
    // Each false when a stop was requested.
    bool writeSInputMenu(DeviceCommandProcessor* protocol, char key);
    bool writeSHfMenu(DeviceCommandProcessor* protocol, char key);
    bool writeSModulatorMenu(DeviceCommandProcessor* protocol, char key);
    void readBackStatus(DeviceCommandProcessor* protocol, char statusKey);
};

}  // namespace ModulatorOem
