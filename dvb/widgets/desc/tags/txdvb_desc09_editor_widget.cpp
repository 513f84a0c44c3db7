/*
 * Edits a CA descriptor: system identifier, PID and private bytes. The constructor builds one of
 * two layouts. The editable one has a checkable group that ties the descriptor to an input's ECM
 * or EMM stream, while the read-only one has a single PID field. Later methods tell them apart by
 * whether m_link is null. decode() clears the form, parses the payload and then restores the link
 * from the descriptor's PID reference, which is kept beside the payload. encode() runs the other
 * way, stopping at the first field that fails.
 */
#include "dvb/widgets/desc/tags/txdvb_desc09_editor_widget.h"

#include <QGridLayout>
#include <QLabel>

#include "core/dvb_tag.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/tca_system_edit.h"
#include "core/dvb_pid.h"
#include "dvb/desc/tags/txdesc09.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_edit_widget.h"
#include "gui_base/txhex_edit_widget_p.h"

txdvb_desc09_editor_widget::txdvb_desc09_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent)
{
    const QString word = stream_word();
    auto* grid = new QGridLayout(this);
    m_ca_system = new tca_system_edit(-1, QStringLiteral("ca_system_edit"), this);
    grid->addWidget(new QLabel(tr("Идентификатор системы кодирования"), this), 0, 0);
    grid->addWidget(m_ca_system, 0, 1);

    if (!is_read_only()) {
        m_link = new tgroupbox(tr("Ссылка на таблицу %1").arg(word), this);
        m_link->setCheckable(true);
        m_link->setChecked(false);
        // clicked fires for user actions only, not for setChecked(), which is why clear() and
        // decode() call enable_link() themselves.
        connect(m_link, &QGroupBox::clicked, this, &txdvb_desc09_editor_widget::on_ecm_checked);
        auto* inner = new QGridLayout(m_link);
        m_input = new txnumbers_combobox(0, input_count, 1, m_link);
        m_input->reset_index_silently();
        inner->addWidget(new QLabel(tr("Номер входа для %1").arg(word), m_link), 0, 0);
        inner->addWidget(m_input, 0, 1);
        m_source_pid = new txpid_edit(txpid_edit::ordinary_pids, dvb_null_pid,
                                      QStringLiteral("ca_source_pid_editor"), m_link);
        m_source_pid->clear();
        m_output_pid = new txpid_edit(txpid_edit::ordinary_pids, 0,
                                      QStringLiteral("ca_output_pid_editor"), m_link);
        m_output_pid->clear();
        auto* remap = new QLabel(m_link);
        remap->setPixmap(ticon_store::instance().pixmap(QStringLiteral("remapping")));
        inner->addWidget(new QLabel(tr("Входной PID %1").arg(word), m_link), 1, 0);
        inner->addWidget(m_source_pid, 1, 1);
        inner->addWidget(remap, 1, 2);
        inner->addWidget(new QLabel(tr("Выходной PID %1").arg(word), m_link), 1, 3);
        inner->addWidget(m_output_pid, 1, 4);
        grid->addWidget(m_link, 1, 0, 1, 2);
    } else {
        // A source stream may carry any PID value, so this field also admits reserved PIDs and the
        // null PID, which the editable layout leaves out.
        m_output_pid = new txpid_edit(txpid_edit::reserved_pids | txpid_edit::ordinary_pids |
                                          txpid_edit::null_pid,
                                      0, QStringLiteral("ca_output_pid_editor"), this);
        m_output_pid->clear();
        grid->addWidget(new QLabel(QStringLiteral("PID %1").arg(word), this), 1, 0);
        grid->addWidget(m_output_pid, 1, 1);
    }

    auto* data_group = new tgroupbox(tr("Данные, определённые автором системы кодирования"), this);
    auto* data_layout = new QVBoxLayout(data_group);
    txhex_edit_params params;
    params.size_editable = !is_read_only();
    params.min_size = 0;
    // The descriptor length is one byte, so at most 255; the system identifier and the PID field
    // take 2 bytes each, leaving 255 - 4 = 251.
    params.max_size = 251;
    m_private = new txhex_edit_widget(QByteArray(), params, data_group);
    m_private->setObjectName(QStringLiteral("ca_private_data_editor"));
    if (is_read_only())
        m_private->data_widget()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    data_layout->addWidget(m_private);
    grid->addWidget(data_group, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);
    // This has to come last, when both the system field and the PID field exist.
    if (is_read_only()) {
        // What a source stream carries is shown, never changed.
        m_ca_system->impl()->edit()->setReadOnly(true);
        m_ca_system->impl()->box()->setEnabled(false);
        m_output_pid->setReadOnly(true);
    }
}

QString txdvb_desc09_editor_widget::stream_word() const
{
    // A CA descriptor in the CAT points to EMMs; elsewhere it points to ECMs.
    return context() == txdvb_ctx_cat ? QStringLiteral("EMM") : QStringLiteral("ECM");
}

void txdvb_desc09_editor_widget::enable_link(bool on)
{
    // In the read-only layout m_input and m_source_pid are null as well, so this one test covers
    // them.
    if (!m_link)
        return;
    m_input->setEnabled(on);
    m_source_pid->setEnabled(on);
    m_output_pid->setEnabled(on);
}

void txdvb_desc09_editor_widget::clear()
{
    m_ca_system->impl()->edit()->clear();
    m_ca_system->impl()->box()->reset_index_silently();
    m_output_pid->clear();
    m_private->set_data(QByteArray());
    if (m_link) {
        m_input->reset_index_silently();
        m_source_pid->clear();
        // A cleared form has its link switched on, so encode() will want an input and both PIDs
        // unless the group is unticked.
        m_link->setChecked(true);
        enable_link(true);
    }
}

void txdvb_desc09_editor_widget::set_input_index(int index)
{
    // Null in the read-only layout, where there is no input to choose.
    if (m_input)
        m_input->setValue(index);
}

void txdvb_desc09_editor_widget::on_ecm_checked()
{
    if (m_link)
        enable_link(m_link->isChecked());
}

void txdvb_desc09_editor_widget::decode(const txdvb_desc* desc)
{
    // Starting from an empty form keeps values of the previous descriptor from showing through.
    clear();
    uint16_t ca_id = 0;
    uint16_t ca_pid = 0;
    QByteArray priv;
    if (!desc || !desc->is_native() || desc->tag() != dvb_tag::ca ||
        !txdesc09_parse(desc->payload(), desc->length(), &ca_id, &ca_pid, &priv)) {
        clear();
        return;
    }
    m_ca_system->set_value(ca_id);
    m_output_pid->set_value(ca_pid);
    m_private->set_data(priv);
    if (!m_link)
        return;
    const txdvb_pid_ref ref = desc->pid_ref();
    // The link counts as present only if the reference holds a usable PID; otherwise the group is
    // unticked and the source field shows the null PID.
    const bool linked = dvb_pid_is_usable(ref.pid);
    m_link->setChecked(linked);
    enable_link(linked);
    m_input->setValue(ref.input_index);
    m_source_pid->set_value(linked ? ref.pid : dvb_null_pid);
}

txdvb_desc* txdvb_desc09_editor_widget::encode(QString* error, QString*)
{
    // A negative result marks failure, which leaves 0 free to be a valid identifier.
    const int ca_id = m_ca_system->value(error);
    if (ca_id < 0)
        return nullptr;
    txdvb_pid_ref ref;
    // This value stands only when the group exists but is unticked: the descriptor then carries
    // the null PID and a default reference. The other two branches overwrite it with the output
    // PID.
    uint16_t ca_pid = dvb_null_pid;
    bool ok = false;
    if (!m_link) {
        ca_pid = uint16_t(m_output_pid->value_or_ffff(&ok, error));
        if (!ok) {
            m_output_pid->setFocus(Qt::OtherFocusReason);
            return nullptr;
        }
    } else if (m_link->isChecked()) {
        const int input = m_input->value(&ok);
        if (!ok) {
            *error = tr("Выберите номер входа для %1.").arg(stream_word());
            m_input->setFocus(Qt::OtherFocusReason);
            return nullptr;
        }
        const uint32_t source = m_source_pid->value_or_ffff(&ok, error);
        if (!ok) {
            m_source_pid->setFocus(Qt::OtherFocusReason);
            return nullptr;
        }
        ca_pid = uint16_t(m_output_pid->value_or_ffff(&ok, error));
        if (!ok) {
            m_output_pid->setFocus(Qt::OtherFocusReason);
            return nullptr;
        }
        // The source PID and input go into the reference only; the payload gets the output PID.
        ref.pid = uint16_t(source);
        ref.input_index = input;
    }
    txdesc09* desc = txdesc09_build(uint16_t(ca_id), ca_pid, m_private->data(), error);
    if (!desc)
        return nullptr;
    // The builder knows only the payload fields, so the reference has to be attached afterwards
    // for decode() to find the link again.
    desc->set_pid_ref(ref);
    return desc;
}
