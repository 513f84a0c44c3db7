#pragma once

#include "epg/model/tepg_event.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The texts programmes are named by in messages, UTF-8 in blocks, by number (0 = none): a
// loaded file names hundreds of thousands, and one allocation each cost more than the bytes.
// Time texts repeat across channels and are kept once.
class txmltv_source_texts : public QSharedData
{
public:
    txmltv_source_texts();
    ~txmltv_source_texts();
    txmltv_source_texts(const txmltv_source_texts&) = delete;
    txmltv_source_texts& operator=(const txmltv_source_texts&) = delete;
    uint32_t add(QByteArrayView text);
    uint32_t add_once(QByteArrayView text);
    QByteArrayView text(uint32_t id) const;
    // Takes back the text added last, when id names it.
    void drop_last(uint32_t id);

    // Room for a programme's record in blocks of the store, which each record finds by its
    // address: one allocation and one pointer each cost a third of the record.
    void* record_room(size_t size);
    static txmltv_source_texts* owner_of(const void* record);

private:
    // Texts kept once, up to the slot's length, in an open-addressing table.
    struct once_slot
    {
        char text[23];
        uint8_t size = 0;
        uint32_t hash = 0;
        uint32_t id = 0;
    };
    once_slot* find_slot(uint32_t hash, QByteArrayView text);

    static constexpr int offset_bits = 18;
    QList<QByteArray> m_blocks;
    qsizetype m_used = 0;
    std::vector<once_slot> m_once;
    qsizetype m_once_count = 0;

    static constexpr size_t record_block = 65536;
    static constexpr size_t record_head = 64;
    std::vector<void*> m_record_blocks;
    size_t m_record_used = record_block;
};

// Where the texts of one file's programmes go while it loads. The coded texts share blocks:
// each is a QByteArray into a block, which lives while any of them does (a text changed later
// detaches as any shared QByteArray does); one allocation each cost more than their bytes.
class txmltv_text_arena
{
public:
    txmltv_text_arena();
    QByteArray add(const char* data, qsizetype size);
    txmltv_source_texts& sources() { return *m_sources; }
    const QExplicitlySharedDataPointer<txmltv_source_texts>& shared_sources() const { return m_sources; }

    // The channel of the programme before, its id text shared by the programmes after it.
    QString channel;

private:
    QByteArray::DataPointer m_block;
    qsizetype m_used = 0;
    QExplicitlySharedDataPointer<txmltv_source_texts> m_sources;
};

// Where a programme of an XMLTV file came from: its first title and its time attributes as
// read, and the channel of its event. Once the programme is read, a first title its event holds
// unchanged is taken from the event rather than kept twice.
class tepg_xmltv_event_load_info : public Epg::tepg_event_load_info
{
public:
    // Made in the store's room, holding a reference to it.
    static std::unique_ptr<tepg_xmltv_event_load_info> create(txmltv_source_texts& texts);
    static void operator delete(void* record);
    static void* operator new(size_t) = delete;

    QString source_text() const override;
    QString source_text(const tepg_event& event) const override;

    QString name() const { return (m_name & by_title) ? QString() : text(m_name); }
    QString start() const { return text(m_start); }
    QString stop() const { return text(m_stop); }
    bool has_name() const { return m_name != 0; }
    void set_times(uint32_t start, uint32_t stop)
    {
        m_start = start;
        m_stop = stop;
    }
    void set_name(uint32_t name) { m_name = name; }
    // The source copy of the name goes: the event's title of this language says it.
    void name_by_title(uint32_t language)
    {
        if (language & by_title)
            return;
        txmltv_source_texts::owner_of(this)->drop_last(m_name);
        m_name = by_title | language;
    }

private:
    tepg_xmltv_event_load_info() = default;

    // Set in no text's number (the store keeps fewer blocks), never in a language code; the
    // rest is then the title's language.
    static constexpr uint32_t by_title = 0x80000000u;
    QString text(uint32_t id) const;
    QString described(const QString& name, const QString& channel) const;

    uint32_t m_start = 0;
    uint32_t m_stop = 0;
    uint32_t m_name = 0;
};
