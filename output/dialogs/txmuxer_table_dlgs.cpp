/*
 * Lets the user edit the identifiers and table versions of an output, its CAT, its NIT and a
 * transponder in the NIT. Each dialog works on its own copy of the caller's values: the
 * constructor stores it and calls create_layout(), and main_layout() creates the edits from it.
 * accept() reads the edits into a temporary and stores that and closes only when every read
 * succeeded, so a refused entry leaves the stored copy untouched. The caller then fetches the
 * result with get_params() or get_version(), which read the copy and not the edits.
 */
#include "output/dialogs/txmuxer_table_dlgs.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

// Appends the mark of footnote 1. add_footnote() puts the same number before the note, so the two
// must change together. The result is meant for rich_label().
QString footnoted(const QString& text)
{
    return text + txuser_io::superscript_number(1);
}

// The format is set explicitly so that Qt does not have to guess from the text whether it is
// markup.
QLabel* rich_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

QFrame* sunken_line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// An identifier 0..65535 in the common display format; empty when no value is given.
txhex_dec_edit* id_edit(const QString& error, const QString& name, int value, QWidget* parent)
{
    // A negative value means "none" and lies outside the edit's range, so the edit is built with 0
    // and cleared afterwards. -1 gives a blank field, while 0 gives a field that shows zero.
    auto* edit = new txhex_dec_edit(error, xdvb_common_format(), 0, 65535, value < 0 ? 0 : value,
                                    4, name, true, parent);
    edit->setObjectName(name);
    if (value < 0)
        edit->clear();
    return edit;
}

// The edit is made without a parent, so the caller has to give it one; every caller here does so
// with setParent() right after.
txtable_vn_edit* vn_edit(uint8_t value, const QString& name)
{
    auto* edit = new txtable_vn_edit(value, name);
    edit->setObjectName(name);
    return edit;
}

// The footnote rows below a form: a stretching row, a sunken line, the note.
void add_footnote(QGridLayout* grid, int row, int columns, const QString& note, QWidget* parent)
{
    // Uses three rows from the given one. For row 3 the spare height goes to the empty row 3, the
    // line sits in row 4 and the note in row 5, so the form stays at the top when the dialog
    // grows.
    grid->setRowStretch(row, 1);
    grid->addWidget(sunken_line(parent), row + 1, 0, 1, columns);
    grid->addWidget(rich_label(txuser_io::superscript_number(1) + QLatin1Char(' ') + note, parent),
                    row + 2, 0, 1, columns);
}

// Reads one edit; on failure shows its text, focuses it and answers false.
bool read_u16(txhex_dec_edit* edit, QWidget* dialog, uint16_t& out)
{
    bool ok = false;
    QString error;
    const qint64 v = edit->value(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        edit->setFocus();
        return false;
    }
    // The narrowing relies on the edit refusing values outside the 0..65535 that id_edit() gave
    // it. The target is written only on success.
    out = uint16_t(v);
    return true;
}

// Follows the same contract as read_u16() for a version: one message, focus on the bad edit, and
// the target left alone on failure.
bool read_vn(txtable_vn_edit* edit, QWidget* dialog, uint8_t& out)
{
    bool ok = false;
    QString error;
    // The returned number counts only when ok is set, so it is held in a local until that is
    // checked.
    const quint8 v = edit->value_u8_or_zero(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        edit->setFocus();
        return false;
    }
    out = v;
    return true;
}

// The order is shared with vn_edits and with the arrays in build() and validate(). Moving a name
// here alone would put a version under the wrong table's label.
const char* const kTablesOfSummary[5] = {"PAT", "SDT", "CAT", "NIT-actual", "NIT-other"};

}  // namespace

// The dialog is both the QObject parent, which deletes this object, and the widget parent for the
// edits and messages. The edits stay null until build() runs.
txmuxer_summary_out_dlg_impl::txmuxer_summary_out_dlg_impl(const s_summary_out_params_ex& p,
                                                           int count,
                                                           txmuxer_summary_out_dlg* parent)
    : QObject(parent), params(p), input_count(count), dialog(parent)
{
}

// Creates the edits from the stored values and keeps pointers to them. It must run before
// validate(), which uses those pointers without a null check.
QLayout* txmuxer_summary_out_dlg_impl::build()
{
    auto* grid = new QGridLayout();
    ts_id_edit = id_edit(tr("Недопустимый transport_stream_id"),
                         QStringLiteral("transport_stream_id_edit"), params.ts_id, dialog);
    onid_edit = id_edit(tr("Недопустимый original_network_id"),
                        QStringLiteral("original_network_id_edit"), params.org_net_id, dialog);
    grid->addWidget(new QLabel(tr("Идентификатор транспортного потока (transport_stream_id)"), dialog), 0, 0);
    grid->addWidget(ts_id_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Сетевой идентификатор потока (original_network_id)"), dialog), 1, 0);
    grid->addWidget(onid_edit, 1, 1);
    auto* group = new tgroupbox(tr("Версии таблиц"), dialog);
    auto* inner = new QGridLayout(group);
    // Position i here, in kTablesOfSummary and in vn_edits means the same table; for example, 3 is
    // NIT-actual in all three.
    const uint8_t versions[5] = {params.pat_vn, params.sdt_vn, params.cat_vn,
                                 params.nit_actual_vn, params.nit_other_vn};
    for (int i = 0; i < 5; ++i) {
        const QString table = QLatin1String(kTablesOfSummary[i]);
        // The table name becomes part of the object name: "PAT" gives "PAT_vn_edit" and
        // "NIT-other" gives "NIT-other_vn_edit".
        vn_edits[i] = vn_edit(versions[i], table + QStringLiteral("_vn_edit"));
        vn_edits[i]->setParent(group);
        inner->addWidget(rich_label(footnoted(tr("Версия %1").arg(table)), group), i, 0);
        inner->addWidget(vn_edits[i], i, 1);
    }
    grid->addWidget(group, 2, 0, 1, 2);
    add_footnote(grid, 3, 2, tr("При загрузке версии таблиц будут увеличены на единицу"), dialog);
    return grid;
}

// Reads all seven edits into a copy and replaces the stored values in one step at the end. If the
// CAT version is bad, the identifiers and the PAT and SDT versions already read are dropped with
// the copy.
bool txmuxer_summary_out_dlg_impl::validate()
{
    s_summary_out_params_ex p = params;
    // The || stops at the first failure, so the user sees one message at a time and the focus
    // stays on the edit it is about.
    if (!read_u16(ts_id_edit, dialog, p.ts_id) || !read_u16(onid_edit, dialog, p.org_net_id))
        return false;
    // Pointers into the copy, in the order of vn_edits, let the loop store each version in its own
    // field.
    uint8_t* versions[5] = {&p.pat_vn, &p.sdt_vn, &p.cat_vn, &p.nit_actual_vn, &p.nit_other_vn};
    for (int i = 0; i < 5; ++i)
        if (!read_vn(vn_edits[i], dialog, *versions[i]))
            return false;
    params = p;
    return true;
}

// The helper object is created in the initializer list because main_layout() needs it.
// create_layout() is called from this body and not left to the base constructor, where a virtual
// call would not yet reach this class.
txmuxer_summary_out_dlg::txmuxer_summary_out_dlg(const s_summary_out_params_ex& params,
                                                 int input_count, QWidget* parent,
                                                 Qt::WindowFlags flags)
    : txdialog(parent, flags), m_impl(new txmuxer_summary_out_dlg_impl(params, input_count, this))
{
    setWindowTitle(tr("Свойства выходного потока"));
    create_layout();
}

// Returns the starting values until accept() has succeeded, so after a cancelled dialog the caller
// gets back what it passed in.
void txmuxer_summary_out_dlg::get_params(s_summary_out_params_ex& params) const
{
    params.ts_id = m_impl->params.ts_id;
    params.org_net_id = m_impl->params.org_net_id;
    params.pat_vn = m_impl->params.pat_vn;
    params.sdt_vn = m_impl->params.sdt_vn;
    params.cat_vn = m_impl->params.cat_vn;
    params.nit_actual_vn = m_impl->params.nit_actual_vn;
    params.nit_other_vn = m_impl->params.nit_other_vn;
}

QLayout* txmuxer_summary_out_dlg::main_layout()
{
    return m_impl->build();
}

// When validation fails the base accept() is not called, so the dialog stays open with the user's
// entries for correction.
void txmuxer_summary_out_dlg::accept()
{
    if (m_impl->validate())
        txdialog::accept();
}

// The version is wrapped in a record that the dialog owns. It has to exist before create_layout(),
// since main_layout() takes the edit's first value from it.
txmuxer_cat_properties_dlg::txmuxer_cat_properties_dlg(uint8_t version, int input_count,
                                                       QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_input_count(input_count), m_params(new s_cat_params(version))
{
    setWindowTitle(tr("Свойства CAT"));
    create_layout();
}

// Only the record needs an explicit delete; the edit is a child widget and goes with the dialog.
txmuxer_cat_properties_dlg::~txmuxer_cat_properties_dlg()
{
    delete m_params;
}

void txmuxer_cat_properties_dlg::get_version(uint8_t& version) const
{
    version = m_params->vn;
}

QLayout* txmuxer_cat_properties_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    m_vn_edit = vn_edit(m_params->vn, QStringLiteral("cat_vn_edit"));
    m_vn_edit->setParent(this);
    grid->addWidget(rich_label(footnoted(tr("Версия CAT")), this), 0, 0);
    grid->addWidget(m_vn_edit, 0, 1);
    add_footnote(grid, 1, 2, tr("При загрузке версия CAT будет увеличена на единицу"), this);
    return grid;
}

void txmuxer_cat_properties_dlg::accept()
{
    // The 0 is only a placeholder: it is never stored, because a failed read returns before the
    // assignment.
    uint8_t v = 0;
    if (!read_vn(m_vn_edit, this, v))
        return;
    m_params->vn = v;
    txdialog::accept();
}

// The actual argument changes only the wording: the title here, and the label and note through
// table_name(). The edited values are the same for both tables.
txmuxer_nit_properties_dlg::txmuxer_nit_properties_dlg(const s_nit_params& params,
                                                       int input_count, bool actual,
                                                       QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_input_count(input_count), m_actual(actual ? 1 : 0),
      m_params(new s_nit_params(params))
{
    setWindowTitle(actual ? tr("Свойства NIT-actual") : tr("Свойства NIT-other"));
    create_layout();
}

txmuxer_nit_properties_dlg::~txmuxer_nit_properties_dlg()
{
    delete m_params;
}

QString txmuxer_nit_properties_dlg::table_name() const
{
    return m_actual ? QStringLiteral("NIT-actual") : QStringLiteral("NIT-other");
}

// Gives the stored version and network_id, which differ from the constructor's values only after a
// successful accept().
void txmuxer_nit_properties_dlg::get_params(s_nit_params& params) const
{
    params.vn = m_params->vn;
    params.network_id = m_params->network_id;
}

QLayout* txmuxer_nit_properties_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    m_vn_edit = vn_edit(m_params->vn, QStringLiteral("nit_vn_edit"));
    m_vn_edit->setParent(this);
    // The stored network_id is unsigned, so this edit never takes the blank path of id_edit(); an
    // id of 0 is shown as zero.
    m_network_id_edit = id_edit(tr("Недопустимый network_id"), QStringLiteral("network_id_edit"),
                                m_params->network_id, this);
    grid->addWidget(rich_label(footnoted(tr("Версия %1").arg(table_name())), this), 0, 0);
    grid->addWidget(m_vn_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Идентификатор сети (network_id)"), this), 1, 0);
    grid->addWidget(m_network_id_edit, 1, 1);
    add_footnote(grid, 2, 2, tr("При загрузке версия %1 будет увеличена на единицу").arg(table_name()),
                 this);
    return grid;
}

// Checks the version before network_id and commits both together, so a bad network_id also
// discards the new version.
void txmuxer_nit_properties_dlg::accept()
{
    s_nit_params p = *m_params;
    if (!read_vn(m_vn_edit, this, p.vn) || !read_u16(m_network_id_edit, this, p.network_id))
        return;
    *m_params = p;
    txdialog::accept();
}

// Choosing to add changes the title and makes both edits start blank. The flag argument has no
// effect in the dialog and is only handed back by flag().
txmuxer_nit_transponder_dlg::txmuxer_nit_transponder_dlg(const s_transponder_ids& ids,
                                                         int input_count, bool flag, bool adding,
                                                         QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_input_count(input_count), m_flag(flag ? 1 : 0),
      m_adding(adding ? 1 : 0), m_ids(new s_transponder_ids(ids))
{
    setWindowTitle(adding ? tr("Добавление нового транспондера")
                          : tr("Редактирование параметров транспондера"));
    create_layout();
}

txmuxer_nit_transponder_dlg::~txmuxer_nit_transponder_dlg()
{
    delete m_ids;
}

// Gives the stored pair; a cancelled dialog returns the identifiers it was opened with, even when
// adding.
void txmuxer_nit_transponder_dlg::get_params(s_transponder_ids& ids) const
{
    ids.ts_id = m_ids->ts_id;
    ids.org_net_id = m_ids->org_net_id;
}

QLayout* txmuxer_nit_transponder_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    // -1 asks id_edit() for a blank field. When adding, the identifiers passed in are therefore
    // not shown; when editing, a ts_id of 7 opens as 7.
    m_ts_id_edit = id_edit(tr("Недопустимый transport_stream_id"),
                           QStringLiteral("transport_stream_id_edit"), m_adding ? -1 : m_ids->ts_id,
                           this);
    m_onid_edit = id_edit(tr("Недопустимый original_network_id"),
                          QStringLiteral("original_network_id_edit"),
                          m_adding ? -1 : m_ids->org_net_id, this);
    grid->addWidget(new QLabel(tr("Идентификатор транспортного потока (transport_stream_id)"), this), 0, 0);
    grid->addWidget(m_ts_id_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Сетевой идентификатор потока (original_network_id)"), this), 1, 0);
    grid->addWidget(m_onid_edit, 1, 1);
    return grid;
}

// Both identifiers have to be read before either is stored, so the pair never mixes an old and a
// new value.
void txmuxer_nit_transponder_dlg::accept()
{
    s_transponder_ids ids = *m_ids;
    if (!read_u16(m_ts_id_edit, this, ids.ts_id) || !read_u16(m_onid_edit, this, ids.org_net_id))
        return;
    *m_ids = ids;
    txdialog::accept();
}
