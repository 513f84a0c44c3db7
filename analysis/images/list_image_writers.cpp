/*
 * Turns rows of the source tree into big-endian byte images of streams, programmes and PIDs. Each
 * writer puts down a header with count 0, appends a record for each row of the type it accepts and
 * patches the count at the end, so skipped rows are not counted. A programme record nests its PMT
 * and SDT descriptor images and then a stream image, and a stream record nests a descriptor image.
 * The field order has to stay in step with the readers in list_images.cpp, which take the fields
 * back in the same sequence.
 */
#include "analysis/images/list_images.h"

#include <QTreeWidgetItem>

#include <memory>

#include "analysis/source/txdvb_src_items.h"
#include "core/byte_order.h"
#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/text/dvb_text.h"

namespace {

QList<QTreeWidgetItem*> children_of(const QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> rows;
    // A null item gives an empty list, from which the writers still make a complete image with
    // count 0.
    if (item)
        for (int i = 0; i < item->childCount(); ++i)
            rows.append(item->child(i));
    return rows;
}

template <typename Row>
const Row* row_of(const QTreeWidgetItem* item, int type)
{
    // The type number is tested before the cast; a null item, another type or a class that does
    // not match gives null, which callers take as "skip this row".
    return item && item->type() == type ? dynamic_cast<const Row*>(item) : nullptr;
}

void append_u16(QByteArray& out, uint16_t v)
{
    uint8_t b[2];
    put_u16_be(b, v);
    out.append(reinterpret_cast<const char*>(b), sizeof b);
}

void append_u32(QByteArray& out, uint32_t v)
{
    uint8_t b[4];
    put_u32_be(b, v);
    out.append(reinterpret_cast<const char*>(b), sizeof b);
}

// The header with count 0; patch_count writes the count of the records that followed.
qsizetype begin_image(QByteArray& out, uint32_t magic)
{
    // The image may start in the middle of out, as a stream image does inside a programme. An
    // offset is kept, not a pointer, because later appends can move the buffer.
    const qsizetype at = out.size();
    append_u32(out, magic);
    append_u32(out, 0);
    return at;
}

void patch_count(QByteArray& out, qsizetype at, uint32_t count)
{
    // The count lies behind the 4 bytes of the magic; at must be what begin_image returned for
    // this same image.
    put_u32_be(out.data() + at + 4, count);
}

bool holds_service_descriptor(const QList<QTreeWidgetItem*>& rows)
{
    for (const QTreeWidgetItem* row : rows)
        if (const auto* d = row_of<txdvb_item_xdesc>(row, txdvb_type_xdesc))
            if (d->descriptor() && d->descriptor()->tag() == dvb_tag::service)
                return true;
    return false;
}

// A service descriptor of type 0 with the name, for the image only; null when the name has no
// DVB encoding or the descriptor cannot be built.
std::unique_ptr<txdvb_desc> synthetic_service_descriptor(const QString& name)
{
    QByteArray bytes;
    if (!dvb_text_encode(name, dvb_cp_id_auto, nullptr, nullptr, nullptr, &bytes))
        return {};
    QString error;
    return std::unique_ptr<txdvb_desc>(txdesc48_build(0, bytes, QByteArray(), &error));
}

uint8_t sdt_flags_byte(const s_sdt_service_params& sdt)
{
    // The mask keeps a status above 7 out of the flag bits. Present/following set, running status
    // 4 and the rest clear give 0x80 | 4 << 3 = 0xA0.
    return uint8_t((sdt.eit_present_following_flag ? 0x80 : 0) |
                   (sdt.eit_schedule_flag ? 0x40 : 0) | (sdt.running_status & 7) << 3 |
                   (sdt.free_ca_mode ? 0x04 : 0));
}

void append_streams(QByteArray& out, const QList<QTreeWidgetItem*>& items)
{
    const qsizetype at = begin_image(out, xdvb_image::stream_magic);
    uint32_t count = 0;
    for (const QTreeWidgetItem* item : items) {
        const auto* stream = row_of<txdvb_item_src_stream>(item, txdvb_type_src_stream);
        if (!stream)
            continue;
        out.append(char(stream->stream_type()));
        append_u32(out, uint32_t(stream->input_index()));
        append_u16(out, stream->pid());
        append_u16(out, dvb_null_pid);
        // Written even for a stream without descriptors, as 8 bytes with count 0, because the
        // reader expects a descriptor image behind each stream record.
        out.append(write_descriptor_image(children_of(stream)));
        ++count;
    }
    patch_count(out, at, count);
}

void append_programme(QByteArray& out, const txdvb_item_src_program* p)
{
    // The fixed part is 21 bytes: 4 for the input, six 16-bit numbers, the flags byte and 4 for
    // the name length. Each source number is followed by its output counterpart.
    append_u32(out, uint32_t(p->input_index()));
    append_u16(out, p->programme_number());
    append_u16(out, 0);
    append_u16(out, p->pcr_pid());
    append_u16(out, dvb_null_pid);
    append_u16(out, p->pmt_pid());
    append_u16(out, dvb_null_pid);
    out.append(char(sdt_flags_byte(p->sdt_params())));
    const QString name = p->service_name();
    const QByteArray utf8 = name.toUtf8();
    // The length counts UTF-8 bytes, not characters, since the reader takes that many bytes: a
    // name of one "é" has length 2.
    append_u32(out, uint32_t(utf8.size()));
    out.append(utf8);
    out.append(write_descriptor_image(children_of(p->pmt_item())));

    const QList<QTreeWidgetItem*> sdt = children_of(p->sdt_item());
    QByteArray sdt_image = write_descriptor_image(sdt);
    // The drop side names the programme from its service descriptor, so one without gets one.
    if (!holds_service_descriptor(sdt))
        if (const std::unique_ptr<txdvb_desc> service = synthetic_service_descriptor(name)) {
            sdt_image.append(service->serialize(true));
            // The image already has its count, so the added record must raise it by one. Otherwise
            // the reader would stop before this descriptor and take its bytes for the header of
            // the stream image.
            put_u32_be(sdt_image.data() + 4, get_u32_be(sdt_image.constData() + 4) + 1);
        }
    out.append(sdt_image);
    append_streams(out, children_of(p->streams_item()));
}

}  // namespace

QByteArray write_stream_image(const QList<QTreeWidgetItem*>& items,
                              const QList<QTreeWidgetItem*>& cat_items, bool trailing)
{
    QByteArray out;
    append_streams(out, items);
    // Both forms can be read back: read_stream_image accepts an image that ends right after the
    // last stream.
    if (trailing)
        out.append(write_descriptor_image(cat_items));
    return out;
}

QByteArray write_programme_image(const QList<QTreeWidgetItem*>& items,
                                 const QList<QTreeWidgetItem*>& cat_items)
{
    QByteArray out;
    const qsizetype at = begin_image(out, xdvb_image::programme_magic);
    uint32_t count = 0;
    for (const QTreeWidgetItem* item : items)
        if (const auto* p = row_of<txdvb_item_src_program>(item, txdvb_type_src_program)) {
            append_programme(out, p);
            ++count;
        }
    patch_count(out, at, count);
    out.append(write_descriptor_image(cat_items));
    return out;
}

QByteArray write_pids_image(const QList<QTreeWidgetItem*>& items)
{
    QByteArray out;
    const qsizetype at = begin_image(out, xdvb_image::pids_magic);
    uint32_t count = 0;
    for (const QTreeWidgetItem* item : items)
        if (const auto* row = row_of<txdvb_item_src_main_pid>(item, txdvb_type_src_pid)) {
            append_u32(out, uint32_t(row->input_index()));
            append_u16(out, row->pid());
            append_u16(out, dvb_null_pid);
            ++count;
        }
    // Nothing is appended after the pairs, as read_pids_image looks for no CAT image.
    patch_count(out, at, count);
    return out;
}
