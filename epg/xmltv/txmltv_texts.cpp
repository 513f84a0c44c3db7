/*
 * Packs the many small texts and records of a loading XMLTV file into large blocks and hands out
 * numbers, pointers or shared slices into them. A text number holds its block and offset, so
 * reading one back needs no lookup table. Each load record counts as a reference to the store it
 * sits in, and the arena holds one more. The store thus outlives the arena while a record still
 * needs its texts for a message.
 */
#include "epg/xmltv/txmltv_texts.h"

#include "dvb/text/dvb_text.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr qsizetype arena_block = 16384 - 64;

}  // namespace

txmltv_source_texts::txmltv_source_texts()
{
    // Number 0 is no text.
    add(QByteArrayView());
}

// The number is the block's index shifted up by 18 bits, joined with the offset in it: block 2,
// offset 5 gives 524293. The constructor's empty text takes offset 0 of block 0, so no later text
// gets 0.
uint32_t txmltv_source_texts::add(QByteArrayView text)
{
    constexpr qsizetype block = qsizetype(1) << offset_bits;
    const qsizetype size = text.size() + 1;
    if (m_blocks.isEmpty() || m_used + size > m_blocks.last().size()) {
        // Past the numbers' room (gigabytes of texts) a text is not kept: its messages name
        // less of it.
        // The numbers' top bit stays clear for the load record's flag.
        if (m_blocks.size() >= (qsizetype(1) << (31 - offset_bits)))
            return 0;
        // A text longer than a block has one of its own.
        // Not filled: pages never written are not resident.
        m_blocks.append(QByteArray(std::max(block, size), Qt::Uninitialized));
        m_used = 0;
    }
    char* at = m_blocks.last().data() + m_used;
    std::copy_n(text.data(), text.size(), at);
    at[text.size()] = '\0';
    const uint32_t id = uint32_t(m_blocks.size() - 1) << offset_bits | uint32_t(m_used);
    m_used += size;
    return id;
}

uint32_t txmltv_source_texts::add_once(QByteArrayView text)
{
    // Longer texts are rare enough to be kept each time.
    if (text.size() > qsizetype(sizeof(once_slot::text)))
        return add(text);
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    // Also true at first use, as 0 >= 0, which makes the 1024 slots find_slot needs. Sizes stay
    // powers of two for its mask; with 512 texts kept, the next call doubles the table to 2048.
    if (m_once_count * 2 >= qsizetype(m_once.size())) {
        // Grown at half full, the slots of the old table put anew.
        std::vector<once_slot> old(std::max<size_t>(1024, m_once.size() * 2));
        old.swap(m_once);
        for (const once_slot& slot : old)
            if (slot.id)
                *find_slot(slot.hash, QByteArrayView(slot.text, slot.size)) = slot;
    }
    once_slot* slot = find_slot(hash, text);
    if (!slot->id) {
        std::copy_n(text.data(), text.size(), slot->text);
        slot->size = uint8_t(text.size());
        slot->hash = hash;
        // When the store is full add() gives 0; the slot then still counts as empty and the next
        // call tries again.
        slot->id = add(text);
        if (slot->id)
            ++m_once_count;
    }
    return slot->id;
}

// Linear probing: returns the slot that holds the text, or the first empty one on its path. The
// loop ends because add_once keeps at least half of the slots empty.
txmltv_source_texts::once_slot* txmltv_source_texts::find_slot(uint32_t hash, QByteArrayView text)
{
    const size_t mask = m_once.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        once_slot& slot = m_once[i];
        if (!slot.id || (slot.hash == hash && QByteArrayView(slot.text, slot.size) == text))
            return &slot;
    }
}

txmltv_source_texts::~txmltv_source_texts()
{
    for (void* block : m_record_blocks)
        std::free(block);
}

void* txmltv_source_texts::record_room(size_t size)
{
    size = (size + 7) & ~size_t(7);
    // m_record_used starts at record_block, so the first call takes this path too. The block's
    // alignment equals its size, which lets owner_of clear the low 16 bits of a record's address
    // to reach the store pointer at the head.
    if (m_record_used + size > record_block) {
        void* block = std::aligned_alloc(record_block, record_block);
        if (!block)
            throw std::bad_alloc();
        *static_cast<txmltv_source_texts**>(block) = this;
        m_record_blocks.push_back(block);
        m_record_used = record_head;
    }
    void* at = static_cast<char*>(m_record_blocks.back()) + m_record_used;
    m_record_used += size;
    return at;
}

txmltv_source_texts* txmltv_source_texts::owner_of(const void* record)
{
    return *reinterpret_cast<txmltv_source_texts* const*>(reinterpret_cast<uintptr_t>(record) &
                                                          ~uintptr_t(record_block - 1));
}

static_assert(sizeof(tepg_xmltv_event_load_info) <= 40, "one record per programme: keep it small");

std::unique_ptr<tepg_xmltv_event_load_info> tepg_xmltv_event_load_info::create(txmltv_source_texts& texts)
{
    void* room = texts.record_room(sizeof(tepg_xmltv_event_load_info));
    // Given back by operator delete, which finds the store by the record's address because the
    // record's fields are gone by then.
    texts.ref.ref();
    return std::unique_ptr<tepg_xmltv_event_load_info>(::new (room) tepg_xmltv_event_load_info);
}

void tepg_xmltv_event_load_info::operator delete(void* record)
{
    // The room stays with the store, which goes with its last record or arena.
    txmltv_source_texts* texts = txmltv_source_texts::owner_of(record);
    if (!texts->ref.deref())
        delete texts;
}

void txmltv_source_texts::drop_last(uint32_t id)
{
    const qsizetype index = qsizetype(id >> offset_bits);
    const qsizetype offset = qsizetype(id & ((1u << offset_bits) - 1));
    if (id == 0 || index != m_blocks.size() - 1)
        return;
    // Only a text that ends exactly at m_used can go: offset 100 with 9 characters ends, with its
    // terminator, at 110. A number from add_once must not come here, since its slot would go on
    // naming the freed room.
    if (offset + text(id).size() + 1 == m_used)
        m_used = offset;
}

QByteArrayView txmltv_source_texts::text(uint32_t id) const
{
    const qsizetype index = qsizetype(id >> offset_bits);
    if (index >= m_blocks.size())
        return {};
    return QByteArrayView(m_blocks[index].constData() + (id & ((1u << offset_bits) - 1)));
}

txmltv_text_arena::txmltv_text_arena()
    : m_sources(new txmltv_source_texts)
{
}

QByteArray txmltv_text_arena::add(const char* data, qsizetype size)
{
    if (size <= 0)
        return {};
    if (m_block.constAllocatedCapacity() - m_used < size + 1) {
        auto [header, bytes] = QTypedArrayData<char>::allocate(std::max(arena_block, size + 1));
        // The old block stays while texts in it do.
        m_block = QByteArray::DataPointer(header, bytes, 0);
        m_used = 0;
    }
    // Written without detaching, though earlier texts share the block: the bytes from m_used on
    // belong to none of them.
    char* at = m_block.data() + m_used;
    std::copy_n(data, size, at);
    at[size] = '\0';
    m_used += size + 1;
    // Copying the data pointer takes a reference to the whole block; setting ptr and size then
    // narrows the copy to this text.
    QByteArray::DataPointer text(m_block);
    text.ptr = at;
    text.size = size;
    return QByteArray(std::move(text));
}

QString tepg_xmltv_event_load_info::text(uint32_t id) const
{
    return id == 0 ? QString() : QString::fromUtf8(txmltv_source_texts::owner_of(this)->text(id));
}

QString tepg_xmltv_event_load_info::source_text() const
{
    return described(name(), QString());
}

QString tepg_xmltv_event_load_info::source_text(const tepg_event& event) const
{
    if (!(m_name & by_title))
        return described(name(), event.channel_id);
    // After name_by_title the low bits hold a language, and the name is decoded anew from the
    // event's title in it. If the event no longer has that text, the message has no name.
    const auto it = event.find_text(m_name & ~by_title);
    return described(it == event.texts.cend() ? QString() : dvb_text_decode(it->title), event.channel_id);
}

// Empty parts are left out: the name News and the channel one, without times, give "News"
// channel="one".
QString tepg_xmltv_event_load_info::described(const QString& name, const QString& channel) const
{
    QStringList parts;
    if (!name.isEmpty())
        parts.append(QStringLiteral("\"%1\"").arg(name));
    if (const QString s = start(); !s.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("start"), s));
    if (const QString s = stop(); !s.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("stop"), s));
    if (!channel.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("channel"), channel));
    return parts.join(QLatin1Char(' '));
}
