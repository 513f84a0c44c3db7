#pragma once

struct svc_list;
class Device;

// The lists a multiplexer keeps in its settings subtree: the scan of each input ("scan_%i")
// and the output list last read or written ("out_services").
namespace tmuxer_lists {

// The input's scanned list (caller owns), or null when none is kept.
svc_list* loadScanList(const Device* device, int input);
// Replaces the input's list; null removes it.
void storeScanList(Device* device, int input, const svc_list* list);
void removeScanList(Device* device, int input);
// The last output list; an empty one when none is kept. Never null.
svc_list* loadOutputServices(const Device* device);
// The empty output list, the same wherever one stands in for a missing list.
svc_list* emptyOutputServices();

}  // namespace tmuxer_lists
