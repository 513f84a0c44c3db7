/*
 * Exchanges bytes with a device over a serial port through Qt's serial module, and converts the
 * line settings between text and values. Settings are parsed from the parameter map at
 * construction and judged at opening, which translates them to Qt's values, opens the port and, on
 * Unix, compares the result with what the system really holds, closing the port again on a
 * difference. Received bytes pass through a buffer that is emptied before the port is read again.
 * The transports for a board's own ports can be built and described, but opening, reading and
 * writing them report "not supported".
 */
#include "device/io/serial_io.h"

#include <QSerialPort>
#include <QThread>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/io/sleep.h"

namespace {

QString notSupportedText() { return IoParamStr::tr("Не поддерживается"); }

// Returns the failure value of a read or write with code and text filled in, so the callers can
// pass it straight on.
int notSupported(int& code, QString& error)
{
    code = hek_err::UNSPECIFIED;
    error = notSupportedText();
    return -1;
}

// The map is keyed by QString while the key constants are plain characters; these are converted
// once instead of at each lookup.
const QString kIoType = QLatin1String(IoParamKey::ioType);
const QString kPort = QLatin1String(IoParamKey::port);
const QString kRate = QLatin1String(IoParamKey::rate);
const QString kBits = QLatin1String(IoParamKey::bits);
const QString kParity = QLatin1String(IoParamKey::parity);
const QString kStop = QLatin1String(IoParamKey::stop);

// The Qt values of our line parameters; false for what the serial module cannot express.
bool toQtDataBits(int bits, QSerialPort::DataBits& out)
{
    // On false, out is left as it was, so the caller must not use it. That is the way of 9 data
    // bits, which the parameter allows and Qt has no value for.
    switch (bits) {
    case 5: out = QSerialPort::Data5; return true;
    case 6: out = QSerialPort::Data6; return true;
    case 7: out = QSerialPort::Data7; return true;
    case 8: out = QSerialPort::Data8; return true;
    default: return false;
    }
}

bool toQtParity(int parity, QSerialPort::Parity& out)
{
    switch (parity) {
    case SerialIo::NoParity: out = QSerialPort::NoParity; return true;
    case SerialIo::EvenParity: out = QSerialPort::EvenParity; return true;
    case SerialIo::OddParity: out = QSerialPort::OddParity; return true;
    default: return false;
    }
}

bool toQtStopBits(int stop, QSerialPort::StopBits& out)
{
    switch (stop) {
    case SerialIo::OneStop: out = QSerialPort::OneStop; return true;
#ifdef Q_OS_UNIX
    // termios has one or two stop bits; the serial module would quietly set one.
    case SerialIo::OneAndHalfStop: return false;
#else
    case SerialIo::OneAndHalfStop: out = QSerialPort::OneAndHalfStop; return true;
#endif
    case SerialIo::TwoStop: out = QSerialPort::TwoStop; return true;
    default: return false;
    }
}

}  // namespace

namespace SerialIo {

// Gives the long words that Parity::fromString() reads, so a stored parity can be read back.
QString parityName(int value)
{
    switch (value) {
    case NoParity: return QStringLiteral("none");
    case EvenParity: return QStringLiteral("even");
    case OddParity: return QStringLiteral("odd");
    default: return IoParamStr::unknownValue();
    }
}

QString stopBitsName(int value)
{
    switch (value) {
    case OneStop: return QStringLiteral("1");
    case OneAndHalfStop: return QStringLiteral("1.5");
    case TwoStop: return QStringLiteral("2");
    default: return IoParamStr::unknownValue();
    }
}

QString Parity::toString() const { return parityName(m_value); }

// Takes the word or its first letter, in any case and with blanks around it: " E " becomes "e" and
// gives EvenParity. Unknown text returns false and resets the value to NoParity; the former value
// is not kept.
bool Parity::fromString(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("none") || t == QLatin1String("n"))
        m_value = NoParity;
    else if (t == QLatin1String("even") || t == QLatin1String("e"))
        m_value = EvenParity;
    else if (t == QLatin1String("odd") || t == QLatin1String("o"))
        m_value = OddParity;
    else {
        m_value = NoParity;
        return false;
    }
    return true;
}

QString StopBits::toString() const { return stopBitsName(m_value); }

// Compares text, not numbers: "1.0" and "1,5" are refused. As with parity, refused text leaves the
// default, here OneStop.
bool StopBits::fromString(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1"))
        m_value = OneStop;
    else if (t == QLatin1String("1.5"))
        m_value = OneAndHalfStop;
    else if (t == QLatin1String("2"))
        m_value = TwoStop;
    else {
        m_value = OneStop;
        return false;
    }
    return true;
}

const QList<uint>& standardBaudrates()
{
    // Built at the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static const QList<uint> rates = {1200,  2400,  4800,  9600,   14400, 19200,
                                      28800, 38400, 57600, 115200, 230400};
    return rates;
}

const QList<int>& modeValues()
{
    static const QList<int> values = {0, 1, 2};
    return values;
}

}  // namespace SerialIo

// --- Rs232IoBase

Rs232IoBase::Rs232IoBase(const IoParamMap& params)
{
    // A missing key leaves the member's default, while parsing it as empty text would count as a
    // failed conversion. Failures are not reported here; lineParamsValid() catches them at
    // opening.
    if (params.contains(kRate))
        m_rate.fromString(params.value(kRate));
    if (params.contains(kBits))
        m_bits.fromString(params.value(kBits));
    if (params.contains(kParity))
        m_parity.fromString(params.value(kParity));
    if (params.contains(kStop))
        m_stop.fromString(params.value(kStop));
}

bool Rs232IoBase::lineParamsValid() const
{
    return m_rate.isValid() && m_bits.isValid() && m_parity.isValid() && m_stop.isValid();
}

// Writes the line settings in the text form that the constructor parses, replacing any already in
// the map. Connection type and port are left to the caller.
void Rs232IoBase::putLineParams(IoParamMap& map) const
{
    map.insert(kRate, m_rate.toString());
    map.insert(kBits, m_bits.toString());
    map.insert(kParity, m_parity.toString());
    map.insert(kStop, m_stop.toString());
}

// --- Rs232Io

Rs232Io::Rs232Io(const IoParamMap& params)
    : Rs232IoBase(params), m_portName(params.value(kPort)), m_port(new QSerialPort)
{
}

// The port object has no parent, so it is deleted here; it may be the one that openImpl() put in
// place of the first.
Rs232Io::~Rs232Io()
{
    if (m_port->isOpen())
        m_port->close();
    delete m_port;
}

QString Rs232Io::description() const
{
    return QStringLiteral("%1: %2, %3/%4/%5")
        .arg(m_portName, m_rate.toString(), m_bits.toString(), m_parity.toString(),
             m_stop.toString());
}

IoParamMap Rs232Io::makeParams(const QString& portName, const SerialIo::Baudrate& rate,
                               const SerialIo::DataBits& bits, const SerialIo::Parity& parity,
                               const SerialIo::StopBits& stop)
{
    IoParamMap map;
    map.insert(kIoType, QStringLiteral("rs232"));
    map.insert(kPort, portName);
    map.insert(kRate, rate.toString());
    map.insert(kBits, bits.toString());
    map.insert(kParity, parity.toString());
    map.insert(kStop, stop.toString());
    return map;
}

// Built from the parsed members and not from the map given at construction. Short forms come back
// written out, so parity "E" returns as "even", and keys unknown to this class are gone.
IoParamMap Rs232Io::params() const
{
    return makeParams(m_portName, m_rate, m_bits, m_parity, m_stop);
}

// Goes from checks that need no hardware to the system itself: validity, translation to Qt's
// values, opening, then the comparison with the real line. A failure at any of these steps gives
// NO_CONNECTION and no open port.
int Rs232Io::openImpl(QString& error)
{
    if (!lineParamsValid() || m_portName.isEmpty()) {
        error = DeviceIo::invalidParamsText();
        return hek_err::NO_CONNECTION;
    }
    // Prepared once for the three failures below that share it.
    const QString cannotOpen = IoParamStr::tr("Невозможно открыть порт %1.").arg(m_portName);
    QSerialPort::DataBits bits;
    QSerialPort::Parity parity;
    QSerialPort::StopBits stop;
    // A setting the serial module cannot express (9 data bits) must not open the port with
    // some other setting.
    if (!toQtDataBits(m_bits.value(), bits) || !toQtParity(m_parity.value(), parity) ||
        !toQtStopBits(m_stop.value(), stop) || m_rate.value() > uint(INT_MAX)) {
        error = cannotOpen;
        return hek_err::NO_CONNECTION;
    }
    // The port is driven only by blocking waits, but its notifiers belong to the thread that
    // opens it: a worker that did not build the transport gets a port object of its own.
    if (m_port->thread() != QThread::currentThread()) {
        delete m_port;
        m_port = new QSerialPort;
    }
    // On a closed port the setters only store their values; open() applies them to the device.
    m_port->setPortName(m_portName);
    // Rates above INT_MAX were refused above, as the cast would turn one such as 3000000000 into a
    // negative number.
    bool set = m_port->setBaudRate(qint32(m_rate.value()), QSerialPort::AllDirections);
    // With "&& set" on the right, each setter runs even after an earlier one has failed, and one
    // failure is enough to refuse the opening.
    set = m_port->setDataBits(bits) && set;
    set = m_port->setParity(parity) && set;
    set = m_port->setStopBits(stop) && set;
    set = m_port->setFlowControl(QSerialPort::NoFlowControl) && set;
    if (!set || !m_port->open(QIODevice::ReadWrite)) {
        // The serial module refuses line settings the system cannot apply (1.5 stop bits on
        // Linux) at open; either way the port stays closed.
        if (m_port->isOpen())
            m_port->close();
        error = cannotOpen;
        return hek_err::NO_CONNECTION;
    }
    // A successful open is no proof: tcsetattr() reports success once it could make any of the
    // requested changes, so a driver may have left the others undone.
    if (!lineTakenAsAsked()) {
        m_port->close();
        error = cannotOpen;
        return hek_err::NO_CONNECTION;
    }
    // Bytes that arrived before this point cannot answer a request still to be sent, so both Qt's
    // and our own buffer are emptied.
    m_port->clear(QSerialPort::AllDirections);
    m_buffer.clear();
    return 0;
}

// Needs an open port, since it asks the system through the port's handle; openImpl() calls it just
// after opening.
bool Rs232Io::lineTakenAsAsked() const
{
#ifdef Q_OS_UNIX
    // What the system holds now, not what the serial module remembers it asked for.
    termios tio{};
    if (tcgetattr(int(m_port->handle()), &tio) != 0)
        return false;
    // Indexed from 5 data bits: 8 bits give sizes[3], which is CS8. The index stays within 0..3
    // because openImpl() has already refused what toQtDataBits() cannot translate.
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The size is a field of several bits, so the whole field is compared; testing single bits
    // would confuse the sizes.
    if ((tio.c_cflag & CSIZE) != sizes[m_bits.value() - 5])
        return false;
    // One and a half stop bits never get this far on Unix, so the flag tells one from two.
    if (bool(tio.c_cflag & CSTOPB) != (m_stop.value() == SerialIo::TwoStop))
        return false;
    const bool parityOn = m_parity.value() != SerialIo::NoParity;
    if (bool(tio.c_cflag & PARENB) != parityOn)
        return false;
    // PARODD means something only while parity is on; without parity either state of it is
    // accepted.
    if (parityOn && bool(tio.c_cflag & PARODD) != (m_parity.value() == SerialIo::OddParity))
        return false;
#endif
    // On other systems nothing is compared and the result of open() stands.
    return true;
}

void Rs232Io::closeImpl()
{
    m_port->close();
    m_buffer.clear();
}

// Hands out buffered bytes first and waits only when there are none. The line delivers a stream,
// so a read may return just the start of an answer and the caller must read on until it has the
// whole.
int Rs232Io::readImpl(char* buffer, int maxCount, int& code, QString& error)
{
    if (!buffer || maxCount < 0) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    if (m_buffer.isEmpty()) {
        // Bytes that Qt already holds are taken at once; the wait reports only new ones and could
        // time out beside them.
        if (m_port->bytesAvailable() <= 0 &&
            !m_port->waitForReadyRead(DeviceClock::current().waitMs(readWaitMs(ReadTimeoutMs)))) {
            code = hek_err::REPLY_TIMEOUT;
            error = IoParamStr::tr("Истёкло время ожидания данных из %1").arg(m_portName);
            return -1;
        }
        // Takes all that has arrived, even beyond maxCount. With 20 bytes and room for 8, three
        // reads return 8, 8 and 4, the last two without waiting.
        m_buffer.append(m_port->readAll());
    }
    if (!m_buffer.isEmpty()) {
        const int n = qMin(int(m_buffer.size()), maxCount);
        memcpy(buffer, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        code = 0;
        return n;
    }
    // Reached only when data was reported but reading gave no bytes.
    code = hek_err::RECEIVE_FAILED;
    error = IoParamStr::tr("Ошибка при чтении данных из %1").arg(m_portName);
    return -1;
}

int Rs232Io::writeImpl(const char* data, int count, int& code, QString& error)
{
    // Null data is accepted together with count 0: an empty write succeeds without touching the
    // port.
    if (count < 0 || (count > 0 && !data)) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    if (count == 0) {
        code = 0;
        return 0;
    }
    if (m_port->write(data, count) != count) {
        code = hek_err::SEND_FAILED;
        error = deviceErrorText(code);
        return -1;
    }
    // write() only fills Qt's buffer. No event loop sends it on here, so this wait has to.
    m_port->waitForBytesWritten(DeviceClock::current().waitMs(WriteWaitMs));
    code = 0;
    return count;
}

// --- Rs232OnboardIo

Rs232OnboardIo::Rs232OnboardIo(const IoParamMap& params) : Rs232IoBase(params)
{
    // A port that is missing, negative or not decimal becomes 0, which description() shows as port
    // 1.
    bool ok = false;
    const uint port = params.value(kPort).toUInt(&ok, 10);
    m_port = ok ? port : 0;
}

QString Rs232OnboardIo::description() const
{
    // Ports are stored from 0 and shown from 1. Widening before the addition keeps the largest
    // uint from wrapping round to 0.
    return IoParamStr::tr("Порт %1: %2, %3/%4/%5")
        .arg(QString::number(qulonglong(m_port) + 1), m_rate.toString(), m_bits.toString(),
             m_parity.toString(), m_stop.toString());
}

IoParamMap Rs232OnboardIo::makeFullParams() const
{
    IoParamMap map;
    map.insert(kIoType, QStringLiteral("rs232_brd"));
    map.insert(kPort, QString::number(m_port));
    putLineParams(map);
    return map;
}

// Carries the rate alone of the line settings; a transport built from this map keeps its defaults
// for the others. makeFullParams() writes them all.
IoParamMap Rs232OnboardIo::makeParams(int port, const SerialIo::Baudrate& rate)
{
    IoParamMap map;
    map.insert(kIoType, QStringLiteral("rs232_brd"));
    map.insert(kPort, QString::number(port));
    map.insert(kRate, rate.toString());
    return map;
}

int Rs232OnboardIo::openImpl(QString& error)
{
    error = notSupportedText();
    return hek_err::UNSPECIFIED;
}

int Rs232OnboardIo::readImpl(char*, int, int& code, QString& error)
{
    return notSupported(code, error);
}

int Rs232OnboardIo::writeImpl(const char*, int, int& code, QString& error)
{
    return notSupported(code, error);
}

// --- OnboardNoParamsIo

OnboardNoParamsIo::OnboardNoParamsIo(const IoParamMap& params)
{
    // An unreadable number gives port 0, but a missing key leaves m_port at its initial value, so
    // the two cases stay apart.
    if (params.contains(kPort)) {
        bool ok = false;
        const int port = params.value(kPort).toInt(&ok, 10);
        m_port = ok ? port : 0;
    }
}

QString OnboardNoParamsIo::description() const
{
    // A negative number stands for no numbered port. Others are shown as stored, not shifted by
    // one as in Rs232OnboardIo.
    if (m_port < 0)
        return IoParamStr::tr("Встроенный");
    return IoParamStr::tr("Порт %1").arg(m_port);
}

IoParamMap OnboardNoParamsIo::makeParams(int port)
{
    IoParamMap map;
    map.insert(kIoType, QStringLiteral("noparam_brd"));
    // A negative port is expressed by leaving the key out.
    if (port >= 0)
        map.insert(kPort, QString::number(port));
    return map;
}

int OnboardNoParamsIo::openImpl(QString& error)
{
    error = notSupportedText();
    return hek_err::UNSPECIFIED;
}

int OnboardNoParamsIo::readImpl(char*, int, int& code, QString& error)
{
    return notSupported(code, error);
}

int OnboardNoParamsIo::writeImpl(const char*, int, int& code, QString& error)
{
    return notSupported(code, error);
}

// Any type other than "rs232_brd" gives an empty map, which the caller can test for. The rate is
// the constant that boardLocalSerialParams() also uses; if the two drifted apart, the maps would
// name different speeds.
IoParamMap boardSlaveSerialParams(const QString& type, int port)
{
    if (type != QLatin1String("rs232_brd"))
        return {};
    return Rs232OnboardIo::makeParams(port, SerialIo::Baudrate(BoardSerialRate));
}

// Unlike the map for "rs232_brd", this one spells out data bits, parity and stop bits, taken from
// default-built values. Until a port name is added, a transport made from it refuses to open.
IoParamMap boardLocalSerialParams(const QString& type)
{
    if (type != QLatin1String("rs232"))
        return {};
    IoParamMap map = Rs232Io::makeParams(QString(), SerialIo::Baudrate(BoardSerialRate),
                                         SerialIo::DataBits(), SerialIo::Parity(),
                                         SerialIo::StopBits());
    // The port name is the user's to choose.
    map.remove(kPort);
    return map;
}
