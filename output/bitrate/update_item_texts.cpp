/*
 * Copies measured rates from the units into their tree rows, and on request redraws the text. The
 * row type decides which of two row families is updated, and rates of an invalid unit become -1 in
 * both.
 */
#include "output/bitrate/update_item_texts.h"

#include "dvb/widgets/items/txdvb_item.h"
#include "output/tree/dvb_tree_item.h"

namespace Baudrates {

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
        // The type number picks the branch and the cast then confirms the class, so a row where
        // the two disagree is skipped.
        if (is_txdvb_row(type)) {
            auto* item = dynamic_cast<txdvb_item*>(row);
            if (!item)
                continue;
            // The rates are stored before the redraw because the text function receives only the
            // row, not the numbers.
            item->average_bitrate = average;
            item->maximum_bitrate = maximum;
            if (refresh)
                ttreewidget_item_show_bitrates(item, false);
        } else if (is_output_row(type)) {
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
