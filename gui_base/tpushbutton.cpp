/*
 * Push buttons that share one height per kind, and the link between a button and a QAction. The
 * first size request under a style measures a probe button and caches its height; later requests
 * reuse it whatever their text, until the application style changes. Binding runs through Qt's
 * action events: adding an action connects clicks to it, a change of the bound action is copied to
 * the button, and removal drops the link.
 */
#include "gui_base/tpushbutton.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace {

// One cached height per kind. QPointer forgets a destroyed style, so a new style that happens
// to reuse the old address is still measured again.
struct cached_height
{
    int height = 0;
    QPointer<QStyle> style;
};

cached_height g_height_with_icon;
cached_height g_height_text_only;

int measured_height(cached_height& cache, bool with_icon, const QString& text)
{
    QStyle* current = QApplication::style();
    if (!cache.style.isNull() && cache.style == current)
        return cache.height;

    // A plain QPushButton, because tpushbutton's sizeHint would call back into this function. "X"
    // gives an empty caption a line of text to measure.
    QPushButton probe(text.isEmpty() ? QStringLiteral("X") : text);
    if (with_icon) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        probe.setIcon(QIcon(blank));
    }
    cache.height = probe.sizeHint().height();
    cache.style = current;
    return cache.height;
}

} // namespace

int button_height_with_icon(const QString& text)
{
    return measured_height(g_height_with_icon, true, text);
}

int button_height_text_only(const QString& text)
{
    return measured_height(g_height_text_only, false, text);
}

tpushbutton::tpushbutton(bool with_icon, QWidget* parent) : QPushButton(parent), m_with_icon(with_icon)
{
    init();
}

tpushbutton::tpushbutton(bool with_icon, const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_with_icon(with_icon)
{
    init();
}

tpushbutton::tpushbutton(bool with_icon, const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), m_with_icon(with_icon)
{
    init();
}

void tpushbutton::init()
{
    setAutoDefault(true);
    setIconSize(QSize(16, 16));
}

QSize tpushbutton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    // The constructor's flag picks the height, not the presence of an icon; the width remains the
    // button's own.
    hint.setHeight(m_with_icon ? button_height_with_icon(text()) : button_height_text_only(text()));
    return hint;
}

void tpushbutton::set_action(QAction* action)
{
    if (!action)
        return;
    // addAction delivers ActionAdded before it returns, so the click connection is made in
    // actionEvent, not here.
    if (!actions().contains(action))
        addAction(action);
    m_action = action;
    mirror_action();
}

// Needs a non-null m_action. A "Save" action with Ctrl+S gives the caption "Save (Ctrl+S)".
void tpushbutton::mirror_action()
{
    QString caption = m_action->text();
    const QKeySequence shortcut = m_action->shortcut();
    if (!shortcut.isEmpty())
        caption += QStringLiteral(" (") + shortcut.toString(QKeySequence::PortableText) + QStringLiteral(")");
    setText(caption);
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip());
    setStatusTip(m_action->statusTip());
    setWhatsThis(m_action->whatsThis());
    setCheckable(m_action->isCheckable());
    // Has to follow setCheckable, as a button that isn't checkable ignores setChecked.
    setChecked(m_action->isChecked());
    setEnabled(m_action->isEnabled());
}

void tpushbutton::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionChanged:
        if (action && action == m_action)
            mirror_action();
        break;
    case QEvent::ActionAdded:
        // UniqueConnection keeps a repeated add from firing the action twice per click.
        if (action)
            connect(this, &QAbstractButton::clicked, action, &QAction::triggered, Qt::UniqueConnection);
        break;
    case QEvent::ActionRemoved:
        // The button doesn't own the action, so it must forget the pointer once the action has
        // left it.
        if (action == m_action)
            m_action = nullptr;
        if (action)
            disconnect(this, &QAbstractButton::clicked, action, &QAction::triggered);
        break;
    default:
        break;
    }
    QPushButton::actionEvent(event);
}

tpicturebutton::tpicturebutton(const QPixmap& picture, bool with_icon)
    : tpushbutton(with_icon, nullptr), m_with_icon(with_icon)
{
    setIcon(QIcon(picture));
}

// The shared height serves for both sides, so the picture's size has no influence.
QSize tpicturebutton::sizeHint() const
{
    const int side = m_with_icon ? button_height_with_icon(text()) : button_height_text_only(text());
    return QSize(side, side);
}
