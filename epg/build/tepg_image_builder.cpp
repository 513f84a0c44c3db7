// The complete binary EPG image of an image request, built from the source table.

#include "core/byte_cursor.h"
#include "core/crc32.h"
#include "core/xdvb_io_params.h"
#include "epg/build/tepg_section.h"
#include "epg/image/epg_image.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"

#include <memory>

namespace {

// The head stores the length of the extra data in 16 bits, so 65535 is the most it can state.
constexpr int kMaxExtra = 65535;

}  // namespace

namespace {

// The counts the image's head and summary take from its channels.
struct image_totals
{
    uint32_t channels = 0, events = 0, segments = 0;
    uint64_t compressed = 0, uncompressed = 0;

    // Called for a channel once its container is in the image, so channels counts containers and
    // not links: three links of which one has no events give 2.
    void add(const tepg_section::channel_info& info)
    {
        ++channels;
        events += info.events;
        segments += info.segments;
        compressed += info.container_size;
        uncompressed += info.uncompressed_size;
    }
};

// Copies the link field by field into what build_channel takes. The two flags compared with 0 turn
// any nonzero number into true.
tepg_channel_params channel_params(const Epg::tepg_image_link& link)
{
    tepg_channel_params params;
    params.start_event_id = link.start_event_id;
    params.byte_limit = link.byte_limit;
    params.service_id = link.service_id;
    params.transport_stream_id = link.transport_stream_id;
    params.original_network_id = link.original_network_id;
    params.eit_pid = link.eit_pid;
    params.schedule_table_id = link.schedule_table_id;
    params.pf_table_id = link.pf_table_id;
    params.scrambled = link.scrambled;
    params.short_from_extended = link.short_from_extended != 0;
    params.extended_also = link.extended_also != 0;
    params.extra_data = link.extra_data;
    return params;
}

// The programme's number and the events selected (step 4.6).
void add_selection_details(tfull_create_epg_report& report, uint16_t service_id, qsizetype count, bool ranged,
                           const QString& range)
{
    report.add_detail(tepg_src_table::tr("Номер программы %1").arg(xdvb_format_prg_num(service_id)));
    report.add_detail(ranged ? tepg_src_table::tr("Обнаружено %1 передач (включая текущую) в выбранном диапазоне дат %2")
                                   .arg(count)
                                   .arg(range)
                             : tepg_src_table::tr("Обнаружено передач %1").arg(count));
}

// The details of a channel built (step 4.9).
void add_channel_details(tfull_create_epg_report& report, const tepg_section::channel_info& info)
{
    report.add_detail(tepg_src_table::tr("Создано сегментов EPG %1").arg(info.segments));
    report.add_detail(tepg_src_table::tr("Размер сегментов программы %1 байт(а); в сжатом виде %2 байт(а)")
                          .arg(info.uncompressed_size)
                          .arg(info.container_size));
    report.add_detail(tepg_src_table::tr("Найдены передачи в диапазоне от %1 до %2 (по Гринвичу)")
                          .arg(tepg_base::time_text(info.first_start, false),
                               tepg_base::time_text(info.last_start, false)));
    report.add_detail(tepg_src_table::tr("Первая передача - %1, начало %2")
                          .arg(info.first_description, tepg_base::time_text(info.first_start, true)));
    report.add_detail(tepg_src_table::tr("Последняя передача - %1, начало %2")
                          .arg(info.last_description, tepg_base::time_text(info.last_start, true)));
    report.add_detail(tepg_src_table::tr("Минимальная продолжительность передачи %1 (%2)")
                          .arg(tepg_base::duration_text(info.shortest), info.shortest_description));
    report.add_detail(tepg_src_table::tr("Максимальная продолжительность передачи %1 (%2)")
                          .arg(tepg_base::duration_text(info.longest), info.longest_description));
    report.add_detail(tepg_src_table::tr("Максимальный суммарный размер передачи %1 байт(а) (%2)")
                          .arg(QString::number(info.largest_image), info.largest_description));
}

// The device's limits on the whole image (steps 7 to 9); the message of the first one passed.
QString check_limits(const Epg::tepg_image_request& request, const image_totals& totals, qsizetype image_size)
{
    // The limits themselves are still allowed: with max_channels 8, eight channels pass and nine
    // are refused. Channels are tested first, then uncompressed bytes, then the whole image. An
    // empty string means that all three hold.
    if (totals.channels > request.max_channels)
        return tepg_src_table::tr("Данное устройство поддерживает не более %1 каналов EPG").arg(request.max_channels);
    if (totals.uncompressed > request.max_total)
        return tepg_src_table::tr("Размер несжатых данных EPG ( %1 байт(а))\nне может превышать %2 байт для данного устройства.")
            .arg(totals.uncompressed)
            .arg(request.max_total);
    // The whole image is what the device refuses, so the message names its size.
    if (uint64_t(image_size) > request.max_image)
        return tepg_src_table::tr("Полный размер EPG ( %1 байт(а))\nне может превышать %2 байт для данного устройства.")
            .arg(image_size)
            .arg(request.max_image);
    return {};
}

// Step 10.
void add_summary(tfull_create_epg_report& report, const image_totals& totals, qsizetype image_size)
{
    report.add_summary(tepg_src_table::tr("Отчёт о создании EPG:"));
    report.add_summary(tepg_src_table::tr("Обнаружено %1 передач в %2 программах").arg(totals.events).arg(totals.channels));
    report.add_summary(tepg_src_table::tr("Создано %1 сегментов(а) EPG").arg(totals.segments));
    report.add_summary(tepg_src_table::tr("Cуммарный размер сегментов %1 байт(а); в сжатом виде %2 байт(а)")
                           .arg(totals.uncompressed)
                           .arg(totals.compressed));
    report.add_summary(tepg_src_table::tr("Полный размер EPG %1 байт(а)").arg(image_size));
    // Integer division drops the remainder, so 1000 bytes over 3 events give 333. events must not
    // be 0 here; build_image returns before this call when it is.
    report.add_summary(tepg_src_table::tr("Cредний размер передачи %1 байт(а); в сжатом виде %2 байт(а)")
                           .arg(totals.uncompressed / totals.events)
                           .arg(totals.compressed / totals.events));
    report.add_summary_separator();
}

// The head in front of the containers and the CRC behind them (step 11).
void write_image_head(QByteArray& image, const Epg::tepg_image_request& request, const image_totals& totals,
                      int extra)
{
    // Filled in last, since the totals and the final size are known only after the containers are
    // in place. image must already have room for the head, the extra data and the four CRC bytes.
    uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
    ByteWriter w(h, EPG_IMAGE_HEAD + size_t(extra));
    w.put_u16(EPG_TAG_IMAGE);
    // Counts the bytes after this field: the tag takes 2 and the field itself 4, so an image of
    // 1000 bytes stores 994.
    w.put_u32(uint32_t(image.size() - 6));
    w.put_u32(request.version);
    w.put_u32(uint32_t(totals.uncompressed));
    w.put_u32(totals.channels);
    w.put_u16(request.eit_pid);
    w.put_u8(request.pf_table_id);
    w.put_u8(request.schedule_table_id);
    w.put_u16(request.reserved1);
    w.put_u16(request.reserved2);
    // The fields before this one take 26 bytes and the length word after it 2. Filling
    // EPG_IMAGE_HEAD - 28 bytes makes the head end exactly with that word, so the 28 has to grow
    // with a new field.
    w.put_zeros(EPG_IMAGE_HEAD - 28);
    w.put_u16(uint32_t(extra));
    w.put_bytes(request.extra_data.constData(), size_t(extra));
    ByteWriter crc(h + image.size() - 4, 4);
    // The CRC covers the image up to its last four bytes, so it is computed after the other fields
    // are filled; a later change to a byte would spoil it.
    crc.put_u32(crc32_mpeg2(h, size_t(image.size() - 4), 0xFFFFFFFFu));
}

}  // namespace

QByteArray tepg_src_table::build_image(const Epg::tepg_image_request& request,
                                       tfull_create_epg_report* report_out, QString* error) const
{
    tfull_create_epg_report own;
    // A local report stands in when the caller passes none, so the code below needs no null
    // checks. A report passed in loses its former contents.
    tfull_create_epg_report& report = report_out ? *report_out : own;
    report.clear();
    if (error)
        error->clear();
    const auto stop = [error](const QString& message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    // ranged picks the wording of the messages and decides how an empty result ends. It needs both
    // ends set and from earlier than to; select_events gets from and to as they are, whatever it
    // says.
    const bool ranged = tepg_base::is_set(request.from) && tepg_base::is_set(request.to) &&
                        tepg_base::is_earlier(request.from, request.to);
    const QString range = tepg_base::interval_text(request.from, request.to, true);
    // Extra data is left out when it is empty or too long for its length word: 65535 bytes are
    // taken, 65536 count as 0.
    const int extra = request.extra_data.size() >= 1 && request.extra_data.size() <= kMaxExtra
                          ? int(request.extra_data.size())
                          : 0;
    // Space for the head and the extra data is kept at the front, so the containers land at their
    // final offsets.
    QByteArray image(int(EPG_IMAGE_HEAD) + extra, '\0');
    if (request.links.isEmpty())
        return stop(tr("Запрос на создание образа EPG пуст"));

    image_totals totals;
    for (const Epg::tepg_image_link& link : request.links) {
        const auto found = channels.find(int(link.channel));
        // An unknown channel ends the whole build, while one without events is skipped with a
        // warning below.
        if (found == channels.end())
            return stop(tr("Программа с внутренним идентификатором %1 не найдена").arg(link.channel));
        const tepg_src_channel& channel = found->second;
        report.add_detail_separator();
        report.add_detail(tr("Программа в устройстве: \"%1\" (в файле - \"%2\")")
                              .arg(link.programme_name, channel.caption()));
        QList<tepg_event*> events;
        select_events(channel.events, &events, request.from, request.to, request.include_current);
        if (events.isEmpty()) {
            report.add_warning(ranged ? tr("Нет передач в выбранном диапазоне дат %1").arg(range)
                                      : tr("Список передач пуст"));
            continue;
        }
        // Tested after the event list, so number 0 stops the build just for a link that has
        // events.
        if (link.service_id == 0)
            return stop(tr("Недопустимый номер программы %1").arg(xdvb_format_prg_num(0)));
        add_selection_details(report, link.service_id, events.size(), ranged, range);
        tepg_section::channel_info info;
        QString message;
        const QByteArray container =
            tepg_section::build_channel(events, channel_params(link), &info, true, &message);
        if (container.isEmpty())
            return stop(message);
        // The size in info is what goes into the totals and the report, so it must match the bytes
        // appended.
        if (uint32_t(container.size()) != info.container_size)
            return stop(tr("Ошибка при проверке размера сегмента (программа \"%1\")").arg(channel.caption()));
        image.append(container);
        totals.add(info);
        add_channel_details(report, info);
    }
    // The CRC field is added before the limits are checked, so that the size compared and reported
    // is the final one.
    image.append(QByteArray(4, '\0'));

    // Nothing was built. With a range this is an error. Without one the array is empty, error
    // stays clear and the reason is a warning in the report, so a caller has to look at both. The
    // test also keeps add_summary from dividing by zero.
    if (totals.channels == 0 || totals.events == 0) {
        if (ranged)
            return stop(tr("Нет передач в выбранном диапазоне дат %1").arg(range));
        report.add_warning(tr("Список передач пуст"));
        return {};
    }
    if (const QString limit = check_limits(request, totals, image.size()); !limit.isEmpty())
        return stop(limit);
    add_summary(report, totals, image.size());
    write_image_head(image, request, totals, extra);

    // The finished bytes are checked against the limits of the request before they are handed out.
    // The values fill the structure by position, so their order must follow its declaration.
    const epg_image_limits limits{request.max_image, request.max_total, request.max_channel_payload,
                                  request.max_channels};
    epg_image_ctx* checked = nullptr;
    if (const int code = epg_image_check(&checked, reinterpret_cast<const uint8_t*>(image.constData()),
                                         size_t(image.size()), &limits))
        return stop(tr("Ошибка %1 при проверке EPG-образа").arg(code));
    epg_image_ctx_free(checked);
    return image;
}
