/*
 * Edits the parameters of DVB systems, one editor per system, stacked so that one shows at a time.
 * ModulationParamsWidget creates the editors, finds them by modulation number and passes sets to
 * and from them, with a placeholder page for a system that has no editor. StandardParamsWidget
 * carries the common flow: a subclass constructor adds its rows, fills them from the info and then
 * calls finish(), which records an initial set and connects the inputs. From then on an edit makes
 * updateChanged() build a fresh set with params() and compare it with the initial one.
 */
#include "oem/pages/modulation_params_widget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/exception.h"
#include "device/params/dvb_modulation.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/twidget.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/pages/range_text.h"

namespace ModulationUi {

namespace {

using Modulation::ModulationParams;
using IntParam = IoParamT<int, 0>;
using BoolParam = IoParamT<bool, false>;


// Reads a parameter stored either as a plain int or as a Bandwidth. A null pointer fails both
// casts, so an absent parameter reads as 0, like one of another type.
int intValue(const ModulationParams& set, int id)
{
    const IoParam* p = set.constParam(id);
    if (const auto* i = dynamic_cast<const IntParam*>(p))
        return i->value();
    if (const auto* b = dynamic_cast<const dvb::Bandwidth*>(p))
        return b->value();
    return 0;
}

// The counterpart of intValue(): a parameter of neither type is left untouched, without an error.
void setIntValue(ModulationParams& set, int id, int value)
{
    IoParam* p = set.param(id);
    if (auto* i = dynamic_cast<IntParam*>(p))
        i->setValue(value);
    else if (auto* b = dynamic_cast<dvb::Bandwidth*>(p))
        b->setValue(value);
}

int dataOf(const tcombobox* box)
{
    return box->current_data().toInt();
}

// Gives the bandwidth text the int-to-QString signature that fill() expects.
QString bandwidthName(int mhz)
{
    return dvb::Bandwidth(mhz).toString();
}

QString frameSizeName(int bits)
{
    return dvb::fecFrameSizeName(bits);
}

}  // namespace

// A null info, or one that does not list the system, leaves m_offered false. The rows are still
// built then, but finish() disables them and the subclasses do not fill their lists.
StandardParamsWidget::StandardParamsWidget(int modulation, const DvbInfoPtr& info, QWidget* parent)
    : ModulationBaseWidget(parent),
      m_modulation(modulation),
      m_info(info),
      m_offered(info && info->standards().contains(modulation)),
      m_grid(new QGridLayout(this))
{
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, 1);
}

// Rows appear in the order of the calls. The box also joins m_inputs, the list finish() disables
// and connects from, so rows must be added before finish() runs.
tcombobox* StandardParamsWidget::addChoice(const QString& caption)
{
    const int row = m_rows++;
    auto* label = new tlabel(caption, this);
    auto* box = new tcombobox(this);
    label->setBuddy(box);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(box, row, 1);
    m_inputs << box;
    return box;
}

void StandardParamsWidget::relang()
{
    // The caption the tuner editors show: one wording for the symbol rate on every page.
    if (m_symbolLabel)
        m_symbolLabel->setText(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem",
                                                           "Symbol rate, kSymbol/s"));
}

void ModulationBaseWidget::setDisplayFlags(DisplayFlags flags)
{
    m_displayFlags = flags;
    applyDisplayFlags(flags);
}

void StandardParamsWidget::applyDisplayFlags(DisplayFlags flags)
{
    // Only an editor that called addSymbolRate() has the hint; the DVB-T one does not.
    if (m_symbolHint)
        m_symbolHint->setVisible(!(flags & HideSymbolRateHint));
}

void StandardParamsWidget::addSymbolRate()
{
    const int row = m_rows++;
    m_symbolLabel = new tlabel(this);
    // Translated, it may be long: it wraps rather than widen the page.
    m_symbolLabel->setWordWrap(true);
    m_symbolRate = new tspinbox(this);
    m_symbolHint = new tlabel(this);
    m_symbolLabel->setBuddy(m_symbolRate);
    m_grid->addWidget(m_symbolLabel, row, 0);
    m_grid->addWidget(m_symbolRate, row, 1);
    m_grid->addWidget(m_symbolHint, row, 2);
    m_inputs << m_symbolRate;
    // m_info may be null when the system is not offered, so the range is read only past this test.
    if (m_offered) {
        const ValueRange r = m_info->symbolRateRange(m_modulation);
        m_symbolRate->setRange(r.minimum, r.maximum);
        m_symbolHint->setText(rangeText(r.minimum, r.maximum, r.bounds));
    }
}

void StandardParamsWidget::addInput(QWidget* input, int column, int span)
{
    m_grid->addWidget(input, m_rows++, column, 1, span);
    m_inputs << input;
}

void StandardParamsWidget::fill(tcombobox* box, const QList<int>& values, QString (*name)(int))
{
    // The first item added to an empty box becomes current and would signal. The selection itself
    // stands: filling with 1, 2, 3, 4 leaves 1 chosen.
    const QSignalBlocker quiet(box);
    box->clear();
    for (int value : values)
        box->addItem(name(value), value);
}

void StandardParamsWidget::select(tcombobox* box, int value)
{
    box->set_current_int_data(value);
}

void StandardParamsWidget::finish()
{
    if (!m_offered) {
        for (QWidget* input : m_inputs)
            input->setEnabled(false);
    }
    // m_rows is now the first unused row; it takes the spare height and keeps the inputs together
    // at the top.
    m_grid->setRowStretch(m_rows, 1);
    relang();
    // params() throws while a required choice is missing. A DVB-S2 editor that is not offered, for
    // one, has an empty frame size list, so it starts from a newly created set instead.
    try {
        m_initial = params();
    } catch (const GuiException&) {
        m_initial = ModulationParams::create(m_modulation);
    }
    // Connected last, so that filling the lists and recording the initial set report no change.
    for (QWidget* input : m_inputs) {
        if (auto* box = qobject_cast<tcombobox*>(input))
            connect(box, &QComboBox::currentIndexChanged, this, &StandardParamsWidget::updateChanged);
        else if (auto* spin = qobject_cast<tspinbox*>(input))
            connect(spin, &QSpinBox::valueChanged, this, &StandardParamsWidget::updateChanged);
        else if (auto* check = qobject_cast<tcheckbox*>(input))
            connect(check, &QCheckBox::toggled, this, &StandardParamsWidget::updateChanged);
    }
}

// Call sites only mark the text with QT_TRANSLATE_NOOP; the lookup happens here, so both must name
// the same context. The widget passed along is the one whose choice is missing.
void StandardParamsWidget::refuse(const char* message, QWidget* focus)
{
    throw GuiException(QCoreApplication::translate("IoParamStr", message), focus);
}

// The order of the checks decides which missing choice is reported first, and no set is created
// until they have all passed. A disabled constellation or FEC box is not checked. The GuiException
// of a failed check goes to the caller, who must be ready for it.
Modulation::ModulationParamsPtr StandardParamsWidget::params() const
{
    if (m_constellation->isEnabled() && m_constellation->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите Constellation!"), m_constellation);
    checkBeforeFec();
    if (m_fec->isEnabled() && m_fec->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите режим FEC!"), m_fec);
    checkAfterFec();
    Modulation::ModulationParamsPtr set = ModulationParams::create(m_modulation);
    readFields(*set);
    return set;
}

void StandardParamsWidget::readFields(ModulationParams& set) const
{
    setIntValue(set, ModulationParams::ConstellationId, dataOf(m_constellation));
    setIntValue(set, ModulationParams::FecId, dataOf(m_fec));
    if (m_symbolRate)
        setIntValue(set, ModulationParams::SymbRateId, m_symbolRate->value());
}

void StandardParamsWidget::showFields(const ModulationParams& set)
{
    select(m_constellation, intValue(set, ModulationParams::ConstellationId));
    if (m_symbolRate) {
        // Blocked at the spin, since its signal would run updateChanged() while the fields still
        // mix the old set and the new one.
        const QSignalBlocker quiet(m_symbolRate);
        m_symbolRate->setValue(intValue(set, ModulationParams::SymbRateId));
    }
    select(m_fec, intValue(set, ModulationParams::FecId));
}

// A null set, or one of another system, is ignored without a signal.
void StandardParamsWidget::setParams(const Modulation::ModulationParamsPtr& params)
{
    if (!params || params->modulation() != m_modulation)
        return;
    {
        // Blocks what this widget emits, not its inputs: they can still call updateChanged(), but
        // its changed() signal goes nowhere. The block ends before the single signal below.
        const QSignalBlocker quiet(this);
        showFields(*params);
    }
    // Tells whether the new set differs from the previous initial one. The set must be replaced
    // afterwards, or the comparison would be of the set with itself.
    Q_EMIT changed(!m_initial || *params != *m_initial);
    m_initial = params;
}

void StandardParamsWidget::updateChanged()
{
    try {
        const Modulation::ModulationParamsPtr now = params();
        Q_EMIT changed(!m_initial || *now != *m_initial);
    } catch (const GuiException&) {
        // A form that cannot yield a set counts as changed.
        Q_EMIT changed(true);
    }
}

DvbSParamsWidget::DvbSParamsWidget(const DvbInfoPtr& info, QWidget* parent)
    : StandardParamsWidget(dvb::Modulation::DvbS, info, parent)
{
    m_constellation = addChoice(QStringLiteral("Constellation"));
    addSymbolRate();
    m_fec = addChoice(QStringLiteral("FEC"));
    if (offered()) {
        fill(m_constellation, info->constellations(dvb::Modulation::DvbS), dvb::constellationName);
        // Disabling the box when its list is empty also makes params() skip its check, so the
        // editor can still give a set.
        m_constellation->setEnabled(m_constellation->count() > 0);
        fill(m_fec, info->fecRates(dvb::Modulation::DvbS, 0, dvb::FecFrameSize::Normal),
             dvb::fecRateName);
        m_fec->setEnabled(m_fec->count() > 0);
    }
    finish();
}

DvbS2ParamsWidget::DvbS2ParamsWidget(const DvbInfoPtr& info, QWidget* parent)
    : StandardParamsWidget(dvb::Modulation::DvbS2, info, parent)
{
    m_constellation = addChoice(QStringLiteral("Constellation"));
    addSymbolRate();
    m_frameSize = addChoice(QStringLiteral("Frame Size"));
    m_fec = addChoice(QStringLiteral("FEC (LDPC)"));
    m_rollOff = addChoice(QStringLiteral("Roll-off-Factor"));
    m_pilots = new tcheckbox(QStringLiteral("Pilots"), this);
    addInput(m_pilots, 0, 2);
    if (offered()) {
        fill(m_constellation, info->constellations(dvb::Modulation::DvbS2), dvb::constellationName);
        m_constellation->setEnabled(m_constellation->count() > 0);
        // No code rate belongs to constellation 0: the list waits for the first refresh.
        fill(m_fec, info->fecRates(dvb::Modulation::DvbS2, 0, dvb::FecFrameSize::Normal),
             dvb::fecRateName);
        // An empty list disables the box here, which keeps the params() call inside finish() from
        // refusing over a missing FEC.
        m_fec->setEnabled(m_fec->count() > 0);
        fill(m_frameSize, {dvb::FecFrameSize::Normal, dvb::FecFrameSize::Short}, frameSizeName);
        fill(m_rollOff, info->rollOffFactors(), dvb::rollOffName);
    }
    finish();
    // Brings in the code rates of the constellation and frame size now selected. Signals of the
    // FEC box are blocked meanwhile, so this emits nothing.
    updateFecs();
}

// Rebuilds the code rates for the chosen constellation and frame size, keeping the selected rate
// by value, not by position. If 6 was chosen and the new list is 6, 7, it stays 6 at index 0; if
// the list is 7, 8, findData() gives -1 and the first rate, 7, is taken.
void DvbS2ParamsWidget::updateFecs()
{
    if (!offered())
        return;
    // Clearing and refilling move the current index; unblocked, that would re-enter
    // updateChanged() with the list half built.
    const QSignalBlocker quiet(m_fec);
    const int kept = m_fec->currentIndex() < 0 ? 0 : dataOf(m_fec);
    const QList<int> rates = info()->fecRates(dvb::Modulation::DvbS2, dataOf(m_constellation),
                                              dataOf(m_frameSize));
    m_fec->clear();
    for (int rate : rates)
        m_fec->addItem(dvb::fecRateName(rate), rate);
    m_fec->setEnabled(!rates.isEmpty());
    if (!rates.isEmpty()) {
        const int at = m_fec->findData(kept);
        m_fec->setCurrentIndex(at < 0 ? 0 : at);
    }
}

// The rates are refreshed first, so the set compared next holds a FEC that fits the new
// constellation or frame size.
void DvbS2ParamsWidget::updateChanged()
{
    updateFecs();
    StandardParamsWidget::updateChanged();
}

void DvbS2ParamsWidget::checkBeforeFec() const
{
    if (m_frameSize->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите Framesize!"), m_frameSize);
}

void DvbS2ParamsWidget::checkAfterFec() const
{
    if (m_rollOff->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите Roll-off-Factor!"), m_rollOff);
}

void DvbS2ParamsWidget::readFields(ModulationParams& set) const
{
    StandardParamsWidget::readFields(set);
    setIntValue(set, ModulationParams::FrameSizeId, dataOf(m_frameSize));
    setIntValue(set, ModulationParams::RolloffId, dataOf(m_rollOff));
    // A set without a pilots parameter of this type gives null and is left as it is.
    if (auto* pilots = dynamic_cast<BoolParam*>(set.param(ModulationParams::PilotsId)))
        pilots->setValue(m_pilots->isChecked());
}

// Does not go through the base version, which selects the FEC last but never rebuilds its list.
// Constellation and frame size must be in place before updateFecs(), and the FEC can be selected
// only after it, because the wanted rate may be absent from the old list.
void DvbS2ParamsWidget::showFields(const ModulationParams& set)
{
    select(m_constellation, intValue(set, ModulationParams::ConstellationId));
    {
        const QSignalBlocker quiet(m_symbolRate);
        m_symbolRate->setValue(intValue(set, ModulationParams::SymbRateId));
    }
    select(m_frameSize, intValue(set, ModulationParams::FrameSizeId));
    updateFecs();
    select(m_fec, intValue(set, ModulationParams::FecId));
    select(m_rollOff, intValue(set, ModulationParams::RolloffId));
    const auto* pilots = dynamic_cast<const BoolParam*>(set.constParam(ModulationParams::PilotsId));
    // The blocker lasts to the end of the method, so setting the box does not trigger
    // updateChanged(). Without a pilots parameter the box is cleared.
    const QSignalBlocker quiet(m_pilots);
    m_pilots->setChecked(pilots && pilots->value());
}

DvbTParamsWidget::DvbTParamsWidget(const DvbInfoPtr& info, QWidget* parent)
    : StandardParamsWidget(dvb::Modulation::DvbT, info, parent)
{
    m_constellation = addChoice(QStringLiteral("Constellation"));
    m_bandwidth = addChoice(QStringLiteral("Bandwidth"));
    m_fec = addChoice(QStringLiteral("FEC"));
    m_guard = addChoice(QStringLiteral("Guard Interval"));
    m_ifft = addChoice(QStringLiteral("IFFT mode"));
    if (offered()) {
        fill(m_constellation, info->constellations(dvb::Modulation::DvbT), dvb::constellationName);
        fill(m_fec, info->fecRates(dvb::Modulation::DvbT, 0, dvb::FecFrameSize::Normal),
             dvb::fecRateName);
        fill(m_guard, {1, 2, 3, 4}, dvb::guardIntervalName);
        fill(m_ifft, info->ifftModes(), dvb::ifftModeName);
        fill(m_bandwidth, {1, 2, 3, 4, 5, 6, 7, 8}, bandwidthName);
        // fill() leaves the first entry, 1 MHz, selected; the editor is to start at 8 MHz.
        select(m_bandwidth, 8);
    }
    finish();
}

void DvbTParamsWidget::checkBeforeFec() const
{
    if (m_bandwidth->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите Bandwidth!"), m_bandwidth);
}

void DvbTParamsWidget::checkAfterFec() const
{
    if (m_guard->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите Guard Interval!"), m_guard);
    if (m_ifft->currentIndex() < 0)
        refuse(QT_TRANSLATE_NOOP("IoParamStr", "Выберите IFFT mode!"), m_ifft);
}

void DvbTParamsWidget::readFields(ModulationParams& set) const
{
    StandardParamsWidget::readFields(set);
    const int mhz = dataOf(m_bandwidth);
    // Anything outside 1 to 8 is stored as 8, so a 0 never reaches the set.
    setIntValue(set, ModulationParams::BandwidthId, mhz >= 1 && mhz <= 8 ? mhz : 8);
    setIntValue(set, ModulationParams::GuardIntervalId, dataOf(m_guard));
    setIntValue(set, ModulationParams::IfftId, dataOf(m_ifft));
}

void DvbTParamsWidget::showFields(const ModulationParams& set)
{
    StandardParamsWidget::showFields(set);
    select(m_bandwidth, intValue(set, ModulationParams::BandwidthId));
    select(m_guard, intValue(set, ModulationParams::GuardIntervalId));
    select(m_ifft, intValue(set, ModulationParams::IfftId));
}

NoModulationParamsWidget::NoModulationParamsWidget(QWidget* parent)
    : ModulationBaseWidget(parent), m_label(new tlabel(this))
{
    m_label->setEnabled(false);
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    relang();
}

void NoModulationParamsWidget::relang()
{
    m_label->setText(QCoreApplication::translate("ModulationParamsStr", "Нет параметров"));
}

// The same answer that ModulationParamsWidget::params() gives for a system without an editor.
Modulation::ModulationParamsPtr NoModulationParamsWidget::params() const
{
    return ModulationParams::create(0);
}

ModulationParamsWidget::ModulationParamsWidget(QWidget* parent)
    : QStackedWidget(parent), m_none(new NoModulationParamsWidget(this))
{
    addWidget(m_none);
}

// Returns null both for a system that already has an editor and for one that has no editor class,
// so callers must test the result. The new editor is a child of the stack, which deletes it.
ModulationBaseWidget* ModulationParamsWidget::addModulation(int modulation, const DvbInfoPtr& info)
{
    if (modulationWidget(modulation))
        return nullptr;
    ModulationBaseWidget* editor = nullptr;
    switch (modulation) {
    case dvb::Modulation::DvbT: editor = new DvbTParamsWidget(info, this); break;
    case dvb::Modulation::DvbS: editor = new DvbSParamsWidget(info, this); break;
    case dvb::Modulation::DvbS2: editor = new DvbS2ParamsWidget(info, this); break;
    default: return nullptr;
    }
    // Inserted ahead of the placeholder, which stays the last page. The current page does not
    // change, so the editor shows only after setCurrentModulationWidget().
    insertWidget(indexOf(m_none), editor);
    connect(editor, &ModulationBaseWidget::changed, this, &ModulationParamsWidget::changed);
    return editor;
}

ModulationBaseWidget* ModulationParamsWidget::modulationWidget(int modulation) const
{
    for (int i = 0; i < count(); ++i) {
        auto* editor = qobject_cast<ModulationBaseWidget*>(widget(i));
        // The placeholder is an editor by type too; skipping it means a search finds real editors
        // or gives null.
        if (editor && editor != m_none && editor->modulation() == modulation)
            return editor;
    }
    return nullptr;
}

void ModulationParamsWidget::setCurrentModulationWidget(int modulation)
{
    ModulationBaseWidget* editor = modulationWidget(modulation);
    setCurrentWidget(editor ? editor : static_cast<QWidget*>(m_none));
}

void ModulationParamsWidget::relang()
{
    // Hidden pages are included, so a later switch does not bring up captions in the old language.
    for (int i = 0; i < count(); ++i)
        if (auto* editor = qobject_cast<ModulationBaseWidget*>(widget(i)))
            editor->relang();
}

// Reaches the editors present now; one added later needs another call to get the flags.
void ModulationParamsWidget::setDisplayFlags(ModulationBaseWidget::DisplayFlags flags)
{
    for (int i = 0; i < count(); ++i)
        if (auto* editor = qobject_cast<ModulationBaseWidget*>(widget(i)))
            editor->setDisplayFlags(flags);
}

int ModulationParamsWidget::currentModulation() const
{
    auto* editor = qobject_cast<ModulationBaseWidget*>(currentWidget());
    return editor ? editor->modulation() : 0;
}

// The set goes to the editor of its own system, even if that page is hidden, and the current page
// stays. A null set or a system without an editor is ignored.
void ModulationParamsWidget::setParams(const Modulation::ModulationParamsPtr& params)
{
    if (!params)
        return;
    if (ModulationBaseWidget* editor = modulationWidget(params->modulation()))
        editor->setParams(params);
}

// The editor's GuiException for a missing choice passes through to the caller.
Modulation::ModulationParamsPtr ModulationParamsWidget::params(int modulation) const
{
    ModulationBaseWidget* editor = modulationWidget(modulation);
    return editor ? editor->params() : Modulation::ModulationParams::create(0);
}

}  // namespace ModulationUi
