/*
 * Converts the small board's menu texts to the action's typed sets and back, one menu section at a
 * time. Reading goes through the input, modulator and HF sections in turn; the spectrum and
 * modulation texts found among the modulator items are held back until the HF set is built.
 * Writing makes the reverse move, taking both out of the HF set and putting them into the
 * modulator items. Sections missing from the source are left out on both paths.
 */
#include "oem/textmenu/modulator_smod_menu.h"

#include "device/textmenu/text_menu_string_source.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/textmenu/modulator_s_menu.h"
#include "oem/tuner/tuner_params.h"

namespace ModulatorOem {

using namespace ModulatorLabels;

namespace {

constexpr int kDvbS = 2;

// The value of the item whatever the case of its label; `found` tells whether there was one.
QString valueOfLabel(const MenuItemValues& items, const QString& label, bool* found = nullptr)
{
    // Keyed lookup would need the exact case, so the items are scanned instead; if two labels
    // differ only in case, the first in iteration order wins.
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (it.key().compare(label, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return it.value();
        }
    }
    if (found)
        *found = false;
    return {};
}

}  // namespace

// The modulator section has to be handled before the HF one, which uses two of its items. A
// section that is absent leaves the matching set of the action untouched.
void modulatorSModParamsFromMenu(const MenuSectionValues& values,
                                 const TextMenuStringSource& strings, const ModulatorDvbInfo& info,
                                 ModulatorStrActionBase* action)
{
    if (!action)
        return;
    if (values.contains(InputSection)) {
        const MenuItemValues items = values.value(InputSection);
        bool hasMode = false;
        const QString mode = valueOfLabel(items, strings.label(Mode), &hasMode);
        // Without a "Mode" item the input becomes None, while the tuner values are still taken
        // from the same items.
        const int input = hasMode ? InputMode::fromMenuText(mode, strings) : int(InputMode::None);
        action->setInput(input, TunerOem::tunerParamsFromMenu(items, strings));
    }
    // The flags tell a missing item from one whose text is empty; only items that were present may
    // override the HF set.
    bool hasSpectrum = false;
    bool hasModulation = false;
    QString spectrum;
    QString modulation;
    if (values.contains(ModulatorSection)) {
        const MenuItemValues items = values.value(ModulatorSection);
        Modulation::ModulationParamsPtr set =
            Modulation::ModulationParams::fromMenuValues(items, strings);
        const QList<int> constellations = info.constellations(kDvbS);
        // An empty constellation list keeps what the menu gave, and the cast skips a parameter
        // that is not a plain int.
        if (set->modulation() == kDvbS && !constellations.isEmpty()) {
            if (auto* c = dynamic_cast<IoParamT<int, 0>*>(
                    set->param(Modulation::ModulationParams::ConstellationId)))
                c->setValue(constellations.first());
        }
        action->setModulationParams(set);
        hasSpectrum = items.contains(strings.label(Spectrum));
        spectrum = items.value(strings.label(Spectrum));
        hasModulation = items.contains(strings.label(ModulationItem));
        modulation = items.value(strings.label(ModulationItem));
    }
    if (values.contains(HfSection)) {
        // A copy, so that adding the spectrum does not change the caller's values.
        MenuItemValues items = values.value(HfSection);
        if (hasSpectrum)
            items.insert(strings.label(Spectrum), spectrum);
        HfOutputParams hf = hfOutputParamsFromMenu(items, strings);
        // The comparison is exact: "Carrier Only" gives true, "Enabled" gives false.
        if (hasModulation)
            hf.setCarrierOnly(modulation == QLatin1String("Carrier Only"));
        action->setHfOutputParams(hf);
    }
}

MenuSectionValues modulatorSModParamsToMenu(const ModulatorStrActionBase& action,
                                            const TextMenuStringSource& strings)
{
    MenuSectionValues values;
    if (action.hasSection(InputSection))
        values.insert(InputSection, modulatorInputToMenu(action, strings));
    // Two sections feed these items, so an action with only the HF section still yields modulator
    // values, and the writer then runs its modulator steps too.
    MenuItemValues modulator;
    const Modulation::ModulationParamsPtr set = action.modulationParams();
    const int system = set ? set->modulation() : 0;
    // A set without a system names no standard: nothing of it is written.
    if (action.hasSection(ModulatorSection) && system >= 1 && system <= 3)
        modulator = set->menuValues(strings);
    if (action.hasSection(HfSection)) {
        const HfOutputParams params = action.hfOutputParams();
        MenuItemValues hf = hfOutputParamsToMenu(params, strings);
        modulator.insert(strings.label(ModulationItem),
                         params.carrierOnly() ? strings.label(CarrierOnly)
                                              : strings.label(ModulationEnabled));
        const QString spectrum = strings.label(Spectrum);
        // Taking the item out moves it, so the spectrum is not also written through the HF menu.
        if (hf.contains(spectrum))
            modulator.insert(spectrum, hf.take(spectrum));
        values.insert(HfSection, hf);
    }
    if (!modulator.isEmpty())
        values.insert(ModulatorSection, modulator);
    // The value stays empty: the key alone asks the writer to read the status back.
    if (action.hasSection(StatusSection))
        values.insert(StatusSection, {});
    return values;
}

}  // namespace ModulatorOem
