#include "dvb/desc/txdesc48.h"

#include "dvb/text/dvb_text.h"

bool txdesc48_parse_strings(const uint8_t* payload, int length, uint8_t* service_type,
                            QString* service_name, QString* provider_name)
{
    if (!payload || length < 3)
        return false;
    const int prov = payload[1];
    if (2 + prov + 1 > length)
        return false;
    const int name = payload[2 + prov];
    if (3 + prov + name > length)
        return false;
    if (service_type)
        *service_type = payload[0];
    if (provider_name)
        *provider_name = prov ? dvb_text_decode(payload + 2, prov) : QString();
    if (service_name)
        *service_name = name ? dvb_text_decode(payload + 3 + prov, name) : QString();
    return true;
}
