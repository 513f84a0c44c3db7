#pragma once

#include <QByteArray>

#include <memory>

#include "core/progress_thread.h"
#include "device/commands/control_port_config.h"
#include "device/model/device_action.h"
#include "device/model/slave_record.h"
#include "tesk/protocol/tesk_commands.h"

class DeviceManager;

namespace Tesk {

class DeviceProtocolV2;

// A worker that leases a device of the family from the manager, opens its link and a protocol
// V2 object and runs the subclass's exchange over it.
class DeviceThread : public ProgressThread
{
    Q_OBJECT

public:
    explicit DeviceThread(quint32 serial, QObject* parent = nullptr);

    quint32 serial() const { return m_serial; }
    // The manager that lends the device; DeviceManager::instance() unless set.
    void setManager(DeviceManager* manager) { m_manager = manager; }

protected:
    void run() override;
    virtual void work(DeviceProtocolV2& protocol, int step) = 0;
    // Flags of the protocol's opening: open, and check the device's identity.
    virtual int connectFlags() const;
    // None when a stop was asked for; throws when the device cannot be reached.
    std::unique_ptr<DeviceProtocolV2> connectDevice(int flags);
    // The exchange's answer, or CodeException with the protocol's code and text.
    std::unique_ptr<Command> exchange(DeviceProtocolV2& protocol, const Command& command);

private:
    DeviceManager* manager() const;

    quint32 m_serial;
    DeviceManager* m_manager = nullptr;
};

// Reads the record of the board on one port of a unit.
class GetConnectedParamsThread : public DeviceThread
{
    Q_OBJECT

public:
    GetConnectedParamsThread(quint32 unitSerial, quint8 port, QObject* parent = nullptr);

    quint32 boardSerial() const { return m_boardSerial; }
    quint16 boardKind() const { return m_boardKind; }
    QByteArray record() const { return m_record; }

protected:
    int connectFlags() const override;
    void work(DeviceProtocolV2& protocol, int step) override;

private:
    quint8 m_port;
    quint32 m_boardSerial = 0;
    quint16 m_boardKind = BoardKind::Unknown;
    QByteArray m_record;
};

// Writes the record of the board on one port, waits and reads it back.
class SetConnectedParamsThread : public DeviceThread
{
    Q_OBJECT

public:
    static constexpr int ApplyDelayMs = 2000;

    SetConnectedParamsThread(quint32 unitSerial, quint8 port, QObject* parent = nullptr);
    void setRequest(quint32 boardSerial, quint16 boardKind, const QByteArray& record);

    quint32 readBackSerial() const { return m_readSerial; }
    quint16 readBackKind() const { return m_readKind; }
    QByteArray readBackRecord() const { return m_readRecord; }

protected:
    void work(DeviceProtocolV2& protocol, int step) override;

private:
    quint8 m_port;
    quint32 m_serial = 0;
    quint16 m_kind = BoardKind::Unknown;
    QByteArray m_record;
    quint32 m_readSerial = 0;
    quint16 m_readKind = BoardKind::Unknown;
    QByteArray m_readRecord;
};

// Finds the boards on the unit's ports.
class MasterConfigReadThread : public DeviceThread
{
    Q_OBJECT

public:
    explicit MasterConfigReadThread(quint32 unitSerial, QObject* parent = nullptr);
    SlaveConfig config() const { return m_config; }

protected:
    void work(DeviceProtocolV2& protocol, int step) override;

private:
    SlaveConfig m_config;
};

// The port search of a unit's configuration page.
class MasterConfigReadAction : public DeviceAction
{
public:
    static constexpr char kName[] = "tesk_master_config_read_action";

    explicit MasterConfigReadAction(int32_t type = SearchSlaves) : DeviceAction(type) {}
    const char* name() const override { return kName; }
    // Runs the read under a progress dialog; the configuration is kept on success.
    int run(quint32 unitSerial);
    const SlaveConfig& config() const { return m_config; }

private:
    SlaveConfig m_config;
};

// Reads the unit's network settings.
class ControlPortConfigReadThread : public DeviceThread
{
    Q_OBJECT

public:
    explicit ControlPortConfigReadThread(quint32 serial, QObject* parent = nullptr);
    ControlPortConfig config() const { return m_config; }

protected:
    void work(DeviceProtocolV2& protocol, int step) override;

private:
    ControlPortConfig m_config;
};

// Writes the unit's network settings; unless told to skip it, waits for the network module to
// restart and checks them.
class ControlPortConfigWriteThread : public DeviceThread
{
    Q_OBJECT

public:
    static constexpr int DefaultStepDelayMs = 2000;
    static constexpr int ReadBackPasses = 3;

    // The configuration is not copied: its owner outlives the thread.
    ControlPortConfigWriteThread(quint32 serial, const ControlPortConfig* config,
                                 QObject* parent = nullptr);

public Q_SLOTS:
    void setStepDelay(int ms);
    void setSkipCheckStep(bool skip);

protected:
    void work(DeviceProtocolV2& protocol, int step) override;

private:
    const ControlPortConfig* m_config;
    int m_stepDelayMs = DefaultStepDelayMs;
    bool m_skipCheck = false;
};

}  // namespace Tesk
