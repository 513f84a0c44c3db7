#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Indices of the text-menu modulator boards' labels (their string sources) that the parameter
// conversions use.
namespace ModulatorLabels {
constexpr unsigned Enabled = 0;
constexpr unsigned Disabled = 1;
constexpr unsigned MainTitle = 5;
constexpr unsigned Status = 6;
constexpr unsigned Input1Menu = 7;
constexpr unsigned HfMenu = 9;
constexpr unsigned ModulatorMenu = 10;
constexpr unsigned TunerMenu = 11;
constexpr unsigned PsiMenu = 14;
constexpr unsigned BissMenu = 15;
constexpr unsigned Mode = 16;
constexpr unsigned SelectMode = 17;
constexpr unsigned ExternalClk = 18;
constexpr unsigned Tuner = 19;
constexpr unsigned InputDisabled = 20;
constexpr unsigned PsiTables = 21;
constexpr unsigned SelectPsiTables = 22;
constexpr unsigned PsiPass = 23;
constexpr unsigned Frequency = 25;
constexpr unsigned LoFrequencyItem = 26;
constexpr unsigned Symbolrate = 27;
constexpr unsigned LncPower = 28;
constexpr unsigned LncTone = 29;
constexpr unsigned LncSat = 30;
constexpr unsigned SelectLncPower = 31;
constexpr unsigned SelectLncTone = 32;
constexpr unsigned SelectLncSat = 33;
constexpr unsigned ModulatorType = 34;
constexpr unsigned OutputFrequency = 35;
constexpr unsigned Attenuation = 36;
constexpr unsigned CarrierOnly = 37;
constexpr unsigned SelectModulatorType = 38;
constexpr unsigned SelectCarrierOnly = 39;
constexpr unsigned Spectrum = 40;
constexpr unsigned SelectSpectrum = 41;
constexpr unsigned SpectrumNormal = 42;
constexpr unsigned SpectrumInverse = 43;
constexpr unsigned OutputSwitch = 44;
constexpr unsigned SelectOutputSwitch = 45;
constexpr unsigned OutputOn = 46;
constexpr unsigned OutputOff = 47;
constexpr unsigned Standard = 48;
constexpr unsigned Coderate = 49;
constexpr unsigned Framesize = 50;
constexpr unsigned Constellation = 51;
constexpr unsigned Rolloff = 52;
constexpr unsigned Pilots = 53;
constexpr unsigned Bandwidth = 54;
constexpr unsigned CarrierMode = 55;
constexpr unsigned GuardInterval = 56;
constexpr unsigned SelectStandard = 57;
constexpr unsigned SelectCoderate = 58;
constexpr unsigned SelectFramesize = 59;
constexpr unsigned SelectConstellation = 60;
constexpr unsigned SelectRolloff = 61;
constexpr unsigned SelectBandwidth = 63;
constexpr unsigned SelectCarrierMode = 64;
constexpr unsigned SelectGuardInterval = 65;
constexpr unsigned SelectPilots = 62;
// The small DVB-S/S2 board's own.
constexpr unsigned Input2Menu = 8;
constexpr unsigned EncryptionMenu = 15;
constexpr unsigned ModulationItem = 76;
constexpr unsigned SelectModulation = 77;
constexpr unsigned ModulationEnabled = 78;
constexpr unsigned PsiGenerator = 80;
constexpr unsigned SelectPsiGenerator = 81;
constexpr unsigned PsiGeneratorDisabled = 82;
constexpr unsigned EncryptionMode = 83;
constexpr unsigned SelectEncryptionMode = 84;
constexpr unsigned EncryptionDisabled = 85;
constexpr unsigned SerialBridgeMenu = 86;
constexpr unsigned Injection = 87;
constexpr unsigned SelectInjection = 88;
constexpr unsigned InjectionDisabled = 89;
}  // namespace ModulatorLabels

namespace ModulatorOem {
// Menu sections of the text-menu boards.
enum MenuSection { StatusSection = 0, InputSection = 1, HfSection = 2, ModulatorSection = 3 };
}  // namespace ModulatorOem

// Items of one menu screen: label as the board prints it -> value text.
using MenuItemValues = QMap<QString, QString>;

class IoParam;

// Reads the parameter from the first blank-separated word of a menu value ("2000000 kHz");
// false for a text without words or one the parameter refuses.
bool setParamFromMenuValue(const QString& value, IoParam& param);

// The menu readers' two kinds of item. Each hands a recognised value to `apply` and clears
// `all` for one it does not recognise.
// A number in the value's first word, within what the parameter type takes.
template <class P, class Apply>
void readMenuNumber(const QString& value, bool& all, Apply apply)
{
    P param;
    if (setParamFromMenuValue(value, param))
        apply(param.value());
    else
        all = false;
}
// One of the texts; `apply` gets its index.
void readMenuChoice(const QString& value, const QStringList& texts, Qt::CaseSensitivity cs,
                    bool& all, const std::function<void(int)>& apply);
