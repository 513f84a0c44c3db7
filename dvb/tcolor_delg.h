#pragma once

#include <QColor>
#include <QItemDelegate>

// The item delegate that draws the HTML captions of the DVB trees, and the row background
// colours shared with other lists.
class tcolor_delg : public QItemDelegate
{
public:
    // Base of invalid or unfinished input and of rows that need attention.
    static QColor bg_light_red() { return QColor(255, 240, 240); }
};
