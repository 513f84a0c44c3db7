/*
 * Shows and edits the entries of a local time offset descriptor, one table row each. Loading cuts
 * the payload into fixed-size entries and stores their raw values as cell data, and building reads
 * this data back and encodes it in row order, so the displayed texts never feed the result. One
 * entry is edited in a dialog around a form widget: show_element() fills the form, read_element()
 * checks it field by field, and the accepted element is written to the row. An entry has a single
 * polarity, which gives the sign for both of its offsets.
 */
#include "dvb/widgets/desc/tags/txdvb_desc58_editor.h"

#include <algorithm>

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dvb_tag.h"
#include "dvb/widgets/attrs/dvb_time_edits.h"
#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/iso/iso_codes.h"
#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"

namespace {

// Role for the raw value of each cell: numbers for country, region and offsets, a byte array for
// the time.
constexpr int kDataRole = Qt::UserRole;
// Bytes per entry in the payload; loading and building both step by it, so entry 2 starts at byte
// 26.
constexpr int kEntry = 13;

QFont courier_for(const QFont& base)
{
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(base.pointSizeF() * 5 / 4);
    return courier;
}

// A set polarity means west of Greenwich and gives a minus sign. The offset itself carries no
// sign.
QString gmt_text(bool polarity, uint16_t offset)
{
    return QStringLiteral("GMT %1%2").arg(polarity ? QStringLiteral("-") : QStringLiteral("+"),
                                          time_offset_text(offset));
}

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

txdesc58_element_table::txdesc58_element_table(QWidget* parent) : QTableWidget(0, 5, parent)
{
    const QStringList headers = {tr("Код\nстраны"), tr("Идентификатор\nрегиона"),
                                 tr("Местное время\nдо перевода часов"),
                                 tr("Время перевода часов\n(по Гринвичу)"),
                                 tr("Местное время\nпосле перевода часов")};
    setHorizontalHeaderLabels(headers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    const QFontMetrics fm(font());
    verticalHeader()->setDefaultSectionSize(fm.height() * 5 / 4);
    const QStringList samples = {QStringLiteral("OOO"), QStringLiteral("00"),
                                 QStringLiteral("GMT +00:00"),
                                 QStringLiteral("00.00.0000 00:00:00"),
                                 QStringLiteral("GMT +00:00")};
    // One extra letter of width is the margin in each column, added to the wider of header and
    // sample text.
    const int o = fm.horizontalAdvance(QLatin1Char('O'));
    for (int c = 0; c < 5; ++c)
        setColumnWidth(c, qMax(header_width(fm, headers[c]), fm.horizontalAdvance(samples[c])) + o);
}

// Creates the five cells without content. set_row() skips missing cells and row_element() gives a
// reset element for them, so this comes first for every new row.
void txdesc58_element_table::init_row(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QFont courier = courier_for(font());
    for (int c = 0; c < 5; ++c) {
        auto* cell = new QTableWidgetItem;
        cell->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        if (c == 0 || c == 2 || c == 4)
            cell->setFont(courier);
        setItem(row, c, cell);
    }
}

// Each cell gets the raw value as data and a readable text beside it. row_element() is the inverse
// and must be changed together with this method.
void txdesc58_element_table::set_row(int row, const txdesc58_element& e)
{
    if (row < 0 || row >= rowCount())
        return;
    // The polarity travels in bit 16, just above the 16-bit offset: 0x0300 with polarity set is
    // stored as 0x10300, and row_element() splits it again into 0x0300 and true.
    const uint pol = e.polarity ? 0x10000u : 0u;
    if (QTableWidgetItem* c = item(row, 0)) {
        c->setData(kDataRole, uint(e.country));
        c->setText(iso3166_code_to_qstring(e.country));
    }
    if (QTableWidgetItem* c = item(row, 1)) {
        c->setData(kDataRole, uint(e.region));
        c->setText(QString::number(e.region));
    }
    if (QTableWidgetItem* c = item(row, 2)) {
        c->setData(kDataRole, uint(e.offset) | pol);
        c->setText(gmt_text(e.polarity, e.offset));
    }
    if (QTableWidgetItem* c = item(row, 3)) {
        // The five bytes are kept as they came, even when they do not convert to a valid date. The
        // cell then looks empty, yet building the descriptor still writes the original bytes.
        c->setData(kDataRole, QByteArray(reinterpret_cast<const char*>(e.time_of_change), 5));
        bool ok = false;
        const QDateTime when = utc5_to_qdatetime(e.time_of_change, &ok);
        c->setText(ok && when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                        : QString());
    }
    if (QTableWidgetItem* c = item(row, 4)) {
        c->setData(kDataRole, uint(e.next_offset) | pol);
        c->setText(gmt_text(e.polarity, e.next_offset));
    }
}

txdesc58_element txdesc58_element_table::row_element(int row) const
{
    txdesc58_element e;
    if (row < 0 || row >= rowCount())
        return e;
    // All five cells are checked up front so that the reads below need no null checks of their
    // own.
    for (int c = 0; c < 5; ++c)
        if (!item(row, c))
            return e;
    e.country = item(row, 0)->data(kDataRole).toUInt();
    e.region = uint8_t(item(row, 1)->data(kDataRole).toUInt());
    const uint v = item(row, 2)->data(kDataRole).toUInt();
    e.offset = uint16_t(v & 0xFFFF);
    // The polarity is taken from the first offset cell alone; the copy in the last cell is masked
    // off when the next offset is read.
    e.polarity = (v & 0x10000u) != 0;
    const QByteArray t = item(row, 3)->data(kDataRole).toByteArray();
    // The size check protects the five-byte array in the element and leaves its initial value when
    // the cell has no time.
    if (t.size() == 5)
        std::copy(t.begin(), t.end(), reinterpret_cast<char*>(e.time_of_change));
    e.next_offset = uint16_t(item(row, 4)->data(kDataRole).toUInt() & 0xFFFF);
    return e;
}

// Unlike row_code-style lookups that leave the output alone, this overwrites the element with a
// default one when no single row is selected.
int txdesc58_element_table::selected_row(txdesc58_element* e) const
{
    const int row = single_selected_row(this);
    if (e)
        *e = row >= 0 ? row_element(row) : txdesc58_element();
    return row;
}

void txdesc58_element_table::load(const txdvb_desc* desc)
{
    // No empty rows stay behind: they would be built into reset entries nobody gave.
    const bool blocked = blockSignals(true);
    setRowCount(0);
    blockSignals(blocked);
    if (!desc || desc->tag() != dvb_tag::local_time_offset || !desc->is_valid())
        return;
    setUpdatesEnabled(false);
    // Whole entries only: a length of 30 gives 2 rows, and the remaining 4 bytes are not read.
    const int n = desc->length() / kEntry;
    setRowCount(n);
    for (int r = 0; r < n; ++r) {
        txdesc58_element e;
        e.parse(desc->payload() + kEntry * r);
        init_row(r);
        set_row(r, e);
    }
    setUpdatesEnabled(true);
}

// The error pointer must be valid, since both row count checks write to it. On success the caller
// receives a newly allocated descriptor; the findings of validate() go to the warning and do not
// stop the build.
txdvb_desc* txdesc58_element_table::build_descriptor(QString* error, QString* warning) const
{
    const int rows = rowCount();
    if (rows == 0) {
        *error = tr("Дескриптор должен содержать хотя бы один элемент.");
        return nullptr;
    }
    if (rows > max_elements) {
        *error = tr("Количество элементов дескриптора не должно превышать %1.").arg(max_elements);
        return nullptr;
    }
    // The buffer is sized for all rows in advance, and each row encodes into its own slice: with 3
    // rows it has 39 bytes and the slices start at 0, 13 and 26.
    QByteArray payload(rows * kEntry, '\0');
    for (int r = 0; r < rows; ++r)
        row_element(r).encode(reinterpret_cast<uint8_t*>(payload.data()) + kEntry * r);
    auto* desc = new txdesc58;
    desc->set_payload(payload, false, false);
    desc->validate(warning);
    return desc;
}

txdesc58_element_widget::txdesc58_element_widget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_country = new tiso_3166_edit(nullptr, this, 2);
    grid->addWidget(new QLabel(tr("Код страны согласно ISO 3166"), this), 0, 0);
    grid->addWidget(m_country, 0, 1);
    m_region = new tline_edit(this);
    m_region->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_region->setText(QStringLiteral("0"));
    grid->addWidget(new QLabel(tr("Идентификатор региона страны ( [%1..%2] )").arg(0).arg(63), this), 1, 0);
    grid->addWidget(m_region, 1, 1);

    auto* box = new QGroupBox(tr("Смена сезонного времени"), this);
    auto* inner = new QGridLayout(box);
    m_polarity = new BooleanBox(tr("К западу от Гринвича"), tr("К востоку от Гринвича"), box);
    // Set before the signal is connected, so the sign labels get their first text from the
    // explicit call at the end.
    m_polarity->setValue(false);
    inner->addWidget(new QLabel(tr("Расположение часового пояса"), box), 0, 0);
    inner->addWidget(m_polarity, 0, 2);
    // Both sign labels reserve the width of a plus, so their column does not collapse while the
    // sign is blank.
    auto sign_label = [box]() {
        auto* l = new QLabel(box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("+")));
        return l;
    };
    m_sign_before = sign_label();
    m_offset = new ttime_offset_edit(box, 2);
    inner->addWidget(new QLabel(tr("Местное время до перевода часов, чч:мм"), box), 1, 0);
    inner->addWidget(m_sign_before, 1, 1);
    inner->addWidget(m_offset, 1, 2);
    m_time = new tdvb_datetime_edit(box);
    inner->addWidget(new QLabel(tr("Время перевода часов (по Гринвичу)"), box), 2, 0);
    inner->addWidget(m_time, 2, 2);
    m_sign_after = sign_label();
    m_next = new ttime_offset_edit(box, 2);
    inner->addWidget(new QLabel(tr("Местное время после перевода часов, чч:мм"), box), 3, 0);
    inner->addWidget(m_sign_after, 3, 1);
    inner->addWidget(m_next, 3, 2);
    grid->addWidget(box, 2, 0, 1, 2);
    // The empty row below the group box takes up spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(3, 1);

    connect(m_polarity, &QComboBox::currentIndexChanged, this,
            &txdesc58_element_widget::recalc_labels_znak);
    recalc_labels_znak();
}

// One polarity box drives the sign in front of both offsets. If the box has no valid value, both
// signs are blank instead of showing a wrong direction.
void txdesc58_element_widget::recalc_labels_znak()
{
    bool ok = false;
    const bool west = m_polarity->value(&ok);
    const QString sign = !ok ? QString() : west ? QStringLiteral("-") : QStringLiteral("+");
    m_sign_before->setText(sign);
    m_sign_after->setText(sign);
}

void txdesc58_element_widget::show_element(const txdesc58_element& e)
{
    tiso_edit_set_code(m_country, e.country);
    m_region->set_text_silently(QString::number(e.region));
    m_polarity->setValue(e.polarity);
    m_offset->set_offset(e.offset);
    m_time->set_utc5(e.time_of_change);
    m_next->set_offset(e.next_offset);
    // Setting the polarity to the value it already has emits no index change, so the signs are
    // refreshed explicitly.
    recalc_labels_znak();
}

// Checks the fields from top to bottom and stops at the first bad one, giving it the focus and
// leaving the reason in the error text. The element is reset first and filled along the way, so
// after a failure it is only partly set and must not be used. Both pointers must be valid.
bool txdesc58_element_widget::read_element(txdesc58_element* e, QString* error)
{
    e->reset();
    QString warning;
    e->country = iso3166_code_normalize(m_country->check_code(error, &warning));
    if (!e->country) {
        m_country->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool ok = false;
    const int region = m_region->text().trimmed().toInt(&ok, 10);
    // Both limits are allowed: 63 passes, while 64, -1, an empty field and text that is not a
    // decimal number are refused. This also makes the narrowing to eight bits lossless.
    if (!ok || region < 0 || region > 63) {
        *error = number_range_prompt_text(0, 63);
        m_region->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->region = uint8_t(region);
    e->polarity = m_polarity->value(&ok);
    if (!ok) {
        *error = tr("Выберите знак смещения времени");
        m_polarity->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->offset = m_offset->offset(&ok, error);
    if (!ok) {
        m_offset->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!m_time->utc5(e->time_of_change, error)) {
        m_time->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->next_offset = m_next->offset(&ok, error);
    if (!ok) {
        m_next->setFocus(Qt::OtherFocusReason);
        return false;
    }
    error->clear();
    return true;
}

txdesc58_element_editor::txdesc58_element_editor(const txdesc58_element& e, bool is_new,
                                                 QWidget* parent)
    : txdialog(parent), m_element(e), m_new(is_new)
{
    // A new entry starts from a reset element whatever was passed in. This has to happen before
    // the layout is created, because main_layout() copies m_element into the form.
    if (is_new)
        m_element.reset();
    setWindowTitle(is_new ? tr("Добавление элемента в дескриптор")
                          : tr("Редактирование элемента дескриптора"));
    create_layout();
}

QLayout* txdesc58_element_editor::main_layout()
{
    auto* layout = new QVBoxLayout();
    m_widget = new txdesc58_element_widget(this);
    m_widget->show_element(m_element);
    // A new entry is offered the current time in UTC, matching the field, which is labelled as
    // Greenwich time. It must come after show_element(), which would otherwise overwrite it with
    // the reset time.
    if (m_new)
        m_widget->time_edit()->setDateTime(QDateTime::currentDateTimeUtc());
    layout->addWidget(m_widget);
    return layout;
}

// Reads into a local element, so m_element keeps its old value when a check fails and the dialog
// stays open.
void txdesc58_element_editor::accept()
{
    txdesc58_element e;
    QString error;
    if (!m_widget->read_element(&e, &error)) {
        MsgBox::error(this, error);
        return;
    }
    // An edit that changed nothing ends as a rejection, so the caller leaves the row untouched. A
    // new entry is accepted even if it equals the starting one.
    if (!m_new && !e.differs(m_element)) {
        reject();
        return;
    }
    m_element = e;
    txdialog::accept();
}

txdvb_desc58_editor::txdvb_desc58_editor(int output_flag, int context, int input_count,
                                         QWidget* parent)
    : txdvb_element_table_editor(output_flag, context, input_count, parent, tr("Элементы дескриптора"))
{
}

txdvb_desc* txdvb_desc58_editor::encode(QString* error, QString* warning)
{
    return m_table->build_descriptor(error, warning);
}

void txdvb_desc58_editor::on_append_element()
{
    txdesc58_element_editor dlg(txdesc58_element(), true, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The row is added at the end, then given cells, then filled. The limit on the number of
    // entries is not tested at this point but in build_descriptor().
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->init_row(row);
    m_table->set_row(row, dlg.element());
}

// The dialog works on a copy of the row, which is written back only after acceptance.
void txdvb_desc58_editor::edit_row(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    txdesc58_element_editor dlg(m_table->row_element(row), false, this);
    if (dlg.exec() == QDialog::Accepted)
        m_table->set_row(row, dlg.element());
}
