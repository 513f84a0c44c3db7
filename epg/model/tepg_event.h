#pragma once

#include "core/dvb_time.h"
#include "epg/model/tepg_section_limit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// One extended_event item: key and value as DVB-coded bytes.
struct tepg_event_item
{
    QByteArray key;
    QByteArray value;

    bool operator==(const tepg_event_item&) const = default;
};

// The texts of one event in one language; all texts DVB-coded with their selector bytes.
class tepg_event_text
{
    Q_DECLARE_TR_FUNCTIONS(tepg_event)

public:
    tepg_event_text() = default;

    void clear();
    bool is_empty() const;
    // Drops items with an empty key and repeated keys (the first stays), order kept.
    void unique_items();
    // Compares with the text set read back from this set's image.
    bool equals(const tepg_event_text& reread, QString* error) const;
    // The short_event descriptor and the extended_event descriptors of this language; empty
    // with a message on failure.
    QByteArray descriptors(bool short_from_extended, bool extended_also, QString* error) const;
    // The same appended to out; false with a message on failure.
    bool append_descriptors(QByteArray& out, bool short_from_extended, bool extended_also,
                            QString* error) const;

    uint32_t language = 0;  // packed ISO 639-2; 0 = undefined
    QByteArray title;
    QByteArray short_text;
    QByteArray extended_text;
    QList<tepg_event_item> items;
};

class tepg_event;

namespace Epg {

// Where an event came from, and what its last binary image measured.
class tepg_event_load_info
{
public:
    virtual ~tepg_event_load_info() = default;
    // Names the event's source in messages; empty when unknown.
    virtual QString source_text() const = 0;
    // The same for its event, which may name it by its own texts.
    virtual QString source_text(const tepg_event& event) const
    {
        (void)event;
        return source_text();
    }

    uint32_t max_title = 0;
    uint32_t max_short_text = 0;
    uint32_t max_extended_text = 0;
    uint32_t max_item = 0;
    uint32_t image_size = 0;
};

}  // namespace Epg

// One programme event: per-language texts, start (UTC), duration in seconds, EIT ids and flags,
// content codes and parental ratings.
class tepg_event
{
    Q_DECLARE_TR_FUNCTIONS(tepg_event)

public:
    // An entry must stay below this, so that one always fits a stored section.
    static constexpr int max_entry_size = tepg_max_section;
    static constexpr int max_content_codes = 127;
    static constexpr int max_ratings = 63;

    tepg_event();
    tepg_event(const tepg_event&) = delete;
    tepg_event& operator=(const tepg_event&) = delete;
    ~tepg_event();

    void clear();

    bool check_time(QString* error) const;
    bool overlaps(const tepg_event& earlier) const;
    bool check_conflict(const tepg_event& earlier, QString* error) const;

    QString title_text(bool always_with_time, bool with_gmt) const;
    QString ident_text() const;
    QString message_text(const QString& message) const;
    QString bad_char_text(QChar character, QString* error) const;

    QList<tepg_event_text>::iterator find_text(uint32_t language);
    QList<tepg_event_text>::const_iterator find_text(uint32_t language) const;
    void add_text(const tepg_event_text& text) { texts.append(text); }

    void normalize_texts(bool keep_own);
    bool equals(const tepg_event& reread, QString* error) const;

    // The event-loop entry (12-byte head and descriptors); empty with a message on failure.
    QByteArray binary_image(bool short_from_extended, bool extended_also, QString* error);
    QByteArray classification_descriptors(QString* error) const;
    QByteArray content_descriptor(QString* error) const;
    QByteArray parental_descriptor(QString* error) const;
    // A new event read from an entry, or null with a message; *used is 12 + the loop length.
    static tepg_event* from_binary(const uint8_t* bytes, int count, int* used, QString* error);
    // The acceptance check: builds the image, reads it back and compares.
    bool make_binary(QString* error, bool check_channel_id, bool short_from_extended,
                     bool extended_also, bool compare, QByteArray* out = nullptr);

    QList<tepg_event_text> texts;
    dvb_time start;
    QString channel_id;
    uint32_t sequence = 0;
    uint32_t duration = 0;
    uint16_t event_id = 0;
    uint8_t scrambled = 0;
    QList<uint16_t> content_codes;
    QList<uint32_t> parental_ratings;  // rating << 24 | country
    std::unique_ptr<Epg::tepg_event_load_info> load_info;

private:
    QList<uint16_t> unique_content_codes() const;
    QList<uint32_t> unique_ratings() const;
};

// Frees an event made by the parsers; the EIT scan hands it to the section collections.
void tepg_event_delete(tepg_event* event);
