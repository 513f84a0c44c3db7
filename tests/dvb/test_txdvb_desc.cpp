/*
 * Checks descriptor objects that hold a tag, a length and a payload of up to 255 bytes, together
 * with a pid reference, a context and an output flag. Tags with a registered type get that type's
 * class, its defaults and its payload check; other tags get a plain class that just holds bytes.
 * The objects are then carried through a byte form and through service model records and compared
 * with equals. The test type has to be registered in initTestCase, before the first descriptor is
 * created, because registration is refused afterwards.
 */
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"

namespace {

// The hex rows that begin a descriptor with F0 depend on this value; change them together.
constexpr uint8_t kTestTag = 0xF0;

// A registered type of the test: two default bytes, refuses payloads that start with 0xEE.
class test_desc : public txdvb_native_desc
{
public:
    // Only the tag is set here. The default bytes come from set_defaults, which lets a descriptor
    // read from data or a record stay empty instead of starting with 01 02.
    test_desc() { set_tag(kTestTag); }
    void set_defaults() override
    {
        const uint8_t d[2] = {1, 2};
        set_payload(d, 2);
    }
    // The length is tested before data is read, so a null pointer with length 0 is accepted. On
    // refusal the message is written straight through error, which must therefore point to a
    // string.
    bool check(const uint8_t* data, int length, QString* error) const override
    {
        if (length > 0 && data[0] == 0xEE) {
            *error = QStringLiteral("bad first byte");
            return false;
        }
        return true;
    }
};

// The first function returns a new object that the caller owns, cast so that the lambda returns
// the base pointer. The second returns the description, with markup that must survive when
// txdvb_desc_description wraps it in a paragraph.
const txdvb_desc_type kTestType = {
    [] { return static_cast<txdvb_desc*>(new test_desc); },
    [] { return QStringLiteral("Test <nobr>descriptor</nobr>"); },
};

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The pointer borrows the array's storage. With a temporary argument it is valid only until the
// end of the full expression.
const uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uint8_t*>(a.constData());
}

// Builds the plain class whatever the tag, even for kTestTag, with context 0 and output flag 1.
// raw starts with the tag and length bytes. Without a ref the descriptor has pid 8191 and input
// -1.
std::unique_ptr<txdvb_desc> common(const QByteArray& raw, txdvb_pid_ref ref = {})
{
    return std::make_unique<txdvb_common_desc>(bytes(raw), int(raw.size()), 0, 1, ref);
}

}  // namespace

class TestTxdvbDesc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(txdvb_desc_register(kTestTag, kTestType)); }

    // The first use may come from several workers at once.
    void registry_built_once_from_threads()
    {
        // Qt Test runs slots in declaration order, so this one must stay first: a descriptor
        // created in an earlier slot would take the first use away from the threads. Each of the
        // four threads creates 50, and a total of 200 means that none saw the registry without the
        // test type.
        std::vector<std::thread> threads;
        std::atomic<int> native{0};
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&native] {
                for (int n = 0; n < 50; ++n) {
                    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(kTestTag));
                    if (d->is_native())
                        ++native;
                }
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(native.load(), 200);
        // The same type is refused under a free tag now that descriptors have been created.
        QVERIFY(!txdvb_desc_register(0xF1, kTestType));
        QVERIFY(!txdvb_desc_is_registered(0xF1));
    }

    void registry()
    {
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x0B));
        // Starts as true so that the false below proves that tag() wrote it.
        bool native = true;
        QCOMPARE(d->tag(&native), uint8_t(0x0B));
        QVERIFY(!native);
        QVERIFY(dynamic_cast<txdvb_common_desc*>(d.get()));
        QCOMPARE(d->length(), uint8_t(0));
        QCOMPARE(d->context(), 0);
        QCOMPARE(d->output_flag(), 1);
        QCOMPARE(d->pid_ref().pid, uint16_t(8191));
        QCOMPARE(d->pid_ref().input_index, -1);
        QVERIFY(!d->payload());

        std::unique_ptr<txdvb_desc> t(txdvb_desc_create(kTestTag));
        QVERIFY(dynamic_cast<test_desc*>(t.get()));
        QCOMPARE(t->payload_bytes().toHex(), QByteArray("0102"));

        // 300 bytes exceed the limit of 255 for any tag, while 10 pass for a tag without a
        // registered type, as there is no check to refuse them.
        const QByteArray big(300, 'x'), ten(10, 'x');
        QString error = QStringLiteral("stale");
        QVERIFY(!txdvb_desc_check_payload(0x0B, bytes(big), int(big.size()), &error));
        QVERIFY(txdvb_desc_check_payload(0x0B, bytes(ten), 10, &error));
        // A successful check clears the message, so text from an earlier call does not linger.
        QVERIFY(error.isEmpty());
        QVERIFY(!txdvb_desc_check_payload(kTestTag, bytes(hex("EE")), 1, &error));
        QCOMPARE(error, QStringLiteral("bad first byte"));
        QVERIFY(txdvb_desc_check_payload(kTestTag, nullptr, 0, &error));

        QVERIFY(txdvb_desc_is_registered(kTestTag));
        QVERIFY(txdvb_desc_has_description(kTestTag));
        QCOMPARE(txdvb_desc_description(kTestTag),
                 QStringLiteral("<p align=\"left\">Test <nobr>descriptor</nobr></p>"));
        QVERIFY(!txdvb_desc_is_registered(0x0B));
        QVERIFY(!txdvb_desc_has_description(0x0B));
        QVERIFY(txdvb_desc_description(0x0B).isEmpty());
    }

    void admissible_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("context");
        QTest::addColumn<int>("answer");
        // The answer depends on tag and context together: 0x48 gives 2 in context 16, 0 in context
        // 8 and 1 in the unknown context 0. Neighbouring tags mark the edges of ranges, such as
        // 0x7D with 2 and 0x7E with 1 in context 32. The tag 0xFF gives 0 even in an unknown
        // context.
        const struct { int tag, context, answer; } rows[] = {
            {0xFF, 16, 0}, {0x48, 16, 2}, {0x48, 8, 0}, {0x83, 8, 2}, {0x83, 16, 1},
            {0x0A, 4, 1}, {0x09, 4, 2}, {0x58, 32, 2}, {0x7D, 32, 2}, {0x7E, 32, 1},
            {0x40, 32, 0}, {0x10, 1, 1}, {0x5F, 2, 2}, {0x78, 1, 2}, {0x79, 1, 1},
            {0x78, 16, 0}, {0x40, 4, 1}, {0xFF, 64, 0}, {0x48, 0, 1},
        };
        for (const auto& r : rows)
            QTest::addRow("%02X in %d", r.tag, r.context) << r.tag << r.context << r.answer;
    }
    void admissible()
    {
        QFETCH(int, tag);
        QFETCH(int, context);
        QFETCH(int, answer);
        QCOMPARE(txdvb_desc_tag_admissible(uint8_t(tag), context), answer);
    }

    void unknown_context_allows_all()
    {
        // The loop ends before 0xFF, which has its own row with answer 0 for this context.
        for (int tag = 0; tag < 0xFF; ++tag)
            QCOMPARE(txdvb_desc_tag_admissible(uint8_t(tag), 64), 1);
    }

    void raw_bytes_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("held");
        // One byte cannot hold both tag and length, and 258 exceed 2 + 255. Both leave tag 0 and
        // length 0 rather than a partial descriptor.
        QTest::newRow("one byte") << hex("48") << hex("0000");
        QTest::newRow("258 bytes") << QByteArray(258, '\x05') << hex("0000");
        QTest::newRow("exact") << hex("0A04656E6700") << hex("0A04656E6700");
        // The length byte is lowered to the bytes present, here from 5 to 3. In the next row it is
        // obeyed, and the byte behind the payload is dropped.
        QTest::newRow("length byte too large") << hex("4805414243") << hex("4803414243");
        QTest::newRow("length byte smaller") << hex("48014142") << hex("480141");
        QTest::newRow("257 bytes") << (hex("83FF") + QByteArray(255, '\x07'))
                                   << (hex("83FF") + QByteArray(255, '\x07'));
    }
    void raw_bytes()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, held);
        auto d = common(raw);
        const QByteArray got(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length());
        QCOMPARE(got.toHex(), held.toHex());
        // nothing stale behind the payload
        const uint8_t* all = d->raw_bytes();
        for (int i = d->total_length(); i < 2 + txdvb_desc::max_payload; ++i)
            QCOMPARE(int(all[i]), 0);
    }

    void pid_ref_clamps()
    {
        // A pid above 8191 becomes 8191, and a negative input index becomes -1.
        auto d = common(hex("4800"), {9000, -7});
        QCOMPARE(d->pid_ref().pid, uint16_t(8191));
        QCOMPARE(d->pid_ref().input_index, -1);
        d->set_pid_ref({100, 3});
        QCOMPARE(d->pid_ref().pid, uint16_t(100));
        QCOMPARE(d->pid_ref().input_index, 3);
    }

    void set_payload()
    {
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(kTestTag));
        const QByteArray big(256, '\x11');
        // The optional arguments are force and then fall back to defaults. A plain refusal keeps
        // the old payload, the fallback stores 01 02, and force stores what fits, cutting 256
        // bytes to 255. The result is false in all three cases, so it tells whether the payload
        // was acceptable, not whether something was stored.
        QVERIFY(d->set_payload(hex("AABB")));
        QVERIFY(!d->set_payload(big));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("aabb"));
        QVERIFY(!d->set_payload(big, false, true));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("0102"));
        QVERIFY(!d->set_payload(big, true));
        QCOMPARE(int(d->length()), 255);
        QCOMPARE(d->payload_bytes(), big.left(255));
        // refused by the type's check: kept, or stored when forced
        QVERIFY(!d->set_payload(hex("EE01")));
        QCOMPARE(int(d->length()), 255);
        QVERIFY(!d->set_payload(hex("EE01"), true));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("ee01"));
        QString error;
        QVERIFY(!d->validate(&error));
        QCOMPARE(error, QStringLiteral("bad first byte"));
        QVERIFY(!d->is_valid());
        // A null pointer counts as an empty payload whatever the length, and it succeeds.
        QVERIFY(d->set_payload(nullptr, 5));
        QCOMPARE(int(d->length()), 0);
        QVERIFY(!d->payload());
        QVERIFY(d->payload_bytes().isEmpty());
        QVERIFY(d->is_valid());
    }

    void equals()
    {
        auto a = common(hex("4802AABB"), {100, -1});
        // Negative input indexes are held as -1, so -5 equals -1. Index 0 is a real input and
        // differs from both.
        auto b = common(hex("4802AABB"), {100, -5});
        QVERIFY(a->equals(b.get()));
        QVERIFY(!a->equals(nullptr));
        b->set_pid_ref({100, 0});
        QVERIFY(!a->equals(b.get()));
        // Each difference is undone before the next is made, so that every failed comparison has a
        // single cause. The final match confirms that context 0 and output flag 1 were the
        // starting values.
        b->set_pid_ref({100, -1});
        b->set_context(16);
        QVERIFY(!a->equals(b.get()));
        b->set_context(0);
        b->set_output_flag(0);
        QVERIFY(!a->equals(b.get()));
        b->set_output_flag(1);
        QVERIFY(a->equals(b.get()));
        QVERIFY(!a->equals(common(hex("4802AABC"), {100, -1}).get()));
        QVERIFY(!a->equals(common(hex("4801AA"), {100, -1}).get()));
        QVERIFY(!a->equals(common(hex("4802AABB"), {101, -1}).get()));
        // same bytes, other class
        std::unique_ptr<txdvb_desc> t(txdvb_desc_create(kTestTag));
        // The bytes and reference match the test type's defaults, so only the class differs.
        // assign copies content but cannot change the class of an existing object.
        auto c = common(hex("F0020102"));
        QVERIFY(!t->equals(c.get()));
        c->assign(*t);
        QVERIFY(!t->equals(c.get()));  // the class of the target stays
        QVERIFY(!c->is_native());
        QCOMPARE(c->payload_bytes().toHex(), QByteArray("0102"));
    }

    void ca_ref_changed()
    {
        // The payload stays the same throughout; what counts is the reference outside it. A new
        // pid or input is a change, while -1 and -3 are both held as -1.
        auto a = common(hex("0904000101F4"), {500, 1});
        auto b = common(hex("0904000101F4"), {500, 1});
        QVERIFY(!txdvb_desc_ca_ref_changed(a.get(), b.get()));
        b->set_pid_ref({501, 1});
        QVERIFY(txdvb_desc_ca_ref_changed(a.get(), b.get()));
        b->set_pid_ref({500, 2});
        QVERIFY(txdvb_desc_ca_ref_changed(a.get(), b.get()));
        a->set_pid_ref({500, -1});
        b->set_pid_ref({500, -3});
        QVERIFY(!txdvb_desc_ca_ref_changed(a.get(), b.get()));
        // For a tag other than 0x09 a different pid is not reported.
        auto n = common(hex("4800"), {1, 1});
        auto m = common(hex("4800"), {2, 1});
        QVERIFY(!txdvb_desc_ca_ref_changed(n.get(), m.get()));
        QVERIFY(a->is_ca());
        QVERIFY(dvb_tag_is_ca(0x09));
        QVERIFY(!dvb_tag_is_ca(0x0A));
        // The plain class reports no ids even under the CA tag: ca_system_ids returns false and
        // empties the set, whereas add_pids leaves the set as it was.
        QSet<uint16_t> ids = {5};
        QVERIFY(!a->ca_system_ids(ids));
        QVERIFY(ids.isEmpty());
        QSet<uint16_t> pids = {7};
        a->add_pids(pids);
        QCOMPARE(pids, QSet<uint16_t>({7}));
    }

    void context_names()
    {
        // Contexts 1 and 2 share one name. Values that are not a known single context, 0 included,
        // get the fallback text.
        QCOMPARE(txdvb_desc_context_name(1), QStringLiteral("PMT"));
        QCOMPARE(txdvb_desc_context_name(2), QStringLiteral("PMT"));
        QCOMPARE(txdvb_desc_context_name(4), QStringLiteral("CAT"));
        QCOMPARE(txdvb_desc_context_name(8), QStringLiteral("NIT"));
        QCOMPARE(txdvb_desc_context_name(16), QStringLiteral("SDT"));
        QCOMPARE(txdvb_desc_context_name(32), QStringLiteral("TOT"));
        QCOMPARE(txdvb_desc_context_name(64), QStringLiteral("unknown context"));
        QCOMPARE(txdvb_desc_context_name(0), QStringLiteral("unknown context"));
    }

    void serialize()
    {
        auto empty = common(hex("4A00"));
        // The form is big-endian: two bytes of pid, four of input index, then tag, length and
        // payload. Pid 8191 gives 1fff and index -1 gives ffffffff, so an empty descriptor takes 8
        // bytes.
        QCOMPARE(empty->serialize(false).toHex(), QByteArray("1fffffffffff4a00"));
        auto d = common(hex("0A0465656E00"), {0x123, 2});
        QCOMPARE(d->serialize(true).toHex(), QByteArray("012300000002" "0a04" "65656e00"));
        // The header function clamps by itself: 0xFFFF is written as 1fff and -9 as -1.
        QCOMPARE(txdvb_desc_serialize_header(0xFFFF, -9, 1, 2).toHex(),
                 QByteArray("1fffffffffff0102"));
    }

    void deserialize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("input");
        QTest::addColumn<QByteArray>("payload");
        // Fewer than the 8 header bytes, or fewer payload bytes than the length says, give no
        // object and 0 consumed.
        QTest::newRow("seven bytes") << hex("1FFFFFFFFFFF4A") << false << 0 << 0 << 0
                                     << QByteArray();
        QTest::newRow("length promises more") << hex("1FFFFFFFFFFF4A03AABB") << false << 0 << 0
                                              << 0 << QByteArray();
        QTest::newRow("pid FFFF") << hex("FFFF000000014A01AA") << true << 9 << 8191 << 1
                                  << hex("AA");
        // 0x80000000 read as a signed number is negative, so it becomes -1.
        QTest::newRow("index 0x80000000") << hex("0064800000004A00") << true << 8 << 100 << -1
                                          << QByteArray();
        QTest::newRow("trailing bytes stay") << hex("0064000000004A01AAFFFF") << true << 9 << 100
                                             << 0 << hex("AA");
        // The tag's defaults (01 02) are not what was sent.
        QTest::newRow("registered, empty stays empty")
            << hex("1FFFFFFFFFFFF000") << true << 8 << 8191 << -1 << QByteArray();
        QTest::newRow("registered, refused payload forced")
            << hex("1FFFFFFFFFFFF001EE") << true << 9 << 8191 << -1 << hex("EE");
    }
    void deserialize()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, made);
        QFETCH(int, consumed);
        QFETCH(int, pid);
        QFETCH(int, input);
        QFETCH(QByteArray, payload);
        // Starts at -1 so that the expected 0 shows that the count is written on failure too.
        int n = -1;
        std::unique_ptr<txdvb_desc> d(txdvb_desc_deserialize(bytes(data), int(data.size()), &n));
        QCOMPARE(bool(d), made);
        QCOMPARE(n, consumed);
        if (!d)
            return;
        QCOMPARE(int(d->pid_ref().pid), pid);
        QCOMPARE(d->pid_ref().input_index, input);
        QCOMPARE(d->payload_bytes().toHex(), payload.toHex());
        // The tag follows two pid bytes and four index bytes, hence offset 6.
        QCOMPARE(d->tag(), uint8_t(data[6]));
    }

    void three_in_a_row()
    {
        std::vector<std::unique_ptr<txdvb_desc>> in;
        // tags without a registered class, so that the copies read back are plain bytes too
        in.push_back(common(hex("4B03414243"), {10, 0}));
        in.push_back(common(hex("0C00"), {20, 1}));
        in.push_back(std::unique_ptr<txdvb_desc>(txdvb_desc_create(kTestTag)));
        QByteArray all;
        for (const auto& d : in)
            all += d->serialize(false);
        int offset = 0;
        for (const auto& d : in) {
            // n moves the offset past exactly one descriptor. The three take 11, 8 and 10 bytes,
            // so reading starts at 0, 11 and 19 and ends at 29.
            int n = 0;
            std::unique_ptr<txdvb_desc> back(
                txdvb_desc_deserialize(bytes(all) + offset, int(all.size()) - offset, &n));
            QVERIFY(back);
            QVERIFY(back->equals(d.get()));
            offset += n;
        }
        QCOMPARE(offset, int(all.size()));
    }

    void service_model_records()
    {
        auto d = common(hex("0E0465656E00"), {0x321, 4});
        // The caller owns the record and releases it with svc_desc_free; the test edits it in
        // between to feed in values that a descriptor would not hold.
        svc_desc* r = d->to_si_record();
        QVERIFY(r);
        QCOMPARE(r->magic, SVC_DESC_MAGIC);
        QCOMPARE(int(r->tag), 0x0E);
        QCOMPARE(int(r->length), 4);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r->data), 4).toHex(),
                 QByteArray("65656e00"));
        QCOMPARE(int(r->ipid), 0x321);
        QCOMPARE(r->in, 4);
        std::unique_ptr<txdvb_desc> back(txdvb_desc_from_si_record(r));
        QVERIFY(back);
        QVERIFY(back->equals(d.get()));

        r->ipid = 9000;
        r->in = -3;
        back.reset(txdvb_desc_from_si_record(r));
        QCOMPARE(back->pid_ref().pid, uint16_t(8191));
        QCOMPARE(back->pid_ref().input_index, -1);
        // A wrong magic, like a null record, gives no descriptor. It is restored before the record
        // is freed, and that call must return 0.
        r->magic = 0x12345678;
        QVERIFY(!txdvb_desc_from_si_record(r));
        QVERIFY(!txdvb_desc_from_si_record(nullptr));
        r->magic = SVC_DESC_MAGIC;
        QCOMPARE(svc_desc_free(r), 0);

        // a record of length 0 is an empty payload, not the type's defaults
        svc_desc* empty = nullptr;
        // svc_desc_new returns 0 on success and hands the record out through its last argument.
        QCOMPARE(svc_desc_new(kTestTag, 0, &empty), 0);
        back.reset(txdvb_desc_from_si_record(empty));
        QVERIFY(dynamic_cast<test_desc*>(back.get()));
        QCOMPARE(int(back->length()), 0);
        svc_desc_free(empty);
        // a refused payload is taken as it is
        svc_desc* bad = nullptr;
        QCOMPARE(svc_desc_new(kTestTag, 1, &bad), 0);
        bad->data[0] = 0xEE;
        back.reset(txdvb_desc_from_si_record(bad));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("ee"));
        svc_desc_free(bad);
    }

    void clone()
    {
        std::unique_ptr<txdvb_desc> t(txdvb_desc_create(kTestTag));
        // Payload, context, output flag and reference all differ from what create gives, so a
        // clone that lost one of them would fail equals.
        t->set_payload(hex("0304"));
        t->set_context(16);
        t->set_output_flag(0);
        t->set_pid_ref({42, 3});
        std::unique_ptr<txdvb_desc> c(txdvb_desc_clone(t.get()));
        QVERIFY(dynamic_cast<test_desc*>(c.get()));
        QVERIFY(c->equals(t.get()));
        QVERIFY(!txdvb_desc_clone(nullptr));
    }
};

QTEST_MAIN(TestTxdvbDesc)
#include "test_txdvb_desc.moc"
