/*
 * Drives the terminal menu of a board behind a master's port: it sets up the port, finds the menu
 * by its title, and reads or changes items by sending keys and checking the menu printed
 * afterwards. A caller prepares the port with setupPort, gets the first entries from enterMenu and
 * passes them to runScript, which applies a TextMenuScript through selectOption and enterValue.
 * Reads go through TextMenuPortReader, which also feeds the session log. Failures travel as
 * exceptions, while a stop request shortens reads and ends the script between steps.
 */
#include "device/textmenu/text_menu_worker_thread.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "core/home_data.h"
#include "device/commands/master_port_commands.h"
#include "device/io/serial_io.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/textmenu/text_menu_port_reader.h"

namespace {

constexpr int kLogSeparatorWidth = 77;

// Splits a printed value so that its number can be compared without the unit: "1000 kHz" gives
// "1000" and "kHz".
QStringList valueWords(const QString& value)
{
    return value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

void TextMenuScript::addMenuStep(const QString& label, const QString& value, bool refresh)
{
    TextMenuStep step;
    step.label = label;
    step.value = value;
    // A typed step is entered as a number at the input prompt; an item step picks one choice from
    // a list.
    step.typed = true;
    step.refresh = refresh;
    steps.append(step);
}

void TextMenuScript::addRangeStep(const QString& label, const QString& value, qint64 minimum,
                                  qint64 maximum, bool refresh)
{
    addMenuStep(label, value, refresh);
    // Relies on addMenuStep having just appended the step, so the last one is the one to limit.
    steps.last().hasRange = true;
    steps.last().minimum = minimum;
    steps.last().maximum = maximum;
}

void TextMenuScript::addItemStep(const QString& label, const QString& optionTitle,
                                 const QString& value, bool refresh)
{
    TextMenuStep step;
    step.label = label;
    step.optionTitle = optionTitle;
    step.value = value;
    step.typed = false;
    step.refresh = refresh;
    steps.append(step);
}

TextMenuWorkerThread::TextMenuWorkerThread(Device* master, bool requireApplication,
                                           QObject* parent)
    : DevProgressThread(master, requireApplication, parent)
{
    m_progressState.progressRange = 3;
    m_progressState.canCancel = false;
}

TextMenuWorkerThread::TextMenuWorkerThread(quint32 masterSerial, bool requireApplication,
                                           QObject* parent)
    : DevProgressThread(masterSerial, requireApplication, parent)
{
    m_progressState.progressRange = 3;
    m_progressState.canCancel = false;
}

TextMenuWorkerThread::~TextMenuWorkerThread()
{
    m_log.close();
}

// Returns true only when the walk ended normally and no stop was requested. An exception is
// swallowed only after a stop; otherwise it goes on to the caller.
bool TextMenuWorkerThread::quietOnStop(const std::function<void()>& menuWalk)
{
    try {
        menuWalk();
    } catch (...) {
        // A stop cuts the reads short; what fails after it is no fault of the board.
        if (isStopRequested())
            return false;
        throw;
    }
    return !isStopRequested();
}

void TextMenuWorkerThread::throwNoReply()
{
    throw CodeException(deviceErrorText(hek_err::NO_REPLY), hek_err::NO_REPLY);
}

void TextMenuWorkerThread::throwSetValueFailed(const QString& label)
{
    throw CodeException(tr("Установка значения параметра \"%1\" не удалась!").arg(label),
                        hek_err::SET_VALUE_FAILED);
}

void TextMenuWorkerThread::throwInvalidParams()
{
    throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
}

// Accepts plain decimal numbers only: "-12.5" passes, while "+5", "1e3" and an empty string do
// not. The pattern is tied to the very end, so a trailing line break, which would act as an extra
// key press, is refused too.
bool TextMenuWorkerThread::typedValueAcceptable(const QString& value, const TextMenuStep* step)
{
    static const QRegularExpression number(QStringLiteral("\\A-?[0-9]+(\\.[0-9]+)?\\z"));
    if (!number.match(value).hasMatch())
        return false;
    if (step && step->hasRange) {
        bool ok = false;
        // A range also demands a whole number: "12.5" passes the pattern but fails this
        // conversion. Both limits are inclusive.
        const qint64 number = value.toLongLong(&ok, 10);
        if (!ok || number < step->minimum || number > step->maximum)
            return false;
    }
    return true;
}

// All parameters are checked before the first write, so bad ones throw without touching the
// master. False means a stop came before one of the two writes; the port may then be selected but
// not configured.
bool TextMenuWorkerThread::setupPort(DeviceCommandProcessor* protocol, quint8 port,
                                     const IoParamMap& ioParams, bool useValue, quint16 value,
                                     int progressBase)
{
    if (ioParams.value(QLatin1String(IoParamKey::ioType)) !=
        DeviceIo::typeName(DeviceIo::TypeRs232Board))
        throwInvalidParams();
    const auto rateIt = ioParams.constFind(QLatin1String(IoParamKey::rate));
    SerialIo::Baudrate rate;
    // The end test comes first because the iterator may be read only when the rate is present.
    if (rateIt == ioParams.constEnd() || !rate.fromString(rateIt.value()) || !rate.isValid() ||
        rate.value() > MasterPortCmd::MaxBaudrate)
        throwInvalidParams();
    if (isStopRequested())
        return false;
    MasterSelectPortCmd select(port);
    protocol->executeWrite(select);
    setProgressValue(progressBase + 1);
    if (isStopRequested())
        return false;
    MasterSetParamsCmd params(port, rate.value(), true, useValue ? value : 0);
    protocol->executeWrite(params);
    setProgressValue(progressBase + 2);
    return true;
}

// The log is optional: when the folder or the file cannot be had, it stays closed and
// writeSessionLog drops its input. A second call while it is open changes nothing.
void TextMenuWorkerThread::openSessionLog(const QString& name)
{
    if (m_log.isOpen())
        return;
    if (!ensureHomeDataFolder())
        return;
    const QString path = homeDataFilePath(name);
    const QFileInfo info(path);
    // A file up to the size limit is continued, a larger one starts again from empty, which bounds
    // the growth across sessions.
    const bool append = info.exists() && info.size() <= kLogMaxAppendSize;
    m_log.setFileName(path);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                                     (append ? QIODevice::Append : QIODevice::Truncate);
    if (!m_log.open(mode, ownerOnly))
        return;
    // The permissions given to open apply only when the file is created, so they are set again for
    // one that already existed.
    m_log.setPermissions(ownerOnly);
    writeSessionLog('\n' + QByteArray(kLogSeparatorWidth, '=') + '\n');
}

// Finds the port by the identity of the slave object, not by its serial number. Keys outside 0 to
// 255 are passed over because the cast would turn them into another port; no match, or no master
// device, throws.
quint8 TextMenuWorkerThread::slavePort(const Device* slave) const
{
    const Device::SlaveMap slaves = m_device ? m_device->slaves() : Device::SlaveMap{};
    for (auto it = slaves.constBegin(); it != slaves.constEnd(); ++it) {
        if (it.value() == slave && it.key() >= 0 && it.key() <= 0xFF)
            return quint8(it.key());
    }
    throwInvalidParams();
}

void TextMenuWorkerThread::maskSessionLog(const QString& marker)
{
    if (m_logMasked)
        return;
    // The marker has to be written before the flag is set, since writeSessionLog drops everything
    // while masked. Repeated calls leave a single marker.
    writeSessionLog('\n' + marker.toLatin1() + '\n');
    m_logMasked = true;
}

void TextMenuWorkerThread::unmaskSessionLog() { m_logMasked = false; }

void TextMenuWorkerThread::writeSessionLog(const QByteArray& bytes)
{
    if (!m_log.isOpen() || bytes.isEmpty() || m_logMasked)
        return;
    // Works on a copy because the caller still parses the bytes. XOR with the same constant a
    // second time gives the text back.
    QByteArray scrambled = bytes;
    for (char& b : scrambled)
        b = char(quint8(b) ^ kLogScramble);
    m_log.write(scrambled);
}

// While a script step runs, a stop is hidden from the reader, so the exchange of keys and replies
// is not cut in the middle and the board is not left at a half-finished input. The callbacks hold
// this object, so the reader must not outlive it.
TextMenuPortReader TextMenuWorkerThread::reader(DeviceCommandProcessor* protocol, quint8 port)
{
    TextMenuPortReader r{protocol, port, [this] { return !m_inStep && isStopRequested(); },
                         [this](const QByteArray& bytes) { writeSessionLog(bytes); }};
    return r;
}

QString TextMenuWorkerThread::readRaw(DeviceCommandProcessor* protocol, quint8 port, int count,
                                      int timeLimit, quint32* statusSum)
{
    return reader(protocol, port).readRaw(count, timeLimit, statusSum);
}

QString TextMenuWorkerThread::waitForPrompt(DeviceCommandProcessor* protocol, quint8 port,
                                            int timeout, int& code, quint32* statusSum)
{
    bool found = false;
    const QString text =
        reader(protocol, port).waitFor(timeout, kPromptReadSize, QLatin1Char('>'), found, statusSum);
    // Silence and a text without a prompt get different codes, which checkResult later turns into
    // different exceptions.
    code = found ? 0 : text.isEmpty() ? int(hek_err::NO_REPLY) : int(hek_err::BAD_REPLY);
    return text;
}

QString TextMenuWorkerThread::waitForInputPrompt(DeviceCommandProcessor* protocol, quint8 port,
                                                 int timeout, bool& found, quint32* statusSum)
{
    return reader(protocol, port).waitFor(timeout, kInputReadSize, QLatin1Char(':'), found,
                                          statusSum);
}

// Complete means start marker, end marker and ">" in that order. A ">" before the end marker does
// not count, so a screen containing that character in its body is still read to its end.
QString TextMenuWorkerThread::readScreen(DeviceCommandProcessor* protocol, quint8 port,
                                         const QString& startMarker, const QString& endMarker,
                                         int timeout, bool& found)
{
    const auto complete = [&startMarker, &endMarker](const QString& text) {
        const qsizetype from = text.indexOf(startMarker);
        if (from < 0)
            return false;
        const qsizetype to = text.indexOf(endMarker, from + startMarker.size());
        return to >= 0 && text.indexOf(QLatin1Char('>'), to + endMarker.size()) >= 0;
    };
    return reader(protocol, port).waitUntil(timeout, kPromptReadSize, complete, found);
}

void TextMenuWorkerThread::checkResult(int code, const QString& screen)
{
    if (code == 0)
        return;
    if (code == hek_err::NO_REPLY)
        throwNoReply();
    throwBadMenuReply(screen);
}

// The duration is in milliseconds and has to fit into 16 bits. The thread sleeps just as long, so
// the caller starts to listen after the reset time has passed.
void TextMenuWorkerThread::rebootSlave(DeviceCommandProcessor* protocol, quint8 port,
                                       int duration)
{
    MasterRebootSlaveCmd reboot(port, true, quint16(duration));
    protocol->executeWrite(reboot);
    sleepMs(duration);
}

void TextMenuWorkerThread::sendKey(DeviceCommandProcessor* protocol, quint8 port, char key)
{
    masterWriteRaw(*protocol, port, QByteArray(1, key));
}

// Sends "0" until the titled menu appears. A prompt under another title leads to the next try,
// while a missing prompt ends the tries at once. If that fails and a reboot is allowed, the board
// is restarted and its first screen must be the titled menu; otherwise an exception is thrown.
QString TextMenuWorkerThread::enterMenu(DeviceCommandProcessor* protocol, quint8 port,
                                        const QString& title, TextMenuEntries* entries,
                                        bool rebootAllowed)
{
    setProgressRange(kMaxMenuKeys - 1);
    setProgress(0, tr("Подготовка..."));
    int attempts = 0;
    qsizetype received = 0;
    bool success = false;
    QString text;
    for (;;) {
        sendKey(protocol, port, '0');
        int code = 0;
        text = waitForPrompt(protocol, port, kKeyWaitMs, code);
        // Counts the characters of all tries, so a board that answered once and then fell silent
        // is reported as a bad reply, not as no reply.
        received += text.size();
        if (code != 0)
            break;
        if (parseTextMenuScreen(text, title, entries)) {
            success = true;
            break;
        }
        // Lets at most kMaxMenuKeys keys out: the counter reaches that number after the last
        // failed try.
        if (++attempts > kMaxMenuKeys - 1)
            break;
        setProgressValue(attempts);
    }
    setProgressValue(kMaxMenuKeys - 1);
    if (success)
        return text;
    if (!rebootAllowed) {
        if (received > 0)
            throwBadMenuReply(text);
        throwNoReply();
    }
    setProgress(0, tr("Перезагрузка устройства"));
    rebootSlave(protocol, port, kRebootPulseMs);
    int code = 0;
    // No key is sent here; the board is expected to print its menu by itself after the restart.
    text = waitForPrompt(protocol, port, kRebootWaitMs, code);
    checkResult(code, text);
    if (!parseTextMenuScreen(text, title, entries))
        throwBadMenuReply(text);
    return text;
}

// Only listens: the caller must already have sent the key that makes the board print the menu.
// Returns the raw screen for error details, with the parsed items in entries.
QString TextMenuWorkerThread::readMenu(DeviceCommandProcessor* protocol, quint8 port,
                                       const QString& title, int timeout,
                                       TextMenuEntries& entries)
{
    int code = 0;
    const QString text = waitForPrompt(protocol, port, timeout, code);
    checkResult(code, text);
    if (!parseTextMenuScreen(text, title, &entries))
        throwBadMenuReply(text);
    return text;
}

TextMenuEntries TextMenuWorkerThread::readValue(DeviceCommandProcessor* protocol, quint8 port,
                                                const QString& title, int timeout)
{
    TextMenuEntries entries;
    readMenu(protocol, port, title, timeout, entries);
    return entries;
}

// Takes two exchanges: the item's key opens the option list, and the choice's key brings back the
// menu, whose new value is then checked. The board has to be showing the titled menu when this is
// called.
void TextMenuWorkerThread::selectOption(DeviceCommandProcessor* protocol, quint8 port,
                                        const QString& title, char key,
                                        const QString& optionTitle, const QString& label,
                                        const QString& option, TextMenuEntries* entries)
{
    sendKey(protocol, port, key);
    int code = 0;
    const QString listScreen = waitForPrompt(protocol, port, kKeyWaitMs, code);
    checkResult(code, listScreen);
    TextMenuEntries choices;
    if (!parseTextMenuScreen(listScreen, optionTitle, &choices))
        throwBadMenuReply(listScreen);
    // Only a choice the board offers is sent.
    const char choice = textMenuKeyOfLabel(choices, option);
    if (choice == 0)
        throwBadMenuReply(listScreen);
    sendKey(protocol, port, choice);
    TextMenuEntries after;
    readMenu(protocol, port, title, kKeyWaitMs, after);
    // Labels and values are compared exactly here, though the choice was found without regard to
    // case, so the option must be spelled as the menu prints it. An item missing from the new menu
    // is not taken as a failure, since a setting may hide it.
    for (const TextMenuEntry& e : after) {
        if (e.label == label) {
            if (e.value != option)
                throwSetValueFailed(label);
            break;
        }
    }
    if (entries)
        *entries = after;
}

void TextMenuWorkerThread::enterValue(DeviceCommandProcessor* protocol, quint8 port,
                                      const QString& title, char key, const QString& label,
                                      const QString& value, TextMenuEntries* entries)
{
    // Checked before the key is sent, so a refused value leaves the board in its menu instead of
    // at an input prompt.
    if (!typedValueAcceptable(value))
        throwInvalidParams();
    sendKey(protocol, port, key);
    bool found = false;
    const QString input = waitForInputPrompt(protocol, port, kKeyWaitMs, found);
    if (!found)
        throwBadMenuReply(input);
    // The carriage return ends the input; the board then prints the menu again.
    masterWriteRaw(*protocol, port, value.toLatin1() + '\r');
    TextMenuEntries after;
    const QString menu = readMenu(protocol, port, title, kKeyWaitMs, after);
    for (const TextMenuEntry& e : after) {
        if (e.label == label) {
            const QStringList words = valueWords(e.value);
            if (words.isEmpty())
                throwBadMenuReply(menu);
            // The first word is compared as text, not as a number: "1000 kHz" confirms "1000", but
            // "5.0" does not confirm "5".
            if (words.first() != value)
                throwSetValueFailed(label);
            break;
        }
    }
    if (entries)
        *entries = after;
}

// Applies the steps in order and writes only values that differ from the current menu, so
// repeating a script that already holds sends nothing. Returns the advanced progress value. Steps
// whose items do not appear are passed over without an error and without advancing it.
int TextMenuWorkerThread::runScript(DeviceCommandProcessor* protocol, quint8 port,
                                    const TextMenuEntries& entries, const TextMenuScript& script,
                                    int progress)
{
    TextMenuEntries current = entries;
    // Items a board shows only for some settings (a DVB-T board's bandwidth while it runs
    // DVB-S2) appear after a refreshed choice: the steps skipped before it get their turn then,
    // or a change of standard would drop the values that go with it.
    QList<int> skipped;
    // Returns true only when a choice was really changed and the menu list was read anew; only
    // then can hidden items have appeared.
    auto runStep = [&](const TextMenuStep& step) {
        // Clears the flag on leaving the step, also by an exception; left set, it would make later
        // reads deaf to a stop.
        struct StepScope
        {
            bool& flag;
            explicit StepScope(bool& f) : flag(f) { flag = true; }
            ~StepScope() { flag = false; }
        } scope(m_inStep);
        const TextMenuEntry entry = textMenuEntryOfLabel(current, step.label);
        bool refreshed = false;
        if (step.typed) {
            const QStringList words = valueWords(entry.value);
            if (!words.isEmpty() && words.first() != step.value) {
                // The range is known only here, so it is tested before enterValue, which repeats
                // just the number check.
                if (!typedValueAcceptable(step.value, &step))
                    throwInvalidParams();
                enterValue(protocol, port, script.title, entry.key, step.label, step.value,
                           nullptr);
            }
        } else if (entry.value != step.value) {
            // With refresh set, the entries read after the change replace the current ones, and
            // the following steps see the new menu.
            selectOption(protocol, port, script.title, entry.key, step.optionTitle, step.label,
                         step.value, step.refresh ? &current : nullptr);
            refreshed = step.refresh;
        }
        setProgressValue(++progress);
        return refreshed;
    };
    for (int i = 0; i < script.steps.size(); ++i) {
        // Stops are honoured between steps; one already begun runs to its end.
        if (isStopRequested())
            break;
        const TextMenuStep& step = script.steps.at(i);
        // An item shown without a value counts as absent too, because there is nothing to compare
        // the step with.
        if (!textMenuEntryOfLabel(current, step.label).isValid()) {
            skipped << i;
            continue;
        }
        if (!runStep(step))
            continue;
        // Goes through the skipped steps in script order and leaves those still hidden for a later
        // refresh.
        for (auto it = skipped.begin(); it != skipped.end() && !isStopRequested();) {
            const TextMenuStep& earlier = script.steps.at(*it);
            if (!textMenuEntryOfLabel(current, earlier.label).isValid()) {
                ++it;
                continue;
            }
            // Removed before it runs, so a step gets its turn once and the restarts below come to
            // an end.
            it = skipped.erase(it);
            // A refresh here may reveal steps already passed over, so the scan starts again. With
            // steps 0 and 1 skipped and only 1 visible, 1 runs; if it refreshes the menu and shows
            // the item of step 0, that one runs next.
            if (runStep(earlier))
                it = skipped.begin();
        }
    }
    return progress;
}
