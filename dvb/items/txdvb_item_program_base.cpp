#include "dvb/items/txdvb_item_program_base.h"

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"

bool txdvb_item_program_base::has_ca_desc() const
{
    return const_cast<txdvb_item_program_base*>(this)->find_desc(0x09, false) != nullptr;
}

void txdvb_item_program_base::service_name_strings(int* service_type, QString* service_name,
                                                   QString* provider_name, bool* scrambled) const
{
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
    if (scrambled)
        *scrambled = has_ca_desc();
}
