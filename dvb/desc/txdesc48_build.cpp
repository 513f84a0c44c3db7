/*
 * Lays out a service descriptor payload from a type and two encoded names and puts it into a new
 * object through set_payload, which runs the class's check first.
 */
#include "dvb/desc/txdesc48_build.h"

#include <QCoreApplication>

#include "dvb/desc/txdesc48.h"

txdesc48* txdesc48_build(uint8_t service_type, const QByteArray& service_name,
                           const QByteArray& provider_name, QString* error)
{
    // Type and the two length bytes leave 252 of the 255 payload bytes to the names.
    if (service_name.size() + provider_name.size() > 252) {
        if (error)
            *error = QCoreApplication::translate(
                "txdesc48",
                "Суммарная длина имени программы и названия провайдера\nв dvb-кодировке не "
                "должна превышать 252 байта.\nПопробуйте уменьшить указанные поля.");
        return nullptr;
    }
    QByteArray payload;
    payload.append(char(service_type));
    // The limit above makes both sizes fit one byte. The provider goes first: a 3-byte provider
    // and a 5-byte service name give 11 payload bytes.
    payload.append(char(provider_name.size()));
    payload.append(provider_name);
    payload.append(char(service_name.size()));
    payload.append(service_name);
    auto* d = new txdesc48;
    d->set_payload(payload, false, false);
    if (error)
        error->clear();
    return d;
}
