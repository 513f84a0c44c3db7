/*
 * Places a push button inside the right end of a line edit and routes its clicks, presses and
 * releases to virtual hooks of the edit. The helper object owns the button's look, a caption or a
 * picture, and swaps icons while a picture button is held down. The file name variant overrides
 * the click hook to open a file dialog and writes the chosen path into the edit.
 */
#include "gui_base/tbutt_edit.h"

#include "gui_base/language_follower.h"

#include "gui_base/tpushbutton.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

// The edit is the parent of both helper and button, so they are destroyed with it.
tbutt_edit_impl::tbutt_edit_impl(tbutt_edit* edit, const QString& text)
    : QObject(edit), button(new tpushbutton(false, edit)), edit(edit)
{
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QPushButton::clicked, this, &tbutt_edit_impl::on_clicked);
    connect(button, &QPushButton::pressed, this, &tbutt_edit_impl::on_pressed);
    connect(button, &QPushButton::released, this, &tbutt_edit_impl::on_released);
    set_text(text);
}

void tbutt_edit_impl::set_text(const QString& text)
{
    // The icon is removed first, since a button can show both; mode 0 then stops the press
    // handlers from bringing it back.
    button->setIcon(QIcon());
    button->setText(text);
    mode = 0;
}

void tbutt_edit_impl::set_picture(const QPixmap& picture)
{
    button->setStyleSheet(QStringLiteral("QPushButton{border:none; padding:0px;}"));
    // A null picture leaves caption, icon and mode as they were; only the border style has
    // changed.
    if (picture.isNull())
        return;
    normal_icon = QIcon(picture);
    // The pressed look is the same picture moved by one pixel: what was at (0,0) lands at (1,1),
    // and the last row and column fall outside.
    QImage shifted(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shifted.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter painter(&shifted);
        painter.drawPixmap(QPointF(1.0, 1.0), picture);
    }
    pressed_icon = QIcon(QPixmap::fromImage(shifted));
    button->setText(QString());
    button->setIcon(normal_icon);
    mode = 1;
}

void tbutt_edit_impl::on_clicked()
{
    // Listeners of the signal run before the edit's own hook, so for a file name edit they run
    // before the dialog opens.
    emit edit->button_clicked();
    edit->on_button_clicked();
}

void tbutt_edit_impl::on_pressed()
{
    if (mode == 1)
        button->setIcon(pressed_icon);
    edit->on_button_pressed();
}

void tbutt_edit_impl::on_released()
{
    if (mode == 1)
        button->setIcon(normal_icon);
    edit->on_button_released();
}

tbutt_edit::tbutt_edit(const QString& button_text, QWidget* parent, int width_class)
    : tline_edit(width_class, parent), m_impl(new tbutt_edit_impl(this, button_text))
{
}

tbutt_edit::tbutt_edit(const QPixmap& picture, QWidget* parent, int width_class)
    : tline_edit(width_class, parent), m_impl(new tbutt_edit_impl(this, QString()))
{
    m_impl->set_picture(picture);
}

void tbutt_edit::set_button_text(const QString& text)
{
    m_impl->set_text(text);
}

void tbutt_edit::set_button_tool_tip(const QString& tip)
{
    m_impl->button->setToolTip(tip);
}

tpushbutton* tbutt_edit::button() const
{
    return m_impl->button;
}

int tbutt_edit::button_mode() const
{
    return m_impl->mode;
}

void tbutt_edit::resizeEvent(QResizeEvent* event)
{
    tline_edit::resizeEvent(event);
    // The button is a square two pixels lower than the edit. At 200 by 24 it is 22 by 22 at (178,
    // 1), and the right text margin of 22 keeps typed text from running under it.
    const int h = height();
    const int w = width();
    setTextMargins(0, 0, h - 2, 0);
    m_impl->button->resize(h - 2, h - 2);
    m_impl->button->move(w - h + 2, 1);
}

tfilename_edit::options::options()
    : filter(QCoreApplication::translate("tfilename_edit_cfg", "Все файлы (*.*)"))
{
}

tfilename_edit::options::options(const QString& filter) : filter(filter) {}

tfilename_edit::tfilename_edit(const options& opts, QWidget* parent, int width_class)
    : tbutt_edit(QPixmap(QStringLiteral(":/gui_base/folder")), parent, width_class), m_options(opts)
{
    // The tip is set inside the callback so that tr() is evaluated again for a new language.
    follow_language(this, [this] {
        set_button_tool_tip(m_options.select_file ? tr("Выбор файла") : tr("Выбор каталога"));
    });
}

void tfilename_edit::on_button_clicked()
{
    QFileDialog::Options dialog_options;
    if (!m_options.native_dialog)
        dialog_options |= QFileDialog::DontUseNativeDialog;
    QString path;
    // The current text is the starting path in both cases. The save dialog also accepts a name
    // that does not exist yet, and choosing an existing file asks no overwrite question here.
    if (m_options.open_existing) {
        path = QFileDialog::getOpenFileName(nullptr, QString(), text(), m_options.filter, nullptr, dialog_options);
    } else {
        path = QFileDialog::getSaveFileName(nullptr, QString(), text(), m_options.filter, nullptr,
                                            dialog_options | QFileDialog::DontConfirmOverwrite);
    }
    // An empty path means the user cancelled: the text stays and no signal is sent.
    if (path.isEmpty())
        return;
    // The text is set before the signal, so listeners can read the new path from the edit.
    setText(path);
    emit file_selected();
}
