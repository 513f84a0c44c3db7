#pragma once

#include "oem/textmenu/modulator_text_thread.h"

class TextMenuStringSource;

namespace ModulatorOem {

class ModulatorStrActionBase;

// The DVB-S/S2/T board's (577) menu values read into the action's sets, for the sections the
// values hold: the input mode with the tuner, the HF output, and the modulation set, whose
// standard comes from the HF menu's modulator type when the modulator menu names none.
void modulatorSParamsFromMenu(const MenuSectionValues& values, const TextMenuStringSource& strings,
                              ModulatorStrActionBase* action);
// The menu values that write the action's sections to the board. Without a modulation set no
// modulator item (and no standard) is written.
MenuSectionValues modulatorSParamsToMenu(const ModulatorStrActionBase& action,
                                         const TextMenuStringSource& strings);

// The input section's items: "Mode" and, in tuner mode, the tuner's items (without the tone
// and the satellite when the LNB is unpowered). Both boards write them alike.
MenuItemValues modulatorInputToMenu(const ModulatorStrActionBase& action,
                                    const TextMenuStringSource& strings);

}  // namespace ModulatorOem
