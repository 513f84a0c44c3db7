#include "oem/modulation/hf_output_params.h"

#include <QStringList>

#include "device/textmenu/text_menu_string_source.h"

bool setParamFromMenuValue(const QString& value, IoParam& param)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !words.isEmpty() && param.fromString(words.first());
}

namespace ModulatorOem {

namespace {

using BoolOff = IoParamT<bool, false>;
using BoolOn = IoParamT<bool, true>;
using IntParam = IoParamT<int, 0>;

struct Slot
{
    int id;
    const char* key;
};
constexpr Slot kSlots[] = {{HfOutputParams::Freq, "freq"},
                           {HfOutputParams::LoFreq, "lo_freq"},
                           {HfOutputParams::Att, "att"},
                           {HfOutputParams::InvSpectrum, "inv_spectr"},
                           {HfOutputParams::CarrierOnly, "carr_only"},
                           {HfOutputParams::OutputEnabled, "out_en"}};

IoParam* newDefault(int id)
{
    switch (id) {
    case HfOutputParams::Freq: return new OutFrequency;
    case HfOutputParams::LoFreq: return new LoFrequency;
    case HfOutputParams::Att: return new IntParam;
    case HfOutputParams::OutputEnabled: return new BoolOn;
    default: return new BoolOff;
    }
}

template <class P>
const P* as(const IoParams& set, int id)
{
    return dynamic_cast<const P*>(set.constParam(id));
}

bool sameLabel(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

HfOutputParams::HfOutputParams(uint outputFrequency)
{
    for (const Slot& s : kSlots)
        addParam(s.id, s.key, newDefault(s.id));
    setFrequency(OutFrequency::inRange(outputFrequency) ? outputFrequency
                                                        : OutFrequency::defaultValue());
}

HfOutputParams::HfOutputParams(const HfOutputParams& other) : IoParams(other)
{
    copyFrom(other);
}

HfOutputParams::HfOutputParams(const IoParams& other) { copyFrom(other); }

void HfOutputParams::copyFrom(const IoParams& other)
{
    for (const Slot& s : kSlots) {
        const QByteArray key = other.paramKey(s.id);
        // Without a key the parameter would not be stored: the set's own key stands in.
        addParam(s.id, key.isEmpty() ? s.key : key.constData(), newDefault(s.id));
    }
    if (const auto* p = as<OutFrequency>(other, Freq))
        setFrequency(p->value());
    if (const auto* p = as<LoFrequency>(other, LoFreq))
        setLoFrequency(p->value());
    if (const auto* p = as<IntParam>(other, Att))
        setAttenuation(p->value());
    if (const auto* p = as<BoolOff>(other, InvSpectrum))
        setSpectrumInverted(p->value());
    if (const auto* p = as<BoolOff>(other, CarrierOnly))
        setCarrierOnly(p->value());
    if (const auto* p = as<BoolOn>(other, OutputEnabled))
        setOutputEnabled(p->value());
}

void HfOutputParams::assign(const IoParams& other)
{
    if (&other == this)
        return;
    if (const auto* p = as<OutFrequency>(other, Freq))
        setFrequency(OutFrequency::inRange(p->value()) ? p->value() : OutFrequency::defaultValue());
    if (const auto* p = as<LoFrequency>(other, LoFreq))
        setLoFrequency(LoFrequency::inRange(p->value()) ? p->value() : LoFrequency::defaultValue());
    if (const auto* p = as<IntParam>(other, Att))
        setAttenuation(p->value());
    if (const auto* p = as<BoolOff>(other, InvSpectrum))
        setSpectrumInverted(p->value());
    if (const auto* p = as<BoolOff>(other, CarrierOnly))
        setCarrierOnly(p->value());
    if (const auto* p = as<BoolOn>(other, OutputEnabled))
        setOutputEnabled(p->value());
}

uint HfOutputParams::frequency() const { return as<OutFrequency>(*this, Freq)->value(); }
uint HfOutputParams::loFrequency() const { return as<LoFrequency>(*this, LoFreq)->value(); }
int HfOutputParams::attenuation() const { return as<IntParam>(*this, Att)->value(); }
bool HfOutputParams::spectrumInverted() const { return as<BoolOff>(*this, InvSpectrum)->value(); }
bool HfOutputParams::carrierOnly() const { return as<BoolOff>(*this, CarrierOnly)->value(); }
bool HfOutputParams::outputEnabled() const { return as<BoolOn>(*this, OutputEnabled)->value(); }

void HfOutputParams::setFrequency(uint kHz) { static_cast<OutFrequency*>(param(Freq))->setValue(kHz); }
void HfOutputParams::setLoFrequency(uint kHz)
{
    static_cast<LoFrequency*>(param(LoFreq))->setValue(kHz);
}
void HfOutputParams::setAttenuation(int dB) { static_cast<IntParam*>(param(Att))->setValue(dB); }
void HfOutputParams::setSpectrumInverted(bool on)
{
    static_cast<BoolOff*>(param(InvSpectrum))->setValue(on);
}
void HfOutputParams::setCarrierOnly(bool on)
{
    static_cast<BoolOff*>(param(CarrierOnly))->setValue(on);
}
void HfOutputParams::setOutputEnabled(bool on)
{
    static_cast<BoolOn*>(param(OutputEnabled))->setValue(on);
}

QString InputMode::menuText(int mode, const TextMenuStringSource& source)
{
    switch (mode) {
    case Disabled: return source.label(ModulatorLabels::InputDisabled);
    case ExternalClock: return source.label(ModulatorLabels::ExternalClk);
    case Tuner: return source.label(ModulatorLabels::Tuner);
    default: return {};
    }
}

int InputMode::fromMenuText(const QString& text, const TextMenuStringSource& source)
{
    const QString t = text.trimmed();
    if (sameLabel(t, source.label(ModulatorLabels::ExternalClk)))
        return ExternalClock;
    if (sameLabel(t, source.label(ModulatorLabels::Tuner)))
        return Tuner;
    if (sameLabel(t, source.label(ModulatorLabels::InputDisabled)))
        return Disabled;
    return None;
}

MenuItemValues hfOutputParamsToMenu(const HfOutputParams& params, const TextMenuStringSource& source)
{
    using namespace ModulatorLabels;
    MenuItemValues items;
    items.insert(source.label(OutputFrequency), QString::number(params.frequency()));
    items.insert(source.label(LoFrequencyItem), QString::number(params.loFrequency()));
    items.insert(source.label(Attenuation), QString::number(params.attenuation()));
    items.insert(source.label(Spectrum),
                 source.label(params.spectrumInverted() ? SpectrumInverse : SpectrumNormal));
    items.insert(source.label(CarrierOnly), source.label(params.carrierOnly() ? Enabled : Disabled));
    items.insert(source.label(OutputSwitch), source.label(params.outputEnabled() ? OutputOn : OutputOff));
    return items;
}

HfOutputParams hfOutputParamsFromMenu(const MenuItemValues& items,
                                      const TextMenuStringSource& source, bool* ok)
{
    using namespace ModulatorLabels;
    HfOutputParams set;
    if (items.isEmpty()) {
        if (ok)
            *ok = false;
        return set;
    }
    // A two-valued item: false, true, or not recognised.
    const auto choice = [&source](const QString& value, unsigned off, unsigned on) -> int {
        if (sameLabel(value, source.label(off)))
            return 0;
        if (sameLabel(value, source.label(on)))
            return 1;
        return -1;
    };
    bool all = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        const QString& label = it.key();
        const QString& value = it.value();
        if (sameLabel(label, source.label(OutputFrequency))) {
            OutFrequency f;
            if (setParamFromMenuValue(value, f))
                set.setFrequency(f.value());
            else
                all = false;
        } else if (sameLabel(label, source.label(LoFrequencyItem))) {
            ModulatorOem::LoFrequency f;
            if (setParamFromMenuValue(value, f))
                set.setLoFrequency(f.value());
            else
                all = false;
        } else if (sameLabel(label, source.label(Attenuation))) {
            IntParam a;
            if (setParamFromMenuValue(value, a))
                set.setAttenuation(a.value());
            else
                all = false;
        } else if (sameLabel(label, source.label(Spectrum))) {
            const int v = choice(value, SpectrumNormal, SpectrumInverse);
            if (v >= 0)
                set.setSpectrumInverted(v == 1);
            else
                all = false;
        } else if (sameLabel(label, source.label(CarrierOnly))) {
            const int v = choice(value, Disabled, Enabled);
            if (v >= 0)
                set.setCarrierOnly(v == 1);
            else
                all = false;
        } else if (sameLabel(label, source.label(OutputSwitch))) {
            const int v = choice(value, OutputOff, OutputOn);
            if (v >= 0)
                set.setOutputEnabled(v == 1);
            else
                all = false;
        }
    }
    if (ok)
        *ok = all;
    return set;
}

}  // namespace ModulatorOem
