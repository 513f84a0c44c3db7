#pragma once

#include "device/textmenu/text_menu_string_source.h"

namespace TunerOem {

// Indices of the tuner boards' menu texts that the walks use.
namespace TunerLabels {
constexpr unsigned MainTitle = 0;
constexpr unsigned Status = 1;
constexpr unsigned Tuner1 = 2;
constexpr unsigned Tuner2 = 3;
constexpr unsigned ShowStatus = 4;
constexpr unsigned Frequency = 8;
constexpr unsigned LoFrequency = 9;
constexpr unsigned Symbolrate = 10;
constexpr unsigned LnbPower = 11;
constexpr unsigned LnbTone = 12;
constexpr unsigned LnbSat = 13;
constexpr unsigned Profile = 14;
constexpr unsigned SelectLnbPower = 15;
constexpr unsigned SelectLnbTone = 16;
constexpr unsigned SelectLnbSat = 17;
constexpr unsigned SelectProfile = 18;
constexpr unsigned Broadcast = 21;
constexpr unsigned Expert = 22;
}  // namespace TunerLabels

// The dual tuner board's menu texts, compared character for character with its screens.
class TunerS2DualStringSource : public TextMenuStringSource
{
public:
    QString label(unsigned int index) const override;
    // "unknown" for an id outside the tuner set.
    QString paramName(int id) const override;
    QString valueText(int id, const IoParam& param) const override;
};

// The single board names its one tuner without a number.
class TunerS2SingleStringSource : public TunerS2DualStringSource
{
public:
    QString label(unsigned int index) const override;
};

// Registers both boards' sources for the slave search; once, at start-up.
void registerTunerStringSources(
    TextMenuStringSourceRegistry& registry = TextMenuStringSourceRegistry::instance());

}  // namespace TunerOem
