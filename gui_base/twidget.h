/*
 * Gives the plain Qt widgets a family of project types, thin subclasses that pass their arguments
 * on to the Qt constructor. A few fix a default on the way: no progress text, no margins around a
 * stack, localized digits in a spin box. The indicator label is the one with state of its own, and
 * its size hint follows the push buttons.
 */
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QWidget>

// Primes the uniform push-button heights; called once at start-up, before the first window.
void gui_base_init_metrics();

class twidget : public QWidget
{
    Q_OBJECT

public:
    explicit twidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QWidget(parent, flags)
    {
    }
};

class tlabel : public QLabel
{
    Q_OBJECT

public:
    explicit tlabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QLabel(parent, flags)
    {
    }
    tlabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QLabel(text, parent, flags)
    {
    }
    tlabel(const QPixmap& pixmap, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QLabel(parent, flags)
    {
        // QLabel has no constructor from a pixmap, so it starts empty and gets the picture here.
        setPixmap(pixmap);
    }
};

class tgroupbox : public QGroupBox
{
    Q_OBJECT

public:
    explicit tgroupbox(QWidget* parent = nullptr) : QGroupBox(parent) {}
    tgroupbox(const QString& title, QWidget* parent = nullptr) : QGroupBox(title, parent) {}
};

class tspinbox : public QSpinBox
{
    Q_OBJECT

public:
    explicit tspinbox(QWidget* parent = nullptr) : QSpinBox(parent) {}
};

// Shows values with the digit grouping of the current locale.
class LocalizedSpinBox : public tspinbox
{
    Q_OBJECT

public:
    explicit LocalizedSpinBox(QWidget* parent = nullptr) : tspinbox(parent) {}

protected:
    // Called by QSpinBox when it needs the text for a value; the number itself is unaffected.
    QString textFromValue(int value) const override;
};

class tsplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit tsplitter(QWidget* parent = nullptr) : QSplitter(parent) {}
    tsplitter(Qt::Orientation orientation, QWidget* parent = nullptr) : QSplitter(orientation, parent)
    {
    }
};

class tstackedwidget : public QStackedWidget
{
    Q_OBJECT

public:
    explicit tstackedwidget(QWidget* parent = nullptr) : QStackedWidget(parent)
    {
        setContentsMargins(0, 0, 0, 0);
    }
};

class ttoolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit ttoolbar(QWidget* parent = nullptr) : QToolBar(parent) {}
};

// A progress bar without the percentage text.
class tprogressbar : public QProgressBar
{
    Q_OBJECT

public:
    explicit tprogressbar(QWidget* parent = nullptr) : QProgressBar(parent) { setTextVisible(false); }
};

class tpicture_label : public tlabel
{
    Q_OBJECT

public:
    explicit tpicture_label(QWidget* parent = nullptr) : tlabel(parent) {}
};

// A red/green indicator as tall as the push buttons beside it.
class tsemaphore_label : public tpicture_label
{
    Q_OBJECT

public:
    // The values that set_state compares with; 1 has no picture.
    enum { state_red = 0, state_green = 2 };

    // Creates the label without a parent, so a layout or the caller has to take it over.
    tsemaphore_label(int state, bool icon_height);

    void set_state(int state);
    int state() const { return m_state; }

    QSize sizeHint() const override;

private:
    // Chooses the height of buttons with an icon, or of text-only ones, as the side of the square.
    bool m_icon_height;
    int m_state = 0;
};
