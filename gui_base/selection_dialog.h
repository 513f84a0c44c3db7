#pragma once

#include "gui_base/tdialog.h"

#include <QList>
#include <QVariant>

class ttablewidget;

// Lets the user pick one or several rows of a one-column table; each row carries a value.
class SelectionDialog : public tdialog
{
    Q_OBJECT

public:
    // pixmap and text may be null; the header row appears only when both are given.
    SelectionDialog(const QPixmap* pixmap, const QString* text, const QString& header,
                    const QString& title, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());

    void setRowCount(int rows);
    void setItem(int row, const QString& text, const QVariant& data);
    void setSelectedData(const QVariant& value);
    // The values of the rows chosen at the last accept, or the value given to setSelectedData.
    QList<QVariant> selectedData() const { return m_selected; }

    ttablewidget* table() const { return m_table; }

public slots:
    void setMultiselect(bool multi);
    void accept() override;

private:
    ttablewidget* m_table;
    QList<QVariant> m_selected;
};
