/*
 * Shows a one-column table in which each row keeps its value under Qt::UserRole, and hands back
 * the values of the selected rows. The caller sets the row count first, then fills the rows, then
 * may preselect one by value. OK and a double click both go through accept(), which refuses an
 * empty selection and otherwise collects the values before the dialog closes. Cancel collects
 * nothing.
 */
#include "gui_base/selection_dialog.h"

#include "gui_base/msgbox.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/ttableview.h"
#include "gui_base/twidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
// Dialog kind with minimise, maximise and a customised title.
constexpr Qt::WindowFlags kSelectionFlags = Qt::Dialog | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowMaximizeButtonHint |
                                            Qt::CustomizeWindowHint;
}

// The caller's flags are or-ed with the fixed ones, so they can add window features but not remove
// any.
SelectionDialog::SelectionDialog(const QPixmap* pixmap, const QString* text, const QString& header,
                                 const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : tdialog(parent, flags | kSelectionFlags), m_table(new ttablewidget(this))
{
    setWindowTitle(title);
    setSizeGripEnabled(true);
    resize(400, 400);

    auto* layout = new QVBoxLayout(this);
    // Both pointers are needed for this row, yet either content may be empty: a null pixmap with a
    // text gives a row with the text alone.
    if (text && pixmap) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        if (!pixmap->isNull())
            row->addWidget(new tlabel(*pixmap, this));
        if (!text->isEmpty())
            row->addWidget(new tlabel(*text, this), 1);
        layout->addLayout(row);
    }

    m_table->setColumnCount(1);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (header.isEmpty())
        m_table->horizontalHeader()->hide();
    else
        m_table->setHorizontalHeaderLabels({header});
    // The lambda drops the clicked item: accept() works from the selection, so a double click and
    // OK give the same result.
    connect(m_table, &QTableWidget::itemDoubleClicked, this, [this] { accept(); });
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = new tstandardbutton(QDialogButtonBox::Ok, this);
    ok->setObjectName(QStringLiteral("selection_ok"));
    // Enter then acts as OK.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QAbstractButton::clicked, this, &SelectionDialog::accept);
    auto* cancel = new tstandardbutton(QDialogButtonBox::Cancel, this);
    cancel->setObjectName(QStringLiteral("selection_cancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void SelectionDialog::setRowCount(int rows)
{
    m_table->setRowCount(rows);
}

// The row must already exist through setRowCount(), because QTableWidget takes no item outside its
// rows. The table owns the item from then on.
void SelectionDialog::setItem(int row, const QString& text, const QVariant& data)
{
    auto* item = new QTableWidgetItem(text);
    // Without this a double click, which means accept here, could open a cell editor.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setData(Qt::UserRole, data);
    m_table->setItem(row, 0, item);
}

// Extended selection allows several rows with Ctrl and Shift; single selection limits the result
// to one value.
void SelectionDialog::setMultiselect(bool multi)
{
    m_table->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
}

void SelectionDialog::setSelectedData(const QVariant& value)
{
    // Stored even when no row matches, so selectedData() returns it if the dialog is cancelled
    // straight away.
    m_selected = {value};
    m_table->clearSelection();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem* item = m_table->item(row, 0);
        if (item && item->data(Qt::UserRole) == value) {
            item->setSelected(true);
            m_table->setCurrentItem(item);
            m_table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            // Stops at the first match: with equal values in rows 2 and 5, only row 2 is selected.
            return;
        }
    }
}

void SelectionDialog::accept()
{
    m_selected.clear();
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty()) {
        MsgBox::error(this, tr("Ничего не выделено"));
        // Returning before the base accept() keeps the dialog open for another try.
        return;
    }
    for (const QTableWidgetItem* item : items)
        m_selected << item->data(Qt::UserRole);
    tdialog::accept();
}
