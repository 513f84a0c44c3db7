/*
 * Holds the HF output settings of two modulator boards and translates one of them to and from
 * text-menu entries. The shared base knows its parameters by the ids each subclass passes in; a
 * subclass constructor must add the parameters through addOwn before any value is set or read.
 * Constructing from another set takes its keys and unchecked values, while assigning keeps the own
 * keys and applies the range rules. The menu functions work on labels from a TextMenuStringSource,
 * so writing and reading back must use the same source.
 */
#include "oem/modulation/hf_output_params.h"

#include <QStringList>

#include "device/textmenu/text_menu_string_source.h"

bool setParamFromMenuValue(const QString& value, IoParam& param)
{
    // Only the first word is parsed, so a unit after the number does no harm: "950000 kHz" is read
    // as "950000". An empty or blank value gives false.
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !words.isEmpty() && param.fromString(words.first());
}

void readMenuChoice(const QString& value, const QStringList& texts, Qt::CaseSensitivity cs,
                    bool& all, const std::function<void(int)>& apply)
{
    for (int i = 0; i < texts.size(); ++i) {
        // The whole text must match, spaces included; the position of the first match is what
        // apply receives.
        if (value.compare(texts.at(i), cs) == 0) {
            apply(i);
            return;
        }
    }
    // The flag is only ever cleared here, never set, so a caller can pass the same one through
    // many values and learn at the end whether all were recognised. The setting itself is left
    // alone, as apply is not called.
    all = false;
}

namespace ModulatorOem {

namespace {

using BoolOff = IoParamT<bool, false>;
using BoolOn = IoParamT<bool, true>;
using IntParam = IoParamT<int, 0>;

template <class P>
const P* as(const IoParams& set, int id)
{
    // Null when the set lacks the id or holds another type under it, which lets copyValues probe
    // foreign sets.
    return dynamic_cast<const P*>(set.constParam(id));
}

template <class P>
P* as(IoParams& set, int id)
{
    // Unchecked, unlike the const overload: meant for a set's own ids, whose types addSlots has
    // fixed.
    return static_cast<P*>(set.param(id));
}

bool sameLabel(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The getters dereference without a null check, so they rely on addSlots having created each
// parameter with exactly the type named here.
uint HfOutputBase::frequency() const { return as<OutFrequency>(*this, m_ids.freq)->value(); }
int HfOutputBase::attenuation() const { return as<IntParam>(*this, m_ids.att)->value(); }
bool HfOutputBase::spectrumInverted() const { return as<BoolOff>(*this, m_ids.inv)->value(); }
bool HfOutputBase::carrierOnly() const { return as<BoolOff>(*this, m_ids.carrier)->value(); }
bool HfOutputBase::outputEnabled() const { return as<BoolOn>(*this, m_ids.enabled)->value(); }
void HfOutputBase::setAttenuation(int dB) { as<IntParam>(*this, m_ids.att)->setValue(dB); }
void HfOutputBase::setSpectrumInverted(bool on) { as<BoolOff>(*this, m_ids.inv)->setValue(on); }
void HfOutputBase::setCarrierOnly(bool on) { as<BoolOff>(*this, m_ids.carrier)->setValue(on); }
void HfOutputBase::setOutputEnabled(bool on) { as<BoolOn>(*this, m_ids.enabled)->setValue(on); }
void HfOutputBase::setFrequencyValue(uint kHz) { as<OutFrequency>(*this, m_ids.freq)->setValue(kHz); }

void HfOutputBase::addSlots(std::initializer_list<Slot> table, const IoParams* keysFrom)
{
    for (const Slot& s : table) {
        IoParam* p;
        // The id's role in m_ids picks the type, which must agree with the casts in the getters
        // and setters above. A table id outside the five shared roles becomes an LO frequency, so
        // another kind of parameter would need a branch of its own.
        if (s.id == m_ids.freq)
            p = new OutFrequency;
        else if (s.id == m_ids.att)
            p = new IntParam;
        else if (s.id == m_ids.enabled)
            p = new BoolOn;
        else if (s.id == m_ids.inv || s.id == m_ids.carrier)
            p = new BoolOff;
        else
            p = new LoFrequency;  // the text-menu boards' LO
        const QByteArray key = keysFrom ? keysFrom->paramKey(s.id) : QByteArray();
        // Without a key the parameter would not be stored: the set's own key stands in.
        addParam(s.id, key.isEmpty() ? s.key : key.constData(), p);
    }
}

void HfOutputBase::copyValues(const IoParams& other, bool clamp)
{
    // A value the other set lacks, or holds as another type, leaves the present one as it is. Both
    // sets must use the same ids, so the two boards' sets exchange nothing here: one has its
    // frequency under 1040, the other under 1070.
    if (const auto* p = as<OutFrequency>(other, m_ids.freq))
        setFrequencyValue(!clamp || OutFrequency::inRange(p->value()) ? p->value()
                                                                      : OutFrequency::defaultValue());
    // Taken as it stands even with clamp, which concerns the frequency alone.
    if (const auto* p = as<IntParam>(other, m_ids.att))
        setAttenuation(p->value());
    if (const auto* p = as<BoolOff>(other, m_ids.inv))
        setSpectrumInverted(p->value());
    if (const auto* p = as<BoolOff>(other, m_ids.carrier))
        setCarrierOnly(p->value());
    if (const auto* p = as<BoolOn>(other, m_ids.enabled))
        setOutputEnabled(p->value());
}

HfOutputParams::HfOutputParams(uint outputFrequency)
    : HfOutputBase({Freq, Att, InvSpectrum, CarrierOnly, OutputEnabled})
{
    // The parameters must exist before a value can be set.
    addOwn();
    // The range check is made here because this class's setFrequency stores whatever it is given.
    // 40000000 kHz, for example, is past the upper limit and becomes the default.
    setFrequency(OutFrequency::inRange(outputFrequency) ? outputFrequency
                                                        : OutFrequency::defaultValue());
}

HfOutputParams::HfOutputParams(const HfOutputParams& other) : HfOutputBase(other)
{
    copyFrom(other);
}

HfOutputParams::HfOutputParams(const IoParams& other)
    : HfOutputBase({Freq, Att, InvSpectrum, CarrierOnly, OutputEnabled})
{
    copyFrom(other);
}

void HfOutputParams::copyFrom(const IoParams& other)
{
    // Creates the parameters under the other set's keys first; the values then have somewhere to
    // go. Whatever the other set lacks keeps its fresh default.
    addOwn(&other);
    copyValues(other, false);
    if (const auto* p = as<LoFrequency>(other, LoFreq))
        setLoFrequency(p->value());
}

void HfOutputParams::assign(const IoParams& other)
{
    if (&other == this)
        return;
    // Clamps the output frequency; keys are not touched, so this set goes on being stored under
    // its own names.
    copyValues(other, true);
    // The LO is not among the five shared values, so its copy and range check are done separately.
    if (const auto* p = as<LoFrequency>(other, LoFreq))
        setLoFrequency(LoFrequency::inRange(p->value()) ? p->value() : LoFrequency::defaultValue());
}

void HfOutputParams::addOwn(const IoParams* keysFrom)
{
    // The LO takes second place in the order, and its id is the one addSlots does not find in
    // m_ids.
    addSlots({{Freq, "freq"}, {LoFreq, "lo_freq"}, {Att, "att"}, {InvSpectrum, "inv_spectr"},
              {CarrierOnly, "carr_only"}, {OutputEnabled, "out_en"}},
             keysFrom);
}

uint HfOutputParams::loFrequency() const { return as<LoFrequency>(*this, LoFreq)->value(); }
void HfOutputParams::setLoFrequency(uint kHz) { as<LoFrequency>(*this, LoFreq)->setValue(kHz); }

HfOutputParams2::HfOutputParams2(uint outputFrequency)
    : HfOutputBase({Freq, Att, InvSpectrum, CarrierOnly, OutputEnabled})
{
    addOwn();
    // No check is needed here, since this class's setFrequency applies the range rule itself.
    setFrequency(outputFrequency);
}

HfOutputParams2::HfOutputParams2(const HfOutputParams2& other) : HfOutputBase(other)
{
    addOwn(&other);
    // Copying keeps an out-of-range frequency as it is; the assignment operator replaces it with
    // the default.
    copyValues(other, false);
}

HfOutputParams2::HfOutputParams2(const IoParams& other)
    : HfOutputBase({Freq, Att, InvSpectrum, CarrierOnly, OutputEnabled})
{
    addOwn(&other);
    copyValues(other, false);
}

void HfOutputParams2::addOwn(const IoParams* keysFrom)
{
    addSlots({{Freq, "freq"}, {Att, "att"}, {InvSpectrum, "inv_spectr"},
              {CarrierOnly, "carr_only"}, {OutputEnabled, "out_en"}},
             keysFrom);
}

HfOutputParams2& HfOutputParams2::operator=(const HfOutputParams2& other)
{
    // Values only: the parameters and their keys stay those of this set.
    if (&other != this)
        copyValues(other, true);
    return *this;
}

void HfOutputParams2::setFrequency(uint kHz)
{
    setFrequencyValue(OutFrequency::inRange(kHz) ? kHz : OutFrequency::defaultValue());
}

QString InputMode::menuText(int mode, const TextMenuStringSource& source)
{
    switch (mode) {
    case Disabled: return source.label(ModulatorLabels::InputDisabled);
    case ExternalClock: return source.label(ModulatorLabels::ExternalClk);
    case Tuner: return source.label(ModulatorLabels::Tuner);
    // None has no label, so it cannot make the round trip through the menu as a text.
    default: return {};
    }
}

int InputMode::fromMenuText(const QString& text, const TextMenuStringSource& source)
{
    const QString t = text.trimmed();
    // The label must match in full apart from letter case: " TUNER " is trimmed and matches a
    // label "Tuner", giving 3. If a source used one text for two modes, the earlier test here
    // would win.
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
    // Numbers go out bare, without a unit: frequencies in kHz, the attenuation in dB.
    items.insert(source.label(OutputFrequency), QString::number(params.frequency()));
    items.insert(source.label(LoFrequencyItem), QString::number(params.loFrequency()));
    items.insert(source.label(Attenuation), QString::number(params.attenuation()));
    // Switches are written as the source's own words, from the same label pairs that
    // hfOutputParamsFromMenu compares against.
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
    // An empty map is reported as a failure, and the set returned holds only defaults.
    if (items.isEmpty()) {
        if (ok)
            *ok = false;
        return set;
    }
    // Two-valued items: false, then true; their texts compare without regard to case.
    const auto choice = [&source](unsigned off, unsigned on) {
        // The order matters: readMenuChoice hands back the position, and the setters below take
        // position 1 as true.
        return QStringList{source.label(off), source.label(on)};
    };
    bool all = true;
    // Entries are matched by label, so their order in the map is irrelevant. A label that fits
    // none of the six is skipped without clearing the flag; a non-empty map with no HF entry
    // therefore yields the defaults and a true result.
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
    // One unrecognised value makes this false, yet the values that were recognised are still in
    // the returned set.
    if (ok)
        *ok = all;
    return set;
}

}  // namespace ModulatorOem
