#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QVariant>

// Same type and same value: an int 1 is not the bool true, nor the text "1".
bool variants_equal_exactly(const QVariant& a, const QVariant& b);

// The base of every combo box: items carry a value under the user role, and pages select and
// read by that value. Every setter named "silently", and every set_* below but
// set_current_data, keeps the change signals quiet and restores the previous blocking state.
class tcombobox : public QComboBox
{
    Q_OBJECT

public:
    explicit tcombobox(QWidget* parent = nullptr);

    void set_current_index_silently(int index);
    void reset_index_silently();
    // Invalid when nothing is selected.
    QVariant current_data() const;
    // The first item whose value is the same type and value, or none; emits as a user's choice.
    void set_current_data(const QVariant& value);
    // The first item whose value reads as that int, or none.
    void set_current_int_data(int value);
};

// A choice for a bool: the false text with "(0)", then the true text with "(1)".
class BooleanBox : public tcombobox
{
    Q_OBJECT

public:
    BooleanBox(const QString& true_text, const QString& false_text, QWidget* parent = nullptr);

    void setValue(bool value);
    // False, and *ok false, when nothing is selected.
    bool value(bool* ok = nullptr) const;
};

// Named int values.
class tint_combobox : public tcombobox
{
    Q_OBJECT

public:
    explicit tint_combobox(QWidget* parent = nullptr);

    // Always empties the box; fills it only when the lists are non-empty and of one length.
    // Nothing is selected afterwards.
    void set_items(const QStringList& names, const QList<int>& values);
    void set_value(int value);
    // 0 with *ok false when nothing is selected.
    int value(bool* ok = nullptr) const;
};

// The numbers first..last; each item's text adds the display offset, its value does not.
class txnumbers_combobox : public tcombobox
{
    Q_OBJECT

public:
    // At least one item: a count below 1 gives the single number `first`.
    txnumbers_combobox(int first, int count, int display_offset, QWidget* parent = nullptr);

    // Outside first..last selects nothing.
    void setValue(int n);
    // -1 with *ok false when nothing is selected.
    int value(bool* ok = nullptr) const;

    int first() const { return m_first; }
    int last() const { return m_last; }
    int display_offset() const { return m_offset; }

private:
    int m_first;
    int m_last;
    int m_offset;
};
