// The complete binary EPG image of an image request, built from the source table.

#include "core/byte_order.h"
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

constexpr uint32_t kImageVersion = 0x00020001;
constexpr int kMaxExtra = 65535;

}  // namespace

QByteArray tepg_src_table::build_image(const Epg::tepg_image_request& request,
                                       tfull_create_epg_report* report_out, QString* error) const
{
    tfull_create_epg_report own;
    tfull_create_epg_report& report = report_out ? *report_out : own;
    report.clear();
    if (error)
        error->clear();
    const auto stop = [error](const QString& message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    const bool ranged = tepg_base::is_set(request.from) && tepg_base::is_set(request.to) &&
                        tepg_base::is_earlier(request.from, request.to);
    const QString range = tepg_base::interval_text(request.from, request.to, true);
    const int extra = request.extra_data.size() >= 1 && request.extra_data.size() <= kMaxExtra
                          ? int(request.extra_data.size())
                          : 0;
    QByteArray image(int(EPG_IMAGE_HEAD) + extra, '\0');
    if (request.links.isEmpty())
        return stop(tr("Запрос на создание образа EPG пуст"));

    uint32_t channel_count = 0, event_total = 0, segment_total = 0;
    uint64_t compressed_total = 0, uncompressed_total = 0;
    for (const Epg::tepg_image_link& link : request.links) {
        const auto found = channels.find(int(link.channel));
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
        if (link.service_id == 0)
            return stop(tr("Недопустимый номер программы %1").arg(xdvb_format_prg_num(0)));
        report.add_detail(tr("Номер программы %1").arg(xdvb_format_prg_num(link.service_id)));
        report.add_detail(ranged ? tr("Обнаружено %1 передач (включая текущую) в выбранном диапазоне дат %2")
                                       .arg(events.size())
                                       .arg(range)
                                 : tr("Обнаружено передач %1").arg(events.size()));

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
        tepg_section::channel_info info;
        QString message;
        const QByteArray container = tepg_section::build_channel(events, params, &info, true, &message);
        if (container.isEmpty())
            return stop(message);
        if (uint32_t(container.size()) != info.container_size)
            return stop(tr("Ошибка при проверке размера сегмента (программа \"%1\")").arg(channel.caption()));
        image.append(container);
        ++channel_count;
        event_total += info.events;
        segment_total += info.segments;
        compressed_total += info.container_size;
        uncompressed_total += info.uncompressed_size;

        report.add_detail(tr("Создано сегментов EPG %1").arg(info.segments));
        report.add_detail(tr("Размер сегментов программы %1 байт(а); в сжатом виде %2 байт(а)")
                              .arg(info.uncompressed_size)
                              .arg(info.container_size));
        report.add_detail(tr("Найдены передачи в диапазоне от %1 до %2 (по Гринвичу)")
                              .arg(tepg_base::time_text(info.first_start, false),
                                   tepg_base::time_text(info.last_start, false)));
        report.add_detail(tr("Первая передача - %1, начало %2")
                              .arg(info.first_description, tepg_base::time_text(info.first_start, true)));
        report.add_detail(tr("Последняя передача - %1, начало %2")
                              .arg(info.last_description, tepg_base::time_text(info.last_start, true)));
        report.add_detail(tr("Минимальная продолжительность передачи %1 (%2)")
                              .arg(tepg_base::duration_text(info.shortest), info.shortest_description));
        report.add_detail(tr("Максимальная продолжительность передачи %1 (%2)")
                              .arg(tepg_base::duration_text(info.longest), info.longest_description));
        report.add_detail(tr("Максимальный суммарный размер передачи %1 байт(а) (%2)")
                              .arg(QString::number(info.largest_image), info.largest_description));
    }
    image.append(QByteArray(4, '\0'));

    if (channel_count == 0 || event_total == 0) {
        if (ranged)
            return stop(tr("Нет передач в выбранном диапазоне дат %1").arg(range));
        report.add_warning(tr("Список передач пуст"));
        return {};
    }
    if (channel_count > request.max_channels)
        return stop(tr("Данное устройство поддерживает не более %1 каналов EPG").arg(request.max_channels));
    if (uncompressed_total > request.max_total)
        return stop(tr("Размер несжатых данных EPG ( %1 байт(а))\nне может превышать %2 байт для данного устройства.")
                        .arg(uncompressed_total)
                        .arg(request.max_total));
    // The whole image is what the device refuses, so the message names its size.
    if (uint64_t(image.size()) > request.max_image)
        return stop(tr("Полный размер EPG ( %1 байт(а))\nне может превышать %2 байт для данного устройства.")
                        .arg(image.size())
                        .arg(request.max_image));

    report.add_summary(tr("Отчёт о создании EPG:"));
    report.add_summary(tr("Обнаружено %1 передач в %2 программах").arg(event_total).arg(channel_count));
    report.add_summary(tr("Создано %1 сегментов(а) EPG").arg(segment_total));
    report.add_summary(tr("Cуммарный размер сегментов %1 байт(а); в сжатом виде %2 байт(а)")
                           .arg(uncompressed_total)
                           .arg(compressed_total));
    report.add_summary(tr("Полный размер EPG %1 байт(а)").arg(image.size()));
    report.add_summary(tr("Cредний размер передачи %1 байт(а); в сжатом виде %2 байт(а)")
                           .arg(uncompressed_total / event_total)
                           .arg(compressed_total / event_total));
    report.add_summary_separator();

    uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
    put_u16_be(h, EPG_TAG_IMAGE);
    put_u32_be(h + 2, uint32_t(image.size() - 6));
    put_u32_be(h + 6, kImageVersion);
    put_u32_be(h + 10, uint32_t(uncompressed_total));
    put_u32_be(h + 14, channel_count);
    put_u16_be(h + 18, request.eit_pid);
    h[20] = request.pf_table_id;
    h[21] = request.schedule_table_id;
    put_u16_be(h + 22, request.reserved1);
    put_u16_be(h + 24, request.reserved2);
    put_u16_be(h + 282, uint16_t(extra));
    if (extra)
        memcpy(h + EPG_IMAGE_HEAD, request.extra_data.constData(), size_t(extra));
    put_u32_be(h + image.size() - 4, crc32_mpeg2(h, size_t(image.size() - 4), 0xFFFFFFFFu));

    const epg_image_limits limits{request.max_image, request.max_total, request.max_channel_payload,
                                  request.max_channels};
    epg_image_ctx* checked = nullptr;
    if (const int code = epg_image_check(&checked, h, size_t(image.size()), &limits))
        return stop(tr("Ошибка %1 при проверке EPG-образа").arg(code));
    epg_image_ctx_free(checked);
    return image;
}
