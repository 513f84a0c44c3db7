/*
 * Thin QAction subclasses: one with the usual constructors, one that is a menu or toolbar
 * separator from construction.
 */
#pragma once

#include <QAction>

class taction : public QAction
{
    Q_OBJECT

public:
    explicit taction(QObject* parent = nullptr);
    taction(const QString& text, QObject* parent = nullptr);
    taction(const QIcon& icon, const QString& text, QObject* parent = nullptr);
};

class SeparatorAction : public QAction
{
    Q_OBJECT

public:
    explicit SeparatorAction(QObject* parent = nullptr);
};
