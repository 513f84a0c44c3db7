/*
 * Registers one new creator each for the streamer, the three IP input board kinds and the IP
 * output board with the given factory, in a single call.
 */
#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/streamer_creators.h"

void registerStreamerCreators(DeviceFactory& factory)
{
    factory.registerCreators({new Streaming::Streamer10AsiCreator,
                              new IpInputBoard::IpInputBoardCreator,
                              new IpInputBoard::IpInputBoardModCreator,
                              new IpInputBoard::IpInputBoardGigaCreator,
                              new IpOutputBoard::IpOutputBoardCreator});
}
