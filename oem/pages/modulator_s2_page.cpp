/*
 * Ties the modulation and HF editors to actions that read and write both as parts of one exchange.
 * A poll asks for both parts, and actionDone puts the result into the editors; a write collects
 * both editors' values before it is handed out. Loading from the model goes through the base page,
 * which leaves the HF node to loadHfFromModel.
 */
#include "oem/pages/modulator_s2_page.h"

#include <memory>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "oem/modulation/modulator_s2_actions.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"

namespace ModulatorOemUi {

ModulatorS2Page::ModulatorS2Page(Device* device, QWidget* parent)
    : ModulatorModulationPage("modulator-s2-page", 5650, ModulatorOem::hfAttenuationRange, device,
                              parent, new HFSettingsWidget2)
{
    paramsWidget()->setDisplayFlags(ModulationUi::ModulationBaseWidget::HideSymbolRateHint);
}

HFSettingsWidget2* ModulatorS2Page::hfWidget2() const
{
    // The constructor hands the base an HFSettingsWidget2, which is what makes this cast valid.
    return static_cast<HFSettingsWidget2*>(hfWidget());
}

void ModulatorS2Page::loadHfFromModel(Device* device)
{
    // The node is a copy owned here: it is read first and then freed. Without one the HF editor
    // keeps what it shows.
    if (tree_node* node = device->copySettingsNode(ModulatorOem::HfOutputParams2::kTypeId)) {
        ModulatorOem::HfOutputParams2 hf;
        hf.fromNode(node);
        tree_free(node);
        hfWidget2()->setParams(hf);
    }
}

bool ModulatorS2Page::showHfDefaults(uint kHz)
{
    const ModulatorOem::HfOutputParams2 hf(kHz);
    // Compared before setParams, which would make both sides equal.
    const bool differs = hf != hfWidget2()->params();
    hfWidget2()->setParams(hf);
    return differs;
}

DeviceAction* ModulatorS2Page::createAction(int type, QString* error, QWidget** focus)
{
    using ModulatorOem::ModulatorS2ActionBase;
    if (type == DeviceAction::Poll)
        return new ModulatorOem::ModulatorDvbS2ReadAction(
            {ModulatorS2ActionBase::HfPart, ModulatorS2ActionBase::ModulationPart});
    if (type != DeviceAction::Write && type != DeviceAction::WriteOnLeave) {
        if (error)
            *error = internalErrorText(unknownTypeError());
        return nullptr;
    }
    // Held by a unique_ptr so that the early return below frees the action when the modulation
    // editor throws.
    auto action = std::make_unique<ModulatorOem::ModulatorDvbS2WriteAction>(type);
    action->setHfParams(hfWidget2()->params());
    try {
        action->setModulationParams(paramsWidget()->params(paramsWidget()->currentModulation()));
    } catch (const GuiException& e) {
        if (error)
            *error = e.message();
        if (focus)
            *focus = e.widget;
        return nullptr;
    }
    return action.release();
}

void ModulatorS2Page::actionDone(DeviceAction* action)
{
    // This check must come before the static_cast below, since actions of other kinds may arrive
    // here.
    if (!ModulatorOem::ModulatorS2ActionBase::isS2Action(action))
        return;
    if (action->type() == DeviceAction::Poll) {
        auto* read = static_cast<ModulatorOem::ModulatorS2ActionBase*>(action);
        // A poll that brought no modulation set leaves that editor and the chosen system alone;
        // the HF values are shown either way.
        if (const Modulation::ModulationParamsPtr set = read->modulationParams()) {
            paramsWidget()->setParams(set);
            setCurrentModulation(set->modulation());
        }
        hfWidget2()->setParams(read->hfParams());
    } else if (action->type() != DeviceAction::Write &&
               action->type() != DeviceAction::WriteOnLeave) {
        return;
    }
    // Comes last because setCurrentModulation above can mark the page as changed.
    rebase();
}

}  // namespace ModulatorOemUi
