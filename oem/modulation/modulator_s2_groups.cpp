/*
 * Translates modulation and HF output settings into tagged requests for the board and turns its
 * replies back into settings. On the way out, the set's modulation picks the write group, and each
 * setting is fetched by id, coded where the board's numbering differs, and appended as a tag. On
 * the way back, the reply's modulation tag decides which kind of set is created, and then the tags
 * that kind carries are decoded into it. valueOf and setValueOf hide the differing parameter
 * classes from both directions. Requests are only built and read here; exchanging them with the
 * board is left to the caller.
 */
#include "oem/modulation/modulator_s2_groups.h"

#include <QCoreApplication>

#include "core/exception.h"
#include "device/params/dvb_modulation.h"

namespace ModulatorOem {

namespace {

using Modulation::ModulationParams;
using IntParam = IoParamT<int, 0>;
using BoolParam = IoParamT<bool, false>;



// Constellation -> the board's code; one without a code goes out as QPSK.
struct Code
{
    int value;
    uint32_t code;
};
// Searched in both directions with the first match winning, so settings and codes must each stay
// unique. The setting 6 has no row: it goes out as 10, which reads back as 1.
constexpr Code kConstellations[] = {{1, 10}, {2, 20}, {3, 30}, {4, 31}, {5, 40}, {7, 41}};

// Tries the three parameter classes in turn, so callers need not know which one an id uses. A flag
// becomes 0 or 1; a null pointer or another class gives 0.
int valueOf(const ModulationParams& set, int id)
{
    const IoParam* p = set.constParam(id);
    if (const auto* i = dynamic_cast<const IntParam*>(p))
        return i->value();
    if (const auto* b = dynamic_cast<const dvb::Bandwidth*>(p))
        return b->value();
    if (const auto* f = dynamic_cast<const BoolParam*>(p))
        return f->value() ? 1 : 0;
    return 0;
}

void setValueOf(ModulationParams& set, int id, int value)
{
    // A null pointer or a parameter of a fourth class fails all three casts, and the value is
    // dropped silently.
    IoParam* p = set.param(id);
    if (auto* i = dynamic_cast<IntParam*>(p))
        i->setValue(value);
    else if (auto* b = dynamic_cast<dvb::Bandwidth*>(p))
        b->setValue(value);
    else if (auto* f = dynamic_cast<BoolParam*>(p))
        f->setValue(value != 0);
}

uint32_t constellationCode(int constellation)
{
    for (const Code& c : kConstellations) {
        if (c.value == constellation)
            return c.code;
    }
    return 10;
}

int constellationFromCode(uint32_t code)
{
    for (const Code& c : kConstellations) {
        if (c.code == code)
            return c.value;
    }
    // Unlike the write direction, an unknown code is not turned into a real constellation but into
    // 0.
    return 0;
}

// Settings 1, 2, 3 travel as 0, 1, 2. Anything else, an unset 0 included, also goes out as 2 and
// so reads back as 3; a received code above 2 becomes 0.
uint32_t rollOffCode(int rollOff) { return rollOff == 1 ? 0 : rollOff == 2 ? 1 : 2; }
int rollOffFromCode(uint32_t code) { return code <= 2 ? int(code) + 1 : 0; }
// Settings 1 to 4 travel as 0 to 3. A setting outside 2..4 goes out as 0, the code of setting 1.
uint32_t guardCode(int guard) { return guard >= 2 && guard <= 4 ? uint32_t(guard - 1) : 0; }
int guardFromCode(uint32_t code) { return code <= 3 ? int(code) + 1 : 0; }
// Only two codes exist here: setting 1 is code 0 and everything else is code 1. Code 1 reads back
// as 3, so a setting of 2 would return as 3.
uint32_t ifftCode(int ifft) { return ifft == 1 ? 0 : 1; }
int ifftFromCode(uint32_t code) { return code == 0 ? 1 : code == 1 ? 3 : 0; }
int frameFromCode(uint32_t code)
{
    return code == 0 ? dvb::FecFrameSize::Short : code == 1 ? dvb::FecFrameSize::Normal : 0;
}

int modulationFromCode(uint32_t code)
{
    switch (code) {
    case 0: return dvb::Modulation::DvbS;
    case 1: return dvb::Modulation::DvbS2;
    case 2: return dvb::Modulation::DvbT;
    // An unknown code gives 0, which modulationFromReply passes on to ModulationParams::create.
    default: return 0;
    }
}

// The tags a modulation's read carries.
bool carries(int modulation, uint16_t tag)
{
    // The range tests rely on the tag numbers being consecutive: 179 to 184 for DVB-S2 and 185 to
    // 187 for the tail of DVB-T. Renumbering a tag or inserting one between them changes what is
    // accepted.
    switch (modulation) {
    case dvb::Modulation::DvbS:
        return tag == S2Tag::Constellation || tag == S2Tag::Fec || tag == S2Tag::SymbolRate;
    case dvb::Modulation::DvbS2:
        return tag >= S2Tag::Constellation && tag <= S2Tag::Pilots;
    case dvb::Modulation::DvbT:
        return tag == S2Tag::Constellation || tag == S2Tag::Fec ||
               (tag >= S2Tag::Bandwidth && tag <= S2Tag::Ifft);
    default:
        return false;
    }
}

void applyModulationTag(ModulationParams& set, uint16_t tag, uint32_t v)
{
    using P = ModulationParams;
    switch (tag) {
    case S2Tag::Constellation: setValueOf(set, P::ConstellationId, constellationFromCode(v)); break;
    case S2Tag::Fec: setValueOf(set, P::FecId, int(v)); break;
    case S2Tag::SymbolRate: setValueOf(set, P::SymbRateId, int(v)); break;
    case S2Tag::FrameSize: setValueOf(set, P::FrameSizeId, frameFromCode(v)); break;
    case S2Tag::RollOff: setValueOf(set, P::RolloffId, rollOffFromCode(v)); break;
    case S2Tag::Pilots: setValueOf(set, P::PilotsId, v != 0); break;
    // A bandwidth outside 1..8 is replaced by 8 rather than by 0, unlike the other unknown codes.
    case S2Tag::Bandwidth: setValueOf(set, P::BandwidthId, v >= 1 && v <= 8 ? int(v) : 8); break;
    case S2Tag::GuardInterval: setValueOf(set, P::GuardIntervalId, guardFromCode(v)); break;
    case S2Tag::Ifft: setValueOf(set, P::IfftId, ifftFromCode(v)); break;
    default: break;
    }
}

}  // namespace

DeviceTaggedRequest modulationWriteRequest(const ModulationParams& set)
{
    using P = ModulationParams;
    // For settings whose number is sent unchanged; those with a code of their own go through the
    // coding functions instead.
    const auto value = [&set](int id) { return uint32_t(valueOf(set, id)); };
    // None of the three writes adds a Modulation tag: the group number carries that choice.
    switch (set.modulation()) {
    case dvb::Modulation::DvbS: {
        DeviceTaggedRequest r(S2Group::WriteDvbS, 0);
        r.addTag(S2Tag::Constellation, constellationCode(valueOf(set, P::ConstellationId)));
        r.addTag(S2Tag::SymbolRate, value(P::SymbRateId));
        r.addTag(S2Tag::Fec, value(P::FecId));
        return r;
    }
    case dvb::Modulation::DvbS2: {
        DeviceTaggedRequest r(S2Group::WriteDvbS2, 0);
        r.addTag(S2Tag::Constellation, constellationCode(valueOf(set, P::ConstellationId)));
        r.addTag(S2Tag::SymbolRate, value(P::SymbRateId));
        // Only Short is tested for, so an unset or unknown frame size goes out as 1, the code for
        // Normal.
        const bool shortFrame = valueOf(set, P::FrameSizeId) == dvb::FecFrameSize::Short;
        r.addTag(S2Tag::FrameSize, shortFrame ? 0 : 1);
        r.addTag(S2Tag::Fec, value(P::FecId));
        r.addTag(S2Tag::RollOff, rollOffCode(valueOf(set, P::RolloffId)));
        r.addTag(S2Tag::Pilots, value(P::PilotsId));
        return r;
    }
    case dvb::Modulation::DvbT: {
        DeviceTaggedRequest r(S2Group::WriteDvbT, 0);
        r.addTag(S2Tag::Constellation, constellationCode(valueOf(set, P::ConstellationId)));
        r.addTag(S2Tag::Bandwidth, value(P::BandwidthId));
        r.addTag(S2Tag::Fec, value(P::FecId));
        r.addTag(S2Tag::GuardInterval, guardCode(valueOf(set, P::GuardIntervalId)));
        r.addTag(S2Tag::Ifft, ifftCode(valueOf(set, P::IfftId)));
        return r;
    }
    default:
        throw Exception(QCoreApplication::translate("IoParamStr", "Модуляция %1 не поддерживается!")
                            .arg(dvb::modulationName(set.modulation())));
    }
}

DeviceTaggedRequest hfOutputWriteRequest(const HfOutputParams2& params)
{
    DeviceTaggedRequest r(S2Group::WriteHfOutput, 0);
    r.addTag(S2Tag::Frequency, params.frequency());
    // The signed value is carried as its 32-bit two's complement pattern: -5 would travel as
    // 4294967291, and the cast in hfOutputFromReply turns it back into -5.
    r.addTag(S2Tag::Attenuation, uint32_t(params.attenuation()));
    r.addTag(S2Tag::InvSpectrum, params.spectrumInverted() ? 1 : 0);
    r.addTag(S2Tag::CarrierOnly, params.carrierOnly() ? 1 : 0);
    r.addTag(S2Tag::OutputEnabled, params.outputEnabled() ? 1 : 0);
    return r;
}

DeviceTaggedRequest modulationReadRequest() { return DeviceTaggedRequest(S2Group::ReadModulation, 0); }

DeviceTaggedRequest hfOutputReadRequest() { return DeviceTaggedRequest(S2Group::ReadHfOutput, 0); }

Modulation::ModulationParamsPtr modulationFromReply(const DeviceTaggedRequest& request)
{
    // Needs a pass of its own, because the kind of set must be known before any other tag can be
    // judged, wherever the modulation tag stands in the reply. The first such tag wins; without
    // one, 0 goes to create.
    int modulation = 0;
    for (const DeviceTaggedRequest::Entry& e : request.tags()) {
        if (e.tag == S2Tag::Modulation) {
            modulation = modulationFromCode(e.value);
            break;
        }
    }
    Modulation::ModulationParamsPtr set = ModulationParams::create(modulation);
    for (const DeviceTaggedRequest::Entry& e : request.tags()) {
        // Filters by the modulation of the set actually created, not by the number received. Tags
        // foreign to it are skipped, and the last of a repeated tag wins.
        if (carries(set->modulation(), e.tag))
            applyModulationTag(*set, e.tag, e.value);
    }
    return set;
}

HfOutputParams2 hfOutputFromReply(const DeviceTaggedRequest& request)
{
    HfOutputParams2 params;
    // Tags are applied in reply order, so a repeated one overwrites the earlier value, and one
    // that is absent leaves what the constructor set.
    for (const DeviceTaggedRequest::Entry& e : request.tags()) {
        switch (e.tag) {
        case S2Tag::OutputEnabled: params.setOutputEnabled(e.value != 0); break;
        case S2Tag::Frequency: params.setFrequency(e.value); break;
        case S2Tag::Attenuation: params.setAttenuation(int32_t(e.value)); break;
        case S2Tag::InvSpectrum: params.setSpectrumInverted(e.value != 0); break;
        case S2Tag::CarrierOnly: params.setCarrierOnly(e.value != 0); break;
        default: break;
        }
    }
    return params;
}

}  // namespace ModulatorOem
