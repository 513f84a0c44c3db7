#include "tesk/device_creator_table.h"

#include "muxer/tmuxer.h"
#include "oem/oem_creators.h"
#include "streamer/streamer_creators.h"
#include "tesk/units/tesk_devices.h"

void registerTeskCreators(DeviceFactory& factory)
{
    factory.registerCreators({new TeskDevices::UnitControlBoardCreator,
                              new TeskDevices::SweepOscillatorV63BoardCreator,
                              new TeskDevices::RfOutputBoardCreator});
}

void registerDeviceCreators(DeviceFactory& factory)
{
    // The multiplexer first: the factory's default creator.
    registerMuxerCreators(factory);
    registerStreamerCreators(factory);
    registerOemCreators(factory);
    registerTeskCreators(factory);
}
