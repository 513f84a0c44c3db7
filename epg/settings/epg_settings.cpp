/*
 * Gives out the EPG settings records and their lock from wherever they are bound. Each getter
 * reads an atomic pointer and, while it is null, falls back to a static object built on first use,
 * so callers never get null. Bound objects stay owned by the binder.
 */
#include "epg/settings/epg_settings.h"

#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_scan_params.h"

#include <QRecursiveMutex>

#include <atomic>

namespace {

std::atomic<Epg::tepg_save_options*> g_save{nullptr};
std::atomic<Epg::tepg_scan_params*> g_scan{nullptr};
std::atomic<QRecursiveMutex*> g_lock{nullptr};

Epg::tepg_save_options& default_save()
{
    static Epg::tepg_save_options record;
    return record;
}

Epg::tepg_scan_params& default_scan()
{
    static Epg::tepg_scan_params record;
    return record;
}

QRecursiveMutex& default_lock()
{
    static QRecursiveMutex lock;
    return lock;
}

}  // namespace

// Passing null for an argument returns that item to its default, which still holds what was
// changed in it earlier.
void epg_settings_bind(Epg::tepg_save_options* save, Epg::tepg_scan_params* scan,
                       QRecursiveMutex* lock)
{
    g_save.store(save);
    g_scan.store(scan);
    g_lock.store(lock);
}

Epg::tepg_save_options* epg_save_options_bound()
{
    Epg::tepg_save_options* p = g_save.load();
    return p ? p : &default_save();
}

Epg::tepg_scan_params* epg_scan_params_bound()
{
    Epg::tepg_scan_params* p = g_scan.load();
    return p ? p : &default_scan();
}

QRecursiveMutex* epg_settings_lock()
{
    QRecursiveMutex* l = g_lock.load();
    return l ? l : &default_lock();
}
