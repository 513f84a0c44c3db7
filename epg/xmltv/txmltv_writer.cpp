/*
 * Turns the selected channels of a source table and their events in a time range into an XMLTV
 * element tree, then writes it through QSaveFile. The tree is finished before the file is opened,
 * so a refused channel or event costs no disk write. Channel elements go before the programmes,
 * and each programme refers to its channel by the same string id the channel element carries. A
 * failure ends the whole save with false.
 */
#include "epg/xmltv/txmltv_writer.h"

#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_src_table.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/xmltv/txml_element.h"

#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The name and id to sort by are held by value, while channel points into the table, which must
// stay unchanged during the build.
struct channel_entry
{
    QString display_name;
    QString id;
    int internal_id;
    const tepg_src_channel* channel;
};

dvb_time range_point(const Epg::tepg_save_options::time_point& p)
{
    return {uint32_t(p.day), uint32_t(p.ms)};
}

}  // namespace

bool txmltv_writer::save(const Epg::tepg_save_options& options, const tepg_src_table& table,
                         QString* error)
{
    if (options.file_name.isEmpty())
        return fail(error, tr("Не задано имя файла"));
    QSaveFile file(options.file_name);
    return save_to(file, options, table, error);
}

bool txmltv_writer::save_to(QSaveFile& file, const Epg::tepg_save_options& options,
                            const tepg_src_table& table, QString* error)
{
    const QString name = file.fileName();
    if (name.isEmpty())
        return fail(error, tr("Не задано имя файла"));
    txml_element root;
    if (!build(table, options, root, error))
        return false;
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, tr("Ошибка при открытии файла %1 в режиме записи").arg(name));
    QTextStream stream(&file);
    // The cast turns a negative indent into a huge number, so one test covers both ends: 0 to 8
    // pass, while -1 and 9 become 1.
    root.write_document(stream, unsigned(options.indent) <= 8u ? options.indent : 1);
    stream.flush();
    // The order matters: the flush above pushes out the stream's buffer so that its errors show
    // here, and commit(), which replaces the target, runs last and only if no error was seen.
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError || !file.commit()) {
        file.cancelWriting();
        return fail(error, tr("Ошибка при записи файла %1").arg(name));
    }
    return true;
}

// On failure root keeps what was built so far, so a caller must not use it then.
bool txmltv_writer::build(const tepg_src_table& table, const Epg::tepg_save_options& options,
                          txml_element& root, QString* error)
{
    root.clear();
    root.name = QStringLiteral("tv");
    if (table.channels.empty())
        return fail(error, tr("Таблица EPG пуста"));

    QList<int> ids;
    // An empty selection means every channel of the table. Chosen ids are sorted so that, of
    // several bad ones, the lowest is reported; the output order comes from the later sort.
    if (!options.channels.isEmpty()) {
        for (uint32_t id : options.channels)
            ids.append(int(id));
        std::sort(ids.begin(), ids.end());
    } else {
        for (const auto& [id, channel] : table.channels)
            ids.append(id);
    }

    QList<channel_entry> entries;
    QMap<int, const tepg_src_channel*> selected;
    for (int id : ids) {
        const auto it = table.channels.find(id);
        if (it == table.channels.end())
            return fail(error, tr("не найден канал (внутренний идентификатор %1)").arg(id));
        const tepg_src_channel& channel = it->second;
        channel_entry entry{channel.display_name(true), channel.id, id, &channel};
        // One channel without an id or a name stops the whole save rather than being skipped.
        if (entry.id.isEmpty())
            return fail(error, tr("не задан идентификатор для канала с внутренним идентификатором %1").arg(id));
        if (entry.display_name.isEmpty())
            return fail(error, tr("не задано имя для канала с внутренним идентификатором %1 (string_id=\"%2\")")
                                   .arg(QString::number(id), entry.id));
        entries.append(entry);
        selected.insert(id, &channel);
    }
    if (entries.isEmpty())
        return fail(error, tr("нет выбранных каналов"));
    // Plain QString comparison goes by code unit, not by locale, so the order does not depend on
    // the machine's language. Channels of the same name fall back to the string id, then to the
    // internal id.
    std::stable_sort(entries.begin(), entries.end(), [](const channel_entry& a, const channel_entry& b) {
        if (a.display_name != b.display_name)
            return a.display_name < b.display_name;
        if (a.id != b.id)
            return a.id < b.id;
        return a.internal_id < b.internal_id;
    });

    const dvb_time from = range_point(options.from);
    const dvb_time to = range_point(options.to);
    for (const channel_entry& entry : entries) {
        QList<tepg_event*> events;
        if (!table.channel_events(entry.internal_id, from, to, &events, true, error))
            return false;
        // A channel skipped here has no events in the range, so the second pass writes no
        // programme that would refer to it.
        if (events.isEmpty() && !options.write_empty_channels)
            continue;
        txml_element element;
        write_channel(*entry.channel, element);
        root.add_child(element);
    }
    // A second pass with the same queries, because XMLTV puts the channel elements before the
    // first programme.
    for (const channel_entry& entry : entries) {
        QList<tepg_event*> events;
        if (!table.channel_events(entry.internal_id, from, to, &events, true, error))
            return false;
        for (const tepg_event* e : events) {
            txml_element element;
            if (!write_programme(*e, selected, options, element, error))
                return false;
            root.add_child(element);
        }
    }
    return true;
}

// Writes one display-name per language, the first that is not empty: rus A, rus B, eng C gives A
// and C. An empty name does not use up its language.
bool txmltv_writer::write_channel(const tepg_src_channel& channel, txml_element& element)
{
    element.clear();
    element.name = QStringLiteral("channel");
    element.add_attribute(QStringLiteral("id"), channel.id);
    QList<uint32_t> written;
    for (const tepg_channel_name& n : channel.names) {
        if (n.name.isEmpty() || written.contains(n.language))
            continue;
        txml_element name;
        name.name = QStringLiteral("display-name");
        name.text = n.name;
        add_lang(name, n.language);
        element.add_child(name);
        written.append(n.language);
    }
    if (written.isEmpty()) {
        // A channel needs a display-name to be read again; a nameless one (from a scan) is named
        // by its id.
        txml_element name;
        name.name = QStringLiteral("display-name");
        name.text = channel.display_name(true);
        element.add_child(name);
    }
    return true;
}

// The event's channel must be in selected, or the call fails; build passes all the channels it
// chose, even those without events.
bool txmltv_writer::write_programme(const tepg_event& programme,
                                    const QMap<int, const tepg_src_channel*>& selected,
                                    const Epg::tepg_save_options& options, txml_element& element,
                                    QString* error)
{
    element.clear();
    // The table keeps an event's channel as its internal id in the sequence field.
    const int channel_id = int(programme.sequence);
    const auto it = selected.constFind(channel_id);
    if (it == selected.constEnd())
        return fail(error, tr("Не найден канал с внутренним идентификатором %1").arg(channel_id));
    element.name = QStringLiteral("programme");
    dvb_time stop{0, 0};
    dvbtime_add_seconds(&programme.start, &stop, programme.duration);
    element.add_attribute(QStringLiteral("start"), tepg_base::xmltv_time_text(programme.start, options.hr_hours));
    element.add_attribute(QStringLiteral("stop"), tepg_base::xmltv_time_text(stop, options.hr_hours));
    element.add_attribute(QStringLiteral("channel"), (*it)->id);

    // With order_by_language each element goes to the programme at once and takeLast() empties its
    // list again: title rus, desc rus, title eng, desc eng. Otherwise the lists collect by kind,
    // and the loop at the end gives title rus, title eng, desc rus, desc eng.
    QList<txml_element> titles, sub_titles, descs;
    for (const tepg_event_text& t : programme.texts) {
        if (!t.title.isEmpty()) {
            titles.append(text_element(QStringLiteral("title"), t.title, t.language));
            if (options.order_by_language)
                element.add_child(titles.takeLast());
        }
        if (!t.short_text.isEmpty()) {
            sub_titles.append(text_element(QStringLiteral("sub-title"), t.short_text, t.language));
            if (options.order_by_language)
                element.add_child(sub_titles.takeLast());
        }
        if (!t.extended_text.isEmpty()) {
            descs.append(text_element(QStringLiteral("desc"), t.extended_text, t.language));
            if (options.order_by_language)
                element.add_child(descs.takeLast());
        }
    }
    // The order title, sub-title, desc is the one the XMLTV DTD asks for.
    for (const QList<txml_element>* group : {&titles, &sub_titles, &descs})
        for (const txml_element& child : *group)
            element.add_child(child);
    return true;
}

txml_element txmltv_writer::text_element(const QString& name, const QByteArray& text, uint32_t language)
{
    txml_element element;
    element.name = name;
    element.text = dvb_text_decode(text);
    add_lang(element, language);
    return element;
}

// An element whose language is 0 or not in the table gets no lang attribute; its text is still
// written.
void txmltv_writer::add_lang(txml_element& element, uint32_t language)
{
    if (language == 0)
        return;
    bool found = false;
    // A reference comes back in either case, so found, not entry, tells whether the lookup
    // succeeded.
    const tiso_639* entry = &tiso_639::name_by_code(language, &found);
    if (!found) {
        // The reader gives a language its alternative code when it has one.
        for (const tiso_639& e : tiso_639::table())
            if (e.code_alt == language) {
                entry = &e;
                found = true;
                break;
            }
    }
    if (!found)
        return;
    // Takes the first of the three forms that is not empty; all may be empty, hence the test
    // below.
    const char* code = entry->code2_text[0] ? entry->code2_text
                       : entry->main_text[0] ? entry->main_text
                                             : entry->alt_text;
    if (code[0])
        element.add_attribute(QStringLiteral("lang"), QString::fromLatin1(code));
}
