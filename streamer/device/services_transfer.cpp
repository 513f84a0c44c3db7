/*
 * Two progress threads carry a packed programme list to and from the device, one command each, and
 * turn a nonzero return code into a CodeException with the command's error text.
 */
#include "streamer/device/services_transfer.h"

#include "core/exception.h"
#include "device/commands/payload_commands.h"

namespace Streaming {

ServicesUploadThread::ServicesUploadThread(quint32 serial, const QByteArray& document, QObject* parent)
    : DevProgressThread(serial, true, parent), m_document(document)
{
    // The transfer is one command with no steps to count, so the range stays 0.
    m_progressState.progressRange = 0;
    m_progressState.canCancel = false;
}

void ServicesUploadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(tr("Загрузка списка программ"));
    QString error;
    const int rc = devCmdWriteMuxerServices(processor, m_document, error);
    if (rc != 0)
        throw CodeException(error, rc);
}

ServicesDownloadThread::ServicesDownloadThread(quint32 serial, QObject* parent)
    : DevProgressThread(serial, true, parent)
{
    m_progressState.progressRange = 0;
    m_progressState.canCancel = false;
}

void ServicesDownloadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(tr("Чтение списка программ"));
    QString error;
    const int rc = devCmdReadMuxerServices(processor, &m_document, error);
    if (rc != 0) {
        // Drops whatever the failed read left, so document() is empty after an error.
        m_document.clear();
        throw CodeException(error, rc);
    }
}

}  // namespace Streaming
