/*
 * Thin subclasses of three Qt button classes that pass their constructor arguments on and add no
 * state or behaviour. Each has its own meta-object, so qobject_cast can tell it from the plain Qt
 * class.
 */
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

class tradiobutton : public QRadioButton
{
    Q_OBJECT

public:
    explicit tradiobutton(QWidget* parent = nullptr) : QRadioButton(parent) {}
    tradiobutton(const QString& text, QWidget* parent = nullptr) : QRadioButton(text, parent) {}
};

class tcheckbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit tcheckbox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    tcheckbox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
};

class tbuttongroup : public QButtonGroup
{
    Q_OBJECT

public:
    explicit tbuttongroup(QObject* parent = nullptr) : QButtonGroup(parent) {}
};
