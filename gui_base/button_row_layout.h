#pragma once

#include <QLayout>
#include <QList>

// A row of buttons in two groups, one at the left edge and one at the right, with free room
// between them. When the row is too narrow for all of them on one line, it wraps: the left
// group flows left-aligned over as many lines as it needs, then the right group right-aligned
// below it. Buttons keep the width of their size hint (no wider than the row), so a caption is
// never squeezed.
class ButtonRowLayout : public QLayout
{
public:
    explicit ButtonRowLayout(QWidget* parent = nullptr);
    ~ButtonRowLayout() override;

    void addWidget(QWidget* widget, bool right);

    void addItem(QLayoutItem* item) override;  // to the left group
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
    struct Entry
    {
        QLayoutItem* item;
        bool right;
    };

    // Places the items in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<Entry> m_entries;
};
