/*
 * Reads and writes tuner settings by walking the board's text menu through the master's session.
 * Both work methods begin with openMainMenu, which sets m_port for the later steps and finds the
 * key of each requested tuner menu. Each menu is then entered, read or filled in, asked for its
 * status and left with "0", so that the next key is again sent to the main menu. Requests and
 * results share maps keyed by the tuner's menu label; they are filled in before the thread starts
 * and read after it has ended.
 */
#include "oem/tuner/tuner_threads.h"

#include <QCoreApplication>
#include <QStringList>

#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/textmenu/text_menu_string_source.h"
#include "oem/tuner/tuner_strings.h"

namespace TunerOem {

namespace {

constexpr int kStatusNameWidth = 20;
const QString kStatusSeparator = QStringLiteral("   ");

}  // namespace

// Gives nullopt when a marker is missing, but an empty text when both are found and no line
// between them has the name and value form.
std::optional<QString> statusLines(const QString& screen, const QString& startMarker,
                                   const QString& endMarker)
{
    const qsizetype from = screen.indexOf(startMarker);
    if (from < 0)
        return std::nullopt;
    // The search starts after the first marker, so an end marker printed earlier on the screen is
    // not taken.
    const qsizetype to = screen.indexOf(endMarker, from + startMarker.size());
    if (to < 0)
        return std::nullopt;
    QStringList out;
    const QStringList lines =
        screen.mid(from, to - from).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The marker line itself is part of the cut text; "Show Status" has no run of three spaces
        // and drops out here.
        if (!line.contains(kStatusSeparator))
            continue;
        // Extra spaces do no harm: "Frequency" and "950000" five spaces apart split into two
        // parts, the second with two leading spaces that are trimmed below. A line with a third
        // column is skipped.
        const QStringList parts = line.trimmed().split(kStatusSeparator, Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // "Frequency" has 9 characters and gets 11 dots before the value. A name of 20 or more
        // characters is kept whole, without dots.
        out << parts.at(0).trimmed().leftJustified(kStatusNameWidth, QLatin1Char('.'))
                   + parts.at(1).trimmed();
    }
    return out.join(QStringLiteral("\r\n"));
}

// The base class gets the master, whose session carries the walk; the tuner device is kept for its
// port and its I/O parameters.
TunerS2TextThread::TunerS2TextThread(Device* tuner, Device* master,
                                     QSharedPointer<const TextMenuStringSource> strings,
                                     bool requireApplication, QObject* parent)
    : TextMenuWorkerThread(master, requireApplication, parent),
      m_tuner(tuner),
      m_strings(std::move(strings))
{
}

// The placeholder means the tuner's menu was not completed; an empty text means it was, but no
// status could be read.
QString TunerS2TextThread::status(const QString& tunerLabel) const
{
    return m_status.value(tunerLabel, QStringLiteral("< unknown >"));
}

QString TunerS2TextThread::label(unsigned index) const { return m_strings->label(index); }

// Returns the menu keys by label, or nullopt when a stop was asked for. The labels must match the
// board's texts exactly, case included.
std::optional<QMap<QString, char>> TunerS2TextThread::openMainMenu(
    DeviceCommandProcessor* protocol, const QList<QString>& wanted, int progressBase)
{
    m_port = slavePort(m_tuner);
    const IoParamMap io = m_tuner ? m_tuner->ioParams() : IoParamMap{};
    if (!setupPort(protocol, m_port, io, false, 500, progressBase))
        return std::nullopt;
    openSessionLog(QString::fromLatin1(kLogName));
    TextMenuEntries main;
    const QString screen =
        enterMenu(protocol, m_port, label(TunerLabels::MainTitle), &main, true);
    // Tested before the entries are looked at, since a stopped walk may have an incomplete menu
    // that would otherwise be reported as a bad reply.
    if (isStopRequested())
        return std::nullopt;
    const QString status = label(TunerLabels::Status);
    QMap<QString, char> found;
    for (const TextMenuEntry& e : main)
        if (e.label != status && wanted.contains(e.label))
            found.insert(e.label, e.key);
    // One missing tuner menu fails the whole walk here, before a tuner menu has been entered or a
    // value changed.
    if (found.size() < wanted.size())
        throwBadMenuReply(screen);
    return found;
}

QString TunerS2TextThread::readStatus(DeviceCommandProcessor* protocol, char key,
                                      const QString& tunerLabel)
{
    // Must be sent from the tuner menu. The tuner menu's title, expected after the status lines,
    // serves as the end marker, and the walk is then back in that menu, one "0" away from the main
    // one.
    sendKey(protocol, m_port, key);
    const QString showStatus = label(TunerLabels::ShowStatus);
    bool complete = false;
    const QString screen =
        readScreen(protocol, m_port, showStatus, tunerLabel, kMenuWaitMs, complete).trimmed();
    // The keys have been taken by then: a status the board never finished is no status.
    return statusLines(screen, showStatus, tunerLabel).value_or(QString());
}

void TunerS2TextThread::leaveMenu(DeviceCommandProcessor* protocol)
{
    setProgressText(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem",
                                                "Завершение"));
    sendKey(protocol, m_port, '0');
    // The entries are not needed; reading up to the main title takes the redrawn screen off the
    // line before the next tuner's key is sent.
    readValue(protocol, m_port, label(TunerLabels::MainTitle), kMenuWaitMs);
}

TunerS2ReadThread::TunerS2ReadThread(Device* tuner, Device* master,
                                     QSharedPointer<const TextMenuStringSource> strings,
                                     bool requireApplication, QObject* parent)
    : TunerS2TextThread(tuner, master, std::move(strings), requireApplication, parent)
{
    m_progressState.progressRange += 2;
}

// The index operator adds an empty entry, and its key is the request: work() takes the menus to
// visit from the keys of this map. Asking twice changes nothing.
void TunerS2ReadThread::requestRead(const QString& tunerLabel) { m_values[tunerLabel]; }

TunerMenuItems TunerS2ReadThread::values(const QString& tunerLabel) const
{
    // Empty for a label that was not requested or not read, which runTunerAction takes as a reason
    // to keep the old set.
    return m_values.value(tunerLabel);
}

void TunerS2ReadThread::work(DeviceCommandProcessor* protocol, bool)
{
    const auto menus = openMainMenu(protocol, m_values.keys(), 1);
    if (!menus)
        return;
    setProgressValue(0);
    setProgressRange(int(m_values.size()));
    int done = 0;
    // The order is that of the sorted labels, not of the requests.
    for (auto it = menus->constBegin(); it != menus->constEnd(); ++it) {
        if (isStopRequested())
            return;
        QString status;
        TunerMenuItems items;
        // On a stop the half-read tuner is dropped, because its items and status are still in
        // locals; tuners finished earlier keep their results.
        if (!quietOnStop([&] {
                items = readTunerMenu(protocol, it.value(), it.key(),
                                      label(TunerLabels::ShowStatus), status);
            }))
            return;
        // The status is stored even when the menu had no items.
        if (!items.isEmpty())
            m_values[it.key()] = items;
        m_status[it.key()] = status;
        setProgressValue(++done);
    }
}

TunerMenuItems TunerS2ReadThread::readTunerMenu(DeviceCommandProcessor* protocol, char key,
                                                const QString& tunerLabel,
                                                const QString& showStatus, QString& status)
{
    setProgressText(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem",
                                                "Чтение настроек тюнера"));
    sendKey(protocol, m_port, key);
    const TextMenuEntries entries = readValue(protocol, m_port, tunerLabel, kMenuWaitMs);
    // The status item is found as the write finds it, whatever its case.
    const char statusKey = textMenuEntryOfLabel(entries, showStatus).key;
    TunerMenuItems items;
    for (const TextMenuEntry& e : entries) {
        // The status entry is a command and not a setting, so it stays out of the values. Key 0
        // stands for a menu without that entry, and then the whole menu is kept.
        if (statusKey == 0 || e.key != statusKey)
            items.insert(e.label, e.value);
    }
    status.clear();
    if (statusKey != 0) {
        setProgressText(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem",
                                                "Получение информации о состоянии"));
        status = readStatus(protocol, statusKey, tunerLabel);
    }
    // Needed even when there was no status to read, as the next tuner's key belongs to the main
    // menu.
    leaveMenu(protocol);
    return items;
}

TunerS2WriteThread::TunerS2WriteThread(Device* tuner, Device* master,
                                       QSharedPointer<const TextMenuStringSource> strings,
                                       bool requireApplication, QObject* parent)
    : TunerS2TextThread(tuner, master, std::move(strings), requireApplication, parent)
{
    m_progressState.progressRange += 2;
}

void TunerS2WriteThread::setWriteValues(const QString& tunerLabel, const TunerMenuItems& items)
{
    // Replaces the earlier items for this label. An empty map still has the menu visited and its
    // status read, with no values set.
    m_values[tunerLabel] = items;
}

// Builds the steps in a fixed order, typed values first and choices after them, with no step for
// an item missing from `items`. A full map gives seven steps; one without LO, tone and LNB input
// gives four: Frequency, Symbolrate, LNB Power, Profile.
TextMenuScript tunerWriteScript(const QString& tunerLabel, const TunerMenuItems& items,
                                const TextMenuStringSource& strings)
{
    using namespace TunerLabels;
    const auto label = [&strings](unsigned index) { return strings.label(index); };
    TextMenuScript s;
    s.title = tunerLabel;
    for (unsigned item : {Frequency, LoFrequency, Symbolrate}) {
        const QString name = label(item);
        if (items.contains(name))
            s.addMenuStep(name, items.value(name), false);
    }
    // LNB power comes before tone and LNB input, and it alone has the refresh flag set.
    const struct { unsigned item, title; bool refresh; } choices[] = {
        {LnbPower, SelectLnbPower, true}, {LnbTone, SelectLnbTone, false},
        {LnbSat, SelectLnbSat, false}, {Profile, SelectProfile, false}};
    for (const auto& c : choices) {
        const QString name = label(c.item);
        if (items.contains(name))
            s.addItemStep(name, label(c.title), items.value(name), c.refresh);
    }
    return s;
}

void TunerS2WriteThread::work(DeviceCommandProcessor* protocol, bool)
{
    const auto menus = openMainMenu(protocol, m_values.keys(), 1);
    if (!menus)
        return;
    for (auto it = menus->constBegin(); it != menus->constEnd(); ++it) {
        setProgress(0, it.key());
        if (isStopRequested())
            return;
        QString status;
        // A stop leaves this tuner without a status, though some of its values may already have
        // been set on the board.
        if (!quietOnStop([&] {
                status = writeTunerMenu(protocol, it.value(), it.key(),
                                        label(TunerLabels::ShowStatus));
            }))
            return;
        m_status[it.key()] = status;
    }
}

QString TunerS2WriteThread::writeTunerMenu(DeviceCommandProcessor* protocol, char key,
                                           const QString& tunerLabel, const QString& showStatus)
{
    sendKey(protocol, m_port, key);
    const TextMenuEntries entries = readValue(protocol, m_port, tunerLabel, kMenuWaitMs);
    // Taken from the menu as it was on entry and used again after the script has run.
    const char statusKey = textMenuEntryOfLabel(entries, showStatus).key;
    const TextMenuScript steps =
        tunerWriteScript(tunerLabel, m_values.value(tunerLabel), *m_strings);
    // The range is the number of steps that apply to this tuner, so it can differ from one menu to
    // the next.
    setProgressRange(int(steps.steps.size()));
    setProgressValue(0);
    runScript(protocol, m_port, entries, steps, 0);
    setProgressValue(0);
    setProgressRange(0);
    QString status;
    if (statusKey != 0) {
        setProgressText(label(TunerLabels::Status));
        // Without this pause the status would be requested straight after the last value was set.
        sleepMs(kStatusPauseMs);
        status = readStatus(protocol, statusKey, tunerLabel);
    }
    leaveMenu(protocol);
    return status;
}

}  // namespace TunerOem
