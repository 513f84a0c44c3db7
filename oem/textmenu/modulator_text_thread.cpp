/*
 * Common ground of the modulator text-menu threads: opening the main menu, moving between menus,
 * reading the status and writing sets of values. A move sends one key, waits for the prompt and,
 * except in unwind(), checks that the reply is the expected menu. m_depth follows these moves, and
 * m_main with m_mainScreen keeps the main menu as last parsed. openMainMenu() must come first,
 * since it sets the port and resets the depth that the others rely on.
 */
#include "oem/textmenu/modulator_text_thread.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/master_port_commands.h"
#include "device/model/device.h"
#include "device/textmenu/text_menu_parser.h"
#include "device/textmenu/text_menu_string_source.h"

namespace ModulatorOem {

namespace {

constexpr int kStatusNameWidth = 24;
const QString kStatusSeparator = QStringLiteral("   ");

// The status items worth showing, by heading.
QStringList statusFilter(const QString& heading)
{
    // A heading not named here gets an empty list, which hides both the heading and its items.
    if (heading == QLatin1String("Input 1"))
        return {QStringLiteral("Mode"), QStringLiteral("Status"), QStringLiteral("Stuffing"),
                QStringLiteral("Bitrate")};
    if (heading == QLatin1String("Output"))
        return {QStringLiteral("Bitrate"), QStringLiteral("Stuffing")};
    return {};
}

}  // namespace

ModulatorTextProcessThread::ModulatorTextProcessThread(
    Device* board, Device* master, QSharedPointer<const TextMenuStringSource> strings,
    bool requireApplication, QObject* parent)
    : TextMenuWorkerThread(master, requireApplication, parent),
      m_board(board),
      m_strings(std::move(strings))
{
    m_progressState.progressRange += 2;
}

// Ignored while the thread runs, since work() uses m_values without a lock. The sections are
// entered with no items; their keys alone are the request.
void ModulatorTextProcessThread::setSections(const QList<int>& sections)
{
    if (isRunning())
        return;
    m_values.clear();
    for (int id : sections)
        m_values.insert(id, {});
}

void ModulatorTextProcessThread::setValues(const MenuSectionValues& values)
{
    if (isRunning())
        return;
    m_values = values;
}

QString ModulatorTextProcessThread::label(unsigned index) const
{
    return m_strings ? m_strings->label(index) : QString();
}

// Cuts the text between the status label and the next main title, then keeps the chosen items
// under their headings. Under "Input 1" the line "Mode   ASI" becomes three spaces, "Mode" filled
// with dots to 24 characters, then "ASI". If either marker is missing the result is empty.
QString ModulatorTextProcessThread::formatStatus(const QString& screen,
                                                 const TextMenuStringSource& strings)
{
    const QString statusLabel = strings.label(ModulatorLabels::Status);
    const qsizetype from = screen.indexOf(statusLabel);
    if (from < 0)
        return {};
    const qsizetype to =
        screen.indexOf(strings.label(ModulatorLabels::MainTitle), from + statusLabel.size());
    if (to < 0)
        return {};
    QStringList filter;
    QStringList out;
    const QStringList lines =
        screen.mid(from, to - from).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.contains(kStatusSeparator)) {
            const QStringList parts = line.trimmed().split(kStatusSeparator, Qt::SkipEmptyParts);
            // A gap that is not a multiple of three spaces leaves blanks on the value: five spaces
            // after "Bitrate" split into the name and a value with two leading spaces, hence the
            // trimming.
            if (parts.size() >= 2 && filter.contains(parts.at(0)))
                out << QStringLiteral("   %1%2").arg(
                    parts.at(0).trimmed().leftJustified(kStatusNameWidth, QLatin1Char('.')),
                    parts.at(1).trimmed());
            continue;
        }
        const QString heading = line.trimmed();
        // The filter stays in force for the item lines that follow, until the next heading
        // replaces it.
        filter = statusFilter(heading);
        if (!filter.isEmpty())
            out << heading;
    }
    return out.join(QStringLiteral("\r\n"));
}

// Returns false when the port could not be set up or a stop was requested; callers must then send
// nothing more.
bool ModulatorTextProcessThread::openMainMenu(DeviceCommandProcessor* protocol, int progressBase)
{
    m_port = slavePort(m_board);
    const IoParamMap io = m_board ? m_board->ioParams() : IoParamMap{};
    if (!setupPort(protocol, m_port, io, false, 0, progressBase))
        return false;
    openSessionLog(QString::fromLatin1(kLogName));
    m_depth = 0;
    m_mainScreen =
        TextMenuWorkerThread::enterMenu(protocol, m_port, label(ModulatorLabels::MainTitle),
                                        &m_main, true);
    return !isStopRequested();
}

void ModulatorTextProcessThread::sendKey(DeviceCommandProcessor* protocol, char key)
{
    masterWriteRaw(*protocol, m_port, QByteArray(1, key));
}

// Counts the new level only after the reply has parsed under the title, so after a failure m_depth
// still shows the last confirmed level.
TextMenuEntries ModulatorTextProcessThread::enterSubmenu(DeviceCommandProcessor* protocol, char key,
                                                      const QString& title, QString* screen)
{
    sendKey(protocol, key);
    int code = 0;
    const QString text = waitForPrompt(protocol, m_port, kMenuWaitMs, code);
    checkResult(code, text);
    TextMenuEntries entries;
    if (!parseTextMenuScreen(text, title, &entries))
        throwBadMenuReply(text);
    ++m_depth;
    if (screen)
        *screen = text;
    return entries;
}

// The title is that of the menu returned to, not of the one being left.
TextMenuEntries ModulatorTextProcessThread::goBack(DeviceCommandProcessor* protocol,
                                                   const QString& title, QString* screen)
{
    sendKey(protocol, '0');
    int code = 0;
    const QString text = waitForPrompt(protocol, m_port, kMenuWaitMs, code);
    checkResult(code, text);
    TextMenuEntries entries;
    if (!parseTextMenuScreen(text, title, &entries))
        throwBadMenuReply(text);
    --m_depth;
    if (screen)
        *screen = text;
    return entries;
}

void ModulatorTextProcessThread::backToMain(DeviceCommandProcessor* protocol)
{
    // Both copies of the main menu are replaced, so entries or keys taken from m_main earlier may
    // be out of date.
    m_main = goBack(protocol, label(ModulatorLabels::MainTitle), &m_mainScreen);
}

// Sends one '0' per level, so two from the tuner menu, without checking titles or refreshing
// m_main. At depth 0 nothing is sent and the stored main screen is returned, so the caller can
// check the result in the same way.
QString ModulatorTextProcessThread::unwind(DeviceCommandProcessor* protocol)
{
    QString last = m_mainScreen;
    while (m_depth > 0) {
        sendKey(protocol, '0');
        int code = 0;
        last = waitForPrompt(protocol, m_port, kMenuWaitMs, code);
        checkResult(code, last);
        --m_depth;
    }
    return last;
}

void ModulatorTextProcessThread::readStatus(DeviceCommandProcessor* protocol, char statusKey)
{
    setProgressText(QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                                "Получение информации о состоянии"));
    if (statusKey == 0)
        throwBadMenuReply(m_mainScreen);
    sendKey(protocol, statusKey);
    // Read raw rather than up to a prompt, because formatStatus() needs the text through to the
    // main title that follows the status. m_depth stays unchanged.
    const QString screen = readRaw(protocol, m_port, kStatusReadSize, kMenuWaitMs);
    const QString status = m_strings ? formatStatus(screen, *m_strings) : QString();
    m_statusText = status.isEmpty() ? QStringLiteral("<unknown>") : status;
}

// Lookups give 0 for a label that is not listed. Sending that as a key would be meaningless, so it
// is reported along with the main screen.
char ModulatorTextProcessThread::requireKey(char key) const
{
    if (key == 0)
        throwBadMenuReply(m_mainScreen);
    return key;
}

char ModulatorTextProcessThread::mainKey(unsigned labelIndex) const
{
    const QString wanted = label(labelIndex);
    for (const TextMenuEntry& e : m_main)
        if (e.label == wanted)
            return e.key;
    return 0;
}

// Expects the board in the Input 1 menu, whose entries are passed in, and brings it back there,
// leaving the depth as it was. After a stop it returns false from inside the tuner menu, one level
// deeper.
bool ModulatorTextProcessThread::writeTunerSubmenu(DeviceCommandProcessor* protocol,
                                                   const TextMenuEntries& entries,
                                                   const MenuItemValues& items)
{
    using namespace ModulatorLabels;
    const char tunerKey = textMenuKeyOfLabel(entries, label(TunerMenu));
    // Values to write without a tuner menu are an error the user must see; silently skipping them
    // would look like a successful write.
    if (tunerKey == 0)
        throw CodeException(
            QCoreApplication::translate("ModulatorOem::ModulatorDvbSBoardOEM",
                                        "Настройки тюнера не сохранены!\nУбедитесь, что "
                                        "тюнер подключен к модулятору и повторите попытку."),
            hek_err::SET_VALUE_FAILED);
    const TextMenuEntries tunerEntries = enterSubmenu(protocol, tunerKey, label(TunerMenu));
    TextMenuScript tuner;
    tuner.title = label(TunerMenu);
    // Frequency and symbol rate are typed in, while the LNC items below are picked from choice
    // lists. Items without a value are left as they are on the board.
    for (unsigned typed : {Frequency, Symbolrate}) {
        if (items.contains(label(typed)))
            tuner.addMenuStep(label(typed), items.value(label(typed)), false);
    }
    const struct { unsigned item, title; bool refresh; } choices[] = {
        {LncPower, SelectLncPower, true}, {LncTone, SelectLncTone, false},
        {LncSat, SelectLncSat, false}};
    for (const auto& c : choices) {
        if (items.contains(label(c.item)))
            tuner.addItemStep(label(c.item), label(c.title), items.value(label(c.item)),
                              c.refresh);
    }
    setProgressRange(int(tuner.steps.size()));
    setProgressValue(0);
    runScript(protocol, m_port, tunerEntries, tuner, 0);
    if (isStopRequested())
        return false;
    goBack(protocol, label(Input1Menu));
    return true;
}

// Scripts the items in the order of the steps, not of the values, and skips those without a value.
// Two values for a list of four steps give a progress range of 2. The board must already be in the
// menu the entries came from.
bool ModulatorTextProcessThread::writeMenuValues(DeviceCommandProcessor* protocol,
                                                 const TextMenuEntries& entries,
                                                 const QString& title, const MenuItemValues& items,
                                                 std::initializer_list<ValueStep> steps)
{
    TextMenuScript script;
    script.title = title;
    for (const ValueStep& s : steps) {
        const QString item = label(s.item);
        if (!items.contains(item))
            continue;
        // A title of 0 marks a value that is typed in; any other is the label of the list to
        // choose from.
        if (s.title == 0)
            script.addMenuStep(item, items.value(item), false);
        else
            script.addItemStep(item, label(s.title), items.value(item), s.refresh);
    }
    setProgressRange(int(script.steps.size()));
    runScript(protocol, m_port, entries, script, 0);
    return !isStopRequested();
}

}  // namespace ModulatorOem
