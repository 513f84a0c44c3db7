/*
 * Supplies the label texts that the menu code searches for and sends, one table per board, along
 * with readable names and values for the tuner parameters. Labels are addressed by index, so the
 * same menu code can serve both boards. The small board looks in its own sparse table first and
 * falls back to the full table of the other board. Parameter names go through the virtual label(),
 * and so follow the board in use.
 */
#include "oem/textmenu/modulator_strings.h"

#include <QHash>

#include "device/params/io_param.h"
#include "oem/modulation/menu_labels.h"

namespace ModulatorOem {

namespace {

constexpr int kTypeDvbS = 577;
constexpr int kTypeDvbSMod = 769;

// Parameter ids of the tuner set.
constexpr int kFrequency = 1020;
constexpr int kSymbolRate = 1022;
constexpr int kLnbPower = 1023;
constexpr int kLnbTone = 1024;
constexpr int kDiseqc = 1025;

// The position is the label index: 25 is "Frequency", 79 is "Selvina". A text inserted in the
// middle shifts all later indexes, and the small board's overrides with them. Too many entries do
// not compile, but too few leave null pointers at the end.
const char* const kDvbSLabels[ModulatorDvbSStrings::kCount] = {
    "enabled", "disabled", "on", "off", "reset device", "Menu", "Status", "Input 1 Settings",
    "Input 2 Settings", "HF Output Settings", "Modulator Settings", "Tuner Settings",
    "Tuning Settings", "I/Q Calibration", "PSI Settings", "BISS Settings", "Mode", "Select Mode",
    "External CLK", "Tuner", "Disabled", "PSI Tables", "Select PSI Tables:", "pass", "block",
    "Frequency", "LO Frequency", "Symbolrate", "LNC Power", "LNC 22kHz Tone", "LNC Sat",
    "Select LNC Power:", "Select LNC 22kHz Tone:", "Select LNC Sat:", "Modulator Type",
    "Output Frequency", "Attenuation (HF)", "Carrier Only", "Select Modulator Type:",
    "Select Carrier Only:", "Spectrum", "Select Spectrum:", "normal", "inverse", "TX",
    "Select TX:", "enabled", "disabled", "Standard", "Coderate", "Framesize", "Constellation",
    "Rolloff", "Pilots", "Bandwidth", "Carrier Mode", "Guard Interval", "Select Standard:",
    "Select Coderate:", "Select Framesize:", "Select Constellation:", "Select Rolloff:",
    "Select Pilots:", "Select Bandwidth:", "Select Carrier Mode:", "Select Guard Interval:",
    "IDAC Fine Gain", "QDAC Fine Gain", "VCO charge-pump-current", "VCO Power out",
    "VCO ref. trim", "Gain trim",
    // As the board prints it.
    "Auxiliary Fain",
    "Select VCO charge-pump-current:", "Select VCO Power out:", "Product Info", "Serial",
    "Build Date", "Identifier", "Selvina"};

// Holds only the indexes whose text differs. From 76 to 79 the meaning changes as well: "Serial"
// at 76 in the other table is "Modulation" here, and the serial's label is at 106. The table is
// built on the first call and kept.
const QHash<unsigned, const char*>& smallBoardLabels()
{
    static const QHash<unsigned, const char*> labels{
        {5, "Korvane"}, {10, "DVB-S/S2 Settings"}, {15, "Encryption"}, {23, "Pass"},
        {24, "Block"}, {26, "LO Frequency"}, {35, "Frequency"}, {36, "Output Power"},
        {42, "Normal"}, {43, "Inverted"}, {44, "Enable"}, {45, "Select Enable:"}, {46, "Yes"},
        {47, "No"}, {76, "Modulation"}, {77, "Select Modulation:"}, {78, "Enabled"},
        {79, "Disabled"}, {80, "PSI Table Generator"}, {81, "Select PSI Table Generator:"},
        {82, "Disabled"}, {83, "Encryption Mode"}, {84, "Select Encryption Mode:"},
        {85, "Disabled"}, {86, "Serial Bridge Settings"}, {87, "Injection"},
        {88, "Select Injection:"}, {89, "Disabled"}, {90, "FPGA Gain"}, {91, "AD9746 Power Out"},
        {92, "Offset"}, {105, "Product Info"}, {106, "Serial"}, {107, "Build Date"},
        {108, "Identifier"}, {109, "Korvane"}};
    return labels;
}

// Goes through the parameter's text, so it does not depend on the parameter's type; `ok` turns
// false when the text is not a decimal integer.
int valueOf(const IoParam& param, bool* ok)
{
    return param.toString().toInt(ok, 10);
}

}  // namespace

QString ModulatorStringSource::paramName(int id) const
{
    using namespace ModulatorLabels;
    switch (id) {
    case kFrequency: return label(Frequency);
    case kSymbolRate: return label(Symbolrate);
    case kLnbPower: return label(LncPower);
    case kLnbTone: return label(LncTone);
    case kDiseqc: return label(LncSat);
    default: return TextMenuStringSource::paramName(id);
    }
}

// Turns tuner numbers into the words of the board's menu. A power of 1 gives "13V", any tone but 0
// gives "on", and a DiSEqC value of 2 gives 'A' + 2 - 1, which is "B". Numbers out of range, such
// as a power of 3, and text that is not a number go to the base class.
QString ModulatorStringSource::valueText(int id, const IoParam& param) const
{
    bool ok = false;
    const int v = valueOf(param, &ok);
    if (ok) {
        if (id == kLnbPower && v >= 0 && v <= 2) {
            static const char* const power[] = {"off", "13V", "18V"};
            return QString::fromLatin1(power[v]);
        }
        if (id == kLnbTone)
            return v != 0 ? QStringLiteral("on") : QStringLiteral("off");
        if (id == kDiseqc && v >= 1 && v <= 4)
            return QString(QLatin1Char(char('A' + v - 1)));
    }
    return TextMenuStringSource::valueText(id, param);
}

QString ModulatorDvbSStrings::label(unsigned int index) const
{
    // Guards the array access: 79 is the last valid index.
    if (index >= kCount)
        return QStringLiteral("unknown");
    return QString::fromLatin1(kDvbSLabels[index]);
}

QString ModulatorDvbSModStrings::label(unsigned int index) const
{
    const auto& own = smallBoardLabels();
    const auto it = own.constFind(index);
    if (it != own.constEnd())
        return QString::fromLatin1(it.value());
    // The qualified call picks the other board's table directly; a plain label() would call this
    // function again without end. Index 25 is found there, while 100 is in neither table and gives
    // "unknown".
    return ModulatorDvbSStrings::label(index);
}

void registerModulatorStringSources(TextMenuStringSourceRegistry& registry)
{
    registry.registerSource(kTypeDvbS, new ModulatorDvbSStrings);
    registry.registerSource(kTypeDvbSMod, new ModulatorDvbSModStrings);
}

}  // namespace ModulatorOem
