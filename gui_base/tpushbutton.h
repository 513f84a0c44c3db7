#pragma once

#include <QPixmap>
#include <QPushButton>

class QAction;
class QActionEvent;

// Uniform push-button heights, measured once per application style.
int button_height_with_icon(const QString& text);
int button_height_text_only(const QString& text);

// The system's push button: every button of a kind has the same height, with or without an
// icon, and a button can mirror and trigger an action.
class tpushbutton : public QPushButton
{
    Q_OBJECT

public:
    explicit tpushbutton(bool with_icon, QWidget* parent = nullptr);
    tpushbutton(bool with_icon, const QString& text, QWidget* parent = nullptr);
    tpushbutton(bool with_icon, const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    void set_action(QAction* action);
    QAction* bound_action() const { return m_action; }
    bool with_icon() const { return m_with_icon; }

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void init();
    void mirror_action();

    QAction* m_action = nullptr;
    bool m_with_icon;
};

// A square picture button.
class tpicturebutton : public tpushbutton
{
    Q_OBJECT

public:
    tpicturebutton(const QPixmap& picture, bool with_icon);

    QSize sizeHint() const override;

private:
    bool m_with_icon;
};
