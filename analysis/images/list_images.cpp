/*
 * Reads descriptor, stream, programme and PID images back into tree rows, and writes the
 * descriptor image that the other images nest. Each public reader empties its lists, puts a cursor
 * over the bytes and runs a list reader, followed by an optional CAT descriptor image except for
 * PIDs; finish then refreshes the rows or deletes them. Programmes read descriptors and streams in
 * turn, and streams read descriptors. A list reader that fails leaves the rows it has appended in
 * the caller's list, and the caller has to delete them.
 */
#include "analysis/images/list_images.h"

#include <QString>

#include <memory>

#include "analysis/images/image_entries.h"
#include "core/byte_cursor.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

namespace {

// Goes into the context of the new rows and from there into the output flag of each descriptor
// read.
constexpr int kOutputSide = 1;
// A stream record with the smallest descriptor image after it.
constexpr int kStreamMinSize = xdvb_image::stream_record_size + xdvb_image::header_size;

// The cursor over an image from any application: a read past the end gives 0 and fails it.
ByteReader image_in(const uint8_t* data, int size) { return ByteReader(data, data && size > 0 ? size_t(size) : 0); }

// What the nested readers share during one read. The factory is held by reference, so it must
// outlive the read.
struct image_reader
{
    txdvb_tree_context context;
    const txdvb_image_entry_factory& factory;
};

// The header of an image of this magic; the count through *count.
bool read_header(ByteReader& in, uint32_t magic, uint32_t* count)
{
    // The size test covers both 32-bit numbers, so the count below needs no test of its own. On a
    // wrong magic the cursor is not moved back, as a failed header ends the whole read.
    if (!in.has(xdvb_image::header_size) || in.get_u32() != magic)
        return false;
    *count = in.get_u32();
    return true;
}

// One descriptor image; its rows are appended. A count beyond the bytes fails at the first
// record that does not fit, so nothing is made from the count alone.
bool read_desc_list(ByteReader& in, const txdvb_tree_context& context, int desc_context,
                    bool* has_ca, QList<txdvb_item_xdesc*>& rows)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::desc_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int used = 0;
        // The record has no length in front of it: the parser gets all the remaining bytes and
        // reports in used how many it took, and only the skip below moves the cursor past them.
        std::unique_ptr<txdvb_desc> desc(txdvb_desc_deserialize(in.here(), int(in.remaining()), &used));
        if (!desc || !in.skip(uint32_t(used)))
            return false;
        // Context and output flag are set before the row is made from the descriptor.
        desc->set_context(desc_context);
        desc->set_output_flag(context.output_side);
        if (has_ca && desc->is_ca())
            *has_ca = true;
        // desc remains the owner and deletes the descriptor at the end of each pass, so the row
        // must not rely on this object afterwards.
        rows.append(txdvb_item_xdesc::create(desc.get(), &context));
    }
    return true;
}

// The CAT descriptor image after an image, when bytes remain.
bool read_cat_list(ByteReader& in, const txdvb_tree_context& context,
                   QList<txdvb_item_xdesc*>& rows)
{
    // No bytes left is a success with no rows. Any bytes that do remain must form a descriptor
    // image: 5 stray bytes are too few for the 8 byte header, and the read then fails as a whole,
    // main rows included.
    return in.remaining() == 0 || read_desc_list(in, context, txdvb_ctx_cat, nullptr, rows);
}

bool read_stream_list(ByteReader& in, const image_reader& r, QList<txdvb_item*>& streams)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::stream_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // 9 bytes of record and 8 of descriptor header make 17, so the fixed fields below can be
        // read without further tests.
        if (!in.has(kStreamMinSize))
            return false;
        s_stream_params params;
        params.tp = in.get_u8();
        params.in = int32_t(in.get_u32());
        params.ipid = in.get_u16();
        params.pid = in.get_u16();
        QList<txdvb_item_xdesc*> descriptors;
        if (!read_desc_list(in, r.context, txdvb_ctx_pmt_es, nullptr, descriptors)) {
            // No entry has taken these descriptors yet, so they are deleted here; the streams
            // already in the list are left to the caller.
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

// The SDT flags byte, its two low bits unused.
void read_sdt_flags(ByteReader& in, s_sdt_service_params& sdt)
{
    // Bits are taken from the top, as sdt_flags_byte sets them: 0xA0 gives present/following 1,
    // schedule 0, running status 4 and free CA mode 0.
    sdt.eit_present_following_flag = uint8_t(in.get_bits(1));
    sdt.eit_schedule_flag = uint8_t(in.get_bits(1));
    sdt.running_status = uint8_t(in.get_bits(3));
    sdt.free_ca_mode = uint8_t(in.get_bits(1));
    // Brings the cursor back to a byte boundary, where the 32-bit name length starts.
    in.skip_bits(2);
}

bool read_programme_list(ByteReader& in, const image_reader& r,
                         QList<txdvb_item*>& programmes)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::programme_magic, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Covers the 21 fixed bytes up to and including the name length, but not the name or the
        // nested images.
        if (!in.has(xdvb_image::programme_record_size))
            return false;
        s_program_params params;
        params.in = int32_t(in.get_u32());
        params.ipn = in.get_u16();
        params.pn = in.get_u16();
        params.ipcr_p = in.get_u16();
        params.pcr_p = in.get_u16();
        params.ipmt_p = in.get_u16();
        params.pmt_p = in.get_u16();
        read_sdt_flags(in, params.sdt);
        const uint32_t name_length = in.get_u32();
        // The length comes from the image and can be any 32-bit number, so the result has to be
        // tested before the name is used.
        const uint8_t* name = in.get_bytes(name_length);
        if (!name)
            return false;
        params.utf8_src_name = QString::fromUtf8(reinterpret_cast<const char*>(name), qsizetype(name_length));
        QList<txdvb_item_xdesc*> pmt;
        QList<txdvb_item_xdesc*> sdt;
        QList<txdvb_item*> streams;
        // The order is that of append_programme. The first image that fails stops the rest, and
        // since no entry holds the rows yet, whatever the three lists contain by then is deleted
        // here.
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

bool read_pair_list(ByteReader& in, const image_reader& r, QList<txdvb_item*>& pairs)
{
    uint32_t count = 0;
    if (!read_header(in, xdvb_image::pids_magic, &count))
        return false;
    // Exactly the announced records: fewer is a fault, bytes after them are not ours.
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.has(xdvb_image::pair_record_size))
            return false;
        // The 1 sets pcr_option, marking PCR correction as offered for the new pair; is_pcr keeps
        // its default 0.
        s_ex_pidpair params(1);
        params.in = int32_t(in.get_u32());
        params.ipid = in.get_u16();
        params.pid = in.get_u16();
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
    // The list is cleared as well, so the caller is not left with pointers to deleted rows.
    qDeleteAll(rows);
    rows.clear();
}

// Ends a read: on success the rows get their captions and *consumed the bytes read; otherwise
// every row read goes.
template <typename Entry>
bool finish(bool ok, const ByteReader& in, int* consumed, QList<Entry*>& entries,
            QList<txdvb_item_xdesc*>* cat_items)
{
    // Both tests are needed: ok tells of a fault a list reader found, in.ok() of a read past the
    // end that gave 0 without the list reader stopping.
    if (ok && in.ok()) {
        refresh_rows(entries);
        if (cat_items)
            refresh_rows(*cat_items);
        // The position includes the CAT image when one was read, but no bytes beyond it.
        if (consumed)
            *consumed = int(in.position());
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
    ByteWriter out(h, sizeof h);
    out.put_u32(magic);
    out.put_u32(count);
    return QByteArray(reinterpret_cast<const char*>(h), sizeof h);
}

void append_desc_image(QByteArray& out, const QList<QTreeWidgetItem*>& items)
{
    // Records are collected apart from out because the header comes first and its count is known
    // only after the rows have been filtered.
    QByteArray records;
    uint32_t count = 0;
    for (const QTreeWidgetItem* item : items) {
        if (!item || item->type() != txdvb_type_xdesc)
            continue;
        const auto* row = dynamic_cast<const txdvb_item_xdesc*>(item);
        if (!row || !row->descriptor())
            continue;
        // A CA_descriptor carries its CA_PID in the header, so the drop side refers to it.
        records.append(row->descriptor()->serialize(true));
        ++count;
    }
    out.append(image_header(xdvb_image::desc_magic, count));
    out.append(records);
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
    // An empty CAT list still adds 8 bytes with count 0, which read_cat_list reads as a valid list
    // without rows.
    append_desc_image(out, cat_items);
    return out;
}

bool read_descriptor_image(const uint8_t* data, int size, int* consumed, int input_count,
                           int desc_context, bool* has_ca, QList<txdvb_item_xdesc*>& items,
                           QList<txdvb_item_xdesc*>& cat_items)
{
    // Clearing drops the pointers without deleting the rows, so a caller that reuses its lists
    // must have handed on or deleted the old rows before.
    items.clear();
    cat_items.clear();
    bool ca = false;
    const txdvb_tree_context context = output_context(input_count);
    ByteReader in = image_in(data, size);
    const bool ok = read_desc_list(in, context, desc_context, &ca, items) &&
                    read_cat_list(in, context, cat_items);
    const bool done = finish(ok, in, consumed, items, &cat_items);
    // A CA_descriptor may have been read before a later fault, so ca counts only when the whole
    // read succeeded. CAT descriptors do not set it, as read_cat_list passes no flag.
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
    ByteReader in = image_in(data, size);
    // The CAT image is tried only after the streams were read in full, since it starts where they
    // end.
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
    ByteReader in = image_in(data, size);
    const bool ok =
        read_programme_list(in, r, programmes) && read_cat_list(in, r.context, cat_items);
    return finish(ok, in, consumed, programmes, &cat_items);
}

bool read_pids_image(const uint8_t* data, int size, int* consumed, int input_count,
                     QList<txdvb_item*>& pairs, const txdvb_image_entry_factory* factory)
{
    pairs.clear();
    const image_reader r{output_context(input_count), factory_or_default(factory)};
    ByteReader in = image_in(data, size);
    const bool ok = read_pair_list(in, r, pairs);
    // Bytes after the announced pairs are left out of *consumed: two pairs in a buffer of 30 bytes
    // give 8 + 2 * 8 = 24.
    return finish<txdvb_item>(ok, in, consumed, pairs, nullptr);
}
