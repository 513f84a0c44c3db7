/*
 * Moves service lists between memory and named nodes in a device's settings. Loading converts a
 * copy of the node, renamed to the name the converter is given, while storing renames the built
 * tree to the name it is kept under. A null device is accepted: loads find nothing and writes do
 * nothing.
 */
#include "muxer/device/tmuxer_lists.h"

#include <QByteArray>

#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"

namespace tmuxer_lists {

namespace {

// A list kept under `name`, read back as the "servs" tree it was stored from.
svc_list* load_list_node(const Device* device, const char* name)
{
    tree_node* copy = device ? device->copySettingsNode(name) : nullptr;
    if (!copy)
        return nullptr;
    tree_node_rename(copy, svc_node_names::servs);
    svc_list* list = nullptr;
    if (svc_list_from_tree(copy, &list) != 0) {
        // Whatever a failed conversion left behind is freed, so callers get a complete list or
        // null.
        svc_list_free(list);
        list = nullptr;
    }
    tree_free(copy);
    return list;
}

}  // namespace

svc_list* loadScanList(const Device* device, int input)
{
    return load_list_node(device, svc_scan_node_name(input).constData());
}

void storeScanList(Device* device, int input, const svc_list* list)
{
    if (!device)
        return;
    const QByteArray name = svc_scan_node_name(input);
    // The old node goes first, so a null list, or one that gives no tree, leaves none stored.
    device->removeSettingsNode(name.constData());
    if (!list)
        return;
    tree_node* tree = svc_list_to_tree(list);
    if (!tree)
        return;
    tree_node_rename(tree, name.constData());
    device->putSettingsNode(tree_ptr(tree));
}

void removeScanList(Device* device, int input)
{
    if (device)
        device->removeSettingsNode(svc_scan_node_name(input).constData());
}

svc_list* loadOutputServices(const Device* device)
{
    if (svc_list* list = load_list_node(device, svc_node_names::out_services))
        return list;
    return emptyOutputServices();
}

svc_list* emptyOutputServices()
{
    return svc_list_new(1, 1, nullptr);
}

}  // namespace tmuxer_lists
