/*
 * Translates between the board's menu texts, kept per section as maps from label to value, and the
 * parameter sets of an action. Reading takes the HF section before the modulator section, because
 * the modulator type found there stands in for a missing standard. Writing splits the system up
 * again: the HF items get the modulator type, and for satellite systems the modulator items get
 * the exact standard.
 */
#include "oem/textmenu/modulator_s_menu.h"

#include "device/params/dvb_modulation.h"
#include "device/textmenu/text_menu_string_source.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/tuner/tuner_params.h"

namespace ModulatorOem {

using namespace ModulatorLabels;

namespace {


// The system a menu text names, 0 for none.
int systemOf(const QString& text)
{
    bool ok = false;
    const int system = dvb::parseModulation(text, &ok);
    return ok ? system : 0;
}

// Empty for a system outside DvbT to DvbS2 in enum order; modulatorSParamsToMenu takes the empty
// name as a sign to leave out the set's menu values.
QString systemName(int system)
{
    return system >= dvb::Modulation::DvbT && system <= dvb::Modulation::DvbS2
            ? dvb::modulationName(system) : QString();
}

}  // namespace

void modulatorSParamsFromMenu(const MenuSectionValues& values, const TextMenuStringSource& strings,
                              ModulatorStrActionBase* action)
{
    if (!action)
        return;
    if (values.contains(InputSection)) {
        const MenuItemValues items = values.value(InputSection);
        const QString mode = strings.label(Mode);
        // A section without a mode item sets the mode to None; it does not keep the one the action
        // had before.
        const int input = items.contains(mode) ? InputMode::fromMenuText(items.value(mode), strings)
                                               : int(InputMode::None);
        action->setInput(input, TunerOem::tunerParamsFromMenu(items, strings));
    }
    // Has to be filled before the modulator section is handled, which falls back on it.
    int hfSystem = 0;
    if (values.contains(HfSection)) {
        const MenuItemValues items = values.value(HfSection);
        const QString type = strings.label(ModulatorType);
        if (items.contains(type))
            hfSystem = systemOf(items.value(type));
        action->setHfOutputParams(hfOutputParamsFromMenu(items, strings));
    }
    if (values.contains(ModulatorSection)) {
        // A copy, so the items filled in below reach the parser but not the caller's values.
        MenuItemValues items = values.value(ModulatorSection);
        const QString standard = strings.label(Standard);
        if (!items.contains(standard))
            items.insert(standard, systemName(hfSystem));
        const QString constellation = strings.label(Constellation);
        // Tests the standard after the fallback above, so a DVB-S that came only from the HF
        // menu's type gets its constellation filled in too. A constellation the menu did give is
        // kept.
        if (systemOf(items.value(standard)) == dvb::Modulation::DvbS &&
            !items.contains(constellation))
            items.insert(constellation, dvb::constellationName(1));
        action->setModulationParams(Modulation::ModulationParams::fromMenuValues(items, strings));
    }
}

MenuItemValues modulatorInputToMenu(const ModulatorStrActionBase& action,
                                    const TextMenuStringSource& strings)
{
    MenuItemValues items;
    items.insert(strings.label(Mode), InputMode::menuText(action.inputMode(), strings));
    if (action.inputMode() == InputMode::Tuner) {
        const TunerOem::TunerParams tuner = action.tunerParams();
        const MenuItemValues tunerItems = TunerOem::tunerParamsToMenu(tuner, strings);
        for (auto it = tunerItems.constBegin(); it != tunerItems.constEnd(); ++it)
            items.insert(it.key(), it.value());
        if (tuner.lnbPower() == TunerOem::LnbPower::Off) {
            items.remove(strings.paramName(TunerOem::TunerParams::LnbTone));
            items.remove(strings.paramName(TunerOem::TunerParams::Diseqc));
        }
    }
    return items;
}

MenuSectionValues modulatorSParamsToMenu(const ModulatorStrActionBase& action,
                                         const TextMenuStringSource& strings)
{
    MenuSectionValues values;
    if (action.hasSection(InputSection))
        values.insert(InputSection, modulatorInputToMenu(action, strings));
    const Modulation::ModulationParamsPtr set = action.modulationParams();
    // A set without a system writes nothing: its menu texts would name no standard.
    const int system = set ? set->modulation() : 0;
    MenuItemValues modulator;
    if (action.hasSection(ModulatorSection) && !systemName(system).isEmpty())
        modulator = set->menuValues(strings);
    if (action.hasSection(HfSection)) {
        MenuItemValues hf = hfOutputParamsToMenu(action.hfOutputParams(), strings);
        // DVB-T is named by the type alone, while both satellite systems share the DVB-S2 type and
        // are told apart by the standard: a DVB-S set gives type DVB-S2 and standard DVB-S.
        if (system == dvb::Modulation::DvbT) {
            hf.insert(strings.label(ModulatorType), systemName(dvb::Modulation::DvbT));
        } else if (system == dvb::Modulation::DvbS || system == dvb::Modulation::DvbS2) {
            hf.insert(strings.label(ModulatorType), systemName(dvb::Modulation::DvbS2));
            // Makes the modulator section non-empty even if the action does not list it, so an
            // HF-only write of a DVB-S set also carries a modulator section holding just the
            // standard.
            modulator.insert(strings.label(Standard), systemName(system));
        }
        values.insert(HfSection, hf);
    }
    if (!modulator.isEmpty())
        values.insert(ModulatorSection, modulator);
    // The key alone is the request: the write thread looks only for its presence and then reads
    // the status back.
    if (action.hasSection(StatusSection))
        values.insert(StatusSection, {});
    return values;
}

}  // namespace ModulatorOem
