#pragma once

#include <QSharedPointer>

#include <functional>

#include "oem/textmenu/modulator_text_thread.h"

class DeviceAction;
class TextMenuStringSource;

namespace ModulatorOem {

class ModulatorDeviceBase;
class ModulatorStrActionBase;

// What a text-menu board's actions need of its kind: its walks and the translations between
// their values and the action's sets.
struct ModulatorTextWalks
{
    using ThreadMaker = std::function<ModulatorTextProcessThread*(
        Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings)>;
    ThreadMaker readThread;
    ThreadMaker writeThread;
    std::function<void(const MenuSectionValues&, const TextMenuStringSource&,
                       ModulatorStrActionBase*)>
        fromMenu;
    std::function<MenuSectionValues(const ModulatorStrActionBase&, const TextMenuStringSource&)>
        toMenu;
};

bool isModulatorTextAction(const DeviceAction* action);

// Runs a "mod-reader" or "mod-writer" action by its type: 64 reads, 128 and 129 write, each in
// a modal progress dialog. "Not handled" for another action or type, "cancelled" when the
// dialog ends without success.
int runModulatorTextAction(ModulatorDeviceBase* board, DeviceAction* action,
                           const ModulatorTextWalks& walks);
// Stores what a finished modulator action carries and rewrites the master's slave records;
// false (nothing to report) always.
bool modulatorTextActionFinished(Device* board, DeviceAction* action);

}  // namespace ModulatorOem
