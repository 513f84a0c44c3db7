/*
 * Buttons for the QDialogButtonBox values, with caption and icon each picked by a switch over the
 * value. Both lookups are static, so other code can use them without making a button. The
 * constructor applies them once, so a later change of language or application style doesn't update
 * the caption or icon of an existing button here.
 */
#include "gui_base/tstandardbutton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QStyle>

tstandardbutton::tstandardbutton(int standard_button, QWidget* parent)
    : tpushbutton(false, parent), m_standard_button(standard_button)
{
    // The base gets with_icon false although an icon is set here, so the button keeps the height
    // of the text-only kind.
    setIcon(standard_icon(standard_button));
    setText(standard_text(standard_button));
}

// QT_TRANSLATE_NOOP only marks a literal for the translation tools; the lookup itself happens
// once, at the end. Ok returns early because its lookup takes an extra disambiguation argument.
// NoButton and No have the same source text and so share a translation.
QString tstandardbutton::standard_text(int standard_button)
{
    const char* text = nullptr;
    switch (standard_button) {
    case QDialogButtonBox::NoButton: text = QT_TRANSLATE_NOOP("taction", "Нет"); break;
    // "Да" as well, but an acknowledgement: a language of its own may say Ok there.
    case QDialogButtonBox::Ok: return QCoreApplication::translate("taction", "Да", "Ok");
    case QDialogButtonBox::Save: text = QT_TRANSLATE_NOOP("taction", "Сохранить"); break;
    case QDialogButtonBox::SaveAll: text = QT_TRANSLATE_NOOP("taction", "Сохранить всё"); break;
    case QDialogButtonBox::Open: text = QT_TRANSLATE_NOOP("taction", "Открыть"); break;
    case QDialogButtonBox::Yes: text = QT_TRANSLATE_NOOP("taction", "Да"); break;
    case QDialogButtonBox::YesToAll: text = QT_TRANSLATE_NOOP("taction", "Да и для всех"); break;
    case QDialogButtonBox::No: text = QT_TRANSLATE_NOOP("taction", "Нет"); break;
    case QDialogButtonBox::NoToAll: text = QT_TRANSLATE_NOOP("taction", "Нет и для всех"); break;
    case QDialogButtonBox::Abort: text = QT_TRANSLATE_NOOP("taction", "Прервать"); break;
    case QDialogButtonBox::Retry: text = QT_TRANSLATE_NOOP("taction", "Повтор"); break;
    case QDialogButtonBox::Ignore: text = QT_TRANSLATE_NOOP("taction", "Игнорировать"); break;
    case QDialogButtonBox::Close: text = QT_TRANSLATE_NOOP("taction", "Закрыть"); break;
    case QDialogButtonBox::Cancel: text = QT_TRANSLATE_NOOP("taction", "Отмена"); break;
    case QDialogButtonBox::Discard: text = QT_TRANSLATE_NOOP("taction", "Отказаться"); break;
    case QDialogButtonBox::Help: text = QT_TRANSLATE_NOOP("taction", "Помощь"); break;
    case QDialogButtonBox::Apply: text = QT_TRANSLATE_NOOP("taction", "Применить"); break;
    case QDialogButtonBox::Reset: text = QT_TRANSLATE_NOOP("taction", "Сброс"); break;
    case QDialogButtonBox::RestoreDefaults:
        text = QT_TRANSLATE_NOOP("taction", "Восстановить по умолчанию");
        break;
    // Leaves before the lookup, while text is still null. A combination such as Ok | Cancel
    // matches no case and ends here too.
    default: return QString();
    }
    return QCoreApplication::translate("taction", text);
}

QIcon tstandardbutton::standard_icon(int standard_button)
{
    // Values without a case below, such as Retry or SaveAll, keep this icon even though they have
    // a caption.
    QStyle::StandardPixmap kind = QStyle::SP_TitleBarMenuButton;
    switch (standard_button) {
    case QDialogButtonBox::Ok: kind = QStyle::SP_DialogOkButton; break;
    case QDialogButtonBox::Save: kind = QStyle::SP_DialogSaveButton; break;
    case QDialogButtonBox::Open: kind = QStyle::SP_DialogOpenButton; break;
    case QDialogButtonBox::Yes: kind = QStyle::SP_DialogYesButton; break;
    case QDialogButtonBox::No: kind = QStyle::SP_DialogNoButton; break;
    case QDialogButtonBox::Close: kind = QStyle::SP_DialogCloseButton; break;
    case QDialogButtonBox::Cancel: kind = QStyle::SP_DialogCancelButton; break;
    case QDialogButtonBox::Discard: kind = QStyle::SP_DialogDiscardButton; break;
    case QDialogButtonBox::Help: kind = QStyle::SP_DialogHelpButton; break;
    case QDialogButtonBox::Apply: kind = QStyle::SP_DialogApplyButton; break;
    case QDialogButtonBox::Reset: kind = QStyle::SP_DialogResetButton; break;
    default: break;
    }
    // Asks the application's style, so a style set on a single widget has no effect on the icon.
    return QApplication::style()->standardIcon(kind);
}
