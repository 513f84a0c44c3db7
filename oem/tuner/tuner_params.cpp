/*
 * Keeps the six tuner values as typed parameters and translates them to and from the board's menu
 * texts. The constructors tie each id to one concrete type, and the getters and setters cast back
 * to that type, so the two must be changed together. tunerParamsToMenu builds the text map for a
 * write; tunerParamsFromMenu goes the other way, matching labels and value texts against the same
 * string source.
 */
#include "oem/tuner/tuner_params.h"

#include "device/textmenu/text_menu_string_source.h"

namespace TunerOem {

namespace {

using IntParam = IoParamT<int, 0>;
using BoolParam = IoParamT<bool, false>;

// The cast gives null when the id holds a parameter of another type. The accessors dereference the
// result directly, so the type named there has to be the one registered by the constructors.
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

// Builds new parameter objects from the other set's values, so changing the copy leaves the
// original as it was. The keys are taken from the other set rather than repeated here.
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
    // A frequency out of range is replaced by the default, not clamped to the nearest limit:
    // 2200000 becomes 950000, not 2150000. An LO frequency out of range becomes 0, which
    // tunerMenuValues then leaves out of a write.
    setFrequency(TunerFrequency::inRange(f) ? f : TunerFrequency::defaultValue());
    const uint lo = other.loFrequency();
    setLoFrequency(TunerLoFrequency::inRange(lo) ? lo : TunerLoFrequency::defaultValue());
    // These four values are taken over as they are, with no range check at this point.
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
    // The map is keyed by the source's names, so the ids need distinct names; a repeated name
    // would replace the earlier entry.
    for (int id : {TunerParams::Freq, TunerParams::LoFreq, TunerParams::SymbRate,
                   TunerParams::LnbPwr, TunerParams::LnbTone, TunerParams::Diseqc})
        items.insert(source.paramName(id), source.valueText(id, *params.constParam(id)));
    return items;
}

TunerParams tunerParamsFromMenu(const MenuItemValues& items, const TextMenuStringSource& source,
                                bool* ok)
{
    TunerParams set;
    // Starts false for an empty map. The helpers below get it by reference and can clear it when a
    // value is not recognised, while an entry with an unknown label is skipped without touching
    // it.
    bool all = !items.isEmpty();
    // Labels match whatever their case, unlike the value texts.
    const auto is = [&source](const QString& label, int id) {
        return label.compare(source.paramName(id), Qt::CaseInsensitive) == 0;
    };
    // The menu texts of the values first..last; the board's value texts compare exactly.
    const auto texts = [&source](int id, int first, int last) {
        QStringList out;
        // The position in this list is the value minus `first`, which the callers must add back.
        // IntParam serves as a plain carrier of the number, since valueText works from the
        // parameter's text.
        for (int v = first; v <= last; ++v)
            out << source.valueText(id, IntParam(v));
        return out;
    };
    // Only texts that give the LO an item of their own (the tuner boards') read it back.
    const bool namesLo = source.paramName(TunerParams::LoFreq) !=
                         source.TextMenuStringSource::paramName(TunerParams::LoFreq);
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        const QString& label = it.key();
        const QString& value = it.value();
        if (is(label, TunerParams::Freq)) {
            readMenuNumber<TunerFrequency>(value, all, [&](uint f) { set.setFrequency(f); });
        } else if (namesLo && is(label, TunerParams::LoFreq)) {
            // Read back, so that a write after a poll keeps the board's LO.
            readMenuNumber<TunerLoFrequency>(value, all, [&](uint f) { set.setLoFrequency(f); });
        } else if (is(label, TunerParams::SymbRate)) {
            readMenuNumber<IntParam>(value, all, [&](int s) { set.setSymbolRate(s); });
        } else if (is(label, TunerParams::LnbPwr)) {
            // The list starts at value 0, so the position is the power itself: "Vertical (13V)" is
            // at 1 and is stored as 1.
            readMenuChoice(value, texts(TunerParams::LnbPwr, 0, 2), Qt::CaseSensitive, all,
                           [&](int v) { set.setLnbPower(v); });
        } else if (is(label, TunerParams::LnbTone)) {
            // Off comes first, so position 1 means the tone is on.
            const QStringList tone{source.valueText(TunerParams::LnbTone, BoolParam(false)),
                                   source.valueText(TunerParams::LnbTone, BoolParam(true))};
            readMenuChoice(value, tone, Qt::CaseSensitive, all,
                           [&](int on) { set.setLnbTone(on == 1); });
        } else if (is(label, TunerParams::Diseqc)) {
            // The list starts at port 1, hence the +1: "C" is at position 2 and is stored as port
            // 3. Port 0 is not in the list, so it is what remains when no letter matches.
            readMenuChoice(value, texts(TunerParams::Diseqc, 1, 4), Qt::CaseSensitive, all,
                           [&](int v) { set.setDiseqc(v + 1); });
        }
    }
    if (ok)
        *ok = all;
    // Values whose items were absent still hold the defaults from the constructor, and `ok` does
    // not report them as missing.
    return set;
}

}  // namespace TunerOem
