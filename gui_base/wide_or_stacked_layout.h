#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out in a grid of cells when the grid's columns fit side by side, and one
// below the other, in the order they were added, when they do not. Its minimum width is that
// of the stacked form, so a page in a narrow window never scrolls sideways, and a wide one
// keeps the grid. Every row takes the height it needs; what is left stays free at the bottom.
class WideOrStackedLayout : public QLayout
{
public:
    explicit WideOrStackedLayout(QWidget* parent = nullptr);
    ~WideOrStackedLayout() override;

    void addWidget(QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1,
                   Qt::Alignment alignment = {});
    // Share of the width above the grid's minimum that a column gets.
    void setColumnStretch(int column, int stretch);
    // The narrowest width at which the grid is used.
    int wideMinimumWidth() const;
    // Whether the last geometry was laid out as the grid.
    bool isWide() const { return m_wide; }

    void addItem(QLayoutItem* item) override;  // a row of its own below the grid
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Cell
    {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };

    int gap(Qt::Orientation orientation) const;
    QList<int> columnMinimums() const;
    // Lays the items out in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;
    int arrangeGrid(const QRect& rect, bool apply) const;
    int arrangeStack(const QRect& rect, bool apply) const;

    QList<Cell> m_cells;
    QList<int> m_stretches;
    mutable bool m_wide = false;
};
