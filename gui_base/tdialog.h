#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QHBoxLayout;
class QLayout;
class QSignalMapper;

// Base of every dialog: no "?" button in the title bar.
class tdialog : public QDialog
{
    Q_OBJECT

public:
    explicit tdialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Adopts the layout's size and centres the frame over w (when given).
    void center_over(QWidget* w);
};

// A dialog assembled from hooks: the main area, then one button row with extra buttons on the
// left and right and the standard buttons of a mask. The derived constructor calls
// create_layout() once, at its end.
class txdialog : public tdialog
{
    Q_OBJECT

public:
    struct std_button_set
    {
        int buttons;         // mask of QDialogButtonBox values
        int default_button;  // not read by the layout
        int flag;            // not read by the layout
    };

    struct ex_button
    {
        QAbstractButton* button;
        int id;  // what on_ex_button_click receives
    };

    explicit txdialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void create_layout();

    virtual std_button_set std_buttons();
    virtual QList<ex_button> ex_buttons_left();
    virtual QList<ex_button> ex_buttons_right();
    virtual void buttons_begin(QHBoxLayout* row);
    virtual void buttons_middle(QHBoxLayout* row);
    virtual void buttons_before_std(QHBoxLayout* row);
    virtual void buttons_end(QHBoxLayout* row);
    virtual QLayout* main_layout();
    virtual QWidget* main_widget();

public slots:
    virtual void on_ex_button_click(int id);
    // Standard buttons that neither accept nor reject report here with their value.
    virtual void on_std_button_clicked(int standard_button);

private:
    void add_ex_buttons(QHBoxLayout* row, const QList<ex_button>& buttons);

    QSignalMapper* m_ex_mapper;
    QSignalMapper* m_std_mapper;
};
