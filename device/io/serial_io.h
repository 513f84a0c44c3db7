#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include "device/io/device_io.h"
#include "device/params/io_param.h"

class QSerialPort;

// Serial line parameters and the lists their editors offer.
namespace SerialIo {

// Any unsigned rate; valid when not 0.
class Baudrate : public IoParamT<uint, 9600>
{
public:
    Baudrate() = default;
    explicit Baudrate(uint rate) : IoParamT(rate) {}
    bool isValid() const override { return m_value != 0; }
    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const Baudrate*>(&other);
        return o && o->m_value == m_value;
    }
};

using DataBits = IoParamR<int, 5, 9, 8>;

enum ParityValue { NoParity = 0, EvenParity = 1, OddParity = 2 };
enum StopBitsValue { OneStop = 0, OneAndHalfStop = 1, TwoStop = 2 };

// 0 none, 1 even, 2 odd; text "none", "even", "odd" (also read as "n", "e", "o").
class Parity : public IoParamT<int, 0>
{
public:
    Parity() = default;
    explicit Parity(int v) : IoParamT(v) {}
    bool isValid() const override { return m_value >= 0 && m_value <= 2; }
    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const Parity*>(&other);
        return o && o->m_value == m_value;
    }
    QString toString() const override;
    bool fromString(const QString& text) override;
};

// 0 one, 1 one and a half, 2 two; text "1", "1.5", "2".
class StopBits : public IoParamT<int, 0>
{
public:
    StopBits() = default;
    explicit StopBits(int v) : IoParamT(v) {}
    bool isValid() const override { return m_value >= 0 && m_value <= 2; }
    bool equals(const IoParam& other) const override
    {
        const auto* o = dynamic_cast<const StopBits*>(&other);
        return o && o->m_value == m_value;
    }
    QString toString() const override;
    bool fromString(const QString& text) override;
};

// "Неизвестное значение" outside 0..2.
QString parityName(int value);
QString stopBitsName(int value);

const QList<uint>& standardBaudrates();
const QList<int>& modeValues();

}  // namespace SerialIo

// The four line parameters, read from "rate", "bits", "parity" and "stop"; an unusable value
// ends as the parameter's default.
class Rs232IoBase : public DeviceIo
{
public:
    explicit Rs232IoBase(const IoParamMap& params);

    const SerialIo::Baudrate& baudrate() const { return m_rate; }
    const SerialIo::DataBits& dataBits() const { return m_bits; }
    const SerialIo::Parity& parity() const { return m_parity; }
    const SerialIo::StopBits& stopBits() const { return m_stop; }

protected:
    bool lineParamsValid() const;
    void putLineParams(IoParamMap& map) const;

    SerialIo::Baudrate m_rate;
    SerialIo::DataBits m_bits;
    SerialIo::Parity m_parity;
    SerialIo::StopBits m_stop;
};

// A local serial port.
class Rs232Io : public Rs232IoBase
{
public:
    explicit Rs232Io(const IoParamMap& params);
    ~Rs232Io() override;

    QString description() const override;
    IoParamMap params() const override;
    static IoParamMap makeParams(const QString& portName, const SerialIo::Baudrate& rate,
                                 const SerialIo::DataBits& bits, const SerialIo::Parity& parity,
                                 const SerialIo::StopBits& stop);

    QString portName() const { return m_portName; }

    // How long a read waits for the first byte.
    static constexpr int ReadTimeoutMs = 3000;
    // How long a write waits for its bytes to leave (not judged).
    static constexpr int WriteWaitMs = 3000;

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    // The line the system holds is the line asked for.
    bool lineTakenAsAsked() const;

    QString m_portName;
    QSerialPort* m_port;
    QByteArray m_buffer;
};

// A serial port of a master board: it only describes the port; bytes go through the master
// proxy transport.
class Rs232OnboardIo : public Rs232IoBase
{
public:
    explicit Rs232OnboardIo(const IoParamMap& params);

    QString description() const override;
    IoParamMap params() const override { return makeFullParams(); }
    IoParamMap makeFullParams() const;
    // The short form {io_type "rs232_brd", port, rate}.
    static IoParamMap makeParams(int port, const SerialIo::Baudrate& rate);

    uint port() const { return m_port; }

protected:
    int openImpl(QString& error) override;
    void closeImpl() override {}
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    uint m_port = 0;
};

// A port of a master board without line parameters; port -1 is the board's own built-in
// port.
class OnboardNoParamsIo : public DeviceIo
{
public:
    explicit OnboardNoParamsIo(const IoParamMap& params);

    QString description() const override;
    IoParamMap params() const override { return makeParams(m_port); }
    static IoParamMap makeParams(int port);

    int port() const { return m_port; }

protected:
    int openImpl(QString& error) override;
    void closeImpl() override {}
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    int m_port = -1;
};

// The serial lines of the head-end's boards run at this rate.
constexpr uint BoardSerialRate = 115200;
// Preset of a board behind a control board's serial port: for "rs232_brd", that port at the
// board rate; none for another type.
IoParamMap boardSlaveSerialParams(const QString& type, int port);
// Preset of a board on a local serial line: for "rs232", the board rate with the port name
// left to the user; none for another type.
IoParamMap boardLocalSerialParams(const QString& type);
