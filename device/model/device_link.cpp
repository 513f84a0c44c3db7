/*
 * Turns a device of the model into an open protocol, whether it is reached directly or hangs on a
 * master's port. For a direct device the connection parameters go straight to protocol creation.
 * For a slave, a session to the master is opened first and wrapped in a proxy transport, over
 * which the slave's own protocol then runs. The transport functions report failure by throwing
 * CodeException, while the protocol functions return null and fill result and error, so the
 * overload taking a device converts between the two.
 */
#include "device/model/device_link.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/protocol/device_protocol.h"
#include "device/protocol/master_proxy_io.h"

namespace {

[[noreturn]] void throwBadParams()
{
    throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
}

// Replaces the text only for FACTORY_TYPE_MISMATCH; for other results the error keeps what
// protocol creation wrote.
void nameTypeMismatch(int result, int reportedType, int hardwareType, QString& error)
{
    if (result == hek_err::FACTORY_TYPE_MISMATCH)
        error = DeviceFactory::instance().typeMismatchText(reportedType, hardwareType);
}

}  // namespace

QSharedPointer<DeviceIo> transportForDevice(Device* device)
{
    if (!device)
        throwBadParams();
    Device* master = device->master();
    if (!master)
        return DeviceIo::create(device->ioParams());
    // connectViaMaster identifies the master by its serial number, both for the session and for
    // the proxy.
    if (!master->hasSerialNumber()) {
        throw CodeException(
            DeviceIo::tr("Невозможно создать подключение к устройству, не имеющему серийного "
                         "номера."),
            hek_err::BAD_ARGUMENT);
    }
    // The map is keyed by port, so the port is found by searching the values for this very
    // pointer. Without a match -1 goes on to connectViaMaster, which throws.
    int port = -1;
    const Device::SlaveMap slaves = master->slaves();
    for (auto it = slaves.constBegin(); it != slaves.constEnd(); ++it) {
        if (it.value() == device) {
            port = it.key();
            break;
        }
    }
    return connectViaMaster(master, port, device->ioParams());
}

QSharedPointer<DeviceIo> connectViaMaster(Device* master, int port, const IoParamMap& slaveParams)
{
    if (!master)
        throwBadParams();
    if (port < 0)
        throw CodeException(internalErrorText(2345), hek_err::MASTER_PORT_MISSING);
    // Port 255 still passes, 256 throws.
    if (port > 255)
        throw CodeException(internalErrorText(2346), hek_err::MASTER_PORT_TOO_BIG);
    // A slave the master cannot serve is refused before a session is opened for nothing.
    MasterProxyIo::checkSlaveParams(slaveParams);
    int result = 0;
    QString error;
    std::unique_ptr<DeviceProtocolV1> session =
        openDeviceProtocol(0, master->serial(), master->hardwareType(), true, true,
                           master->ioParams(), result, error);
    // A failure that left result at 0 is thrown as UNSPECIFIED: the device overload of
    // openDeviceProtocol copies the code into its result, where 0 would read as success.
    if (!session)
        throw CodeException(error, result ? result : hek_err::UNSPECIFIED);
    // release() gives up the unique pointer's ownership; without it both pointers would delete the
    // same session.
    auto* proxy = new MasterProxyIo(master->serial(),
                                    QSharedPointer<DeviceProtocolBase>(session.release()));
    proxy->setPortParams(port, slaveParams);
    return QSharedPointer<DeviceIo>(proxy);
}

std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(int version, uint32_t serial,
                                                     int hardwareType, bool openSession,
                                                     bool requireApplication,
                                                     QSharedPointer<DeviceIo> transport,
                                                     int& result, QString& error)
{
    int reported = 0;
    auto protocol = createDeviceProtocol(version, serial, hardwareType, openSession,
                                         requireApplication, transport, result, error, &reported);
    nameTypeMismatch(result, reported, hardwareType, error);
    return protocol;
}

std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(int version, uint32_t serial,
                                                     int hardwareType, bool openSession,
                                                     bool requireApplication,
                                                     const IoParamMap& params, int& result,
                                                     QString& error)
{
    int reported = 0;
    auto protocol = createDeviceProtocolFromParams(version, serial, hardwareType, openSession,
                                                   requireApplication, params, result, error,
                                                   &reported);
    nameTypeMismatch(result, reported, hardwareType, error);
    return protocol;
}

std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(Device* device, bool openSession,
                                                     bool requireApplication, int& result,
                                                     QString& error)
{
    if (!device) {
        result = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(result);
        return nullptr;
    }
    if (!device->master()) {
        return openDeviceProtocol(0, device->serial(), device->hardwareType(), openSession,
                                  requireApplication, device->ioParams(), result, error);
    }
    QSharedPointer<DeviceIo> io;
    // Callers of this overload expect null with result and error, so the exceptions of
    // transportForDevice end here.
    try {
        io = transportForDevice(device);
    } catch (const CodeException& e) {
        result = e.code;
        error = e.message();
        return nullptr;
    }
    // The proxy comes back unopened and must be open before the slave's protocol runs over it. The
    // direct path has already returned above and does not open a transport here.
    result = io->open(error);
    if (result != 0)
        return nullptr;
    return openDeviceProtocol(0, device->serial(), device->hardwareType(), openSession,
                              requireApplication, io, result, error);
}
