/*
 * Maps a service type and its scrambled state to a stored icon by name.
 */
#include "dvb/widgets/dvb_service_icons.h"

#include "dvb/names/dvb_names.h"
#include "gui_base/ticon_store.h"

QIcon dvb_service_type_icon(unsigned service_type, bool scrambled)
{
    return ticon_store::instance().icon(dvb_service_type_icon_name(service_type, scrambled));
}
