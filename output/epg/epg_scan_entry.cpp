/*
 * Keeps one global pointer to the registered entry, without owning it; get() returns null while
 * none is registered.
 */
#include "output/epg/epg_scan_entry.h"

namespace EpgUi {

namespace {

ScanSettingsEntry* g_entry = nullptr;

}  // namespace

void ScanSettingsEntry::set(ScanSettingsEntry* entry)
{
    g_entry = entry;
}

void ScanSettingsEntry::clear(ScanSettingsEntry* entry)
{
    if (g_entry == entry)
        g_entry = nullptr;
}

ScanSettingsEntry* ScanSettingsEntry::get()
{
    return g_entry;
}

}  // namespace EpgUi
