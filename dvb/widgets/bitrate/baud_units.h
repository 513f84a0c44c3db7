#pragma once

#include <QMap>
#include <QMetaType>
#include <QTreeWidgetItem>
#include <QString>

#include <cstdint>
#include <set>

namespace Baudrates {

// The key of one measured PID.
struct BaudUnitId
{
    uint32_t input = 0;  // 0-based; 0xFFFFFFFF is the device's output side
    uint32_t kind = 0;   // grouping value; every unit built here uses 0
    uint16_t pid = 0;

    BaudUnitId() = default;
    BaudUnitId(uint32_t in, uint16_t p, uint32_t k) : input(in), kind(k), pid(p) {}

    // The output side sorts after every input.
    bool operator<(const BaudUnitId& o) const
    {
        if (input != o.input)
            return input < o.input;
        if (kind != o.kind)
            return kind < o.kind;
        return pid < o.pid;
    }
    bool operator==(const BaudUnitId& o) const
    {
        return input == o.input && kind == o.kind && pid == o.pid;
    }
};

using BaudUnitIds = std::set<BaudUnitId>;
struct BaudUnit;
// One unit per row, keyed by the row's address.
using BaudUnitsMap = QMap<QTreeWidgetItem*, BaudUnit>;

// One measured row: the PIDs whose packets make up its rate, and the rates found.
struct BaudUnit
{
    BaudUnitIds ids;
    QTreeWidgetItem* item = nullptr;  // not owned; may be null
    uint64_t totalCount = 0;
    int64_t average = 0;   // bit/s
    int64_t maximum = 0;   // bit/s
    bool valid = true;

    BaudUnit() = default;
    BaudUnit(QTreeWidgetItem* row, const BaudUnitId& id);
    BaudUnit(QTreeWidgetItem* row, const BaudUnitIds& set);
    // A container row: everything collected below it.
    BaudUnit(QTreeWidgetItem* row, const BaudUnitsMap& units);
};

// Keeps the unit a row already has, so a merge keeps the first one collected.
void insertUnit(BaudUnitsMap& units, const BaudUnit& unit);
void mergeUnits(BaudUnitsMap& into, const BaudUnitsMap& from);
// Adds the ids of every unit; the set is not emptied first.
void collectUnitIds(BaudUnitIds& ids, const BaudUnitsMap& units);
// True when no unit holds an id.
bool isRequestEmpty(const BaudUnitsMap& units);
// "avg/max unit" in kbit/s or Mbit/s with two truncated decimals; empty when a value is
// negative, and then `megabit` is left as it was.
QString rateText(int32_t average, int32_t maximum, bool* megabit, bool bold);

// Lets the units pass queued connections; start-up calls it once.
void registerMetaTypes();

}  // namespace Baudrates

Q_DECLARE_METATYPE(Baudrates::BaudUnitsMap)
