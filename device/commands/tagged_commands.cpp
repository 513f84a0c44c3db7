/*
 * Converts between a DeviceTaggedRequest and the bytes a board exchanges. The write command packs
 * the request's header and tags when it is constructed, so later changes to the request do not
 * reach it. The read command keeps the raw reply in parseReply, and storeReply unpacks it into a
 * request afterwards.
 */
#include "device/commands/tagged_commands.h"

#include <QMutexLocker>

#include "core/byte_order.h"
#include "core/error_codes.h"
#include "device/commands/payload_command.h"

namespace {
// Two bytes of tag and four of value.
constexpr int kEntrySize = 6;
}

DeviceTaggedRequest::DeviceTaggedRequest(int code, uint32_t headerValue)
    : m_code(code), m_header(headerValue), m_resultCode(hek_err::NOT_RUN)
{
}

DeviceTaggedRequest::DeviceTaggedRequest(const DeviceTaggedRequest& other)
    : m_code(other.m_code), m_header(other.m_header), m_tags(other.m_tags),
      m_resultCode(other.result())
{
}

void DeviceTaggedRequest::setResult(int code, const QString& text)
{
    // Code and text change under one lock, so result() cannot return the code of one outcome with
    // the text of another.
    QMutexLocker lock(&m_lock);
    m_resultCode = code;
    m_resultText = text;
}

int DeviceTaggedRequest::result(QString* text) const
{
    QMutexLocker lock(&m_lock);
    if (text)
        *text = m_resultText;
    return m_resultCode;
}

void DeviceTaggedRequest::reset()
{
    QMutexLocker lock(&m_lock);
    m_tags.clear();
    m_resultCode = hek_err::NOT_RUN;
    m_resultText.clear();
}

DeviceTaggedWriteCommand::DeviceTaggedWriteCommand(const DeviceTaggedRequest& request, ReplyKind kind)
    : DeviceCommand(request.code(), kind)
{
    // The header value comes once, ahead of the entries: three tags make 4 + 3 * 6 = 22 bytes.
    putU32(m_payload, request.headerValue());
    for (const DeviceTaggedRequest::Entry& e : request.tags()) {
        putU16(m_payload, e.tag);
        putU32(m_payload, e.value);
    }
}

DeviceTaggedReadCommand::DeviceTaggedReadCommand(const DeviceTaggedRequest& request, ReplyKind kind)
    : DeviceReadCommand(request.code(), kind)
{
}

void DeviceTaggedReadCommand::parseReply(const QByteArray& reply)
{
    // An empty reply passes this test, since 0 is a multiple of 6; storeReply is where it is
    // refused.
    if (reply.size() % kEntrySize != 0)
        raiseBadReply();
    m_reply = reply;
}

int DeviceTaggedReadCommand::storeReply(DeviceTaggedRequest& request) const
{
    if (m_reply.isEmpty())
        raiseBadReply();
    // Runs after the empty check, so a refused reply leaves the old tags in place. It also resets
    // the result to NOT_RUN, so an outcome must be set after storeReply, not before.
    request.reset();
    const char* p = m_reply.constData();
    const int n = int(m_reply.size() / kEntrySize);
    for (int i = 0; i < n; ++i, p += kEntrySize)
        request.addTag(get_u16_be(p), get_u32_be(p + 2));
    return n;
}
