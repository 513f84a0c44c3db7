/*
 * Sets up the network name descriptor, accepts whatever payload it is given and decodes the
 * payload as one DVB text.
 */
#include "dvb/desc/tags/txdesc40.h"

#include "core/dvb_tag.h"
#include "dvb/text/dvb_text.h"

txdesc40::txdesc40()
{
    set_tag(dvb_tag::network_name);
    txdesc40::set_defaults();
}

bool txdesc40::check(const uint8_t* data, int length, QString* error) const
{
    if (error) {
        error->clear();
        // The text is set while the result stays true, so a caller that cares about empty names
        // must look at the text.
        if (!data || length == 0)
            *error = tr("Название сети не задано");
    }
    return true;
}

QString txdesc40_name_text(const txdvb_desc* desc)
{
    if (!desc || desc->length() == 0)
        return {};
    return dvb_text_decode(desc->payload(), desc->length());
}

QString txdesc40_description()
{
    return txdesc40::tr(
        "<nobr>Задаёт название сети вещания.</nobr><br><nobr>Используется в NIT в цикле "
        "глобальных дескрипторов таблицы.</nobr>");
}
