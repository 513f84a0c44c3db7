/*
 * Gives a programme row its names, service type and scrambling state, all derived from descriptor
 * rows below it. The constructor makes the SDT loop row but does not place it; once a subclass has
 * done so, lookups search that loop for the service descriptor. The string and byte variants share
 * the same fallback, a name built from the programme number. programme_name_of lets other rows
 * find the programme they sit under.
 */
#include "dvb/widgets/items/txdvb_item_program_base.h"

#include <QCoreApplication>

#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"

txdvb_item_program_base::txdvb_item_program_base(const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_program, context), m_sdt(new txdvb_item_sdt(tree_context()))
{
}

// The base destructors, which delete the child rows, run after this body, so a placed SDT row
// still exists when its parent is tested.
txdvb_item_program_base::~txdvb_item_program_base()
{
    // Once placed, the row's subtree or tree owns it.
    if (!m_sdt->parent() && !m_sdt->treeWidget())
        delete m_sdt;
}

bool txdvb_item_program_base::is_scrambled() const
{
    return has_ca_desc();
}

const txdvb_desc* txdvb_item_program_base::service_descriptor() const
{
    return m_sdt->find_desc(dvb_tag::service, true);
}

int txdvb_item_program_base::service_type() const
{
    uint8_t type = 0;
    const txdvb_desc* d = service_descriptor();
    // Widening to int keeps -1 apart from the real types 0 to 255; a missing descriptor and one
    // that fails to parse both give -1.
    return d && d->parse_service(&type, nullptr, nullptr) ? int(type) : -1;
}

bool txdvb_item_program_base::has_ca_desc() const
{
    // find_desc is not const because it hands out a mutable descriptor; the cast only serves the
    // search, and the result is just compared with null.
    return const_cast<txdvb_item_program_base*>(this)->find_desc(dvb_tag::ca, false) != nullptr;
}

QString txdvb_item_program_base::default_name() const
{
    return QStringLiteral("Pn %1").arg(xdvb_format_prg_num(programme_number()));
}

void txdvb_item_program_base::service_name_strings(int* service_type, QString* service_name,
                                                   QString* provider_name, bool* scrambled) const
{
    if (service_type || service_name || provider_name) {
        uint8_t type = 0;
        QString name;
        QString provider;
        const txdvb_desc* d = service_descriptor();
        // The fallback depends on valid, not on the text: a valid descriptor with an empty name
        // yields the empty name, not the number.
        const bool valid = d && d->service_strings(&type, &name, &provider);
        if (service_type)
            *service_type = valid ? int(type) : -1;
        if (service_name)
            *service_name = valid ? name : default_name();
        if (provider_name)
            *provider_name = valid ? provider : QString();
    }
    if (scrambled)
        *scrambled = is_scrambled();
}

void txdvb_item_program_base::service_name_bytes(int* service_type, QByteArray* service_name,
                                                 QByteArray* provider_name) const
{
    uint8_t type = 0;
    QByteArray name;
    QByteArray provider;
    const txdvb_desc* d = service_descriptor();
    const bool valid = d && d->parse_service(&type, &name, &provider);
    if (service_type)
        *service_type = valid ? int(type) : -1;
    if (service_name)
        *service_name = valid ? name : default_name().toLatin1();
    if (provider_name)
        *provider_name = valid ? provider : QByteArray();
}

QString txdvb_item_program_base::service_name() const
{
    QString name;
    service_name_strings(nullptr, &name, nullptr, nullptr);
    return name;
}

QString txdvb_item_program_base::programme_name_of(const QTreeWidgetItem* row)
{
    // Serves both as the predicate of the ancestor search and as the cast of its result. It
    // accepts null, so a search without a hit falls through to the placeholder text.
    const auto programme = [](const QTreeWidgetItem* r) {
        return r && r->type() == txdvb_type_program
                   ? dynamic_cast<const txdvb_item_program_base*>(r)
                   : nullptr;
    };
    const int type = row ? row->type() : 0;
    if (type == txdvb_type_program) {
        // The ranges below depend on the order of the type constants: a new constant inserted
        // inside one of them would take this branch too.
        if (const txdvb_item_program_base* p = programme(row))
            return p->service_name();
    } else if ((type >= txdvb_type_xdesc && type <= txdvb_type_sdt) || type == txmuxer_type_stream ||
               (type >= txmuxer_type_pcr && type <= txmuxer_type_src)) {
        // The leading :: selects the free function that takes a predicate; the plain name would
        // find the inherited member, which takes a type.
        if (const txdvb_item_program_base* p = programme(::find_ancestor(row, programme)))
            return p->service_name();
    }
    return QCoreApplication::translate("txdvb_item_program_base", "Неизвестная программа");
}
