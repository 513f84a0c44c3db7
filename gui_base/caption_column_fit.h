#pragma once

#include <QObject>

class QTreeWidget;
class QWidget;

// Keeps a tree's caption column (column 0) as wide as its widest shown caption (rich text,
// indentation, check box and icon), and at least the room left of the other columns: captions
// are drawn uncut, so a wider one makes the tree scroll sideways instead of running under the
// next column. Refits when rows change, open or close, when the vertical scroll bar comes or
// goes and when the tree is resized. A child of the tree.
class CaptionColumnFit : public QObject
{
public:
    explicit CaptionColumnFit(QTreeWidget* tree);

    // The width the widest caption of the shown rows needs.
    int captionsWidth() const;
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();

    QTreeWidget* m_tree;
    QWidget* m_viewport;
    bool m_pending = false;
};
