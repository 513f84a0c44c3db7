/*
 * Joins the modulation editors, the bitrate calculator and the HF output settings into one page,
 * and exchanges their values with the board. The modulationChanged signal of the base class keeps
 * the three in step, while edits in the editors also refresh the calculator. Values arrive from
 * the stored settings, from a poll or from the defaults, and leave through createAction(). The
 * changed mark combines three flags, for the editor, the HF output and the chosen system, which
 * rebase() clears together.
 */
#include "oem/pages/modulator_mod_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/params/dvb_modulation.h"
#include "gui_base/twidget.h"
#include "gui_base/wide_or_stacked_layout.h"
#include "oem/modulation/modulator_device_base.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/pages/dvb_bitrate_calc_widget.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "oem/textmenu/modulator_actions.h"

namespace ModulatorOemUi {

namespace {

constexpr int kDefaultSymbolRate = 1000;
// The value stored for a roll-off of 0.20, not the factor itself.
constexpr int kRollOff020 = 1;

ModulatorOem::ModulatorDeviceBase* boardOf(Device* device)
{
    return qobject_cast<ModulatorOem::ModulatorDeviceBase*>(device);
}

// Null when the device is no modulator board; callers test it before asking for capabilities.
QSharedPointer<ModulatorOem::ModulatorDvbInfo> infoOf(Device* device)
{
    ModulatorOem::ModulatorDeviceBase* board = boardOf(device);
    return board ? board->createInfo() : QSharedPointer<ModulatorOem::ModulatorDvbInfo>();
}

QString text(const char* source)
{
    return QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM", source);
}

// Adding the widget to the layout makes the box its parent, so the box then owns it. The title is
// left to relang().
tgroupbox* holding(QWidget* widget)
{
    auto* box = new tgroupbox;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    return box;
}

}  // namespace

ModulatorModulationPage::ModulatorModulationPage(const char* key, int unknownTypeError,
                                                 const ValueRange& attenuation, Device* device,
                                                 QWidget* parent, HFSettingsWidget* hf)
    : ModulatorPageBase(device, parent),
      m_key(key),
      m_unknownTypeError(unknownTypeError),
      m_params(new ModulationUi::ModulationParamsWidget),
      m_calc(new ModulationUi::DvbBitrateCalcWidget),
      m_hf(hf ? hf : new HFSettingsWidget)
{
    // The calculator beside the editor when there is room; below it in a narrow window, which
    // would otherwise scroll sideways.
    auto* grid = new WideOrStackedLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    const QSharedPointer<ModulatorOem::ModulatorDvbInfo> info = infoOf(device);
    // Without capability info the list is empty, so the loops over it never reach the null info.
    const QList<int> systems = info ? info->standards() : QList<int>();
    m_typeGroup = createModulationBox(systems);
    for (int system : systems)
        m_params->addModulation(system, info);
    m_paramsGroup = holding(m_params);
    m_hfGroup = holding(m_hf);
    grid->addWidget(m_typeGroup, 0, 0);
    grid->addWidget(m_paramsGroup, 1, 0);
    grid->addWidget(m_calc, 1, 1, 1, 1, Qt::AlignTop);
    grid->addWidget(m_hfGroup, 2, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(m_params, &ModulationUi::ModulationParamsWidget::changed, this, [this](bool edited) {
        m_paramsEdited = edited;
        updateChanged();
    });
    // A second slot on the same signal: each edit report also recalculates the bitrates.
    connect(m_params, &ModulationUi::ModulationParamsWidget::changed, this,
            &ModulatorModulationPage::updateCalcBitrates);
    // Must stay ahead of the calculator's connection below. Qt calls slots in the order they were
    // connected, and the calculator asks the editors for the current modulation, which has to be
    // the new one by then.
    connect(this, &ModulatorPageBase::modulationChanged, m_params,
            &ModulationUi::ModulationParamsWidget::setCurrentModulationWidget);
    connect(this, &ModulatorPageBase::modulationChanged, this,
            &ModulatorModulationPage::updateCalcBitrates);

    // A widget passed in by a derived class keeps its own local oscillator range; the default one
    // gets it here.
    if (!hf)
        m_hf->setLoFreqRange(ModulatorOem::loFrequencyRange);
    m_hf->setAttRange(attenuation);
    for (int system : systems)
        m_hf->addOutFreqRange(system, info->frequencyRange(system));
    connect(this, &ModulatorPageBase::modulationChanged, m_hf, &HFSettingsWidget::setModulation);
    connect(m_hf, &HFSettingsWidget::changed, this, &ModulatorModulationPage::setHfEdited);

    // Comes after the connections, so that a modulationChanged it causes reaches the editors, the
    // calculator and the HF widget.
    setCurrentModulation(dvb::Modulation::DvbS);
    addPageAction(DeviceAction::Poll);
    addPageAction(DeviceAction::Defaults);
    addPageAction(DeviceAction::Write);
    relang();
    // Drops any edit flags raised while the page was being set up.
    rebase();
}

QString ModulatorModulationPage::title() const
{
    return text("Настройки модулятора");
}

void ModulatorModulationPage::relang()
{
    ModulatorPageBase::relang();
    m_typeGroup->setTitle(text(QT_TRANSLATE_NOOP("ModulatorOem::ModulatorDvbSBoardOEM",
                                                 "Тип модулятора")));
    m_hfGroup->setTitle(text(QT_TRANSLATE_NOOP("ModulatorOem::ModulatorDvbSBoardOEM",
                                               "Настройки ВЧ выхода")));
    m_paramsGroup->setTitle(text(QT_TRANSLATE_NOOP("ModulatorOem::ModulatorDvbSBoardOEM",
                                                   "Настройки модулятора")));
    m_calc->relang();
    m_params->relang();
    m_hf->relang();
}

void ModulatorModulationPage::loadFromModel()
{
    Device* dev = device();
    if (!dev)
        return;
    if (tree_node* node = dev->copySettingsNode(Modulation::ModulationParams::kTypeId)) {
        const Modulation::ModulationParamsPtr set = Modulation::ModulationParams::createFromNode(node);
        // The copied node belongs to this method and is no longer needed once the set has been
        // built.
        tree_free(node);
        // An invalid set leaves both the editors and the chosen modulation as they were.
        if (set->isValid()) {
            // The set goes to the editor of its own modulation, shown or not. Filling it before
            // the switch lets the calculator work from the new values when the modulation changes.
            m_params->setParams(set);
            setCurrentModulation(set->modulation());
        }
    }
    // Runs whether or not a modulation set was stored, since the HF output has a node of its own.
    loadHfFromModel(dev);
    rebase();
}

void ModulatorModulationPage::loadHfFromModel(Device* device)
{
    if (tree_node* node = device->copySettingsNode(ModulatorOem::HfOutputParams::kTypeId)) {
        ModulatorOem::HfOutputParams hf;
        hf.fromNode(node);
        tree_free(node);
        m_hf->setParams(hf);
    }
}

DeviceAction* ModulatorModulationPage::createAction(int type, QString* error, QWidget** focus)
{
    ModulatorOem::ModulatorDeviceBase* board = boardOf(device());
    const QSharedPointer<TextMenuStringSource> strings =
        board ? board->createStringSource() : QSharedPointer<TextMenuStringSource>();
    // Polls and writes cover the same two sections, in this order.
    const QList<int> sections{ModulatorOem::HfSection, ModulatorOem::ModulatorSection};
    if (type == DeviceAction::Poll)
        return new ModulatorOem::ModulatorStrReadAction(sections, strings, type);
    if (type != DeviceAction::Write && type != DeviceAction::WriteOnLeave) {
        if (error)
            *error = internalErrorText(m_unknownTypeError);
        return nullptr;
    }
    try {
        // Taken from the editor on show, before the action is created: a refused field throws, and
        // the handler below passes on its message and the control to focus.
        const Modulation::ModulationParamsPtr set = m_params->params(m_params->currentModulation());
        auto* action = new ModulatorOem::ModulatorStrWriteAction(sections, strings, type);
        action->setModulationParams(set);
        action->setHfOutputParams(m_hf->params());
        return action;
    } catch (const GuiException& e) {
        if (error)
            *error = e.message();
        if (focus)
            *focus = e.widget;
        return nullptr;
    }
}

void ModulatorModulationPage::localAction(int type)
{
    if (type == DeviceAction::Defaults)
        setDefaults();
}

void ModulatorModulationPage::setDefaults()
{
    const int modulation = defaultModulation();
    // The default modulation is selected even when there is no capability info to build a set
    // from.
    setCurrentModulation(modulation);
    const QSharedPointer<ModulatorOem::ModulatorDvbInfo> info = infoOf(device());
    if (!info)
        return;
    const QList<int> constellations = info->constellations(modulation);
    // The defaults are the first entries the board offers, or 0 where a list is empty.
    const int constellation = constellations.isEmpty() ? 0 : constellations.first();
    // The code rates depend on the constellation, so that is settled first.
    const QList<int> rates = info->fecRates(modulation, constellation, dvb::FecFrameSize::Normal);
    using P = Modulation::ModulationParams;
    Modulation::ModulationParamsPtr set = P::create(modulation);
    paramOf<IoParamT<int, 0>>(*set, P::ConstellationId).setValue(constellation);
    paramOf<IoParamT<int, 0>>(*set, P::SymbRateId).setValue(kDefaultSymbolRate);
    paramOf<IoParamT<int, 0>>(*set, P::FecId).setValue(rates.isEmpty() ? 0 : rates.first());
    // DVB-S2: normal frames, 0.20, pilots off.
    if (set->param(P::FrameSizeId))
        paramOf<IoParamT<int, 0>>(*set, P::FrameSizeId).setValue(dvb::FecFrameSize::Normal);
    // param() gives null for a set without this parameter, so the step is skipped for modulations
    // that have no roll-off.
    if (set->param(P::RolloffId))
        paramOf<IoParamT<int, 0>>(*set, P::RolloffId).setValue(kRollOff020);
    // No rebase() follows, unlike after a load or a poll, so defaults that differ from the shown
    // values can leave the page marked as changed.
    m_params->setParams(set);
    // Like the editor, the HF share follows whether the defaults differ from what was shown.
    setHfEdited(showHfDefaults(info->frequencyRange(modulation).unsignedMinimum()));
}

bool ModulatorModulationPage::showHfDefaults(uint kHz)
{
    const ModulatorOem::HfOutputParams hf(kHz);
    // Compared before setParams(), after which the widget would hold the defaults and the
    // difference would be lost. The caller passes the result to setHfEdited(), so it outlasts
    // whatever the widget reports meanwhile.
    const bool differs = hf != m_hf->params();
    m_hf->setParams(hf);
    return differs;
}

void ModulatorModulationPage::setHfEdited(bool edited)
{
    m_hfEdited = edited;
    updateChanged();
}

void ModulatorModulationPage::actionDone(DeviceAction* action)
{
    if (!action)
        return;
    if (action->type() == DeviceAction::Poll) {
        auto* result = static_cast<ModulatorOem::ModulatorStrActionBase*>(action);
        const Modulation::ModulationParamsPtr set = result->modulationParams();
        // Without a modulation set in the result the editors stay as they are; the HF values are
        // shown either way.
        if (set) {
            m_params->setParams(set);
            setCurrentModulation(set->modulation());
        }
        m_hf->setParams(result->hfOutputParams());
    } else if (action->type() != DeviceAction::Write &&
               action->type() != DeviceAction::WriteOnLeave) {
        // Types other than poll and write must not reach rebase(), which would discard the edit
        // marks.
        return;
    }
    // After a write the fields already show what was sent, so they simply become the reference.
    rebase();
}

void ModulatorModulationPage::updateCalcBitrates()
{
    // A field may well be unacceptable halfway through typing. The results are then cleared
    // without a message; createAction() is where the user is told.
    try {
        m_calc->calculate(m_params->params(m_params->currentModulation()));
    } catch (const Exception&) {
        m_calc->clear();
    }
}

void ModulatorModulationPage::markModulationChanged()
{
    // Not compared with the earlier choice: going back to the first modulation leaves the page
    // marked until rebase().
    m_systemChosen = true;
    updateChanged();
}

void ModulatorModulationPage::updateChanged()
{
    // Each flag counts by itself. Undoing an edit in the editor clears its share, but the page
    // stays marked while the HF flag is set.
    setChanged(m_paramsEdited || m_hfEdited || m_systemChosen);
}

void ModulatorModulationPage::rebase()
{
    // The HF widget compares with what it shows now (its ranges may have moved a value).
    m_hf->setParams(m_hf->params());
    // Reset after setParams(), so that a change reported by the HF widget during that call does
    // not survive.
    m_paramsEdited = false;
    m_hfEdited = false;
    m_systemChosen = false;
    setChanged(false);
}

// This page and the next differ just in their key, the number for an unknown action type and the
// attenuation range.
ModulatorSModPage::ModulatorSModPage(Device* device, QWidget* parent)
    : ModulatorModulationPage("modulator-s-mod-page", 5655,
                              ModulatorOem::smallBoardAttenuationRange, device, parent)
{
}

ModulatorSPage::ModulatorSPage(Device* device, QWidget* parent)
    : ModulatorModulationPage("modulator-s-page", 5644, ModulatorOem::hfAttenuationRange, device,
                              parent)
{
}

}  // namespace ModulatorOemUi
