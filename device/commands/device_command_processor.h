#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "device/commands/command_table.h"

class ConnInfoReceiver;
class ControlPortConfig;
class DeviceCommand;
class DeviceReadCommand;
struct DeviceInfo;

// Executes numbered commands over one device link. Device kinds, threads and pages talk to a
// protocol only through this interface.
class DeviceCommandProcessor : public QObject
{
    Q_OBJECT
public:
    explicit DeviceCommandProcessor(QObject* parent = nullptr);
    ~DeviceCommandProcessor() override;

    // Sends one command and waits as its kind says. 0, or an error code with error set.
    virtual int execute(int code, const QByteArray& payload, ReplyKind kind, QByteArray& reply,
                        QString& error) = 0;
    // A command of the table, with the kind it carries.
    int execute(const CommandInfo& command, const QByteArray& payload, QByteArray& reply,
                QString& error)
    {
        return execute(command.code, payload, command.kind, reply, error);
    }
    virtual int open(bool requireApplication, QString& error) = 0;
    virtual void close(bool sendClose) = 0;
    virtual bool isOpen() const = 0;
    // A session is open and the device runs its application firmware, not its boot loader.
    virtual bool isApplicationOpen() const = 0;

    int executeRaw(int code, const void* data, int length, ReplyKind kind, QByteArray& reply,
                   QString& error);
    // These two throw CodeException with the result and text of execute.
    void executeRead(DeviceReadCommand& command);
    void executeWrite(DeviceCommand& command);
    int getShortInfo(DeviceInfo& info, QString& error);
    int getNetConfig(ControlPortConfig& config, QString& error);
    void emitConnInfo(const QString& text, int milliseconds);

    // Where connection texts are shown (the main window). Processors created while one is set
    // connect to it by a queued connection.
    static void setConnInfoReceiver(ConnInfoReceiver* receiver);
    static ConnInfoReceiver* connInfoReceiver();

signals:
    void connInfoChanged(QString text, int milliseconds);
};
