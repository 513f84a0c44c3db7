/*
 * Hands the factory one newly allocated creator for each of the three Tesk device kinds.
 */
#include "tesk/tesk_creators.h"

#include "tesk/units/tesk_devices.h"

void registerTeskCreators(DeviceFactory& factory)
{
    factory.registerCreators({new TeskDevices::UnitControlBoardCreator,
                              new TeskDevices::SweepOscillatorV63BoardCreator,
                              new TeskDevices::RfOutputBoardCreator});
}
