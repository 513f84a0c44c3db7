/*
 * Line edits for three-letter language and country codes, with completion, a choice dialog and an
 * optional companion button that shows the name of the code. Typed, completed and chosen codes all
 * end up as the edit's text, and textChanged then refreshes the companion. check_code() packs that
 * text into an integer on demand, so no separate copy of the code has to be kept in step. The two
 * classes work alike and differ in their tables, dialogs and expected letter case.
 */
#include "dvb/widgets/attrs/tiso_edits.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QCoreApplication>
#include <QPixmap>

#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/widgets/iso/tiso_dialogs.h"

namespace {

// Three ASCII letters packed as typed; *other_case when one of them is not in the wanted case.
uint32_t pack_letters(const QString& text, bool want_lower, bool* other_case)
{
    *other_case = false;
    // 0 can serve as the failure result because three letters never pack to 0.
    if (text.size() != 3)
        return 0;
    uint32_t code = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool lower = u >= 'a' && u <= 'z';
        const bool upper = u >= 'A' && u <= 'Z';
        if (!lower && !upper)
            return 0;
        // Wrong case is only noted, not rejected or converted.
        if (want_lower ? upper : lower)
            *other_case = true;
        // The first letter ends up in the highest of the three bytes: "rus" gives 0x727573, and
        // "Rus" gives 0x527573 with the case flag set when lower case is wanted.
        code = (code << 8) | uint32_t(u);
    }
    return code;
}

// Settings shared by both edits. The completer is a child of the edit and ignores case, so typing
// "RU" also offers "rus".
void setup_edit(tbutt_edit* edit, QAbstractButton* companion, const QString& tip,
                const QStringList& codes)
{
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->set_button_tool_tip(tip);
    auto* completer = new QCompleter(codes, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
    // Room for six characters plus the edit's own height in extra width.
    edit->setMinimumWidth(edit->sizeHint().height() +
                          edit->fontMetrics().horizontalAdvance(QStringLiteral(" 0000 ")));
    if (companion) {
        companion->setToolTip(tip);
        companion->setMaximumHeight(edit->sizeHint().height());
    }
}

QWidget* dialog_parent(QWidget* edit)
{
    // An edit without a parent widget acts as the dialog's parent itself.
    return edit->parentWidget() ? edit->parentWidget() : edit;
}

}  // namespace

tiso_639_2_edit::tiso_639_2_edit(QAbstractButton* companion, QWidget* parent, int width_class)
    : tbutt_edit(QPixmap(QStringLiteral(":/gui_common/ru_ukr")), parent, width_class),
      m_companion(companion)
{
    setup_edit(this, companion, QCoreApplication::translate("tiso_639", "Выбор языка из списка"),
               tiso_639::codes());
    // Without a companion nothing is connected, since the text handler does nothing but label that
    // button. The button is not owned here and has to stay alive while the text can change.
    if (companion) {
        connect(this, &QLineEdit::textChanged, this, &tiso_639_2_edit::on_text_changed);
        connect(companion, &QAbstractButton::clicked, this,
                &tiso_639_2_edit::on_ex_button_clicked);
        // Gives the button its label at once; otherwise it would stay unlabelled until the first
        // edit.
        on_text_changed(text());
    }
}

uint32_t tiso_639_2_edit::check_code(QString* hint, QString* warning) const
{
    if (hint)
        *hint = QCoreApplication::translate(
            "tiso_639", "Введите 3 латинских символа без пробелов в нижнем регистре\n"
                        "или выберите язык из списка");
    if (warning)
        warning->clear();
    bool other_case = false;
    const uint32_t code = pack_letters(text(), true, &other_case);
    // The code is tested first because pack_letters() may set the case flag before it meets a bad
    // character, as in "Ru1", where it returns 0.
    if (code && other_case && warning)
        *warning = tr("Код содержит символы в верхнем регистре");
    return code;
}

void tiso_639_2_edit::on_text_changed(const QString& text)
{
    if (!m_companion)
        return;
    // Only the length is checked before the lookup; shorter or longer text shows dashes.
    m_companion->setText(text.size() == 3 ? tiso_639::display_name_of_text(text)
                                          : QStringLiteral("---"));
}

void tiso_639_2_edit::on_ex_button_clicked()
{
    // The companion and the edit's built-in button share one path to the dialog.
    on_button_clicked();
}

void tiso_639_2_edit::on_button_clicked()
{
    const QString chosen = tiso_639_2_dlg::choose_code_text(text(), dialog_parent(this));
    // An empty result leaves the text alone. Skipping an equal code preserves the cursor position
    // and undo history, which setText() would reset.
    if (!chosen.isEmpty() && chosen != text())
        setText(chosen);
}

tiso_3166_edit::tiso_3166_edit(QAbstractButton* companion, QWidget* parent, int width_class)
    : tbutt_edit(QPixmap(QStringLiteral(":/gui_common/ru_ukr")), parent, width_class),
      m_companion(companion)
{
    setup_edit(this, companion,
               QCoreApplication::translate("tiso_3166", "Выбор страны из списка"),
               tiso_3166::codes());
    // As for languages, the companion is labelled and connected only when there is one.
    if (companion) {
        connect(this, &QLineEdit::textChanged, this, &tiso_3166_edit::on_text_changed);
        connect(companion, &QAbstractButton::clicked, this,
                &tiso_3166_edit::on_ex_button_clicked);
        on_text_changed(text());
    }
}

uint32_t tiso_3166_edit::check_code(QString* hint, QString* warning) const
{
    if (hint)
        *hint = QCoreApplication::translate(
            "tiso_3166", "Введите 3 латинских символа без пробелов в верхнем регистре\n"
                         "или выберите страну из списка");
    if (warning)
        warning->clear();
    bool other_case = false;
    // Here lower case is the unwanted one: "RUs" is still packed, to 0x525573, but draws the
    // warning.
    const uint32_t code = pack_letters(text(), false, &other_case);
    if (code && other_case && warning)
        *warning = tr("Код содержит символы в нижнем регистре");
    return code;
}

void tiso_3166_edit::on_text_changed(const QString& text)
{
    if (!m_companion)
        return;
    m_companion->setText(text.size() == 3 ? tiso_3166::display_name_of_text(text)
                                          : QStringLiteral("---"));
}

void tiso_3166_edit::on_ex_button_clicked()
{
    on_button_clicked();
}

void tiso_3166_edit::on_button_clicked()
{
    const QString chosen = tiso_3166_dlg::choose_code_text(text(), dialog_parent(this));
    // setText() emits textChanged, so a newly chosen country also updates the companion's label.
    if (!chosen.isEmpty() && chosen != text())
        setText(chosen);
}

void tiso_edit_set_code(QLineEdit* edit, uint32_t code)
{
    // A null edit is ignored. On either code edit the new text also refreshes the companion's
    // name.
    if (edit)
        edit->setText(iso_code_to_qstring(code));
}
