/*
 * Shows and edits the entries of a multilingual service name descriptor: a language code, a
 * service name and a provider name per row. The names are kept as DVB-encoded bytes in the cell
 * data and decoded just for display, so loading and rebuilding does not pass them through text
 * conversion. A dialog with a form widget edits one entry; it checks the language, both names and
 * their joint length before the element reaches the table. Building collects the elements in row
 * order and leaves the final encoding to txdesc5D_build().
 */
#include "dvb/widgets/desc/tags/txdvb_desc5D_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dvb_tag.h"
#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"

namespace {

// Role for the raw cell value: a number for the language, encoded bytes for the two names.
constexpr int kDataRole = Qt::UserRole;

// Headers do not wrap at blanks: they count as letters.
int header_width(const QFontMetrics& fm, const QString& header)
{
    int widest = 0;
    for (QString line : header.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char(' '), QLatin1Char('O'));
        widest = qMax(widest, fm.horizontalAdvance(line));
    }
    return widest;
}

}  // namespace

txdesc5D_element_table::txdesc5D_element_table(QWidget* parent) : QTableWidget(0, 3, parent)
{
    // The texts are looked up in the txdesc5D translation context, not in that of this class, so
    // translations must be filed under that name.
    const QStringList headers = {
        QCoreApplication::translate("txdesc5D", "Код\nязыка"),
        QCoreApplication::translate("txdesc5D", "Название программы"),
        QCoreApplication::translate("txdesc5D", "Провайдер")};
    setHorizontalHeaderLabels(headers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    const QFontMetrics fm(font());
    verticalHeader()->setDefaultSectionSize(fm.height() * 5 / 4);
    // Sample contents for the column widths: three letters for the code and 25 wide letters for
    // each name. A longer header wins over its sample.
    const QStringList samples = {QStringLiteral("OOO"), QString(25, QLatin1Char('O')),
                                 QString(25, QLatin1Char('O'))};
    const int o = fm.horizontalAdvance(QLatin1Char('O'));
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, qMax(header_width(fm, headers[c]), fm.horizontalAdvance(samples[c])) + o);
}

// Works on existing cells, which append_row() creates. The language is stored unchanged and
// normalized just for display; the names are stored as bytes next to their decoded text.
void txdesc5D_element_table::set_row(int row, const txdesc5D_element& e)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem* c = item(row, 0)) {
        c->setData(kDataRole, uint(e.language));
        c->setText(iso_code_to_qstring(iso639_code_normalize(e.language)));
    }
    if (QTableWidgetItem* c = item(row, 1)) {
        c->setData(kDataRole, e.service_name);
        c->setText(dvb_text_decode(e.service_name));
    }
    if (QTableWidgetItem* c = item(row, 2)) {
        c->setData(kDataRole, e.provider_name);
        c->setText(dvb_text_decode(e.provider_name));
    }
}

void txdesc5D_element_table::append_row(int row, const txdesc5D_element& e)
{
    // Brings the position into the range insertRow() accepts: with 3 rows, 99 becomes 3 and
    // appends, while -1 becomes 0 and inserts at the top.
    row = qBound(0, row, rowCount());
    insertRow(row);
    auto* code = new QTableWidgetItem;
    code->setTextAlignment(Qt::AlignCenter);
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(font().pointSizeF() * 5 / 4);
    code->setFont(courier);
    setItem(row, 0, code);
    for (int c = 1; c < 3; ++c) {
        auto* name = new QTableWidgetItem;
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, c, name);
    }
    // The cells must be in place by now, because set_row() skips missing ones.
    set_row(row, e);
}

// Rebuilds the element from the stored data, not from the texts, so bytes that decode poorly still
// come back unchanged. A bad row or a missing cell gives a default element.
txdesc5D_element txdesc5D_element_table::row_element(int row) const
{
    txdesc5D_element e;
    if (row < 0 || row >= rowCount() || !item(row, 0) || !item(row, 1) || !item(row, 2))
        return e;
    bool ok = false;
    const uint code = item(row, 0)->data(kDataRole).toUInt(&ok);
    if (ok)
        e.language = code;
    e.service_name = item(row, 1)->data(kDataRole).toByteArray();
    e.provider_name = item(row, 2)->data(kDataRole).toByteArray();
    return e;
}

// Without a single selected row the element is overwritten with a default one and -1 is returned;
// a null pointer is accepted.
int txdesc5D_element_table::selected_row(txdesc5D_element* e) const
{
    const int row = single_selected_row(this);
    if (e)
        *e = row >= 0 ? row_element(row) : txdesc5D_element();
    return row;
}

void txdesc5D_element_table::load(const txdvb_desc* desc)
{
    // No empty rows stay behind: encoding them would only fail on names nobody gave.
    const bool blocked = blockSignals(true);
    // The old rows go before the descriptor is checked, so an unusable one leaves an empty table.
    // Signals are blocked meanwhile, and the previous blocking state is restored afterwards.
    setRowCount(0);
    blockSignals(blocked);
    if (!desc || desc->tag() != dvb_tag::multilingual_service_name ||
        !desc->is_valid() || desc->length() == 0)
        return;
    const QList<txdesc5D_element> elements = txdesc5D_parse_elements(desc->payload(), desc->length());
    // Repainting waits until all rows are in; no return lies between the two calls.
    setUpdatesEnabled(false);
    for (const txdesc5D_element& e : elements)
        append_row(rowCount(), e);
    setUpdatesEnabled(true);
}

// The error pointer must be valid, because an empty table is reported through it.
txdvb_desc* txdesc5D_element_table::build_descriptor(QString* error) const
{
    if (rowCount() == 0) {
        *error = QCoreApplication::translate("txdesc5D", "Дескриптор должен содержать хотя бы один элемент.");
        return nullptr;
    }
    QList<txdesc5D_element> elements;
    for (int r = 0; r < rowCount(); ++r)
        elements << row_element(r);
    return txdesc5D_build(elements, error);
}

txdesc5D_element_widget::txdesc5D_element_widget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The name button is created first because the code field is given a pointer to it.
    m_name = new tpushbutton(false, this);
    const QFontMetrics fm(m_name->font());
    // The button is made wide enough for the sample language name plus two digits of margin on
    // either side.
    m_name->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00") + tiso_639::sample_name() +
                                                 QStringLiteral("00")));
    m_code = new tiso_639_2_edit(m_name, this, 2);
    grid->addWidget(new QLabel(QCoreApplication::translate(
                                   "txdesc5D", "Код языка (группы языков) согласно ISO639-2\n(три "
                                               "латинских символа в нижнем регистре)"),
                               this),
                    0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(m_name, 0, 2);
    m_service = new txdvbstring_edit(QCoreApplication::translate("txdesc5D", "название программы"),
                                     false, this);
    grid->addWidget(new QLabel(QCoreApplication::translate("txdesc5D", "Название программы"), this), 1, 0);
    grid->addWidget(m_service, 1, 1, 1, 2);
    m_provider = new txdvbstring_edit(QCoreApplication::translate("txdesc5D", "имя провайдера"),
                                      true, this);
    grid->addWidget(new QLabel(QCoreApplication::translate("txdesc5D", "Провайдер"), this), 2, 0);
    grid->addWidget(m_provider, 2, 1, 1, 2);
    // Spare height goes to the empty last row, so the fields stay at the top.
    grid->setRowStretch(3, 1);
}

void txdesc5D_element_widget::show_element(const txdesc5D_element& e)
{
    tiso_edit_set_code(m_code, e.language);
    m_service->set_dvb_bytes(e.service_name);
    m_provider->set_dvb_bytes(e.provider_name);
}

// Checks language, service name and provider in this order and stops at the first failure, which
// gets the focus. The element is reset first and may be partly filled after a failure, so it
// counts only when true is returned.
bool txdesc5D_element_widget::read_element(txdesc5D_element* e, QString* error)
{
    e->reset();
    QString warning;
    e->language = iso639_code_normalize(m_code->check_code(error, &warning));
    if (!e->language) {
        m_code->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool ok = false;
    e->service_name = m_service->dvb_bytes(&ok, error);
    if (!ok) {
        m_service->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->provider_name = m_provider->dvb_bytes(&ok, error);
    if (!ok) {
        m_provider->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Each name may pass by itself and the pair still be too long. Five bytes are counted on top
    // of the names: 200 and 50 make 255 and pass, 200 and 51 make 256 and are refused, hence the
    // 250 in the message. No field gets the focus in this case.
    if (e->service_name.size() + e->provider_name.size() + 5 > 255) {
        *error = QCoreApplication::translate(
                     "txdesc5D", "Суммарная длина названия программы и провайдера\nне может "
                                 "превышать %1 байт в dvb-кодировке")
                     .arg(250);
        return false;
    }
    error->clear();
    return true;
}

txdesc5D_element_editor::txdesc5D_element_editor(const txdesc5D_element& e, bool is_new,
                                                 QWidget* parent)
    : txdialog(parent), m_element(e), m_new(is_new)
{
    // A new entry ignores the element passed in. The reset must precede create_layout(), since
    // main_layout() shows m_element in the form.
    if (is_new)
        m_element.reset();
    setWindowTitle(is_new ? QCoreApplication::translate("txdesc5D", "Добавление элемента в дескриптор")
                          : QCoreApplication::translate("txdesc5D", "Редактирование элемента дескриптора"));
    create_layout();
}

QLayout* txdesc5D_element_editor::main_layout()
{
    auto* layout = new QVBoxLayout();
    m_widget = new txdesc5D_element_widget(this);
    m_widget->show_element(m_element);
    layout->addWidget(m_widget);
    return layout;
}

// The form is read into a local element, so a failed check leaves m_element alone and the dialog
// open.
void txdesc5D_element_editor::accept()
{
    txdesc5D_element e;
    QString error;
    if (!m_widget->read_element(&e, &error)) {
        MsgBox::error(this, error);
        return;
    }
    // An edit without changes is turned into a rejection, and edit_row() then leaves the row as it
    // is. The entered language is normalized before the comparison, so a stored code that differs
    // from its normalized form counts as changed.
    if (!m_new && e.language == m_element.language && e.service_name == m_element.service_name &&
        e.provider_name == m_element.provider_name) {
        reject();
        return;
    }
    m_element = e;
    txdialog::accept();
}

txdvb_desc5D_editor::txdvb_desc5D_editor(int output_flag, int context, int input_count,
                                         QWidget* parent)
    : txdvb_element_table_editor(output_flag, context, input_count, parent, tr("Элементы дескриптора"))
{
}

txdvb_desc* txdvb_desc5D_editor::encode(QString* error, QString*)
{
    return m_table->build_descriptor(error);
}

void txdvb_desc5D_editor::on_append_element()
{
    txdesc5D_element_editor dlg(txdesc5D_element(), true, this);
    // append_row() inserts the row and creates its cells itself, so no separate initialization is
    // needed before the element is written.
    if (dlg.exec() == QDialog::Accepted)
        m_table->append_row(m_table->rowCount(), dlg.element());
}

// The dialog gets a copy of the row's element; cancelling it, or accepting it unchanged, writes
// nothing back.
void txdvb_desc5D_editor::edit_row(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    txdesc5D_element_editor dlg(m_table->row_element(row), false, this);
    if (dlg.exec() == QDialog::Accepted)
        m_table->set_row(row, dlg.element());
}
