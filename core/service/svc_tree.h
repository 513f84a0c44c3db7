#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "core/service/svc_model.h"

struct tree_node;

// The tree form of a service list, root "servs": the multiplexer's programme list on the device
// (compressed, CR LF, byte-order mark), programme-list files and the scanned services kept in
// settings trees.

// Node names of the tree form. The streamer's output trees keep their programmes, tables and
// unmapped-PID pairs in the same form, so they read and write these names too.
namespace svc_node_names {
// The list.
inline constexpr char servs[] = "servs";
inline constexpr char pat_vn[] = "pat_vn";
inline constexpr char sdt_vn[] = "sdt_vn";
inline constexpr char ts_id[] = "ts_id";
inline constexpr char org_net_id[] = "org_net_id";
inline constexpr char cat_table[] = "cat_table";
inline constexpr char nit_actual[] = "nit_actual";
inline constexpr char nit_other[] = "nit_other";
inline constexpr char tot[] = "tot";
inline constexpr char ex_pidpair[] = "ex_pidpair";
inline constexpr char ex_pids[] = "ex_pids";
// A service; its streams, descriptors and pairs share in, uf, pid and ipid.
inline constexpr char serv[] = "serv";
inline constexpr char pn[] = "pn";
inline constexpr char ipn[] = "ipn";
inline constexpr char pcr_p[] = "pcr_p";
inline constexpr char ipcr_p[] = "ipcr_p";
inline constexpr char pmt_p[] = "pmt_p";
inline constexpr char ipmt_p[] = "ipmt_p";
inline constexpr char in[] = "in";
inline constexpr char uf[] = "uf";
inline constexpr char utf8_src_name[] = "utf8_src_name";
inline constexpr char pmt_vn[] = "pmt_vn";
inline constexpr char pmt_d[] = "pmt_d";
inline constexpr char sdt_f_esh[] = "sdt_f_esh";
inline constexpr char sdt_f_epf[] = "sdt_f_epf";
inline constexpr char sdt_f_cp[] = "sdt_f_cp";
inline constexpr char sdt_rst[] = "sdt_rst";
inline constexpr char sdt_d[] = "sdt_d";
// A stream.
inline constexpr char sm[] = "sm";
inline constexpr char tp[] = "tp";
inline constexpr char pid[] = "pid";
inline constexpr char ipid[] = "ipid";
// The CAT, NIT and TOT.
inline constexpr char cat_vn[] = "cat_vn";
inline constexpr char cat_d[] = "cat_d";
inline constexpr char nit_vn[] = "nit_vn";
inline constexpr char net_id[] = "net_id";
inline constexpr char d_list[] = "d_list";
inline constexpr char nit_transponders[] = "nit_transponders";
inline constexpr char nit_trsp[] = "nit_trsp";
// An unmapped-PID pair.
inline constexpr char is_runned[] = "is_runned";
inline constexpr char is_pcr[] = "is_pcr";
// A descriptor.
inline constexpr char desc[] = "desc";
inline constexpr char raw[] = "raw";
// A device's output list as its settings and the programme-list files keep it.
inline constexpr char out_services[] = "out_services";
}  // namespace svc_node_names

// An input's scanned list under its settings or file name: "scan_" and the input in decimal.
QByteArray svc_scan_node_name(int input);
// The input of "scan_<decimal digits>"; -1 for any other name (a sign, a space, no digits or a
// number beyond int).
int svc_scan_node_input(const char* name);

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
