/*
 * Exchanges the receiving and IGMP settings of one input port with the device. Each request runs a
 * worker under a progress dialog and returns its code, 0 for success; reads put the result into
 * the action's public fields. Writing sends those same fields, so they and the flags must be
 * filled before execute. storeToDevice sends nothing through a worker and only updates the
 * device's settings nodes.
 */
#include "streamer/device/ip_input_actions.h"

#include <QCoreApplication>

#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/progress_dialog.h"
#include "streamer/device/settings_store.h"
#include "streamer/receiving/receiving_config.h"

namespace IpInputBoard {

namespace {

constexpr quint8 kPort = 0;

using Streaming::storeSettingsNode;

}  // namespace

int NetConfig2Base::readParams(Device* device)
{
    Receiving::ProtocolParams2ReadThread thread(device, 1);
    const int code = runProgressDialog(
        thread, QCoreApplication::translate("NetConfig2Base", "Чтение параметров приёма"));
    // On failure the earlier set is kept, so the return code is what tells a fresh set from an old
    // one.
    if (code == 0)
        params = thread.result(kPort);
    return code;
}

int NetConfig2Base::readState(Device* device)
{
    Receiving::ReceivingStatusReadThread thread(device, 1);
    const int code = runProgressDialog(thread, Device::tr("Чтение информации о состоянии"));
    // Unlike the two settings, the state is reset on failure, so an old status cannot pass for a
    // current one.
    state = code == 0 ? thread.result(kPort) : Receiving::ReceivingState();
    return code;
}

int NetConfig2Base::readIgmp(Device* device)
{
    IgmpClientReadThread thread(device->serial(), 1);
    const int code = runProgressDialog(
        thread, QCoreApplication::translate("NetConfig2Base", "Чтение параметров IGMP"));
    if (code == 0)
        igmp = thread.result(kPort);
    return code;
}

void NetConfig2Base::storeToDevice(Device* device) const
{
    if (!device)
        return;
    storeSettingsNode(device, params);
    storeSettingsNode(device, igmp);
}

int ReadNetConfigAction::execute(Device* device)
{
    if (const int code = readParams(device))
        return code;
    return readState(device);
}

int WriteNetConfigAction::execute(Device* device)
{
    if (writeParams) {
        Receiving::ProtocolParams2WriteThread thread(device);
        thread.setParams(kPort, params);
        if (const int code = runProgressDialog(
                thread, QCoreApplication::translate("NetConfig2Base", "Применение параметров приёма")))
            return code;
    }
    // Reached once the receiving set is written or was not asked for; with both flags false no
    // worker runs and 0 is returned.
    if (writeIgmp) {
        IgmpClientWriteThread thread(device->serial());
        thread.setParams(kPort, igmp);
        return runProgressDialog(thread,
                                 QCoreApplication::translate("NetConfig2Base", "Применение параметров IGMP"));
    }
    return 0;
}

}  // namespace IpInputBoard
