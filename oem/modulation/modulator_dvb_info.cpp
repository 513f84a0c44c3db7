/*
 * Answers what each modulator board can do from fixed tables and switches over the standard;
 * nothing is read from a device and no state is kept. The text-menu and tagged-protocol boards
 * share one class for their choices and differ in ranges, while the small board has its own class.
 * DVB-S2 code rates depend on constellation and frame size and come from dvbS2FecRates() for every
 * board. A standard that a board lacks gets an empty list or kNoRange.
 */
#include "oem/modulation/modulator_dvb_info.h"

#include "device/params/dvb_modulation.h"

namespace ModulatorOem {

namespace {

// dvb::Constellation
constexpr int Qpsk = 1;
constexpr int Psk8 = 2;
constexpr int Apsk16 = 3;
constexpr int Apsk32 = 4;
constexpr int Qam16 = 5;
constexpr int Qam64 = 7;
// Upper bound of the codes dvbS2FecRates() accepts; those between Apsk32 and this one still have
// no DVB-S2 rates.
constexpr int LastConstellation = 9;
// dvb::FecFrameSize
constexpr int NormalFrame = 64800;
constexpr int ShortFrame = 16200;

// The two hex digits are the two parts of the rate: 0x34 is 3/4, and 0x9A is 9/10 with A for ten.
// DVB-T uses this list too.
const QList<int> kDvbSRates{0x12, 0x23, 0x34, 0x56, 0x78};
// With 9/10 last; short frames end before it.
const QList<int> kS2Qpsk{0x14, 0x13, 0x25, 0x12, 0x35, 0x23, 0x34, 0x45, 0x56, 0x89, 0x9A};
// 0x9A has to stay last in this list and the two below, because dvbS2FecRates() drops the last
// entry for short frames.
const QList<int> kS2Psk8{0x35, 0x23, 0x34, 0x56, 0x89, 0x9A};
const QList<int> kS2Apsk16{0x23, 0x34, 0x45, 0x56, 0x89, 0x9A};
const QList<int> kS2Apsk32{0x34, 0x45, 0x56, 0x89, 0x9A};
const QList<int> kS2Constellations{Qpsk, Psk8, Apsk16, Apsk32};

// Closed at both ends, so it still contains the value 0; compare with it to detect an unsupported
// standard.
const ValueRange kNoRange{0, 0, ValueRange::Closed};

bool isSatellite(int standard)
{
    return standard == dvb::Modulation::DvbS || standard == dvb::Modulation::DvbS2;
}

}  // namespace

QList<int> dvbS2FecRates(int constellation, int frameSize)
{
    if (constellation < 1 || constellation > LastConstellation)
        return {};
    QList<int> rates;
    switch (constellation) {
    case Qpsk: rates = kS2Qpsk; break;
    case Psk8: rates = kS2Psk8; break;
    case Apsk16: rates = kS2Apsk16; break;
    case Apsk32: rates = kS2Apsk32; break;
    default: return {};
    }
    if (frameSize == NormalFrame)
        return rates;
    if (frameSize == ShortFrame) {
        // Works on the local copy; QList detaches, so the constant table keeps its 9/10. For Psk8
        // the six rates shrink to five, ending with 0x89.
        rates.removeLast();
        return rates;
    }
    return {};
}

QList<int> ModulatorDvbSInfo::standards() const
{
    return {dvb::Modulation::DvbS, dvb::Modulation::DvbS2, dvb::Modulation::DvbT};
}

// In kHz, so the limits are 68.75 MHz and 2.3 GHz, the same for all three standards.
ValueRange ModulatorDvbSInfo::frequencyRange(int standard) const
{
    if (standard == dvb::Modulation::DvbT || isSatellite(standard))
        return {68750, 2300000, ValueRange::Closed};
    return kNoRange;
}

// Same lower limit as the base class, but the top is 2.2 GHz, 100 MHz less.
ValueRange ModulatorDvbS2Info::frequencyRange(int standard) const
{
    if (standard == dvb::Modulation::DvbT || isSatellite(standard))
        return {68750, 2200000, ValueRange::Closed};
    return kNoRange;
}

// Raises the base class's upper limit from 32000 to 50000 ksym/s. DVB-T has no symbol rate
// setting, hence kNoRange.
ValueRange ModulatorDvbS2Info::symbolRateRange(int standard) const
{
    return isSatellite(standard) ? ValueRange{10, 50000, ValueRange::Closed} : kNoRange;
}

QList<int> ModulatorDvbSInfo::constellations(int standard) const
{
    switch (standard) {
    case dvb::Modulation::DvbT: return {Qpsk, Qam16, Qam64};
    case dvb::Modulation::DvbS: return {Qpsk};
    case dvb::Modulation::DvbS2: return kS2Constellations;
    default: return {};
    }
}

ValueRange ModulatorDvbSInfo::symbolRateRange(int standard) const
{
    return isSatellite(standard) ? ValueRange{10, 32000, ValueRange::Closed} : kNoRange;
}

// Constellation and frame size matter for DVB-S2 only. For example, DVB-S2 with Apsk32 and 16200
// gives 0x34, 0x45, 0x56 and 0x89.
QList<int> ModulatorDvbSInfo::fecRates(int standard, int constellation, int frameSize) const
{
    if (standard == dvb::Modulation::DvbT || standard == dvb::Modulation::DvbS)
        return kDvbSRates;
    if (standard == dvb::Modulation::DvbS2)
        return dvbS2FecRates(constellation, frameSize);
    return {};
}

QList<int> ModulatorDvbSInfo::rollOffFactors() const { return {1, 2, 3}; }

QList<int> ModulatorDvbSInfo::ifftModes() const { return {1, 3}; }

QList<int> ModulatorDvbSModInfo::standards() const
{
    return {dvb::Modulation::DvbS, dvb::Modulation::DvbS2};
}

// DVB-T fails isSatellite() and so gets kNoRange, in keeping with standards() above.
ValueRange ModulatorDvbSModInfo::frequencyRange(int standard) const
{
    return isSatellite(standard) ? ValueRange{70000, 2500000, ValueRange::Closed} : kNoRange;
}

QList<int> ModulatorDvbSModInfo::constellations(int standard) const
{
    switch (standard) {
    case dvb::Modulation::DvbS: return {Qpsk};
    case dvb::Modulation::DvbS2: return kS2Constellations;
    default: return {};
    }
}

ValueRange ModulatorDvbSModInfo::symbolRateRange(int standard) const
{
    return isSatellite(standard) ? ValueRange{10, 50000, ValueRange::Closed} : kNoRange;
}

// Unlike ModulatorDvbSInfo, DVB-T falls through to the empty list.
QList<int> ModulatorDvbSModInfo::fecRates(int standard, int constellation, int frameSize) const
{
    if (standard == dvb::Modulation::DvbS)
        return kDvbSRates;
    if (standard == dvb::Modulation::DvbS2)
        return dvbS2FecRates(constellation, frameSize);
    return {};
}

QList<int> ModulatorDvbSModInfo::rollOffFactors() const { return {1, 2, 3}; }

// Empty because this board offers no OFDM standard.
QList<int> ModulatorDvbSModInfo::ifftModes() const { return {}; }

}  // namespace ModulatorOem
