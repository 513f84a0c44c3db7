#include "output/bitrate/update_item_texts.h"

#include "dvb/widgets/items/txdvb_item.h"
#include "output/tree/dvb_tree_item.h"

namespace Baudrates {

namespace {

// Item types of the rows that derive from txdvb_item, and of the output-tree rows.
bool isSiRow(int type)
{
    return (type >= 1001 && type <= 1016) || (type >= 1101 && type <= 1123) ||
           (type >= 1200 && type <= 1235);
}

bool isOutputRow(int type)
{
    return type >= 1500 && type <= 1698;
}

}  // namespace

void updateItemTexts(const BaudUnitsMap& units, bool refresh)
{
    for (const BaudUnit& unit : units) {
        QTreeWidgetItem* row = unit.item;
        if (!row)
            continue;
        // The rows keep 32-bit rates.
        const int32_t average = unit.valid ? int32_t(unit.average) : -1;
        const int32_t maximum = unit.valid ? int32_t(unit.maximum) : -1;
        const int type = row->type();
        if (isSiRow(type)) {
            auto* item = dynamic_cast<txdvb_item*>(row);
            if (!item)
                continue;
            item->average_bitrate = average;
            item->maximum_bitrate = maximum;
            if (refresh)
                ttreewidget_item_show_bitrates(item, false);
        } else if (isOutputRow(type)) {
            DvbTreeItem* item = DvbTreeItem::cast(row);
            if (!item)
                continue;
            item->setBitrates(average, maximum);
            if (refresh)
                item->updateBitrateText(false);
        }
    }
}

}  // namespace Baudrates
