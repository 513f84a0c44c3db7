#pragma once

#include "gui_base/tbutt_edit.h"
#include "gui_base/tcombobox.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QPointer>

struct tree_node;

// 0..base-1 for a digit of that base (2 to 16, either case); -1 otherwise.
int digit_value_in_base(QChar c, int base);
// Decimal ("-" before negatives), or in base 16 "0x" and upper-case digits zero-padded to
// `digits` (0 no padding; above 16 neither prefix nor padding), a negative value as "-" and the
// text of its magnitude. Any other base gives an empty text.
QString int64_to_text(qint64 value, int base, int digits);
// Reads a signed 64-bit number in base 10 or 16 (where "0x" may lead the digits, after the
// sign). Blanks around the number are allowed; anything else, or overflow, clears *ok.
qint64 int64_from_text(const QString& text, int base, bool* ok);

// A line edit for a 64-bit number within a range, entered in decimal or hexadecimal. Its button
// reads "D" or "H" and switches the base, converting what is typed. It shows no messages: value()
// answers with the error text the caller shows.
class txhex_dec_edit : public tbutt_edit
{
    Q_OBJECT

public:
    txhex_dec_edit(const QString& caption, int base, qint64 minimum, qint64 maximum, qint64 value,
                   int digits, const QString& name, bool show_value, QWidget* parent = nullptr,
                   int width_class = 2);

    // Shows the value in the current base; outside the range it empties the text. Silent.
    virtual void set_value(qint64 value);
    // ok false, 0 and the range message when the text is no number of the range.
    qint64 value(bool* ok, QString* error) const;

    void set_value_u16(quint16 value) { set_value(value); }
    void set_value_u8(quint8 value) { set_value(value); }
    // The value, 0 when not ok.
    quint32 value_or_zero(bool* ok, QString* error) const;
    // The low byte of the value, 0 when not ok.
    quint8 value_u8_or_zero(bool* ok, QString* error) const;
    // The value, 0xFFFF when not ok.
    quint32 value_or_ffff(bool* ok, QString* error) const;

    // Fixes the minimum width and the base letter, then shows the value.
    void refresh(qint64 value);
    void set_base(int base);
    void set_caption(const QString& caption);
    // The maximum is taken as given.
    void set_range(qint64 minimum, qint64 maximum);

    int base() const { return m_base; }
    int digits() const { return m_digits; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    QString caption() const { return m_caption; }
    QString name() const { return m_name; }

signals:
    void digit_format_changed(int base);

protected:
    void on_button_clicked() override;

private:
    qint64 m_minimum;
    qint64 m_maximum;
    int m_base;
    int m_digits;
    QString m_caption;
    QString m_name;
};

// The combo in which settings choose a number format; items carry 10, 16 or 2. The gender is
// that of the noun the format names qualify (0 masculine, 1 neuter, other feminine).
class txdig_format_box : public tcombobox
{
    Q_OBJECT

public:
    txdig_format_box(bool binary, int gender, QWidget* parent = nullptr);
    txdig_format_box(bool binary, int base, int gender, QWidget* parent = nullptr);

    // 0, *ok false and "Выберите систему счисления." when nothing is selected.
    int value(bool* ok, QString* error) const;

private:
    QString m_what;
    bool m_binary;
    int m_gender;
};

class txhex_dec_combobox;

class txhex_dec_combobox_impl : public QObject
{
    Q_OBJECT

public:
    txhex_dec_combobox_impl(txhex_dec_combobox* owner, bool combo_first, int digits, int base);
    ~txhex_dec_combobox_impl() override;

    void rebuild_combo();
    void select_range_of(qint64 v);

    txhex_dec_combobox* owner;
    QPointer<txhex_dec_edit> edit;
    QPointer<tcombobox> combo;

public slots:
    void on_edit_text_changed();
    void on_edit_format_changed();
    void on_cb_index_changed(int index);
};

// Pairs a txhex_dec_edit with a combo of named values or ranges: typing selects the range that
// holds the number, choosing a range shows its first number. The two widgets have no parent
// until the subclass lays them out.
class txhex_dec_combobox : public QObject
{
    Q_OBJECT

public:
    // A closed range.
    struct tint64pair
    {
        qint64 first = 0;
        qint64 second = 0;

        tint64pair() = default;
        tint64pair(qint64 v) : first(v), second(v) {}
        tint64pair(qint64 a, qint64 b) : first(a), second(b) {}
        bool contains(qint64 v) const { return first <= v && v <= second; }
        bool operator==(const tint64pair& o) const = default;
    };

    txhex_dec_combobox(bool combo_first, int digits, int base, QWidget* parent = nullptr);

    void set_range(qint64 minimum, qint64 maximum);
    void set_value(qint64 v);
    void set_value_u8(quint8 v) { set_value(v); }
    qint64 value(bool* ok, QString* error) const;
    void clear_value();
    void set_focus();

    tcombobox* combo() const;
    txhex_dec_edit* edit() const;
    const QList<tint64pair>& ranges() const { return m_ranges; }

    static QString range_text(const tint64pair& range, int base, int digits);

protected:
    virtual void fill_ranges(QList<tint64pair>& ranges) = 0;
    virtual QString range_name(const tint64pair& range);
    virtual QString item_text(const tint64pair& range, int base, int digits);

private:
    friend class txhex_dec_combobox_impl;
    txhex_dec_combobox_impl* m_impl;
    QList<tint64pair> m_ranges;
};

Q_DECLARE_METATYPE(txhex_dec_combobox::tint64pair)

// Texts shared by the number inputs.
class txuser_io
{
    Q_DECLARE_TR_FUNCTIONS(txuser_io)

public:
    // "<caption or Недопустимое число> <text>\nВведите число в диапазоне [min..max]".
    static QString range_error_text(qint64 minimum, qint64 maximum, int base, int digits,
                                    const QString& caption, const QString& text);
    static QString base_tool_tip();
    // A warning question; with `twice`, a Yes (the default) must be confirmed by a second Yes
    // (the default No).
    static bool confirm_twice(QWidget* parent, const QString& text, bool twice);
    static QString superscript_number(int n);
};

// 16 for a null node; 10, or 2 when binary is allowed, when the node says so; 16 otherwise.
int digit_base_from_node(const tree_node* node, bool binary_allowed);
