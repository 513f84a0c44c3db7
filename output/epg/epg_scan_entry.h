#pragma once

#include <cstdint>
#include <set>

class QWidget;

namespace Epg {
class tepg_scan_service_queries;
}

namespace EpgUi {

// Opens the EPG scan settings dialog, which runs the scan and exports its result. The EPG
// implements it; the shell registers it at start-up. With none registered the services pages
// open nothing.
class ScanSettingsEntry
{
public:
    virtual ~ScanSettingsEntry() = default;

    // Both run the dialog modally and return when it is closed.
    virtual void scanInputs(const std::set<uint16_t>& inputs, uint32_t serial,
                            QWidget* parent) = 0;
    virtual void scanServices(const Epg::tepg_scan_service_queries& queries, uint32_t serial,
                              QWidget* parent) = 0;

    // GUI thread only. The entry stays its owner's; clear() forgets it only if it is still
    // the registered one.
    static void set(ScanSettingsEntry* entry);
    static void clear(ScanSettingsEntry* entry);
    static ScanSettingsEntry* get();
};

}  // namespace EpgUi
