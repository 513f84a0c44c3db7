#include "analysis/images/list_images.h"

#include <QString>

#include <memory>

#include "analysis/images/image_entries.h"
#include "core/byte_order.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

namespace {

constexpr int kOutputSide = 1;
// A stream record with the smallest descriptor image after it.
constexpr int kStreamMinSize = xdvb_image::stream_record_size + xdvb_image::header_size;

// Reads forward within the bytes it was given; a read past the end gives 0 and marks it failed.
class image_cursor
{
public:
    image_cursor(const uint8_t* data, int size)
        : m_data(data), m_size(data && size > 0 ? size : 0)
    {
    }

    int remaining() const { return m_size - m_pos; }
    int position() const { return m_pos; }
    bool has(uint32_t n) const { return n <= uint32_t(remaining()); }
    const uint8_t* here() const { return m_data + m_pos; }

    bool skip(uint32_t n)
    {
        if (!has(n)) {
            m_failed = true;
            return false;
        }
        m_pos += int(n);
        return true;
    }
    uint8_t u8()
    {
        if (!has(1)) {
            m_failed = true;
            return 0;
        }
        return m_data[m_pos++];
    }
    uint16_t u16()
    {
        if (!has(2)) {
            m_failed = true;
            return 0;
        }
        const uint16_t v = get_u16_be(m_data + m_pos);
        m_pos += 2;
        return v;
    }
    uint32_t u32()
    {
        if (!has(4)) {
            m_failed = true;
            return 0;
        }
        const uint32_t v = get_u32_be(m_data + m_pos);
        m_pos += 4;
        return v;
    }
    bool failed() const { return m_failed; }

private:
    const uint8_t* m_data;
    int m_size;
    int m_pos = 0;
    bool m_failed = false;
};

struct image_reader
{
    txdvb_tree_context context;
    const txdvb_image_entry_factory& factory;
};

// The header of an image of this magic; the count through *count.
bool read_header(image_cursor& in, uint32_t magic, uint32_t* count)
{
    if (!in.has(xdvb_image::header_size) || in.u32() != magic)
        return false;
    *count = in.u32();
    return true;
}

// One descriptor image; its rows are appended. A count beyond the bytes fails at the first
// record that does not fit, so nothing is made from the count alone.
bool read_desc_list(image_cursor& in, const txdvb_tree_context& context, int desc_context,
                    bool* has_ca, QList<txdvb_item_xdesc*>& rows)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::desc_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int used = 0;
        std::unique_ptr<txdvb_desc> desc(txdvb_desc_deserialize(in.here(), in.remaining(), &used));
        if (!desc || !in.skip(uint32_t(used)))
            return false;
        desc->set_context(desc_context);
        desc->set_output_flag(context.output_side);
        if (has_ca && desc->is_ca())
            *has_ca = true;
        rows.append(txdvb_item_xdesc::create(desc.get(), &context));
    }
    return true;
}

// The CAT descriptor image after an image, when bytes remain.
bool read_cat_list(image_cursor& in, const txdvb_tree_context& context,
                   QList<txdvb_item_xdesc*>& rows)
{
    return in.remaining() == 0 || read_desc_list(in, context, txdvb_ctx_cat, nullptr, rows);
}

bool read_stream_list(image_cursor& in, const image_reader& r, QList<txdvb_item*>& streams)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::stream_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.has(kStreamMinSize))
            return false;
        s_stream_params params;
        params.tp = in.u8();
        params.in = int32_t(in.u32());
        params.ipid = in.u16();
        params.pid = in.u16();
        QList<txdvb_item_xdesc*> descriptors;
        if (!read_desc_list(in, r.context, txdvb_ctx_pmt_es, nullptr, descriptors)) {
            qDeleteAll(descriptors);
            return false;
        }
        txdvb_item* entry = r.factory.new_stream(params, &r.context, descriptors);
        if (!entry)
            return false;
        streams.append(entry);
    }
    return true;
}

void read_sdt_flags(uint8_t flags, s_sdt_service_params& sdt)
{
    sdt.eit_present_following_flag = (flags >> 7) & 1;
    sdt.eit_schedule_flag = (flags >> 6) & 1;
    sdt.running_status = (flags >> 3) & 7;
    sdt.free_ca_mode = (flags >> 2) & 1;
}

bool read_programme_list(image_cursor& in, const image_reader& r,
                         QList<txdvb_item*>& programmes)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::programme_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.has(xdvb_image::programme_record_size))
            return false;
        s_program_params params;
        params.in = int32_t(in.u32());
        params.ipn = in.u16();
        params.pn = in.u16();
        params.ipcr_p = in.u16();
        params.pcr_p = in.u16();
        params.ipmt_p = in.u16();
        params.pmt_p = in.u16();
        read_sdt_flags(in.u8(), params.sdt);
        const uint32_t name_length = in.u32();
        if (!in.has(name_length))
            return false;
        params.utf8_src_name =
            QString::fromUtf8(reinterpret_cast<const char*>(in.here()), qsizetype(name_length));
        in.skip(name_length);
        QList<txdvb_item_xdesc*> pmt;
        QList<txdvb_item_xdesc*> sdt;
        QList<txdvb_item*> streams;
        if (!read_desc_list(in, r.context, txdvb_ctx_pmt_program, nullptr, pmt) ||
            !read_desc_list(in, r.context, txdvb_ctx_sdt, nullptr, sdt) ||
            !read_stream_list(in, r, streams)) {
            qDeleteAll(pmt);
            qDeleteAll(sdt);
            qDeleteAll(streams);
            return false;
        }
        txdvb_item* entry = r.factory.new_programme(params, &r.context, pmt, sdt, streams);
        if (!entry)
            return false;
        programmes.append(entry);
    }
    return true;
}

bool read_pair_list(image_cursor& in, const image_reader& r, QList<txdvb_item*>& pairs)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::pids_magic, &count))
        return false;
    // Exactly the announced records: fewer is a fault, bytes after them are not ours.
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.has(xdvb_image::pair_record_size))
            return false;
        s_ex_pidpair params(1);
        params.in = int32_t(in.u32());
        params.ipid = in.u16();
        params.pid = in.u16();
        txdvb_item* entry = r.factory.new_pair(params, &r.context);
        if (!entry)
            return false;
        pairs.append(entry);
    }
    return true;
}

template <typename Row>
void refresh_rows(const QList<Row*>& rows)
{
    for (Row* row : rows)
        ttreewidget_item_refresh(row, true, false);
}

template <typename Row>
void drop_rows(QList<Row*>& rows)
{
    qDeleteAll(rows);
    rows.clear();
}

// Ends a read: on success the rows get their captions and *consumed the bytes read; otherwise
// every row read goes.
template <typename Entry>
bool finish(bool ok, const image_cursor& in, int* consumed, QList<Entry*>& entries,
            QList<txdvb_item_xdesc*>* cat_items)
{
    if (ok && !in.failed()) {
        refresh_rows(entries);
        if (cat_items)
            refresh_rows(*cat_items);
        if (consumed)
            *consumed = in.position();
        return true;
    }
    drop_rows(entries);
    if (cat_items)
        drop_rows(*cat_items);
    if (consumed)
        *consumed = 0;
    return false;
}

txdvb_tree_context output_context(int input_count)
{
    txdvb_tree_context context;
    context.input_count = input_count;
    context.input_index = 0;
    context.output_side = kOutputSide;
    return context;
}

const txdvb_image_entry_factory& factory_or_default(const txdvb_image_entry_factory* factory)
{
    return factory ? *factory : txdvb_image_default_factory();
}

QByteArray image_header(uint32_t magic, uint32_t count)
{
    uint8_t h[xdvb_image::header_size];
    put_u32_be(h, magic);
    put_u32_be(h + 4, count);
    return QByteArray(reinterpret_cast<const char*>(h), sizeof h);
}

void append_desc_image(QByteArray& out, const QList<QTreeWidgetItem*>& items)
{
    const qsizetype at = out.size();
    out.append(image_header(xdvb_image::desc_magic, 0));
    uint32_t count = 0;
    for (const QTreeWidgetItem* item : items) {
        if (!item || item->type() != txdvb_type_xdesc)
            continue;
        const auto* row = dynamic_cast<const txdvb_item_xdesc*>(item);
        if (!row || !row->descriptor())
            continue;
        // A CA_descriptor carries its CA_PID in the header, so the drop side refers to it.
        out.append(row->descriptor()->serialize(true));
        ++count;
    }
    put_u32_be(out.data() + at + 4, count);
}

}  // namespace

QByteArray write_descriptor_image(const QList<QTreeWidgetItem*>& items)
{
    QByteArray out;
    append_desc_image(out, items);
    return out;
}

QByteArray write_descriptor_drag(const QList<QTreeWidgetItem*>& items,
                                 const QList<QTreeWidgetItem*>& cat_items)
{
    QByteArray out;
    append_desc_image(out, items);
    append_desc_image(out, cat_items);
    return out;
}

bool read_descriptor_image(const uint8_t* data, int size, int* consumed, int input_count,
                           int desc_context, bool* has_ca, QList<txdvb_item_xdesc*>& items,
                           QList<txdvb_item_xdesc*>& cat_items)
{
    items.clear();
    cat_items.clear();
    bool ca = false;
    const txdvb_tree_context context = output_context(input_count);
    image_cursor in(data, size);
    const bool ok = read_desc_list(in, context, desc_context, &ca, items) &&
                    read_cat_list(in, context, cat_items);
    const bool done = finish(ok, in, consumed, items, &cat_items);
    if (has_ca)
        *has_ca = done && ca;
    return done;
}

bool read_stream_image(const uint8_t* data, int size, int* consumed, int input_count,
                       QList<txdvb_item*>& streams, QList<txdvb_item_xdesc*>& cat_items,
                       const txdvb_image_entry_factory* factory)
{
    streams.clear();
    cat_items.clear();
    const image_reader r{output_context(input_count), factory_or_default(factory)};
    image_cursor in(data, size);
    const bool ok = read_stream_list(in, r, streams) && read_cat_list(in, r.context, cat_items);
    return finish(ok, in, consumed, streams, &cat_items);
}

bool read_programme_image(const uint8_t* data, int size, int* consumed, int input_count,
                          QList<txdvb_item*>& programmes, QList<txdvb_item_xdesc*>& cat_items,
                          const txdvb_image_entry_factory* factory)
{
    programmes.clear();
    cat_items.clear();
    const image_reader r{output_context(input_count), factory_or_default(factory)};
    image_cursor in(data, size);
    const bool ok =
        read_programme_list(in, r, programmes) && read_cat_list(in, r.context, cat_items);
    return finish(ok, in, consumed, programmes, &cat_items);
}

bool read_pids_image(const uint8_t* data, int size, int* consumed, int input_count,
                     QList<txdvb_item*>& pairs, const txdvb_image_entry_factory* factory)
{
    pairs.clear();
    const image_reader r{output_context(input_count), factory_or_default(factory)};
    image_cursor in(data, size);
    const bool ok = read_pair_list(in, r, pairs);
    return finish<txdvb_item>(ok, in, consumed, pairs, nullptr);
}
