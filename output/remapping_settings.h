#pragma once

// The PID and programme-number remapping options and the network remapping parameters in use,
// and the lock around each use. The application settings bind their own records when made and
// unbind them when gone; unbound, process-wide default records and a lock of their own serve.

class QRecursiveMutex;
class QString;
struct s_remapping_params;
namespace Remap {
class NetRemapParams;
}

void remapping_params_bind(s_remapping_params* options, Remap::NetRemapParams* net,
                           QRecursiveMutex* lock);
// Use the records only while holding remapping_params_lock().
s_remapping_params* remapping_params_bound();
Remap::NetRemapParams* net_remap_params_bound();
QRecursiveMutex* remapping_params_lock();

// The interface language code of the application settings (empty = Russian), bound and read
// the same way; the pages pick their language-dependent icons by it.
void application_language_bind(const QString* language);
// "ru" when unbound or empty.
QString application_language();
