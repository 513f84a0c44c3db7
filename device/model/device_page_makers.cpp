/*
 * Maps page keys to functions that build a page and, optionally, find its control interface, so
 * callers need not know the widgets. Unknown keys yield null.
 */
#include "device/model/device_page_makers.h"

#include <QByteArray>
#include <QMap>

namespace {

struct Entry
{
    DevicePageMakers::Maker maker = nullptr;
    DevicePageMakers::ControlOf control = nullptr;
};

// Created on first use, so registration works in whatever order static initializers run.
QMap<QByteArray, Entry>& makers()
{
    static QMap<QByteArray, Entry> map;
    return map;
}

}  // namespace

namespace DevicePageMakers {

void registerMaker(const char* key, Maker maker, ControlOf control)
{
    // Registering a key again replaces its entry.
    if (key && maker)
        makers().insert(QByteArray(key), Entry{maker, control});
}

bool has(const char* key)
{
    return makers().value(QByteArray(key)).maker != nullptr;
}

DevicePage* make(const char* key, Device* device, QWidget* parent)
{
    const Maker maker = makers().value(QByteArray(key)).maker;
    return maker ? maker(device, parent) : nullptr;
}

CombinedPortPageControl* control(const char* key, DevicePage* page)
{
    const ControlOf of = makers().value(QByteArray(key)).control;
    return of && page ? of(page) : nullptr;
}

}  // namespace DevicePageMakers
