/*
 * Implements the modulator and tuner boards' hooks and registers their creators and menu strings.
 * An action first goes to the common Device code; only one it leaves unhandled reaches the board's
 * own runner: menu walks for the text-menu modulators, tagged groups for the DVB-S2 modulator,
 * tuner workers for the tuners. Finishing follows the same order, with the board's part storing
 * results and having the master save its slaves. The small create methods are the points where
 * boards sharing this flow differ.
 */
#include "device/firmware/firmware_file.h"
#include "device/io/serial_io.h"
#include "device/widgets/device_firmware_page.h"
#include "device/model/firmware_updater.h"
#include "oem/control/control_board.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/modulation/modulator_s2_actions.h"
#include "oem/modulator_oem.h"
#include "oem/pages/modulator_s2_page.h"
#include "oem/pages/modulator_input_page.h"
#include "oem/pages/modulator_mod_page.h"
#include "oem/textmenu/modulator_s_menu.h"
#include "oem/textmenu/modulator_smod_menu.h"
#include "oem/modulator_text_actions.h"
#include "oem/textmenu/modulator_s_threads.h"
#include "oem/textmenu/modulator_smod_threads.h"
#include "oem/oem_creators.h"
#include "oem/pages/tuner_s2_page.h"
#include "oem/textmenu/modulator_strings.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner/tuner_s2_info.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner_oem.h"

namespace ModulatorOem {

IoParamMap ModulatorIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    // The port matters only here: a slave's defaults depend on which port of the control board it
    // sits on, while the local line's defaults take the type alone.
    return boardSlaveSerialParams(type, port);
}

IoParamMap ModulatorDvbS2IoInfo::defaultIoParams(const QString& type) const
{
    return boardLocalSerialParams(type);
}

namespace {

// The DVB-S/S2/T board's walks and translations.
const ModulatorTextWalks& dvbSWalks()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The makers return plain pointers, and runModulatorTextAction takes ownership of them.
    static const ModulatorTextWalks walks{
        [](Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings)
            -> ModulatorTextProcessThread* {
            return new ModulatorSReadThread(board, master, std::move(strings), false);
        },
        [](Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings)
            -> ModulatorTextProcessThread* {
            return new ModulatorSWriteThread(board, master, std::move(strings), false);
        },
        modulatorSParamsFromMenu, modulatorSParamsToMenu};
    return walks;
}

// The small DVB-S/S2 board's walks and translations.
const ModulatorTextWalks& dvbSModWalks()
{
    static const ModulatorTextWalks walks{
        [](Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings)
            -> ModulatorTextProcessThread* {
            return new ModulatorSModReadThread(board, master, std::move(strings), false);
        },
        [](Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings)
            -> ModulatorTextProcessThread* {
            return new ModulatorSModWriteThread(board, master, std::move(strings), false);
        },
        [](const MenuSectionValues& values, const TextMenuStringSource& strings,
           ModulatorStrActionBase* action) {
            // The translator needs the board's info as a further argument that the fromMenu
            // signature has no place for, so this wrapper supplies it. The opposite translator
            // already fits and is passed directly.
            modulatorSModParamsFromMenu(values, strings, ModulatorDvbSModInfo(), action);
        },
        modulatorSModParamsToMenu};
    return walks;
}


}  // namespace

ModulatorDvbSBoardOEM::ModulatorDvbSBoardOEM(HardwareType type, quint32 serial,
                                             tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QSharedPointer<FirmwareUpdater> ModulatorDvbSBoardOEM::createFirmwareUpdater()
{
    // Matches the page list below, which has no firmware page for this board.
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

QList<DevicePage*> ModulatorDvbSBoardOEM::createPages(QWidget* parent)
{
    // The list order is input page first, modulation page second. Both get the same parent widget.
    return {new ModulatorOemUi::ModulatorSInputPage(this, parent),
            new ModulatorOemUi::ModulatorSPage(this, parent)};
}

int ModulatorDvbSBoardOEM::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    // Any answer other than NotHandled is final, an error or a cancellation included; otherwise an
    // action the common code has already dealt with would run a second time.
    if (base != DeviceActionResult::NotHandled)
        return base;
    return runModulatorTextAction(this, action, dvbSWalks());
}

bool ModulatorDvbSBoardOEM::actionFinished(DeviceAction* action, bool executed)
{
    // When the common code returns true, the method ends there and the modulator's store step is
    // skipped.
    if (Device::actionFinished(action, executed))
        return true;
    return modulatorTextActionFinished(this, action);
}

QString ModulatorDvbSBoardOEM::classTypeName() { return Device::tr("Модулятор DVB-S/S2/T (OEM)"); }

QSharedPointer<ModulatorDvbInfo> ModulatorDvbSBoardOEM::createInfo() const
{
    return QSharedPointer<ModulatorDvbInfo>(new ModulatorDvbSInfo);
}

QSharedPointer<TextMenuStringSource> ModulatorDvbSBoardOEM::createStringSource() const
{
    // A new source on each call, owned by the returned pointer; runModulatorTextAction holds on to
    // it while the thread runs.
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSStrings);
}

ModulatorDvbSModBoardOEM::ModulatorDvbSModBoardOEM(HardwareType type, quint32 serial,
                                                   tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QSharedPointer<FirmwareUpdater> ModulatorDvbSModBoardOEM::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

QList<DevicePage*> ModulatorDvbSModBoardOEM::createPages(QWidget* parent)
{
    // The input page is shared with the larger board; only the modulation page is this board's
    // own.
    return {new ModulatorOemUi::ModulatorSInputPage(this, parent),
            new ModulatorOemUi::ModulatorSModPage(this, parent)};
}

int ModulatorDvbSModBoardOEM::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    if (base != DeviceActionResult::NotHandled)
        return base;
    // The walks passed here are the one difference from the larger board's runAction. They must
    // match the strings from createStringSource, since both describe the same menu.
    return runModulatorTextAction(this, action, dvbSModWalks());
}

bool ModulatorDvbSModBoardOEM::actionFinished(DeviceAction* action, bool executed)
{
    if (Device::actionFinished(action, executed))
        return true;
    return modulatorTextActionFinished(this, action);
}

QString ModulatorDvbSModBoardOEM::classTypeName()
{
    return Device::tr("Модулятор DVB-S/S2 Korvane (OEM)");
}

QSharedPointer<ModulatorDvbInfo> ModulatorDvbSModBoardOEM::createInfo() const
{
    return QSharedPointer<ModulatorDvbInfo>(new ModulatorDvbSModInfo);
}

QSharedPointer<TextMenuStringSource> ModulatorDvbSModBoardOEM::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSModStrings);
}

void ModulatorDvbS2Updater::update(const FirmwareFile& file)
{
    // The expected type comes from a temporary creator, so the number is kept in one place.
    // throwNotSupported() has to leave by an exception, because nothing else here stops the update
    // from going on.
    if (file.hardwareType != uint32_t(ModulatorDvbS2Creator().hardwareType()))
        throwNotSupported();
    // The qualified name makes this a direct, non-virtual call, so it cannot come back to this
    // override.
    V2FirmwareUpdater::update(file);
}

ModulatorDvbS2::ModulatorDvbS2(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QSharedPointer<FirmwareUpdater> ModulatorDvbS2::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new ModulatorDvbS2Updater(this));
}

QList<DevicePage*> ModulatorDvbS2::createPages(QWidget* parent)
{
    // Unlike the text-menu boards, this one has a single settings page for both modulation and HF
    // output, and a firmware page to go with its real updater.
    return {new ModulatorOemUi::ModulatorS2Page(this, parent), new DeviceFirmwarePage2(this, parent)};
}

int ModulatorDvbS2::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    if (base != DeviceActionResult::NotHandled)
        return base;
    // Reached with any action the common code declined; those of other kinds come back from here
    // as NotHandled too.
    return runModulatorS2Action(this, action);
}

bool ModulatorDvbS2::actionFinished(DeviceAction* action, bool executed)
{
    if (Device::actionFinished(action, executed))
        return true;
    return modulatorS2ActionFinished(this, action);
}

QSharedPointer<ModulatorDvbInfo> ModulatorDvbS2::createInfo() const
{
    return QSharedPointer<ModulatorDvbInfo>(new ModulatorDvbS2Info);
}

QSharedPointer<TextMenuStringSource> ModulatorDvbS2::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSStrings);
}

QString ModulatorDvbS2::classTypeName() { return Device::tr("Модулятор DVB-S/S2/T Qir (OEM)"); }

}  // namespace ModulatorOem

namespace TunerOem {

IoParamMap TunerIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    return boardSlaveSerialParams(type, port);
}

// The namespace qualifier is essential: inside the class the bare name finds this very method,
// which would then call itself without end.
QString TunerS2OemBase::tunerNodeName(int tuner) { return TunerOem::tunerNodeName(tuner); }

QList<DevicePage*> TunerS2OemBase::createPages(QWidget* parent)
{
    // One info object is kept for the whole method, so the page's tuner count and the ranges set
    // in the loop come from the same source. Tuners are numbered from 0.
    const QSharedPointer<TunerS2Info> info = createInfo();
    auto* page = new TunerOemUi::TunerS2Page(this, info->tunerCount(), parent);
    // The LO has no editor: its range is not passed on.
    for (int i = 0; i < info->tunerCount(); ++i) {
        page->setFrequencyRange(i, info->frequencyRange(i));
        page->setSymbolRateRange(i, info->symbolRateRange(i));
    }
    return {page};
}

int TunerS2OemBase::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    if (base != DeviceActionResult::NotHandled)
        return base;
    // Guards the static_cast below, which has no check of its own.
    if (!TunerS2ActionBase::isTunerAction(action))
        return DeviceActionResult::NotHandled;
    auto* tunerAction = static_cast<TunerS2ActionBase*>(action);
    // The action's own texts name the menus.
    const auto strings = tunerAction->strings();
    // Ends up with one label per tuner, in tuner order, so the position in the list is the tuner's
    // index.
    QStringList labels;
    // Label ids are counted up from Tuner1: index 0 gives Tuner1 itself and index 1 the id right
    // after it. The tuner labels must therefore stay next to each other in that order.
    for (int i = 0; i < createInfo()->tunerCount(); ++i)
        labels << strings->label(TunerLabels::Tuner1 + unsigned(i));
    return runTunerAction(this, tunerAction, labels);
}

bool TunerS2OemBase::actionFinished(DeviceAction* action, bool executed)
{
    if (Device::actionFinished(action, executed))
        return true;
    if (!TunerS2ActionBase::isTunerAction(action))
        return false;
    const int type = action->type();
    // Only a read and the two kinds of write carry tuner settings; the rest end here with nothing
    // stored.
    if (type != DeviceAction::Poll && type != DeviceAction::Write &&
        type != DeviceAction::WriteOnLeave)
        return false;
    const int code =
        static_cast<TunerS2ActionBase*>(action)->storeParams(*this, createInfo()->tunerCount());
    // The master's slave records are rewritten only when the store returned 0, so a failed store
    // does not trigger a save. A board without a master has no such records to update.
    if (code == 0 && master())
        master()->storeSlaves();
    return false;
}

QSharedPointer<FirmwareUpdater> TunerS2OemBase::createFirmwareUpdater()
{
    // Shared by the single and dual boards, whose common page list has no firmware page either.
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

TunerS2DualBoardOem::TunerS2DualBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString TunerS2DualBoardOem::classTypeName()
{
    return Device::tr("Тюнер DVB-S/S2 двухканальный (OEM)");
}

QSharedPointer<TunerS2Info> TunerS2DualBoardOem::createInfo() const
{
    // This choice drives the shared base code: the number of tuners on the page, their ranges, the
    // labels for an action and how many sets are stored all follow from it.
    return QSharedPointer<TunerS2Info>(new TunerS2DualInfo);
}

QSharedPointer<TextMenuStringSource> TunerS2DualBoardOem::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new TunerS2DualStringSource);
}

TunerS2SingleBoardOem::TunerS2SingleBoardOem(HardwareType type, quint32 serial,
                                             tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString TunerS2SingleBoardOem::classTypeName()
{
    return Device::tr("Тюнер DVB-S/S2 одноканальный (OEM)");
}

QSharedPointer<TunerS2Info> TunerS2SingleBoardOem::createInfo() const
{
    // With the string source below, this is what sets the single board apart from the dual one;
    // pages and actions come from the common base.
    return QSharedPointer<TunerS2Info>(new TunerS2SingleInfo);
}

QSharedPointer<TextMenuStringSource> TunerS2SingleBoardOem::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new TunerS2SingleStringSource);
}

}  // namespace TunerOem

void registerOemCreators(DeviceFactory& factory)
{
    // Two control boards, three modulators and two tuners. A new board kind needs its creator in
    // this list as well as its class.
    factory.registerCreators({new Control::ControlBoardCreator, new Control::ControlBoard16Creator,
                              new ModulatorOem::ModulatorDvbSBoardCreator,
                              new ModulatorOem::ModulatorDvbSModBoardCreator,
                              new ModulatorOem::ModulatorDvbS2Creator,
                              new TunerOem::TunerS2DualBoardCreator,
                              new TunerOem::TunerS2SingleBoardCreator});
}

// An overload rather than a default argument, because the header only forward-declares the
// registry, and calling instance() there would need the full class. Passing the registry selects
// the other overload, so this does not recurse.
void registerTextMenuSources() { registerTextMenuSources(TextMenuStringSourceRegistry::instance()); }

void registerTextMenuSources(TextMenuStringSourceRegistry& registry)
{
    // Each namespace adds its own sources, and both must go to the registry passed in, so that a
    // caller can fill one other than the shared instance.
    ModulatorOem::registerModulatorStringSources(registry);
    TunerOem::registerTunerStringSources(registry);
}
