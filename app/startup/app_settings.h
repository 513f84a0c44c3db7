#pragma once

#include <QFont>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "device/widgets/device_page.h"
#include "gui_base/app_style.h"

struct scan_params;
struct xdvb_io_params;
struct s_remapping_params;
struct tree_node;
namespace Epg {
struct tepg_scan_params;
struct tepg_save_options;
}  // namespace Epg
namespace Remap {
class NetRemapParams;
}

// The application-wide settings. Every read and write of any member, from any thread, happens
// under lock()/unlock() (or a QMutexLocker on mutex()); the lock is recursive. The pointed-to
// records belong to this record; use a pointer only while holding the lock.
class AppSettings : public DevicePagePolicy
{
public:
    // Page refresh policies; the latest settings alive are the pages' source.
    enum PagePolicy {
        PolicyManual = DevicePagePolicy::Manual,
        PolicyOnce = DevicePagePolicy::Once,
        PolicyAlways = DevicePagePolicy::Always
    };

    static constexpr const char* node_name = "app_settings";

    AppSettings();
    ~AppSettings() override;
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // The record of the application object (the latest one alive).
    static AppSettings* instance();

    void lock() { m_lock->lock(); }
    void unlock() { m_lock->unlock(); }
    QRecursiveMutex* mutex() const { return m_lock; }

    int pagePolicy() const override;

    // Resets everything but the language, the network remapping and `font`.
    void setDefaults();
    // A new node "app_settings"; the caller owns it.
    tree_node* toNode();
    // The defaults first; then the children of an "app_settings" node.
    void fromNode(const tree_node* node);

    // The font that "По умолчанию" of the Font menu restores.
    QFont font;
    // QFont text form; empty = the default font.
    QString app_font;
    // UI language code; empty = Russian.
    QString app_lang;
    app_style_menu style;
    int page_policy = PolicyOnce;
    scan_params* scan;
    xdvb_io_params* io_params;
    s_remapping_params* remapping;
    Epg::tepg_scan_params* epg_scan;
    Epg::tepg_save_options* epg_save;
    Remap::NetRemapParams* net_remap;

private:
    QRecursiveMutex* m_lock;
};
