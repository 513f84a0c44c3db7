/*
 * Edits the settings of output streams in two dialogs, one for a single stream with three tabs and
 * one for the streaming parameters of a whole output. Setters fill the widgets and keep a copy of
 * the loaded values as the baseline for change detection. On OK the input is checked, and a bad
 * field raises GuiException carrying its widget, which accept() turns into a message and a focus
 * change while the dialog stays open. If everything parses, the values are compared with the
 * baseline, isModified() is set accordingly and the dialog closes. Setters should run before the
 * dialog is shown, since they replace what the widgets hold.
 */
#include "output/dialogs/output_stream_dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/ttabwidget.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"
#include "output/widgets/protocol_params_widgets.h"

namespace {

QFrame* line(QFrame::Shape shape, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Sets the format explicitly so that Qt does not have to guess from the text whether it holds
// markup, which the footnote marks need.
QLabel* rich_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// An identifier 0..65535 in the common display format.
txhex_dec_edit* id_edit(const QString& error, const QString& name, bool read_only, QWidget* parent)
{
    auto* edit = new txhex_dec_edit(error, xdvb_common_format(), 0, 65535, 0, 4, name, true, parent);
    edit->setObjectName(name);
    edit->setReadOnly(read_only);
    return edit;
}

// Turns a parse failure into an exception that names the edit, so the dialog can focus it; the
// const_cast is there because the exception carries a widget that will be changed. The edits come
// from id_edit() with the range 0..65535, so the narrowing loses nothing.
uint16_t read_id(const txhex_dec_edit* edit)
{
    bool ok = false;
    QString error;
    const qint64 v = edit->value(&ok, &error);
    if (!ok)
        throw GuiException(error, const_cast<txhex_dec_edit*>(edit));
    return uint16_t(v);
}

// Describes one line of the tables page. minimum, maximum and step set up the period box in
// milliseconds, version tells whether the table gets a version edit, and name is the prefix of the
// object names, as in "pat_box", "pat_period" and "pat_vn_edit". text is the untranslated label,
// passed to tr() only when the page is built.
struct table_row
{
    const char* text;
    int minimum;
    int maximum;
    int step;
    bool version;
    const char* name;
};

// In the order of s_tables_params::table.
const table_row kRows[s_tables_params::count] = {
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "P&AT"), 25, 500, 5, true, "pat"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "P&MT"), 50, 500, 10, false, "pmt"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "&SDT"), 250, 2000, 10, true, "sdt"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "T&DT"), 1000, 30000, 1000, false, "tdt"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "T&OT"), 1000, 30000, 1000, false, "tot"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "&CAT"), 50, 2000, 10, true, "cat"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "NIT-actua&l"), 100, 10000, 10, true, "nit_actual"},
    {QT_TRANSLATE_NOOP("OutputStreamTablesWidget", "NIT-oth&er"), 100, 10000, 10, true, "nit_other"},
};

// Shows the error of an input, on its widget.
void show_input_error(QWidget* dialog, const GuiException& e)
{
    // The box takes the focus, and with it a line edit's selection.
    auto* edit = qobject_cast<QLineEdit*>(e.widget);
    // Read before the message box opens, because the selection may be gone afterwards. A null
    // widget or one that is not a QLineEdit gives a null edit, and then only the focus is handled.
    const bool selected = edit && edit->hasSelectedText();
    if (!e.message().isEmpty())
        MsgBox::error(dialog, e.message());
    if (e.widget)
        e.widget->setFocus(Qt::OtherFocusReason);
    if (selected)
        edit->selectAll();
}

}  // namespace

// ---- OutputStreamIpGeneralWidget

OutputStreamIpGeneralWidget::OutputStreamIpGeneralWidget(bool read_only, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_ts_id = id_edit(tr("Недопустимый transport_stream_id"), QStringLiteral("transport_stream_id_edit"),
                      read_only, this);
    m_onid = id_edit(tr("Недопустимый original_network_id"), QStringLiteral("original_network_id_edit"),
                     read_only, this);
    auto* ts_label = new QLabel(tr("Идентификатор транспортного потока (transport_stream_id)"), this);
    auto* onid_label = new QLabel(tr("Сетевой идентификатор потока (original_network_id)"), this);
    ts_label->setBuddy(m_ts_id);
    onid_label->setBuddy(m_onid);
    grid->addWidget(ts_label, 0, 0);
    grid->addWidget(m_ts_id, 0, 1);
    grid->addWidget(onid_label, 1, 0);
    grid->addWidget(m_onid, 1, 1);
    grid->setRowStretch(2, 1);
}

// Fills both edits and makes these values the baseline for validate(), clearing any earlier
// modified mark.
void OutputStreamIpGeneralWidget::setParams(const s_output_general_params& params)
{
    m_ts_id->set_value(params.ts_id);
    m_onid->set_value(params.org_net_id);
    // Only the two edited fields are copied, and validate() fills the same two in a fresh struct.
    // Any other field therefore stays as constructed on both sides of differs().
    m_loaded.ts_id = params.ts_id;
    m_loaded.org_net_id = params.org_net_id;
    m_modified = false;
}

// Throws on the first edit that fails, before any comparison. The modified mark is only raised
// here; setParams() is what lowers it.
void OutputStreamIpGeneralWidget::validate()
{
    s_output_general_params p;
    p.ts_id = read_id(m_ts_id);
    p.org_net_id = read_id(m_onid);
    if (p.differs(m_loaded))
        m_modified = true;
}

// The quiet counterpart of validate(): a bad field gives false instead of an exception, and the
// error text is dropped.
bool OutputStreamIpGeneralWidget::params(s_output_general_params& out) const
{
    try {
        // Both numbers are read into locals first, so a good ts_id followed by a bad onid leaves
        // out untouched.
        const uint16_t ts_id = read_id(m_ts_id);
        const uint16_t onid = read_id(m_onid);
        out.ts_id = ts_id;
        out.org_net_id = onid;
    } catch (const GuiException&) {
        return false;
    }
    return true;
}

// ---- OutputStreamTablesWidget

OutputStreamTablesWidget::OutputStreamTablesWidget_p::OutputStreamTablesWidget_p(OutputStreamTablesWidget* o)
    : QObject(o), owner(o)
{
    // Gives validate() and params() a defined baseline even if setParams() is never called, as
    // with a newly added stream.
    loaded.set_defaults();
}

// Creates the page as a grid with one row per entry of kRows. The index into kRows is also the
// index into enabled, periods, versions and s_tables_params::tables, so their order must stay the
// same.
void OutputStreamTablesWidget::OutputStreamTablesWidget_p::build()
{
    auto* grid = new QGridLayout(owner);
    const QString note = txuser_io::superscript_number(1);
    grid->addWidget(new QLabel(OutputStreamTablesWidget::tr("Внедрять таблицы в поток"), owner), 0, 0);
    grid->addWidget(new QLabel(OutputStreamTablesWidget::tr("Период"), owner), 0, 2, 1, 2);
    grid->addWidget(rich_label(OutputStreamTablesWidget::tr("Версия") + note, owner), 0, 5);
    grid->addWidget(line(QFrame::HLine, owner), 1, 0, 1, 6);
    // Row 0 holds the headings and row 1 the rule, so table i sits in row i + 2; NIT-actual, with
    // index 6, lands in row 8.
    const int first = 2;
    for (int i = 0; i < s_tables_params::count; ++i) {
        const table_row& row = kRows[i];
        const int r = first + i;
        enabled[i] = new tcheckbox(OutputStreamTablesWidget::tr(row.text), owner);
        enabled[i]->setObjectName(QStringLiteral("%1_box").arg(QLatin1String(row.name)));
        periods[i] = new tspinbox(owner);
        periods[i]->setObjectName(QStringLiteral("%1_period").arg(QLatin1String(row.name)));
        periods[i]->setRange(row.minimum, row.maximum);
        periods[i]->setSingleStep(row.step);
        if (std::strcmp(row.name, "nit_other") == 0) {
            // The row the second footnote speaks of carries its mark.
            auto* marked = new QHBoxLayout;
            marked->setSpacing(0);
            marked->addWidget(enabled[i]);
            marked->addWidget(rich_label(txuser_io::superscript_number(2), owner));
            marked->addStretch();
            grid->addLayout(marked, r, 0);
        } else {
            grid->addWidget(enabled[i], r, 0);
        }
        grid->addWidget(periods[i], r, 2);
        // Each arg() call replaces the lowest-numbered marker left, so the minimum goes to %2 and
        // the maximum to %3 although there is no %1. For PAT the label reads "ms (25-500)".
        grid->addWidget(new QLabel(OutputStreamTablesWidget::tr("ms (%2-%3)").arg(row.minimum).arg(row.maximum),
                                   owner),
                        r, 3);
        // Rows without a version leave versions[i] null, and the code that walks this array has to
        // test for that.
        if (row.version) {
            const QString name = QStringLiteral("%1_vn_edit").arg(QLatin1String(row.name));
            versions[i] = new txtable_vn_edit(0, name);
            versions[i]->setObjectName(name);
            // The edit was constructed without a parent, so the widget takes ownership here.
            versions[i]->setParent(owner);
            grid->addWidget(versions[i], r, 5);
        }
    }
    // The first row below the tables. The vertical lines span rows 0 to last - 1, the closing rule
    // sits in row last, and the two footnotes follow it.
    const int last = first + s_tables_params::count;
    grid->addWidget(line(QFrame::VLine, owner), 0, 1, last, 1);
    grid->addWidget(line(QFrame::VLine, owner), 0, 4, last, 1);
    grid->addWidget(line(QFrame::HLine, owner), last, 0, 1, 6);
    grid->addWidget(rich_label(note + QLatin1Char(' ') +
                                   OutputStreamTablesWidget::tr("При загрузке версии таблиц будут увеличены на единицу"),
                               owner),
                    last + 1, 0, 1, 6);
    grid->addWidget(rich_label(txuser_io::superscript_number(2) + QLatin1Char(' ') +
                                   OutputStreamTablesWidget::tr("Параметры NIT-other применяются ко всем таблицам NIT-other"),
                               owner),
                    last + 2, 0, 1, 6);
    // An empty stretching row takes up the spare height, which keeps the table rows together at
    // the top.
    grid->setRowStretch(last + 3, 1);
}

OutputStreamTablesWidget::OutputStreamTablesWidget(QWidget* parent)
    : QWidget(parent), d(new OutputStreamTablesWidget_p(this))
{
    d->build();
}

// The private object is a child and goes with the widget.
OutputStreamTablesWidget::~OutputStreamTablesWidget() = default;

// An index outside 0..count-1 gives null rather than reading past the array; periodBox() does the
// same.
tcheckbox* OutputStreamTablesWidget::enableBox(int table) const
{
    return table >= 0 && table < s_tables_params::count ? d->enabled[table] : nullptr;
}

tspinbox* OutputStreamTablesWidget::periodBox(int table) const
{
    return table >= 0 && table < s_tables_params::count ? d->periods[table] : nullptr;
}

// Null has two meanings here: the index is out of range, or the table has no version edit.
txtable_vn_edit* OutputStreamTablesWidget::versionEdit(int table) const
{
    return table >= 0 && table < s_tables_params::count ? d->versions[table] : nullptr;
}

// Shows the given tables and makes them the new baseline. The version of a table without an edit
// is not shown, but it is kept in loaded and comes back through params().
void OutputStreamTablesWidget::setParams(const s_tables_params& params)
{
    for (int i = 0; i < s_tables_params::count; ++i) {
        const s_table_param& t = params.tables[i];
        d->enabled[i]->setChecked(t.en != 0);
        d->periods[i]->setValue(t.cycle_tm);
        if (d->versions[i])
            d->versions[i]->set_value(t.vn);
    }
    d->loaded = params;
    d->modified = false;
}

bool OutputStreamTablesWidget::params(s_tables_params& out, QString* error) const
{
    // Starting from the loaded values preserves what has no widget, such as the version of PMT,
    // TDT and TOT.
    s_tables_params p = d->loaded;
    for (int i = 0; i < s_tables_params::count; ++i) {
        s_table_param& t = p.tables[i];
        t.en = d->enabled[i]->isChecked() ? 1 : 0;
        t.cycle_tm = d->periods[i]->value();
        if (d->versions[i]) {
            bool ok = false;
            QString text;
            const qint64 v = d->versions[i]->value(&ok, &text);
            if (!ok) {
                if (error)
                    *error = text;
                return false;
            }
            t.vn = uint8_t(v);
        }
    }
    // Reached only when every version edit parses, so a false return leaves out as the caller
    // passed it.
    out = p;
    return true;
}

// Checks the version edits first and throws for the first bad one, then compares table by table
// with the loaded values. Check boxes and period boxes cannot fail, so they take part only in the
// comparison.
void OutputStreamTablesWidget::validate()
{
    for (txtable_vn_edit* edit : d->versions) {
        if (!edit)
            continue;
        bool ok = false;
        QString error;
        edit->value(&ok, &error);
        if (!ok) {
            // show_input_error() looks for this selection and restores it after the message, so
            // the user can type straight over the bad version.
            edit->selectAll();
            throw GuiException(error, edit);
        }
    }
    s_tables_params p;
    // The result can be ignored because the loop above has already thrown for any version that
    // does not parse.
    params(p);
    for (int i = 0; i < s_tables_params::count; ++i)
        if (p.tables[i].differs(d->loaded.tables[i]))
            d->modified = true;
}

bool OutputStreamTablesWidget::isModified() const
{
    return d->modified;
}

// Changes the widgets only. loaded and modified stay as they are, so validate() will still report
// a reset that differs from the loaded tables.
void OutputStreamTablesWidget::resetDefaults()
{
    s_tables_params defaults;
    defaults.set_defaults();
    for (int i = 0; i < s_tables_params::count; ++i) {
        d->enabled[i]->setChecked(defaults.tables[i].en != 0);
        d->periods[i]->setValue(defaults.tables[i].cycle_tm);
        if (txtable_vn_edit* edit = d->versions[i]) {
            bool ok = false;
            QString error;
            edit->value(&ok, &error);
            // A readable version is left alone even though the defaults have one too; only text
            // that does not parse is replaced by 0.
            if (!ok)
                edit->set_value(0);
        }
    }
}

// ---- OutputStreamIpPropDialog

OutputStreamIpPropDialog::OutputStreamIpPropDialog(bool read_only, QWidget* parent)
    : txdialog(parent), m_read_only(read_only)
{
    setWindowTitle(tr("Параметры выходного потока"));
    // Called from this constructor and not from the base one, because a virtual call made while
    // txdialog is being constructed would not reach the main_layout() below.
    create_layout();
    finishSetup();
}

OutputStreamIpPropDialog::OutputStreamIpPropDialog(const QString& name, int protocol, QWidget* parent)
    : txdialog(parent), m_read_only(false)
{
    setWindowTitle(tr("Добавление нового выходного потока"));
    create_layout();
    // Fills the edit directly and not through setName(), so m_loaded_name stays empty and the new
    // stream's name counts as a change in accept().
    m_name_edit->setText(name);
    m_protocol->setCurrentProtocol(protocol);
    finishSetup();
}

// Sends the first state of the defaults button. onTabChange() is connected only after the tabs
// have been added, so it has not seen the tab that became current. On opening that is the general
// tab, so the button starts disabled.
void OutputStreamIpPropDialog::finishSetup()
{
    if (!m_read_only)
        emit enableDefaults(m_tabs->currentIndex() == TablesTab);
}

QLayout* OutputStreamIpPropDialog::main_layout()
{
    auto* layout = new QVBoxLayout();
    auto* name_row = new QHBoxLayout();
    m_name_edit = new tline_edit(4, this);
    m_name_edit->setObjectName(QStringLiteral("stream_name_edit"));
    auto* name_label = new QLabel(tr("Название выходного потока"), this);
    name_label->setBuddy(m_name_edit);
    name_row->addWidget(name_label);
    name_row->addWidget(m_name_edit, 1);
    layout->addLayout(name_row);

    m_tabs = new ttabwidget(this);
    m_general = new OutputStreamIpGeneralWidget(m_read_only, m_tabs);
    m_tables = new OutputStreamTablesWidget(m_tabs);
    // Gives a new stream its default tables; for an existing stream, setTablesParams() overwrites
    // them later.
    m_tables->resetDefaults();
    m_protocol = new StreamingUi::ProtocolParamsEditWidget(Streaming::ProtocolParamsFactory::instance().ids(), m_tabs);
    m_protocol->updateTitle();
    m_tabs->addTab(m_general, tr("&Общие настройки"));
    m_tabs->addTab(m_tables, tr("Настройки &таблиц"));
    m_tabs->addTab(m_protocol, tr("&Сетевые настройки"));
    // Connected after the addTab() calls, since adding the first tab already emits currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &OutputStreamIpPropDialog::onTabChange);
    layout->addWidget(m_tabs, 1);
    return layout;
}

// Returns no button in read-only mode, which leaves m_defaults null. Otherwise the button follows
// the enableDefaults signal, so the tab logic does not need to touch it directly.
QList<txdialog::ex_button> OutputStreamIpPropDialog::ex_buttons_left()
{
    if (m_read_only)
        return {};
    m_defaults = new QPushButton(ticon_store::instance().icon(QStringLiteral("default")), tr("По умолчанию"), this);
    m_defaults->setObjectName(QStringLiteral("defaults_button"));
    connect(m_defaults, &QPushButton::clicked, this, &OutputStreamIpPropDialog::resetPage);
    connect(this, &OutputStreamIpPropDialog::enableDefaults, m_defaults, &QPushButton::setEnabled);
    return {ex_button{m_defaults, 0}};
}

// Also records the name as the baseline that accept() compares with.
void OutputStreamIpPropDialog::setName(const QString& name)
{
    m_name_edit->setText(name);
    m_loaded_name = name;
}

QString OutputStreamIpPropDialog::name() const
{
    return m_name_edit->text();
}

void OutputStreamIpPropDialog::setGeneralParams(const s_output_general_params& params)
{
    m_general->setParams(params);
}

void OutputStreamIpPropDialog::setTablesParams(const s_tables_params& params)
{
    m_tables->setParams(params);
}

void OutputStreamIpPropDialog::setProtocolParams(const std::shared_ptr<Streaming::ProtocolParams>& params)
{
    m_protocol->setParams(params);
}

bool OutputStreamIpPropDialog::getGeneralParams(s_output_general_params& out) const
{
    return m_general->params(out);
}

// Passes no error string, so a caller learns only that a version edit did not parse, not which
// one.
bool OutputStreamIpPropDialog::getTablesParams(s_tables_params& out) const
{
    return m_tables->params(out);
}

std::shared_ptr<Streaming::ProtocolParams> OutputStreamIpPropDialog::protocolParams() const
{
    return m_protocol->params();
}

void OutputStreamIpPropDialog::onTabChange(int index)
{
    if (!m_read_only)
        emit enableDefaults(index == TablesTab);
}

// Only the tables page has defaults to restore; on the other tabs the call does nothing.
void OutputStreamIpPropDialog::resetPage()
{
    if (m_tabs->currentIndex() == TablesTab)
        m_tables->resetDefaults();
}

// Checks the name and then the tabs from left to right, stopping at the first error. The dialog
// closes only when all of them pass.
void OutputStreamIpPropDialog::accept()
{
    // A read-only dialog closes without validating or comparing, and so reports no change.
    if (m_read_only) {
        m_modified = false;
        txdialog::accept();
        return;
    }
    try {
        if (m_name_edit->is_blank())
            throw GuiException(tr("Введите название потока!"), m_name_edit);
        // Runs one tab's check and, if it throws, brings that tab forward before passing the same
        // exception on. The switch has to come first, because the handler below sets the focus and
        // a widget on a hidden tab could not show it.
        const auto on_tab = [this](int tab, auto&& check) {
            try {
                check();
            } catch (const GuiException&) {
                m_tabs->setCurrentIndex(tab);
                throw;
            }
        };
        on_tab(GeneralTab, [this] { m_general->validate(); });
        on_tab(TablesTab, [this] { m_tables->validate(); });
        on_tab(NetworkTab, [this] { m_protocol->checkInput(); });
    } catch (const GuiException& e) {
        show_input_error(this, e);
        return;
    }
    // The isModified() answers of the two pages are up to date only because their validate() has
    // just run.
    if (name() != m_loaded_name || m_general->isModified() || m_tables->isModified() || m_protocol->isChanged())
        m_modified = true;
    txdialog::accept();
}

// ---- StreamerOutputPropDialog

StreamerOutputPropDialog::StreamerOutputPropDialog(int hardware_type, bool read_only, QWidget* parent)
    : txdialog(parent), m_hardware(hardware_type), m_read_only(read_only)
{
    setWindowTitle(tr("Параметры выхода"));
    create_layout();
}

// Runs from the constructor, so m_params still holds its initial values here; setStreamingParams()
// brings in the real ones later.
QLayout* StreamerOutputPropDialog::main_layout()
{
    auto* layout = new QVBoxLayout();
    m_widget = new StreamingUi::StreamingParamsWidget(m_hardware, {}, m_read_only, this);
    m_widget->setTexts();
    m_widget->setParams(m_params);
    layout->addWidget(m_widget);
    return layout;
}

// Keeps a copy as well as filling the widget, because accept() needs it to detect a change.
void StreamerOutputPropDialog::setStreamingParams(const Streaming::StreamingParams& params)
{
    m_params.assign(params);
    m_widget->setParams(m_params);
    m_modified = false;
}

void StreamerOutputPropDialog::accept()
{
    if (m_read_only) {
        m_modified = false;
        txdialog::accept();
        return;
    }
    try {
        // Reading the widget may throw GuiException for bad input. The assignment below is then
        // skipped, m_params keeps the last accepted values and the dialog stays open.
        const Streaming::StreamingParams edited = m_widget->params();
        if (edited != m_params) {
            m_modified = true;
            m_params.assign(edited);
        }
    } catch (const GuiException& e) {
        show_input_error(this, e);
        return;
    }
    txdialog::accept();
}
