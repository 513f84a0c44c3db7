/*
 * Keeps process-wide pointers to the remapping records, their lock and the language, all owned by
 * whoever binds them. While a pointer is null, the getters hand out function-local defaults, so
 * callers get a usable record or lock at any time.
 */
#include "output/remapping_settings.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>

#include "output/net_remap_params.h"
#include "output/s_remapping_params.h"

namespace {

std::atomic<s_remapping_params*> g_options{nullptr};
std::atomic<Remap::NetRemapParams*> g_net{nullptr};
std::atomic<QRecursiveMutex*> g_lock{nullptr};
std::atomic<const QString*> g_language{nullptr};

s_remapping_params& default_options()
{
    // Built on first use, so it also serves code that runs during static initialisation.
    static s_remapping_params record;
    return record;
}

Remap::NetRemapParams& default_net()
{
    static Remap::NetRemapParams record;
    return record;
}

QRecursiveMutex& default_lock()
{
    static QRecursiveMutex lock;
    return lock;
}

}  // namespace

void remapping_params_bind(s_remapping_params* options, Remap::NetRemapParams* net,
                           QRecursiveMutex* lock)
{
    // Null arguments unbind: the getters then return to the defaults.
    g_options.store(options);
    g_net.store(net);
    g_lock.store(lock);
}

s_remapping_params* remapping_params_bound()
{
    s_remapping_params* p = g_options.load();
    return p ? p : &default_options();
}

Remap::NetRemapParams* net_remap_params_bound()
{
    Remap::NetRemapParams* p = g_net.load();
    return p ? p : &default_net();
}

QRecursiveMutex* remapping_params_lock()
{
    QRecursiveMutex* l = g_lock.load();
    return l ? l : &default_lock();
}

void application_language_bind(const QString* language)
{
    g_language.store(language);
}

QString application_language()
{
    // The lock is recursive, so a thread that already holds it may call this. The returned copy is
    // made before the lock is released.
    QMutexLocker lock(remapping_params_lock());
    const QString* language = g_language.load();
    return language && !language->isEmpty() ? *language : QStringLiteral("ru");
}
