/*
 * Holds the program's settings in one record and converts them to and from a tree node. The
 * constructor creates the parts and binds them, with one shared lock, to the modules that use
 * them; the destructor undoes the bindings and then frees the parts. The newest object is the one
 * instance() returns. Loading starts from the defaults, so entries absent from the node generally
 * fall back to them.
 */
#include "app/startup/app_settings.h"

#include <QMutexLocker>

#include <atomic>
#include <memory>

#include "analysis/scan_params.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "core/xdvb_io_params.h"
#include "epg/settings/epg_settings.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_scan_params.h"
#include "output/net_remap_params.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"

namespace {

std::atomic<AppSettings*> g_instance{nullptr};

namespace names {
// These names are used by both toNode and fromNode; renaming one makes values saved under the old
// name go unread.
constexpr char app_font[] = "app_font";
constexpr char app_lang[] = "app_lang";
constexpr char page_policy[] = "page_policy";
}  // namespace names

// A decimal value, or a hexadecimal one with or without "0x"; ok false for anything else.
uint tree_number(const tree_node* node, bool* ok)
{
    // Decimal is tried first: "10" gives 10, not 16, while "1a" fails as decimal and gives 26, and
    // "0x10" gives 16.
    const QByteArray text = QByteArray(tree_node_value(node)).trimmed();
    uint v = text.toUInt(ok, 10);
    if (*ok)
        return v;
    QByteArray hex = text;
    if (hex.startsWith("0x") || hex.startsWith("0X"))
        hex = hex.mid(2);
    // ok is still false here from the failed decimal attempt, so a bare "0x" or an empty value is
    // reported as no number.
    if (hex.isEmpty())
        return 0;
    return hex.toUInt(ok, 16);
}

}  // namespace

AppSettings::AppSettings()
    : scan(new scan_params),
      io_params(new xdvb_io_params),
      remapping(new s_remapping_params),
      epg_scan(new Epg::tepg_scan_params),
      epg_save(new Epg::tepg_save_options),
      net_remap(new Remap::NetRemapParams),
      m_lock(new QRecursiveMutex)
{
    xdvb_io_params_bind(io_params, m_lock);
    scan_params_bind(scan, m_lock);
    remapping_params_bind(remapping, net_remap, m_lock);
    // This binds the address of a member, which stays valid because the class cannot be copied;
    // the destructor has to unbind it.
    application_language_bind(&app_lang);
    epg_settings_bind(epg_save, epg_scan, m_lock);
    g_instance.store(this);
    DevicePagePolicy::setSource(this);
    setDefaults();
}

AppSettings::~AppSettings()
{
    // The exchange clears the pointer only if it still names this object, so a newer record stays
    // registered. It needs a variable of its own because a failed exchange overwrites the expected
    // value.
    AppSettings* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
    DevicePagePolicy::clearSource(this);
    // Each binding is released only if it still points to this object's part, as a newer settings
    // object may have taken it over. All of this comes before the deletes, so that no module is
    // left with a freed pointer.
    if (xdvb_io_params_bound() == io_params)
        xdvb_io_params_bind(nullptr, nullptr);
    if (scan_params_bound() == scan)
        scan_params_bind(nullptr, nullptr);
    if (remapping_params_bound() == remapping) {
        remapping_params_bind(nullptr, nullptr, nullptr);
        application_language_bind(nullptr);
    }
    if (epg_save_options_bound() == epg_save)
        epg_settings_bind(nullptr, nullptr, nullptr);
    delete net_remap;
    delete epg_save;
    delete epg_scan;
    delete remapping;
    delete io_params;
    delete scan;
    // The lock goes last: the bound modules share it with the parts.
    delete m_lock;
}

AppSettings* AppSettings::instance()
{
    return g_instance.load();
}

int AppSettings::pagePolicy() const
{
    QMutexLocker locker(m_lock);
    return page_policy;
}

void AppSettings::setDefaults()
{
    // The lock is recursive, so a caller that already holds it can call this.
    QMutexLocker locker(m_lock);
    scan->set_defaults();
    io_params->reset();
    *remapping = s_remapping_params();
    *epg_scan = Epg::tepg_scan_params();
    epg_save->reset();
    app_font.clear();
    style.apply_app_style(default_app_style_name());
    page_policy = PolicyOnce;
}

tree_node* AppSettings::toNode()
{
    QMutexLocker locker(m_lock);
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    // An empty font still gets its child: the node says the default font was chosen.
    out.add_node(tree_node_new(names::app_font, app_font.toUtf8().constData()));
    out.add_node(style.app_style_settings_node());
    // An empty language is left out of the node, and fromNode then keeps the language in force,
    // because setDefaults does not touch it.
    if (!app_lang.isEmpty())
        out.add_node(tree_node_new(names::app_lang, app_lang.toUtf8().constData()));
    out.add_node(tree_node_new(names::page_policy, QByteArray::number(page_policy).constData()));
    out.add_node(scan->to_node());
    out.add_node(io_params->to_node());
    out.add_node(remapping->saveNode());
    out.add_node(net_remap->saveNode());
    out.add_node(epg_scan->toNode());
    out.add_node(epg_save->toNode(Epg::tepg_save_options::default_node_name));
    return node;
}

// A node of another name leaves just the defaults. Unknown children are skipped, and if a plain
// value such as the font occurs twice, the later one wins.
void AppSettings::fromNode(const tree_node* node)
{
    setDefaults();
    QMutexLocker locker(m_lock);
    if (!tree_node_is(node, node_name))
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, xdvb_io_params::node_name))
            io_params->from_node(c);
        else if (tree_node_is(c, s_remapping_params::node_name))
            remapping->loadNode(c);
        else if (tree_node_is(c, scan_params::node_name))
            scan->from_node(c);
        else if (tree_node_is(c, Epg::tepg_scan_params::node_name))
            epg_scan->fromNode(c);
        else if (tree_node_is(c, Epg::tepg_save_options::default_node_name))
            epg_save->fromNode(c);
        else if (tree_node_is(c, Remap::NetRemapParams::nodeName()))
            net_remap->loadNode(c);
        else if (tree_node_is(c, names::app_font))
            app_font = QString::fromUtf8(tree_node_value(c));
        else if (tree_node_is(c, names::app_lang))
            app_lang = QString::fromUtf8(tree_node_value(c));
        else if (tree_node_is(c, names::page_policy)) {
            // A value that is not a number keeps the default rather than reading as 0.
            bool ok = false;
            const uint v = tree_number(c, &ok);
            // The value is unsigned, so one upper bound is enough; a larger number leaves
            // PolicyOnce from setDefaults in place.
            if (ok && v <= uint(PolicyAlways))
                page_policy = int(v);
        } else if (tree_node_is(c, app_style_key()))
            style.apply_app_style(QString::fromUtf8(tree_node_value(c)));
    }
}
