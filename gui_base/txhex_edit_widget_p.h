#pragma once

// The parts of the hex data editor that only its own module and its tests use.

#include "gui_base/tdialog.h"
#include "gui_base/ttableview.h"
#include "gui_base/txhex_edit_widget.h"

#include <QAbstractTableModel>
#include <QBrush>

class tcombobox;
class tline_edit;
class txdig_format_box;

class txhexedit_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    txhexedit_model(QByteArray* bytes, int data_format, int address_format, int columns,
                    QTableView* view);

    // Takes new bytes and layout, sizes the headers for them and makes the view reread all.
    void reset(QByteArray* bytes, int data_format, int address_format, int columns);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The byte position of a cell, or -1 beyond the data.
    qsizetype position(const QModelIndex& index) const;
    void size_headers();

    QByteArray* m_bytes;
    int m_data_format;
    int m_address_format;
    int m_columns;
    QTableView* m_view;
    QBrush m_gray{QColor(128, 128, 128)};
};

class txhex_edit_data_widget : public ttableview
{
    Q_OBJECT

public:
    txhex_edit_data_widget(const QByteArray& bytes, const txhex_edit_params& params,
                           QWidget* parent = nullptr);
    ~txhex_edit_data_widget() override;

    QByteArray& bytes() { return m_bytes; }
    txhex_edit_settings& settings() { return m_settings; }
    txhexedit_model* hex_model() const { return m_model; }

private:
    QByteArray m_bytes;
    txhex_edit_settings m_settings;
    txhexedit_model* m_model;
};

// Size, columns and formats of one editor. Accepting resizes the editor's bytes in place.
class txhex_edit_params_dlg : public txdialog
{
    Q_OBJECT

public:
    txhex_edit_params_dlg(const txhex_edit_settings& settings, QByteArray* bytes,
                          QWidget* parent = nullptr);

    QLayout* main_layout() override;
    // What the user chose; the limits are those it was opened with.
    const txhex_edit_settings& chosen() const { return m_chosen; }

    tline_edit* size_edit() const { return m_size; }
    tcombobox* columns_box() const { return m_columns; }
    txdig_format_box* address_box() const { return m_address; }
    txdig_format_box* data_box() const { return m_data; }

public slots:
    void accept() override;

private:
    // Focus first, then the message, and the dialog stays open.
    void refuse(QWidget* field, const QString& text);

    txhex_edit_settings m_opened;
    txhex_edit_settings m_chosen;
    QByteArray* m_bytes;
    tline_edit* m_size = nullptr;
    tcombobox* m_columns = nullptr;
    txdig_format_box* m_address = nullptr;
    txdig_format_box* m_data = nullptr;
};
