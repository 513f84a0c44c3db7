/*
 * Shows and edits a country availability descriptor as a list of countries plus one allow/deny
 * choice for the whole list. Decoding takes the choice from the top bit of the first payload byte
 * and lets the table fill one row per country; encoding hands the choice back to the table, which
 * gathers the row codes and builds the descriptor. The code kept in a cell's data is the real
 * value, and the texts are derived from it. Adding and editing go through a modal dialog whose
 * code is written to a row only after it has been accepted.
 */
#include "dvb/widgets/desc/tags/txdvb_desc49_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dvb_tag.h"
#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"

namespace {

// Role under which the country cell keeps its numeric code; row_code() reads this value, never the
// displayed text.
constexpr int kCodeRole = Qt::UserRole;

}  // namespace

txdesc49_element_table::txdesc49_element_table(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({txdesc5D::tr("Код\nстраны"), txdesc5D::tr("Название страны")});
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    const QFontMetrics fm(font());
    verticalHeader()->setDefaultSectionSize(fm.height() * 5 / 4);
    // The first column is sized by hand because it is fixed while the second stretches. Each
    // header line is measured on its own, with blanks counted as a wide letter, and so is a
    // three-letter code; two more letters are added as margin.
    QString header = txdesc5D::tr("Код\nстраны");
    int widest = 0;
    for (QString line : header.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line.replace(QLatin1Char(' '), QLatin1Char('O'))));
    widest = std::max(widest, fm.horizontalAdvance(QStringLiteral("OOO")));
    setColumnWidth(0, widest + fm.horizontalAdvance(QStringLiteral("OO")));
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// Creates the two empty cells of a row. It must run before set_row(), which fills existing cells
// and skips missing ones.
void txdesc49_element_table::init_row(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    auto* code = new QTableWidgetItem;
    code->setTextAlignment(Qt::AlignCenter);
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(font().pointSizeF() * 5 / 4);
    code->setFont(courier);
    setItem(row, 0, code);
    auto* name = new QTableWidgetItem;
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItem(row, 1, name);
}

// Stores the code as data and derives both texts from it, so the row can be read back without
// parsing what is displayed.
void txdesc49_element_table::set_row(int row, uint32_t code)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem* c = item(row, 0)) {
        c->setData(kCodeRole, uint(code));
        c->setText(iso3166_code_to_qstring(code));
    }
    if (QTableWidgetItem* n = item(row, 1))
        n->setText(tiso_3166::display_name(code));
}

// Yields 0 when the cell is missing or holds no number, so 0 stands for a row without a code. An
// out-of-range row ends up there too, since item() returns null for it.
uint32_t txdesc49_element_table::row_code(int row) const
{
    const QTableWidgetItem* c = item(row, 0);
    if (!c)
        return 0;
    bool ok = false;
    const uint v = c->data(kCodeRole).toUInt(&ok);
    return ok ? v : 0;
}

// The code is written only when exactly one row is selected; otherwise the caller's variable keeps
// its old value. A null pointer is accepted when just the row is wanted.
int txdesc49_element_table::selected_row(uint32_t* code) const
{
    const int row = single_selected_row(this);
    if (row < 0)
        return -1;
    if (code)
        *code = row_code(row);
    return row;
}

void txdesc49_element_table::load(const txdvb_desc* desc)
{
    // No empty rows stay behind: they would be built into codes the user never gave.
    const bool blocked = blockSignals(true);
    setRowCount(0);
    blockSignals(blocked);
    // The parser also delivers the allow flag, but the table has no place for it; the editor reads
    // that bit itself in decode().
    bool allow = true;
    QList<uint32_t> codes;
    if (!desc || desc->tag() != dvb_tag::country_availability ||
        !desc->is_valid() || desc->length() == 0 ||
        !txdesc49_parse(desc->payload(), desc->length(), &allow, &codes))
        return;
    // Repainting is held back until every row is filled; each early return lies before this point,
    // so updates cannot stay switched off.
    setUpdatesEnabled(false);
    setRowCount(int(codes.size()));
    for (int r = 0; r < codes.size(); ++r) {
        init_row(r);
        set_row(r, codes[r]);
    }
    setUpdatesEnabled(true);
}

// The error pointer must be valid, as an empty table writes to it unchecked; the warning pointer
// may be null. Codes are passed on in row order, including 0 for a row that has none.
txdvb_desc* txdesc49_element_table::build_descriptor(bool allowed, QString* error,
                                                     QString* warning) const
{
    if (warning)
        warning->clear();
    if (rowCount() == 0) {
        *error = txdesc5D::tr("Дескриптор должен содержать хотя бы один элемент.");
        return nullptr;
    }
    QList<uint32_t> codes;
    for (int r = 0; r < rowCount(); ++r)
        codes << row_code(r);
    return txdesc49_build(allowed, codes, error);
}

// When adding, the code argument is ignored and the dialog starts with RUS. The layout is created
// in this body because main_layout() is virtual and the base constructor could not reach this
// override; m_code is already set by then.
txdesc49_element_editor::txdesc49_element_editor(bool add, uint32_t code, QWidget* parent)
    : txdialog(parent), m_code(add ? iso3166_code_parse3("RUS") : code)
{
    setWindowTitle(add ? txdesc5D::tr("Добавление страны") : txdesc5D::tr("Изменение страны"));
    create_layout();
}

QLayout* txdesc49_element_editor::main_layout()
{
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(txdesc5D::tr("Код страны согласно ISO 3166"), this));
    m_edit = new tiso_3166_edit(nullptr, this, 2);
    tiso_edit_set_code(m_edit, m_code);
    row->addWidget(m_edit);
    return row;
}

// A code that normalizes to 0 is refused: the hint is shown, the field gets the focus and the
// dialog stays open. m_code changes only on success, so a cancelled dialog never carries a
// half-entered value.
void txdesc49_element_editor::accept()
{
    QString hint;
    QString warning;
    const uint32_t code = iso3166_code_normalize(m_edit->check_code(&hint, &warning));
    if (!code) {
        MsgBox::error(this, hint);
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_code = code;
    txdialog::accept();
}

txdvb_desc49_editor::txdvb_desc49_editor(int output_flag, int context, int input_count,
                                         QWidget* parent)
    : txdvb_element_list_editor(output_flag, context, input_count, parent)
{
    m_caption = new QLabel(this);
    m_table = new txdesc49_element_table(this);
    m_avail = new tcombobox(this);
    // The order of the items matters: set_availability() selects by position, 0 for allow and 1
    // for deny, while availability() reads the attached values 1 and 0.
    m_avail->addItem(txdesc5D::tr("Разрешить приём сервиса для данных стран"), 1);
    m_avail->addItem(txdesc5D::tr("Запретить приём сервиса для данных стран"), 0);
    build_list(m_caption, m_table, m_avail);
    // Needs the label and the filled combo box, because it selects an item and then rewrites the
    // caption. It runs before the signal is connected and so does not depend on the slot.
    set_availability(allowed);
    finish_list({m_avail});
    if (!is_read_only())
        connect(m_avail, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &txdvb_desc49_editor::on_country_avail_changed);
}

// Judges by the item's attached value, not its position: 1 is allowed, 0 is denied, and no
// selection or any other value is none.
txdvb_desc49_editor::availability_t txdvb_desc49_editor::availability() const
{
    if (m_avail->currentIndex() < 0)
        return none;
    bool ok = false;
    const int v = m_avail->currentData().toInt(&ok);
    if (!ok)
        return none;
    return v == 1 ? allowed : v == 0 ? denied : none;
}

// Passing none clears the selection with index -1. The index is set silently, so the caption has
// to be refreshed by hand instead of through on_country_avail_changed().
void txdvb_desc49_editor::set_availability(availability_t a)
{
    const int index = a == allowed ? 0 : a == denied ? 1 : -1;
    m_avail->set_current_index_silently(index);
    update_caption();
}

void txdvb_desc49_editor::update_caption()
{
    switch (availability()) {
    case allowed: m_caption->setText(txdesc5D::tr("Страны, где приём сервиса разрешён")); break;
    case denied: m_caption->setText(txdesc5D::tr("Страны, где приём сервиса запрещён")); break;
    default: m_caption->setText(txdesc5D::tr("Список стран")); break;
    }
}

void txdvb_desc49_editor::clear()
{
    // No rows are kept: a row without a code would be built into a code the user never gave.
    clear_rows();
    set_availability(allowed);
    on_selection_changed();
}

// A null, foreign, invalid or empty descriptor leaves the editor as it was. The length check also
// guarantees that the first payload byte can be read.
void txdvb_desc49_editor::decode(const txdvb_desc* desc)
{
    if (!desc || desc->tag() != dvb_tag::country_availability ||
        !desc->is_valid() || desc->length() == 0)
        return;
    // The top bit alone decides: a first byte of 0x80 gives allowed, 0x7F gives denied.
    set_availability((desc->payload()[0] & 0x80) ? allowed : denied);
    m_table->load(desc);
    on_selection_changed();
}

// Without a choice in the combo box there is no flag to write, so it fails before the rows are
// looked at.
txdvb_desc* txdvb_desc49_editor::encode(QString* error, QString* warning)
{
    if (warning)
        warning->clear();
    const availability_t a = availability();
    if (a == none) {
        *error = txdesc5D::tr("Выберите доступность сервиса для списка стран.");
        return nullptr;
    }
    return m_table->build_descriptor(a == allowed, error, warning);
}

void txdvb_desc49_editor::on_append_element()
{
    txdesc49_element_editor dlg(true, 0, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The new row goes to the end. Inserting, creating the cells and filling them must follow in
    // this order, since each step relies on the one before.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->init_row(row);
    m_table->set_row(row, dlg.code());
}

void txdvb_desc49_editor::edit_row(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    txdesc49_element_editor dlg(false, m_table->row_code(row), this);
    if (dlg.exec() == QDialog::Accepted)
        m_table->set_row(row, dlg.code());
}

int txdvb_desc49_editor::selected_element_row() const
{
    return m_table->selected_row(nullptr);
}

void txdvb_desc49_editor::on_country_avail_changed()
{
    update_caption();
}
