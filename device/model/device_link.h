#pragma once

#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <memory>

#include "device/io/io_param_map.h"

class Device;
class DeviceIo;
class DeviceProtocolV1;

// How a device of the model is reached: its transport, directly or through its master, and its
// protocol with errors that name device types.

// The transport of a device: its own for a device reached directly (not opened), else a proxy
// through its master. Throws CodeException.
QSharedPointer<DeviceIo> transportForDevice(Device* device);
// Opens a session to the master and returns a proxy for the port (not open yet). Port -1
// (slave not on the master) and ports above 255, and slave parameters the master cannot serve,
// are refused before the master is contacted. Throws CodeException.
QSharedPointer<DeviceIo> connectViaMaster(Device* master, int port, const IoParamMap& slaveParams);

// createDeviceProtocol and createDeviceProtocolFromParams, whose type-mismatch error names the
// reported and the expected type.
std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(int version, uint32_t serial,
                                                     int hardwareType, bool openSession,
                                                     bool requireApplication,
                                                     QSharedPointer<DeviceIo> transport,
                                                     int& result, QString& error);
std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(int version, uint32_t serial,
                                                     int hardwareType, bool openSession,
                                                     bool requireApplication,
                                                     const IoParamMap& params, int& result,
                                                     QString& error);
// The protocol of a device, directly or through its master; version 0 asks the device. Null
// with result and error on failure.
std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(Device* device, bool openSession,
                                                     bool requireApplication, int& result,
                                                     QString& error);
