#pragma once

#include "dvb/widgets/txlistwidget_ex.h"
#include "gui_base/txlist_filler.h"

// The 256 values of a DVB type as list rows; the row number is the value. Rows are formatted
// each time they are drawn, so they follow the current display formats.

class txservice_type_filler : public txlist_filler
{
    Q_OBJECT

public:
    using txlist_filler::txlist_filler;
    bool has_icon(int column) const override;
    QIcon icon(int row, int column) const override;
    QString text(int row, int column) const override;
    int row_count() const override { return 256; }
};

class txstream_type_filler : public txlist_filler
{
    Q_OBJECT

public:
    using txlist_filler::txlist_filler;
    // A column of icons that stays empty keeps the rows aligned with the service list.
    bool has_icon(int column) const override;
    QString text(int row, int column) const override;
    int row_count() const override { return 256; }
};

class txdesc_type_filler : public txlist_filler
{
    Q_OBJECT

public:
    txdesc_type_filler(int context, bool rich_text, bool bold_registered, bool coloured,
                       QObject* parent = nullptr);
    bool has_tooltip(int row, int column) const override;
    QString text(int row, int column) const override;
    QString tooltip(int row, int column) const override;
    int row_count() const override { return 256; }

    int context;
    bool rich_text;
    bool bold_registered;
    bool coloured;
};

// Row 0 (reserved) reads as no choice, as does no selection.
class txservice_type_combobox : public txcombobox_ex
{
    Q_OBJECT

public:
    // 256 or more leaves nothing selected.
    explicit txservice_type_combobox(int service_type, QWidget* parent = nullptr);
    void set_service_type(int value);
    int service_type(bool* ok, QString* error) const;

private:
    txservice_type_combobox(txlist_filler* filler, int service_type, QWidget* parent);
};

class txstream_type_combobox : public txcombobox_ex
{
    Q_OBJECT

public:
    explicit txstream_type_combobox(int stream_type, QWidget* parent = nullptr);
    void set_stream_type(int value);
    int stream_type(bool* ok, QString* error) const;

private:
    txstream_type_combobox(txlist_filler* filler, int stream_type, QWidget* parent);
};

class txdesc_type_widget : public txlistwidget_ex
{
    Q_OBJECT

public:
    // Without rich text, bold and colour are dropped; a tag of 256 or more selects nothing.
    txdesc_type_widget(int tag, int context, bool rich_text, bool bold_registered,
                       bool coloured, QWidget* parent = nullptr);
    int desc_type(bool* ok, QString* error) const;
    txdesc_type_filler* filler() const { return m_filler; }

private:
    txdesc_type_widget(txdesc_type_filler* filler, int tag, QWidget* parent);
    txdesc_type_filler* m_filler;
};
