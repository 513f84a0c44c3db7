// Drag-and-drop list images: the readers against images built with Python's struct from the
// record layouts (frozen below, checked against the script), every fault leaving nothing read,
// the writers, and the entries a drop reads back.
#include <QtTest>

#include <memory>

#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

namespace {

// /usr/bin/python3 tests/analysis/list_image_fixtures.py
const struct
{
    // The name, a space and the hex text together equal one line of the script's output, so the
    // order of the entries here must follow the script.
    const char* name;
    const char* hex;
} kFixtures[] = {
    {"desc_empty",
     "7489000100000000"},
    {"desc_pid_2000",
     "74890001000000012000ffffffff520101"},
    {"desc_with_cat",
     "748900010000000201000000000109040b00e1001fffffffffff48050101500141748900010000000102000000000109040500e200"},
    {"desc_no_ca",
     "74890001000000021fffffffffff480501015001411fff00000000520105"},
    {"desc_length_past_end",
     "74890001000000011fff00000000480a0100000000"},
    {"desc_count_short",
     "74890001000000021fffffffffff48050101500141"},
    {"desc_wrong_magic",
     "7489000200000000"},
    {"desc_header_short",
     "74890001"},
    {"desc_cat_broken",
     "74890001000000011fffffffffff48050101500141748900"},
    {"stream_no_cat",
     "7489000200000002020000000001011fff74890001000000021fff000000005201051fff000000000a0472757300040000000101021fff7489000100000000"},
    {"stream_with_cat",
     "74890002000000011b000000011ffe1fff748900010000000101000000000109040b00e100748900010000000102000000000109040500e200"},
    {"stream_record_short",
     "7489000200000001020000000001011fff74890001000000"},
    {"stream_nested_bad",
     "7489000200000001020000000001011fff748900010000000100000000000000"},
    {"programme_two",
     "7489000300000002000000000005000001001fff10001fffa00000000cd09fd0b5d180d0b2d18bd0b974890001000000011fff000000000a047275730074890001000000011fffffffffff480501015001417489000200000002020000000001011fff74890001000000011fff00000000520105040000000001021fff748900010000000000000001020300001fff1fff10011fff7c000000143c623e783c2f623e263c696d67207372633d783e748900010000000074890001000000011fffffffffff48171900143c623e783c2f623e263c696d67207372633d783e74890002000000007489000100000000"},
    {"programme_name_past_end",
     "748900030000000100000000000100001fff1fff1fff1fff0000000004616263"},
    {"programme_name_huge",
     "748900030000000100000000000100001fff1fff1fff1fff00ffffffff616263"},
    {"programme_sdt_bad",
     "748900030000000100000000000100001fff1fff1fff1fff00000000014174890001000000011fff000000000a047275730074890003000000007489000200000000"},
    {"programme_record_short",
     "74890003000000010000000000000000000000000000000000000000"},
    {"desc_empty_payload",
     "74890001000000010123000000010a00"},
    {"programme_empty_payload",
     "7489000300000001000000010007000001001fff10001fffa0000000014574890001000000010123000000010a0074890001000000010123000000010a007489000200000001020000000101011fff74890001000000010123000000010a007489000100000000"},
    {"pids_empty",
     "7489000400000000"},
    {"pids_three_of_two",
     "74890004000000030000000001001fff0000000102001fff"},
    {"pids_trailing",
     "74890004000000020000000001001fff000000011fff1fff0000000003001fff01"},
    {"pids_wrong_magic",
     "7489000100000000"},
    {"written_drag",
     "748900010000000201000000000109040b00ffff1fffffffffff480501015001417489000100000000"},
    {"written_programmes",
     "7489000300000002000000000005000002001fff01001fffa00000000141748900010000000074890001000000011fff000000004808010450726f7601417489000200000001020000000001011fff74890001000000011fff00000000520105000000010006000002011fff01101fff7c00000009506e2030783030303674890001000000011fff000000010a047275730074890001000000011fffffffffff480c000009506e2030783030303674890002000000007489000100000000"},
    {"written_streams",
     "74890002000000011b000000011ffe1fff74890001000000011fff00000001520105748900010000000102000000000109040500ffff"},
    {"written_pids",
     "74890004000000030000000000111fff0000000101001fff0000000100121fff"},
};

// An unknown name aborts the run, since an empty array would pass unnoticed in tests that expect a
// reader to fail.
QByteArray fixture(const char* name)
{
    for (const auto& f : kFixtures)
        if (qstrcmp(f.name, name) == 0)
            return QByteArray::fromHex(f.hex);
    qFatal("no fixture %s", name);
    return {};
}

// The pointer is valid as long as the array lives unchanged. For an empty array constData() is
// still not null, so the "nothing" rows test a size of 0, not a null pointer.
const uint8_t* bytes(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

// The input count handed to each reader, which the rows then report through their tree context.
// The fixtures mostly use its two valid indexes, 0 and 1.
constexpr int kInputs = 2;

// The caller owns the result. Tests hand only the raw pointer to a row, so the row and the
// descriptor are released separately.
std::unique_ptr<txdvb_desc> make_desc(uint8_t tag, const char* payload_hex, txdvb_pid_ref ref)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(QByteArray::fromHex(payload_hex), true, false);
    d->set_pid_ref(ref);
    return d;
}

// A row of the caller's in each list, so the test sees the readers empty them first.
struct lists
{
    QList<txdvb_item_xdesc*> items;
    QList<txdvb_item_xdesc*> cat;
    QList<txdvb_item*> entries;
    // These rows are members of the struct, not heap objects. They must be out of the lists before
    // anything deletes the lists' contents.
    txdvb_item_xdesc foreign_a{nullptr};
    txdvb_item_xdesc foreign_b{nullptr};

    // Each list starts with a foreign row, so a reader that appends without clearing first gives a
    // wrong count or a list that is not empty after a fault.
    lists()
    {
        items = {&foreign_a};
        cat = {&foreign_b};
        entries = {&foreign_a};
    }
    ~lists()
    {
        // A reader that failed to clear its lists would leave the member rows in them, and
        // qDeleteAll would then delete objects that were not allocated with new. Removing them
        // first is harmless when they are already gone.
        items.removeAll(&foreign_a);
        cat.removeAll(&foreign_b);
        entries.removeAll(&foreign_a);
        qDeleteAll(items);
        qDeleteAll(cat);
        qDeleteAll(entries);
    }
    bool empty() const { return items.isEmpty() && cat.isEmpty() && entries.isEmpty(); }
};

// Selects the reader in run_reader, so that one data-driven test can cover all four image formats.
enum reader_kind { desc_reader, stream_reader, programme_reader, pids_reader };

// The empty descriptor of the "*_empty_payload" fixtures (PID 0x123, input 1, tag 0x0A).
const QByteArray kEmptyPayload = QByteArray::fromHex("0123000000010a00");

// The fixture with the tag of each of its empty descriptors replaced.
QByteArray with_empty_tag(const char* name, uint8_t tag)
{
    QByteArray retagged = kEmptyPayload;
    // Byte 6 is the tag: two bytes of PID and four of input come before it, and the length byte
    // follows. The replacement hits every copy of the record, one in the descriptor fixture and
    // three in the programme fixture.
    retagged[6] = char(tag);
    return fixture(name).replace(kEmptyPayload, retagged);
}

// Lists that the chosen reader does not take are cleared here, so that empty() can hold after a
// fault; the others keep their foreign row for the reader to remove. Use a lists object without
// rows from an earlier read, because clear() drops the pointers without deleting the rows. has_ca
// matters only to the descriptor reader, and factory only to the other three.
bool run_reader(reader_kind kind, const QByteArray& data, int* consumed, lists& l,
                bool* has_ca = nullptr, const txdvb_image_entry_factory* factory = nullptr)
{
    switch (kind) {
    case desc_reader:
        l.entries.clear();
        return read_descriptor_image(bytes(data), int(data.size()), consumed, kInputs,
                                     txdvb_ctx_pmt_program, has_ca, l.items, l.cat);
    case stream_reader:
        l.items.clear();
        return read_stream_image(bytes(data), int(data.size()), consumed, kInputs, l.entries, l.cat,
                                 factory);
    case programme_reader:
        l.items.clear();
        return read_programme_image(bytes(data), int(data.size()), consumed, kInputs, l.entries,
                                    l.cat, factory);
    case pids_reader:
        l.items.clear();
        l.cat.clear();
        return read_pids_image(bytes(data), int(data.size()), consumed, kInputs, l.entries,
                               factory);
    }
    return false;
}

// Counts what it makes and refuses the second stream.
class refusing_factory : public txdvb_image_entry_factory
{
public:
    // Mutable because the factory's methods are const, yet the test needs to know how many streams
    // were asked for.
    mutable int streams = 0;

    txdvb_item* new_programme(const s_program_params& p, const txdvb_tree_context* c,
                              const QList<txdvb_item_xdesc*>& pmt,
                              const QList<txdvb_item_xdesc*>& sdt,
                              const QList<txdvb_item*>& s) const override
    {
        return txdvb_image_default_factory().new_programme(p, c, pmt, sdt, s);
    }
    txdvb_item* new_stream(const s_stream_params& p, const txdvb_tree_context* c,
                           const QList<txdvb_item_xdesc*>& d) const override
    {
        // The descriptors passed in are the factory's to dispose of even when it makes no stream,
        // so a refusal deletes them before returning null. The first stream goes through, which
        // leaves the reader with a finished entry to clean up.
        if (++streams == 2) {
            qDeleteAll(d);
            return nullptr;
        }
        return txdvb_image_default_factory().new_stream(p, c, d);
    }
    txdvb_item* new_pair(const s_ex_pidpair& p, const txdvb_tree_context* c) const override
    {
        return txdvb_image_default_factory().new_pair(p, c);
    }
};

}  // namespace

// Lets QtTest keep the enum in a QVariant for addColumn and QFETCH. The macro has to stand outside
// any namespace and after the enum's definition.
Q_DECLARE_METATYPE(reader_kind)

class TestListImages : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests. Service names need the code pages and captions
    // use the name tables, so both must exist before any row is made.
    void initTestCase()
    {
        dvb_ca_names_init();
        dvb_cp_create_all();
        tiso_639::rebuild(QStringLiteral("ru"));
        tiso_3166::rebuild(QStringLiteral("ru"));
    }

    void fixtures_are_the_scripts()
    {
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import runpy; runpy.run_path(%1)")
                .arg(QLatin1String("'" HEK_SOURCE_DIR "/tests/analysis/list_image_fixtures.py'")),
            {}, &ok);
        QVERIFY(ok);
        // Trimming removes the final newline, which split would otherwise turn into an extra empty
        // line and so break the count.
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // Comparing the counts first keeps the index in the loop below within kFixtures.
        QCOMPARE(lines.size(), int(std::size(kFixtures)));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], QByteArray(kFixtures[i].name) + ' ' + kFixtures[i].hex);
    }

    void faults_leave_nothing_data()
    {
        QTest::addColumn<reader_kind>("kind");
        QTest::addColumn<QByteArray>("data");
        const auto row = [](const char* name, reader_kind kind) {
            QTest::newRow(name) << kind << fixture(name);
        };
        // The record announces 10 payload bytes (0x0a), but only 5 follow.
        row("desc_length_past_end", desc_reader);
        // The header announces two records and the data ends after the first, so a row that was
        // read correctly has to be discarded.
        row("desc_count_short", desc_reader);
        row("desc_wrong_magic", desc_reader);
        row("desc_header_short", desc_reader);
        // The first section is complete, but three bytes of a second header follow. A CAT section
        // that has started must be whole, or the descriptors before it are lost too.
        row("desc_cat_broken", desc_reader);
        QTest::newRow("desc nothing") << desc_reader << QByteArray();
        row("stream_record_short", stream_reader);
        // The stream record is complete and its nested descriptor list announces one record, for
        // which 7 bytes are left. The smallest record takes 8: PID 2, input 4, tag 1, length 1.
        row("stream_nested_bad", stream_reader);
        // A valid image of another kind must be refused too: the fourth byte tells the formats
        // apart, 1 for descriptors and 2 for streams.
        row("desc_empty", stream_reader);
        // The name length says 4 and three bytes remain, the nearest miss of the bounds check.
        row("programme_name_past_end", programme_reader);
        // A length of 0xFFFFFFFF turns negative in a signed int and can wrap when added to an
        // offset, so it tests the form of the bounds check and not just its limit.
        row("programme_name_huge", programme_reader);
        // The PMT descriptors are read without fault before the SDT list shows the wrong magic, so
        // the rows already made for this programme have to be released.
        row("programme_sdt_bad", programme_reader);
        row("programme_record_short", programme_reader);
        row("stream_no_cat", programme_reader);
        row("pids_three_of_two", pids_reader);
        row("pids_wrong_magic", pids_reader);
        QTest::newRow("pids nothing") << pids_reader << QByteArray();
    }

    void faults_leave_nothing()
    {
        QFETCH(reader_kind, kind);
        QFETCH(QByteArray, data);
        lists l;
        // Both outputs start with values that a failed read must not leave, so the reader has to
        // reset them itself: consumed to 0 and has_ca to false.
        int consumed = -1;
        bool has_ca = true;
        QVERIFY(!run_reader(kind, data, &consumed, l, &has_ca));
        QVERIFY(l.empty());
        QCOMPARE(consumed, 0);
        if (kind == desc_reader)
            QVERIFY(!has_ca);
    }

    // A cut image either fails with nothing read, or reads a whole image within the cut.
    void every_cut_data()
    {
        QTest::addColumn<reader_kind>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("descriptors") << desc_reader << fixture("desc_with_cat");
        QTest::newRow("streams") << stream_reader << fixture("stream_no_cat");
        QTest::newRow("streams and CAT") << stream_reader << fixture("stream_with_cat");
        QTest::newRow("programmes") << programme_reader << fixture("programme_two");
        QTest::newRow("pairs") << pids_reader << fixture("pids_trailing");
    }

    void every_cut()
    {
        QFETCH(reader_kind, kind);
        QFETCH(QByteArray, data);
        {
            // Reading the uncut image first proves that the failures below come from the cut and
            // not from the fixture.
            lists l;
            int consumed = 0;
            QVERIFY(run_reader(kind, data, &consumed, l));
            QVERIFY(consumed <= data.size());
        }
        // Every proper prefix is tried, the empty one included, so each field boundary and each
        // position inside a field is covered once.
        for (int n = 0; n < data.size(); ++n) {
            lists l;
            int consumed = -1;
            // Some cuts are whole images. The first section of desc_with_cat is 8 + 12 + 13 = 33
            // bytes, and without the CAT section it is still valid. The trailing byte of
            // pids_trailing can be cut off as well.
            if (run_reader(kind, data.left(n), &consumed, l)) {
                QVERIFY2(consumed <= n, qPrintable(QString::number(n)));
                // Eight bytes, the magic and the count, are the least that a successful read can
                // use up.
                QVERIFY(consumed >= 8);
            } else {
                QVERIFY2(l.empty(), qPrintable(QString::number(n)));
                QCOMPARE(consumed, 0);
            }
        }
    }

    void descriptors()
    {
        lists l;
        int consumed = 0;
        bool has_ca = false;
        const QByteArray data = fixture("desc_with_cat");
        QVERIFY(run_reader(desc_reader, data, &consumed, l, &has_ca));
        QCOMPARE(consumed, int(data.size()));
        QVERIFY(has_ca);
        QCOMPARE(l.items.size(), 2);
        QCOMPARE(l.cat.size(), 1);
        // The first record is 0100 00000001 09 04 0b00e100: PID 0x100, input 1, tag 9 and four
        // payload bytes.
        const txdvb_desc* ca = l.items[0]->descriptor();
        QCOMPARE(ca->tag(), uint8_t(0x09));
        QCOMPARE(ca->pid_ref().pid, uint16_t(0x100));
        QCOMPARE(ca->pid_ref().input_index, 1);
        QCOMPARE(ca->context(), int(txdvb_ctx_pmt_program));
        QCOMPARE(ca->output_flag(), 1);
        QCOMPARE(ca->payload_bytes(), QByteArray::fromHex("0b00e100"));
        QCOMPARE(l.items[1]->descriptor()->tag(), uint8_t(0x48));
        // An input of ffffffff in the image reads as -1, meaning that the descriptor refers to no
        // input.
        QCOMPARE(l.items[1]->descriptor()->pid_ref().input_index, -1);
        const txdvb_desc* cat = l.cat[0]->descriptor();
        // Descriptors of the second section go to their own list and get the CAT context, whatever
        // context the caller passed for the first section.
        QCOMPARE(cat->context(), int(txdvb_ctx_cat));
        QCOMPARE(cat->payload_bytes(), QByteArray::fromHex("0500e200"));
        // Captions are written; a registered CA_descriptor shows its detail row.
        QVERIFY(!l.items[0]->text(0).isEmpty());
        QCOMPARE(l.items[0]->childCount(), 1);
        QCOMPARE(l.items[0]->tree_context()->input_count, kInputs);
        QCOMPARE(l.items[0]->tree_context()->output_side, 1);
    }

    void descriptors_edges_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("has_ca");
        QTest::newRow("count 0 is 8 bytes") << fixture("desc_empty") << 0 << false;
        QTest::newRow("no CA") << fixture("desc_no_ca") << 2 << false;
        QTest::newRow("PID 0x2000") << fixture("desc_pid_2000") << 1 << false;
    }

    void descriptors_edges()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, count);
        QFETCH(bool, has_ca);
        lists l;
        int consumed = 0;
        // Starting from the opposite of the expected value shows that the reader writes the flag
        // on success too, even when there are no records.
        bool ca = !has_ca;
        QVERIFY(run_reader(desc_reader, data, &consumed, l, &ca));
        QCOMPARE(consumed, int(data.size()));
        QCOMPARE(ca, has_ca);
        QCOMPARE(l.items.size(), count);
        QVERIFY(l.cat.isEmpty());
        for (const txdvb_item_xdesc* row : l.items)
            QVERIFY(row->descriptor()->pid_ref().pid <= 8191);
        if (QTest::currentDataTag() == QByteArray("PID 0x2000")) {
            // The image holds PID 0x2000, one more than 13 bits can express. It is replaced with
            // 8191 and the image is still accepted.
            QCOMPARE(l.items[0]->descriptor()->pid_ref().pid, uint16_t(8191));
            QCOMPARE(l.items[0]->descriptor()->pid_ref().input_index, -1);
        }
    }

    // A descriptor without payload arrives as it was sent, whatever its tag's defaults.
    void empty_payloads_data()
    {
        QTest::addColumn<reader_kind>("kind");
        QTest::addColumn<int>("tag");
        int registered = 0;
        for (int tag = 0; tag < 256; ++tag) {
            // The registered tags are the ones whose defaults could fill in a payload, so each
            // gets a row in both formats. Tag 9 yields "descriptors 09" and "programme 09".
            if (!txdvb_desc_is_registered(uint8_t(tag)))
                continue;
            ++registered;
            const QByteArray name = QByteArray::number(tag, 16).rightJustified(2, '0');
            QTest::newRow(("descriptors " + name).constData()) << desc_reader << tag;
            QTest::newRow(("programme " + name).constData()) << programme_reader << tag;
        }
        // If the registry were empty, the loop would add no rows and the test would pass almost
        // without checking anything.
        QVERIFY(registered > 10);
        QTest::newRow("descriptors 80, unregistered") << desc_reader << 0x80;
    }

    void empty_payloads()
    {
        QFETCH(reader_kind, kind);
        QFETCH(int, tag);
        const QByteArray data = with_empty_tag(
            kind == desc_reader ? "desc_empty_payload" : "programme_empty_payload", uint8_t(tag));
        lists l;
        int consumed = 0;
        QVERIFY(run_reader(kind, data, &consumed, l));
        QCOMPARE(consumed, int(data.size()));
        // A programme image carries the empty descriptor in three places: the PMT list, the SDT
        // list and the list of its one stream. Gathering them lets the same checks run on each,
        // while a descriptor image gives a single row.
        QList<txdvb_item_xdesc*> rows = l.items;
        if (kind == programme_reader) {
            QCOMPARE(l.entries.size(), 1);
            const txdvb_image_programme* p = txdvb_image_programme_of(l.entries[0]);
            QVERIFY(p);
            QCOMPARE(p->image_streams().size(), 1);
            rows = p->image_pmt_descriptors() + p->image_sdt_descriptors() +
                   txdvb_image_stream_of(p->image_streams()[0])->image_descriptors();
        }
        QCOMPARE(rows.size(), kind == programme_reader ? 3 : 1);
        for (const txdvb_item_xdesc* row : rows) {
            const txdvb_desc* d = row->descriptor();
            QCOMPARE(int(d->tag()), tag);
            QCOMPARE(int(d->length()), 0);
            // The raw form must be exactly two bytes, the tag and a zero length. The zero is
            // appended as a char because a string literal would end at it.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length()),
                     QByteArray(1, char(tag)) + '\0');
            QCOMPARE(d->pid_ref().pid, uint16_t(0x123));
            QCOMPARE(d->pid_ref().input_index, 1);
        }
    }

    void streams()
    {
        lists l;
        int consumed = 0;
        // The first stream record is 02 00000000 0101 1fff: type 2, input 0, input PID 0x101 and
        // output PID 8191. Its own descriptor image follows, and then the next stream.
        QByteArray data = fixture("stream_no_cat");
        QVERIFY(run_reader(stream_reader, data, &consumed, l));
        QCOMPARE(consumed, int(data.size()));
        QVERIFY(l.cat.isEmpty());
        QCOMPARE(l.entries.size(), 2);
        const txdvb_image_stream* first = txdvb_image_stream_of(l.entries[0]);
        QVERIFY(first);
        QCOMPARE(l.entries[0]->type(), 1211);
        QCOMPARE(first->image_params().tp, uint8_t(2));
        QCOMPARE(first->image_params().in, 0);
        QCOMPARE(first->image_params().ipid, uint16_t(0x101));
        QCOMPARE(first->image_params().pid, uint16_t(8191));
        const QList<txdvb_item_xdesc*> descs = first->image_descriptors();
        QCOMPARE(descs.size(), 2);
        // The descriptor rows are children of the stream entry, so deleting the entry deletes them
        // as well. That is why lists only has to delete top-level rows.
        QCOMPARE(descs[0]->parent(), l.entries[0]);
        QCOMPARE(descs[0]->descriptor()->tag(), uint8_t(0x52));
        QCOMPARE(descs[1]->descriptor()->tag(), uint8_t(0x0A));
        QCOMPARE(descs[1]->descriptor()->context(), int(txdvb_ctx_pmt_es));
        const txdvb_image_stream* second = txdvb_image_stream_of(l.entries[1]);
        QCOMPARE(second->image_params().in, 1);
        QCOMPARE(second->image_params().tp, uint8_t(4));
        QVERIFY(second->image_descriptors().isEmpty());
        QVERIFY(!l.entries[0]->text(0).isEmpty());
        // The accessors for the entry kinds return null for an entry of another kind, so they can
        // serve as a type test.
        QVERIFY(!txdvb_image_pair_of(l.entries[0]));

        // A fresh object is needed here, because running the reader again on l would drop the rows
        // it still owns.
        lists m;
        data = fixture("stream_with_cat");
        QVERIFY(run_reader(stream_reader, data, &consumed, m));
        QCOMPARE(consumed, int(data.size()));
        QCOMPARE(m.entries.size(), 1);
        QCOMPARE(m.cat.size(), 1);
        QCOMPARE(m.cat[0]->descriptor()->context(), int(txdvb_ctx_cat));
        QCOMPARE(txdvb_image_stream_of(m.entries[0])->image_params().ipid, uint16_t(0x1FFE));
    }

    void programmes()
    {
        lists l;
        int consumed = 0;
        const QByteArray data = fixture("programme_two");
        QVERIFY(run_reader(programme_reader, data, &consumed, l));
        QCOMPARE(consumed, int(data.size()));
        QVERIFY(l.cat.isEmpty());
        QCOMPARE(l.entries.size(), 2);

        const txdvb_image_programme* first = txdvb_image_programme_of(l.entries[0]);
        QVERIFY(first);
        // The record holds a 32-bit input, six 16-bit numbers in the order ipn, pn, ipcr_p, pcr_p,
        // ipmt_p, pmt_p, one flag byte, and the name with its 32-bit byte length.
        const s_program_params p = first->image_params();
        QCOMPARE(p.in, 0);
        QCOMPARE(p.ipn, uint16_t(5));
        QCOMPARE(p.pn, uint16_t(0));
        QCOMPARE(p.ipcr_p, uint16_t(0x100));
        QCOMPARE(p.pcr_p, uint16_t(8191));
        QCOMPARE(p.ipmt_p, uint16_t(0x1000));
        QCOMPARE(p.pmt_p, uint16_t(8191));
        // The length counts UTF-8 bytes, not characters: these six Cyrillic letters are stored
        // with length 12.
        QCOMPARE(p.utf8_src_name, QString::fromUtf8("Первый"));
        // The four values share the byte a0, read from the top bit as 1, 0, 100, 0:
        // present/following 1, schedule 0, running status 4, free CA mode 0. The two lowest bits
        // are not used.
        QCOMPARE(p.sdt.eit_present_following_flag, uint8_t(1));
        QCOMPARE(p.sdt.eit_schedule_flag, uint8_t(0));
        QCOMPARE(p.sdt.running_status, uint8_t(4));
        QCOMPARE(p.sdt.free_ca_mode, uint8_t(0));
        QCOMPARE(first->image_pmt_descriptors().size(), 1);
        QCOMPARE(first->image_pmt_descriptors()[0]->descriptor()->context(),
                 int(txdvb_ctx_pmt_program));
        QCOMPARE(first->image_sdt_descriptors().size(), 1);
        QCOMPARE(first->image_sdt_descriptors()[0]->descriptor()->context(), int(txdvb_ctx_sdt));
        const QList<txdvb_item*> streams = first->image_streams();
        QCOMPARE(streams.size(), 2);
        QCOMPARE(txdvb_image_stream_of(streams[0])->image_descriptors().size(), 1);
        QCOMPARE(txdvb_image_stream_of(streams[1])->image_params().ipid, uint16_t(0x102));
        auto* entry = dynamic_cast<txdvb_item_program_base*>(l.entries[0]);
        QVERIFY(entry);
        // The service name comes from the service descriptor in the SDT list, not from the name in
        // the record, which is a different text here.
        QCOMPARE(entry->service_name(), QStringLiteral("A"));
        // Starting from a descriptor row, the name is found through the programme entry that the
        // row belongs to.
        QCOMPARE(txdvb_item_program_base::programme_name_of(
                     first->image_pmt_descriptors()[0]),
                 QStringLiteral("A"));

        const s_program_params q = txdvb_image_programme_of(l.entries[1])->image_params();
        QCOMPARE(q.in, 1);
        QCOMPARE(q.ipn, uint16_t(0x0203));
        QCOMPARE(q.pcr_p, uint16_t(8191));
        // Here the byte is 7c, or 0, 1, 111, 1 from the top: the complement of the first
        // programme's flags apart from the running status, so swapped fields would show.
        QCOMPARE(q.sdt.eit_present_following_flag, uint8_t(0));
        QCOMPARE(q.sdt.eit_schedule_flag, uint8_t(1));
        QCOMPARE(q.sdt.running_status, uint8_t(7));
        QCOMPARE(q.sdt.free_ca_mode, uint8_t(1));
        // A name from another application shows as written, markup and all.
        const QString name = QStringLiteral("<b>x</b>&<img src=x>");
        QCOMPARE(q.utf8_src_name, name);
        QVERIFY(txdvb_image_programme_of(l.entries[1])->image_streams().isEmpty());
        const QString caption = l.entries[1]->text(0);
        // The stored name stays raw and is escaped only for the caption, where markup from outside
        // would otherwise be rendered.
        QVERIFY2(caption.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;&amp;&lt;img")),
                 qPrintable(caption));
        QVERIFY(!caption.contains(QStringLiteral("<img")));
    }

    void pairs_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("consumed");
        QTest::newRow("none") << fixture("pids_empty") << 0 << 8;
        // Bytes after the announced records are not read.
        QTest::newRow("trailing bytes") << fixture("pids_trailing") << 2 << 24;
    }

    void pairs()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, count);
        QFETCH(int, consumed);
        lists l;
        int used = 0;
        QVERIFY(run_reader(pids_reader, data, &used, l));
        QCOMPARE(used, consumed);
        QCOMPARE(l.entries.size(), count);
        if (count) {
            const s_ex_pidpair a = txdvb_image_pair_of(l.entries[0])->image_params();
            QCOMPARE(a.in, 0);
            QCOMPARE(a.ipid, uint16_t(0x100));
            QCOMPARE(a.pid, uint16_t(8191));
            // A record holds just the input and the two PIDs. These three values are not in the
            // image; the reader supplies them.
            QCOMPARE(a.is_runned, uint8_t(1));
            QCOMPARE(a.is_pcr, uint8_t(0));
            QCOMPARE(a.pcr_option, uint8_t(1));
            const s_ex_pidpair b = txdvb_image_pair_of(l.entries[1])->image_params();
            QCOMPARE(b.in, 1);
            QCOMPARE(b.ipid, uint16_t(0x1FFF));
            QCOMPARE(l.entries[1]->type(), 1215);
            QVERIFY(!l.entries[1]->text(0).isEmpty());
        }
    }

    // The input number of an image from any application is shown as it came, the largest too.
    void pair_of_the_largest_input()
    {
        // The input 0x7fffffff lies far beyond kInputs, and the pair reader takes it over
        // unchanged.
        const QByteArray data = QByteArray::fromHex("74890004000000017fffffff01001fff");
        lists l;
        int used = 0;
        QVERIFY(run_reader(pids_reader, data, &used, l));
        QCOMPARE(l.entries.size(), 1);
        QCOMPARE(txdvb_image_pair_of(l.entries[0])->image_params().in, 0x7FFFFFFF);
        // Captions count inputs from 1, so this one shows 2147483647 + 1. The sum does not fit a
        // signed 32-bit int and has to be formed in a wider or unsigned type.
        QVERIFY2(l.entries[0]->text(0).contains("2147483648"), qPrintable(l.entries[0]->text(0)));
    }

    // The reading tree's factory makes the entries; one it refuses fails the whole image.
    void factory_refusal()
    {
        refusing_factory f;
        lists l;
        int consumed = -1;
        // The first stream has been made when the second is refused, so the reader must delete an
        // entry that was already complete.
        QVERIFY(!run_reader(stream_reader, fixture("stream_no_cat"), &consumed, l, nullptr, &f));
        QCOMPARE(f.streams, 2);
        QVERIFY(l.empty());
        refusing_factory g;
        // The refusal now happens one level down, in the stream list of the first programme, after
        // its descriptors have been read. It has to pass through the programme reader and end the
        // whole image. A new factory restarts the count at zero.
        QVERIFY(!run_reader(programme_reader, fixture("programme_two"), &consumed, l, nullptr, &g));
        QVERIFY(l.empty());
    }

    void write_descriptors()
    {
        // The payload's last two bytes hold the CA_PID: e100 without its top three bits is 0x100.
        // The writer moves that number into the record's PID field and writes ffff in its place,
        // so the image holds 0100 00000001 09 04 0b00ffff.
        const auto ca = make_desc(0x09, "0b00e100", {8191, 1});
        const auto service = make_desc(0x48, "0101500141", {});
        txdvb_item_xdesc* ca_row = txdvb_item_xdesc::create(ca.get(), nullptr);
        txdvb_item_xdesc* service_row = txdvb_item_xdesc::create(service.get(), nullptr);
        txdvb_item_xdesc empty_row(nullptr);
        QTreeWidgetItem other(1003);
        // The row without a descriptor and the row of another type are skipped, and the count in
        // the header must be 2, not 4.
        const QList<QTreeWidgetItem*> rows = {ca_row, &other, &empty_row, service_row};
        const QByteArray drag = write_descriptor_drag(rows, {});
        QCOMPARE(drag.toHex(), fixture("written_drag").toHex());
        // An empty list still gives the 8-byte header with count 0. The drag image above ends with
        // such a header for its empty CAT part.
        QCOMPARE(write_descriptor_image({}).toHex(), fixture("desc_empty").toHex());
        QCOMPARE(write_descriptor_drag(rows, rows),
                 write_descriptor_image(rows) + write_descriptor_image(rows));

        // Read back, the CA_descriptor refers to the CA_PID it had.
        lists l;
        int consumed = 0;
        bool has_ca = false;
        QVERIFY(run_reader(desc_reader, drag, &consumed, l, &has_ca));
        QVERIFY(has_ca);
        QCOMPARE(l.items.size(), 2);
        // The descriptor was created with reference PID 8191. After the round trip it refers to
        // 0x100, the number from its payload, and so does not depend on the payload bytes that
        // were overwritten.
        QCOMPARE(l.items[0]->descriptor()->pid_ref().pid, uint16_t(0x100));
        QCOMPARE(l.items[0]->descriptor()->pid_ref().input_index, 1);
        QCOMPARE(l.items[1]->descriptor()->payload_bytes(), service->payload_bytes());
        // These rows were never put into a tree or into lists, so nothing else deletes them.
        delete ca_row;
        delete service_row;
    }

    // Source rows written, against the images built from the record layouts, then read back.
    void write_programmes()
    {
        namespace fx = SvcFixtures;
        // The second value is the input the rows belong to and ends up in each written record: 0
        // for programme a, 1 for programme b.
        const txdvb_tree_context in0{kInputs, 0, 0};
        const txdvb_tree_context in1{kInputs, 1, 0};
        svc_service* sa =
            fx::service(5, 0x100, 0x200, {fx::stream(2, 0x101, fx::descs({"520105"}))});
        sa->sdt_descs = fx::descs({fx::serviceDescriptorHex("Prov", "A").constData()});
        sa->sdt_f_epf = 1;
        sa->sdt_rst = 4;
        svc_service* sb = fx::service(6, 0x110, 0x201, {});
        sb->pmt_descs = fx::descs({"0a0472757300"});
        sb->sdt_f_esh = 1;
        sb->sdt_f_cp = 1;
        sb->sdt_rst = 7;
        txdvb_item_src_program a(&in0);
        txdvb_item_src_program b(&in1);
        a.load(sa);
        b.load(sb);
        // The services are freed before anything is written, so the rows must have taken over all
        // they need in load().
        svc_service_free(sa);
        svc_service_free(sb);
        // Rows of other types, a programme entry of type 1004 among them, are skipped.
        QTreeWidgetItem other(1003);
        txdvb_item_src_stream stream(2, 0x300, nullptr, &in0);
        lists dropped;
        int consumed = 0;
        QVERIFY(run_reader(programme_reader, fixture("programme_two"), &consumed, dropped));
        // An entry made by a drop has the same type number as a source row, so the writer cannot
        // tell them apart by type() alone.
        QCOMPARE(dropped.entries[0]->type(), int(txdvb_type_src_program));

        const QByteArray image =
            write_programme_image({&a, &other, &stream, dropped.entries[0], &b}, {});
        QCOMPARE(image.toHex(), fixture("written_programmes").toHex());
        // The service descriptor is the image's only: the row still has none.
        QCOMPARE(b.sdt_item()->childCount(), 0);
        QCOMPARE(b.service_type(), -1);

        // Dropped, the programme without one is named by it.
        lists l;
        QVERIFY(run_reader(programme_reader, image, &consumed, l));
        QCOMPARE(consumed, int(image.size()));
        QVERIFY(l.cat.isEmpty());
        QCOMPARE(l.entries.size(), 2);
        const auto* named = dynamic_cast<const txdvb_item_program_base*>(l.entries[1]);
        QVERIFY(named);
        QCOMPARE(named->service_name(), b.service_name());
        QCOMPARE(named->service_name(), QStringLiteral("Pn 0x0006"));
        // The type is 0 here and -1 on the source row, because the dropped entry now has the
        // service descriptor that was made for the image.
        QCOMPARE(named->service_type(), 0);
        const s_program_params q = txdvb_image_programme_of(l.entries[1])->image_params();
        QCOMPARE(q.utf8_src_name, QStringLiteral("Pn 0x0006"));
        QCOMPARE(q.ipn, uint16_t(6));
        QCOMPARE(q.ipmt_p, uint16_t(0x110));
        QCOMPARE(q.ipcr_p, uint16_t(0x201));
        QCOMPARE(q.sdt.eit_schedule_flag, uint8_t(1));
        QCOMPARE(q.sdt.free_ca_mode, uint8_t(1));
        QCOMPARE(q.sdt.running_status, uint8_t(7));
        const auto* first = txdvb_image_programme_of(l.entries[0]);
        QCOMPARE(first->image_params().in, 0);
        QCOMPARE(first->image_sdt_descriptors().size(), 1);
        QCOMPARE(first->image_streams().size(), 1);
        QCOMPARE(dynamic_cast<const txdvb_item_program_base*>(l.entries[0])->service_name(),
                 QStringLiteral("A"));

        // The CAT items follow the programmes.
        const auto ca = make_desc(0x09, "0500e200", {8191, 1});
        std::unique_ptr<txdvb_item_xdesc> cat(txdvb_item_xdesc::create(ca.get(), nullptr));
        const QByteArray with_cat = write_programme_image({&a}, {cat.get()});
        // The CAT part is a complete descriptor image of 20 bytes, and its CA_PID 0x200 has moved
        // from the payload into the record, as in a descriptor drag.
        QVERIFY(with_cat.endsWith(
            QByteArray::fromHex("748900010000000102000000000109040500ffff")));
        lists m;
        QVERIFY(run_reader(programme_reader, with_cat, &consumed, m));
        QCOMPARE(m.entries.size(), 1);
        QCOMPARE(m.cat.size(), 1);
        // With nothing to write, both headers are still there with count 0: the programme image
        // and then the CAT part.
        QCOMPARE(write_programme_image({}, {}).toHex(),
                 QByteArray("74890003000000007489000100000000"));

        // Without a code page that takes the name nothing is added.
        const QByteArray named_b = write_programme_image({&b}, {});
        dvb_cp_free_all();
        const QByteArray bare = write_programme_image({&b}, {});
        // The code pages are restored before the next check, because a failing QCOMPARE returns at
        // once and would leave the later tests without them.
        dvb_cp_create_all();
        // Header 8, type, provider length, name length and "Pn 0x0006".
        QCOMPARE(bare.size(), named_b.size() - 20);
        lists n;
        QVERIFY(run_reader(programme_reader, bare, &consumed, n));
        // No service descriptor was written, so the entry read back has no service type either and
        // reports -1.
        QCOMPARE(dynamic_cast<const txdvb_item_program_base*>(n.entries[0])->service_type(), -1);
        QVERIFY(txdvb_image_programme_of(n.entries[0])->image_sdt_descriptors().isEmpty());
    }

    void write_streams_and_pids()
    {
        namespace fx = SvcFixtures;
        const txdvb_tree_context in0{kInputs, 0, 0};
        const txdvb_tree_context in1{kInputs, 1, 0};
        clist_item* descs = fx::descs({"520105"});
        txdvb_item_src_stream stream(27, 0x1FFE, descs, &in1);
        // The list is freed before the image is written, so the stream row must hold its own copy
        // of the descriptors.
        svc_descs_free(descs);
        const auto ca = make_desc(0x09, "0500e200", {8191, 1});
        std::unique_ptr<txdvb_item_xdesc> cat(txdvb_item_xdesc::create(ca.get(), nullptr));
        QTreeWidgetItem other(1108);
        // The stream writer appends the CAT part only when the last argument is true. The row of
        // type 1108 is skipped and does not count.
        const QByteArray image = write_stream_image({&other, &stream}, {cat.get()}, true);
        QCOMPARE(image.toHex(), fixture("written_streams").toHex());
        // Without the flag the image ends after the streams.
        const QByteArray alone = write_stream_image({&stream}, {cat.get()}, false);
        // The part left out is one descriptor image with one CA_descriptor: 8 bytes of header, 8
        // of record fields and 4 of payload, 20 in all.
        QCOMPARE(alone, image.left(image.size() - 20));

        lists l;
        int consumed = 0;
        QVERIFY(run_reader(stream_reader, image, &consumed, l));
        QCOMPARE(consumed, int(image.size()));
        QCOMPARE(l.entries.size(), 1);
        QCOMPARE(l.cat.size(), 1);
        // The payload in the image says ffff, so 0x200 can only have come from the PID field of
        // the record.
        QCOMPARE(l.cat[0]->descriptor()->pid_ref().pid, uint16_t(0x200));
        const s_stream_params s = txdvb_image_stream_of(l.entries[0])->image_params();
        QCOMPARE(s.tp, uint8_t(27));
        QCOMPARE(s.in, 1);
        QCOMPARE(s.ipid, uint16_t(0x1FFE));
        QCOMPARE(s.pid, uint16_t(8191));
        QCOMPARE(txdvb_image_stream_of(l.entries[0])->image_descriptors().size(), 1);
        lists m;
        QVERIFY(run_reader(stream_reader, alone, &consumed, m));
        QCOMPARE(consumed, int(alone.size()));
        QVERIFY(m.cat.isEmpty());

        // The three PID rows share one type; the null-packet row is another.
        txdvb_item_src_stdpid reserved(0x11, &in0);
        txdvb_item_src_unmap_pid unreferenced(0x100, &in1);
        txdvb_item_tablepid referenced(0x12, &in1);
        txdvb_item_src_void_pid null_packets(&in0);
        // The written records keep the order of the list, 0x11, 0x100, 0x12, although two other
        // rows stand between them and are left out.
        const QByteArray pids =
            write_pids_image({&reserved, &other, &unreferenced, &null_packets, &referenced});
        QCOMPARE(pids.toHex(), fixture("written_pids").toHex());
        QCOMPARE(write_pids_image({}).toHex(), fixture("pids_empty").toHex());
        lists p;
        QVERIFY(run_reader(pids_reader, pids, &consumed, p));
        QCOMPARE(p.entries.size(), 3);
        const s_ex_pidpair last = txdvb_image_pair_of(p.entries[2])->image_params();
        QCOMPARE(last.in, 1);
        QCOMPARE(last.ipid, uint16_t(0x12));
        // Source rows have no output PID yet, so each record carries 8191 (1fff) in that place.
        QCOMPARE(last.pid, uint16_t(8191));
    }
};

QTEST_MAIN(TestListImages)
#include "test_list_images.moc"
