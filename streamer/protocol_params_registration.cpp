/*
 * Tells the streaming and receiving factories which protocols exist and which hardware types
 * support them. The board creators built here are temporaries, used just to ask for their hardware
 * type.
 */
#include "streamer/protocol_params_registration.h"

#include "output/streaming_protocol.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/receiving/receiving_protocol.h"
#include "streamer/device/streamer10asi.h"

namespace {

// A hardware type without a device kind of its own that has the IP output board's list all the
// same.
constexpr Device::HardwareType kIpOutputBoardOtherType = 257;

}  // namespace

// Has to run before receiving sets are created or checked: ReceivingProtocol takes its default id
// from the receiving factory and counts an id as valid only if a creator is found for it.
void registerProtocolParams()
{
    using Streaming::StreamingProtocol;

    Streaming::ProtocolParamsFactory& streaming = Streaming::ProtocolParamsFactory::instance();
    Streaming::registerStreamingCreators(streaming);
    streaming.setSupportedProtocols(Streaming::Streamer10AsiCreator().hardwareType(),
                                    Streaming::Streamer10Asi::supportedProtocols());
    // Both types get the same list, so a change to the board's supported protocols reaches the two
    // together.
    for (Device::HardwareType type :
         {kIpOutputBoardOtherType, IpOutputBoard::IpOutputBoardCreator().hardwareType()})
        streaming.setSupportedProtocols(type, IpOutputBoard::IpOutputBoardOem::supportedProtocols());

    Receiving::ProtocolParamsFactory& receiving = Receiving::ProtocolParamsFactory::instance();
    // NoProto comes first because the first creator becomes the default, which leaves a newly
    // built receiving set switched off.
    receiving.registerCreator(StreamingProtocol::NoProto, new Receiving::EmptyParamsCreator, false);
    receiving.registerCreator(StreamingProtocol::Udp, new Receiving::UdpParamsCreator, false);
    receiving.registerCreator(StreamingProtocol::Rtp, new Receiving::RtpParamsCreator, false);
    receiving.registerCreator(StreamingProtocol::RtpFec, new Receiving::RtpFecParamsCreator, false);
    for (Device::HardwareType type : {IpInputBoard::IpInputBoardCreator().hardwareType(),
                                      IpInputBoard::IpInputBoardModCreator().hardwareType(),
                                      IpInputBoard::IpInputBoardGigaCreator().hardwareType()})
        receiving.setSupportedProtocols(type, IpInputBoard::IpInputBoardOem::supportedProtocols());
}
