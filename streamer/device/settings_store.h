#pragma once

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/params/io_param.h"

namespace Streaming {

// Hands the node to the device's settings; freed here when the device does not take it.
inline void storeSettingsNode(Device* device, tree_node* node)
{
    device->putSettingsNode(tree_ptr(node));
}

inline void storeSettingsNode(Device* device, const IoParams& params)
{
    storeSettingsNode(device, params.toNode());
}

}  // namespace Streaming
