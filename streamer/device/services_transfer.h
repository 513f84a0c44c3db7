#pragma once

#include <QByteArray>

#include "device/threads/dev_progress_thread.h"

namespace Streaming {

// Sends a packed programme list to the device as it is (command 81).
class ServicesUploadThread : public DevProgressThread
{
    Q_OBJECT
public:
    ServicesUploadThread(quint32 serial, const QByteArray& document, QObject* parent = nullptr);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    const QByteArray m_document;
};

// Reads the device's packed programme list (command 85); empty when it holds none.
class ServicesDownloadThread : public DevProgressThread
{
    Q_OBJECT
public:
    explicit ServicesDownloadThread(quint32 serial, QObject* parent = nullptr);

    // After the run.
    QByteArray document() const { return m_document; }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QByteArray m_document;
};

}  // namespace Streaming
