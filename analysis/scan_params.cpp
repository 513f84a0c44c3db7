/*
 * Keeps the scan settings, converts them to and from a settings tree node, and gives the process
 * one shared record with its lock. Users take scan_params_lock() first and then go through
 * scan_params_bound(); neither returns null, because static defaults stand in for an unbound
 * pointer.
 */
#include "analysis/scan_params.h"

#include <QRecursiveMutex>

#include <atomic>

#include "core/tree_text.h"
#include "core/tree_values.h"

namespace {

namespace names {
// These strings are the stored keys, written by to_node() and matched by from_node(). After a
// rename, values saved under the old key are ignored and the default applies.
constexpr char scan_cat[] = "scan_cat";
constexpr char scan_nit_actual[] = "scan_nit_actual";
constexpr char scan_nit_other[] = "scan_nit_other";
constexpr char scan_ex_pids[] = "scan_ex_pids";
constexpr char scan_ex_pids_timeout[] = "scan_ex_pids_timeout";
}  // namespace names

}  // namespace

void scan_params::set_defaults()
{
    scan_cat = 1;
    scan_nit_actual = 1;
    scan_nit_other = 0;
    scan_ex_pids = 1;
    scan_ex_pids_timeout = default_timeout;
}

tree_node* scan_params::to_node() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_flag(names::scan_cat, scan_cat);
    out.add_flag(names::scan_nit_actual, scan_nit_actual);
    out.add_flag(names::scan_nit_other, scan_nit_other);
    out.add_flag(names::scan_ex_pids, scan_ex_pids);
    out.add_int(names::scan_ex_pids_timeout, scan_ex_pids_timeout);
    return out.finish();
}

void scan_params::from_node(const tree_node* node)
{
    // Children that are absent keep their defaults, unknown ones are ignored, and for a repeated
    // name the last one wins.
    set_defaults();
    if (!tree_node_is(node, node_name))
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const int32_t v = tree_node_int(c);
        if (tree_node_is(c, names::scan_cat))
            scan_cat = v != 0;
        else if (tree_node_is(c, names::scan_nit_actual))
            scan_nit_actual = v != 0;
        else if (tree_node_is(c, names::scan_nit_other))
            scan_nit_other = v != 0;
        else if (tree_node_is(c, names::scan_ex_pids))
            scan_ex_pids = v != 0;
        else if (tree_node_is(c, names::scan_ex_pids_timeout))
            scan_ex_pids_timeout = v;
    }
    // A stored timeout outside 5 to 40 falls back to 15: 60 becomes 15, while 40 is kept.
    if (scan_ex_pids_timeout < min_timeout || scan_ex_pids_timeout > max_timeout)
        scan_ex_pids_timeout = default_timeout;
}

namespace {

// Atomic access covers the two pointers only; the fields of the record are guarded by the lock
// they lead to.
std::atomic<scan_params*> g_bound{nullptr};
std::atomic<QRecursiveMutex*> g_bound_lock{nullptr};

scan_params& default_record()
{
    // Built on first use, with its constructor setting the defaults.
    static scan_params record;
    return record;
}

QRecursiveMutex& default_lock()
{
    static QRecursiveMutex lock;
    return lock;
}

}  // namespace

void scan_params_bind(scan_params* params, QRecursiveMutex* lock)
{
    // Passing null for both returns to the built-in record and lock. The caller keeps ownership of
    // what it binds.
    g_bound.store(params);
    g_bound_lock.store(lock);
}

scan_params* scan_params_bound()
{
    scan_params* p = g_bound.load();
    return p ? p : &default_record();
}

QRecursiveMutex* scan_params_lock()
{
    QRecursiveMutex* l = g_bound_lock.load();
    return l ? l : &default_lock();
}
