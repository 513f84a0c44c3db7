#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

namespace txdvb_attrs {

// A range of CA_system_id values and the system it is allocated to.
struct tca_system
{
    uint16_t first = 0;
    uint16_t last = 0;
    QString name = QCoreApplication::translate("tca_system", "Unknown CA system");
};

}  // namespace txdvb_attrs

// Fills the CA-system table (the allocations of ETSI TS 101 162 as ranges that cover every id);
// start-up calls it once before any window; a second call rebuilds it.
void dvb_ca_names_init();
// The table in order, gap records included.
const QList<txdvb_attrs::tca_system>& dvb_ca_names();
// The name of the first range holding the id; "Unknown CA system" before the table is built.
QString dvb_ca_system_name(uint16_t ca_system_id);
