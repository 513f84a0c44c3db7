#pragma once

#include "oem/modulation/modulation_params.h"

// Useful bitrate, gross bitrate, symbol rate and bandwidths of one modulation set, as DVB-S,
// DVB-S2 and DVB-T define them. A code missing from a table gives 0, and the figures that
// depend on it come out as 0.
namespace Modulation {

// All in the display unit: Mbit/s, Msym/s or MHz.
struct BitrateCalcResult
{
    double net = 0;
    double gross = 0;
    double symbolRate = 0;
    double occupiedBandwidth = 0;
    double allocatedBandwidth = 0;
};

// The exact rate of a dvb::FecRate code.
double dvbCodeRate(int fec);
double dvbBitsPerSymbol(int constellation);
double dvbRollOff(int rollOff);
double dvbGuardFraction(int guardInterval);
bool nearlyEqual(double a, double b, double relative, double absolute);
// BCH parity bits of a FEC frame: 168 for short frames, 192, 160 or 128 for normal ones.
int dvbS2BchParityBits(int frameSize, double codeRate);
// The BCH-uncoded block Kbch of a frame size and dvb::FecRate code; 0 where the frame size
// has no such rate (9/10 in short frames).
int dvbS2Kbch(int frameSize, int fec);
// Seconds, in an 8 MHz channel; 0 for a mode without a table entry (4K).
double dvbtUsefulSymbolTime(int ifftMode);
struct DvbtCarriers
{
    int data = 0;
    int highestIndex = 0;
};
DvbtCarriers dvbtCarriers(int ifftMode);
// Code rate x 188/204, for the DVB-T constellations and code rates only.
double dvbtEfficiency(int constellation, int fec);

BitrateCalcResult calcDvbSBitrate(const ModulationParams& params);
BitrateCalcResult calcDvbS2Bitrate(const ModulationParams& params);
BitrateCalcResult calcDvbTBitrate(const ModulationParams& params);

}  // namespace Modulation
