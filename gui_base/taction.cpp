/*
 * Passes its arguments on to QAction; the separator variant also marks itself as a separator when
 * built.
 */
#include "gui_base/taction.h"

taction::taction(QObject* parent) : QAction(parent) {}

taction::taction(const QString& text, QObject* parent) : QAction(text, parent) {}

taction::taction(const QIcon& icon, const QString& text, QObject* parent) : QAction(icon, text, parent) {}

SeparatorAction::SeparatorAction(QObject* parent) : QAction(parent)
{
    setSeparator(true);
}
