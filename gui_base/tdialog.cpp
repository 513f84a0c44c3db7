/*
 * Builds dialogs from virtual hooks. create_layout() asks the hooks for the main area, the extra
 * buttons and the mask of standard buttons, then places the button row under the main area. Clicks
 * that accept or reject go straight to QDialog; the others pass through two signal mappers, which
 * turn a button into an id for the matching handler. The hooks reach a derived class's overrides
 * only once its own constructor is running, so a base constructor must not make the call.
 */
#include "gui_base/tdialog.h"

#include "gui_base/tstandardbutton.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalMapper>

tdialog::tdialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void tdialog::center_over(QWidget* w)
{
    // Comes first because the centring needs the final size, and runs without w too, so the dialog
    // still fits its contents.
    adjustSize();
    if (!w)
        return;
    const QRect outer = w->frameGeometry();
    const QRect own = frameGeometry();
    // An outer left of 100 and width of 800 with an own width of 300 give x = 100 + 500 / 2 = 350.
    move(outer.left() + (outer.width() - own.width()) / 2,
         outer.top() + (outer.height() - own.height()) / 2);
}

txdialog::txdialog(QWidget* parent, Qt::WindowFlags flags)
    : tdialog(parent, flags), m_ex_mapper(new QSignalMapper(this)),
      m_std_mapper(new QSignalMapper(this))
{
}

txdialog::std_button_set txdialog::std_buttons()
{
    return {QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Ok, 1};
}

QList<txdialog::ex_button> txdialog::ex_buttons_left()
{
    return {};
}

QList<txdialog::ex_button> txdialog::ex_buttons_right()
{
    return {};
}

void txdialog::buttons_begin(QHBoxLayout*) {}

void txdialog::buttons_middle(QHBoxLayout* row)
{
    // The stretch takes up the spare width and so pushes whatever follows to the right edge.
    row->addStretch(0);
}

void txdialog::buttons_before_std(QHBoxLayout*) {}

void txdialog::buttons_end(QHBoxLayout*) {}

QLayout* txdialog::main_layout()
{
    return nullptr;
}

QWidget* txdialog::main_widget()
{
    return nullptr;
}

void txdialog::on_ex_button_click(int) {}

void txdialog::on_std_button_clicked(int) {}

void txdialog::add_ex_buttons(QHBoxLayout* row, const QList<ex_button>& buttons)
{
    for (const ex_button& b : buttons) {
        // A null button is skipped, so a hook may leave gaps in its list.
        if (!b.button)
            continue;
        connect(b.button, &QAbstractButton::clicked, m_ex_mapper,
                qOverload<>(&QSignalMapper::map));
        m_ex_mapper->setMapping(b.button, b.id);
        row->addWidget(b.button);
    }
}

void txdialog::create_layout()
{
    auto* grid = new QGridLayout(this);
    int button_row = 0;
    // A layout takes precedence: main_widget() is asked only when there is none. With neither, the
    // button row moves up to grid row 0.
    if (QLayout* main = main_layout()) {
        grid->addLayout(main, 0, 0, 1, 1, Qt::AlignTop);
        button_row = 1;
    } else if (QWidget* main = main_widget()) {
        grid->addWidget(main, 0, 0, 1, 1);
        button_row = 1;
    }

    auto* row = new QHBoxLayout();
    // Each call appends to the row, so the order of these calls is the order of the buttons from
    // left to right.
    buttons_begin(row);
    add_ex_buttons(row, ex_buttons_left());
    buttons_middle(row);
    add_ex_buttons(row, ex_buttons_right());
    buttons_before_std(row);

    const int mask = std_buttons().buttons;
    QPushButton* accepting_default = nullptr;
    QPushButton* rejecting_default = nullptr;
    // Every bit up to RestoreDefaults, lowest first; the bits below Ok give captionless buttons.
    for (int bit = 0x1; bit <= int(QDialogButtonBox::RestoreDefaults); bit <<= 1) {
        if (!(mask & bit))
            continue;
        auto* b = new tstandardbutton(bit);
        switch (bit) {
        case QDialogButtonBox::Ok:
        case QDialogButtonBox::Yes:
            connect(b, &QAbstractButton::clicked, this, &QDialog::accept);
            row->addWidget(b);
            // The last accepting button wins; only one button may be the default.
            if (accepting_default)
                accepting_default->setDefault(false);
            if (rejecting_default)
                rejecting_default->setDefault(false);
            b->setDefault(true);
            accepting_default = b;
            break;
        case QDialogButtonBox::No:
        case QDialogButtonBox::Close:
        case QDialogButtonBox::Cancel:
            connect(b, &QAbstractButton::clicked, this, &QDialog::reject);
            row->addWidget(b);
            // A rejecting button becomes the default only while no button is. For Close and
            // Cancel, Close has the lower bit and gets it; for Ok, Yes and Cancel, Ok hands it to
            // Yes and Cancel changes nothing.
            if (!accepting_default && !rejecting_default) {
                b->setDefault(true);
                rejecting_default = b;
            }
            break;
        default:
            connect(b, &QAbstractButton::clicked, m_std_mapper, qOverload<>(&QSignalMapper::map));
            m_std_mapper->setMapping(b, bit);
            row->addWidget(b);
            break;
        }
    }
    buttons_end(row);

    // Each call adds these connections anew, so a second create_layout() would run the handlers
    // twice per click.
    connect(m_std_mapper, &QSignalMapper::mappedInt, this, &txdialog::on_std_button_clicked);
    connect(m_ex_mapper, &QSignalMapper::mappedInt, this, &txdialog::on_ex_button_click);
    // The standard buttons are created without a parent; joining the grid here makes the dialog
    // the parent of the row's buttons.
    grid->addLayout(row, button_row, 0, 1, 1, Qt::AlignBottom);
}
