/*
 * Gives the fallback answer about a programme's service, with the number taken from the virtual
 * node_programme_number(); callers may pass null for values they don't need.
 */
#include "dvb/widgets/items/txdvb_programme_node.h"

#include "core/xdvb_io_params.h"

void txdvb_programme_node::node_service_info(int* service_type, QString* service_name,
                                             QString* provider_name) const
{
    if (service_type)
        *service_type = -1;
    if (service_name)
        *service_name = QStringLiteral("Pn %1").arg(xdvb_format_prg_num(node_programme_number()));
    if (provider_name)
        provider_name->clear();
}
