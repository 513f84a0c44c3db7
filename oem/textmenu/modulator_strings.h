#pragma once

#include "device/textmenu/text_menu_string_source.h"

namespace ModulatorOem {

// The texts of the text-menu modulator boards: the tuner parameters (1020-1025) are named by
// the labels "Frequency", "Symbolrate", "LNC Power", "LNC 22kHz Tone" and "LNC Sat".
class ModulatorStringSource : public TextMenuStringSource
{
public:
    QString paramName(int id) const override;
    QString valueText(int id, const IoParam& param) const override;
};

// The DVB-S/S2/T board (577); "unknown" beyond its table.
class ModulatorDvbSStrings : public ModulatorStringSource
{
public:
    static constexpr unsigned kCount = 80;
    QString label(unsigned int index) const override;
};

// The small DVB-S/S2 board (769): its own texts where it differs, the other board's elsewhere.
class ModulatorDvbSModStrings : public ModulatorDvbSStrings
{
public:
    QString label(unsigned int index) const override;
};

// Registers the two boards' sources for the slave search; once, at start-up.
void registerModulatorStringSources(
    TextMenuStringSourceRegistry& registry = TextMenuStringSourceRegistry::instance());

}  // namespace ModulatorOem
