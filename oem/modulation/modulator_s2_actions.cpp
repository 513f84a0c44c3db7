/*
 * Reads and writes a modulator board's modulation and HF output settings with tagged requests. An
 * action names the parts it covers and carries their values; runModulatorS2Action() has a thread
 * turn the parts into requests, runs it behind a progress dialog and, for a read, copies the
 * decoded replies back into the action. modulatorS2ActionFinished() then stores the action's
 * values in the device's settings. The order prepare(), run, takeResults() matters, because
 * requests cannot be added while the thread runs and results exist only afterwards.
 */
#include "oem/modulation/modulator_s2_actions.h"

#include <QCoreApplication>

#include <cstring>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/commands/device_command_processor.h"
#include "device/model/device.h"
#include "oem/control/board_worker_dialog.h"
#include "oem/modulation/modulator_s2_groups.h"

namespace ModulatorOem {

namespace {

// Shared by the read and write commands, so both use the same reply handling.
constexpr ReplyKind kTaggedKind = ReplyKind::ReplyAndAck;

// Hands the node to the device; freed here when it is refused.
int putNode(Device* device, tree_node* node)
{
    // toNode() returns null when it cannot build its tree; that becomes an error code here instead
    // of reaching the device.
    if (!node)
        return hek_err::UNSPECIFIED;
    return device->putSettingsNode(tree_ptr(node));
}

}  // namespace

ModulatorS2ActionBase::ModulatorS2ActionBase(int32_t type, const QSet<int>& parts)
    : DeviceAction(type), m_parts(parts)
{
}

// Makes the device's stored settings mirror the action: a covered part is put, and a part not
// covered is removed. An action holding just HfPart therefore drops the stored modulation node.
// The first refused node ends the work, leaving the later part as it was.
int ModulatorS2ActionBase::storeToDevice(Device* device) const
{
    if (m_parts.contains(ModulationPart) && m_modulation) {
        if (const int code = putNode(device, m_modulation->toNode()))
            return code;
    } else {
        device->removeSettingsNode(Modulation::ModulationParams::kTypeId);
    }
    if (m_parts.contains(HfPart)) {
        if (const int code = putNode(device, m_hf.toNode()))
            return code;
    } else {
        device->removeSettingsNode(HfOutputParams2::kTypeId);
    }
    return 0;
}

// Compares names, not types, and accepts a null action by returning false. The static casts
// further down depend on this check, so a new action class must be added here and derive from
// ModulatorS2ActionBase.
bool ModulatorS2ActionBase::isS2Action(const DeviceAction* action)
{
    return action && (std::strcmp(action->name(), ModulatorDvbS2ReadAction::kName) == 0 ||
                      std::strcmp(action->name(), ModulatorDvbS2WriteAction::kName) == 0);
}

ModulatorDvbS2ReadAction::ModulatorDvbS2ReadAction(const QSet<int>& parts, int32_t type)
    : ModulatorS2ActionBase(type, parts)
{
    // Starts with the empty set, so the pointer is not null even if the read never delivers a
    // modulation.
    m_modulation = Modulation::ModulationParams::create(0);
}

// Starts with no parts; each setter adds its own, so only what was set gets written. With no
// setter called, prepare() answers BAD_ARGUMENT.
ModulatorDvbS2WriteAction::ModulatorDvbS2WriteAction(int32_t type)
    : ModulatorS2ActionBase(type, {})
{
}

void ModulatorDvbS2WriteAction::setModulationParams(const Modulation::ModulationParamsPtr& set)
{
    // Qualified call to the base setter, which would otherwise recurse into this one.
    ModulatorS2ActionBase::setModulationParams(set);
    m_parts.insert(ModulationPart);
}

void ModulatorDvbS2WriteAction::setHfParams(const HfOutputParams2& params)
{
    ModulatorS2ActionBase::setHfParams(params);
    m_parts.insert(HfPart);
}

ModulatorS2ThreadBase::ModulatorS2ThreadBase(Device* device) : DevProgressThread(device, true) {}

void ModulatorS2ThreadBase::addRequest(const DeviceTaggedRequest& request)
{
    // work() walks m_requests, so the list must not change while the thread is running; a late
    // request is dropped without an error.
    if (isRunning())
        return;
    auto copy = std::make_unique<DeviceTaggedRequest>(request);
    // NOT_RUN stays in place until the exchange finishes, so takeResults() can tell a request that
    // was never reached from one that succeeded.
    copy->setResult(hek_err::NOT_RUN, QString());
    m_requests.push_back(std::move(copy));
}

void ModulatorS2ThreadBase::work(DeviceCommandProcessor* processor, bool)
{
    // One step more than there are requests, because `done` starts at 1: two requests give a range
    // of 3 and reported values of 2 and 3.
    setProgressRange(int(m_requests.size()) + 1);
    setProgressText(progressText());
    int done = 1;
    for (const auto& request : m_requests) {
        try {
            exchange(processor, *request);
        } catch (const CodeException& e) {
            // The error is kept with the request it belongs to, then rethrown, which ends the
            // loop. Requests after it keep NOT_RUN.
            request->setResult(e.code, e.message());
            throw;
        } catch (...) {
            request->setResult(hek_err::UNSPECIFIED, deviceErrorText(hek_err::UNSPECIFIED));
            throw;
        }
        setProgressValue(++done);
    }
}

// Queues one request per part, modulation before HF output. An action without parts is refused
// here, before any dialog opens.
int ModulatorS2ReadThread::prepare(const ModulatorS2ActionBase& action)
{
    if (action.parts().isEmpty())
        return hek_err::BAD_ARGUMENT;
    if (action.parts().contains(ModulatorS2ActionBase::ModulationPart))
        addRequest(modulationReadRequest());
    if (action.parts().contains(ModulatorS2ActionBase::HfPart))
        addRequest(hfOutputReadRequest());
    return 0;
}

int ModulatorS2ReadThread::takeResults(ModulatorS2ActionBase& action) const
{
    if (const int code = errorCode())
        return code;
    // All results are checked before any is applied, so a failure in the second request leaves the
    // action's values untouched.
    for (int i = 0; i < requestCount(); ++i) {
        if (const int code = request(i).result())
            return code;
    }
    for (int i = 0; i < requestCount(); ++i) {
        // Told apart by request code and not by position, since a read of HF output alone puts it
        // at index 0.
        if (request(i).code() == S2Group::ReadModulation)
            action.setModulationParams(modulationFromReply(request(i)));
        else if (request(i).code() == S2Group::ReadHfOutput)
            action.setHfParams(hfOutputFromReply(request(i)));
    }
    return 0;
}

void ModulatorS2ReadThread::exchange(DeviceCommandProcessor* processor,
                                     DeviceTaggedRequest& request)
{
    DeviceTaggedReadCommand command(request, kTaggedKind);
    processor->executeRead(command);
    // The command is local, so its reply has to be copied into the request, where takeResults()
    // finds it after the run. The zero result follows last; an exception earlier skips it and
    // work() records the error.
    command.storeReply(request);
    request.setResult(0, QString());
}

QString ModulatorS2ReadThread::progressText() const
{
    return QCoreApplication::translate("QObject", "Чтение настроек");
}

int ModulatorS2WriteThread::prepare(const ModulatorS2ActionBase& action)
{
    if (action.parts().isEmpty())
        return hek_err::BAD_ARGUMENT;
    if (action.parts().contains(ModulatorS2ActionBase::ModulationPart)) {
        const Modulation::ModulationParamsPtr set = action.modulationParams();
        // A null set is written as the empty set. The temporary from create(0) lives until the end
        // of this full expression, long enough for the request to be built and copied.
        addRequest(modulationWriteRequest(set ? *set : *Modulation::ModulationParams::create(0)));
    }
    if (action.parts().contains(ModulatorS2ActionBase::HfPart))
        addRequest(hfOutputWriteRequest(action.hfParams()));
    return 0;
}

// No reply is stored: a write counts as done when executeWrite() returns without throwing.
void ModulatorS2WriteThread::exchange(DeviceCommandProcessor* processor,
                                      DeviceTaggedRequest& request)
{
    DeviceTaggedWriteCommand command(request, kTaggedKind);
    processor->executeWrite(command);
    request.setResult(0, QString());
}

QString ModulatorS2WriteThread::progressText() const
{
    return QCoreApplication::translate("QObject", "Изменение настроек");
}

// Returns 0, an error code or a DeviceActionResult value. Foreign actions and other action types
// yield NotHandled.
int runModulatorS2Action(Device* board, DeviceAction* action)
{
    if (!ModulatorS2ActionBase::isS2Action(action))
        return DeviceActionResult::NotHandled;
    auto* s2 = static_cast<ModulatorS2ActionBase*>(action);
    switch (action->type()) {
    case DeviceAction::Poll: {
        ModulatorS2ReadThread thread(board);
        if (const int code = thread.prepare(*s2))
            return code;
        if (!runBoardWorker(&thread, QCoreApplication::translate("QObject", "Опрос устройства")))
            return DeviceActionResult::Cancelled;
        // Reached only when the dialog was not cancelled, so a cancelled poll leaves the action's
        // values unchanged.
        return thread.takeResults(*s2);
    }
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave: {
        ModulatorS2WriteThread thread(board);
        if (const int code = thread.prepare(*s2))
            return code;
        if (!runBoardWorker(&thread,
                            QCoreApplication::translate("QObject", "Загрузка устройства")))
            return DeviceActionResult::Cancelled;
        return thread.errorCode();
    }
    default:
        return DeviceActionResult::NotHandled;
    }
}

// Works through its side effect and returns false on every path. Only poll and write actions of
// this family update the stored settings.
bool modulatorS2ActionFinished(Device* board, DeviceAction* action)
{
    if (!ModulatorS2ActionBase::isS2Action(action))
        return false;
    const int type = action->type();
    if (type != DeviceAction::Poll && type != DeviceAction::Write &&
        type != DeviceAction::WriteOnLeave)
        return false;
    // The master saves its slaves only after both parts were stored without error, and a board
    // without a master skips that step.
    if (static_cast<ModulatorS2ActionBase*>(action)->storeToDevice(board) == 0 && board->master())
        board->master()->storeSlaves();
    return false;
}

}  // namespace ModulatorOem
