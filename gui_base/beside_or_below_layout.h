#pragma once

#include <QLayout>

class ButtonRowLayout;
class QWidgetItem;

// A main part with a side part at its right, as long as the width holds the main part at its
// minimum width beside the side part; on a narrower width the side part goes below the main
// part. The side part is either a group of buttons (a column beside, a wrapping row below,
// every button at the width of its caption) or one block (its preferred width beside, the full
// width below). Parts keep their preferred heights, top-aligned.
class BesideOrBelowLayout : public QLayout
{
public:
    explicit BesideOrBelowLayout(QWidget* parent = nullptr);
    ~BesideOrBelowLayout() override;

    void setMain(QWidget* widget);
    // The side part as buttons, in order.
    void addButton(QWidget* button);
    // The side part as one block.
    void setBlock(QWidget* widget);
    // Whether a width (the layout's own, margins included) keeps the side part beside.
    bool besideAt(int width) const;

    void setSpacing(int spacing) override;
    void addItem(QLayoutItem* item) override;  // taken as a button
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int gap() const;
    ButtonRowLayout* buttons();
    QList<QLayoutItem*> sideItems() const;
    // The side part as a column: its width and height.
    QSize columnSize() const;
    // Places the parts in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    QWidgetItem* m_main = nullptr;
    ButtonRowLayout* m_buttons = nullptr;
    QWidgetItem* m_block = nullptr;
};
