/*
 * Maps page keys to functions that build the pages, so a caller needs only the key; registering a
 * key again replaces its maker.
 */
#include "device/widgets/device_page_makers.h"

#include <QByteArray>
#include <QMap>

namespace {

QMap<QByteArray, DevicePageMakers::Maker>& makers()
{
    // Created on first use, so registration does not depend on static initialisation order.
    static QMap<QByteArray, DevicePageMakers::Maker> map;
    return map;
}

}  // namespace

namespace DevicePageMakers {

void registerMaker(const char* key, Maker maker)
{
    if (key && maker)
        makers().insert(QByteArray(key), maker);
}

DevicePage* make(const char* key, Device* device, QWidget* parent)
{
    const Maker maker = makers().value(QByteArray(key), nullptr);
    return maker ? maker(device, parent) : nullptr;
}

}  // namespace DevicePageMakers
