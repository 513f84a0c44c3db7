/*
 * Converts IPv4 addresses, MAC addresses and link codes between their stored number and their
 * text, byte array and stream forms, and holds the netmask rules and the captions. Both address
 * parsers build the number in a local and store it only when each field has passed; a bad text
 * stores 0, so the previous value is lost. The address stream operators go through the octet and
 * byte array methods, which fixes the byte order in one place. Link codes are checked by one set
 * of methods and named by another, and the two must agree.
 */
#include "device/params/io_param.h"

#include <charconv>

#include <QDataStream>
#include <QStringList>

// ---- IpAddr ----

QString IpAddr::toString() const
{
    // Written by hand: a streamer's programme list writes one per output stream.
    const uint v = value();
    char text[20];
    char* p = text;
    // An octet has at most three digits, so the three-character limit always suffices. The longest
    // text has 15 characters, and no terminator is needed because the length is passed on.
    for (int shift = 24; shift >= 0; shift -= 8) {
        p = std::to_chars(p, p + 3, (v >> shift) & 0xFF).ptr;
        if (shift)
            *p++ = '.';
    }
    return QString::fromLatin1(text, p - text);
}

bool IpAddr::fromString(const QString& text)
{
    // Empty fields are dropped before the count, so "10.0.0.1." still gives four. Base 10 is
    // explicit below, so "010" reads as 10, not as octal.
    const QStringList fields = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (fields.size() != 4) {
        m_value = 0;
        return false;
    }
    uint v = 0;
    for (const QString& f : fields) {
        bool ok = false;
        const uint octet = f.toUInt(&ok, 10);
        if (!ok || octet > 255) {
            m_value = 0;
            return false;
        }
        v = (v << 8) | octet;
    }
    m_value = v;
    return true;
}

void IpAddr::setOctets(uchar a, uchar b, uchar c, uchar d)
{
    // Each byte is widened before the shift: a uchar promotes to signed int, which 200 << 24 would
    // overflow.
    setValue((uint(a) << 24) | (uint(b) << 16) | (uint(c) << 8) | uint(d));
}

void IpAddr::setOctet(int index, uchar byte)
{
    if (index < 0 || index > 3)
        return;
    const int shift = (3 - index) * 8;
    setValue((value() & ~(0xFFu << shift)) | (uint(byte) << shift));
}

uchar IpAddr::octet(int index) const
{
    if (index < 0 || index > 3)
        return 0;
    return uchar(value() >> ((3 - index) * 8));
}

QByteArray IpAddr::toByteArray() const
{
    QByteArray b(4, '\0');
    const uint v = value();
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

bool IpAddr::isSameSubnet(const IpAddr& other, const IpAddr& mask) const
{
    return (mask.value() & other.value()) == (mask.value() & value());
}

bool IpAddr::isMulticast() const
{
    return value() >= 0xE0000000u && value() <= 0xEFFFFFFFu;
}

bool IpAddr::isBroadcastOf(const IpAddr& addr, const IpAddr& mask) const
{
    const uint v = value();
    if (v == 0 || v == 0xFFFFFFFFu)
        return true;
    const uint m = mask.value();
    return (v & m) == (addr.value() & m) && (v & ~m) == ~m;
}

// ---- MacAddr ----

MacAddr::MacAddr(const IpAddr& group, bool* ok)
{
    const bool multicast = group.isMulticast();
    m_value = multicast ? (Q_UINT64_C(0x01005E000000) | (group.value() & 0x7FFFFFu)) : 0;
    if (ok)
        *ok = multicast;
}

QString MacAddr::toString() const
{
    const qulonglong v = value();
    static constexpr char digits[] = "0123456789abcdef";
    char text[17];
    char* p = text;
    for (int i = 5; i >= 0; --i) {
        const uint b = uint(v >> (8 * i)) & 0xFF;
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0xF];
        if (i)
            *p++ = ':';
    }
    return QString::fromLatin1(text, p - text);
}

bool MacAddr::fromString(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (fields.size() != 6) {
        m_value = 0;
        return false;
    }
    qulonglong v = 0;
    for (const QString& f : fields) {
        bool ok = false;
        const uint byte = f.toUInt(&ok, 16);
        if (!ok || byte > 255) {
            m_value = 0;
            return false;
        }
        v = (v << 8) | byte;
    }
    m_value = v;
    return true;
}

void MacAddr::setOctets(uchar b0, uchar b1, uchar b2, uchar b3, uchar b4, uchar b5)
{
    setValue((qulonglong(b0) << 40) | (qulonglong(b1) << 32) | (qulonglong(b2) << 24)
             | (qulonglong(b3) << 16) | (qulonglong(b4) << 8) | qulonglong(b5));
}

bool MacAddr::fromByteArray(const QByteArray& bytes)
{
    // A wrong length keeps the current value, unlike fromString, which resets it to 0.
    if (bytes.size() != 6)
        return false;
    qulonglong v = 0;
    // The cast to uchar stops a negative char from being sign-extended over the bytes already
    // gathered.
    for (char c : bytes)
        v = (v << 8) | uchar(c);
    setValue(v);
    return true;
}

QByteArray MacAddr::toByteArray() const
{
    QByteArray b(6, '\0');
    const qulonglong v = value();
    for (int i = 0; i < 6; ++i)
        b[i] = char((v >> (8 * (5 - i))) & 0xFF);
    return b;
}

// ---- LinkMode, LinkState ----

bool LinkMode::isValid() const
{
    // Codes from 129 up are the plain speed codes with 0x80 added, so 134 is 128 + 6. A new code
    // also has to go into selectableValues and linkModeText.
    switch (value()) {
    case 0: case 1: case 2: case 3: case 4: case 6:
    case 129: case 130: case 131: case 132: case 134:
        return true;
    default:
        return false;
    }
}

QList<int> LinkMode::selectableValues()
{
    return {0, 134, 132, 131, 130, 129, 6, 4, 3, 2, 1};
}

bool LinkState::isValid() const
{
    return value() >= 0 && value() <= 6 && value() != 5;
}

QString LinkState::stateText() const
{
    return IoParamStr::linkStateText(value());
}

// ---- masks ----

bool isValidNetMask(uint mask, uint* netMask, uint* hostMask)
{
    if (mask == 0 || mask == 0xFFFFFFFFu)
        return false;
    const uint lowest = mask & (~mask + 1);
    if (lowest < 4)
        return false;
    // Contiguous: every bit above the lowest set bit is set.
    if ((mask | (lowest - 1)) != 0xFFFFFFFFu)
        return false;
    if (netMask)
        *netMask = mask;
    if (hostMask)
        *hostMask = ~mask;
    return true;
}

bool isValidHostAddress(uint mask, uint addr)
{
    uint net = 0;
    uint host = 0;
    if (!isValidNetMask(mask, &net, &host))
        return false;
    const uint hostPart = addr & host;
    return hostPart != 0 && hostPart != host && (addr & net) != 0;
}

// ---- stream forms ----

QDataStream& operator<<(QDataStream& s, const IpAddr& a)
{
    // Single bytes, first octet first, so the stream's byte order setting has no effect here. The
    // port below is one quint16 and does follow that setting.
    for (int i = 0; i < 4; ++i)
        s << quint8(a.octet(i));
    return s;
}

QDataStream& operator>>(QDataStream& s, IpAddr& a)
{
    quint8 b[4] = {};
    for (quint8& x : b)
        s >> x;
    a.setOctets(b[0], b[1], b[2], b[3]);
    return s;
}

QDataStream& operator<<(QDataStream& s, const MacAddr& a)
{
    for (char c : a.toByteArray())
        s << quint8(c);
    return s;
}

QDataStream& operator>>(QDataStream& s, MacAddr& a)
{
    QByteArray b(6, '\0');
    for (int i = 0; i < 6; ++i) {
        quint8 x = 0;
        s >> x;
        b[i] = char(x);
    }
    a.fromByteArray(b);
    return s;
}

QDataStream& operator<<(QDataStream& s, const NetPort& p)
{
    return s << quint16(p.value());
}

QDataStream& operator>>(QDataStream& s, NetPort& p)
{
    quint16 v = 0;
    s >> v;
    p.setValue(v);
    return s;
}

// ---- IoParamStr ----

QString IoParamStr::ipAddress() { return tr("IP-адрес"); }
// The source texts are the translation lookup keys, so rewording one here detaches its existing
// translations.
QString IoParamStr::subnetMask() { return tr("Маска подсети"); }
QString IoParamStr::defaultGateway() { return tr("Шлюз по умолчанию"); }
QString IoParamStr::tcpPort() { return tr("TCP-порт"); }
QString IoParamStr::udpPort() { return tr("UDP-порт"); }
QString IoParamStr::macAddress() { return tr("MAC-адрес"); }
QString IoParamStr::replyToPing() { return tr("Отвечать на ICMP эхо-запрос (PING)"); }
QString IoParamStr::linkMode() { return tr("Скорость и дуплекс"); }
QString IoParamStr::linkState() { return tr("Состояние подключения"); }
QString IoParamStr::invalidPort() { return tr("Недопустимый номер порта"); }
QString IoParamStr::unknownParameter() { return tr("Неизвестный параметр"); }
QString IoParamStr::unknownValue() { return tr("Неизвестное значение"); }

QString IoParamStr::notMulticast(const IpAddr& addr)
{
    return tr("IP-адрес %1 не является multicast-адресом!").arg(addr.toString());
}

QString IoParamStr::linkStateText(int state)
{
    switch (state) {
    case 0: return tr("Не подключен");
    case 1: return tr("10Mb half duplex");
    case 2: return tr("10Mb full duplex");
    case 3: return tr("100Mb half duplex");
    case 4: return tr("100Mb full duplex");
    case 6: return tr("1 Gbit full duplex");
    default: return QString();
    }
}

QString IoParamStr::linkModeText(int mode)
{
    const bool automatic = mode & 0x80;
    QString text;
    switch (mode & ~0x80) {
    case 0:
        // 128 also lands here once its flag is masked off, but it names no speed and gives an
        // empty text.
        return mode == 0 ? QStringLiteral("Auto Negotiation") : QString();
    case 1: text = QStringLiteral("10Mb half duplex"); break;
    case 2: text = QStringLiteral("10Mb full duplex"); break;
    case 3: text = QStringLiteral("100Mb half duplex"); break;
    case 4: text = QStringLiteral("100Mb full duplex"); break;
    case 6: text = QStringLiteral("1 Gbit full duplex"); break;
    default: return QString();
    }
    if (mode & ~0xFF)
        return QString();
    return automatic ? QStringLiteral("Auto ") + text : text;
}
