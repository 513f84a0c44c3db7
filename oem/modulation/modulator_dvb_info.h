#pragma once

#include <QList>

#include "oem/modulation/value_range.h"

namespace ModulatorOem {

// What a modulator board offers, fixed per kind: standards (dvb::Modulation values, in display
// order), their output-frequency (kHz) and symbol-rate (ksym/s) ranges, constellations, code
// rates, roll-off factors and OFDM modes. A standard without a range gets {0, 0, closed}.
class ModulatorDvbInfo
{
public:
    virtual ~ModulatorDvbInfo() = default;
    virtual QList<int> standards() const = 0;
    virtual ValueRange frequencyRange(int standard) const = 0;
    virtual QList<int> constellations(int standard) const = 0;
    virtual ValueRange symbolRateRange(int standard) const = 0;
    // `frameSize` is the FEC frame length in bits (64800 or 16200).
    virtual QList<int> fecRates(int standard, int constellation, int frameSize) const = 0;
    virtual QList<int> rollOffFactors() const = 0;
    virtual QList<int> ifftModes() const = 0;
};

// The DVB-S/S2/T text-menu board.
class ModulatorDvbSInfo : public ModulatorDvbInfo
{
public:
    QList<int> standards() const override;
    ValueRange frequencyRange(int standard) const override;
    QList<int> constellations(int standard) const override;
    ValueRange symbolRateRange(int standard) const override;
    QList<int> fecRates(int standard, int constellation, int frameSize) const override;
    QList<int> rollOffFactors() const override;
    QList<int> ifftModes() const override;
};

// The tagged-protocol DVB-S/S2/T board: the text-menu board's choices, its own ranges.
class ModulatorDvbS2Info : public ModulatorDvbSInfo
{
public:
    ValueRange frequencyRange(int standard) const override;
    ValueRange symbolRateRange(int standard) const override;
};

// The small DVB-S/S2 text-menu board: no DVB-T.
class ModulatorDvbSModInfo : public ModulatorDvbInfo
{
public:
    QList<int> standards() const override;
    ValueRange frequencyRange(int standard) const override;
    QList<int> constellations(int standard) const override;
    ValueRange symbolRateRange(int standard) const override;
    QList<int> fecRates(int standard, int constellation, int frameSize) const override;
    QList<int> rollOffFactors() const override;
    QList<int> ifftModes() const override;
};

// The DVB-S2 code rates of a constellation and frame size, shared by every board; empty for
// an invalid constellation code or another frame size.
QList<int> dvbS2FecRates(int constellation, int frameSize);

}  // namespace ModulatorOem
