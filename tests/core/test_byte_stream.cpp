/*
 * Exercises the byte streams, through their memory and counting backends, and the linked list that
 * is read from and written to them. Stream calls return how many bytes they moved and give the
 * reason for stopping in a code, while magic numbers in the structs guard against bad pointers.
 * The list functions leave the record format to callbacks, which move one item between io->data
 * and io->stream and report its size in io->count. The helpers at the top are such callbacks,
 * working on malloc'ed blocks that free_block releases. The tests own the streams and lists they
 * make and free them at the end.
 */
#include <QtTest>

#include <cstdlib>
#include <cstring>

#include "core/byte_stream.h"
#include "core/clist.h"
#include "core/error_codes.h"
#include "core/tree_text.h"

namespace {

// A free operation returns 0 when the block is gone; another value tells the list code to stop and
// pass it on.
int free_block(void* data)
{
    std::free(data);
    return 0;
}

// Frees nothing. The tests expect this very code to come back from the list functions unchanged.
int refuse_free(void*) { return 0x1234; }

// Item records for clist_read/clist_write: one length byte, then that many bytes.
int write_item(clist_io* io)
{
    auto* d = static_cast<uint8_t*>(io->data);
    int code = 0;
    // The length byte is part of the record, hence the + 1: "ab" is written as 3 bytes.
    uint32_t n = bstream_write(io->stream, d, uint32_t(d[0]) + 1, &code);
    io->count = n;
    return code;
}

// Hands the new block over in io->data even when the record's bytes came up short, so that the
// caller has it to free. Only a missing length byte returns before anything is allocated.
int read_item(clist_io* io)
{
    uint8_t len = 0;
    int code = 0;
    if (bstream_read(io->stream, &len, 1, &code) != 1)
        return code;
    auto* d = static_cast<uint8_t*>(std::malloc(size_t(len) + 1));
    d[0] = len;
    // An empty record must skip the read, because bstream_read refuses a size of 0 with
    // BAD_ARGUMENT.
    uint32_t n = len ? bstream_read(io->stream, d + 1, len, &code) : 0;
    io->data = d;
    io->count = 1 + n;
    return code;
}

// Reports success and a block but sets no count, the case that clist_read answers with
// LIST_EMPTY_ITEM.
int read_nothing(clist_io* io)
{
    io->data = std::malloc(4);
    return 0;
}

// Builds items in the format of write_item: a length byte, then the bytes, so a record may have at
// most 255. The first item is the head that callers keep and free with free_block.
clist_item* make_list(const QList<QByteArray>& records)
{
    clist_item* first = nullptr;
    for (const QByteArray& r : records) {
        clist_item* item = nullptr;
        if (clist_item_new(&item, uint32_t(r.size()) + 1) != 0)
            return nullptr;
        auto* d = static_cast<uint8_t*>(clist_item_data(item));
        d[0] = uint8_t(r.size());
        std::memcpy(d + 1, r.constData(), size_t(r.size()));
        if (first)
            clist_append(first, item);
        else
            first = item;
    }
    return first;
}

// Builds the node for one record, named after the caller's number: 7 gives "n7". The length byte
// bounds the value, since the record has no closing NUL.
tree_node* item_node(void* data, int user_value)
{
    auto* d = static_cast<uint8_t*>(data);
    if (d[0] == 0)
        return nullptr;  // passed over
    QByteArray name = QByteArray("n") + QByteArray::number(user_value);
    QByteArray value(reinterpret_cast<const char*>(d + 1), d[0]);
    return tree_node_new(name.constData(), value.constData());
}

}  // namespace

class TestByteStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pushback_order()
    {
        char data[] = "xyz";
        byte_stream* s = bstream_new_memory(data, 3, false);
        const uint8_t three[] = {1, 2, 3};
        // Bytes given to bstream_unread come back in their own order, 1 2 3. The single byte
        // pushed after them goes in front, which gives 4 1 2 3 and fills the four places.
        bstream_unread(s, three, 3);
        bstream_unget_byte(s, 4);
        QCOMPARE(s->pushback_count, 4u);
        bstream_unget_byte(s, 5);  // full: dropped
        bstream_unread(s, three, 3);
        QCOMPARE(s->pushback_count, 4u);
        uint8_t out[7] = {};
        int code = -1;
        QCOMPARE(bstream_read(s, out, 2, &code), 2u);
        QCOMPARE(code, 0);  // the push-back alone satisfied it
        QCOMPARE(out[0], 4);
        QCOMPARE(out[1], 1);
        // One call crosses both sources: 2 and 3 are left from the push-back, then xyz comes from
        // the memory.
        QCOMPARE(bstream_read(s, out, 5, &code), 5u);
        QCOMPARE(code, 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5), QByteArray("\x02\x03xyz"));
        QCOMPARE(bstream_free(s), 0);
    }

    void unread_keeps_what_fits()
    {
        char data[] = "a";
        byte_stream* s = bstream_new_memory(data, 1, false);
        // The byte pushed back last is read first, so q and then p come out as "pq".
        bstream_unget_byte(s, 'q');
        bstream_unget_byte(s, 'p');
        bstream_unread(s, "123", 3);  // room for two: "12" in front, "3" dropped
        uint8_t out[5] = {};
        // Four pushed-back bytes and the single data byte make five. The code pointer may be null.
        QCOMPARE(bstream_read(s, out, 5, nullptr), 5u);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5), QByteArray("12pqa"));
        bstream_free(s);
    }

    void short_read_and_write()
    {
        // The literal's closing NUL fills the sixth byte and counts as data here.
        char data[6] = "abcde";
        byte_stream* s = bstream_new_memory(data, 6, true);
        char out[10] = {};
        int code = 0;
        QCOMPARE(bstream_read(s, out, 2, &code), 2u);
        // Asked for ten with four left, the read still delivers the four and sets the code, so a
        // caller must look at both.
        QCOMPARE(bstream_read(s, out, 10, &code), 4u);
        QCOMPARE(code, hek_err::BSTREAM_END_OF_DATA);
        QCOMPARE(QByteArray(out, 4), QByteArray("cde\0", 4));
        QCOMPARE(bstream_size(s), 6);
        // The stream has 6 bytes, so position 7 lies outside and is refused.
        QCOMPARE(s->seek(s, 7), hek_err::BSTREAM_END_OF_DATA);
        QCOMPARE(bstream_seek(s, 4), 0);
        // From position 4 two bytes fit: X and Y are stored, Z is dropped, and the count says so.
        QCOMPARE(bstream_write(s, "XYZ", 3, &code), 2u);
        QCOMPARE(code, hek_err::BSTREAM_END_OF_DATA);
        QCOMPARE(QByteArray(data, 6), QByteArray("abcdXY", 6));
        bstream_free(s);
    }

    void read_only_and_counter()
    {
        char data[] = "abc";
        byte_stream* ro = bstream_new_memory(data, 3, false);
        int code = 0;
        // The last argument of bstream_new_memory allows writing. Without it the write moves
        // nothing and leaves the data alone.
        QCOMPARE(bstream_write(ro, "z", 1, &code), 0u);
        QCOMPARE(code, hek_err::BSTREAM_NO_OPERATION);
        QCOMPARE(data[0], 'a');
        QCOMPARE(bstream_read(ro, data, 0, &code), 0u);
        QCOMPARE(code, hek_err::BAD_ARGUMENT);
        bstream_free(ro);

        QVERIFY(!bstream_new_memory(nullptr, 3, false));
        QVERIFY(!bstream_new_memory(data, 0, false));

        // The counter adds up the sizes written, 5 + 1 = 6, and has nothing to read back.
        byte_stream* c = bstream_new_counter();
        QCOMPARE(bstream_write(c, "hello", 5, &code), 5u);
        QCOMPARE(bstream_put_byte(c, 'x', &code), 1u);
        QCOMPARE(bstream_size(c), 6);
        QCOMPARE(bstream_read(c, data, 1, &code), 0u);
        QCOMPARE(code, hek_err::BSTREAM_NO_OPERATION);
        bstream_free(c);
    }

    void magic_checked()
    {
        byte_stream* s = bstream_new_counter();
        s->magic = 0;
        // With the magic gone, bstream_free must refuse and leave the struct alone: s is used
        // again below.
        QCOMPARE(bstream_free(s), hek_err::BAD_ARGUMENT);
        QCOMPARE(bstream_size(s), -1);
        int code = 0;
        QCOMPARE(bstream_write(s, "a", 1, &code), 0u);
        QCOMPARE(code, hek_err::BAD_ARGUMENT);
        s->magic = BSTREAM_MAGIC;

        // A backend with a wrong magic answers as a bad argument.
        auto* backend_magic = static_cast<uint32_t*>(s->backend);
        *backend_magic = 0;
        // The write through backend_magic relies on the magic being the backend's first field.
        QCOMPARE(bstream_write(s, "a", 1, &code), 0u);
        QCOMPARE(code, hek_err::BAD_ARGUMENT);
        QCOMPARE(bstream_size(s), -1);
        *backend_magic = BSTREAM_COUNTER_MAGIC;

        // Without a destroy operation bstream_free refuses and keeps the stream, so the saved
        // pointer can be put back and the stream freed properly.
        auto destroy = s->destroy;
        s->destroy = nullptr;
        QCOMPARE(bstream_free(s), hek_err::BSTREAM_NO_OPERATION);
        s->destroy = destroy;
        QCOMPARE(bstream_free(s), 0);
        QCOMPARE(bstream_free(nullptr), hek_err::BAD_ARGUMENT);
    }

    void token_helpers()
    {
        const char text[] = " \t\r\n# comment\r# two\nx \0y#z";
        // sizeof - 1 leaves out the literal's closing NUL but keeps the one inside the text, which
        // strlen would stop at.
        byte_stream* s = bstream_new_memory(text, sizeof text - 1, false);
        QCOMPARE(bstream_next_token_char(s), uint8_t('x'));
        // NUL is not a blank, so it is returned as a character. Since 0 is also the answer at the
        // end of the data, the result alone can't tell the two apart.
        QCOMPARE(bstream_next_nonblank(s), uint8_t(0));  // the NUL
        QCOMPARE(bstream_next_token_char(s), uint8_t('y'));
        QCOMPARE(bstream_next_token_char(s), uint8_t(0));  // comment to the end
        QCOMPARE(bstream_get_byte(s), uint8_t(0));
        bstream_free(s);
    }

    void list_basics()
    {
        clist_item* a = nullptr;
        clist_item* b = nullptr;
        clist_item* c = nullptr;
        QCOMPARE(clist_item_new(nullptr, 0), hek_err::BAD_ARGUMENT);
        QCOMPARE(clist_item_new(&a, 0), 0);
        QCOMPARE(clist_item_new(&b, 0), 0);
        QCOMPARE(clist_item_new(&c, 0), 0);
        QCOMPARE(clist_insert_after(a, a), hek_err::BAD_ARGUMENT);  // self
        // c goes in first and b then between a and c, so the order becomes a b c.
        QCOMPARE(clist_insert_after(a, c), 0);
        QCOMPARE(clist_insert_after(a, b), 0);  // a b c
        QCOMPARE(clist_insert_after(b, c), hek_err::BAD_ARGUMENT);  // c is linked
        clist_append(a, a);  // ignored: a ring
        clist_append(b, a);
        QCOMPARE(clist_count(a), 3);
        QCOMPARE(clist_next(a), b);
        QCOMPARE(clist_next(b), c);
        QCOMPARE(clist_last(a), c);

        // One broken item makes the whole walk fail: the count is 0, not 2, and there is no last
        // item.
        c->magic = 0;
        QCOMPARE(clist_count(a), 0);
        QVERIFY(!clist_last(a));
        clist_item* d = nullptr;
        QCOMPARE(clist_item_new(&d, 0), 0);
        QCOMPARE(clist_insert_after(c, d), hek_err::LIST_BROKEN_ITEM);
        c->magic = CLIST_ITEM_MAGIC;

        int x = 0;
        QCOMPARE(clist_item_set_data(b, &x, nullptr), 0);
        QCOMPARE(clist_item_set_data(b, &x, refuse_free), 0);  // same block: nothing to free
        int y = 0;
        // Replacing the data frees the old block first. When that is refused, the code is returned
        // and b keeps x.
        QCOMPARE(clist_item_set_data(b, &y, refuse_free), 0x1234);
        QCOMPARE(clist_item_data(b), static_cast<void*>(&x));

        // A free operation that refuses stops the freeing; the rest stays usable.
        QCOMPARE(clist_free(a, refuse_free), 0x1234);
        // a had no data, so it was freed without asking the operation. The refusal came at b,
        // which is now the head, with c behind it.
        QCOMPARE(clist_item_data(b), static_cast<void*>(&x));
        QVERIFY(!b->prev);
        QCOMPARE(clist_count(b), 2);
        // x lives on the stack, so it must be detached before free_block could pass it to
        // std::free.
        QCOMPARE(clist_item_set_data(b, nullptr, nullptr), 0);
        QCOMPARE(clist_free(b, free_block), 0);
        QCOMPARE(clist_free(d, nullptr), 0);
    }

    void list_write_read_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<uint32_t>("byteCount");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("items");
        // The literal is split because "\x02ab" would be read as one escape. The size is given
        // because of the NUL inside: the records take 3 + 1 + 4 = 8 bytes.
        const QByteArray three("\x02" "ab" "\x00" "\x03" "cde", 8);
        QTest::newRow("exact") << three << 8u << 0 << 3;
        QTest::newRow("fewer items") << three << 4u << 0 << 2;
        // The third record starts at byte 4 and ends at 8, past the 5 asked for, so the whole list
        // is dropped.
        QTest::newRow("overrun") << three << 5u << hek_err::LIST_OVERRUN << 0;
        QTest::newRow("short data") << three << 20u << hek_err::BSTREAM_END_OF_DATA << 0;
        QTest::newRow("zero count") << three << 0u << hek_err::BAD_ARGUMENT << 0;
    }

    void list_write_read()
    {
        QFETCH(QByteArray, stream);
        QFETCH(uint32_t, byteCount);
        QFETCH(int, code);
        QFETCH(int, items);
        byte_stream* s = bstream_new_memory(stream.constData(), uint32_t(stream.size()), false);
        // Starts as a junk pointer, so a failing clist_read must set it to null itself before
        // clist_count looks at it.
        clist_item* list = reinterpret_cast<clist_item*>(1);
        QCOMPARE(clist_read(&list, s, read_item, free_block, byteCount, nullptr, 0), code);
        QCOMPARE(clist_count(list), items);
        if (code == 0) {
            uint32_t total = 0;
            QCOMPARE(clist_write_size(list, write_item, &total, nullptr, 0), 0);
            QCOMPARE(total, byteCount);
            QByteArray out(int(total), '\0');
            // The buffer has exactly the size computed above, so a write of even one byte more
            // would fail.
            byte_stream* w = bstream_new_memory(out.data(), total, true);
            QCOMPARE(clist_write(list, w, write_item, &total, nullptr, 0), 0);
            QCOMPARE(total, byteCount);
            QCOMPARE(out, stream.left(int(byteCount)));
            bstream_free(w);
        } else {
            QVERIFY(!list);
        }
        clist_free(list, free_block);
        bstream_free(s);
    }

    void list_empty_item()
    {
        char data[] = "abc";
        byte_stream* s = bstream_new_memory(data, 3, false);
        clist_item* list = nullptr;
        QCOMPARE(clist_read(&list, s, read_nothing, free_block, 3, nullptr, 0),
                 hek_err::LIST_EMPTY_ITEM);
        QVERIFY(!list);
        bstream_free(s);
    }

    void list_write_stops()
    {
        clist_item* list = make_list({"ab", "cdef"});
        char small[4];
        byte_stream* w = bstream_new_memory(small, 4, true);
        uint32_t total = 99;
        QCOMPARE(clist_write(list, w, write_item, &total, nullptr, 0),
                 hek_err::BSTREAM_END_OF_DATA);
        // The first record takes 3 of the 4 bytes. The second needs 5, and the byte it may still
        // place is not added to the total.
        QCOMPARE(total, 3u);
        QCOMPARE(clist_write(nullptr, w, write_item, &total, nullptr, 0), hek_err::BAD_ARGUMENT);
        // The total is reset even when the call is refused; it held 3 before.
        QCOMPARE(total, 0u);
        bstream_free(w);
        clist_free(list, free_block);
    }

    void list_to_tree()
    {
        clist_item* list = make_list({"one", "", "two"});
        tree_node* tree = clist_to_tree(list, item_node, 7);
        QVERIFY(tree);
        QCOMPARE(QByteArray(tree_node_name(tree)), QByteArray("n7"));
        QCOMPARE(QByteArray(tree_node_value(tree)), QByteArray("one"));
        // The empty record gave no node, so "two" follows "one" directly.
        QCOMPARE(QByteArray(tree_node_value(tree_node_next(tree))), QByteArray("two"));
        QVERIFY(!tree_node_next(tree_node_next(tree)));
        tree_free(tree);
        // A broken item further down yields no tree at all, not a shorter one. The magic is put
        // back below so that clist_free can walk the whole list.
        clist_next(list)->magic = 0;
        QVERIFY(!clist_to_tree(list, item_node, 7));
        clist_next(list)->magic = CLIST_ITEM_MAGIC;
        clist_free(list, free_block);
    }
};

QTEST_GUILESS_MAIN(TestByteStream)
#include "test_byte_stream.moc"
