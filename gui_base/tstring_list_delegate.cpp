/*
 * An item delegate that shows a cell's user-role value by name and edits it with a drop-down list.
 * Painting looks the value up in the map from value to name, while the editor is filled from the
 * map from name to value. A choice emits the delegate's commitData, on which the view calls
 * setModelData; that passes the value to the model and emits value_changed. Navigation keys pass
 * the delegate's event filter untouched, and the editor decides what to do with them.
 */
#include "gui_base/tstring_list_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleFactory>

namespace {

// A type added here needs its own case in tvariant_less, unless its text already orders its values
// and tells them apart.
bool has_name_type(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QChar:
    case QMetaType::QString: return true;
    default: return false;
    }
}

}  // namespace

// Types are never converted: int 1 and 64-bit 1 are two keys, so a cell finds its name only if it
// holds exactly the type given in the map.
bool tvariant_less::operator()(const QVariant& a, const QVariant& b) const
{
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta != tb)
        return ta < tb;
    switch (ta) {
    case QMetaType::Bool: return !a.toBool() && b.toBool();
    case QMetaType::Int: return a.toInt() < b.toInt();
    case QMetaType::UInt: return a.toUInt() < b.toUInt();
    case QMetaType::LongLong: return a.toLongLong() < b.toLongLong();
    case QMetaType::ULongLong: return a.toULongLong() < b.toULongLong();
    case QMetaType::QChar: return a.toChar().unicode() < b.toChar().unicode();
    default: return a.toString() < b.toString();
    }
}

tstring_list::tstring_list(const QMap<QString, QVariant>& names) : names(names)
{
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QVariant& v = it.value();
        // Names are walked in sorted order and insert replaces, so with "A" and "B" both standing
        // for 1, the value 1 is shown as "B".
        if (v.isValid() && !v.isNull() && has_name_type(v))
            values.insert(tvariant_key{v}, it.key());
    }
}

tstring_list_delegate_impl::tstring_list_delegate_impl(
    tstring_list_delegate* owner, const QString& default_text, bool colour, const QBrush& unknown,
    const QBrush& known_editable, const QBrush& disabled, const QBrush& known_read_only)
    : QObject(owner),
      colour(colour),
      unknown_brush(unknown),
      known_editable_brush(known_editable),
      disabled_brush(disabled),
      known_read_only_brush(known_read_only),
      default_text(default_text),
      style(QStyleFactory::create(QStringLiteral("Windows")))
{
}

tstring_list_delegate_impl::~tstring_list_delegate_impl()
{
    // QWidget::setStyle takes no ownership, so the style shared by the editors is freed here.
    delete style;
}

QString tstring_list_delegate_impl::name_of(const QModelIndex& index, bool* found) const
{
    if (index.isValid()) {
        const QVariant v = index.data(Qt::UserRole);
        if (v.isValid() && !v.isNull()) {
            const auto it = values.constFind(tvariant_key{v});
            if (it != values.cend()) {
                *found = true;
                return it.value();
            }
        }
    }
    *found = false;
    return default_text;
}

tstringlist_combo_delg_edit::tstringlist_combo_delg_edit(tstring_list_delegate* delegate,
                                                         QWidget* parent)
    : tcombobox(parent), m_delegate(delegate)
{
}

void tstringlist_combo_delg_edit::showPopup()
{
    // Set before the base opens the list and cleared only after it has closed, so keys in between
    // go to the base class.
    m_popup_shown = true;
    tcombobox::showPopup();
}

void tstringlist_combo_delg_edit::hidePopup()
{
    tcombobox::hidePopup();
    m_popup_shown = false;
}

bool tstringlist_combo_delg_edit::is_navigation_key(int key)
{
    switch (key) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

void tstringlist_combo_delg_edit::keyPressEvent(QKeyEvent* event)
{
    // On a closed editor the base class would let arrows change the choice, and so commit it. An
    // ignored event travels on to the parent widgets instead.
    if (!m_popup_shown && is_navigation_key(event->key())) {
        if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
            event->accept();
            showPopup();
        } else {
            event->ignore();
        }
        return;
    }
    tcombobox::keyPressEvent(event);
}

void tstringlist_combo_delg_edit::on_index_changed(int)
{
    emit m_delegate->commitData(this);
}

tstring_list_delegate::tstring_list_delegate(const QString& default_text, bool colour,
                                             const QBrush& unknown, const QBrush& known_editable,
                                             const QBrush& disabled, const QBrush& known_read_only,
                                             QAbstractItemView* view)
    : QStyledItemDelegate(view),
      m_impl(new tstring_list_delegate_impl(this, default_text, colour, unknown, known_editable,
                                            disabled, known_read_only)),
      m_view(view)
{
}

void tstring_list_delegate::set_map(const QMap<QString, QVariant>& names)
{
    set_list(tstring_list(names));
}

void tstring_list_delegate::set_list(const tstring_list& list)
{
    // An open editor keeps the entries it was created with; new names reach the next one.
    m_impl->names = list.names;
    m_impl->values = list.values;
}

void tstring_list_delegate::set_alignment(int alignment)
{
    m_impl->alignment = alignment;
}

void tstring_list_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    bool found = false;
    opt.text = m_impl->name_of(index, &found);
    if (m_impl->colour && index.model()) {
        const Qt::ItemFlags flags = index.model()->flags(index);
        // Tested first, so a disabled cell gets its brush whether or not its value is known.
        // Unknown values share one brush in editable and read-only cells.
        if (!(flags & Qt::ItemIsEnabled))
            opt.backgroundBrush = m_impl->disabled_brush;
        else if (flags & Qt::ItemIsEditable)
            opt.backgroundBrush = found ? m_impl->known_editable_brush : m_impl->unknown_brush;
        else
            opt.backgroundBrush = found ? m_impl->known_read_only_brush : m_impl->unknown_brush;
    }
    QStyle* style = m_view ? m_view->style() : QApplication::style();
    // Drawn directly, because the base paint would run initStyleOption again and lose the text set
    // above.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
}

QWidget* tstring_list_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex&) const
{
    auto* edit = new tstringlist_combo_delg_edit(const_cast<tstring_list_delegate*>(this), parent);
    edit->setEditable(true);
    // The combo box is editable only to have a line edit that can be aligned; read-only keeps free
    // text out.
    edit->lineEdit()->setReadOnly(true);
    edit->lineEdit()->setAlignment(Qt::Alignment(m_impl->alignment));
    edit->setFrame(false);
    edit->setMaxVisibleItems(20);
    if (m_impl->style)
        edit->setStyle(m_impl->style);
    // This entry carries an invalid QVariant, a value for which name_of returns the same default
    // text.
    if (!m_impl->default_text.isEmpty())
        edit->addItem(m_impl->default_text, QVariant());
    for (auto it = m_impl->names.cbegin(); it != m_impl->names.cend(); ++it) {
        edit->addItem(it.key(), it.value());
        edit->setItemData(edit->count() - 1, m_impl->alignment, Qt::TextAlignmentRole);
    }
    edit->reset_index_silently();
    // Connected last: an empty QComboBox selects the first item added to it, and that would be
    // committed as a choice.
    connect(edit, &QComboBox::currentIndexChanged, edit, &tstringlist_combo_delg_edit::on_index_changed);
    return edit;
}

void tstring_list_delegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<tstringlist_combo_delg_edit*>(editor);
    if (!edit)
        return;
    // Without the block, loading the cell's value would itself count as a choice and be written
    // back.
    const QSignalBlocker block(edit);
    const QVariant value = index.data(Qt::UserRole);
    int found = -1;
    for (int i = 0; i < edit->count() && found < 0; ++i) {
        if (variants_equal_exactly(edit->itemData(i, Qt::UserRole), value))
            found = i;
    }
    // A value the list does not have opens the editor with nothing chosen.
    edit->setCurrentIndex(found);
}

void tstring_list_delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const
{
    auto* edit = qobject_cast<tstringlist_combo_delg_edit*>(editor);
    if (!edit || !model || !index.isValid())
        return;
    const QVariant value = edit->current_data();
    model->setData(index, value, Qt::UserRole);
    // Sent after the write and without comparing old and new, so it can repeat a value the cell
    // already had.
    emit const_cast<tstring_list_delegate*>(this)->value_changed(index, value);
}

bool tstring_list_delegate::eventFilter(QObject* object, QEvent* event)
{
    // The base filter would commit and close the editor on Enter; returning false hands the key to
    // keyPressEvent. Tab and Escape still get the base handling.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        qobject_cast<tstringlist_combo_delg_edit*>(object) &&
        tstringlist_combo_delg_edit::is_navigation_key(static_cast<QKeyEvent*>(event)->key()))
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

tEpgActualOtherDelegate::tEpgActualOtherDelegate(QAbstractItemView* view)
    : tstring_list_delegate(QString(), false, QBrush(), QBrush(), QBrush(), QBrush(), view)
{
    // Only bool cells match: an int 1 has another type and shows the empty default text. That
    // empty text also keeps a third entry out of the drop-down list.
    set_map({{tr("Actual"), true}, {tr("Other"), false}});
}
