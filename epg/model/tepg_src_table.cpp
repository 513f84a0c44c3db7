/*
 * Turns the flat list of events read from a file into numbered channels that own their events in
 * start order, and answers queries on them. An import runs in fixed stages: check the events,
 * group the valid ones by channel id text, sort and clean each channel's list, then number the
 * channels and fill the report. The stages share one run record, where rejected events are only
 * gathered. They are deleted once the import has succeeded, so a failure leaves every event with
 * the caller.
 */
#include "epg/model/tepg_src_table.h"

#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_records.h"

#include <algorithm>
#include <vector>

namespace {

// Returns false so that a caller can set the message and leave in one statement; a null error only
// loses the message.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The sort is stable: events with the same start keep their input order, and in drop_conflicts()
// the earlier one in the list is the one that stays.
void sort_by_start(QList<tepg_event*>& events)
{
    const auto earlier = [](const tepg_event* a, const tepg_event* b) {
        return tepg_base::is_earlier(a->start, b->start);
    };
    // A file lists a channel's programmes mostly in time order already.
    if (!std::is_sorted(events.cbegin(), events.cend(), earlier))
        std::stable_sort(events.begin(), events.end(), earlier);
}

}  // namespace

QString tepg_src_channel::display_name(bool fall_back) const
{
    if (!names.isEmpty())
        return names.first().name;
    return fall_back ? id : QString();
}

// A channel named News with id 5 gives News (id="5"); with one part missing the other stands
// alone. With neither the caption is empty, and captions() leaves the channel out.
QString tepg_src_channel::caption() const
{
    const QString d = display_name(false);
    if (!d.isEmpty() && !id.isEmpty())
        return QStringLiteral("%1 (id=\"%2\")").arg(d, id);
    if (!d.isEmpty())
        return d;
    if (!id.isEmpty())
        return QStringLiteral("(id=\"%1\")").arg(id);
    return QString();
}

// Used as the key of the report's channel counts. Without a name the id takes its place, so a
// nameless channel 5 shows "5" channel_id="5".
QString tepg_src_channel::report_label() const
{
    return QStringLiteral("\"%1\"%2channel_id=\"%3\"").arg(display_name(true), QStringLiteral(" "), id);
}

// Resets only what identifies the channel. The events are neither freed nor removed here; that is
// the work of the table's clear().
void tepg_src_channel::clear()
{
    id.clear();
    names.clear();
    internal_id = 0;
}

void tepg_src_table::clear()
{
    // The channels hold plain pointers, so the events must be deleted before the map goes.
    // Pointers that channel_events() gave out earlier are dead afterwards.
    for (auto& [key, channel] : channels)
        for (tepg_event* e : channel.events)
            delete e;
    channels.clear();
}

namespace {

using event_lists = QMap<QString, QList<tepg_event*>>;

// One import: its options, its report and the events it drops, deleted once it succeeded.
struct import_run
{
    const Epg::tepg_load_options& options;
    tepg_from_file_report& report;
    QString* error;
    QList<tepg_event*> dropped;

    // False when incorrect programmes are not ignored: the import stops with the message.
    bool drop(tepg_event* e, const QString& message)
    {
        // The event is not put in the dropped list in this case, as the caller keeps it along with
        // the others.
        if (!options.ignore_incorrect)
            return fail(error, message);
        // Not deleted yet: a later event or stage may still stop the import, and then the caller
        // must find all its events alive.
        dropped.append(e);
        report.add_warning(QStringLiteral("%1 (%2)").arg(message, tepg_src_table::tr("передача проигнорирована")));
        return true;
    }
};

// The reader has counted and reported the programmes it refused already.
void reset_report(tepg_from_file_report& report)
{
    const int reader_ignored = report.ignored;
    report.reset();
    report.ignored = reader_ignored;
}

bool check_events(const QList<tepg_event*>& events, std::vector<bool>& valid, import_run& run)
{
    // Parallel to the events by index; an entry stays false until its event has passed the check.
    valid.assign(size_t(events.size()), false);
    for (qsizetype i = 0; i < events.size(); ++i) {
        tepg_event* e = events.at(i);
        e->normalize_texts(run.options.language_mode == 1);
        const uint32_t duration = e->duration;
        // With automatic durations on, an unknown duration of 0 is checked as 1 second. The 0 is
        // put back right after the check, because compute_durations() recognises by it the events
        // it has to work out.
        if (run.options.automatic_durations && duration == 0)
            e->duration = 1;
        QString message;
        valid[size_t(i)] = e->make_binary(&message, true, true, true, true);
        e->duration = duration;
        // When incorrect events are ignored, drop() returns true and the loop goes on, with the
        // event marked invalid for the grouping.
        if (!valid[size_t(i)] && !run.drop(e, message))
            return false;
    }
    return true;
}

// Checked events by their channel's id text, in input order.
event_lists group_by_channel(const QList<tepg_event*>& events, const std::vector<bool>& valid)
{
    event_lists by_channel;
    // Programmes of one channel mostly follow each other: its list is looked up once for them.
    QString last_id;
    // The pointer stays good while other channels are inserted, since a map does not move its
    // values. Null marks the first lookup, which must happen even when the first id is empty and
    // so equals last_id.
    QList<tepg_event*>* last_list = nullptr;
    const auto list_of = [&](const QString& id) -> QList<tepg_event*>& {
        if (!last_list || id != last_id) {
            last_id = id;
            last_list = &by_channel[id];
        }
        return *last_list;
    };
    // Each channel's list is made once at its size: a grown one keeps a third more room.
    QMap<QString, qsizetype> counts;
    QString id;
    qsizetype* count = nullptr;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (!valid[size_t(i)])
            continue;
        if (!count || events.at(i)->channel_id != id) {
            id = events.at(i)->channel_id;
            count = &counts[id];
        }
        ++*count;
    }
    // Lists for channels with valid events are made here; channels with none get theirs in the
    // next loop.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        by_channel[it.key()].reserve(it.value());
    // Appending in input order is what lets the later stable sort keep file order among equal
    // starts. An invalid event without a channel id leaves no trace here.
    for (qsizetype i = 0; i < events.size(); ++i) {
        tepg_event* e = events.at(i);
        if (valid[size_t(i)])
            list_of(e->channel_id).append(e);
        else if (!e->channel_id.isEmpty())
            // The channel keeps its place in the numbering, and is reported when nothing of it
            // is left.
            list_of(e->channel_id);
    }
    return by_channel;
}

// Kept in place: a second list of each channel, grown as it fills, costs more than its pointers.
bool drop_conflicts(QList<tepg_event*>& list, import_run& run)
{
    // Both the number of events kept and the index the next one goes to. An event is compared with
    // the last one kept, not with its neighbour: if B conflicts with A and is dropped, C is tested
    // against A. The list must be sorted by start before.
    qsizetype count = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        tepg_event* e = list.at(i);
        QString message;
        if (count > 0 && !e->check_conflict(*list.at(count - 1), &message)) {
            if (!run.drop(e, e->message_text(message)))
                return false;
            continue;
        }
        if (count != i)
            list[count] = e;
        ++count;
    }
    // The tail still holds pointers that were moved forward or dropped. Left in, they would belong
    // to the channel twice, or to both the channel and the dropped list, and be deleted twice.
    if (count != list.size())
        list.resize(count);
    return true;
}

// In place as well: an event is written back only at or before its own index.
bool compute_durations(QList<tepg_event*>& list, import_run& run)
{
    qsizetype timed = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        tepg_event* e = list.at(i);
        if (e->duration == 0) {
            dvb_interval diff{};
            // The duration runs up to the next event's start: 10:00 and 10:30 give 0 days and
            // 1800000 ms, so 1800 seconds. The next entry is still the original one, because
            // writes go no further than index i.
            const bool has_next =
                i + 1 < list.size() && dvbtime_diff(&list.at(i + 1)->start, &e->start, &diff) && !diff.negative;
            const uint64_t seconds = has_next ? uint64_t(diff.days) * 86400 + diff.ms / 1000 : 0;
            // Zero covers the cases without an answer: the last event of a channel, a next event
            // with the same start, and a failed difference. Such an event is dropped, as is one
            // whose gap reaches the duration limit.
            if (seconds > 0 && seconds < tepg_base::duration_limit) {
                e->duration = uint32_t(seconds);
                ++run.report.automatic_durations;
            } else {
                if (!run.drop(e, e->message_text(tepg_src_table::tr("не удалось вычислить продолжительность передачи"))))
                    return false;
                continue;
            }
        }
        if (timed != i)
            list[timed] = e;
        ++timed;
    }
    if (timed != list.size())
        list.resize(timed);
    return true;
}

bool order_channels(event_lists& by_channel, import_run& run)
{
    // The order matters. Both later steps compare neighbours and need the sorted list, and
    // conflicts go first so that a computed duration runs to an event the conflict check has left
    // in.
    for (auto it = by_channel.begin(); it != by_channel.end(); ++it) {
        QList<tepg_event*>& list = it.value();
        sort_by_start(list);
        if (!drop_conflicts(list, run))
            return false;
        if (run.options.automatic_durations && !compute_durations(list, run))
            return false;
    }
    return true;
}

// The event's figures raise the report's records.
void count_event(const tepg_event& e, const Epg::tepg_event_load_info& info, tepg_from_file_report& report)
{
    // Named only when it holds a record: building the text costs more than the rest.
    QString named;
    const auto d = [&]() -> const QString& {
        if (named.isNull())
            named = e.ident_text();
        return named;
    };
    report.total_size += int(info.image_size);
    // Only a strictly greater value takes the record, so among equal ones the first counted keeps
    // its description: a second title of 40 bytes changes nothing. A candidate of 0 never beats
    // the start value, and the description stays empty.
    const auto raise = [&d](int& value, QString& description, uint32_t candidate) {
        if (candidate > uint32_t(value)) {
            value = int(candidate);
            description = d();
        }
    };
    raise(report.largest_programme, report.largest_programme_description, info.image_size);
    raise(report.largest_title, report.largest_title_description, info.max_title);
    raise(report.largest_sub_title, report.largest_sub_title_description, info.max_short_text);
    raise(report.largest_annotation, report.largest_annotation_description, info.max_extended_text);
    raise(report.largest_items, report.largest_items_description, info.max_item);
    if (e.duration < uint32_t(report.shortest_duration)) {
        report.shortest_duration = int(e.duration);
        report.shortest_description = d();
    }
    raise(report.longest_duration, report.longest_description, e.duration);
    if (tepg_base::is_earlier(e.start, report.earliest_start)) {
        report.earliest_start = e.start;
        report.earliest_description = d();
    }
    if (tepg_base::is_later(e.start, report.latest_start)) {
        report.latest_start = e.start;
        report.latest_description = d();
    }
}

void number_channels(event_lists& by_channel, const QMap<QString, tepg_src_channel>& records,
                     std::map<int, tepg_src_channel>& channels, tepg_from_file_report& report)
{
    // Advanced for empty channels too, so numbers can have gaps: with ids a, b and c, where
    // nothing of b is left, a gets 1 and c gets 3. The map runs in text order, which puts id 10
    // before id 9.
    int counter = 0;
    for (auto it = by_channel.begin(); it != by_channel.end(); ++it) {
        ++counter;
        if (it.value().isEmpty()) {
            report.add_warning(tepg_src_table::tr("канал \"%1\" не содержит ни одной корректной программы").arg(it.key()));
            continue;
        }
        tepg_src_channel channel;
        // An id without a channel record is accepted; the names stay empty and the id serves for
        // display.
        if (const auto record = records.find(it.key()); record != records.end())
            channel.names = record->names;
        channel.id = it.key();
        channel.internal_id = counter;
        // The checked list itself, of its size already.
        channel.events = std::move(it.value());
        // The figures of the check are read before load_info is released. The id text is cleared
        // in each event because the channel now holds it, and the event carries the channel's
        // number instead.
        for (tepg_event* e : std::as_const(channel.events)) {
            if (const Epg::tepg_event_load_info* info = e->load_info.get())
                count_event(*e, *info, report);
            e->load_info.reset();
            e->channel_id.clear();
            e->sequence = uint32_t(counter);
            ++report.loaded;
        }
        // The label needs the id and names set above, and the size must be taken before the
        // channel is moved into the table.
        report.channel_counts[channel.report_label()] = int(channel.events.size());
        channels.emplace(counter, std::move(channel));
    }
}

}  // namespace

bool tepg_src_table::import_events(const QMap<QString, tepg_src_channel>& records,
                                   QList<tepg_event*>& events, const Epg::tepg_load_options& options,
                                   tepg_from_file_report& report, QString* error)
{
    // The old contents go before anything is checked, so a failed import leaves an empty table and
    // not the previous one.
    clear();
    reset_report(report);
    import_run run{options, report, error, {}};
    std::vector<bool> valid;
    if (!check_events(events, valid, run))
        return false;
    // From here the grouped lists and the caller's list point to the same events. Nothing is
    // deleted on the early returns, so the caller's list remains the owner.
    event_lists by_channel = group_by_channel(events, valid);
    if (!order_channels(by_channel, run))
        return false;
    number_channels(by_channel, records, channels, report);

    if (report.loaded == 0) {
        // Nothing was moved: every event is still the caller's.
        channels.clear();
        return fail(error, tr("EPG не содержит ни одной корректной передачи"));
    }
    // Added to the number kept from the reader: 3 refused there and 2 dropped here are reported as
    // 5.
    report.ignored += int(run.dropped.size());
    for (tepg_event* e : std::as_const(run.dropped))
        delete e;
    // Released, not cleared: a list still shared is cleared into a new allocation.
    events = QList<tepg_event*>();
    return true;
}

bool tepg_src_table::channel_events(int internal_id, const dvb_time& from, const dvb_time& to,
                                    QList<tepg_event*>* out, bool include_current, QString* error) const
{
    const auto it = channels.find(internal_id);
    if (it == channels.end())
        return fail(error, tr("канал с с идентификатором %1 не найден").arg(internal_id));
    return select_events(it->second.events, out, from, to, include_current);
}

bool tepg_src_table::select_events(const QList<tepg_event*>& events, QList<tepg_event*>* out,
                                   const dvb_time& from, const dvb_time& to, bool include_current)
{
    // The result borrows the events, which stay with their owner. It must not be the same list as
    // the input, since it is emptied before the input is read.
    out->clear();
    // Filtering needs both ends set and the start before the end. With an end missing, or the two
    // equal or reversed, all events are returned.
    const bool window = tepg_base::is_set(from) && tepg_base::is_set(to) && tepg_base::is_earlier(from, to);
    // An event is chosen by its start. With include_current, one that began earlier but still runs
    // at the window's start is taken too: for a window from 10:00, an event of 3600 seconds begun
    // at 9:30.
    for (tepg_event* e : events) {
        if (!window || tepg_base::in_range(from, to, e->start) ||
            (include_current && tepg_base::event_covers(from, e->start, e->duration)))
            out->append(e);
    }
    // The input need not be in time order; the result is.
    if (out->size() > 1)
        sort_by_start(*out);
    return true;
}

QMap<QString, int> tepg_src_table::captions() const
{
    QMap<QString, int> out;
    // Channels come by ascending internal id and insert() replaces, so when captions are equal the
    // highest id stays.
    for (const auto& [key, channel] : channels) {
        const QString c = channel.caption();
        if (!c.isEmpty())
            out.insert(c, key);
    }
    return out;
}
