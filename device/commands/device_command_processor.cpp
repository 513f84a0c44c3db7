/*
 * Runs command objects through the subclass's execute and translates between two error styles.
 * executeRead and executeWrite turn a failing result code into a CodeException, and getShortInfo
 * and getNetConfig turn that exception back into a code and text. A process-wide receiver, guarded
 * by a mutex, is wired to each processor at construction.
 */
#include "device/commands/device_command_processor.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/conn_info_receiver.h"
#include "device/commands/device_command.h"
#include "device/commands/device_core_commands.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

QMutex g_receiverLock;
ConnInfoReceiver* g_receiver = nullptr;
// The receiver's object: once it is gone, no processor connects to the receiver.
QPointer<QObject> g_receiverContext;

}  // namespace

DeviceCommandProcessor::DeviceCommandProcessor(QObject* parent) : QObject(parent)
{
    QMutexLocker lock(&g_receiverLock);
    if (g_receiver && g_receiverContext) {
        // The lambda captures this local copy because it runs later, without the lock, when the
        // global may already name another receiver.
        ConnInfoReceiver* receiver = g_receiver;
        connect(this, &DeviceCommandProcessor::connInfoChanged, g_receiverContext.data(),
                [receiver](const QString& text, int milliseconds) {
                    receiver->setStatusBarInfo(text, milliseconds);
                },
                Qt::QueuedConnection);
    }
}

DeviceCommandProcessor::~DeviceCommandProcessor() = default;

void DeviceCommandProcessor::setConnInfoReceiver(ConnInfoReceiver* receiver)
{
    QMutexLocker lock(&g_receiverLock);
    // Both globals change under one lock, so a constructor cannot pair one receiver with another's
    // context. Existing processors keep the connection they were built with.
    g_receiver = receiver;
    g_receiverContext = receiver ? receiver->connInfoContext() : nullptr;
}

ConnInfoReceiver* DeviceCommandProcessor::connInfoReceiver()
{
    QMutexLocker lock(&g_receiverLock);
    return g_receiver;
}

int DeviceCommandProcessor::executeRaw(int code, const void* data, int length, ReplyKind kind,
                                       QByteArray& reply, QString& error)
{
    QByteArray payload;
    // Null data or a length of zero or less sends an empty payload.
    if (data && length > 0)
        payload = QByteArray(static_cast<const char*>(data), length);
    return execute(code, payload, kind, reply, error);
}

void DeviceCommandProcessor::executeRead(DeviceReadCommand& command)
{
    QByteArray reply;
    QString error;
    const int result = execute(command.code, command.request(), command.kind, reply, error);
    if (result != hek_err::OK)
        throw CodeException(error, result);
    // An empty answer reaches the parser only when the command demands data; otherwise it counts
    // as success and the target keeps its values.
    if (!reply.isEmpty() || command.requiresData())
        command.parseReply(reply);
}

void DeviceCommandProcessor::executeWrite(DeviceCommand& command)
{
    QByteArray reply;
    QString error;
    const int result = execute(command.code, command.request(), command.kind, reply, error);
    if (result != hek_err::OK)
        throw CodeException(error, result);
}

int DeviceCommandProcessor::getShortInfo(DeviceInfo& info, QString& error)
{
    // One handler covers both a failed exchange and an unreadable answer, since executeRead
    // reports both as CodeException. On success error is not touched.
    try {
        GetShortInfoCmd command(info);
        executeRead(command);
        return hek_err::OK;
    } catch (const CodeException& e) {
        error = e.message();
        return e.code;
    }
}

int DeviceCommandProcessor::getNetConfig(ControlPortConfig& config, QString& error)
{
    try {
        GetNetConfigCmd command(config);
        executeRead(command);
        return hek_err::OK;
    } catch (const CodeException& e) {
        error = e.message();
        return e.code;
    }
}

void DeviceCommandProcessor::emitConnInfo(const QString& text, int milliseconds)
{
    emit connInfoChanged(text, milliseconds);
}
