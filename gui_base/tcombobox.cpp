/*
 * Selects and reads combo box items by the value stored under the user role rather than by their
 * text. The setters turn a value into an index, with -1 for no match, and mostly apply it under a
 * signal blocker. The readers go back from the current index to the value and report an empty
 * selection through an optional flag.
 */
#include "gui_base/tcombobox.h"

#include <QSignalBlocker>

#include <algorithm>
#include <limits>

bool variants_equal_exactly(const QVariant& a, const QVariant& b)
{
    // The types are compared first because QVariant's == converts between numbers: an int 1 equals
    // a double 1.0 there, but not here.
    return a.metaType() == b.metaType() && a == b;
}

tcombobox::tcombobox(QWidget* parent) : QComboBox(parent)
{
    // Concerns only text the user types into an editable box; addItem takes repeated texts either
    // way.
    setDuplicatesEnabled(true);
}

void tcombobox::set_current_index_silently(int index)
{
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

void tcombobox::reset_index_silently()
{
    set_current_index_silently(-1);
}

QVariant tcombobox::current_data() const
{
    if (currentIndex() < 0)
        return QVariant();
    return itemData(currentIndex(), Qt::UserRole);
}

void tcombobox::set_current_data(const QVariant& value)
{
    for (int i = 0; i < count(); ++i) {
        if (variants_equal_exactly(itemData(i, Qt::UserRole), value)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void tcombobox::set_current_int_data(int value)
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        // toInt() gives 0 for a value that does not convert, so a search for 0 also stops at an
        // item without data.
        if (itemData(i, Qt::UserRole).toInt() == value)
            found = i;
    }
    set_current_index_silently(found);
}

BooleanBox::BooleanBox(const QString& true_text, const QString& false_text, QWidget* parent)
    : tcombobox(parent)
{
    {
        // Qt selects the first item added to an empty box. The blocker hides that change, and the
        // reset below then clears the selection.
        const QSignalBlocker block(this);
        addItem(QStringLiteral("%1 (0)").arg(false_text), false);
        addItem(QStringLiteral("%1 (1)").arg(true_text), true);
    }
    reset_index_silently();
}

void BooleanBox::setValue(bool value)
{
    set_current_index_silently(findData(value));
}

bool BooleanBox::value(bool* ok) const
{
    const QVariant v = current_data();
    if (ok)
        *ok = v.isValid();
    return v.isValid() && v.toBool();
}

tint_combobox::tint_combobox(QWidget* parent) : tcombobox(parent) {}

void tint_combobox::set_items(const QStringList& names, const QList<int>& values)
{
    const QSignalBlocker block(this);
    clear();
    if (names.isEmpty() || names.size() != values.size())
        return;
    for (qsizetype i = 0; i < names.size(); ++i)
        addItem(names.at(i), values.at(i));
    setCurrentIndex(-1);
}

void tint_combobox::set_value(int value)
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        if (variants_equal_exactly(itemData(i, Qt::UserRole), QVariant(value)))
            found = i;
    }
    set_current_index_silently(found);
}

int tint_combobox::value(bool* ok) const
{
    const QVariant v = current_data();
    if (ok)
        *ok = v.isValid();
    return v.isValid() ? v.toInt() : 0;
}

txnumbers_combobox::txnumbers_combobox(int first, int count, int display_offset, QWidget* parent)
    : tcombobox(parent), m_first(first), m_offset(display_offset)
{
    // Worked out in 64 bits so the sum cannot overflow, then clamped. With first 5, a count of 3
    // gives 7; a count of 0 gives 4, which is raised to 5.
    const qint64 last = qint64(first) + count - 1;
    m_last = int(std::clamp<qint64>(last, first, std::numeric_limits<int>::max()));
    {
        const QSignalBlocker block(this);
        // The 64-bit counter can step past the largest int, so the loop ends even when m_last is
        // that number.
        for (qint64 n = m_first; n <= m_last; ++n)
            addItem(QString::number(n + m_offset), int(n));
    }
    reset_index_silently();
}

void txnumbers_combobox::setValue(int n)
{
    // Item i holds first + i, so no search is needed: with first 5, the number 7 is at index 2.
    // value() does the reverse, and both rely on the items staying as the constructor added them.
    set_current_index_silently(n < m_first || n > m_last ? -1 : n - m_first);
}

int txnumbers_combobox::value(bool* ok) const
{
    const int index = currentIndex();
    if (ok)
        *ok = index >= 0;
    return index >= 0 ? index + m_first : -1;
}
