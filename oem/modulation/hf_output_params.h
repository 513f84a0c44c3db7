#pragma once

#include <initializer_list>

#include "device/params/io_params.h"
#include "oem/modulation/menu_labels.h"
#include "oem/modulation/value_range.h"

class TextMenuStringSource;

namespace ModulatorOem {

using OutFrequency = IoParamR<uint, 65000, 33010000, 2000000>;
using LoFrequency = IoParamR<uint, 0, 20000000, 0>;

// What both boards' HF output sets hold besides the LO, under ids of their own: output
// frequency, attenuation, spectrum inversion, carrier only and the output switch.
class HfOutputBase : public IoParams
{
public:
    uint frequency() const;
    int attenuation() const;
    bool spectrumInverted() const;
    bool carrierOnly() const;
    bool outputEnabled() const;
    void setAttenuation(int dB);
    void setSpectrumInverted(bool on);
    void setCarrierOnly(bool on);
    void setOutputEnabled(bool on);

protected:
    struct Ids
    {
        int freq, att, inv, carrier, enabled;
    };
    struct Slot
    {
        int id;
        const char* key;
    };

    explicit HfOutputBase(const Ids& ids) : m_ids(ids) {}
    HfOutputBase(const HfOutputBase& other) : IoParams(other), m_ids(other.m_ids) {}

    // The parameters of `table` in their order, each under the other set's key when it has one.
    void addSlots(std::initializer_list<Slot> table, const IoParams* keysFrom = nullptr);
    void setFrequencyValue(uint kHz);
    // The five values the other set holds under the same ids; with `clamp` an output frequency
    // out of range gives the default.
    void copyValues(const IoParams& other, bool clamp);

private:
    Ids m_ids;
};

// The HF output of a text-menu modulator board.
class HfOutputParams : public HfOutputBase
{
public:
    enum Id { Freq = 1040, LoFreq = 1041, Att = 1042, InvSpectrum = 1043, CarrierOnly = 1044,
              OutputEnabled = 1045 };
    static constexpr char kTypeId[] = "hf_out_params";

    // An output frequency outside its range gives the default.
    explicit HfOutputParams(uint outputFrequency = OutFrequency::defaultValue());
    // Keys and values as the other set has them, unchecked; an id it lacks takes its default.
    HfOutputParams(const HfOutputParams& other);
    explicit HfOutputParams(const IoParams& other);

    const char* typeId() const override { return kTypeId; }

    // The values of a set holding the six ids, under the range rules; itself: nothing.
    void assign(const IoParams& other);

    uint loFrequency() const;
    void setFrequency(uint kHz) { setFrequencyValue(kHz); }
    void setLoFrequency(uint kHz);

private:
    void addOwn(const IoParams* keysFrom = nullptr);
    void copyFrom(const IoParams& other);
};

// The HF output of the tagged-protocol modulator board.
class HfOutputParams2 : public HfOutputBase
{
public:
    enum Id { Freq = 1070, Att = 1071, InvSpectrum = 1072, CarrierOnly = 1073,
              OutputEnabled = 1074 };
    static constexpr char kTypeId[] = "hf_out_params2";

    // An output frequency outside its range gives the default.
    explicit HfOutputParams2(uint outputFrequency = OutFrequency::defaultValue());
    HfOutputParams2(const HfOutputParams2& other);
    // The five values and each key as the other set has them.
    explicit HfOutputParams2(const IoParams& other);
    // The five values, the frequency under the range rule.
    HfOutputParams2& operator=(const HfOutputParams2& other);

    const char* typeId() const override { return kTypeId; }

    // Out of range: the default.
    void setFrequency(uint kHz);

private:
    void addOwn(const IoParams* keysFrom = nullptr);
};


// The board's input selection: 0 none or unknown, 1 disabled, 2 external clock, 3 tuner.
class InputMode : public IoParamT<int, 0>
{
public:
    enum Mode { None = 0, Disabled = 1, ExternalClock = 2, Tuner = 3 };
    using IoParamT::IoParamT;

    // Empty for a mode without a menu text.
    static QString menuText(int mode, const TextMenuStringSource& source);
    // Trimmed, letter case ignored; 0 when it names no mode.
    static int fromMenuText(const QString& text, const TextMenuStringSource& source);
};

// The LO frequency the modulator pages accept, kHz.
inline constexpr ValueRange loFrequencyRange{0, 20000000, ValueRange::Closed};
// The attenuation of the DVB-S/S2/T board and the tagged-protocol modulator, dB.
inline constexpr ValueRange hfAttenuationRange{0, 36, ValueRange::Closed};
// The small board's attenuation, dB.
inline constexpr ValueRange smallBoardAttenuationRange{-44, 3, ValueRange::Closed};

// The six entries a write walk sets, under the source's labels.
MenuItemValues hfOutputParamsToMenu(const HfOutputParams& params, const TextMenuStringSource& source);
// The set read back from a screen; *ok false for an empty map or an HF entry not recognised
// (that value keeps its default). Other items of the screen are ignored.
HfOutputParams hfOutputParamsFromMenu(const MenuItemValues& items,
                                      const TextMenuStringSource& source, bool* ok = nullptr);

}  // namespace ModulatorOem
