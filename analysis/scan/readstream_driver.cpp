/*
 * Passes the table scanner's requests to device commands on one open session and hands back each
 * command's code and error text unchanged. Cancelling and status text do not touch the session:
 * the first asks the scan thread, the second leaves as a signal.
 */
#include "analysis/scan/readstream_driver.h"

#include <QList>

#include "core/progress_thread.h"
#include "device/commands/capture_commands.h"

tgui_readstream_driver::tgui_readstream_driver(DeviceCommandProcessor* session,
                                               ProgressThread* thread)
    : m_session(session), m_thread(thread)
{
}

int tgui_readstream_driver::open_filter(uint16_t slot, uint16_t pid, QString& error)
{
    // The command takes parallel lists, so one slot and one PID go as two single-element lists.
    return devCmdSetPidFiltersFromLists(m_session, QList<uint16_t>{slot}, QList<uint16_t>{pid},
                                        error);
}

int tgui_readstream_driver::close_filter(uint16_t slot, QString& error)
{
    return devCmdCloseFilterSlot302(m_session, slot, error);
}

int tgui_readstream_driver::capture_control_303(QString& error)
{
    return devCmdCaptureControl303(m_session, error);
}

int tgui_readstream_driver::capture_control_305(QString& error)
{
    return devCmdCaptureControl305(m_session, error);
}

int tgui_readstream_driver::read_packets(uint32_t max_records, QByteArray* reply,
                                         uint32_t* first_word, uint32_t* device_clock,
                                         uint32_t* records, QString& error)
{
    *first_word = 0;
    *device_clock = 0;
    *records = 0;
    // The scanner reuses one buffer for all its reads, so the previous reply is dropped before the
    // command runs.
    reply->clear();
    return devCmdReadCapturedPackets(m_session, max_records, reply, first_word, device_clock,
                                     records, error);
}

int tgui_readstream_driver::current_time(uint32_t* value, QString& error)
{
    return devCmdGetValue400(m_session, value, error);
}

bool tgui_readstream_driver::is_interrupted()
{
    // Without a thread nothing can request a stop, and the answer stays false.
    return m_thread && m_thread->isStopRequested();
}

void tgui_readstream_driver::set_info(const QString& text)
{
    emit info_changed(text);
}
