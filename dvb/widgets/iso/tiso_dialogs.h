#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QVector>

#include <cstdint>

#include "gui_base/tdialog.h"
#include "gui_base/ttableview.h"

class QSortFilterProxyModel;

// Rows of an ISO table: code text, display name, English name.
class tiso_table_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct row
    {
        QString code;
        QString disp_name;
        QString en_name;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The code column's face: "Courier" at 5/4 of the given size, fixed pitch.
    void set_code_font_size(qreal point_size);

protected:
    tiso_table_model(QVector<row> rows, QString name_title, QObject* parent);

private:
    QVector<row> m_rows;
    QString m_name_title;
    QFont m_code_font;
};

class tiso_3166_model : public tiso_table_model
{
    Q_OBJECT

public:
    explicit tiso_3166_model(QObject* parent = nullptr);
};

class tiso_639_2_model : public tiso_table_model
{
    Q_OBJECT

public:
    explicit tiso_639_2_model(QObject* parent = nullptr);
};

// An ISO table model behind a sort proxy; the sort argument's low four bits are the column
// (above 2: the names), above 15 the order is descending.
class tiso_table_view : public tsinglerow_table_view
{
    Q_OBJECT

public:
    QSize sizeHint() const override;
    // Makes the code's row current and centres it; clears the selection when none matches.
    void select_code(uint32_t code);
    // The code text of the current row; empty when none.
    QString current_code_text() const;

protected:
    tiso_table_view(tiso_table_model* model, int sort, QWidget* parent);

private:
    QSortFilterProxyModel* m_proxy;
};

class tiso_3166_view : public tiso_table_view
{
    Q_OBJECT

public:
    explicit tiso_3166_view(int sort = 1, QWidget* parent = nullptr);
};

class tiso_639_2_view : public tiso_table_view
{
    Q_OBJECT

public:
    explicit tiso_639_2_view(int sort = 1, QWidget* parent = nullptr);
};

// The choice dialog of an ISO table: OK takes the current row's code.
class tiso_table_dlg : public txdialog
{
    Q_OBJECT

public:
    uint32_t code() const { return m_code; }
    tiso_table_view* view() const { return m_view; }
    void accept() override;

public slots:
    void on_double_clicked(const QModelIndex& index);

protected:
    tiso_table_dlg(tiso_table_view* view, uint32_t initial, bool upper, QString title,
                   QString missing_text, QWidget* parent, Qt::WindowFlags flags);
    QWidget* main_widget() override { return m_view; }
    void showEvent(QShowEvent* event) override;

private:
    bool take_current();

    tiso_table_view* m_view;
    uint32_t m_initial;
    bool m_upper;
    QString m_missing_text;
    uint32_t m_code = 0;
    bool m_shown = false;
};

class tiso_3166_dlg : public tiso_table_dlg
{
    Q_OBJECT

public:
    tiso_3166_dlg(uint32_t initial, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::WindowFlags());

    // The choice dialog; 0 when cancelled.
    static uint32_t choose(uint32_t initial, QWidget* parent);
    // Starts from the text's code, or the last chosen one, and remembers the choice; the chosen
    // three letters, or empty text.
    static QString choose_code_text(const QString& current, QWidget* parent);
};

class tiso_639_2_dlg : public tiso_table_dlg
{
    Q_OBJECT

public:
    tiso_639_2_dlg(uint32_t initial, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());

    static uint32_t choose(uint32_t initial, QWidget* parent);
    static QString choose_code_text(const QString& current, QWidget* parent);
};
