#pragma once

#include <QSharedPointer>
#include <QString>

#include "core/error_codes.h"

#include "device/io/device_io.h"
#include "device/io/io_param_map.h"

class DeviceProtocolBase;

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

    // Throws CodeException BAD_ARGUMENT for slave parameters the master cannot serve (not
    // "rs232_brd", or no rate within 24 bits).
    static void checkSlaveParams(const IoParamMap& slaveParams);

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
