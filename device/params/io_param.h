#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <type_traits>
#include <utility>

class QDataStream;

// One typed device parameter: a value with a text form, a validity rule and equality.
class IoParam
{
public:
    virtual ~IoParam() = default;
    virtual bool equals(const IoParam& other) const = 0;
    virtual bool isValid() const = 0;
    virtual QString toString() const = 0;
    virtual bool fromString(const QString& text) = 0;
};

namespace io_param_detail {

// Decimal parse in the width the parameter type asks for; uchar goes through ushort.
template <typename T>
bool parseDecimal(const QString& text, T& out)
{
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        const int v = text.toInt(&ok, 10);
        out = ok && v != 0;
    } else if constexpr (std::is_same_v<T, uchar>) {
        const ushort v = text.toUShort(&ok, 10);
        ok = ok && v < 256;
        out = static_cast<uchar>(v);
    } else if constexpr (std::is_same_v<T, ushort>) {
        out = text.toUShort(&ok, 10);
    } else if constexpr (std::is_same_v<T, int>) {
        out = text.toInt(&ok, 10);
    } else if constexpr (std::is_same_v<T, uint>) {
        out = text.toUInt(&ok, 10);
    } else if constexpr (std::is_same_v<T, qulonglong>) {
        out = text.toULongLong(&ok, 10);
    } else {
        static_assert(!sizeof(T), "unsupported parameter value type");
    }
    return ok;
}

template <typename T>
QString decimalText(T v)
{
    if constexpr (std::is_same_v<T, bool>)
        return v ? QStringLiteral("1") : QStringLiteral("0");
    else
        return QString::number(v);
}

}  // namespace io_param_detail

// A plain value with a default; setValue stores without any check.
template <typename T, T def>
class IoParamT : public IoParam
{
public:
    IoParamT() = default;
    explicit IoParamT(T v) : m_value(v) {}

    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const IoParamT<T, def>*>(&other);
        return o && o->value() == value();
    }
    bool isValid() const override { return true; }
    QString toString() const override { return io_param_detail::decimalText<T>(value()); }
    bool fromString(const QString& text) override
    {
        T v{};
        if (io_param_detail::parseDecimal<T>(text, v)) {
            m_value = v;
            if (isValid())
                return true;
        }
        m_value = def;
        return false;
    }

    virtual void setValue(T v) { m_value = v; }
    virtual T value() const { return m_value; }

    static constexpr T defaultValue() { return def; }

protected:
    T m_value = def;
};

// A value bounded by [min, max] with a default. fromString tests the range itself, not
// through isValid, so a derived type's own rule does not take part.
template <typename T, T min, T max, T def>
class IoParamR : public IoParam
{
public:
    IoParamR() = default;
    explicit IoParamR(T v) : m_value(v) {}

    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const IoParamR<T, min, max, def>*>(&other);
        return o && o->m_value == m_value;
    }
    bool isValid() const override { return inRange(m_value); }
    QString toString() const override { return io_param_detail::decimalText<T>(m_value); }
    bool fromString(const QString& text) override
    {
        T v{};
        if (io_param_detail::parseDecimal<T>(text, v) && inRange(v)) {
            m_value = v;
            return true;
        }
        m_value = def;
        return false;
    }

    void setValue(T v) { m_value = v; }
    T value() const { return m_value; }

    static constexpr T minimum() { return min; }
    static constexpr T maximum() { return max; }
    static constexpr T defaultValue() { return def; }
    static constexpr bool inRange(T v) { return !std::cmp_less(v, min) && !std::cmp_less(max, v); }

protected:
    T m_value = def;
};

// A 16-bit port number; valid when not 0.
class NetPort : public IoParamR<ushort, 0, 65535, 0>
{
public:
    NetPort() = default;
    explicit NetPort(ushort port) : IoParamR(port) {}
    bool isValid() const override { return m_value != 0; }
};

// An IPv4 address; the most significant byte is the first octet of the dotted form.
class IpAddr : public IoParamT<uint, 0>
{
public:
    IpAddr() = default;
    explicit IpAddr(uint v) : IoParamT(v) {}
    IpAddr(uchar a, uchar b, uchar c, uchar d) { setOctets(a, b, c, d); }

    bool isValid() const override { return true; }
    QString toString() const override;
    bool fromString(const QString& text) override;

    void setOctets(uchar a, uchar b, uchar c, uchar d);
    void setOctet(int index, uchar byte);
    uchar octet(int index) const;
    // Last octet of the dotted form first.
    QByteArray toByteArray() const;

    bool operator==(const IpAddr& o) const { return value() == o.value(); }
    bool operator!=(const IpAddr& o) const { return value() != o.value(); }
    bool operator>=(const IpAddr& o) const { return value() >= o.value(); }

    bool isNull() const { return value() == 0; }
    bool isSameSubnet(const IpAddr& other, const IpAddr& mask) const;
    bool isMulticast() const;
    // 0, all ones, or the all-host-bits address of addr's subnet.
    bool isBroadcastOf(const IpAddr& addr, const IpAddr& mask) const;
};

// A 48-bit MAC address in the low bits; the first byte of the colon form is the most
// significant.
class MacAddr : public IoParamT<qulonglong, 0>
{
public:
    static constexpr qulonglong Limit = Q_UINT64_C(1) << 48;

    MacAddr() = default;
    explicit MacAddr(qulonglong v) : IoParamT(v) {}
    // The multicast MAC of an IPv4 group address; 0 with *ok false for any other address.
    explicit MacAddr(const IpAddr& group, bool* ok = nullptr);

    bool isValid() const override { return value() != 0 && value() < Limit; }
    QString toString() const override;
    bool fromString(const QString& text) override;

    void setOctets(uchar b0, uchar b1, uchar b2, uchar b3, uchar b4, uchar b5);
    bool fromByteArray(const QByteArray& bytes);
    QByteArray toByteArray() const;
};

// The requested speed and duplex of an Ethernet port; stored as its decimal number.
class LinkMode : public IoParamT<int, 0>
{
public:
    LinkMode() = default;
    explicit LinkMode(int v) : IoParamT(v) {}
    bool isValid() const override;
    // Values offered in selection lists, in display order.
    static QList<int> selectableValues();
};

// The reported speed and duplex of an Ethernet port.
class LinkState : public IoParamT<int, 0>
{
public:
    LinkState() = default;
    explicit LinkState(int v) : IoParamT(v) {}
    bool isValid() const override;
    QString stateText() const;
};

// Mask rules: not 0, not all ones, at least two host bits, contiguous.
bool isValidNetMask(uint mask, uint* netMask = nullptr, uint* hostMask = nullptr);
bool isValidHostAddress(uint mask, uint addr);

QDataStream& operator<<(QDataStream& s, const IpAddr& a);
QDataStream& operator>>(QDataStream& s, IpAddr& a);
QDataStream& operator<<(QDataStream& s, const MacAddr& a);
QDataStream& operator>>(QDataStream& s, MacAddr& a);
QDataStream& operator<<(QDataStream& s, const NetPort& p);
QDataStream& operator>>(QDataStream& s, NetPort& p);

// Captions and messages of the parameters and transports, translated in context "IoParamStr".
class IoParamStr
{
    Q_DECLARE_TR_FUNCTIONS(IoParamStr)

public:
    static QString ipAddress();
    static QString subnetMask();
    static QString defaultGateway();
    static QString tcpPort();
    static QString udpPort();
    static QString macAddress();
    static QString replyToPing();
    static QString linkMode();
    static QString linkState();
    static QString invalidPort();
    static QString unknownParameter();
    static QString unknownValue();
    static QString notMulticast(const IpAddr& addr);
    static QString linkStateText(int state);
    // Display texts of link modes; not translated.
    static QString linkModeText(int mode);
};
