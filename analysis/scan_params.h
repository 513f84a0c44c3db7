#pragma once

#include <cstdint>

struct tree_node;

// The PSI/SI scan settings the application settings keep under "scan_params".
struct scan_params
{
    static constexpr const char* node_name = "scan_params";

    uint8_t scan_cat;
    uint8_t scan_nit_actual;
    uint8_t scan_nit_other;
    uint8_t scan_ex_pids;
    // Seconds of PID scan for each half of the PID range.
    int32_t scan_ex_pids_timeout;

    static constexpr int32_t min_timeout = 5;
    static constexpr int32_t max_timeout = 40;
    static constexpr int32_t default_timeout = 15;

    scan_params() { set_defaults(); }
    void set_defaults();

    // A new node_name node; the caller owns it. None when the node cannot be made.
    tree_node* to_node() const;
    // Starts from the defaults; a node of another name leaves them.
    void from_node(const tree_node* node);
};

class QRecursiveMutex;

// The record the scan dialog reads and stores, and the lock around each use. The application
// settings bind their own when made and unbind when gone; unbound, a process-wide default
// record and lock serve.
void scan_params_bind(scan_params* params, QRecursiveMutex* lock);
scan_params* scan_params_bound();
QRecursiveMutex* scan_params_lock();
