/*
 * Builds and runs the program's modal message boxes. The static functions choose a type, a button
 * set and a default button and pass them to run, which builds the box, runs it and returns its
 * result. The constructor fills a grid: icon and text in row 0, buttons in row 1 and, for detailed
 * errors only, a hidden text view in row 2. The button slots end the box through done, and the
 * question functions reduce the result to the answers they offer.
 */
#include "gui_base/msgbox.h"

#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/twidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>

namespace {

// Above this width a one-line text is wrapped rather than stretching the box off the screen.
constexpr int kMaxTextWidth = 560;

// TypeMessageWarning is titled as a plain message although box_icon gives it the warning icon. An
// unknown type gets an empty title.
QString box_title(int type)
{
    switch (type) {
    case MsgBox::TypeMessage:
    case MsgBox::TypeMessageWarning: return QCoreApplication::translate("QObject", "Сообщение");
    case MsgBox::TypeWarning: return QCoreApplication::translate("QObject", "Предупреждение");
    case MsgBox::TypeError:
    case MsgBox::TypeErrorDetailed: return QCoreApplication::translate("QObject", "Ошибка");
    case MsgBox::TypeQuestionWarning:
    case MsgBox::TypeQuestion: return QCoreApplication::translate("QObject", "Подтверждение");
    default: return QString();
    }
}

// Questions share the information icon unless they are of the warning kind. An unknown type gives
// a null pixmap, which the caller leaves unset.
QPixmap box_icon(const QStyle* style, int type)
{
    QStyle::StandardPixmap kind;
    switch (type) {
    case MsgBox::TypeMessage:
    case MsgBox::TypeQuestion: kind = QStyle::SP_MessageBoxInformation; break;
    case MsgBox::TypeWarning:
    case MsgBox::TypeMessageWarning:
    case MsgBox::TypeQuestionWarning: kind = QStyle::SP_MessageBoxWarning; break;
    case MsgBox::TypeError:
    case MsgBox::TypeErrorDetailed: kind = QStyle::SP_MessageBoxCritical; break;
    default: return QPixmap();
    }
    // Takes the size from the style, so the icon matches the platform's own message boxes.
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(kind).pixmap(size, size);
}

// Enter presses the default button and Space the focused one, so both roles go to the same button.
void make_default(QPushButton* b)
{
    b->setDefault(true);
    b->setFocus();
}

// The text beside the box's icon, in the first row of the grid.
void add_text_and_icon(MsgBox* box, QGridLayout* grid, int type, const QString& text)
{
    auto* text_label = new tlabel(box);
    text_label->setObjectName(QStringLiteral("msgbox_text"));
    // Plain text: no markup, no links, whatever a device or a file put into the text.
    text_label->setTextFormat(Qt::PlainText);
    text_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_label->setText(text);
    // Measured while wrapping is still off, so this is the width of the longest line. A text 900
    // wide is wrapped at no less than 560; one of 300 keeps its width.
    if (text_label->sizeHint().width() > kMaxTextWidth) {
        text_label->setWordWrap(true);
        // A wrapping label may be laid out much narrower than its text; the minimum keeps the box
        // from becoming tall and thin.
        text_label->setMinimumWidth(kMaxTextWidth);
    }
    auto* icon_label = new tlabel(box);
    icon_label->setObjectName(QStringLiteral("msgbox_icon"));
    icon_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(icon_label, 0, 0);
    grid->addWidget(text_label, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    box->setWindowTitle(box_title(type));
    const QPixmap icon = box_icon(box->style(), type);
    if (!icon.isNull())
        icon_label->setPixmap(icon);
}

// Must run before add_buttons, since the row fills from the left. The button does not know the
// details view: its toggling is relayed through the box's showDetails signal, to which
// add_details_view connects the view.
void add_details_button(MsgBox* box, QHBoxLayout* row)
{
    auto* details = new tpushbutton(false, QCoreApplication::translate("QObject", "Подробности"), box);
    details->setObjectName(QStringLiteral("msgbox_details_button"));
    details->setCheckable(true);
    details->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    row->addWidget(details);
    QObject::connect(details, &QAbstractButton::toggled, box, &MsgBox::showDetails);
    // Once opened, the details stay open.
    QObject::connect(details, &QAbstractButton::toggled, details, [details] { details->setEnabled(false); });
}

// The slot is one of the box's onYes, onNo and onCancel, so a click closes the box with the
// matching result. The Maximum policy keeps the button from growing beyond its size hint.
tstandardbutton* new_button(MsgBox* box, int id, void (MsgBox::*slot)(), const char* name)
{
    auto* b = new tstandardbutton(id, box);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    QObject::connect(b, &QAbstractButton::clicked, box, slot);
    return b;
}

// The set's buttons, centred in the row, and the default among them.
void add_buttons(MsgBox* box, QHBoxLayout* row, int type, int buttons, int default_button)
{
    // Every box says "Да" on its affirmative button, the Ok button. Where it answers a question
    // it takes Yes's caption, so that other languages can tell an answer from an acknowledgement.
    tstandardbutton* yes = new_button(box, QDialogButtonBox::Ok, &MsgBox::onYes, "msgbox_yes");
    if (buttons != MsgBox::SetOk)
        yes->setText(tstandardbutton::standard_text(QDialogButtonBox::Yes));
    row->addStretch();
    row->addWidget(yes);
    switch (buttons) {
    case MsgBox::SetOk:
        // A stretch on both sides centres the button. A detailed error has its details button at
        // the left, so the missing second stretch leaves Ok at the right edge.
        if (type != MsgBox::TypeErrorDetailed)
            row->addStretch();
        // With a single button the default_button argument has no effect.
        make_default(yes);
        break;
    case MsgBox::SetYesNo:
    case MsgBox::SetYesCancel: {
        tstandardbutton* second =
            buttons == MsgBox::SetYesNo
                ? new_button(box, QDialogButtonBox::No, &MsgBox::onNo, "msgbox_no")
                : new_button(box, QDialogButtonBox::Cancel, &MsgBox::onCancel, "msgbox_cancel");
        row->addWidget(second);
        row->addStretch();
        // A default other than ResultYes selects the second button, so a value that does not
        // belong to the set falls on the negative answer.
        make_default(default_button == MsgBox::ResultYes ? static_cast<QPushButton*>(yes) : second);
        break;
    }
    case MsgBox::SetYesNoCancel: {
        auto* no = new_button(box, QDialogButtonBox::No, &MsgBox::onNo, "msgbox_no");
        auto* cancel = new_button(box, QDialogButtonBox::Cancel, &MsgBox::onCancel, "msgbox_cancel");
        row->addWidget(no);
        row->addWidget(cancel);
        row->addStretch();
        // Unlike the two-button sets, this one makes no button the default when the value is none
        // of the three results.
        if (default_button == MsgBox::ResultYes)
            make_default(yes);
        else if (default_button == MsgBox::ResultNo)
            make_default(no);
        else if (default_button == MsgBox::ResultCancel)
            make_default(cancel);
        break;
    }
    default:
        break;
    }
}

// The hidden details below the buttons.
void add_details_view(MsgBox* box, QGridLayout* grid)
{
    auto* details = new ttext_edit(box);
    details->setObjectName(QStringLiteral("msgbox_details"));
    // Hidden explicitly, because a child that is not would appear together with the box.
    details->hide();
    details->setReadOnly(true);
    details->setMinimumHeight(200);
    // Long lines keep their form and scroll sideways.
    details->setLineWrapMode(QTextEdit::NoWrap);
    grid->addWidget(details, 2, 0, 1, 2);
    // Connected while the box is being built, so the text that run emits afterwards finds the view
    // ready.
    QObject::connect(box, &MsgBox::messageEx, details, &QTextEdit::setPlainText);
    QObject::connect(box, &MsgBox::showDetails, details, &QWidget::setVisible);
}

}  // namespace

// On Windows the hint gives the box a thin frame that the user cannot drag to another size.
const Qt::WindowFlags MsgBox::window_flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

MsgBox::MsgBox(QWidget* parent, int type, int buttons, int default_button, const QString& text)
    : tdialog(parent, window_flags)
{
    if (type == TypeErrorDetailed)
        setMinimumWidth(250);
    auto* grid = new QGridLayout(this);
    add_text_and_icon(this, grid, type, text);
    auto* row = new QHBoxLayout();
    grid->addLayout(row, 1, 0, 1, 2);
    if (type == TypeErrorDetailed)
        add_details_button(this, row);
    add_buttons(this, row, type, buttons, default_button);
    if (type == TypeErrorDetailed)
        add_details_view(this, grid);
}

void MsgBox::onCancel()
{
    done(ResultCancel);
}

void MsgBox::onNo()
{
    done(ResultNo);
}

void MsgBox::onYes()
{
    done(ResultYes);
}

// Blocks until the box is closed. A non-null details text only shows with TypeErrorDetailed, the
// one type whose constructor path makes a view for it.
int MsgBox::run(QWidget* parent, int type, int buttons, int default_button, const QString& text,
                const QString* details)
{
    // On the heap under a guarded pointer: a parent destroyed during exec deletes its child box
    // too, and a box on the stack would then be destroyed twice.
    QPointer<MsgBox> box = new MsgBox(parent, type, buttons, default_button, text);
    // Must come after construction, which makes the connection, and before exec, which does not
    // return until the box closes.
    if (details)
        emit box->messageEx(*details);
    const int result = box->exec();
    delete box.data();  // null when the parent went away during the modal run
    return result;
}

int MsgBox::error(QWidget* parent, const QString& text)
{
    // Sounds before run, since run returns only when the user has closed the box.
    QApplication::beep();
    return run(parent, TypeError, SetOk, ResultYes, text);
}

void MsgBox::errorDetailed(QWidget* parent, const QString& text, const QString& details)
{
    QApplication::beep();
    run(parent, TypeErrorDetailed, SetOk, ResultYes, text, &details);
}

void MsgBox::message(QWidget* parent, const QString& text)
{
    run(parent, TypeMessage, SetOk, ResultYes, text);
}

void MsgBox::warningMessage(QWidget* parent, const QString& text)
{
    run(parent, TypeMessageWarning, SetOk, ResultYes, text);
}

int MsgBox::questionYesNo(QWidget* parent, const QString& text, int default_button,
                          bool warning_icon)
{
    const int r = run(parent, warning_icon ? TypeQuestionWarning : TypeQuestion, SetYesNo,
                      default_button, text);
    // A result other than ResultYes, such as that of a box closed without pressing a button,
    // counts as No, so callers have just two cases to handle.
    return r == ResultYes ? ResultYes : ResultNo;
}

int MsgBox::questionYesCancel(QWidget* parent, const QString& text, int default_button,
                              bool warning_icon)
{
    const int r = run(parent, warning_icon ? TypeQuestionWarning : TypeQuestion, SetYesCancel,
                      default_button, text);
    // Here the answer for everything but Yes is Cancel.
    return r == ResultYes ? ResultYes : ResultCancel;
}

int MsgBox::questionYesNoCancel(QWidget* parent, const QString& text, int default_button,
                                bool warning_icon)
{
    const int r = run(parent, warning_icon ? TypeQuestionWarning : TypeQuestion, SetYesNoCancel,
                      default_button, text);
    // No must be an explicit choice: closing the box without a button gives Cancel and not No.
    return (r == ResultYes || r == ResultNo) ? r : ResultCancel;
}
