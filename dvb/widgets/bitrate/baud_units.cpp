/*
 * Gathers the PIDs behind each tree row and turns measured rates into text. Units are collected
 * per row into maps, and merging keeps a row that is already there. A container row takes the
 * union of the ids below it, so a PID found under several rows is in it once.
 */
#include "dvb/widgets/bitrate/baud_units.h"

namespace Baudrates {

BaudUnit::BaudUnit(QTreeWidgetItem* row, const BaudUnitId& id) : ids{id}, item(row) {}

BaudUnit::BaudUnit(QTreeWidgetItem* row, const BaudUnitIds& set) : ids(set), item(row) {}

BaudUnit::BaudUnit(QTreeWidgetItem* row, const BaudUnitsMap& units) : item(row)
{
    collectUnitIds(ids, units);
}

void insertUnit(BaudUnitsMap& units, const BaudUnit& unit)
{
    if (!units.contains(unit.item))
        units.insert(unit.item, unit);
}

void mergeUnits(BaudUnitsMap& into, const BaudUnitsMap& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (!into.contains(it.key()))
            into.insert(it.key(), it.value());
}

void collectUnitIds(BaudUnitIds& ids, const BaudUnitsMap& units)
{
    for (const BaudUnit& u : units)
        ids.insert(u.ids.begin(), u.ids.end());
}

bool isRequestEmpty(const BaudUnitsMap& units)
{
    // A map with no units counts as empty too.
    for (const BaudUnit& u : units)
        if (!u.ids.empty())
            return false;
    return true;
}

QString rateText(int32_t average, int32_t maximum, bool* megabit, bool bold)
{
    if (average < 0 || maximum < 0)
        return {};
    // The larger value picks the unit for both: 500000 and 2000000 give 0.50/2.00 Mbps.
    const bool mega = std::max(average, maximum) >= 1000000;
    if (megabit)
        *megabit = mega;
    const int32_t divisor = mega ? 1000000 : 1000;
    const int32_t fraction = mega ? 10000 : 10;
    const QString unit = !mega ? QStringLiteral("Kbps")
                         : bold ? QStringLiteral("<b>Mbps</b>")
                                : QStringLiteral("Mbps");
    // Zero padding keeps the decimals in place: 1050000 leaves 50000, then 5, shown as 1.05.
    return QStringLiteral("%1.%2/%3.%4 %5")
        .arg(average / divisor)
        .arg((average % divisor) / fraction, 2, 10, QLatin1Char('0'))
        .arg(maximum / divisor)
        .arg((maximum % divisor) / fraction, 2, 10, QLatin1Char('0'))
        .arg(unit);
}

void registerMetaTypes()
{
    qRegisterMetaType<BaudUnitsMap>("Baudrates::BaudUnitsMap");
}

}  // namespace Baudrates
