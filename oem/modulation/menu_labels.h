#pragma once

#include <QMap>
#include <QString>

// Indices of the text-menu modulator boards' labels (their string sources) that the parameter
// conversions use.
namespace ModulatorLabels {
constexpr unsigned Enabled = 0;
constexpr unsigned Disabled = 1;
constexpr unsigned ExternalClk = 18;
constexpr unsigned Tuner = 19;
constexpr unsigned InputDisabled = 20;
constexpr unsigned Frequency = 25;
constexpr unsigned LoFrequencyItem = 26;
constexpr unsigned Symbolrate = 27;
constexpr unsigned LncPower = 28;
constexpr unsigned LncTone = 29;
constexpr unsigned LncSat = 30;
constexpr unsigned OutputFrequency = 35;
constexpr unsigned Attenuation = 36;
constexpr unsigned CarrierOnly = 37;
constexpr unsigned Spectrum = 40;
constexpr unsigned SpectrumNormal = 42;
constexpr unsigned SpectrumInverse = 43;
constexpr unsigned OutputSwitch = 44;
constexpr unsigned OutputOn = 46;
constexpr unsigned OutputOff = 47;
}  // namespace ModulatorLabels

// Items of one menu screen: label as the board prints it -> value text.
using MenuItemValues = QMap<QString, QString>;

class IoParam;

// Reads the parameter from the first blank-separated word of a menu value ("2000000 kHz");
// false for a text without words or one the parameter refuses.
bool setParamFromMenuValue(const QString& value, IoParam& param);
