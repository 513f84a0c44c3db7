#pragma once

#include "oem/modulation/value_range.h"

namespace TunerOem {

// What a tuner board offers; the ranges are given per tuner (0-based).
class TunerS2Info
{
public:
    virtual ~TunerS2Info() = default;
    virtual int tunerCount() const = 0;
    virtual ValueRange frequencyRange(int tuner) const = 0;    // kHz
    virtual ValueRange loFrequencyRange(int tuner) const = 0;  // kHz
    virtual ValueRange symbolRateRange(int tuner) const = 0;   // ksym/s
};

// The dual DVB-S/S2 tuner board: the same L-band ranges on both tuners.
class TunerS2DualInfo : public TunerS2Info
{
public:
    int tunerCount() const override { return 2; }
    ValueRange frequencyRange(int) const override { return {950000, 2150000, ValueRange::Closed}; }
    ValueRange loFrequencyRange(int) const override { return {0, 20000000, ValueRange::Closed}; }
    ValueRange symbolRateRange(int) const override { return {1000, 45000, ValueRange::Closed}; }
};

// The single board: one tuner with the dual board's ranges.
class TunerS2SingleInfo : public TunerS2DualInfo
{
public:
    int tunerCount() const override { return 1; }
};

}  // namespace TunerOem
