/*
 * Fills a device factory with the creators for the supported boards, each under its own numeric
 * id. One call to registerDeviceCreators is enough, as it ends by calling registerTeskCreators on
 * the same factory. The creators are allocated here and handed over as raw pointers; nothing in
 * these functions keeps or deletes them.
 */
#include "tesk/device_creator_table.h"

#include "muxer/tmuxer.h"
#include "oem/control_board.h"
#include "oem/modulator_oem.h"
#include "oem/tuner_oem.h"
#include "streamer/ip_input_board.h"
#include "streamer/ip_output_board.h"
#include "streamer/streamer10asi.h"
#include "tesk/tesk_devices.h"

// Calling this as well as registerDeviceCreators would register 1345, 1409 and 1473 twice.
void registerTeskCreators(DeviceFactory& factory)
{
    factory.registerCreator(1345, new TeskDevices::UnitControlBoardCreator, false);
    factory.registerCreator(1409, new TeskDevices::SweepOscillatorV63BoardCreator, false);
    factory.registerCreator(1473, new TeskDevices::RfOutputBoardCreator, false);
}

void registerDeviceCreators(DeviceFactory& factory)
{
    // Entries are grouped by board family, not by number (1089 stands between 322 and 385), so
    // search both functions before taking a new id.
    factory.registerCreator(65, new MuxerCreator, false);
    factory.registerCreator(66, new MuxerV2Creator, false);
    factory.registerCreator(193, new Streaming::Streamer10AsiCreator, false);
    factory.registerCreator(321, new IpInputBoard::IpInputBoardCreator, false);
    factory.registerCreator(322, new IpInputBoard::IpInputBoardModCreator, false);
    factory.registerCreator(1089, new IpInputBoard::IpInputBoardGigaCreator, false);
    factory.registerCreator(385, new Control::ControlBoardCreator, false);
    factory.registerCreator(386, new Control::ControlBoard16Creator, false);
    factory.registerCreator(577, new ModulatorOem::ModulatorDvbSBoardCreator, false);
    factory.registerCreator(769, new ModulatorOem::ModulatorDvbSModBoardCreator, false);
    factory.registerCreator(897, new ModulatorOem::ModulatorDvbS2Creator, false);
    factory.registerCreator(705, new IpOutputBoard::IpOutputBoardCreator, false);
    factory.registerCreator(641, new TunerOem::TunerS2DualBoardCreator, false);
    factory.registerCreator(961, new TunerOem::TunerS2SingleBoardCreator, false);
    registerTeskCreators(factory);
}
