/*
 * Supplies the texts by which tuner menus are recognised and filled in. Label indices, parameter
 * ids and values each map to a text, and both the reading and the writing walk look for these
 * texts on the board's screens. The single board changes a few labels and inherits the rest,
 * because paramName goes through the virtual label.
 */
#include "oem/tuner/tuner_strings.h"

#include <array>

#include "device/params/io_param.h"
#include "oem/tuner/tuner_params.h"

namespace TunerOem {

namespace {

const QString kUnknown = QStringLiteral("unknown");

// The position is the index used by TunerLabels, so inserting a text shifts those after it. "Show
// Status" stands at both 4 and 7; the walks use 4.
constexpr std::array<const char*, 23> kDualLabels = {
    "Stv0900",          "Status",         "Tuner 1 Settings",       "Tuner 2 Settings",
    "Show Status",      "Tuner 1 Status", "Tuner 2 Status",         "Show Status",
    "Frequency",        "LO Frequency",   "Symbolrate",             "LNB Power",
    "LNB 22kHz Tone",   "LNB Sat",        "Profile",                "Select LNB Power:",
    "Select LNB 22kHz Tone:", "Select LNB Sat:", "Select Profile:", "unknown",
    "unknown",          "Broadcast",      "Expert"};

}  // namespace

QString TunerS2DualStringSource::label(unsigned int index) const
{
    return index < kDualLabels.size() ? QString::fromLatin1(kDualLabels[index]) : kUnknown;
}

QString TunerS2DualStringSource::paramName(int id) const
{
    switch (id) {
    case TunerParams::Freq: return label(TunerLabels::Frequency);
    case TunerParams::LoFreq: return label(TunerLabels::LoFrequency);
    case TunerParams::SymbRate: return label(TunerLabels::Symbolrate);
    case TunerParams::LnbPwr: return label(TunerLabels::LnbPower);
    case TunerParams::LnbTone: return label(TunerLabels::LnbTone);
    case TunerParams::Diseqc: return label(TunerLabels::LnbSat);
    default: return kUnknown;
    }
}

QString TunerS2DualStringSource::valueText(int id, const IoParam& param) const
{
    bool ok = false;
    // The number is taken from the parameter's text and not its type, so the IntParam passed by
    // tunerParamsFromMenu gives the same text as an LnbPower or DiseqC.
    const int v = param.toString().toInt(&ok, 10);
    if (ok) {
        if (id == TunerParams::LnbPwr && v >= 0 && v <= 2) {
            static const char* const power[] = {"off", "Vertical (13V)", "Horizontal (18V)"};
            return QString::fromLatin1(power[v]);
        }
        if (id == TunerParams::LnbTone)
            return v != 0 ? QStringLiteral("On (High)") : QStringLiteral("Off (Low)");
        // Port 3 gives 'A' + 3 - 1, that is "C". Port 0 has no letter and goes to the base class.
        if (id == TunerParams::Diseqc && v >= 1 && v <= 4)
            return QString(QLatin1Char(char('A' + v - 1)));
    }
    return TextMenuStringSource::valueText(id, param);
}

QString TunerS2SingleStringSource::label(unsigned int index) const
{
    // Indices 5 and 6 have no constant in TunerLabels; they are the status titles of the first and
    // second tuner.
    switch (index) {
    case TunerLabels::Tuner1: return QStringLiteral("Tuner Settings");
    case TunerLabels::Tuner2: return {};
    case 5: return QStringLiteral("Tuner Status");
    case 6: return {};
    default: return TunerS2DualStringSource::label(index);
    }
}

void registerTunerStringSources(TextMenuStringSourceRegistry& registry)
{
    registry.registerSource(641, new TunerS2DualStringSource);
    registry.registerSource(961, new TunerS2SingleStringSource);
}

}  // namespace TunerOem
