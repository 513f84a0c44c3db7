#pragma once

#include "oem/textmenu/modulator_text_thread.h"

class TextMenuStringSource;

namespace ModulatorOem {

class ModulatorDvbInfo;
class ModulatorStrActionBase;

// The small DVB-S/S2 board's (769) menu values read into the action's sets. Its spectrum
// inversion and carrier-only switch sit in "DVB-S/S2 Settings" but belong to the HF set; a
// DVB-S set gets the first DVB-S constellation the board offers.
void modulatorSModParamsFromMenu(const MenuSectionValues& values,
                                 const TextMenuStringSource& strings, const ModulatorDvbInfo& info,
                                 ModulatorStrActionBase* action);
// The menu values that write the action's sections to the board; the HF set's spectrum and
// carrier-only switch go into the modulator items.
MenuSectionValues modulatorSModParamsToMenu(const ModulatorStrActionBase& action,
                                            const TextMenuStringSource& strings);

}  // namespace ModulatorOem
