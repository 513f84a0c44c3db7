#pragma once

#include <QString>

#include <cstdint>

#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/txhex_dec_edit.h"

class tpushbutton;

// Editors of the fields of the delivery system descriptors: BCD numbers, coded values paired
// with their names, and four fixed lists. Each has its label (caption), its value names, a
// checked read-out with the error text to show, and the detail text of the SI trees. Nothing
// here throws or shows a message.

// Value names of the coded fields (English names stay as they are).
QString fec_inner_name(unsigned value);
QString fec_outer_name(unsigned value);
QString cable_modulation_name(unsigned value);
QString bandwidth_name(unsigned value);
QString constellation_name(unsigned value);
QString hierarchy_name(unsigned value);
QString code_rate_name(unsigned value);
QString guard_interval_name(unsigned value);
QString transmission_mode_name(unsigned value);
// The fixed lists; empty outside them.
QString polarization_name(unsigned value);
QString roll_off_name(unsigned value);
QString modulation_system_name(unsigned value);
QString satellite_modulation_type_name(unsigned value);

// A BCD number shown with a fixed count of decimals.
class tBCD_edit : public tline_edit
{
    Q_OBJECT

public:
    tBCD_edit(int decimals, QWidget* parent = nullptr, int width_class = 2);
    // Empty text for a value that is not BCD.
    void set_value(uint32_t value);
    // 0 and *ok false when the text is no number or does not fit eight digits.
    uint32_t value(bool* ok) const;

    int decimals;
};

// Transponder frequency of a cable network: MHz, four decimals.
class tcable_frequency_edit : public tBCD_edit
{
    Q_OBJECT

public:
    explicit tcable_frequency_edit(QWidget* parent = nullptr, int width_class = 2);
    uint32_t value(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint32_t bcd);
};

// Transponder frequency of a satellite: GHz, five decimals.
class tsputnik_frequency_edit : public tBCD_edit
{
    Q_OBJECT

public:
    explicit tsputnik_frequency_edit(QWidget* parent = nullptr, int width_class = 2);
    uint32_t value(bool* ok, QString* error) const;
    static QString caption();
};

// Symbol rate: Msymbol/s, four decimals, seven digits (28 bits).
class tsymbolrate_edit : public tBCD_edit
{
    Q_OBJECT

public:
    explicit tsymbolrate_edit(QWidget* parent = nullptr);
    void set_value(uint32_t value);
    uint32_t value(bool* ok, QString* error) const;
    static QString caption();
    static QString hint();
    static QString detail_text(uint32_t bcd);
};

// Orbital position in degrees (four digits) with the east/west choice on a button inside.
class tlongitude_edit : public tBCD_edit
{
    Q_OBJECT

public:
    // Decimals outside 0..7 become 0.
    explicit tlongitude_edit(int decimals, QWidget* parent = nullptr, int width_class = 2);
    // Empty text above 180 degrees or for a value that is not BCD.
    void set_value(uint16_t value);
    void set_east(bool east);
    // False with the error text unless the text is 0..180 degrees.
    bool value(uint16_t* bcd, bool* east, QString* error) const;
    tpushbutton* direction_button() const { return m_button; }

    bool east = true;

public slots:
    void on_button_click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_direction();

    tpushbutton* m_button;
};

// Terrestrial centre_frequency: 10 Hz steps shown in MHz with five decimals.
class tdvb_t_frequency_edit : public tline_edit
{
    Q_OBJECT

public:
    explicit tdvb_t_frequency_edit(QWidget* parent = nullptr, int width_class = 2);
    void set_value(uint32_t value);
    // Read as an exact decimal; 0, *ok false and the range text outside 0,00001..42949,67295.
    uint32_t value(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint32_t value);
};

// The coded fields: a combo of named values and ranges beside a number edit, in the common
// display format. The read-outs answer 0 with *ok false and their own error text.
class tcoded_pair_edit : public txhex_dec_combobox
{
    Q_OBJECT

protected:
    // Values 0..maximum: each of 0..last_single named by `name`, then the ranges of `rest`
    // named by their first value.
    tcoded_pair_edit(qint64 maximum, QString (*name)(unsigned), int last_single,
                     const QList<tint64pair>& rest, QWidget* parent);

    void fill_ranges(QList<tint64pair>& ranges) override;
    QString range_name(const tint64pair& range) override;

private:
    QString (*m_name)(unsigned);
    int m_last_single;
    QList<tint64pair> m_rest;
};

class tfec_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tfec_edit(QWidget* parent = nullptr);
    uint8_t fec(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class tcable_fec_outer_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tcable_fec_outer_edit(QWidget* parent = nullptr);
    uint8_t fec_outer(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class tcable_modulation_type_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tcable_modulation_type_edit(QWidget* parent = nullptr);
    uint8_t modulation(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class tbandwidth_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tbandwidth_edit(QWidget* parent = nullptr);
    uint8_t bandwidth(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class tconstellation_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tconstellation_edit(QWidget* parent = nullptr);
    uint8_t constellation(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class thierarchy_information_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit thierarchy_information_edit(QWidget* parent = nullptr);
    uint8_t hierarchy(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

// The code rate of the high (HP) or low priority (LP) stream.
class tcoderate_fec_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tcoderate_fec_edit(bool hp, QWidget* parent = nullptr);
    uint8_t code_rate(bool* ok, QString* error) const;
    static QString caption(bool hp);
    static QString detail_text(bool hp, uint8_t value);

    bool hp;
};

class tguard_interval_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit tguard_interval_edit(QWidget* parent = nullptr);
    uint8_t guard_interval(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

class ttransmission_mode_edit : public tcoded_pair_edit
{
    Q_OBJECT

public:
    explicit ttransmission_mode_edit(QWidget* parent = nullptr);
    uint8_t transmission_mode(bool* ok, QString* error) const;
    static QString caption();
    static QString detail_text(uint8_t value);
};

// The fixed lists; nothing is selected after construction. The read-outs answer false, value 0
// and the list's error text without a selection.
class tpolarization_box : public tint_combobox
{
    Q_OBJECT

public:
    explicit tpolarization_box(QWidget* parent = nullptr);
    bool polarization(uint8_t* value, QString* error) const;
    static QString caption();
};

class tdvbs2_roll_of_box : public tint_combobox
{
    Q_OBJECT

public:
    explicit tdvbs2_roll_of_box(QWidget* parent = nullptr);
    bool roll_off(uint8_t* value, QString* error) const;
    static QString caption();
};

class tsputnik_modulation_system_box : public tint_combobox
{
    Q_OBJECT

public:
    explicit tsputnik_modulation_system_box(QWidget* parent = nullptr);
    bool modulation_system(uint8_t* value, QString* error) const;
    static QString caption();
};

class tsputnik_modulation_type_box : public tint_combobox
{
    Q_OBJECT

public:
    explicit tsputnik_modulation_type_box(QWidget* parent = nullptr);
    bool modulation_type(uint8_t* value, QString* error) const;
    static QString caption();
};
