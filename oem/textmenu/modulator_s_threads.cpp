/*
 * Walks the board's text menu one section at a time: the read thread collects labels and values
 * into m_values, the write thread enters the values it finds there. In both, the keys of m_values
 * choose the sections, and the order is input, HF, modulator, with the status read first when
 * reading and last when writing. A section may leave the session below the main menu, so the later
 * ones go back up before they enter their own. Stop requests are honoured between steps, which can
 * leave a section half done.
 */
#include "oem/textmenu/modulator_s_threads.h"

#include <QCoreApplication>

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/textmenu/text_menu_string_source.h"

namespace ModulatorOem {

using namespace ModulatorLabels;

namespace {

// The entry with exactly that label.
TextMenuEntry exactEntry(const TextMenuEntries& entries, const QString& label)
{
    for (const TextMenuEntry& e : entries)
        if (e.label == label)
            return e;
    // No match gives an empty entry, which the callers recognise by its key being 0.
    return {};
}

}  // namespace

void ModulatorSReadThread::work(DeviceCommandProcessor* protocol, bool)
{
    quietOnStop([&] {
        if (!openMainMenu(protocol, 1))
            return;
        // The input, HF and modulator keys are not required here: each reader calls requireKey
        // itself, so a missing item matters only when its section is wanted.
        const char statusKey = mainKey(Status);
        const char inputKey = mainKey(Input1Menu);
        const char hfKey = mainKey(HfMenu);
        const char modulatorKey = mainKey(ModulatorMenu);
        setProgressValue(0);
        // One step per wanted section: with status, input and HF asked for, the range is 3 and
        // done runs through 1, 2 and 3.
        setProgressRange(int(m_values.size()));
        int done = 0;
        if (m_values.contains(StatusSection)) {
            readStatus(protocol, statusKey);
            setProgressValue(++done);
        } else {
            // Keeps a status text from an earlier run from passing as the result of this one.
            m_statusText.clear();
        }
        setProgressText(QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                                    "Чтение настроек"));
        using Read = void (ModulatorSReadThread::*)(DeviceCommandProcessor*, char);
        // Fixes the order of the sections in the session, whatever the order of the keys in
        // m_values.
        const struct { int section; char key; Read read; } sections[] = {
            {InputSection, inputKey, &ModulatorSReadThread::readInput},
            {HfSection, hfKey, &ModulatorSReadThread::readHf},
            {ModulatorSection, modulatorKey, &ModulatorSReadThread::readModulator}};
        for (const auto& s : sections) {
            if (!m_values.contains(s.section))
                continue;
            // The readers return nothing, so a stop inside one of them is noticed here or after
            // the loop.
            if (isStopRequested())
                return;
            (this->*s.read)(protocol, s.key);
            setProgressValue(++done);
        }
        if (isStopRequested())
            return;
        unwind(protocol);
    });
}

void ModulatorSReadThread::readInput(DeviceCommandProcessor* protocol, char key)
{
    const TextMenuEntries entries =
        enterSubmenu(protocol, requireKey(key), label(Input1Menu));
    // Refers into m_values itself, so whatever was read before a stop or an exception stays there.
    MenuItemValues& items = m_values[InputSection];
    const TextMenuEntry mode = textMenuEntryOfLabel(entries, label(Mode));
    // Without the item no mode is stored, which modulatorSParamsFromMenu reads as None.
    if (mode.key != 0)
        items.insert(label(Mode), mode.value);
    const char tunerKey = textMenuKeyOfLabel(entries, label(TunerMenu));
    // A menu without a tuner item is no error; the mode is then all this section yields.
    if (tunerKey == 0 || isStopRequested())
        return;
    for (const TextMenuEntry& e : enterSubmenu(protocol, tunerKey, label(TunerMenu)))
        items.insert(e.label, e.value);
    // Ends in the input menu, not the main one; the next reader sees that from m_depth.
    goBack(protocol, label(Input1Menu));
}

void ModulatorSReadThread::readHf(DeviceCommandProcessor* protocol, char key)
{
    // The key passed in serves only while the session is still in the main menu; after going back,
    // it is looked up again in m_main.
    if (m_depth >= 1) {
        backToMain(protocol);
        key = textMenuKeyOfLabel(m_main, label(HfMenu));
    }
    MenuItemValues& items = m_values[HfSection];
    for (const TextMenuEntry& e : enterSubmenu(protocol, requireKey(key), label(HfMenu)))
        items.insert(e.label, e.value);
}

void ModulatorSReadThread::readModulator(DeviceCommandProcessor* protocol, char key)
{
    if (m_depth >= 1) {
        backToMain(protocol);
        key = textMenuKeyOfLabel(m_main, label(ModulatorMenu));
    }
    const TextMenuEntries menu =
        enterSubmenu(protocol, requireKey(key), label(ModulatorMenu));
    // The submenu is chosen by its key, and the label the menu shows for that key becomes the
    // title to expect, whatever its wording.
    const QString title = textMenuLabelOfKey(menu, '2');
    if (isStopRequested())
        return;
    MenuItemValues& items = m_values[ModulatorSection];
    for (const TextMenuEntry& e : enterSubmenu(protocol, '2', title))
        items.insert(e.label, e.value);
    if (isStopRequested())
        return;
    goBack(protocol, label(ModulatorMenu));
}

ModulatorSWriteThread::ModulatorSWriteThread(Device* board, Device* master,
                                             QSharedPointer<const TextMenuStringSource> strings,
                                             bool requireApplication, QObject* parent)
    : ModulatorTextProcessThread(board, master, std::move(strings), requireApplication, parent)
{
    // Progress has two levels here: the summary counts finished sections, the plain progress the
    // steps within one.
    m_progressState.hasSummary = true;
}

void ModulatorSWriteThread::work(DeviceCommandProcessor* protocol, bool)
{
    quietOnStop([&] {
        if (!openMainMenu(protocol, 1))
            return;
        // Unlike in the reader, all four items are required up front, wanted or not, so this check
        // comes before the first write.
        const char statusKey = requireKey(mainKey(Status));
        const char inputKey = requireKey(mainKey(Input1Menu));
        const char hfKey = requireKey(mainKey(HfMenu));
        const char modulatorKey = requireKey(mainKey(ModulatorMenu));
        setProgress(1, QCoreApplication::translate(
                           "ModulatorOem::ModulatorDvbSBoardOEM", "Загрузка настроек"));
        setSummaryProgressRange(int(m_values.size()));
        int done = 0;
        using Write = bool (ModulatorSWriteThread::*)(DeviceCommandProcessor*, char);
        const struct { int section; char key; Write write; } sections[] = {
            {InputSection, inputKey, &ModulatorSWriteThread::writeSInputMenu},
            {HfSection, hfKey, &ModulatorSWriteThread::writeSHfMenu},
            {ModulatorSection, modulatorKey, &ModulatorSWriteThread::writeSModulatorMenu}};
        for (const auto& s : sections) {
            if (!m_values.contains(s.section))
                continue;
            // A false from one section ends the whole run: the later sections and the status are
            // skipped, and the summary stays at the last finished section.
            if (isStopRequested() || !(this->*s.write)(protocol, s.key))
                return;
            setSummaryProgressValue(++done);
        }
        // Comes last so that the status is taken after the new settings were entered.
        if (m_values.contains(StatusSection) && !isStopRequested()) {
            readBackStatus(protocol, statusKey);
            setSummaryProgressValue(++done);
        }
    });
}

bool ModulatorSWriteThread::writeSInputMenu(DeviceCommandProcessor* protocol, char key)
{
    setProgressText(label(Input1Menu));
    if (m_depth >= 1)
        backToMain(protocol);
    TextMenuEntries entries = enterSubmenu(protocol, key, label(Input1Menu));
    const MenuItemValues items = m_values.value(InputSection);
    const QString mode = label(Mode);
    // Without a mode nothing is entered, tuner items included, yet the section counts as done.
    if (!items.contains(mode))
        return true;
    TextMenuScript input;
    input.title = label(Input1Menu);
    input.addItemStep(mode, label(SelectMode), items.value(mode), false);
    // Always the pass choice; it does not come from m_values.
    input.addItemStep(label(PsiTables), label(SelectPsiTables), label(PsiPass), false);
    setProgressRange(int(input.steps.size()));
    runScript(protocol, m_port, entries, input, 0);
    if (isStopRequested())
        return false;
    // A single item is the mode alone. modulatorInputToMenu adds tuner items only in tuner mode,
    // so more than one means there is a tuner to write.
    if (items.size() <= 1)
        return true;
    setProgressValue(0);
    // Leaves and enters the menu again, so writeTunerSubmenu works on entries read after the mode
    // was set.
    backToMain(protocol);
    entries = enterSubmenu(protocol, key, label(Input1Menu));
    return writeTunerSubmenu(protocol, entries, items);
}

bool ModulatorSWriteThread::writeSHfMenu(DeviceCommandProcessor* protocol, char key)
{
    setProgress(0, label(HfMenu));
    if (m_depth >= 1)
        backToMain(protocol);
    const TextMenuEntries entries = enterSubmenu(protocol, key, label(HfMenu));
    // Each pair names an item and the title of its choice list, with 0 where there is no such
    // title.
    return writeMenuValues(protocol, entries, label(HfMenu), m_values.value(HfSection),
                           {{ModulatorType, SelectModulatorType}, {LoFrequencyItem, 0},
                            {OutputFrequency, 0}, {Attenuation, 0}, {Spectrum, SelectSpectrum},
                            {CarrierOnly, SelectCarrierOnly}, {OutputSwitch, SelectOutputSwitch}});
}

bool ModulatorSWriteThread::writeSModulatorMenu(DeviceCommandProcessor* protocol, char key)
{
    setProgress(0, label(ModulatorMenu));
    if (m_depth >= 1)
        backToMain(protocol);
    const QString menuTitle = label(ModulatorMenu);
    TextMenuEntries entries = enterSubmenu(protocol, key, menuTitle);
    const TextMenuEntry mode = exactEntry(entries, label(Mode));
    const TextMenuEntry psi = exactEntry(entries, label(PsiMenu));
    const TextMenuEntry biss = exactEntry(entries, label(BissMenu));
    // Mode is mandatory, PSI and BISS are optional. The count is also the progress range: Mode and
    // BISS without PSI give 2.
    const int found = int(mode.key != 0) + int(psi.key != 0) + int(biss.key != 0);
    // The dump does not end the method; with nothing found Mode is missing too, so the throw below
    // follows.
    if (found == 0)
        textMenuDump(QStringLiteral("Expected items not found"), entries);
    if (mode.key == 0)
        throwMissingMenuItem(label(Mode), entries);
    setProgressRange(found);
    TextMenuScript modeScript;
    modeScript.title = menuTitle;
    modeScript.addItemStep(label(Mode), label(SelectMode), QStringLiteral("1-only"), false);
    // The count returned by one script is the start of the next, so the progress runs on across
    // the submenus.
    int count = runScript(protocol, m_port, entries, modeScript, 0);
    if (isStopRequested())
        return false;
    // A submenu with one fixed choice, then back to Modulator Settings.
    const auto fixedChoice = [&](const TextMenuEntry& item, const QString& title,
                                 const char* step, const char* select) {
        // Leaves the session inside the submenu; the caller checks for a stop and then goes back
        // itself.
        const TextMenuEntries sub = enterSubmenu(protocol, item.key, title);
        TextMenuScript s;
        s.title = title;
        s.addItemStep(QLatin1String(step), QLatin1String(select), QStringLiteral("Disabled"),
                      false);
        count = runScript(protocol, m_port, sub, s, count);
    };
    if (psi.key != 0) {
        fixedChoice(psi, label(PsiMenu), "PSI Table Generator", "Select PSI Table Generator:");
        if (isStopRequested())
            return false;
        // Takes the entries of the menu now on screen, since the title under key 2 is looked up in
        // them below.
        entries = goBack(protocol, menuTitle);
    }
    if (biss.key != 0) {
        // Its screens may show the keys: the log gets a marker instead.
        struct Mask
        {
            // Lifts the mask on every way out of the block, a stop or an exception included. On
            // the normal path unmaskSessionLog is called before that as well, so it has to
            // tolerate a second call.
            TextMenuWorkerThread* thread;
            ~Mask() { thread->unmaskSessionLog(); }
        } mask{this};
        maskSessionLog(QStringLiteral("<%1: not logged>").arg(label(BissMenu)));
        fixedChoice(biss, label(BissMenu), "Biss Mode", "Select Biss Mode:");
        if (isStopRequested())
            return false;
        // Done before going back, so that the log resumes with the modulator menu.
        unmaskSessionLog();
        entries = goBack(protocol, menuTitle);
    }
    setProgressValue(0);
    const QString title = textMenuLabelOfKey(entries, '2');
    const TextMenuEntries standard = enterSubmenu(protocol, '2', title);
    return writeMenuValues(
        protocol, standard, title, m_values.value(ModulatorSection),
        {{Bandwidth, SelectBandwidth}, {CarrierMode, SelectCarrierMode},
         {Standard, SelectStandard, true}, {Symbolrate, 0}, {Framesize, SelectFramesize, true},
         {Constellation, SelectConstellation, true}, {Coderate, SelectCoderate},
         {Rolloff, SelectRolloff},
         // Its choice list is titled by the item itself.
         {Pilots, Pilots}, {GuardInterval, SelectGuardInterval}});
}

void ModulatorSWriteThread::readBackStatus(DeviceCommandProcessor* protocol, char statusKey)
{
    setProgress(0, QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                               "Получение информации о состоянии"));
    setProgressRange(0);
    // The status key is valid only in the main menu, and in another menu it could pick some other
    // item, so the last screen must show the main title before the key is used.
    const QString last = unwind(protocol);
    if (!last.contains(label(MainTitle)))
        throwBadMenuReply(last);
    readStatus(protocol, statusKey);
}

}  // namespace ModulatorOem
