// Descriptors the program builds, put into sections by the tests' own section module and decoded
// by tshark with CRC verification: what tshark reads is what was put in.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

// Gives the whole descriptor, tag and length included, because this string is all that the section
// script receives about it.
QString raw_hex(const txdvb_desc* d)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length()).toHex());
}

// Returns an empty array when the text cannot be encoded in the given page; the position and
// character reported by the encoder are dropped. A failed name then shows up later as a mismatch
// with what tshark reads.
QByteArray encoded(const QString& text, int page)
{
    int used = 0, pos = 0;
    char32_t ch = 0;
    QByteArray out;
    if (!dvb_text_encode(text, page, &used, &pos, &ch, &out))
        return {};
    return out;
}

QJsonArray hex_list(const QList<const txdvb_desc*>& descs)
{
    QJsonArray list;
    for (const txdvb_desc* d : descs)
        list.append(raw_hex(d));
    return list;
}

// Runs the section script inside the Python helper. The run name makes its main block execute, and
// sys.argv is replaced so that it sees no arguments but its own name. The request travels as JSON
// with the output path under "out".
bool write_ts(const QString& file, const QJsonArray& tables)
{
    bool ok = false;
    TestSupport::runPython(QStringLiteral("import runpy, sys; sys.argv=['si_sections']; "
                                          "runpy.run_path('%1', run_name='__main__')")
                               .arg(QStringLiteral(HEK_SOURCE_DIR "/tests/support/si_sections.py")),
                           QJsonDocument(QJsonObject{{"out", file}, {"tables", tables}}).toJson(),
                           &ok);
    return ok;
}

// Fills only the "descriptors" list of a table. Tables whose descriptors belong to an elementary
// stream or a transport stream entry are built by hand in the second case.
QJsonObject table(const char* kind, const QList<const txdvb_desc*>& descs)
{
    QJsonArray list;
    for (const txdvb_desc* d : descs)
        list.append(raw_hex(d));
    return QJsonObject{{"kind", kind}, {"descriptors", list}};
}

}  // namespace

class TestDescOracle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The code pages must exist before the first text is encoded.
    void initTestCase() { dvb_cp_create_all(); }

    void tshark_reads_what_was_built()
    {
        const QString name5 = QStringLiteral("Первый канал");
        // The check mark is not in ISO 8859-5, so this name needs UTF-8; one service descriptor
        // thus carries two strings in different encodings.
        const QString provider8 = QStringLiteral("Провайдер ✓");
        std::unique_ptr<txdesc48> svc(txdesc48_build(0x19, encoded(name5, 5), encoded(provider8, dvb_cp_id_utf8), nullptr));
        QVERIFY(svc && svc->is_valid());
        QCOMPARE(encoded(name5, 5).at(0), char(1));  // the 8859-5 selector
        std::unique_ptr<txdesc09> ecm(txdesc09_build(0x0B00, 0x0100, QByteArray::fromHex("a1b2"), nullptr));
        // 8191 is 0x1FFF, the largest 13-bit PID, so every PID bit is set next to the three
        // reserved bits.
        std::unique_ptr<txdesc09> emm(txdesc09_build(0x0500, 8191, {}, nullptr));
        std::unique_ptr<txdvb_desc> net(txdvb_desc_create(0x40));
        QVERIFY(net->set_payload(encoded(QStringLiteral("Сеть Север"), 5)));
        std::unique_ptr<txdvb_desc> pds(txdvb_desc_create(0x5F));
        QVERIFY(pds->set_payload(QByteArray::fromHex("0000233a")));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("desc.ts"));
        const QJsonObject req{
            {"out", file},
            {"tables", QJsonArray{table("sdt", {svc.get(), pds.get()}), table("pmt", {ecm.get()}),
                                  table("cat", {emm.get()}), table("nit", {net.get()})}}};
        bool ok = false;
        TestSupport::runPython(QStringLiteral("import runpy, sys; sys.argv=['si_sections']; "
                                              "runpy.run_path('%1', run_name='__main__')")
                                   .arg(QStringLiteral(HEK_SOURCE_DIR "/tests/support/si_sections.py")),
                               QJsonDocument(req).toJson(), &ok);
        QVERIFY(ok);
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        using TestSupport::fieldValues;
        // Five values for four requested tables: a change in the script that adds or drops a
        // section breaks this line too.
        QCOMPARE(fieldValues(fields, "mpeg_sect.crc.status"), QStringList({"1", "1", "1", "1", "1"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.svc.type"), QStringList({"0x19"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.svc.svc_name"), QStringList({name5}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.svc.provider_name"), QStringList({provider8}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.private_data_specifier.id"), QStringList({"0x0000233a"}));
        // Values come back in the order of the tables in the request: the PMT's descriptor first,
        // then the CAT's.
        QCOMPARE(fieldValues(fields, "mpeg_descr.ca.sys_id"), QStringList({"0x0b00", "0x0500"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.ca.pid"), QStringList({"0x0100", "0x1fff"}));
        // The three bits above the PID are written as ones: PID 0x0100 is stored as E1 00, which
        // splits into 7 and 0x0100.
        QCOMPARE(fieldValues(fields, "mpeg_descr.ca.reserved"), QStringList({"0x0007", "0x0007"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.net_name.name"), QStringList({QStringLiteral("Сеть Север")}));
    }

    // The element lists: languages in the PMT, local time offsets in the TOT, country
    // availability in the SDT and logical channels in the NIT.
    void tshark_reads_element_lists()
    {
        std::unique_ptr<txdvb_desc> eng(txdvb_desc_create(0x0A));
        QVERIFY(eng->set_payload(QByteArray::fromHex("656e6702")));
        std::unique_ptr<txdvb_desc> rus(txdvb_desc_create(0x0A));
        // The explicit length takes the three letters and the type byte but not the literal's
        // terminator.
        QVERIFY(rus->set_payload(QByteArray("rus\x03", 4)));

        txdesc58_element e;
        e.country = iso3166_code_from_qstring(QStringLiteral("UKR"));
        e.region = 5;
        e.polarity = false;
        // Offsets are BCD hours and minutes: 0x0200 is 02:00, read back as 7200 seconds, and
        // 0x0300 is 03:00, or 10800.
        e.offset = 0x0200;
        const uint8_t change[5] = {0xE0, 0x7C, 0x03, 0x00, 0x00};  // MJD 57468, 03:00:00
        std::memcpy(e.time_of_change, change, 5);
        e.next_offset = 0x0300;
        // One entry is 3 bytes of country, 1 of region and flags, 2 of offset, 5 of change time
        // and 2 of next offset, 13 in all.
        uint8_t entry[13];
        QVERIFY(e.encode(entry));
        std::unique_ptr<txdvb_desc> lto(txdvb_desc_create(0x58));
        QVERIFY(lto->set_payload(entry, 13));

        std::unique_ptr<txdesc49> avail(txdesc49_build(
            false, {iso3166_code_from_qstring(QStringLiteral("RUS")), iso3166_code_from_qstring(QStringLiteral("UKR"))},
            nullptr));
        QVERIFY(avail);
        std::unique_ptr<txdvb_desc> lcn(txdvb_desc_create(0x83));
        // Each element is a service id, a channel number and the visible flag. 1023 is the largest
        // number that fits in 10 bits, and the second element has the flag off, so both flag
        // values are covered.
        QVERIFY(lcn->set_payload(txdesc83_payload({{0x0102, 1023, true}, {0x0304, 7, false}})));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lists.ts"));
        // Language descriptors go into the elementary stream loop of the PMT and channel numbers
        // into the transport stream loop of the NIT, so the outer lists stay empty.
        QJsonObject pmt{{"kind", "pmt"}, {"descriptors", QJsonArray()},
                        {"es_descriptors", hex_list({eng.get(), rus.get()})}};
        QJsonObject nit{{"kind", "nit"}, {"descriptors", QJsonArray()},
                        {"ts_descriptors", hex_list({lcn.get()})}};
        QVERIFY(write_ts(file, QJsonArray{pmt, table("tot", {lto.get()}), table("sdt", {avail.get()}), nit}));
        bool ok = false;
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        using TestSupport::fieldValues;
        QCOMPARE(fieldValues(fields, "mpeg_sect.crc.status"), QStringList({"1", "1", "1", "1", "1"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.lang.code"), QStringList({"eng", "rus"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.lang.type"), QStringList({"0x02", "0x03"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.country_code"), QStringList({"UKR"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.region_id"), QStringList({"0x05"}));
        // Region, reserved bit and polarity share one byte: region 5 shifted left by two is 0x14,
        // the reserved bit adds 2 and polarity 0 adds nothing, giving 0x16.
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.reserved"), QStringList({"0x01"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.polarity"), QStringList({"0x00"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.offset"), QStringList({"7200.000000000"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.local_time_offset.next_time_offset"), QStringList({"10800.000000000"}));
        // The time of change as Python's datetime reads the MJD and the BCD time.
        const QByteArray expected = TestSupport::runPython(QStringLiteral(
            "import datetime\n"
            "t = datetime.datetime(1858, 11, 17) + datetime.timedelta(days=0xE07C, hours=3)\n"
            "print(t.strftime('%b ') + '%2d' % t.day + t.strftime(', %Y %H:%M:%S'), end='')"));
        // Day 57468 counted from 17 November 1858 is 21 March 2016, so the expected text is "Mar
        // 21, 2016 03:00:00". Only the start is compared, which leaves room for anything tshark
        // prints after the time.
        const QStringList when = fieldValues(fields, "mpeg_descr.local_time_offset.time_of_change");
        // A failed comparison leaves the function here, so the indexing below cannot run on an
        // empty list.
        QCOMPARE(when.size(), 1);
        QVERIFY2(when[0].startsWith(QString::fromLatin1(expected)), qPrintable(when[0] + " / " + expected));
        QCOMPARE(fieldValues(fields, "mpeg_descr.country_avail.avail_flag"), QStringList({"0x00"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.country_avail.country_code"), QStringList({"RUS", "UKR"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.nordig.lcd.svc_list.id"), QStringList({"0x0102", "0x0304"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.nordig.lcd.svc_list.visible"), QStringList({"0x0001", "0x0000"}));
        QStringList numbers;
        // The mask keeps the 10 bits of the channel number, so the check does not depend on any
        // higher bits in the printed value.
        for (const QString& v : fieldValues(fields, "mpeg_descr.nordig.lcd.svc_list.lcn"))
            numbers << QString::number(v.toUInt(nullptr, 16) & 0x3FF);
        QCOMPARE(numbers, QStringList({"1023", "7"}));
    }
};

QTEST_MAIN(TestDescOracle)
#include "test_desc_oracle.moc"
