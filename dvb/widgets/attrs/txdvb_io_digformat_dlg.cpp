/*
 * A dialog that lets the user pick the number base for seven kinds of DVB values in a record. The
 * kFields table links each grid row to a record member, so one loop fills the boxes and another
 * reads them back. The "set all" menu changes the boxes only; the record is written when accept()
 * calls get_formats(). The dialog's constructor creates the menu button first and then has the
 * base class build the layout through the overridden hooks.
 */
#include "dvb/widgets/attrs/txdvb_io_digformat_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>

#include "core/xdvb_io_params.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

constexpr int kExtraButtonId = 1;
constexpr int kMiddleSpacing = 20;

// The record field each row edits, in row order.
int32_t xdvb_io_params::* const kFields[txdvb_io_digformat_widget::row_count] = {
    &xdvb_io_params::pid_io_format,          &xdvb_io_params::prg_num_io_format,
    &xdvb_io_params::service_type_io_format, &xdvb_io_params::stream_type_io_format,
    &xdvb_io_params::desc_type_io_format,    &xdvb_io_params::ca_id_format,
    &xdvb_io_params::common_dvb_io_format,
};

QString row_name(int row)
{
    switch (row) {
    case 0: return txdvb_io_digformat_widget::tr("PID-ы");
    case 1: return txdvb_io_digformat_widget::tr("Номера программ");
    case 2: return txdvb_io_digformat_widget::tr("Типы сервисов");
    case 3: return txdvb_io_digformat_widget::tr("Типы потоков");
    case 4: return txdvb_io_digformat_widget::tr("Типы дескрипторов");
    case 5: return txdvb_io_digformat_widget::tr("CA_ID");
    default: return txdvb_io_digformat_widget::tr("Остальные параметры");
    }
}

// The same rows in the genitive case, as needed after "Выберите формат представления" in the error
// text.
QString row_genitive(int row)
{
    switch (row) {
    case 0: return txdvb_io_digformat_widget::tr("PID-ов");
    case 1: return txdvb_io_digformat_widget::tr("номеров программ");
    case 2: return txdvb_io_digformat_widget::tr("типов сервисов");
    case 3: return txdvb_io_digformat_widget::tr("типов потоков");
    case 4: return txdvb_io_digformat_widget::tr("типов дескрипторов");
    case 5: return txdvb_io_digformat_widget::tr("CA_ID");
    default: return txdvb_io_digformat_widget::tr("остальных параметров");
    }
}

}  // namespace

txdvb_io_digformat_widget::txdvb_io_digformat_widget(const xdvb_io_params* params,
                                                     QWidget* parent)
    : QGroupBox(tr("Форматы представления данных"), parent)
{
    auto* grid = new QGridLayout(this);
    for (int row = 0; row < row_count; ++row) {
        // Without a record each box starts at base 16.
        auto* box = new txdig_format_box(false, params ? params->*kFields[row] : 16, 0, this);
        auto* label = new QLabel(row_name(row), this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        m_boxes[row] = box;
    }
    // The spacer takes an extra row below the boxes, across both columns. With that row's stretch
    // it absorbs spare height and keeps the boxes together at the top.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row_count,
                  0, 1, 2);
    grid->setRowStretch(row_count, 1);
}

bool txdvb_io_digformat_widget::get_formats(xdvb_io_params* params, QString& error)
{
    for (int row = 0; row < row_count; ++row) {
        txdig_format_box* box = m_boxes[row];
        // Checking and storing share one loop: if row 3 has no selection, rows 0 to 2 are already
        // in the record when this returns false.
        if (box->currentIndex() < 0) {
            box->setFocus();
            error = tr("Выберите формат представления") + QLatin1Char(' ') + row_genitive(row);
            return false;
        }
        // A null record turns the call into a mere check that every box has a selection.
        if (params)
            params->*kFields[row] = box->currentData().toInt();
    }
    return true;
}

void txdvb_io_digformat_widget::set_all(int base)
{
    for (txdig_format_box* box : m_boxes)
        box->set_current_int_data(base);
}

txdvb_io_digformat_dlg::txdvb_io_digformat_dlg(xdvb_io_params* params, QWidget* parent,
                                               Qt::WindowFlags flags)
    : txdialog(parent, flags), m_params(params)
{
    setWindowTitle(tr("Выбор форматов представления данных"));
    setWindowIcon(QIcon(QStringLiteral(":/gui_base/settings")));
    // Created before create_layout() because ex_buttons_left() hands out this pointer.
    m_set_all = new tpushbutton(false, tr("Установить всё в"), this);
    auto* menu = new QMenu(m_set_all);
    connect(menu->addAction(tr("Шестнадцатиричный формат")), &QAction::triggered, this,
            &txdvb_io_digformat_dlg::on_all_hex);
    connect(menu->addAction(tr("Десятичный формат")), &QAction::triggered, this,
            &txdvb_io_digformat_dlg::on_all_dec);
    m_set_all->setMenu(menu);
    // Called from this constructor's body, where virtual calls reach the overrides of this class;
    // from the base constructor they would not.
    create_layout();
}

QWidget* txdvb_io_digformat_dlg::main_widget()
{
    // Each call makes a new widget and repoints m_widget, which accept() and the menu handlers use
    // without a null check, so it has to run before them.
    m_widget = new txdvb_io_digformat_widget(m_params, this);
    return m_widget;
}

QList<txdialog::ex_button> txdvb_io_digformat_dlg::ex_buttons_left()
{
    return {ex_button{m_set_all, kExtraButtonId}};
}

void txdvb_io_digformat_dlg::buttons_middle(QHBoxLayout* row)
{
    // The base class fills its part of the row first, so the gap comes after it.
    txdialog::buttons_middle(row);
    row->addSpacing(kMiddleSpacing);
}

void txdvb_io_digformat_dlg::accept()
{
    QString error;
    // On failure the base accept() is skipped and the dialog stays open, with the focus already
    // moved to the box that needs a choice.
    if (!m_widget->get_formats(m_params, error)) {
        MsgBox::error(this, error);
        return;
    }
    txdialog::accept();
}

void txdvb_io_digformat_dlg::on_all_hex()
{
    // The record keeps its old formats until the dialog is accepted.
    m_widget->set_all(16);
}

void txdvb_io_digformat_dlg::on_all_dec()
{
    m_widget->set_all(10);
}
