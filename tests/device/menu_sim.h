#pragma once

// A control board in the simulator with text-menu boards behind its ports, for the text-menu
// worker and slave search tests.

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "support/devsim.h"

namespace MenuSim {

constexpr quint32 kMasterSerial = 4321;
constexpr int kMasterType = 385;

inline QJsonObject item(const char* key, const QString& label, const char* type)
{
    return {{"key", key}, {"label", label}, {"type", type}};
}

// The modulator board of the tests: a titled main menu with a typed item, a choice item, a
// product-information screen, a submenu and a plain line.
inline QJsonObject modulatorMenu(const QString& title = QStringLiteral("DVB-S MODULATOR"),
                                 const QJsonArray& info = {"Identifier  MX-100",
                                                           "Version  1.2"})
{
    QJsonObject freq = item("1", QStringLiteral("Frequency"), "typed");
    freq.insert("value", "1000");
    freq.insert("unit", "kHz");
    freq.insert("min", 950);
    freq.insert("max", 2150);
    QJsonObject mod = item("2", QStringLiteral("Modulation"), "choice");
    mod.insert("value", "QPSK");
    mod.insert("list", "Modulation type");
    mod.insert("choices", QJsonArray{"QPSK", "8PSK", "16APSK"});
    QJsonObject infoItem = item("3", QStringLiteral("Product information"), "info");
    infoItem.insert("lines", info);
    QJsonObject sub = item("4", QString::fromUtf8("Réglages"), "menu");
    sub.insert("menu", "settings");
    QJsonObject tone = item("1", QStringLiteral("Tone"), "choice");
    tone.insert("value", "off");
    tone.insert("list", "Tone");
    tone.insert("choices", QJsonArray{"off", "on"});
    QJsonObject main{{"title", title},
                     {"header", QJsonArray{"*** Sim board v1.0 ***"}},
                     {"items", QJsonArray{freq, mod, infoItem, sub,
                                          item("5", QStringLiteral("Exit"), "text")}}};
    QJsonObject settings{{"title", QString::fromUtf8("RÉGLAGES")}, {"items", QJsonArray{tone}}};
    return {{"main", "main"},
            {"boot", QJsonArray{"Booting..."}},
            {"menus", QJsonObject{{"main", main}, {"settings", settings}}}};
}

inline bool start(TestSupport::DevSim& sim)
{
    TestSupport::DevSim::Options o;
    o.family = QStringLiteral("control");
    o.serial = kMasterSerial;
    o.hardwareType = kMasterType;
    o.udpPort = -1;  // TCP only: the fixed local UDP port is for one test at a time
    return sim.start(o);
}

inline IoParamMap masterParams(TestSupport::DevSim& sim)
{
    return {{"io_type", "tcp"},
            {"host", sim.address().toString()},
            {"port", QString::number(sim.tcpPort())}};
}

inline bool plug(TestSupport::DevSim& sim, int port, const QJsonValue& menu)
{
    return sim.commandOk({{"cmd", "port"}, {"port", port}, {"menu", menu}});
}

inline bool unplugAll(TestSupport::DevSim& sim, int ports = 6)
{
    for (int p = 0; p < ports; ++p)
        if (!sim.commandOk({{"cmd", "port"}, {"port", p}, {"board", QJsonValue()}, {"flush", true}}))
            return false;
    return true;
}

inline QJsonObject board(TestSupport::DevSim& sim, int port, const QJsonObject& request)
{
    return sim.command({{"cmd", "board"}, {"port", port}, {"request", request}});
}

// Every byte the board behind the port received.
inline QString keys(TestSupport::DevSim& sim, int port)
{
    return board(sim, port, {{"cmd", "keys"}}).value("keys").toString();
}

inline QJsonObject values(TestSupport::DevSim& sim, int port)
{
    return board(sim, port, {{"cmd", "values"}}).value("values").toObject();
}

}  // namespace MenuSim
