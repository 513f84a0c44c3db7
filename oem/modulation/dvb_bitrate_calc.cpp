/*
 * Computes bitrates and bandwidths from a modulation set by table lookup and arithmetic. Each calc
 * function reads its parameters through intValue and boolValue, which turn a missing parameter
 * into 0 or false, then passes the codes to the small lookup functions. Those answer 0 for an
 * unknown code, and the calc functions test for that before dividing. Input rates are in thousands
 * of symbols per second, so dividing by 1000 gives the display unit; DVB-T works in seconds and
 * divides by 1e6. Nothing is shared between calls but constant tables.
 */
#include "oem/modulation/dvb_bitrate_calc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "device/params/dvb_modulation.h"

namespace Modulation {

namespace {

using P = ModulationParams;

constexpr double kRsFraction = 188.0 / 204.0;
constexpr int kPlHeaderSymbols = 90;
constexpr int kBbHeaderBits = 80;
constexpr int kSlotSymbols = 90;
constexpr int kSlotsPerPilotBlock = 16;
constexpr int kPilotBlockSymbols = 36;

// The code rates the tables know, as numerator * 16 + denominator.
bool knownFec(int fec)
{
    // The high digit is the numerator and the low one the denominator: 0x9A is 9/10. Listing the
    // codes also keeps a zero denominator out of the divisions that follow this check.
    switch (fec) {
    case 0x12: case 0x13: case 0x14: case 0x23: case 0x25: case 0x34:
    case 0x35: case 0x45: case 0x56: case 0x78: case 0x89: case 0x9A:
        return true;
    default:
        return false;
    }
}

int intValue(const ModulationParams& set, int id)
{
    const IoParam* p = set.constParam(id);
    if (const auto* i = dynamic_cast<const IoParamT<int, 0>*>(p))
        return i->value();
    // Bandwidth is not an IoParamT<int, 0>, so the cast above misses it and it needs its own.
    if (const auto* bw = dynamic_cast<const dvb::Bandwidth*>(p))
        return bw->value();
    return 0;
}

bool boolValue(const ModulationParams& set, int id)
{
    const auto* b = dynamic_cast<const IoParamT<bool, false>*>(set.constParam(id));
    return b && b->value();
}

// Kbch of the normal and short frames, by code rate.
struct KbchRow
{
    int fec;
    int normal;
    int shortFrame;
};
constexpr KbchRow kKbch[] = {
    {0x14, 16008, 3072},  {0x13, 21408, 5232},  {0x25, 25728, 6312},  {0x12, 32208, 7032},
    {0x35, 38688, 9552},  {0x23, 43040, 10632}, {0x34, 48408, 11712}, {0x45, 51648, 12432},
    {0x56, 53840, 13152}, {0x89, 57472, 14232}, {0x9A, 58192, 0},
};

}  // namespace

double dvbCodeRate(int fec)
{
    if (!knownFec(fec))
        return 0;
    // For 0x34 this is 3 / 4 = 0.75.
    return double(fec >> 4) / double(fec & 0xF);
}

double dvbBitsPerSymbol(int constellation)
{
    switch (constellation) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 4;
    case 7: return 6;
    default: return 0;
    }
}

double dvbRollOff(int rollOff)
{
    switch (rollOff) {
    case 1: return 0.20;
    case 2: return 0.25;
    case 3: return 0.35;
    default: return 0;
    }
}

double dvbGuardFraction(int guardInterval)
{
    switch (guardInterval) {
    case 1: return 0.25;
    case 2: return 0.125;
    case 3: return 0.0625;
    case 4: return 0.03125;
    default: return 0;
    }
}

bool nearlyEqual(double a, double b, double relative, double absolute)
{
    // The larger of the two tolerances applies, so a nonzero absolute one still lets values close
    // to zero match, where the relative one shrinks to nothing.
    return std::fabs(a - b) <= std::max(absolute, relative * std::max(std::fabs(a), std::fabs(b)));
}

int dvbS2BchParityBits(int frameSize, double codeRate)
{
    if (frameSize != dvb::FecFrameSize::Normal)
        return 168;
    // One percent lets rounded rates match: 0.67 is taken as 2/3, since they differ by 0.0033 and
    // 0.0067 is allowed. 4/5 stays clear of 5/6, being 0.033 away.
    auto near = [codeRate](double r) { return nearlyEqual(codeRate, r, 0.01, 0); };
    if (near(2.0 / 3.0) || near(5.0 / 6.0))
        return 160;
    if (near(8.0 / 9.0) || near(9.0 / 10.0))
        return 128;
    return 192;
}

int dvbS2Kbch(int frameSize, int fec)
{
    for (const KbchRow& row : kKbch) {
        if (row.fec != fec)
            continue;
        if (frameSize == dvb::FecFrameSize::Normal)
            return row.normal;
        // A frame size that is neither normal nor short gives 0 even when the rate is in the
        // table.
        return frameSize == dvb::FecFrameSize::Short ? row.shortFrame : 0;
    }
    return 0;
}

double dvbtUsefulSymbolTime(int ifftMode)
{
    switch (ifftMode) {
    case 1: return 224e-6;
    case 3: return 896e-6;
    default: return 0;
    }
}

DvbtCarriers dvbtCarriers(int ifftMode)
{
    switch (ifftMode) {
    case 1: return {1512, 1704};
    case 3: return {6048, 6816};
    default: return {};
    }
}

double dvbtEfficiency(int constellation, int fec)
{
    // A constellation such as 2 has bits per symbol but no place in DVB-T, so the net rate becomes
    // 0 while the gross rate is still filled in.
    if (constellation != 1 && constellation != 5 && constellation != 7)
        return 0;
    // Code rate x 188/204 as the nearest doubles; a product of two rounded factors would be
    // one unit off in the last place for 2/3 and 5/6.
    switch (fec) {
    case 0x12: return 0.46078431372549017;
    case 0x23: return 0.6143790849673203;
    case 0x34: return 0.6911764705882353;
    case 0x56: return 0.7679738562091504;
    case 0x78: return 0.8063725490196079;
    default: return 0;
    }
}

BitrateCalcResult calcDvbSBitrate(const ModulationParams& params)
{
    const int64_t rs = intValue(params, P::SymbRateId);
    // An unknown constellation makes both bitrates 0; the symbol rate and bandwidths do not depend
    // on it.
    const int64_t bits = int64_t(dvbBitsPerSymbol(intValue(params, P::ConstellationId)));
    const int fec = intValue(params, P::FecId);
    const int64_t gross = rs * bits;
    // Whole numbers throughout, so the floor is that of the exact product.
    int64_t net = 0;
    // Multiplying before dividing keeps the fraction until the end, and 64 bits hold the product.
    // With rs 27500, 2 bits and rate 3/4, gross is 55000 and net is 55000 * 3 * 188 / 816 = 38014,
    // shown as 38.014.
    if (knownFec(fec) && gross > 0)
        net = gross * (fec >> 4) * 188 / (int64_t(fec & 0xF) * 204);
    BitrateCalcResult r;
    r.net = double(net) / 1000.0;
    r.gross = double(gross) / 1000.0;
    r.symbolRate = double(rs) / 1000.0;
    r.occupiedBandwidth = double(rs) * 1.35 / 1000.0;
    r.allocatedBandwidth = double(rs) * 1.5 / 1000.0;
    return r;
}

BitrateCalcResult calcDvbS2Bitrate(const ModulationParams& params)
{
    const int64_t rs = intValue(params, P::SymbRateId);
    const int bits = int(dvbBitsPerSymbol(intValue(params, P::ConstellationId)));
    const int frame = intValue(params, P::FrameSizeId);
    const int kbch = dvbS2Kbch(frame, intValue(params, P::FecId));
    const double rollOff = dvbRollOff(intValue(params, P::RolloffId));
    int64_t net = 0;
    // Rules out a division by zero bits and a negative payload: a rate without a Kbch entry gives
    // 0, which is below the 80 header bits.
    if (bits > 0 && kbch > kBbHeaderBits && rs > 0) {
        // The frame size value doubles as the frame's length in bits. A length of 64800 at 3 bits
        // per symbol makes 21600 symbols, or 240 slots.
        const int slotCount = frame / bits / kSlotSymbols;
        // Subtracting one slot leaves out a pilot block after the last slot: 240 slots give 239 /
        // 16 = 14 blocks, not 15, and so 504 symbols.
        const int pilots = boolValue(params, P::PilotsId)
                               ? (slotCount - 1) / kSlotsPerPilotBlock * kPilotBlockSymbols
                               : 0;
        const int64_t symbols = int64_t(slotCount) * kSlotSymbols + kPlHeaderSymbols + pilots;
        // Continuing with 240 slots and pilots, the frame takes 21600 + 90 + 504 = 22194 symbols.
        // At rate 2/3 and rs 27500 that gives 27500 * 42960 / 22194 = 53230, shown as 53.230.
        net = rs * (kbch - kBbHeaderBits) / symbols;
    }
    BitrateCalcResult r;
    r.net = double(net) / 1000.0;
    r.gross = double(rs) * bits / 1000.0;
    r.symbolRate = double(rs) / 1000.0;
    r.occupiedBandwidth = double(rs) * (1 + rollOff) / 1000.0;
    r.allocatedBandwidth = double(rs) * (1 + rollOff + 0.15) / 1000.0;
    return r;
}

BitrateCalcResult calcDvbTBitrate(const ModulationParams& params)
{
    BitrateCalcResult r;
    const int mode = intValue(params, P::IfftId);
    const int bandwidth = intValue(params, P::BandwidthId);
    const double tu8 = dvbtUsefulSymbolTime(mode);
    // Without a symbol time or a positive bandwidth there is nothing to divide by, so all figures
    // stay 0.
    if (tu8 <= 0 || bandwidth <= 0)
        return r;
    // The table holds 8 MHz times, and a narrower channel stretches the symbol: 896 us becomes
    // 1024 us at 7 MHz.
    const double tu = tu8 * 8.0 / bandwidth;
    const DvbtCarriers carriers = dvbtCarriers(mode);
    const int constellation = intValue(params, P::ConstellationId);
    const double cells = carriers.data / tu;
    // The guard interval lengthens each symbol without carrying data. Mode 3 at 8 MHz gives 6048 /
    // 896 us = 6.75 million cells per second; with 6 bits and guard 1/32 that is 40.5 / 1.03125 =
    // 39.27 Mbit/s gross, and at rate 2/3 about 24.13 net.
    const double gross = dvbBitsPerSymbol(constellation) * cells
                         / (1 + dvbGuardFraction(intValue(params, P::GuardIntervalId)));
    r.net = dvbtEfficiency(constellation, intValue(params, P::FecId)) * gross / 1e6;
    r.gross = gross / 1e6;
    r.symbolRate = cells / 1e6;
    // Carriers lie 1 / tu apart, so the highest index times that spacing is the width: 6816 / 896
    // us is about 7.61 MHz. The allocated bandwidth is not set for DVB-T.
    r.occupiedBandwidth = carriers.highestIndex / tu / 1e6;
    return r;
}

}  // namespace Modulation
