/*
 * Drives the small board's text menu over the master's port: one thread fills the requested
 * sections with what the menus show, the other writes given sections into them. Both open the main
 * menu first and then visit one submenu after another, using the keys listed in the main menu. The
 * shared m_depth counts how far below the main menu the board is, and each visit first steps back
 * when it is not zero. m_values carries the sections in both directions, its keys saying which are
 * wanted. Stop requests are checked between the steps.
 */
#include "oem/textmenu/modulator_smod_threads.h"

#include <QCoreApplication>

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/textmenu/text_menu_parser.h"
#include "device/textmenu/text_menu_string_source.h"

namespace ModulatorOem {

using namespace ModulatorLabels;

// The status is read first, while the board is still in the main menu where its key works. The
// other sections follow in the fixed order of the table, whatever the order in m_values.
void ModulatorSModReadThread::work(DeviceCommandProcessor* protocol, bool)
{
    quietOnStop([&] {
        if (!openMainMenu(protocol, 1))
            return;
        // Not checked here, because a missing status item matters only if the status was
        // requested; readStatus rejects a key of 0 itself.
        const char statusKey = textMenuKeyOfLabel(m_main, label(Status));
        setProgressValue(0);
        setProgressRange(int(m_values.size()));
        int done = 0;
        if (m_values.contains(StatusSection)) {
            readStatus(protocol, statusKey);
            setProgressValue(++done);
        } else {
            // Drops the text of an earlier run, which would otherwise pass for a current status.
            m_statusText.clear();
        }
        setProgressText(QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                                    "Чтение настроек"));
        using Read = void (ModulatorSModReadThread::*)(DeviceCommandProcessor*);
        const struct { int section; Read read; } sections[] = {
            {InputSection, &ModulatorSModReadThread::readInput},
            {HfSection, &ModulatorSModReadThread::readHf},
            {ModulatorSection, &ModulatorSModReadThread::readModulator}};
        for (const auto& s : sections) {
            if (!m_values.contains(s.section))
                continue;
            if (isStopRequested())
                return;
            (this->*s.read)(protocol);
            setProgressValue(++done);
        }
        if (isStopRequested())
            return;
        // With HF as the last section read the board is one level down and gets one '0'; after the
        // modulator section the depth is already 0 and nothing is sent.
        unwind(protocol);
    });
}

// Puts the Input 1 mode and the tuner's items into one section. It ends at depth 1, in the Input 1
// menu, unless a stop was requested; the next section steps back from there.
void ModulatorSModReadThread::readInput(DeviceCommandProcessor* protocol)
{
    if (m_depth >= 1)
        backToMain(protocol);
    const TextMenuEntries entries = enterSubmenu(
        protocol, requireKey(textMenuKeyOfLabel(m_main, label(Input1Menu))), label(Input1Menu));
    MenuItemValues& items = m_values[InputSection];
    // Of this menu only the mode is kept; a key of 0 means the item was not found.
    const TextMenuEntry mode = textMenuEntryOfLabel(entries, label(Mode));
    if (mode.key != 0)
        items.insert(mode.label, mode.value);
    // A board that lists no tuner menu is no error: the section then holds at most the mode, which
    // the writer takes as having no tuner values.
    const char tunerKey = textMenuKeyOfLabel(entries, label(TunerMenu));
    if (tunerKey == 0 || isStopRequested())
        return;
    for (const TextMenuEntry& e : enterSubmenu(protocol, tunerKey, label(TunerMenu)))
        items.insert(e.label, e.value);
    goBack(protocol, label(Input1Menu));
}

void ModulatorSModReadThread::readHf(DeviceCommandProcessor* protocol)
{
    if (m_depth >= 1)
        backToMain(protocol);
    MenuItemValues& items = m_values[HfSection];
    const char key = requireKey(textMenuKeyOfLabel(m_main, label(HfMenu)));
    for (const TextMenuEntry& e : enterSubmenu(protocol, key, label(HfMenu)))
        items.insert(e.label, e.value);
}

// Unlike the other two readers, this one returns to the main menu itself and so ends at depth 0,
// except when stopped.
void ModulatorSModReadThread::readModulator(DeviceCommandProcessor* protocol)
{
    if (m_depth >= 1)
        backToMain(protocol);
    const char key = requireKey(textMenuKeyOfLabel(m_main, label(ModulatorMenu)));
    MenuItemValues& items = m_values[ModulatorSection];
    for (const TextMenuEntry& e : enterSubmenu(protocol, key, label(ModulatorMenu)))
        items.insert(e.label, e.value);
    if (isStopRequested())
        return;
    sendKey(protocol, '0');
    int code = 0;
    const QString screen = waitForPrompt(protocol, m_port, kMenuWaitMs, code);
    checkResult(code, screen);
    // The main menu lists this submenu under the same label, so a reply to '0' without it cannot
    // be the main menu. The screen is not parsed, and m_main keeps its earlier entries.
    if (!screen.contains(label(ModulatorMenu)))
        throwBadMenuReply(screen);
    --m_depth;
}

ModulatorSModWriteThread::ModulatorSModWriteThread(
    Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings,
    bool requireApplication, QObject* parent)
    : ModulatorTextProcessThread(board, master, std::move(strings), requireApplication, parent)
{
    // Turns on the second progress level: work() counts finished sections there, while the
    // ordinary progress follows the steps inside a menu.
    m_progressState.hasSummary = true;
}

// Writes HF, then modulator, then input, and reads the status last so that it reflects the new
// settings. With HF, modulator and status requested the summary range is 3 and runs 1, 2, 3. A
// step that returns false ends the work at once.
void ModulatorSModWriteThread::work(DeviceCommandProcessor* protocol, bool)
{
    quietOnStop([&] {
        if (!openMainMenu(protocol, 1))
            return;
        // The required menus are all looked up before anything is written, so an unexpected main
        // menu fails with the board's settings unchanged.
        const char statusKey = requireKey(textMenuKeyOfLabel(m_main, label(Status)));
        for (unsigned required : {Input1Menu, HfMenu, ModulatorMenu})
            requireKey(textMenuKeyOfLabel(m_main, label(required)));
        // The optional menus as the main menu first listed them.
        const auto listed = [this](unsigned menu) {
            // Only presence is remembered. The keys are looked up again on entry, since m_main is
            // replaced each time the board returns to the main menu.
            return textMenuKeyOfLabel(m_main, label(menu)) != 0;
        };
        const bool hasInput2 = listed(Input2Menu);
        const bool hasPsi = listed(PsiMenu);
        const bool hasEncryption = listed(EncryptionMenu);
        const bool hasSerialBridge = listed(SerialBridgeMenu);
        setProgress(1, QCoreApplication::translate(
                           "ModulatorOem::ModulatorDvbSBoardOEM", "Загрузка настроек"));
        setSummaryProgressRange(int(m_values.size()));
        int done = 0;
        if (m_values.contains(HfSection)) {
            if (isStopRequested() || !writeSModHfMenu(protocol))
                return;
            setSummaryProgressValue(++done);
        }
        if (m_values.contains(ModulatorSection)) {
            if (isStopRequested() || !writeSModModulatorMenu(protocol))
                return;
            // These three switches belong to writing the modulator section; a run without that
            // section leaves them as they are on the board.
            if (hasPsi && !disableSModPsiGenerator(protocol))
                return;
            if (hasEncryption && !disableSModEncryption(protocol))
                return;
            if (hasSerialBridge && !disableSModSerialBridge(protocol))
                return;
            setSummaryProgressValue(++done);
        }
        if (m_values.contains(InputSection)) {
            if (isStopRequested() || !writeSModInputMenu(protocol))
                return;
            // Input 2 is touched only together with the Input 1 section.
            if (hasInput2 && !disableSModInput2(protocol))
                return;
            setSummaryProgressValue(++done);
        }
        if (m_values.contains(StatusSection) && !isStopRequested()) {
            readBackStatus(protocol, statusKey);
            setSummaryProgressValue(++done);
        }
    });
}

// Steps back one level at most, so a caller must not leave the board deeper than that. The key is
// looked up after the step back because that step refreshes m_main.
TextMenuEntries ModulatorSModWriteThread::enterFromMain(DeviceCommandProcessor* protocol,
                                                         unsigned menuLabel)
{
    if (m_depth >= 1)
        backToMain(protocol);
    const char key = requireKey(textMenuKeyOfLabel(m_main, label(menuLabel)));
    return enterSubmenu(protocol, key, label(menuLabel));
}

bool ModulatorSModWriteThread::writeSModHfMenu(DeviceCommandProcessor* protocol)
{
    setProgress(0, label(HfMenu));
    const TextMenuEntries entries = enterFromMain(protocol, HfMenu);
    // No carrier-only step: that switch is "Modulation" in the DVB-S/S2 menu.
    return writeMenuValues(protocol, entries, label(HfMenu), m_values.value(HfSection),
                           {{OutputSwitch, SelectOutputSwitch}, {LoFrequencyItem, 0},
                            {OutputFrequency, 0}, {Attenuation, 0}});
}

bool ModulatorSModWriteThread::writeSModModulatorMenu(DeviceCommandProcessor* protocol)
{
    setProgress(0, label(ModulatorMenu));
    const TextMenuEntries entries = enterFromMain(protocol, ModulatorMenu);
    // The spectrum and modulation values come from the HF set, as modulatorSModParamsToMenu()
    // places them here. Items absent from the values are skipped, so a section holding just
    // "Modulation" changes nothing else.
    return writeMenuValues(
        protocol, entries, label(ModulatorMenu), m_values.value(ModulatorSection),
        {{ModulationItem, SelectModulation}, {Standard, SelectStandard, true}, {Symbolrate, 0},
         {Framesize, SelectFramesize, true}, {Constellation, SelectConstellation, true},
         {Coderate, SelectCoderate}, {Rolloff, SelectRolloff}, {Pilots, SelectPilots},
         // Its choice list is titled by the item itself.
         {Spectrum, Spectrum}});
}

// Opens a main-menu item and picks one value in one of its choice lists, all given as label
// indexes. A menu the board does not list makes enterFromMain fail, so callers test for optional
// menus first.
bool ModulatorSModWriteThread::runFixedChoice(DeviceCommandProcessor* protocol,
                                              unsigned menuLabel, unsigned item, unsigned select,
                                              unsigned value)
{
    setProgressValue(0);
    setProgressRange(1);
    const TextMenuEntries entries = enterFromMain(protocol, menuLabel);
    TextMenuScript s;
    s.title = label(menuLabel);
    s.addItemStep(label(item), label(select), label(value), false);
    runScript(protocol, m_port, entries, s, 0);
    return !isStopRequested();
}

bool ModulatorSModWriteThread::disableSModPsiGenerator(DeviceCommandProcessor* protocol)
{
    return runFixedChoice(protocol, PsiMenu, PsiGenerator, SelectPsiGenerator,
                          PsiGeneratorDisabled);
}

bool ModulatorSModWriteThread::disableSModEncryption(DeviceCommandProcessor* protocol)
{
    // Done before masking so that the main menu's screen is still logged. At depth 0 enterFromMain
    // then has no step back to make, and the mask covers entering the submenu and the choice.
    if (m_depth >= 1)
        backToMain(protocol);
    // Its screens may show the keys: the log gets a marker instead.
    struct Mask
    {
        TextMenuWorkerThread* thread;
        // Runs on return and when an exception leaves the function, so later screens are logged
        // again either way.
        ~Mask() { thread->unmaskSessionLog(); }
    } mask{this};
    maskSessionLog(QStringLiteral("<%1: not logged>").arg(label(EncryptionMenu)));
    return runFixedChoice(protocol, EncryptionMenu, EncryptionMode, SelectEncryptionMode,
                          EncryptionDisabled);
}

bool ModulatorSModWriteThread::disableSModSerialBridge(DeviceCommandProcessor* protocol)
{
    return runFixedChoice(protocol, SerialBridgeMenu, Injection, SelectInjection,
                          InjectionDisabled);
}

bool ModulatorSModWriteThread::disableSModInput2(DeviceCommandProcessor* protocol)
{
    return runFixedChoice(protocol, Input2Menu, Mode, SelectMode, InputDisabled);
}

// Sets the mode, leaves and reopens the menu, sets the PSI tables to pass whatever the values say,
// then writes the tuner's values. The four progress steps span both scripts: 0 before the mode, 2
// after it, 3 before the PSI step.
bool ModulatorSModWriteThread::writeSModInputMenu(DeviceCommandProcessor* protocol)
{
    setProgressText(label(Input1Menu));
    TextMenuEntries entries = enterFromMain(protocol, Input1Menu);
    setProgressRange(4);
    setProgressValue(0);
    const MenuItemValues items = m_values.value(InputSection);
    TextMenuScript mode;
    mode.title = label(Input1Menu);
    mode.addItemStep(label(Mode), label(SelectMode), items.value(label(Mode)), false);
    runScript(protocol, m_port, entries, mode, 0);
    if (isStopRequested())
        return false;
    backToMain(protocol);
    setProgressValue(2);
    // The second script needs entries parsed after the mode change, not those from before it.
    entries = enterFromMain(protocol, Input1Menu);
    setProgressValue(3);
    TextMenuScript psi;
    psi.title = label(Input1Menu);
    psi.addItemStep(label(PsiTables), label(SelectPsiTables), label(PsiPass), false);
    runScript(protocol, m_port, entries, psi, 3);
    if (isStopRequested())
        return false;
    // One item means only the mode is there, as when reading found no tuner. With more, a board
    // that lists no tuner menu makes the write fail.
    if (items.size() <= 1)
        return true;
    return writeTunerSubmenu(protocol, entries, items);
}

void ModulatorSModWriteThread::readBackStatus(DeviceCommandProcessor* protocol, char statusKey)
{
    setProgress(0, QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                               "Получение информации о состоянии"));
    setProgressRange(1);
    // The status key is valid only in the main menu, so the board is brought up from any depth and
    // the screen checked for the main title before the key is sent.
    const QString last = unwind(protocol);
    if (!last.contains(label(MainTitle)))
        throwBadMenuReply(last);
    readStatus(protocol, statusKey);
    setProgressValue(1);
}

}  // namespace ModulatorOem
