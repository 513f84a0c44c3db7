/*
 * Declares line edits with a button embedded at the right end. A helper object receives the
 * button's signals and calls back into the edit, where subclasses react by overriding the
 * protected hooks; the file name edit does so to open a chooser.
 */
#pragma once

#include "gui_base/tline_edit.h"

#include <QIcon>
#include <QPixmap>

class tbutt_edit;
class tpushbutton;

// Keeps the button's state apart from the edit and forwards its events.
class tbutt_edit_impl : public QObject
{
    Q_OBJECT

public:
    tbutt_edit_impl(tbutt_edit* edit, const QString& text);

    void set_text(const QString& text);
    void set_picture(const QPixmap& picture);

    tpushbutton* button;
    // Both icons are filled by set_picture() and used only in mode 1.
    QIcon normal_icon;
    QIcon pressed_icon;
    int mode = 0; // 0 caption, 1 picture
    // The parent of this object, so it outlives the helper.
    tbutt_edit* edit;

public slots:
    void on_clicked();
    void on_pressed();
    void on_released();
};

// A line edit with a small button inside its right end.
class tbutt_edit : public tline_edit
{
    Q_OBJECT

public:
    tbutt_edit(const QString& button_text, QWidget* parent = nullptr, int width_class = 2);
    tbutt_edit(const QPixmap& picture, QWidget* parent = nullptr, int width_class = 2);

    void set_button_text(const QString& text);
    void set_button_tool_tip(const QString& tip);
    tpushbutton* button() const;
    int button_mode() const;

signals:
    void button_clicked();

protected:
    // Lets the helper call the protected hooks below.
    friend class tbutt_edit_impl;
    // Runs after button_clicked() has been emitted.
    virtual void on_button_clicked() {}
    virtual void on_button_pressed() {}
    virtual void on_button_released() {}

    void resizeEvent(QResizeEvent* event) override;

private:
    tbutt_edit_impl* m_impl;
};

// A file name with a folder button that opens a file dialog.
class tfilename_edit : public tbutt_edit
{
    Q_OBJECT

public:
    struct options
    {
        options();
        explicit options(const QString& filter);

        bool select_file = true;
        // True opens the chooser for existing files, false the one for saving.
        bool open_existing = true;
        // False asks for Qt's own dialog instead of the platform's.
        bool native_dialog = true;
        QString filter;
    };

    explicit tfilename_edit(const options& opts = options(), QWidget* parent = nullptr, int width_class = 2);

    const options& file_options() const { return m_options; }
    // The chooser's filter; pages set it again when the language changes.
    void set_filter(const QString& filter) { m_options.filter = filter; }

signals:
    // Sent only after a choice in the dialog, not when the text is typed or set by code.
    void file_selected();

protected:
    void on_button_clicked() override;

private:
    options m_options;
};
