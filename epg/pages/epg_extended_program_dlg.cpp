/*
 * Asks the operator for one programme outside the device's output and writes the answers into the
 * caller's tepg_link. The constructor stores its two pointers and then builds the grid, and fill()
 * loads the lists once the fields exist. When Ok is pressed, accept() reads the fields from top to
 * bottom, throws a GuiException tied to the first bad one, and closes only if none is thrown.
 * Channel choices come from the loaded source, so without one the dialog can be opened but not
 * confirmed.
 */
#include "epg/pages/epg_extended_program_dlg.h"

#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/model/tepg_records.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"

#include <QFrame>
#include <QGridLayout>

namespace EpgUi {

namespace {

// DVB carries EIT, the EPG tables, on PID 0x12 inside the reserved range, so the field has to take
// reserved PIDs as well as ordinary ones.
constexpr int kPidClasses = txpid_edit::reserved_pids | txpid_edit::ordinary_pids;

// Builds a field for a 16-bit identifier. The upper bound of 65535 is what lets accept() narrow
// the value to quint16 without losing bits.
txhex_dec_edit* id_edit(const QString& error, const QString& name, QWidget* parent)
{
    auto* edit = new txhex_dec_edit(error, xdvb_common_format(), 0, 65535, 0, 4, name, false, parent);
    edit->setObjectName(name);
    // Leaves the field blank at opening. Of the record's incoming values only pid and is_actual
    // are used to preset fields.
    edit->clear();
    return edit;
}

}  // namespace

tepg_extended_program_dlg::tepg_extended_program_dlg(const EpgSourceWidget* source,
                                                     Epg::tepg_link* link, QWidget* parent)
    : txdialog(parent), m_source(source), m_link(link)
{
    setWindowTitle(tr("Добавление дополнительной программы"));
    setMinimumWidth(400);
    // Must stay after the initialiser list has set m_link and m_source, because building the rows
    // dereferences m_link and fill() reads both.
    create_layout();
}

QLayout* tepg_extended_program_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    m_name = new tline_edit(this);
    m_name->setObjectName(QStringLiteral("extra_name"));
    m_channel = new tcombobox(this);
    m_channel->setObjectName(QStringLiteral("extra_channel"));
    m_channel->setEditable(false);
    m_channel->setMaxVisibleItems(20);
    m_pid = new txpid_edit(kPidClasses, m_link->pid, QStringLiteral("extra_pid"), this);
    m_pid->setObjectName(QStringLiteral("extra_pid"));
    m_type = new tcombobox(this);
    m_type->setObjectName(QStringLiteral("extra_type"));
    m_type->setEditable(false);
    m_type->setMaxVisibleItems(20);
    m_ts_id = id_edit(tr("Недопустимый transport_stream_id"), QStringLiteral("extra_ts_id"), this);
    m_on_id = id_edit(tr("Недопустимый original_network_id"), QStringLiteral("extra_on_id"), this);
    m_pn = new txpn_edit(QStringLiteral("extra_pn"), this);
    m_pn->setObjectName(QStringLiteral("extra_pn"));

    const auto row = [&](int r, const QString& text, QWidget* field) {
        auto* label = new tlabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    // The same marker ends the first row's label and starts the note in row 8, tying the two
    // together.
    const QString marker = txuser_io::superscript_number(1);
    row(0, tr("Название программы") + marker, m_name);
    row(1, tr("Программа в файле"), m_channel);
    row(2, tr("PID EPG"), m_pid);
    row(3, tr("Тип EPG (actual/other)"), m_type);
    row(4, tr("ID потока (transport_stream_id)"), m_ts_id);
    row(5, tr("ID базовой сети (original_network_id)"), m_on_id);
    row(6, QString(QChar(0x2116)) + QLatin1Char(' ') + tr("программы", "roditelny padeg") +
               QStringLiteral(" (service_id)"),
        m_pn);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 7, 0, 1, 2);
    grid->addWidget(new tlabel(marker + QLatin1Char(' ') + tr("Не влияет на выходной поток"), this), 8, 0, 1, 2);
    // Runs last because it needs both combo boxes to exist.
    fill();
    return grid;
}

void tepg_extended_program_dlg::fill()
{
    // A null source is allowed here and leaves the channel list empty.
    if (m_source) {
        const QMap<QString, int> channels = m_source->channelCaptions();
        for (auto it = channels.begin(); it != channels.end(); ++it)
            m_channel->addItem(it.key(), quint32(it.value()));
    }
    // QComboBox makes the first item added to an empty box current, so the reset has to follow the
    // additions. accept() takes a negative index as no choice made.
    m_channel->reset_index_silently();
    m_type->addItem(QStringLiteral("Actual"), 1);
    m_type->addItem(QStringLiteral("Other"), 0);
    // Index and item data run in opposite directions: Actual is index 0 with data 1, Other is
    // index 1 with data 0. A record with is_actual true thus selects index 0, and accept() reads 1
    // back as true.
    m_type->set_current_index_silently(m_link->is_actual ? 0 : 1);
}

void tepg_extended_program_dlg::accept()
{
    // Fields go into the record as they are checked, so it is complete only once the base accept()
    // is reached. After an error the dialog stays open and the next Ok writes them again.
    if (!showingErrors<GuiException>(this, [&] {
            m_link->programme_name = m_name->text();
            if (m_link->programme_name.isEmpty())
                throw GuiException(tr("Введите название программы"), m_name);

            // Cleared first so that a channel from an earlier attempt cannot pass the emptiness
            // check below.
            m_link->source_channel.clear();
            bool ok = false;
            const quint32 id = m_channel->current_data().toUInt(&ok);
            if (m_channel->currentIndex() >= 0 && ok && m_source) {
                // The item holds only the number, so the caption is found by searching a fresh
                // map. Both sides are cast to quint32 as in fill(), which keeps even negative
                // numbers comparable. If two captions share a number, the first in key order is
                // taken.
                const QMap<QString, int> channels = m_source->channelCaptions();
                for (auto it = channels.begin(); it != channels.end(); ++it)
                    if (quint32(it.value()) == id) {
                        m_link->source_channel = it.key();
                        break;
                    }
            }
            if (m_link->source_channel.isEmpty())
                throw GuiException(tr("Выберите программу из EPG - файла"), m_channel);

            QString error;
            const quint32 pid = m_pid->value_or_ffff(&ok, &error);
            if (!ok)
                throw GuiException(error, m_pid);
            m_link->pid = quint16(pid);

            const int type = m_type->currentIndex();
            if (type != 0 && type != 1)
                throw GuiException(tr("Выберите тип EPG - таблицы"), m_type);
            // The index check above matters because missing data would convert to 0 and be read as
            // Other.
            m_link->is_actual = m_type->current_data().toInt() != 0;

            const qint64 ts_id = m_ts_id->value(&ok, &error);
            if (!ok)
                throw GuiException(error, m_ts_id);
            m_link->ts_id = quint16(ts_id);
            const qint64 on_id = m_on_id->value(&ok, &error);
            if (!ok)
                throw GuiException(error, m_on_id);
            m_link->org_net_id = quint16(on_id);

            const quint32 pn = m_pn->value_or_zero(&ok, &error);
            if (!ok)
                throw GuiException(error, m_pn);
            m_link->pn = quint16(pn);
        }))
        return;
    txdialog::accept();
}

}  // namespace EpgUi
