/*
 * Checks a service descriptor payload and splits it into the service type, provider name and
 * service name, either as raw bytes or as decoded text. The readers all rely on txdesc48_check to
 * prove the lengths before they touch the names. The two txdvb_desc members offer the same reading
 * on the base class and first ask whether the descriptor is valid.
 */
#include "dvb/desc/txdesc48.h"

#include <QCoreApplication>

#include "core/dvb_tag.h"
#include "dvb/text/dvb_text.h"

txdesc48::txdesc48()
{
    set_tag(dvb_tag::service);
    txdesc48::set_defaults();
}

txdesc48::~txdesc48() = default;

void txdesc48::set_defaults()
{
    // Type 1 and two zero lengths, the shortest payload the check accepts.
    const uint8_t d[3] = {0x01, 0x00, 0x00};
    set_payload(d, 3, true, false);
}

bool txdesc48::check(const uint8_t* data, int length, QString* error) const
{
    return txdesc48_check(data, length, error);
}

bool txdesc48_check(const uint8_t* payload, int length, QString* error)
{
    // The error text is neither cleared here nor set for a malformed payload, so a caller should
    // pass in an empty one.
    if (!payload || length < 3)
        return false;
    const int p = payload[1];
    // The second length byte at index 2 + p must exist: with 10 bytes, p may be at most 7, which
    // puts it at index 9.
    if (p >= length - 2)
        return false;
    const int s = payload[2 + p];
    // A missing service name sets the text but does not by itself fail the check.
    if (s == 0 && error)
        *error = QCoreApplication::translate("txdesc48", "Дескриптор не содержит названия программы");
    // The names must end exactly at the payload's end: with 10 bytes and p = 3, s has to be 4.
    return s == length - 3 - p;
}

bool txdesc48_parse(const uint8_t* payload, int length, uint8_t* service_type,
                    QByteArray* service_name, QByteArray* provider_name)
{
    // Takes the message about an empty service name, which is no failure here.
    QString scratch;
    if (!txdesc48_check(payload, length, &scratch))
        return false;
    const int p = payload[1];
    const int s = payload[2 + p];
    if (service_type)
        *service_type = payload[0];
    if (provider_name)
        *provider_name = QByteArray(reinterpret_cast<const char*>(payload + 2), p);
    if (service_name)
        *service_name = QByteArray(reinterpret_cast<const char*>(payload + 3 + p), s);
    return true;
}

bool txdesc48_parse_strings(const uint8_t* payload, int length, uint8_t* service_type,
                            QString* service_name, QString* provider_name)
{
    // Outputs are emptied first, so a failed call leaves zero and empty strings; txdesc48_parse
    // leaves them unchanged instead.
    if (service_type)
        *service_type = 0;
    if (service_name)
        service_name->clear();
    if (provider_name)
        provider_name->clear();
    uint8_t type = 0;
    QByteArray name;
    QByteArray provider;
    if (!txdesc48_parse(payload, length, &type, &name, &provider))
        return false;
    if (service_type)
        *service_type = type;
    if (service_name)
        *service_name = dvb_text_decode(name);
    if (provider_name)
        *provider_name = dvb_text_decode(provider);
    return true;
}

bool txdvb_desc::parse_service(uint8_t* service_type, QByteArray* service_name,
                               QByteArray* provider_name) const
{
    if (!is_valid())
        return false;
    return txdesc48_parse(payload(), length(), service_type, service_name, provider_name);
}

bool txdvb_desc::service_strings(uint8_t* service_type, QString* service_name,
                                 QString* provider_name) const
{
    uint8_t type = 0;
    QByteArray name;
    QByteArray provider;
    // On failure the caller's outputs keep their old values, unlike in txdesc48_parse_strings.
    if (!parse_service(&type, &name, &provider))
        return false;
    if (service_type)
        *service_type = type;
    if (service_name)
        *service_name = dvb_text_decode(name);
    if (provider_name)
        *provider_name = dvb_text_decode(provider);
    return true;
}
