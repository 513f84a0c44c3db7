#pragma once

#include <cstddef>
#include <cstdint>

#include "core/service/svc_model.h"

struct tree_node;

// The tree form of a service list, root "servs": the multiplexer's programme list on the device
// (compressed, CR LF, byte-order mark), programme-list files and the scanned services kept in
// settings trees.

// The "servs" node; null for a foreign record.
tree_node* svc_list_to_tree(const svc_list* list);
// 0 and a new list; WRONG_NODE_NAME for another root. Records that do not read are left out.
int svc_list_from_tree(const tree_node* node, svc_list** out);

tree_node* svc_desc_to_node(const svc_desc* d);
// Null for a "desc" node without a valid "raw" child.
svc_desc* svc_desc_from_node(const tree_node* node);

// The tree as text with CR LF and byte-order mark, gzip-compressed; malloc'd, null on failure.
uint8_t* svc_list_to_gzip(const svc_list* list, size_t* length);
// Reads the first top-level "servs" node of a compressed (or plain) tree text.
int svc_list_from_gzip(const void* data, size_t length, svc_list** out);
