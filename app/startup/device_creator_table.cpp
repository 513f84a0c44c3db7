/*
 * Fills the device factory with the creators of four device families, in a fixed order that
 * matters to the result.
 */
#include "app/startup/device_creator_table.h"

#include "muxer/tmuxer.h"
#include "oem/oem_creators.h"
#include "streamer/streamer_creators.h"
#include "tesk/tesk_creators.h"

void registerDeviceCreators(DeviceFactory& factory)
{
    // The multiplexer first: the factory's default creator.
    registerMuxerCreators(factory);
    registerStreamerCreators(factory);
    registerOemCreators(factory);
    registerTeskCreators(factory);
}
