#include "oem/modulation/hf_output_params.h"

#include <QStringList>

#include "device/textmenu/text_menu_string_source.h"

bool setParamFromMenuValue(const QString& value, IoParam& param)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !words.isEmpty() && param.fromString(words.first());
}

void readMenuChoice(const QString& value, const QStringList& texts, Qt::CaseSensitivity cs,
                    bool& all, const std::function<void(int)>& apply)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (value.compare(texts.at(i), cs) == 0) {
            apply(i);
            return;
        }
    }
    all = false;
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

namespace {

constexpr Slot kSlots2[] = {{HfOutputParams2::Freq, "freq"},
                            {HfOutputParams2::Att, "att"},
                            {HfOutputParams2::InvSpectrum, "inv_spectr"},
                            {HfOutputParams2::CarrierOnly, "carr_only"},
                            {HfOutputParams2::OutputEnabled, "out_en"}};

IoParam* newDefault2(int id)
{
    switch (id) {
    case HfOutputParams2::Freq: return new OutFrequency;
    case HfOutputParams2::Att: return new IntParam;
    case HfOutputParams2::OutputEnabled: return new BoolOn;
    default: return new BoolOff;
    }
}

}  // namespace

HfOutputParams2::HfOutputParams2(uint outputFrequency)
{
    for (const Slot& s : kSlots2)
        addParam(s.id, s.key, newDefault2(s.id));
    setFrequency(outputFrequency);
}

HfOutputParams2::HfOutputParams2(const HfOutputParams2& other) : IoParams(other)
{
    copyFrom(other);
}

HfOutputParams2::HfOutputParams2(const IoParams& other) { copyFrom(other); }

void HfOutputParams2::copyFrom(const IoParams& other)
{
    for (const Slot& s : kSlots2) {
        const QByteArray key = other.paramKey(s.id);
        addParam(s.id, key.isEmpty() ? s.key : key.constData(), newDefault2(s.id));
    }
    if (const auto* p = as<OutFrequency>(other, Freq))
        static_cast<OutFrequency*>(param(Freq))->setValue(p->value());
    if (const auto* p = as<IntParam>(other, Att))
        setAttenuation(p->value());
    if (const auto* p = as<BoolOff>(other, InvSpectrum))
        setSpectrumInverted(p->value());
    if (const auto* p = as<BoolOff>(other, CarrierOnly))
        setCarrierOnly(p->value());
    if (const auto* p = as<BoolOn>(other, OutputEnabled))
        setOutputEnabled(p->value());
}

HfOutputParams2& HfOutputParams2::operator=(const HfOutputParams2& other)
{
    if (&other == this)
        return *this;
    setFrequency(other.frequency());
    setAttenuation(other.attenuation());
    setSpectrumInverted(other.spectrumInverted());
    setCarrierOnly(other.carrierOnly());
    setOutputEnabled(other.outputEnabled());
    return *this;
}

uint HfOutputParams2::frequency() const { return as<OutFrequency>(*this, Freq)->value(); }
int HfOutputParams2::attenuation() const { return as<IntParam>(*this, Att)->value(); }
bool HfOutputParams2::spectrumInverted() const
{
    return as<BoolOff>(*this, InvSpectrum)->value();
}
bool HfOutputParams2::carrierOnly() const { return as<BoolOff>(*this, CarrierOnly)->value(); }
bool HfOutputParams2::outputEnabled() const
{
    return as<BoolOn>(*this, OutputEnabled)->value();
}

void HfOutputParams2::setFrequency(uint kHz)
{
    static_cast<OutFrequency*>(param(Freq))
        ->setValue(OutFrequency::inRange(kHz) ? kHz : OutFrequency::defaultValue());
}
void HfOutputParams2::setAttenuation(int dB) { static_cast<IntParam*>(param(Att))->setValue(dB); }
void HfOutputParams2::setSpectrumInverted(bool on)
{
    static_cast<BoolOff*>(param(InvSpectrum))->setValue(on);
}
void HfOutputParams2::setCarrierOnly(bool on)
{
    static_cast<BoolOff*>(param(CarrierOnly))->setValue(on);
}
void HfOutputParams2::setOutputEnabled(bool on)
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
    // Two-valued items: false, then true; their texts compare without regard to case.
    const auto choice = [&source](unsigned off, unsigned on) {
        return QStringList{source.label(off), source.label(on)};
    };
    bool all = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        const QString& label = it.key();
        const QString& value = it.value();
        if (sameLabel(label, source.label(OutputFrequency)))
            readMenuNumber<OutFrequency>(value, all, [&](uint f) { set.setFrequency(f); });
        else if (sameLabel(label, source.label(LoFrequencyItem)))
            readMenuNumber<ModulatorOem::LoFrequency>(value, all,
                                                      [&](uint f) { set.setLoFrequency(f); });
        else if (sameLabel(label, source.label(Attenuation)))
            readMenuNumber<IntParam>(value, all, [&](int a) { set.setAttenuation(a); });
        else if (sameLabel(label, source.label(Spectrum)))
            readMenuChoice(value, choice(SpectrumNormal, SpectrumInverse), Qt::CaseInsensitive,
                           all, [&](int on) { set.setSpectrumInverted(on == 1); });
        else if (sameLabel(label, source.label(CarrierOnly)))
            readMenuChoice(value, choice(Disabled, Enabled), Qt::CaseInsensitive, all,
                           [&](int on) { set.setCarrierOnly(on == 1); });
        else if (sameLabel(label, source.label(OutputSwitch)))
            readMenuChoice(value, choice(OutputOff, OutputOn), Qt::CaseInsensitive, all,
                           [&](int on) { set.setOutputEnabled(on == 1); });
    }
    if (ok)
        *ok = all;
    return set;
}

}  // namespace ModulatorOem
