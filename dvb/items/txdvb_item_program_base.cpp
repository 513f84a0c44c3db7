/*
 * Works out the display strings of a programme row from its descriptors, and finds the programme
 * that any tree row belongs to. programme_name_of climbs to a programme row and calls
 * service_name, which goes through the virtual service_name_strings, so a derived class's override
 * takes effect there too.
 */
#include "dvb/items/txdvb_item_program_base.h"

#include <QCoreApplication>

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"

// The const_cast is there to call find_desc from a const method; the result is only compared with
// null.
bool txdvb_item_program_base::has_ca_desc() const
{
    return const_cast<txdvb_item_program_base*>(this)->find_desc(0x09, false) != nullptr;
}

void txdvb_item_program_base::service_name_strings(int* service_type, QString* service_name,
                                                   QString* provider_name, bool* scrambled) const
{
    // The defaults are set first and replaced together only if service_strings succeeds. It fills
    // separate locals, so a failed read cannot leave half-filled output.
    int type = -1;
    QString name = QStringLiteral("Pn %1").arg(xdvb_format_prg_num(programme_number()));
    QString provider;
    if (const txdvb_desc* d = const_cast<txdvb_item_program_base*>(this)->find_desc(0x48, true)) {
        uint8_t t = 0;
        QString n;
        QString p;
        if (d->service_strings(&t, &n, &p)) {
            type = t;
            name = n;
            provider = p;
        }
    }
    if (service_type)
        *service_type = type;
    if (service_name)
        *service_name = name;
    if (provider_name)
        *provider_name = provider;
    // The CA search runs only when the caller asks for the flag; service_name passes null and
    // avoids it.
    if (scrambled)
        *scrambled = has_ca_desc();
}

QString txdvb_item_program_base::service_name() const
{
    QString name;
    service_name_strings(nullptr, &name, nullptr, nullptr);
    return name;
}

QString txdvb_item_program_base::programme_name_of(const QTreeWidgetItem* row)
{
    // The type number is tested before the cast, and a row with that number but another class
    // gives null.
    const auto programme = [](const QTreeWidgetItem* r) {
        return r && r->type() == txdvb_type_program
                   ? dynamic_cast<const txdvb_item_program_base*>(r)
                   : nullptr;
    };
    const int type = row ? row->type() : 0;
    const QTreeWidgetItem* from = nullptr;
    if (type == txdvb_type_program)
        from = row;
    else if ((type >= txdvb_type_xdesc && type <= txdvb_type_sdt) || type == 1211 ||
             (type >= 1216 && type <= 1219))
        from = row->parent();
    if (type == txdvb_type_program) {
        if (const txdvb_item_program_base* p = programme(from))
            return p->service_name();
    } else {
        // Starts at the parent and climbs until a programme row is met. For a detail row (1002)
        // under a descriptor (1001) under a programme (1004), the descriptor is passed over and
        // the programme answers. Types not listed above leave from null, so the loop does not run.
        for (const QTreeWidgetItem* r = from; r; r = r->parent())
            if (const txdvb_item_program_base* p = programme(r))
                return p->service_name();
    }
    return QCoreApplication::translate("txdvb_item_program_base", "Неизвестная программа");
}
