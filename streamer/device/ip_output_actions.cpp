/*
 * Reads and writes two independent parameter sets of one port, the streaming set and the IGMP
 * querier set. The values come from the setters or from the device; execute puts the needed
 * commands into one queue and runs it under a progress dialog, and storeToDevice then copies what
 * the action holds into the settings. The write flags choose what is sent, while m_params and
 * m_igmpKnown decide what is stored, so a set the action does not hold leaves the saved one alone.
 */
#include "streamer/device/ip_output_actions.h"

#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/threads/command_queue_thread.h"
#include "gui_base/app_window.h"
#include "gui_base/progress_dialog.h"
#include "streamer/device/settings_store.h"
#include "streamer/streaming/protocol_params_commands.h"

namespace Streaming {

namespace {

constexpr quint8 kPort = 0;
// Queue entries of the two sets.
constexpr int kIgmpEntry = 1;
constexpr int kStreamingEntry = 2;

}  // namespace

bool IpOutputNetworkActionBase::setPacketsInFrame(int n)
{
    if (n < 0 || n > kMaxPacketsInFrame)
        return false;
    m_packetsInFrame = n;
    return true;
}

void IpOutputNetworkActionBase::setProtocolParams(const QSharedPointer<ProtocolParams>& params,
                                                  bool write)
{
    m_params = params;
    m_writeStreaming = write;
}

void IpOutputNetworkActionBase::setIgmpParams(const IgmpQuerierParams& params, bool write)
{
    m_igmp = params;
    m_writeIgmp = write;
    // The flag is only ever raised here: a call with write false does not undo what an earlier
    // read established.
    m_igmpKnown = m_igmpKnown || write;
}

int IpOutputNetworkActionBase::storeToDevice(Device* device) const
{
    if (!device)
        return 0;
    // A querier-only write carries no streaming part: the stored one stays.
    if (m_params) {
        if (m_packetsInFrame != 0)
            storeSettingsNode(device, tree_node_new(kPacketsNode,
                                                    QByteArray::number(m_packetsInFrame).constData()));
        else
            device->removeSettingsNode(kPacketsNode);
        storeSettingsNode(device, m_params->toNode());
    }
    // An untouched set holds only defaults; the stored one stays.
    if (m_igmpKnown)
        storeSettingsNode(device, m_igmp.toNode());
    return 0;
}

int IpOutputNetworkActionBase::readIgmp(Device* device)
{
    IgmpQuerierReadThread thread(device ? device->serial() : 0, 1);
    // The members change only after the dialog returns 0, so a failed read keeps the previous set.
    if (const int code = runProgressDialog(thread, tr("Чтение параметров IGMP")))
        return code;
    m_igmp = thread.result(kPort);
    m_igmpKnown = true;
    return 0;
}

int ReadIpOutputNetConfigAction::execute(Device* device)
{
    // Clears everything first, so that values from an earlier run cannot pass for the board's
    // answer. If the reply brings no packet count, the 0 set here remains and storeToDevice
    // removes the saved node.
    m_packetsInFrame = 0;
    m_params.reset();
    m_igmp = IgmpQuerierParams();
    m_igmpKnown = false;

    CommandQueueThread thread(device, true);
    thread.enqueue(kStreamingEntry, QSharedPointer<DeviceCommand>(new ProtocolParamsReadCmd(kPort)),
                   tr("Чтение параметров порта"), false);
    thread.enqueue(kIgmpEntry, QSharedPointer<DeviceCommand>(new IgmpQuerierReadCmd(kPort)),
                   tr("Чтение параметров IGMP"), false);
    const int code = runProgressDialog(thread, tr("Опрос устройства"));
    if (code != 0)
        return code;
    int entryCode = 0;
    // Each entry is checked by its own code and command type, so one set can be taken over while
    // the other stays cleared.
    if (auto command = thread.result(kStreamingEntry, &entryCode).dynamicCast<ProtocolParamsReadCmd>();
        command && entryCode == 0) {
        m_params = command->result();
        const QByteArray extra = command->extraBytes();
        // The count is the second extra byte, so at least two are needed. Read as unsigned, 0xFF
        // becomes 255, which setPacketsInFrame rejects, and the count stays 0.
        if (extra.size() > 1)
            setPacketsInFrame(quint8(extra.at(1)));
    }
    if (auto command = thread.result(kIgmpEntry, &entryCode).dynamicCast<IgmpQuerierReadCmd>();
        command && entryCode == 0) {
        m_igmp = command->params;
        m_igmpKnown = true;
    }
    return code;
}

int WriteIpOutputNetConfigAction::execute(Device* device)
{
    if (!m_writeStreaming && !m_writeIgmp)
        return 0;
    CommandQueueThread thread(device, true);
    if (m_writeStreaming) {
        auto* command = new ProtocolParamsWriteCmd(kPort, m_params);
        // Same layout as in the read: the first byte stays zero and the second holds the count, so
        // 7 packets go out as 00 07.
        QByteArray extra(2, '\0');
        extra[1] = char(m_packetsInFrame);
        command->setExtraBytes(extra);
        thread.enqueue(kStreamingEntry, QSharedPointer<DeviceCommand>(command),
                       tr("Применение параметров порта"), true);
    }
    if (m_writeIgmp)
        thread.enqueue(kIgmpEntry, QSharedPointer<DeviceCommand>(new IgmpQuerierWriteCmd(kPort, m_igmp)),
                       tr("Применение параметров IGMP"), true);
    return runProgressDialog(thread, tr("Загрузка устройства"));
}

}  // namespace Streaming
