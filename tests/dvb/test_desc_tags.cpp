// The CA, network name, service and private data specifier descriptors and the element-list
// ones: payloads byte by byte, their checks, builders and readers. Their detail rows and
// structure editors are the widget tests' (tests/dvb/widgets/test_desc_tag_widgets.cpp).
#include <QtTest>

#include <memory>
#include <set>

#include "core/byte_order.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "support/desc_cases.h"

namespace {

// QByteArray::fromHex skips characters that aren't hex digits, and adjacent literals join before
// the call, so a payload can be split by field, as in "727573" "05" "0300".
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Creates the descriptor class registered for the tag and puts the payload into it. The callers
// here leave force at true, including those that pass malformed payloads and then expect
// is_valid() to be false. The caller owns the result.
std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload, bool force = true)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, force, false);
    return d;
}

// The full descriptor with its two header bytes, tag and length, in front of the payload: an empty
// network name gives 4000. The bytes are copied, so the array may outlive the descriptor.
QByteArray raw(const txdvb_desc* d)
{
    return QByteArray(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length());
}

// Changes a setting shared by the whole process, under the lock that guards it. A test that calls
// this has to put the setting back, or later tests would run with its value.
void set_common_format(int base)
{
    QMutexLocker lock(xdvb_io_params_lock());
    xdvb_io_params_bound()->common_dvb_io_format = base;
}

}  // namespace

// Qt Test runs the slots in the order they are declared and calls a slot once per row of the
// matching _data slot. Descriptors are built afresh inside each test, so what the tests share is
// the tables filled by initTestCase() and the common number format.
class TestDescTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other slots, and a failure here stops them from running. The four registry
    // checks make a tag that isn't registered show up at once, instead of as a confusing failure
    // in some later payload comparison.
    void initTestCase()
    {
        dvb_ca_names_init();
        dvb_cp_create_all();
        QVERIFY(txdvb_desc_is_registered(0x09));
        QVERIFY(txdvb_desc_is_registered(0x40));
        QVERIFY(txdvb_desc_is_registered(0x48));
        QVERIFY(txdvb_desc_is_registered(0x5F));
    }

    // The bytes column holds the whole descriptor. For the service row, 48 is the tag, 03 the
    // payload length, 01 the service type, and the two zeros are the lengths of the provider name
    // and the service name. The missing name is reported as text while validate() still returns
    // true, so a message doesn't mean an invalid descriptor.
    void defaults_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("check_text");
        QTest::newRow("CA") << 0x09 << hex("090400000000") << QString();
        QTest::newRow("network name") << 0x40 << hex("4000") << QStringLiteral("Название сети не задано");
        QTest::newRow("service") << 0x48 << hex("4803010000")
                                 << QStringLiteral("Дескриптор не содержит названия программы");
        QTest::newRow("private data specifier") << 0x5F << hex("5F0400000000") << QString();
    }
    void defaults()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, check_text);
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(tag)));
        QVERIFY(d->is_native());
        QCOMPARE(raw(d.get()).toHex(), bytes.toHex());
        // Seeded with a value that no row expects, so a validate() that left the string alone
        // would fail the comparison.
        QString text = QStringLiteral("stale");
        QVERIFY(d->validate(&text));
        QCOMPARE(text, check_text);
        QCOMPARE(d->output_flag(), 1);
        // A new descriptor belongs to no real PID yet: 8191 is 0x1FFF, the highest 13-bit PID,
        // which MPEG-TS reserves for null packets.
        QCOMPARE(d->pid_ref().pid, uint16_t(8191));
    }

    // Whether a payload is a valid instance of the tag's structure.
    void checks_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("valid");
        // A service payload is type, provider length, provider, name length, name. In 010100 the
        // provider takes the last byte, 00, and nothing is left for the name length.
        QTest::newRow("48 no room for the name length") << 0x48 << hex("010100") << false;
        QTest::newRow("48 name shorter than its length") << 0x48 << hex("0100054142") << false;
        // Surplus bytes are an error too: the name length is 1 but three bytes follow, so the two
        // lengths must account for the payload exactly.
        QTest::newRow("48 name longer than its length") << 0x48 << hex("010001414243") << false;
        QTest::newRow("48 two bytes") << 0x48 << hex("0100") << false;
        // Type 0x19, then two bytes "PR", then three bytes "ABC": 1 + 1 + 2 + 1 + 3 = 8, the size
        // of the payload.
        QTest::newRow("48 both names") << 0x48 << hex("1902505203414243") << true;
        // Two bytes of CA system id and two of PID are the minimum. Whatever follows these four
        // bytes is private data, as in the next row.
        QTest::newRow("09 three bytes") << 0x09 << hex("0100E0") << false;
        QTest::newRow("09 with private data") << 0x09 << hex("0100E064AABB") << true;
        QTest::newRow("40 empty") << 0x40 << QByteArray() << true;
        // 255 is the most that the one-byte length field can express.
        QTest::newRow("40 any bytes") << 0x40 << QByteArray(255, '\x10') << true;
        QTest::newRow("5F three bytes") << 0x5F << hex("000028") << false;
        QTest::newRow("5F five bytes") << 0x5F << hex("0000002800") << false;
        QTest::newRow("5F four bytes") << 0x5F << hex("00000028") << true;
    }
    void checks()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, payload);
        QFETCH(bool, valid);
        // The same verdict is asked for twice, from the free function on plain bytes and from a
        // descriptor holding them, so the two routes can't drift apart.
        QCOMPARE(txdvb_desc_check_payload(uint8_t(tag),
                                          reinterpret_cast<const uint8_t*>(payload.constData()),
                                          int(payload.size()), nullptr),
                 valid);
        QCOMPARE(make(uint8_t(tag), payload)->is_valid(), valid);
    }

    // The type and the two length bytes take 3 of the 255 payload bytes, which leaves 252 for both
    // names together. 126 + 126 just fits, and 127 + 126 = 253 is refused with a null pointer and
    // a message.
    void service_build_limits()
    {
        QString error;
        std::unique_ptr<txdesc48> d(txdesc48_build(0x19, QByteArray(126, 'S'), QByteArray(126, 'P'), &error));
        QVERIFY(d);
        QCOMPARE(int(d->length()), 255);
        QVERIFY(d->is_valid());
        // The builder takes the service name first, but the payload puts the provider first: type
        // 0x19, provider length 0x7e = 126, then the first 'P' (0x50).
        QCOMPARE(d->payload_bytes().left(3).toHex(), QByteArray("197e50"));
        // The name length sits after the type, the provider length and the 126 provider bytes, at
        // index 128.
        QCOMPARE(uint8_t(d->payload_bytes().at(2 + 126)), uint8_t(126));

        std::unique_ptr<txdesc48> none(txdesc48_build(0x19, QByteArray(127, 'S'), QByteArray(126, 'P'), &error));
        QVERIFY(!none);
        QCOMPARE(error, QStringLiteral("Суммарная длина имени программы и названия провайдера\nв "
                                       "dvb-кодировке не должна превышать 252 байта.\nПопробуйте "
                                       "уменьшить указанные поля."));

        // Only the sum of the lengths is limited, so a provider may be left out. Its length byte
        // is still written, as the 00 after the type.
        std::unique_ptr<txdesc48> empty_provider(txdesc48_build(1, "AB", QByteArray(), &error));
        QCOMPARE(empty_provider->payload_bytes().toHex(), QByteArray("0100024142"));
    }

    // Two readers work on the same payload: service_strings() decodes the names to text, while
    // parse_service() hands back the raw bytes with their selector byte.
    void service_readers()
    {
        // ISO/IEC 8859-5 (selector 0x01) and UTF-8 (0x15) names.
        const QByteArray name = QByteArray("\x01", 1) + QByteArray::fromHex("bfd5e0d2ebd9");
        const QByteArray provider = QByteArray("\x15", 1) + QStringLiteral("Провайдер").toUtf8();
        std::unique_ptr<txdesc48> d(txdesc48_build(0x02, name, provider, nullptr));
        uint8_t type = 0;
        QString n, p;
        QVERIFY(d->service_strings(&type, &n, &p));
        QCOMPARE(type, uint8_t(2));
        QCOMPARE(n, QStringLiteral("Первый"));
        QCOMPARE(p, QStringLiteral("Провайдер"));
        QByteArray nb, pb;
        QVERIFY(d->parse_service(&type, &nb, &pb));
        QCOMPARE(nb, name);
        QCOMPARE(pb, provider);

        // An invalid payload leaves the caller's variables; parse_strings clears them.
        auto bad = make(0x48, hex("0100054142"));
        type = 7;
        n = QStringLiteral("keep");
        p = QStringLiteral("keep");
        QVERIFY(!bad->service_strings(&type, &n, &p));
        QVERIFY(!bad->parse_service(&type, &nb, &pb));
        QCOMPARE(type, uint8_t(7));
        QCOMPARE(n, QStringLiteral("keep"));
        QCOMPARE(nb, name);
        const QByteArray b = hex("0100054142");
        // The name claims five bytes and only two follow. Unlike the two methods above, this
        // function resets its outputs before it fails, so type goes from 7 to 0 and both strings
        // end up empty.
        QVERIFY(!txdesc48_parse_strings(reinterpret_cast<const uint8_t*>(b.constData()), 5, &type, &n, &p));
        QCOMPARE(type, uint8_t(0));
        QVERIFY(n.isEmpty() && p.isEmpty());
    }

    // Covers the limit on private data, the reserved bits around the PID, and what the readers do
    // with their output arguments on failure.
    void ca_build_and_parse()
    {
        QString error = QStringLiteral("untouched");
        // The id and PID take four bytes, so 251 bytes of private data fill the payload to 255.
        // One more byte is refused below.
        std::unique_ptr<txdesc09> d(txdesc09_build(0x0B00, 0x0100, QByteArray(251, '\x5A'), &error));
        QVERIFY(d);
        // Success doesn't write to the error string, so a caller can't tell success from the text
        // and has to test the returned pointer.
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(int(d->length()), 255);
        // The three bits above the 13-bit PID are written as ones: 0xE000 | 0x0100 = 0xE100.
        QCOMPARE(d->payload_bytes().left(4).toHex(), QByteArray("0b00e100"));
        QVERIFY(!txdesc09_build(0x0B00, 0x0100, QByteArray(252, '\x5A'), &error));
        QCOMPARE(error, QStringLiteral("Длина данных, оределённых автором системы кодирования, не "
                                       "должна превышать 251 байт. Попробуйте уменьшить указанные "
                                       "поле."));

        std::unique_ptr<txdesc09> null_pid(txdesc09_build(0x0100, 8191, {}, nullptr));
        QCOMPARE(null_pid->payload_bytes().toHex(), QByteArray("0100ffff"));
        uint16_t id = 0, pid = 0;
        QByteArray priv("x");
        QVERIFY(null_pid->parse_ca(&id, &pid, &priv));
        QCOMPARE(pid, uint16_t(0x1FFF));
        QVERIFY(priv.isEmpty());
        QSet<uint16_t> pids;
        null_pid->add_pids(pids);
        // The null PID 8191 stands for "no PID" here, so add_pids() leaves it out of the set.
        QVERIFY(pids.isEmpty());

        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x09));
        fresh->add_pids(pids);
        // PID 0 isn't treated that way. A new CA descriptor has an all-zero payload and therefore
        // adds 0.
        QCOMPARE(pids, QSet<uint16_t>({0}));

        auto d100 = make(0x09, hex("0100E064"));
        // Starts with a foreign id to show that ca_system_ids() replaces the contents of the set.
        QSet<uint16_t> ids{5};
        QVERIFY(d100->ca_system_ids(ids));
        QCOMPARE(ids, QSet<uint16_t>({0x0100}));
        // add_pids() adds to what is there, and the set still holds 0 from the step before, so it
        // has to be emptied first.
        pids.clear();
        d100->add_pids(pids);
        QCOMPARE(pids, QSet<uint16_t>({100}));

        auto short_one = make(0x09, hex("0100E0"));
        QVERIFY(!short_one->ca_system_ids(ids));
        // On a payload that is too short the set is emptied as well as false returned, whereas
        // parse_ca() below leaves its outputs alone and id stays 1.
        QVERIFY(ids.isEmpty());
        id = 1;
        QVERIFY(!short_one->parse_ca(&id, &pid, &priv));
        QCOMPARE(id, uint16_t(1));
    }

    // Serializing puts eight bytes before the payload: PID, input index, tag, length. With the
    // flag set, the CA PID 100 (0x0064) moves into the PID field and the payload carries the null
    // PID instead. The descriptor's own PID 300 then doesn't appear. Without the flag the field
    // holds 300 (0x012c) and the payload stays as it was.
    void ca_serialize_with_pid()
    {
        auto d = make(0x09, hex("0100E064"));
        d->set_pid_ref({300, 2});
        const QByteArray flagged = d->serialize(true);
        QCOMPARE(flagged.toHex(), QByteArray("0064000000020904" "0100ffff"));
        int consumed = 0;
        std::unique_ptr<txdvb_desc> back(txdvb_desc_deserialize(
            reinterpret_cast<const uint8_t*>(flagged.constData()), int(flagged.size()), &consumed));
        QVERIFY(back);
        // Eight bytes of head and four of payload.
        QCOMPARE(consumed, 12);
        QCOMPARE(back->pid_ref().pid, uint16_t(100));
        // The input index survives the round trip, but the PID reference now holds the CA PID: 100
        // instead of 300.
        QCOMPARE(back->pid_ref().input_index, 2);
        uint16_t pid = 0;
        QVERIFY(back->parse_ca(nullptr, &pid, nullptr));
        QCOMPARE(pid, uint16_t(8191));
        QCOMPARE(d->serialize(false).toHex(), QByteArray("012c000000020904" "0100e064"));
        // a 255-byte payload keeps its CA_PID in the flagged form too
        auto full = make(0x09, hex("0100E064") + QByteArray(251, '\0'));
        // mid(8, 4) steps over the head to the id and PID of the payload. They still read 0xE064,
        // PID 100, not ffff as in the shorter case.
        QCOMPARE(full->serialize(true).mid(8, 4).toHex(), QByteArray("0100e064"));
    }

    // The input index weighs more than the CA system id: in0 sorts before in1 although its id is
    // FFFF against 0001. The CA PID plays no part in the order, but private data does.
    void ca_order()
    {
        auto in1 = make(0x09, hex("0001E010"));
        in1->set_pid_ref({40, 1});
        auto in0 = make(0x09, hex("FFFFE010"));
        in0->set_pid_ref({40, 0});
        QVERIFY(txdesc09_compare(in0.get(), in1.get()) < 0);
        QVERIFY(txdesc09_compare(in1.get(), in0.get()) > 0);
        auto other_pid = make(0x09, hex("FFFFE011"));
        other_pid->set_pid_ref({40, 0});
        // These two differ only in the CA PID, 0x10 against 0x11, and count as equal.
        QCOMPARE(txdesc09_compare(in0.get(), other_pid.get()), 0);
        std::set<ca_desc_key> keys;
        keys.insert(ca_desc_key(in1.get()));
        keys.insert(ca_desc_key(in0.get()));
        keys.insert(ca_desc_key(other_pid.get()));
        // Three inserts leave two keys, because other_pid equals in0. The first key is in0
        // although in1 was inserted earlier.
        QCOMPARE(int(keys.size()), 2);
        QCOMPARE(keys.begin()->desc, in0.get());
        // Null is accepted on either side: it sorts before a descriptor and equals another null.
        QVERIFY(txdesc09_compare(nullptr, in0.get()) < 0);
        QCOMPARE(txdesc09_compare(nullptr, nullptr), 0);
        auto more_private = make(0x09, hex("FFFFE01001"));
        more_private->set_pid_ref({40, 0});
        QVERIFY(txdesc09_compare(in0.get(), more_private.get()) < 0);
    }


    void network_name_text_round_trip_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("8859-5") << (QByteArray("\x01", 1) + QByteArray::fromHex("bfd5e0d2d0ef"));
        QTest::newRow("8859-1, three selector bytes")
            << (QByteArray::fromHex("100001") + QByteArray::fromHex("a1a2a3"));
    }
    // Decoding reports the code page it found, and encoding the text with that page must give back
    // the same bytes, selector included. The rows cover a selector of one byte and one of three.
    void network_name_text_round_trip()
    {
        QFETCH(QByteArray, payload);
        auto d = make(0x40, payload);
        int page = -1;
        const QString text = dvb_text_decode(payload, &page);
        QCOMPARE(txdesc40_name_text(d.get()), text);
        int used = -1, pos = -1;
        char32_t ch = 0;
        QByteArray out;
        QVERIFY(dvb_text_encode(text, page, &used, &pos, &ch, &out));
        // The encoder has to stay with the page it was asked for. Choosing another would change
        // the selector bytes even if the text were the same.
        QCOMPARE(used, page);
        QCOMPARE(out.toHex(), payload.toHex());
    }


    void specifier_captions_data() { TestSupport::specifierCaptionRows(); }
    // The caption depends on the common number format, so the row's base is set before the caption
    // is built, and 16 is put back afterwards. The payload must hold at least four bytes, which
    // are read as one big-endian number.
    void specifier_captions()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, base);
        QFETCH(QString, caption);
        set_common_format(base);
        QCOMPARE(txdesc5F_caption(get_u32_be(reinterpret_cast<const uint8_t*>(payload.constData()))),
                 caption);
        set_common_format(16);
    }


    // An entry is three letters and an audio type, four bytes in all. A new descriptor holds one
    // entry, "zxx" with type 0. Lengths 0, 3 and 6 aren't whole entries, while 252 = 63 * 4 is the
    // largest size that fits in 255.
    void iso_639_language()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x0A));
        QCOMPARE(fresh->payload_bytes().toHex(), QByteArray("7a787800"));
        for (int n : {0, 3, 6})
            QVERIFY(!make(0x0A, QByteArray(n, 'a'))->is_valid());
        QVERIFY(make(0x0A, QByteArray(252, 'a'))->is_valid());
        QCOMPARE(txdesc0A_audio_type_name(4, 255), QStringLiteral("Зарезервировано (reserved)"));
        QCOMPARE(txdesc0A_audio_type_name(255, 255), txdesc0A_audio_type_name(4, 255));
        QCOMPARE(txdesc0A_audio_type_english_name(255), QStringLiteral("reserved"));
    }

    // An entry is four bytes: a service id, then the visible flag in the top bit, five reserved
    // bits and a ten-bit channel number. Unlike the language descriptor, an empty list is valid
    // here.
    void logical_channels()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x83));
        QCOMPARE(int(fresh->length()), 0);
        QVERIFY(fresh->is_valid());
        QVERIFY(!fresh->has_details());
        QVERIFY(!make(0x83, hex("000103"))->is_valid());
        // The first entry gives 0x8000 | 0x7C00 | 1023 = 0xFFFF. The second is hidden with number
        // 0, so only the reserved bits remain: 0x7C00.
        QCOMPARE(txdesc83_payload({{0x0102, 1023, true}, {0x0304, 0, false}}).toHex(),
                 QByteArray("0102ffff03047c00"));
        // reserved zeros are read past and written back as ones; duplicates stay in order
        QVector<LcnEntry> entries;
        // In 0806 one reserved bit is set, and the reader must mask it off: 0x0806 & 0x3FF = 6.
        // The writer then sets all five, giving 7c06.
        const QByteArray in = hex("00050005" "00050806");
        QVERIFY(txdesc83_parse(reinterpret_cast<const uint8_t*>(in.constData()), 8, &entries));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].logical_number, uint16_t(6));
        QVERIFY(!entries[1].visible);
        QCOMPARE(txdesc83_payload(entries).toHex(), QByteArray("00057c0500057c06"));
    }

    void multilingual_service_name_data() { TestSupport::multilingualServiceNameRows(); }
    void multilingual_service_name()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, elements);
        auto d = make(0x5D, payload);
        // A row with zero elements stands for an invalid payload, so validity and a non-empty
        // parse result have to agree.
        QCOMPARE(d->is_valid(), elements > 0);
        QCOMPARE(int(txdesc5D_parse_elements(d->payload(), d->length()).size()), elements);
    }

    void multilingual_service_name_build()
    {
        QList<txdesc5D_element> list =
            txdesc5D_parse_elements(reinterpret_cast<const uint8_t*>("ENG\x00\x01X"), 6);
        QCOMPARE(list.size(), 1);
        QCOMPARE(iso639_code_to_qstring(list[0].language), QStringLiteral("eng"));
        QString error;
        std::unique_ptr<txdesc5D> d(txdesc5D_build(list, &error));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("656e67000158"));

        txdesc5D_element big;
        big.service_name = QByteArray(123, 'S');
        // Three language letters, two length bytes and 123 name bytes make 128. Two such elements
        // need 256, one more than a payload can hold.
        QCOMPARE(big.encode(nullptr).size(), 128);
        QVERIFY(!txdesc5D_build({big, big}, &error));
        QCOMPARE(error, QStringLiteral("Суммарная длина элементов дескриптора не может превышать "
                                       "255 байт.\nПопробуйте удалить один из элементов."));
        txdesc5D_element empty;
        QVERIFY(!txdesc5D_build({empty}, &error));
        QCOMPARE(error, QStringLiteral("Не задано имя программы"));
        // An empty list is refused like an element without a name.
        QVERIFY(!txdesc5D_build({}, &error));
    }

    // An entry takes 13 bytes. 19 entries make 247, the most that fits since 20 would need 260,
    // and 14 bytes are one entry and a stray byte. An empty payload is invalid here, unlike in the
    // logical channel descriptor.
    void local_time_offset()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x58));
        QCOMPARE(int(fresh->length()), 0);
        QVERIFY(!fresh->is_valid());
        QVERIFY(!make(0x58, QByteArray(14, 'x'))->is_valid());
        QVERIFY(make(0x58, QByteArray(13 * 19, 'x'))->is_valid());

        txdesc58_element reset;
        uint8_t bytes[13];
        QVERIFY(reset.encode(bytes));
        // RUS, region 0 with the reserved bit, +00:00, MJD 55197 00:00:00, +00:00
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 13).toHex(), QByteArray("52555302" "0000" "d79d000000" "0000"));

        // The fourth byte packs region, a reserved bit and polarity: 05 is region 1 (0x05 >> 2),
        // reserved bit clear, polarity 1. Encoding sets the reserved bit, so the same entry is
        // written with 07.
        const QByteArray entry = hex("727573" "05" "0300" "d79d123000" "0400");
        txdesc58_element e;
        QVERIFY(e.parse(reinterpret_cast<const uint8_t*>(entry.constData())));
        QCOMPARE(iso3166_code_to_qstring(e.country), QStringLiteral("RUS"));
        QCOMPARE(int(e.region), 1);
        QVERIFY(e.polarity);
        QVERIFY(e.encode(bytes));
        QCOMPARE(bytes[3], uint8_t(0x07));
        QVERIFY(!e.differs(e));
        QVERIFY(e.differs(reset));
    }

    // The country code of an entry: letters in upper case, anything else "?", and so written
    // again.
    void local_time_offset_country_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("lower case") << hex("727573") << hex("525553");
        QTest::newRow("digit") << hex("523153") << hex("523f53");
        // 0xD2 is 'R' with the top bit set. The bit isn't stripped to recover the letter; the
        // whole byte becomes "?".
        QTest::newRow("high bit") << hex("d25553") << hex("3f5553");
        QTest::newRow("zero and blank") << hex("002055") << hex("3f3f55");
    }

    void local_time_offset_country()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, written);
        // The reserved bit is already set in 02, so encoding changes nothing behind the code and
        // the rest of the entry can be compared as it stands.
        const QByteArray entry = code + hex("02" "0300" "d79d123000" "0400");
        txdesc58_element e;
        QVERIFY(e.parse(reinterpret_cast<const uint8_t*>(entry.constData())));
        uint8_t bytes[13];
        QVERIFY(e.encode(bytes));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 13), written + entry.mid(3));
    }


    // The payload is one flag byte followed by three-letter codes. The flag byte alone is valid,
    // but one or two bytes of a code are not.
    void country_availability()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x49));
        QCOMPARE(fresh->payload_bytes().toHex(), QByteArray("ff"));
        QVERIFY(fresh->is_valid());
        QVERIFY(!make(0x49, hex("FF5255"))->is_valid());
        QVERIFY(!make(0x49, hex("FF52"))->is_valid());

        bool allowed = false;
        QList<uint32_t> codes;
        // Only the top bit of the first byte carries meaning. The other seven are read past and
        // written as ones, so 80 comes back as ff and 01 as 7f.
        const QByteArray lower = hex("80727573");
        QVERIFY(txdesc49_parse(reinterpret_cast<const uint8_t*>(lower.constData()), 4, &allowed, &codes));
        QVERIFY(allowed);
        QCOMPARE(iso3166_code_to_qstring(codes.value(0)), QStringLiteral("RUS"));
        std::unique_ptr<txdesc49> back(txdesc49_build(allowed, codes, nullptr));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("ff525553"));
        const QByteArray one = hex("01525553");
        // Reuses the list from the first parse. The rebuilt payload has a single country, so
        // parsing replaces the list instead of adding to it.
        QVERIFY(txdesc49_parse(reinterpret_cast<const uint8_t*>(one.constData()), 4, &allowed, &codes));
        QCOMPARE(std::unique_ptr<txdesc49>(txdesc49_build(allowed, codes, nullptr))->payload_bytes().toHex(),
                 QByteArray("7f525553"));

        QString error;
        // The flag byte and 84 codes take 1 + 84 * 3 = 253 bytes. An 85th code would make 256,
        // beyond the one-byte length.
        const QList<uint32_t> many(84, codes.value(0));
        std::unique_ptr<txdesc49> full(txdesc49_build(true, many, &error));
        QCOMPARE(int(full->length()), 253);
        QVERIFY(!txdesc49_build(true, many + QList<uint32_t>{codes.value(0)}, &error));
        QCOMPARE(error, QStringLiteral("Дескриптор не может содержать более 84 элементов"));
        // no code and two-letter codes are refused rather than written as "??" or a zero byte
        QVERIFY(!txdesc49_build(true, {0}, &error));
        QVERIFY(error.startsWith(QStringLiteral("Введите 3 латинских символа")));
        QVERIFY(!txdesc49_build(true, {iso3166_code_from_qstring(QStringLiteral("RU"))}, &error));
    }

    // Three positions are written as upper-case letters, anything else as "?".
    void country_availability_build_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("letters") << hex("727573") << hex("525553");
        QTest::newRow("digit") << hex("523153") << hex("523f53");
        QTest::newRow("question marks") << hex("3f3f3f") << hex("3f3f3f");
        QTest::newRow("control bytes") << hex("01027f") << hex("3f3f3f");
    }

    void country_availability_build()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, written);
        const auto* c = reinterpret_cast<const uint8_t*>(code.constData());
        // A code is held as one number with the first letter highest, so "rus" becomes 0x727573.
        const uint32_t packed = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        QString error = QStringLiteral("untouched");
        std::unique_ptr<txdesc49> d(txdesc49_build(false, {packed}, &error));
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(d->payload_bytes(), hex("7f") + written);
        QVERIFY(d->is_valid());
    }


};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestDescTags)
#include "test_desc_tags.moc"
