#pragma once

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

#include "device/io/io_param_map.h"


// A transport: opens a medium, reads and writes bytes, closes it. Users call the non-virtual
// entry points; subclasses implement the *Impl operations. Not a QObject: no event loop runs
// for it, every wait is a blocking wait on the calling thread.
class DeviceIo
{
    Q_DECLARE_TR_FUNCTIONS(DeviceIo)

public:
    // Connection type ids; they travel as numbers in slave records.
    enum Type {
        TypeUnknown = 0,
        TypeTcp = 1,
        TypeUdp = 2,
        TypeRs232 = 3,
        TypeRs232Board = 4,
        TypeSpi = 5,
        TypeSpiBoard = 6,
        TypeNoParamBoard = 7,
    };

    DeviceIo() = default;
    DeviceIo(const DeviceIo&) = delete;
    DeviceIo& operator=(const DeviceIo&) = delete;

    virtual QString description() const = 0;
    virtual ~DeviceIo() = default;
    virtual IoParamMap params() const = 0;

    bool isOpen() const { return m_open; }
    int open(QString& error);
    void close();
    // Bytes placed in buffer (code 0), or -1 with code and error set.
    int read(char* buffer, int maxCount, int& code, QString& error);
    // The same, waiting for data at most maxWaitMs (what is left of the caller's own wait);
    // a shorter read time-out of the transport still holds.
    int read(char* buffer, int maxCount, int maxWaitMs, int& code, QString& error);
    int write(const char* data, int count, int& code, QString& error);
    // The result code only.
    int write(const char* data, int count, QString& error);

    static QString typeName(int id);
    static int typeFromName(const QString& key);
    static int typeOf(const IoParamMap& params);
    // The transport the params name (tcp, udp and the serial ones); not opened. Throws
    // CodeException NO_CONNECTION with invalidParamsText for a missing or unknown type.
    static QSharedPointer<DeviceIo> create(const IoParamMap& params);
    // create(params)->description(), or "не задано" when create refuses.
    static QString describeParams(const IoParamMap& params);
    static QString invalidParamsText();

protected:
    virtual int openImpl(QString& error) = 0;
    virtual void closeImpl() = 0;
    virtual int readImpl(char* buffer, int maxCount, int& code, QString& error) = 0;
    virtual int writeImpl(const char* data, int count, int& code, QString& error) = 0;

    // How long the current read may wait for data: the transport's own time-out, cut to what
    // the caller has left.
    int readWaitMs(int ownMs) const
    {
        return m_waitCapMs >= 0 && m_waitCapMs < ownMs ? m_waitCapMs : ownMs;
    }

private:
    bool m_open = false;
    int m_waitCapMs = -1;  // -1: the read has no wait of its caller to keep
};

using DeviceIoPtr = QSharedPointer<DeviceIo>;
