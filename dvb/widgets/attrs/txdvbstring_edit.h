#pragma once

#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>

#include "gui_base/tbutt_edit.h"
#include "gui_base/tdialog.h"

class tcombobox;
class txdvbstring_edit;

// What the DVB text edit keeps beside its text; its messages are translated here.
struct tdvbstring_edit_impl
{
    Q_DECLARE_TR_FUNCTIONS(tdvbstring_edit_impl)

public:
    tdvbstring_edit_impl(txdvbstring_edit* owner, bool empty_allowed, const QString& field_name);

    QByteArray dvb_bytes(bool* ok, QString* error) const;
    void choose_code_page();

    txdvbstring_edit* owner;
    bool empty_allowed;
    QString field_name;
    // 0xFFFF: the encoder chooses the page.
    uint16_t cp_id = 0xFFFF;
};

// A DVB text with the code page chosen by its button or taken from the bytes it was set from.
// It sets no byte limit: each descriptor editor checks the room it has.
class txdvbstring_edit : public tbutt_edit
{
    Q_OBJECT

public:
    txdvbstring_edit(bool empty_allowed, const QString& field_name);
    txdvbstring_edit(const QString& field_name, bool empty_allowed, QWidget* parent = nullptr,
                     int width_class = 4);
    ~txdvbstring_edit() override;

    // The text of the bytes; their page becomes the edit's (automatic for no bytes).
    void set_dvb_bytes(const QByteArray& bytes);
    // Empty bytes and *ok false with the error text; on a character the page lacks the cursor
    // goes to it.
    QByteArray dvb_bytes(bool* ok, QString* error) const;

    uint16_t code_page() const { return m_impl->cp_id; }
    void set_code_page(uint16_t id) { m_impl->cp_id = id; }
    // The field the error texts name.
    QString field_name() const { return m_impl->field_name; }
    tdvbstring_edit_impl* impl() const { return m_impl; }

protected:
    void on_button_clicked() override;

private:
    void init();

    tdvbstring_edit_impl* m_impl;
};

// The choice of a DVB code page, automatic choice first.
class tdvb_select_cp_dialog : public txdialog
{
    Q_OBJECT

public:
    tdvb_select_cp_dialog(uint16_t cp_id, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    uint16_t cp_id() const { return m_cp_id; }
    tcombobox* combo() const { return m_combo; }

    QWidget* main_widget() override;

public slots:
    void accept() override;

private:
    uint16_t m_cp_id;
    tcombobox* m_combo = nullptr;
};
