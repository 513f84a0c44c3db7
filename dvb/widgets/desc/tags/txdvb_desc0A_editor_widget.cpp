/*
 * Edits the ISO 639 language descriptor as a table of elements, each a three-letter language code
 * and an audio type. load() splits a payload into rows, and encode() joins the rows back into a
 * payload. Adding or changing a row goes through a modal dialog, whose result reaches the table
 * only if it was accepted. Cells hold the raw numbers beside their display text, and only the raw
 * numbers are read back. A new row needs init_row() before set_row(). The dialog shares the last
 * language code with the rest of the program through the locked I/O parameters.
 */
#include "dvb/widgets/desc/tags/txdvb_desc0A_editor_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tpushbutton.h"

namespace {

// Raw code or audio type behind the cell text, so nothing has to be parsed back from translated
// strings.
constexpr int kDataRole = Qt::UserRole;
// Each element takes 4 bytes and the length byte allows 255: 63 * 4 = 252 fits, 64 * 4 = 256 does
// not.
constexpr int kMaxElements = 63;

}  // namespace

txdesc0A_audiotype_edit::txdesc0A_audiotype_edit(int value, QWidget* parent)
    : txhex_dec_combobox(false, 2, xdvb_common_format(), parent)
{
    set_range(0, 255);
    edit()->set_caption(tr("Недопустимое значение специального признака"));
    set_value(value);
}

void txdesc0A_audiotype_edit::fill_ranges(QList<tint64pair>& ranges)
{
    // Values 0 to 3 have a name each, while 4 to 255 share one entry; together they cover the
    // whole range set in the constructor.
    ranges = {tint64pair(0), tint64pair(1), tint64pair(2), tint64pair(3), tint64pair(4, 255)};
}

QString txdesc0A_audiotype_edit::range_name(const tint64pair& range)
{
    // The table cells use the same function with both ends equal, so the box and the table show
    // matching names.
    return txdesc0A_audio_type_name(int(range.first), int(range.second));
}

txdvb_desc0A_elem_widget::txdvb_desc0A_elem_widget(QWidget* parent) : QTableWidget(0, 3, parent)
{
    setHorizontalHeaderLabels({QCoreApplication::translate("tiso_639", "Код"),
                               QCoreApplication::translate("tiso_639", "Название языка (группы языков)"),
                               QCoreApplication::translate("txdesc0A_audiotype_edit",
                                                           "Специальные признаки элементарного потока (программы)")});
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    const QFontMetrics fm(font());
    verticalHeader()->setDefaultSectionSize(fm.height() * 5 / 4);
    const QString pad = QStringLiteral("00");
    // The extra half leaves room for the code cells, whose font init_row() makes a quarter larger
    // than the table's.
    setColumnWidth(0, fm.horizontalAdvance(pad + QCoreApplication::translate("tiso_639", "Код") + pad) * 3 / 2);
    setColumnWidth(1, fm.horizontalAdvance(pad + tiso_639::sample_name() + pad));
    setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("000x03") + txdesc0A_audio_type_name(3, 3) + pad));
}

// Creates the three cell items. A row fresh from insertRow() or setRowCount() has none, and
// set_row() would silently skip it.
void txdvb_desc0A_elem_widget::init_row(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    auto* code = new QTableWidgetItem;
    code->setTextAlignment(Qt::AlignCenter);
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(font().pointSizeF() * 5 / 4);
    code->setFont(courier);
    setItem(row, 0, code);
    setItem(row, 1, new QTableWidgetItem);
    setItem(row, 2, new QTableWidgetItem);
}

void txdvb_desc0A_elem_widget::set_row(int row, const txdesc0A_element& e)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem* c = item(row, 0)) {
        c->setData(kDataRole, uint(e.code));
        c->setText(iso_code_to_qstring(e.code));
    }
    if (QTableWidgetItem* n = item(row, 1)) {
        // The name cell carries the code too, although row_element() reads it from column 0.
        n->setData(kDataRole, uint(e.code));
        n->setText(tiso_639::display_name(e.code));
    }
    if (QTableWidgetItem* a = item(row, 2)) {
        a->setData(kDataRole, uint(e.audio_type));
        a->setText(QStringLiteral("%1 %2").arg(xdvb_format_common_u8(e.audio_type),
                                              txdesc0A_audio_type_name(e.audio_type, e.audio_type)));
    }
}

// Reads the raw values back. Returns false and leaves e untouched if the row is out of range or
// its code or audio item is missing.
bool txdvb_desc0A_elem_widget::row_element(int row, txdesc0A_element* e) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const QTableWidgetItem* c = item(row, 0);
    const QTableWidgetItem* a = item(row, 2);
    if (!c || !a)
        return false;
    e->code = c->data(kDataRole).toUInt();
    e->audio_type = uint8_t(a->data(kDataRole).toUInt());
    return true;
}

// Returns the row number, or -1 without a usable single selection. e may be null when only the
// number is wanted; the scratch element then takes the values.
int txdvb_desc0A_elem_widget::selected_row(txdesc0A_element* e) const
{
    const int row = single_selected_row(this);
    if (row < 0)
        return -1;
    txdesc0A_element scratch;
    return row_element(row, e ? e : &scratch) ? row : -1;
}

void txdvb_desc0A_elem_widget::load(const txdvb_desc* desc)
{
    // No empty rows stay behind: they would be built into "zxx" elements nobody gave.
    const bool blocked = blockSignals(true);
    setRowCount(0);
    blockSignals(blocked);
    // The old rows are gone by now, so a null, foreign, invalid or empty descriptor, or one with a
    // partial element, leaves an empty table.
    if (!desc || desc->tag() != dvb_tag::iso_639_language ||
        !desc->is_valid() || desc->length() == 0 ||
        desc->length() % 4 != 0)
        return;
    setUpdatesEnabled(false);
    const int n = desc->length() / 4;
    setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const uint8_t* p = desc->payload() + 4 * r;
        txdesc0A_element e;
        // The first letter goes into the highest byte: "rus" is 0x72, 0x75, 0x73 and gives
        // 0x727573. The fourth byte is the audio type, so a length of 8 yields two rows.
        e.code = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        e.audio_type = p[3];
        init_row(r);
        set_row(r, e);
    }
    setUpdatesEnabled(true);
}

txdvb_desc0A_elem_dlg::txdvb_desc0A_elem_dlg(const txdesc0A_element& e, bool is_new,
                                             QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_element(e), m_new(is_new)
{
    setWindowTitle(is_new ? tr("Добавление нового элемента") : tr("Редактирование элемента дескриптора"));
    // Must follow the initializer list, since main_layout() reads both m_element and m_new.
    create_layout();
}

txdvb_desc0A_elem_dlg::~txdvb_desc0A_elem_dlg() = default;

QLayout* txdvb_desc0A_elem_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    m_name = new tpushbutton(false, this);
    const QFontMetrics fm(m_name->font());
    m_name->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00") + tiso_639::sample_name() + QStringLiteral("00")));
    // The name button is created before this field because the field takes it as an argument.
    m_code = new tiso_639_2_edit(m_name, this, 2);
    grid->addWidget(new QLabel(tr("Код языка (группы языков) согласно ISO639-2\n(три латинских "
                                  "символа в нижнем регистре)"),
                               this),
                    0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(m_name, 0, 2);
    m_audio = new txdesc0A_audiotype_edit(0, this);
    auto* label = new QLabel(tr("Специальные признаки потока (программы) <sup><b>1</b></sup>"), this);
    label->setTextFormat(Qt::RichText);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_audio->edit(), 1, 1);
    grid->addWidget(m_audio->combo(), 1, 2);
    grid->setRowStretch(2, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 3, 0, 1, 3);
    auto* note = new QLabel(QStringLiteral("<sup><b>1</b></sup> %1")
                                .arg(tr("Если специальных признаков нет, введите в данное поле 0 (undefined)")),
                            this);
    note->setTextFormat(Qt::RichText);
    grid->addWidget(note, 4, 0, 1, 3);

    if (m_new) {
        uint32_t code = 0;
        {
            // The lock covers only the read of the shared value and is released before any widget
            // is touched.
            QMutexLocker lock(xdvb_io_params_lock());
            const int32_t last = xdvb_io_params_bound()->last_lang_code;
            // Only what fits three bytes is a usable code; a stored -1, for example, becomes 0.
            code = last > 0xFFFFFF || last < 0 ? 0 : uint32_t(last);
        }
        tiso_edit_set_code(m_code, code);
        // A new element starts with no audio type, only the language being carried over from the
        // last accepted dialog.
        m_audio->clear_value();
    } else {
        tiso_edit_set_code(m_code, m_element.code);
        m_audio->set_value(m_element.audio_type);
    }
    return grid;
}

void txdvb_desc0A_elem_dlg::accept()
{
    QString hint;
    QString warning;
    // Zero means the code was refused and hint says why; a non-zero code may still come with a
    // warning.
    const uint32_t code = m_code->check_code(&hint, &warning);
    if (!code) {
        MsgBox::error(this, hint);
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool ok = false;
    QString error;
    const qint64 type = m_audio->value(&ok, &error);
    if (!ok) {
        MsgBox::error(this, error);
        m_audio->set_focus();
        return;
    }
    // Asked only after both fields have passed, so nobody confirms a doubtful code and then meets
    // an error in the audio type.
    if (!warning.isEmpty() &&
        !txuser_io::confirm_twice(
            this, QStringLiteral("%1\n%2").arg(warning, tr("Всё равно продолжить?")), false)) {
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The element changes only here, past all checks, so element() keeps its former value while
    // the dialog is refused or cancelled.
    m_element.code = code;
    m_element.audio_type = uint8_t(type & 0xFF);
    {
        QMutexLocker lock(xdvb_io_params_lock());
        // Remembered after edits as well as additions, as the starting code for the next new
        // element.
        xdvb_io_params_bound()->last_lang_code = int32_t(code);
    }
    txdialog::accept();
}

txdvb_desc0A_editor_widget::txdvb_desc0A_editor_widget(int output_flag, int context, int input_count,
                                                       QWidget* parent)
    : txdvb_element_table_editor(output_flag, context, input_count, parent, tr("Элементы дескриптора"))
{
}

txdvb_desc* txdvb_desc0A_editor_widget::encode(QString* error, QString* warning)
{
    // An empty table is an error, not an empty descriptor; load() likewise accepts no payload of
    // zero length.
    const int rows = m_table->rowCount();
    if (rows == 0) {
        *error = tr("Дескриптор должен содержать хотя бы один элемент.");
        return nullptr;
    }
    if (rows > kMaxElements) {
        *error = tr("Количество элементов дескриптора не должно превышать %1.").arg(kMaxElements);
        return nullptr;
    }
    QByteArray payload;
    for (int r = 0; r < rows; ++r) {
        txdesc0A_element e;
        m_table->row_element(r, &e);
        char buf[4] = {};
        iso_code_to_chars3(e.code, buf);
        // Three letters, then the audio type: the same 4-byte layout that load() reads. The fourth
        // byte of buf is never sent.
        payload.append(buf, 3);
        payload.append(char(e.audio_type));
    }
    auto* desc = new txdesc0A;
    desc->set_payload(payload, false, false);
    // The outcome of validation goes into the warning only; the descriptor is returned either way.
    desc->validate(warning);
    return desc;
}

void txdvb_desc0A_editor_widget::on_append_element()
{
    // The row is inserted after acceptance, so cancelling leaves the table as it was.
    txdvb_desc0A_elem_dlg dlg(txdesc0A_element(), true, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->init_row(row);
    m_table->set_row(row, dlg.element());
}

void txdvb_desc0A_editor_widget::edit_row(int row)
{
    // The dialog works on a copy, and the row is rewritten in place, keeping its position.
    txdesc0A_element e;
    if (!m_table->row_element(row, &e))
        return;
    txdvb_desc0A_elem_dlg dlg(e, false, this);
    if (dlg.exec() == QDialog::Accepted)
        m_table->set_row(row, dlg.element());
}
