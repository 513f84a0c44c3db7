#pragma once

#include "device/params/io_params.h"
#include "oem/modulation/menu_labels.h"

class TextMenuStringSource;

namespace TunerOem {

using TunerFrequency = IoParamR<uint, 950000, 2150000, 950000>;
using TunerLoFrequency = IoParamR<uint, 0, 13000000, 0>;

// An integer with a set of valid values; a text outside them reads as 0 and fails.
template <int Last>
class TunerEnum : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override { return m_value >= 0 && m_value <= Last; }
    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const TunerEnum<Last>*>(&other);
        return o && o->value() == value();
    }
};

// LNB supply: 0 off, 1 13 V (vertical), 2 18 V (horizontal).
class LnbPower : public TunerEnum<2>
{
public:
    enum { Off = 0, Vertical = 1, Horizontal = 2 };
    using TunerEnum::TunerEnum;
};

// DiSEqC port: 1..4 for A..D, 0 none.
class DiseqC : public TunerEnum<4>
{
public:
    using TunerEnum::TunerEnum;
};

// The six values a DVB-S/S2 tuner is set by.
class TunerParams : public IoParams
{
public:
    enum Id { Freq = 1020, LoFreq = 1021, SymbRate = 1022, LnbPwr = 1023, LnbTone = 1024,
              Diseqc = 1025 };
    static constexpr char kTypeId[] = "tuner_oem_params";

    TunerParams();
    TunerParams(const TunerParams& other);
    const char* typeId() const override { return kTypeId; }

    // The other set's values under the range rules; itself: nothing.
    void assign(const TunerParams& other);

    uint frequency() const;
    uint loFrequency() const;
    int symbolRate() const;
    int lnbPower() const;
    bool lnbTone() const;
    int diseqc() const;
    // Stored as given; the range rules apply on assign and when reading text.
    void setFrequency(uint kHz);
    void setLoFrequency(uint kHz);
    void setSymbolRate(int ksyms);
    void setLnbPower(int power);
    void setLnbTone(bool on);
    void setDiseqc(int port);
};

// Menu label -> value text, one entry for each of the six ids.
MenuItemValues tunerParamsToMenu(const TunerParams& params, const TextMenuStringSource& source);
// The set read from a board's tuner screen; *ok true only for a non-empty map whose known
// entries were all recognised. The LO frequency is read only where the board's texts give it
// an item of their own.
TunerParams tunerParamsFromMenu(const MenuItemValues& items, const TextMenuStringSource& source,
                                bool* ok = nullptr);

}  // namespace TunerOem
