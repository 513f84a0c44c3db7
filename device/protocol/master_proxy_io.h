#pragma once

#include <QSharedPointer>
#include <QString>

#include <memory>

#include "core/error_codes.h"

#include "device/io/device_io.h"
#include "device/io/io_param_map.h"

class Device;
class DeviceProtocolBase;
class DeviceProtocolV1;

// A slave board's serial line reached through its master: every write becomes raw-write
// commands, every read one raw-read command on the master's session. The session belongs to
// this transport; a closed proxy is not opened again (build a new one).
class MasterProxyIo : public DeviceIo
{
public:
    MasterProxyIo(quint32 masterSerial, QSharedPointer<DeviceProtocolBase> session);
    ~MasterProxyIo() override;

    QString description() const override;
    IoParamMap params() const override { return m_params; }
    // Ignored while open; the port is kept as its low 8 bits.
    void setPortParams(int port, const IoParamMap& params);
    quint8 port() const { return m_port; }
    QSharedPointer<DeviceProtocolBase> session() const { return m_session; }

    // The transport of a device: its own for a device reached directly (not opened), else a
    // proxy through its master. Throws CodeException.
    static QSharedPointer<DeviceIo> createForDevice(Device* device);
    // Opens a session to the master and returns a proxy for the port (not open yet). Port -1
    // (slave not on the master) and ports above 255, and slave parameters the master cannot
    // serve, are refused before the master is contacted. Throws CodeException.
    static QSharedPointer<DeviceIo> connectViaMaster(Device* master, int port,
                                                     const IoParamMap& slaveParams);

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    void setupPort();

    quint32 m_masterSerial;
    QSharedPointer<DeviceProtocolBase> m_session;
    IoParamMap m_params;
    quint8 m_port = 0;
};

// The protocol of a device, directly or through its master; version 0 asks the device. Null
// with result and error on failure.
std::unique_ptr<DeviceProtocolV1> openDeviceProtocol(Device* device, bool openSession,
                                                     bool requireApplication, int& result,
                                                     QString& error);
