/*
 * Collects the bytes of a board behind a master's port by repeated polling. readRaw does the
 * polls, waitUntil repeats single-poll reads and tests the joined text, and waitFor is waitUntil
 * with a one-character test. A stop request ends the loops with whatever has been read so far.
 */
#include "device/textmenu/text_menu_port_reader.h"

#include <QThread>

#include "device/commands/device_command_processor.h"
#include "device/commands/master_port_commands.h"
#include "device/io/sleep.h"
#include "device/textmenu/text_menu_parser.h"

namespace {

// Boards need a moment between polls.
constexpr int kReadPauseMs = 100;

qint64 now()
{
    return DeviceClock::current().nowMs();
}

}  // namespace

QString TextMenuPortReader::readRaw(int count, int timeLimit, quint32* statusSum) const
{
    const qint64 start = now();
    QByteArray buffer;
    quint32 sum = 0;
    // One command object serves all polls and is reset between them; the count has to fit into 16
    // bits.
    MasterReadRawCmd command(port, quint16(count));
    for (;;) {
        if (stopRequested && stopRequested())
            break;
        sleepMs(kReadPauseMs);
        protocol->executeRead(command);
        buffer += command.data();
        sum += command.status();
        if (buffer.size() >= count)
            break;
        command.reset();
        // The time is checked after a poll, so even a limit of 0 reads once; the pause before that
        // poll has then already used up the limit.
        const qint64 elapsed = now() - start;
        if (stopAtLimit ? elapsed >= timeLimit : elapsed > timeLimit)
            break;
    }
    if (log)
        log(buffer);
    if (statusSum)
        *statusSum = sum;
    return textMenuText(buffer);
}

QString TextMenuPortReader::waitFor(int timeout, int readSize, QChar awaited, bool& found,
                                    quint32* statusSum) const
{
    return waitUntil(
        timeout, readSize, [awaited](const QString& text) { return text.contains(awaited); },
        found, statusSum);
}

QString TextMenuPortReader::waitUntil(int timeout, int readSize,
                                      const std::function<bool(const QString&)>& complete,
                                      bool& found, quint32* statusSum) const
{
    const qint64 start = now();
    QString text;
    quint32 sum = 0;
    found = false;
    for (;;) {
        QThread::yieldCurrentThread();
        quint32 readSum = 0;
        // The limit of 0 makes this one poll. The test below sees all text so far, so a marker
        // split between two polls is still found.
        text += readRaw(readSize, 0, &readSum);
        sum += readSum;
        found = complete(text);
        // A stopped reader reads nothing more; waiting on would only spin.
        if (found || now() - start > timeout || (stopRequested && stopRequested()))
            break;
    }
    if (statusSum)
        *statusSum = sum;
    return text;
}
