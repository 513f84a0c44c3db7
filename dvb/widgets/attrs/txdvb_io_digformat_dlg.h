#pragma once

#include <QGroupBox>

#include "gui_base/tdialog.h"
#include "gui_base/txhex_dec_edit.h"

class tpushbutton;
struct xdvb_io_params;

// The seven display-format boxes of an xdvb_io_params record.
class txdvb_io_digformat_widget : public QGroupBox
{
    Q_OBJECT

public:
    explicit txdvb_io_digformat_widget(const xdvb_io_params* params, QWidget* parent = nullptr);

    // Writes the boxes into the record in row order; at the first box without a selection it
    // focuses that box, sets the error text and answers false.
    bool get_formats(xdvb_io_params* params, QString& error);
    // Selects that base in every box.
    void set_all(int base);

    txdig_format_box* box(int row) const { return m_boxes[row]; }
    static constexpr int row_count = 7;

private:
    txdig_format_box* m_boxes[row_count];
};

// Edits the display formats of a record the caller owns.
class txdvb_io_digformat_dlg : public txdialog
{
    Q_OBJECT

public:
    txdvb_io_digformat_dlg(xdvb_io_params* params, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    QWidget* main_widget() override;
    QList<ex_button> ex_buttons_left() override;
    void buttons_middle(QHBoxLayout* row) override;

    txdvb_io_digformat_widget* format_widget() const { return m_widget; }
    tpushbutton* set_all_button() const { return m_set_all; }

public slots:
    void accept() override;
    void on_all_hex();
    void on_all_dec();

private:
    xdvb_io_params* m_params;
    tpushbutton* m_set_all;
    txdvb_io_digformat_widget* m_widget = nullptr;
};
