/*
 * Shows and edits number cells whose value lies under the user role. The kind picks the text
 * format, and a value out of its range is shown as words. For editing, the delegate fills a line
 * editor with that same text and the number behind it, reads the entry back through value(), and
 * writes and signals only a changed number. A second delegate handles text cells and keeps the
 * text an editor was filled with, both to undo an empty entry and to detect a change.
 */
#include "gui_base/tdvb_field_delegate.h"

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"
#include "gui_base/txhex_dec_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

namespace {

// The cell's user-role value as unsigned; 0 when it does not convert.
quint32 cell_value(const QModelIndex& index)
{
    bool ok = false;
    const uint v = index.data(Qt::UserRole).toUInt(&ok);
    return ok ? v : 0;
}

// Program number 0 is refused, as MPEG-2 transport streams reserve it for the network PID, while 0
// passes for the two 16-bit ids. A kind outside the enum accepts all 32 bits.
bool in_range(quint32 value, int kind)
{
    switch (kind) {
    case dvb_field_pid: return dvb_pid_is_usable(value);
    case dvb_field_program_number: return value >= 1 && value <= 65535;
    case dvb_field_transport_stream_id:
    case dvb_field_original_network_id: return value < 65536;
    default: return true;
    }
}

int display_base(int kind)
{
    switch (kind) {
    case dvb_field_pid: return xdvb_pid_format();
    case dvb_field_program_number: return xdvb_prg_num_format();
    default: return xdvb_common_format();
    }
}

}  // namespace

QString dvb_field_value_text(quint32 value, int kind)
{
    switch (kind) {
    case dvb_field_pid:
        return in_range(value, kind) ? xdvb_format_pid(uint16_t(value)) : QStringLiteral("invalid PID");
    case dvb_field_program_number:
        // The range is checked before the cast to 16 bits; otherwise 65537 would become 1 and look
        // like a valid number.
        return in_range(value, kind) ? xdvb_format_prg_num(uint16_t(value))
                                     : QStringLiteral("invalid program number");
    case dvb_field_transport_stream_id:
        return in_range(value, kind) ? xdvb_format_common_u16(uint16_t(value))
                                     : QStringLiteral("invalid transport stream id");
    case dvb_field_original_network_id:
        return in_range(value, kind) ? xdvb_format_common_u16(uint16_t(value))
                                     : QStringLiteral("invalid original network id");
    default: return xdvb_format_common_u32(int32_t(value));
    }
}

tDvbFieldEditor::tDvbFieldEditor(int kind, QWidget* parent) : tline_edit(parent), m_kind(kind)
{
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

quint32 tDvbFieldEditor::value()
{
    bool ok = false;
    const qint64 v = int64_from_text(text(), display_base(m_kind) == 16 ? 16 : 10, &ok);
    // The 64-bit value must fit 32 bits before it is cast, or 4294967297 would wrap to 1 and pass
    // the range check.
    if (!ok || v < 0 || v > 0xFFFFFFFFLL || !in_range(quint32(v), m_kind))
        return m_remembered;
    m_remembered = quint32(v);
    return m_remembered;
}

tDvbFieldDelegate::tDvbFieldDelegate(int kind, QAbstractItemView* view)
    : QStyledItemDelegate(view), m_kind(kind), m_view(view)
{
}

// Both paint() and sizeHint() use this option, which keeps the measured text and the drawn text
// the same.
QStyleOptionViewItem tDvbFieldDelegate::cell_option(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // A row without this field (no value at all) shows nothing rather than an invalid number.
    opt.text = index.data(Qt::UserRole).isValid() ? dvb_field_value_text(cell_value(index), m_kind)
                                                  : QString();
    // initStyleOption sets this flag only when the display role has data. The number is under the
    // user role, so without the flag the style could treat the cell as having no text.
    opt.features |= QStyleOptionViewItem::HasDisplay;
    return opt;
}

void tDvbFieldDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = cell_option(option, index);
    QStyle* style = m_view ? m_view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
}

QSize tDvbFieldDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = cell_option(option, index);
    QStyle* style = m_view ? m_view->style() : QApplication::style();
    // Unlike the base class, this does not consult a size the model gives under Qt::SizeHintRole.
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), m_view);
}

QWidget* tDvbFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    // The view hands the editor back as a plain QWidget, hence the qobject_cast in the two methods
    // below.
    return new tDvbFieldEditor(m_kind, parent);
}

void tDvbFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<tDvbFieldEditor*>(editor);
    if (!edit)
        return;
    const quint32 value = cell_value(index);
    // An out-of-range value puts words such as "invalid PID" into the editor. When they do not
    // read as a number, value() falls back on the number remembered below.
    edit->setText(dvb_field_value_text(value, m_kind));
    // An entry that does not read then leaves the cell as it is.
    edit->remember(value);
}

void tDvbFieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    auto* edit = qobject_cast<tDvbFieldEditor*>(editor);
    if (!edit || !model)
        return;
    const quint32 new_value = edit->value();
    const quint32 old_value = cell_value(index);
    // An unchanged number causes neither a write nor a signal. A cell without a value counts as 0
    // here, so entering 0 leaves it without one.
    if (new_value == old_value)
        return;
    model->setData(index, new_value, Qt::UserRole);
    emit const_cast<tDvbFieldDelegate*>(this)->valueChanged(index, old_value, new_value);
}

tNonVoidStringDelegate::tNonVoidStringDelegate(QAbstractItemView* view) : QStyledItemDelegate(view) {}

void tNonVoidStringDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The base class fills the editor first, so the text copied below is what the user starts
    // from. The delegate keeps one such text, that of the editor filled last.
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_filled_text = edit->text();
}

void tNonVoidStringDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const
{
    auto* self = const_cast<tNonVoidStringDelegate*>(this);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text().isEmpty())
            edit->setText(m_filled_text);
        // Worked out before the write: the view answers the model's change by calling
        // setEditorData again, which would replace m_filled_text with the new text and hide the
        // difference. A cleared "abc" is already "abc" again here, so it is written back without a
        // signal.
        const bool differs = edit->text() != m_filled_text;
        QStyledItemDelegate::setModelData(editor, model, index);
        if (differs)
            emit self->valueChanged(index, 0, 0);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
    // Without a line edit there is no text to compare, so each commit is signalled.
    emit self->valueChanged(index, 0, 0);
}
