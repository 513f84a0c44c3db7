#pragma once

class QRecursiveMutex;

namespace Epg {
struct tepg_save_options;
struct tepg_scan_params;
}  // namespace Epg

// The EPG records of the application settings and the lock around each use. The application
// settings bind their own when made and unbind when gone; unbound, process-wide default records
// and lock serve.
void epg_settings_bind(Epg::tepg_save_options* save, Epg::tepg_scan_params* scan,
                       QRecursiveMutex* lock);
Epg::tepg_save_options* epg_save_options_bound();
Epg::tepg_scan_params* epg_scan_params_bound();
QRecursiveMutex* epg_settings_lock();
