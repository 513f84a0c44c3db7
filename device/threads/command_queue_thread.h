#pragma once

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>

#include "device/threads/dev_progress_thread.h"

class DeviceCommand;

// Runs queued commands one after another on one connection and keeps each one's outcome by the
// caller's id. Filled while idle, run once, then read by its creator.
class CommandQueueThread : public DevProgressThread
{
    Q_OBJECT
public:
    CommandQueueThread(Device* device, bool requireApplication, QObject* parent = nullptr);

    // Ignored while the thread runs. write: no reply parsed; otherwise the reply is parsed into
    // the command's target.
    void enqueue(int id, const QSharedPointer<DeviceCommand>& command, const QString& text,
                 bool write);
    // The command that ran under the id with its code (and text); an id without a result gives
    // UNSPECIFIED and no command.
    QSharedPointer<DeviceCommand> result(int id, int* code, QString* text = nullptr) const;
    int queuedCount() const;

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    struct Entry
    {
        int id;
        QSharedPointer<DeviceCommand> command;
        QString text;
        bool write;
    };
    struct Result
    {
        QSharedPointer<DeviceCommand> command;
        int code;
        QString text;
    };

    mutable QMutex m_lock;
    QList<Entry> m_queue;
    QMap<int, Result> m_results;
};
