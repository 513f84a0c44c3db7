/*
 * Holds the event logic that needs no byte layout: resetting, time conflicts, names for messages,
 * tidying of the language sets and comparison with an event read back. The comparisons are
 * one-sided: the source event may hold repeats, which equals passes over or removes on its own
 * side, while the argument is taken as it was read. Failures come back as false with a message,
 * and a null error drops the message. The order of the sets matters, since the title for messages
 * comes from the first one and equals pairs them by position.
 */
#include "epg/model/tepg_event.h"

#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_base.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

void tepg_event_text::clear()
{
    language = 0;
    title.clear();
    short_text.clear();
    extended_text.clear();
    items.clear();
}

bool tepg_event_text::is_empty() const
{
    return title.isEmpty() && short_text.isEmpty() && extended_text.isEmpty() && items.isEmpty();
}

void tepg_event_text::unique_items()
{
    if (items.isEmpty())
        return;
    // The hash finds repeats and the list keeps the order. Keys are compared as bytes, so one word
    // in two codings counts as two keys.
    QSet<QByteArray> seen;
    QList<tepg_event_item> kept;
    for (const tepg_event_item& item : items) {
        if (item.key.isEmpty() || seen.contains(item.key))
            continue;
        seen.insert(item.key);
        kept.append(item);
    }
    items = kept;
}

// Returns false so that a check can set its message and leave in one statement.
static bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool tepg_event_text::equals(const tepg_event_text& reread, QString* error) const
{
    if (language != reread.language)
        return fail(error, tr("коды языков различаются"));
    // Titles must match byte for byte, since they are written and read without recoding.
    if (title != reread.title)
        return fail(error, tr("названия передач различаются"));
    // Equal bytes decode to equal texts: most sets compare without decoding.
    const auto same_text = [](const QByteArray& own, const QByteArray& other) {
        // An extended text is decoded and coded anew when read back, so its bytes may differ while
        // the text is the same.
        return own == other || dvb_text_decode(own) == dvb_text_decode(other);
    };
    // Without a short text of its own, the set may have had its extended text written into the
    // short_event, so that text may come back in either field. With one, each field must match its
    // counterpart.
    if (!short_text.isEmpty()) {
        if (!same_text(short_text, reread.short_text))
            return fail(error, tr("sub-titles передач различаются"));
        if (!same_text(extended_text, reread.extended_text))
            return fail(error, tr("описания передач различаются"));
    } else if (!same_text(extended_text, reread.extended_text) && !same_text(extended_text, reread.short_text)) {
        return fail(error, tr("описания передач различаются"));
    }
    if (items.isEmpty())
        return reread.items.isEmpty() || fail(error, tr("items передач различаются"));
    // A copy is reduced because this function must leave the set unchanged.
    tepg_event_text own = *this;
    own.unique_items();
    if (own.items != reread.items)
        return fail(error, tr("items передач различаются"));
    return true;
}

// The start is already a valid date, but the duration of 0 still fails check_time until it is set.
tepg_event::tepg_event()
    : start{tepg_base::first_valid_day, 0}
{
}

tepg_event::~tepg_event() = default;

void tepg_event::clear()
{
    texts.clear();
    start = {tepg_base::first_valid_day, 0};
    channel_id.clear();
    sequence = 0;
    duration = 0;
    event_id = 0;
    scrambled = 0;
    content_codes.clear();
    parental_ratings.clear();
    load_info.reset();
}

bool tepg_event::check_time(QString* error) const
{
    return tepg_base::check_event_time(start, duration, error, true);
}

bool tepg_event::overlaps(const tepg_event& earlier) const
{
    dvb_interval diff{};
    // A difference that cannot be computed counts as an overlap.
    if (!dvbtime_diff(&start, &earlier.start, &diff))
        return true;
    // This event starts before the supposedly earlier one, which is reported as an overlap
    // whatever the durations. A negative sign on a zero difference is ignored.
    if (diff.negative && (diff.days || diff.ms))
        return true;
    const uint64_t seconds = uint64_t(diff.days) * 86400u + diff.ms / 1000u;
    // A gap this long exceeds what the 32-bit duration can hold.
    if (seconds > 0xFFFFFFFFu)
        return false;
    // With an earlier event of 1800 seconds, a start 1799 seconds after its start overlaps and one
    // 1800 seconds after does not.
    return seconds < earlier.duration;
}

bool tepg_event::check_conflict(const tepg_event& earlier, QString* error) const
{
    // The sense is the reverse of overlaps: true means there is no conflict.
    if (!overlaps(earlier))
        return true;
    return fail(error, tr("обнаружен конфликт по времени с передачей %1").arg(earlier.ident_text()));
}

QString tepg_event::title_text(bool always_with_time, bool with_gmt) const
{
    // Only the first set is asked for a title, even if a later language has one.
    const QString title = texts.isEmpty() ? QString() : dvb_text_decode(texts.first().title);
    if (!always_with_time && !title.isEmpty())
        return title;
    const QString time = tepg_base::time_text(start, with_gmt);
    // An untitled event is named by its time alone.
    if (title.isEmpty())
        return time;
    return QStringLiteral("%1 %2").arg(title, time);
}

QString tepg_event::ident_text() const
{
    const QString word = tepg_base::program_word();
    // The source named by the load info comes first, then the title with its time, then the words
    // for an unknown programme. message_text follows the same order.
    const QString source = load_info ? load_info->source_text(*this) : QString();
    if (!source.isEmpty())
        return QStringLiteral("(%1 %2)").arg(word, source);
    const QString title = title_text(true, false);
    if (!title.isEmpty())
        return QStringLiteral("(%1 %2)").arg(word, title);
    return QStringLiteral("(%1)").arg(tepg_base::unknown_program_text());
}

QString tepg_event::message_text(const QString& message) const
{
    const QString word = tepg_base::program_word();
    const QString source = load_info ? load_info->source_text(*this) : QString();
    if (!source.isEmpty())
        return QStringLiteral("%1 %2 %3").arg(word, source, message);
    const QString title = title_text(true, false);
    if (!title.isEmpty())
        return QStringLiteral("%1 %2 %3").arg(word, title, message);
    return QStringLiteral("%1 %2").arg(tepg_base::unknown_program_text(), message);
}

QString tepg_event::bad_char_text(QChar character, QString* error) const
{
    // A QChar is one UTF-16 unit, so four hex digits are enough. The text is returned even when
    // error is null.
    const QString text = message_text(
        tr("недопустимый символ \"%1\" (unicode код %2)")
            .arg(QString(character), QString::asprintf("0x%04X", unsigned(character.unicode()))));
    if (error)
        *error = text;
    return text;
}

QList<tepg_event_text>::iterator tepg_event::find_text(uint32_t language)
{
    // Gives the first set of the language, or the end iterator, which the caller must test for
    // before use.
    return std::find_if(texts.begin(), texts.end(),
                        [language](const tepg_event_text& t) { return t.language == language; });
}

QList<tepg_event_text>::const_iterator tepg_event::find_text(uint32_t language) const
{
    return std::find_if(texts.cbegin(), texts.cend(),
                        [language](const tepg_event_text& t) { return t.language == language; });
}

void tepg_event::normalize_texts(bool keep_own)
{
    // Sets with titles, no items and a language each, as a file's programmes mostly come, are
    // kept as they are.
    bool as_is = true;
    for (qsizetype i = 0; i < texts.size() && as_is; ++i) {
        const tepg_event_text& t = texts[i];
        as_is = !t.title.isEmpty() && t.items.isEmpty();
        // Comparing with the earlier sets alone is enough to meet every pair once.
        for (qsizetype j = 0; j < i && as_is; ++j)
            as_is = texts[j].language != t.language;
    }
    if (as_is) {
        texts.squeeze();
        return;
    }
    QList<tepg_event_text> kept;
    // A handful of languages at most: a walk over the kept sets beats a hash.
    const auto taken = [&kept](uint32_t language) {
        return std::any_of(kept.cbegin(), kept.cend(),
                           [language](const tepg_event_text& t) { return t.language == language; });
    };
    tepg_event_text donor;
    bool have_donor = false;
    for (const tepg_event_text& original : texts) {
        tepg_event_text set = original;
        set.unique_items();
        // Only kept sets block a language, so a titled set is still kept after an untitled one of
        // the same language. An untitled set that follows a titled one of its language is dropped
        // and lends nothing.
        if (set.is_empty() || taken(set.language))
            continue;
        if (!set.title.isEmpty()) {
            kept.append(set);
        } else {
            // A set without a title could not be written as a short_event, so it is held only to
            // lend its texts. A later one replaces an earlier one.
            donor = set;
            have_donor = true;
        }
    }
    // The donor fills gaps in each kept set whatever its language, field by field, and never
    // replaces a text that is there. With keep_own it is simply dropped.
    if (have_donor && !keep_own) {
        for (tepg_event_text& set : kept) {
            if (set.extended_text.isEmpty() && !donor.extended_text.isEmpty())
                set.extended_text = donor.extended_text;
            if (set.short_text.isEmpty() && !donor.short_text.isEmpty())
                set.short_text = donor.short_text;
            if (set.items.isEmpty() && !donor.items.isEmpty())
                set.items = donor.items;
        }
    }
    // Every loaded event keeps its list: no spare room.
    kept.squeeze();
    texts = kept;
}

QList<uint16_t> tepg_event::unique_content_codes() const
{
    QList<uint16_t> out;
    for (uint16_t code : content_codes)
        if (!out.contains(code))
            out.append(code);
    return out;
}

QList<uint32_t> tepg_event::unique_ratings() const
{
    QList<uint32_t> out;
    QSet<uint32_t> countries;
    for (uint32_t rating : parental_ratings) {
        // The low 24 bits are the country, so of 0x05525553 and 0x07525553 only the first stays.
        const uint32_t country = rating & 0xFFFFFF;
        if (countries.contains(country))
            continue;
        countries.insert(country);
        out.append(rating);
    }
    return out;
}

bool tepg_event::equals(const tepg_event& reread, QString* error) const
{
    if (event_id != reread.event_id)
        return fail(error, tr("event_id передач различаются"));
    if (start.day != reread.start.day || start.ms != reread.start.ms)
        return fail(error, tr("start_time передач различаются"));
    if (duration != reread.duration)
        return fail(error, tr("продолжительности передач различаются"));
    // A reread event holds 0 or 1 here, so another nonzero value in this event would not compare
    // equal.
    if (scrambled != reread.scrambled)
        return fail(error, tr("признаки кодирования передач различаются"));

    // This event's first set of each language, in order.
    QVarLengthArray<const tepg_event_text*, 4> own;
    // binary_image also writes just the first set of a language, so later ones cannot be expected
    // back.
    for (const tepg_event_text& set : texts) {
        if (std::any_of(own.cbegin(), own.cend(), [&set](const tepg_event_text* t) { return t->language == set.language; }))
            continue;
        own.append(&set);
    }
    if (own.size() != reread.texts.size())
        return fail(error, tr("не совпадает количество представленных языков в передачах"));
    for (int i = 0; i < own.size(); ++i)
        if (!own[i]->equals(reread.texts[i], error))
            return false;

    // The reader has already removed repeats from its lists, so only this side is reduced. The
    // order must match too.
    if (unique_content_codes() != reread.content_codes)
        return fail(error, tr("content_types передач различаются"));
    if (unique_ratings() != reread.parental_ratings)
        return fail(error, tr("возрастные ограничения передач различаются"));
    return true;
}

// Null is accepted, as delete accepts it. The event must have been made with new and not be owned
// elsewhere.
void tepg_event_delete(tepg_event* event)
{
    delete event;
}
