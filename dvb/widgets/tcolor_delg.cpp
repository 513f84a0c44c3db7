/*
 * Replaces a view's delegate with one that renders cell text as HTML through a temporary
 * QTextDocument, built anew for each non-empty cell.
 */
#include "dvb/widgets/tcolor_delg.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

tcolor_delg::tcolor_delg(QWidget* parent) : QItemDelegate(parent) {}

tcolor_delg::~tcolor_delg() = default;

void tcolor_delg::install(QAbstractItemView* view)
{
    if (!view)
        return;
    // Fetched before the switch, since the view does not own its delegate and would no longer
    // return the old one.
    QAbstractItemDelegate* previous = view->itemDelegate();
    view->setItemDelegate(new tcolor_delg(view));
    delete previous;
}

QColor tcolor_delg::color_from_rgb(int rgb)
{
    // Bits above the low 24 are dropped: 0x336699 gives red 51, green 102 and blue 153.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

void tcolor_delg::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option,
                              const QRect& rect, const QString& text) const
{
    QPalette::ColorGroup group = QPalette::Active;
    if (!(option.state & QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (!(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    QColor pen;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, option.palette.brush(group, QPalette::Highlight));
        pen = option.palette.color(group, QPalette::HighlightedText);
    } else {
        pen = option.palette.color(group, QPalette::Text);
    }
    painter->setPen(pen);
    // Comes after the fill, so an empty cell still shows the selection.
    if (text.isEmpty())
        return;
    painter->save();
    QTextDocument doc;
    doc.setDefaultFont(painter->font());
    doc.setHtml(text);
    doc.setDocumentMargin(0);
    painter->translate(rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    // The document takes its default text colour from this palette, not from the painter's pen.
    context.palette = QPalette();
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}
