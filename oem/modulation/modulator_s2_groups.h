#pragma once

// The tagged parameter groups of the DVB-S/S2/T modulator board: which tags each group
// carries and how the settings are coded into them and back.

#include "device/commands/tagged_commands.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulation_params.h"

namespace ModulatorOem {

namespace S2Group {
constexpr int WriteDvbS = 1007;
constexpr int WriteDvbS2 = 1008;
constexpr int WriteDvbT = 1009;
constexpr int WriteHfOutput = 1010;
constexpr int ReadModulation = 1020;
constexpr int ReadHfOutput = 1021;
}  // namespace S2Group

namespace S2Tag {
constexpr uint16_t Modulation = 178;
constexpr uint16_t Constellation = 179;
constexpr uint16_t Fec = 180;
constexpr uint16_t SymbolRate = 181;
constexpr uint16_t FrameSize = 182;
constexpr uint16_t RollOff = 183;
constexpr uint16_t Pilots = 184;
constexpr uint16_t Bandwidth = 185;
constexpr uint16_t GuardInterval = 186;
constexpr uint16_t Ifft = 187;
constexpr uint16_t OutputEnabled = 188;
constexpr uint16_t Frequency = 190;
constexpr uint16_t Attenuation = 191;
constexpr uint16_t InvSpectrum = 193;
constexpr uint16_t CarrierOnly = 194;
}  // namespace S2Tag

// The write of a DVB-S, DVB-S2 or DVB-T set; throws Exception for any other modulation.
DeviceTaggedRequest modulationWriteRequest(const Modulation::ModulationParams& set);
DeviceTaggedRequest hfOutputWriteRequest(const HfOutputParams2& params);
DeviceTaggedRequest modulationReadRequest();
DeviceTaggedRequest hfOutputReadRequest();

// The set a done 1020 read reported; what it lacks keeps the defaults.
Modulation::ModulationParamsPtr modulationFromReply(const DeviceTaggedRequest& request);
// The HF settings a done 1021 read reported.
HfOutputParams2 hfOutputFromReply(const DeviceTaggedRequest& request);

}  // namespace ModulatorOem
