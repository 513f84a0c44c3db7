#pragma once

#include <QColor>
#include <QItemDelegate>

#include "gui_base/row_colors.h"

// The item delegate that draws the HTML captions of the DVB trees, and the row background
// colours shared with other lists.
class tcolor_delg : public QItemDelegate
{
public:
    // Base of invalid or unfinished input and of rows that need attention.
    static QColor bg_light_red() { return RowColors::lightRed(); }
};
