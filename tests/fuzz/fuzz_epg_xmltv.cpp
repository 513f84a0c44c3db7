// The XMLTV reader over arbitrary documents, its options chosen by the first byte; a table that
// loads is written back as XMLTV, which the reader must take again.
#include <cstdint>

#include <QBuffer>
#include <QString>
#include <QTextStream>

#include "core/dvb_time.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/xmltv/txml_element.h"
#include "epg/xmltv/txmltv_reader.h"
#include "epg/xmltv/txmltv_writer.h"

namespace {

// Loads a document, writes the resulting table back as XMLTV and loads that again, trapping if the
// second load is refused. Both loads go through read, which wraps the bytes in a read-only buffer
// and passes on the loader's verdict, dropping the report and the error text. A refusal by the
// first load or by the writer simply ends the run.
bool read(const QByteArray& bytes, Epg::tepg_load_options options, tepg_src_table& table)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    tepg_from_file_report report(200);
    QString error;
    return txmltv_reader::load(&buffer, options, report, table, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (dvb_cp_create_all(), tiso_639::rebuild(QString()), true);
    (void)ready;
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t mode = data[0];
    Epg::tepg_load_options options;
    // The two lowest bits switch their options off, the others on: 0x25 gives ignore_incorrect
    // false, automatic_durations true, skip_sub_titles true and a title limit of 10.
    options.ignore_incorrect = !(mode & 1);
    options.automatic_durations = !(mode & 2);
    options.skip_sub_titles = mode & 4;
    options.skip_annotations = mode & 8;
    options.language_mode = (mode >> 4) & 1;
    options.title_limit = (mode & 32) ? 10 : 250;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    tepg_src_table table;
    if (!read(bytes, options, table))
        return 0;

    Epg::tepg_save_options save;
    save.order_by_language = mode & 64;
    save.hr_hours = (mode & 128) ? 5 : 0;
    txml_element root;
    QString error;
    if (!txmltv_writer::build(table, save, root, &error))
        return 0;
    QByteArray out;
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // The stream holds text back until it is flushed. Leaving this block destroys it before
        // the buffer, which puts the whole document into out before it is read below.
        QTextStream stream(&buffer);
        root.write_document(stream, 1);
    }
    // The reader takes years from 1901 only; earlier UTC times come from zones east of it.
    const uint32_t first_day = dvbtime_date_to_day(2, 1, 1901);
    for (const auto& [id, channel] : table.channels)
        for (const tepg_event* e : channel.events)
            if (e->start.day < first_day)
                return 0;
    tepg_src_table again;
    Epg::tepg_load_options plain;
    plain.automatic_durations = false;
    // Only acceptance is tested; the two tables are not compared, since the options of the two
    // loads may differ.
    if (!read(out, plain, again))
        __builtin_trap();
    return 0;
}
