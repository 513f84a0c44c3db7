#pragma once

#include <cstdint>

#include "gui_base/tbutt_edit.h"

class QAbstractButton;
class QLineEdit;

// ISO 639-2 language and ISO 3166 country codes, typed (with completion) or chosen from the
// list. An optional companion button placed by the owner shows the name of the typed code and
// opens the list too.
class tiso_639_2_edit : public tbutt_edit
{
    Q_OBJECT

public:
    explicit tiso_639_2_edit(QAbstractButton* companion = nullptr, QWidget* parent = nullptr,
                             int width_class = 2);
    // 0 unless the text is three ASCII letters; the hint is always set, the warning when a
    // letter is upper case.
    uint32_t check_code(QString* hint, QString* warning) const;

public slots:
    void on_text_changed(const QString& text);
    void on_ex_button_clicked();

protected:
    void on_button_clicked() override;

private:
    QAbstractButton* m_companion;
};

class tiso_3166_edit : public tbutt_edit
{
    Q_OBJECT

public:
    explicit tiso_3166_edit(QAbstractButton* companion = nullptr, QWidget* parent = nullptr,
                            int width_class = 2);
    // As for languages, with the warning for a lower-case letter.
    uint32_t check_code(QString* hint, QString* warning) const;

public slots:
    void on_text_changed(const QString& text);
    void on_ex_button_clicked();

protected:
    void on_button_clicked() override;

private:
    QAbstractButton* m_companion;
};

// The three characters of a packed code; '?' for a byte that is not printable.
void tiso_edit_set_code(QLineEdit* edit, uint32_t code);
