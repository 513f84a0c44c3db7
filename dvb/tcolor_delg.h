#pragma once

#include <QColor>
#include <QItemDelegate>

#include "gui_base/row_colors.h"

class QAbstractItemView;

// The item delegate that draws the HTML captions of the DVB trees, and the row background
// colours shared with other lists. A caption is drawn from the top-left corner of its cell,
// neither wrapped nor cut: lines break only where the caption says so.
class tcolor_delg : public QItemDelegate
{
    Q_OBJECT

public:
    explicit tcolor_delg(QWidget* parent = nullptr);
    ~tcolor_delg() override;

    // Puts a new delegate on the view, parented to it, and deletes the one it replaces.
    static void install(QAbstractItemView* view);
    // Opaque, from 0xRRGGBB.
    static QColor color_from_rgb(int rgb);

    // Base of invalid or unfinished input and of rows that need attention.
    static QColor bg_light_red() { return RowColors::lightRed(); }
    static QColor bg_light_green() { return RowColors::lightGreen(); }
    static QColor bg_light_grey() { return RowColors::lightGrey(); }
    static QColor bg_pale_green() { return RowColors::paleGreen(); }

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;
};
