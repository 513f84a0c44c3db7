#include "oem/tuner/tuner_params.h"

#include "device/textmenu/text_menu_string_source.h"

namespace TunerOem {

namespace {

using IntParam = IoParamT<int, 0>;
using BoolParam = IoParamT<bool, false>;

template <class P>
const P* as(const IoParams& set, int id)
{
    return dynamic_cast<const P*>(set.constParam(id));
}

template <class P>
P* asMutable(IoParams& set, int id)
{
    return dynamic_cast<P*>(set.param(id));
}

}  // namespace

TunerParams::TunerParams()
{
    addParam(Freq, "freq", new TunerFrequency);
    addParam(LoFreq, "lo_freq", new TunerLoFrequency);
    addParam(SymbRate, "symb_rate", new IntParam);
    addParam(LnbPwr, "lnb_pwr", new LnbPower);
    addParam(LnbTone, "lnb_tone", new BoolParam);
    addParam(Diseqc, "diseqc", new DiseqC);
}

TunerParams::TunerParams(const TunerParams& other) : IoParams(other)
{
    addParam(Freq, other.paramKey(Freq).constData(), new TunerFrequency(other.frequency()));
    addParam(LoFreq, other.paramKey(LoFreq).constData(), new TunerLoFrequency(other.loFrequency()));
    addParam(SymbRate, other.paramKey(SymbRate).constData(), new IntParam(other.symbolRate()));
    addParam(LnbPwr, other.paramKey(LnbPwr).constData(), new LnbPower(other.lnbPower()));
    addParam(LnbTone, other.paramKey(LnbTone).constData(), new BoolParam(other.lnbTone()));
    addParam(Diseqc, other.paramKey(Diseqc).constData(), new DiseqC(other.diseqc()));
}

void TunerParams::assign(const TunerParams& other)
{
    if (&other == this)
        return;
    const uint f = other.frequency();
    setFrequency(TunerFrequency::inRange(f) ? f : TunerFrequency::defaultValue());
    const uint lo = other.loFrequency();
    setLoFrequency(TunerLoFrequency::inRange(lo) ? lo : TunerLoFrequency::defaultValue());
    setSymbolRate(other.symbolRate());
    setLnbPower(other.lnbPower());
    setLnbTone(other.lnbTone());
    setDiseqc(other.diseqc());
}

uint TunerParams::frequency() const { return as<TunerFrequency>(*this, Freq)->value(); }
uint TunerParams::loFrequency() const { return as<TunerLoFrequency>(*this, LoFreq)->value(); }
int TunerParams::symbolRate() const { return as<IntParam>(*this, SymbRate)->value(); }
int TunerParams::lnbPower() const { return as<LnbPower>(*this, LnbPwr)->value(); }
bool TunerParams::lnbTone() const { return as<BoolParam>(*this, LnbTone)->value(); }
int TunerParams::diseqc() const { return as<DiseqC>(*this, Diseqc)->value(); }

void TunerParams::setFrequency(uint kHz) { asMutable<TunerFrequency>(*this, Freq)->setValue(kHz); }
void TunerParams::setLoFrequency(uint kHz)
{
    asMutable<TunerLoFrequency>(*this, LoFreq)->setValue(kHz);
}
void TunerParams::setSymbolRate(int ksyms) { asMutable<IntParam>(*this, SymbRate)->setValue(ksyms); }
void TunerParams::setLnbPower(int power) { asMutable<LnbPower>(*this, LnbPwr)->setValue(power); }
void TunerParams::setLnbTone(bool on) { asMutable<BoolParam>(*this, LnbTone)->setValue(on); }
void TunerParams::setDiseqc(int port) { asMutable<DiseqC>(*this, Diseqc)->setValue(port); }

MenuItemValues tunerParamsToMenu(const TunerParams& params, const TextMenuStringSource& source)
{
    MenuItemValues items;
    for (int id : {TunerParams::Freq, TunerParams::LoFreq, TunerParams::SymbRate,
                   TunerParams::LnbPwr, TunerParams::LnbTone, TunerParams::Diseqc})
        items.insert(source.paramName(id), source.valueText(id, *params.constParam(id)));
    return items;
}

TunerParams tunerParamsFromMenu(const MenuItemValues& items, const TextMenuStringSource& source,
                                bool* ok)
{
    TunerParams set;
    bool all = !items.isEmpty();
    const auto is = [&source](const QString& label, int id) {
        return label.compare(source.paramName(id), Qt::CaseInsensitive) == 0;
    };
    // The value whose menu text equals `text` exactly, or -1.
    const auto valueOfText = [&source](int id, const QString& text, int first, int last) {
        for (int v = first; v <= last; ++v)
            if (text == source.valueText(id, IntParam(v)))
                return v;
        return -1;
    };
    // Only texts that give the LO an item of their own (the tuner boards') read it back.
    const bool namesLo = source.paramName(TunerParams::LoFreq) !=
                         source.TextMenuStringSource::paramName(TunerParams::LoFreq);
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        const QString& label = it.key();
        const QString& value = it.value();
        if (is(label, TunerParams::Freq)) {
            TunerFrequency f;
            if (setParamFromMenuValue(value, f))
                set.setFrequency(f.value());
            else
                all = false;
        } else if (namesLo && is(label, TunerParams::LoFreq)) {
            // Read back, so that a write after a poll keeps the board's LO.
            TunerLoFrequency lo;
            if (setParamFromMenuValue(value, lo))
                set.setLoFrequency(lo.value());
            else
                all = false;
        } else if (is(label, TunerParams::SymbRate)) {
            IntParam s;
            if (setParamFromMenuValue(value, s))
                set.setSymbolRate(s.value());
            else
                all = false;
        } else if (is(label, TunerParams::LnbPwr)) {
            const int v = valueOfText(TunerParams::LnbPwr, value, 0, 2);
            if (v >= 0)
                set.setLnbPower(v);
            else
                all = false;
        } else if (is(label, TunerParams::LnbTone)) {
            if (value == source.valueText(TunerParams::LnbTone, BoolParam(false)))
                set.setLnbTone(false);
            else if (value == source.valueText(TunerParams::LnbTone, BoolParam(true)))
                set.setLnbTone(true);
            else
                all = false;
        } else if (is(label, TunerParams::Diseqc)) {
            const int v = valueOfText(TunerParams::Diseqc, value, 1, 4);
            if (v >= 0)
                set.setDiseqc(v);
            else
                all = false;
        }
    }
    if (ok)
        *ok = all;
    return set;
}

}  // namespace TunerOem
