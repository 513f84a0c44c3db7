/*
 * Runs the read and write actions of the text-menu modulator boards and stores their outcome. The
 * caller passes the board's own thread makers and translators, so the same steps serve different
 * menus: make a thread, give it its input, run it under a dialog, then take its values and status
 * text. Running and finishing are separate steps; only the second touches the device's settings
 * and the master's records.
 */
#include "oem/modulator_text_actions.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>

#include "device/model/device.h"
#include "device/textmenu/text_menu_string_source.h"
#include "oem/control/board_worker_dialog.h"
#include "oem/modulator_oem.h"
#include "oem/textmenu/modulator_actions.h"

namespace ModulatorOem {

bool isModulatorTextAction(const DeviceAction* action)
{
    // Compares the text of the names, not the pointers. This check is what justifies the
    // static_cast to ModulatorStrActionBase in the functions below, so a name added here must
    // belong to a class derived from it.
    return action && (std::strcmp(action->name(), ModulatorStrReadAction::kName) == 0 ||
                      std::strcmp(action->name(), ModulatorStrWriteAction::kName) == 0);
}

int runModulatorTextAction(ModulatorDeviceBase* board, DeviceAction* action,
                           const ModulatorTextWalks& walks)
{
    if (!board || !isModulatorTextAction(action))
        return DeviceActionResult::NotHandled;
    auto* request = static_cast<ModulatorStrActionBase*>(action);
    switch (action->type()) {
    case DeviceAction::Poll: {
        if (!walks.readThread || !walks.fromMenu)
            return DeviceActionResult::NotHandled;
        const QSharedPointer<const TextMenuStringSource> strings = board->createStringSource();
        // The pointer owns the thread, so it is destroyed on every way out, including
        // cancellation.
        std::unique_ptr<ModulatorTextProcessThread> thread(
            walks.readThread(board, board->master(), strings));
        // Must come before runBoardWorker, which runs the thread to its end.
        thread->setSections(request->sections());
        if (!runBoardWorker(thread.get(),
                            QCoreApplication::translate("QObject", "Опрос устройства")))
            return DeviceActionResult::Cancelled;
        const int code = thread->errorCode();
        // The action is filled only after a read without errors; otherwise it keeps the contents
        // it came with.
        if (code == 0) {
            walks.fromMenu(thread->values(), *strings, request);
            request->appendText(thread->statusText());
        }
        return code;
    }
    // Saving a changed page on leaving writes it too.
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave: {
        if (!walks.writeThread || !walks.toMenu)
            return DeviceActionResult::NotHandled;
        // The action's own strings take precedence; the board's are made only when it brings none.
        // The same strings serve both the thread and the translation, so labels and values match.
        QSharedPointer<const TextMenuStringSource> strings = request->stringSource();
        if (!strings)
            strings = board->createStringSource();
        std::unique_ptr<ModulatorTextProcessThread> thread(
            walks.writeThread(board, board->master(), strings));
        thread->setValues(walks.toMenu(*request, *strings));
        if (!runBoardWorker(thread.get(),
                            QCoreApplication::translate("QObject", "Загрузка устройства")))
            return DeviceActionResult::Cancelled;
        // Added before the error code is looked at, so a write that ran but failed still hands
        // over its status text.
        if (request->hasSection(StatusSection))
            request->appendText(thread->statusText());
        return thread->errorCode();
    }
    default:
        return DeviceActionResult::NotHandled;
    }
}

bool modulatorTextActionFinished(Device* board, DeviceAction* action)
{
    if (!board || !isModulatorTextAction(action))
        return false;
    const int type = action->type();
    // Other action types carry nothing to store, so neither the settings nor the master's records
    // are touched.
    if (type != DeviceAction::Poll && type != DeviceAction::Write &&
        type != DeviceAction::WriteOnLeave)
        return false;
    static_cast<ModulatorStrActionBase*>(action)->applyToDevice(board);
    // A slave's settings are saved inside its master's slave records.
    if (Device* master = board->master())
        master->storeSlaves();
    return false;
}

}  // namespace ModulatorOem
