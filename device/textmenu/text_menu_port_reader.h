#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

class DeviceCommandProcessor;

// Polls what a board behind a master's port has sent: the one reading loop of the text-menu
// worker and the slave search.
struct TextMenuPortReader
{
    DeviceCommandProcessor* protocol;
    quint8 port;
    // Asked before every read; a stop ends the read at once.
    std::function<bool()> stopRequested;
    // Gets every buffer read, when set.
    std::function<void(const QByteArray&)> log;
    // The search ends a read once the time limit is reached, the worker once it is passed.
    bool stopAtLimit = false;

    // Reads with a pause before each poll until `count` bytes came or `timeLimit` ms passed
    // (one poll for 0). Latin-1 text up to the first zero byte.
    QString readRaw(int count, int timeLimit, quint32* statusSum = nullptr) const;
    // Reads `readSize` at a time until `awaited` came or `timeout` ms passed.
    QString waitFor(int timeout, int readSize, QChar awaited, bool& found,
                    quint32* statusSum = nullptr) const;
    // Reads `readSize` at a time until `complete` holds for all read so far or `timeout` ms
    // passed.
    QString waitUntil(int timeout, int readSize,
                      const std::function<bool(const QString&)>& complete, bool& found,
                      quint32* statusSum = nullptr) const;
};
