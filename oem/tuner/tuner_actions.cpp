/*
 * Runs poll and write requests for a tuner page as walks of the board's text menu, and keeps the
 * sets they yield. runTunerAction picks the thread by the action's type, hands it the menu labels,
 * and shows it through runBoardWorker. A label's position in the list is the tuner index, which
 * joins the thread's label-keyed results to the action's index-keyed sets and statuses.
 * storeParams later turns those sets into settings nodes, so a poll by itself changes the action
 * and not the settings.
 */
#include "oem/tuner/tuner_actions.h"

#include <QCoreApplication>
#include <QDialog>
#include <QStringList>

#include <cstring>

#include "core/error_codes.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/textmenu/text_menu_string_source.h"
#include "oem/control/board_worker_dialog.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner/tuner_threads.h"

namespace TunerOem {

QString tunerNodeName(int tuner) { return QStringLiteral("tuner_%1").arg(tuner); }

QMap<QString, QString> tunerMenuValues(const TunerParams& params,
                                       const TextMenuStringSource& strings)
{
    QMap<QString, QString> items = tunerParamsToMenu(params, strings);
    // LO 0 was never read from the board: its own stays.
    if (params.loFrequency() == 0)
        items.remove(strings.paramName(TunerParams::LoFreq));
    // An item missing from this map gets no step in tunerWriteScript, so the board's own tone and
    // input are left alone. With the power off and LO 0, four items remain: frequency, symbol
    // rate, LNB power and the profile added below.
    if (params.lnbPower() == LnbPower::Off) {
        items.remove(strings.paramName(TunerParams::LnbTone));
        items.remove(strings.paramName(TunerParams::Diseqc));
    }
    items.insert(strings.label(TunerLabels::Profile), strings.label(TunerLabels::Broadcast));
    return items;
}

TunerParams tunerParamsFromMenuValues(const QMap<QString, QString>& items,
                                      const TextMenuStringSource& strings)
{
    return tunerParamsFromMenu(items, strings);
}

TunerS2ActionBase::TunerS2ActionBase(QSharedPointer<const TextMenuStringSource> strings,
                                     int32_t type)
    : DeviceAction(type), m_strings(std::move(strings))
{
}

TunerParams TunerS2ActionBase::params(int tuner) const
{
    // A tuner without a set yields the defaults, 950000 kHz and symbol rate 0 among them;
    // hasParams tells the two cases apart.
    const auto it = m_params.find(tuner);
    return it == m_params.end() ? TunerParams() : TunerParams(it->second);
}

bool TunerS2ActionBase::hasParams(int tuner) const { return m_params.count(tuner) != 0; }

void TunerS2ActionBase::setParams(int tuner, const TunerParams& params)
{
    // The index operator first makes a default set for a new tuner, then assign applies the range
    // rules, so a frequency outside the limits is not kept as given.
    m_params[tuner].assign(params);
}

QString TunerS2ActionBase::status(int tuner) const { return m_status.value(tuner); }

void TunerS2ActionBase::setStatus(int tuner, const QString& text) { m_status[tuner] = text; }

int TunerS2ActionBase::storeParams(Device& device, int tunerCount) const
{
    for (int i = 0; i < tunerCount; ++i) {
        if (!hasParams(i)) {
            device.removeSettingsNode(tunerNodeName(i).toLatin1().constData());
            continue;
        }
        // The first failure ends the loop, and nodes already stored or removed for lower indices
        // stay that way.
        if (const int code = storeTunerNode(i, device))
            return code;
    }
    return 0;
}

int TunerS2ActionBase::storeTunerNode(int tuner, Device& device) const
{
    tree_node* node = tree_node_new(tunerNodeName(tuner).toLatin1().constData(), nullptr);
    // Needs hasParams(tuner) to be true, since at() throws for a missing key; storeParams checks
    // it first.
    tree_node* set = node ? m_params.at(tuner).toNode() : nullptr;
    // On failure both pieces are freed here. On success the node, with the set under it, goes to
    // the device through tree_ptr, so it must not be freed afterwards.
    if (!set || tree_node_set_children(node, set) != 0) {
        tree_free(set);
        tree_free(node);
        return hek_err::UNSPECIFIED;
    }
    return device.putSettingsNode(tree_ptr(node));
}

bool TunerS2ActionBase::isTunerAction(const DeviceAction* action)
{
    return action && (std::strcmp(action->name(), TunerS2ReadAction::kName) == 0 ||
                      std::strcmp(action->name(), TunerS2WriteAction::kName) == 0);
}

int runTunerAction(Device* board, TunerS2ActionBase* action, const QStringList& tunerLabels)
{
    if (!TunerS2ActionBase::isTunerAction(action))
        return DeviceActionResult::NotHandled;
    const auto strings = action->strings();
    switch (action->type()) {
    case DeviceAction::Poll: {
        TunerS2ReadThread thread(board, board->master(), strings, false);
        for (const QString& label : tunerLabels)
            thread.requestRead(label);
        if (!runBoardWorker(&thread,
                            QCoreApplication::translate("QObject", "Опрос устройства")))
            return DeviceActionResult::Cancelled;
        const int code = thread.errorCode();
        // After a cancel or an error the action keeps its earlier sets and statuses, as nothing
        // has been copied yet.
        if (code != 0)
            return code;
        for (int i = 0; i < tunerLabels.size(); ++i) {
            const TunerMenuItems items = thread.values(tunerLabels.at(i));
            // No items means the menu gave nothing to read, and the previous set is kept instead
            // of being overwritten with defaults.
            if (!items.isEmpty())
                action->setParams(i, tunerParamsFromMenuValues(items, *strings));
            action->setStatus(i, thread.status(tunerLabels.at(i)));
        }
        return 0;
    }
    // Saving a changed page on leaving writes it too.
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave: {
        TunerS2WriteThread thread(board, board->master(), strings, false);
        for (int i = 0; i < tunerLabels.size(); ++i)
            thread.setWriteValues(tunerLabels.at(i), tunerMenuValues(action->params(i), *strings));
        if (!runBoardWorker(&thread,
                            QCoreApplication::translate("QObject", "Загрузка устройства")))
            return DeviceActionResult::Cancelled;
        // Unlike the poll, statuses are copied even when the thread ended with an error; a tuner
        // it did not get to shows "< unknown >".
        for (int i = 0; i < tunerLabels.size(); ++i)
            action->setStatus(i, thread.status(tunerLabels.at(i)));
        return thread.errorCode();
    }
    default:
        return DeviceActionResult::NotHandled;
    }
}

}  // namespace TunerOem
