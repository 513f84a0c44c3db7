/*
 * Guards the transport operations with the open state and maps connection type names to ids and
 * transport objects. The public calls refuse work in the wrong state and otherwise pass it to the
 * subclass's Impl methods. create picks the class from the type parameter alone and hands it the
 * whole map, and describeParams builds a transport just to ask for its text.
 */
#include "device/io/device_io.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/net_io.h"
#include "device/io/serial_io.h"

namespace {

// Ordered by type id starting at TypeTcp, so id 3 is found at index 2. A new type must be added at
// the same place in the enum and here.
const char* const kTypeKeys[] = {"tcp", "udp", "rs232", "rs232_brd", "spi", "spi_brd", "noparam_brd"};

}  // namespace

int DeviceIo::open(QString& error)
{
    if (m_open) {
        error = deviceErrorText(hek_err::CHANNEL_ALREADY_OPEN);
        return hek_err::CHANNEL_ALREADY_OPEN;
    }
    const int result = openImpl(error);
    // A failed open leaves the transport closed, so close will not call closeImpl for it; openImpl
    // has to release whatever it acquired before failing.
    m_open = result == 0;
    return result;
}

void DeviceIo::close()
{
    if (!m_open)
        return;
    closeImpl();
    m_open = false;
}

int DeviceIo::read(char* buffer, int maxCount, int& code, QString& error)
{
    if (!m_open) {
        code = hek_err::CHANNEL_CLOSED;
        error = deviceErrorText(code);
        return -1;
    }
    return readImpl(buffer, maxCount, code, error);
}

int DeviceIo::read(char* buffer, int maxCount, int maxWaitMs, int& code, QString& error)
{
    // With no time left the cap is 0, not -1, because -1 would give the read the transport's full
    // time-out again. For an own time-out of 500, a cap of 200 makes readWaitMs return 200, and a
    // cap of 800 leaves 500.
    m_waitCapMs = maxWaitMs > 0 ? maxWaitMs : 0;
    const int n = read(buffer, maxCount, code, error);
    // Lifted again so that a later read without a limit is not cut short.
    m_waitCapMs = -1;
    return n;
}

int DeviceIo::write(const char* data, int count, int& code, QString& error)
{
    if (!m_open) {
        code = hek_err::CHANNEL_CLOSED;
        error = deviceErrorText(code);
        return -1;
    }
    return writeImpl(data, count, code, error);
}

int DeviceIo::write(const char* data, int count, QString& error)
{
    int code = 0;
    write(data, count, code, error);
    return code;
}

QString DeviceIo::typeName(int id)
{
    if (id >= TypeTcp && id <= TypeNoParamBoard)
        return QString::fromLatin1(kTypeKeys[id - 1]);
    return QStringLiteral("unkn");
}

int DeviceIo::typeFromName(const QString& key)
{
    // The match is case-sensitive, and a name outside the table gives TypeUnknown.
    for (int id = TypeTcp; id <= TypeNoParamBoard; ++id)
        if (key == QLatin1String(kTypeKeys[id - 1]))
            return id;
    return TypeUnknown;
}

int DeviceIo::typeOf(const IoParamMap& params)
{
    const auto it = params.constFind(QLatin1String(IoParamKey::ioType));
    return it == params.constEnd() ? int(TypeUnknown) : typeFromName(it.value());
}

QSharedPointer<DeviceIo> DeviceIo::create(const IoParamMap& params)
{
    const auto it = params.constFind(QLatin1String(IoParamKey::ioType));
    if (it != params.constEnd()) {
        const int type = typeFromName(it.value());
        if (type == TypeTcp)
            return QSharedPointer<DeviceIo>(new TcpIo(params));
        if (type == TypeUdp)
            return QSharedPointer<DeviceIo>(new UdpIo(params));
        if (type == TypeRs232)
            return QSharedPointer<DeviceIo>(new Rs232Io(params));
        if (type == TypeRs232Board)
            return QSharedPointer<DeviceIo>(new Rs232OnboardIo(params));
        if (type == TypeNoParamBoard)
            return QSharedPointer<DeviceIo>(new OnboardNoParamsIo(params));
    }
    // Reached for a missing type, an unknown name, and also for the two SPI types, which have
    // names but no transport here.
    throw CodeException(invalidParamsText(), hek_err::NO_CONNECTION);
}


QString DeviceIo::describeParams(const IoParamMap& params)
{
    try {
        return create(params)->description();
    } catch (const Exception&) {
        return tr("не задано");
    }
}

QString DeviceIo::invalidParamsText()
{
    return tr("Недопустимые (или не заданы) параметры подключения устройства");
}
