#pragma once

// Boards that take their settings as lists of numbered parameters: a 16-bit tag with a 32-bit
// value each, under one command code per parameter block.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <cstdint>

#include "device/commands/device_command.h"

// One block of tagged parameters and the outcome of carrying it out. The page that builds a
// batch and the worker that runs it share the requests; only the result is locked, so the tags
// must not be touched while the worker runs.
class DeviceTaggedRequest
{
public:
    struct Entry
    {
        uint16_t tag;
        uint32_t value;
        bool operator==(const Entry& o) const = default;
    };

    DeviceTaggedRequest(int code, uint32_t headerValue);
    // Code, header, tags and result code; the text starts empty.
    DeviceTaggedRequest(const DeviceTaggedRequest& other);
    DeviceTaggedRequest& operator=(const DeviceTaggedRequest&) = delete;

    void addTag(uint16_t tag, uint32_t value) { m_tags.append({tag, value}); }
    void setResult(int code, const QString& text);
    int result(QString* text = nullptr) const;
    // Empties the tags and sets the result back to "not run".
    void reset();

    int code() const { return m_code; }
    uint32_t headerValue() const { return m_header; }
    const QList<Entry>& tags() const { return m_tags; }

private:
    int m_code;
    uint32_t m_header;
    QList<Entry> m_tags;
    mutable QMutex m_lock;
    int m_resultCode;
    QString m_resultText;
};

// Sends the header value and the tags (6 bytes each) under the request's code.
class DeviceTaggedWriteCommand : public DeviceCommand
{
public:
    DeviceTaggedWriteCommand(const DeviceTaggedRequest& request, ReplyKind kind);
    QByteArray request() const override { return m_payload; }

private:
    QByteArray m_payload;
};

// Asks for the tags of the request's code; the reply must be whole 6-byte entries.
class DeviceTaggedReadCommand : public DeviceReadCommand
{
public:
    DeviceTaggedReadCommand(const DeviceTaggedRequest& request, ReplyKind kind);
    void parseReply(const QByteArray& reply) override;
    // Replaces the request's tags with those read; throws the bad-reply error when the board
    // sent nothing. Returns the number of entries.
    int storeReply(DeviceTaggedRequest& request) const;

private:
    QByteArray m_reply;
};
