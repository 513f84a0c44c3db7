/*
 * Checks the tables that turn numeric ids into text: CA systems, stream types, service types with
 * their icons, and descriptor tags. The CA table is state shared by the slots, and
 * dvb_ca_names_init() fills it. Qt Test runs slots in declaration order, so ca_before_init() has
 * to stay ahead of ca_table(), and ca_lookup() reads the table that ca_table() left filled. The
 * other names are checked as plain functions of a number. The last slot rebuilds the CA table
 * under translators that mark their texts, then puts the untranslated names back.
 */
#include <QtTest>

#include <QTranslator>

#include "core/dvb_tag.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/names/dvb_names.h"

namespace {

// A catalogue that marks every text of one context.
class MarkingTranslator : public QTranslator
{
public:
    // Keeps the pointer and doesn't copy the text, so the string must outlive the translator. The
    // literals used below do.
    explicit MarkingTranslator(const char* context) : m_context(context) {}
    // No catalogue file is loaded, so the base class would report itself empty. Answering false
    // makes installTranslator() treat this one like a loaded catalogue.
    bool isEmpty() const override { return false; }
    // A null string for a foreign context means "not found", and Qt then goes on to the next
    // translator and at last to the source text. For its own context, "Canal Plus" becomes "[Canal
    // Plus]", which shows whether a text was looked up under that context.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, m_context) != 0)
            return {};
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }

private:
    const char* m_context;
};

}  // namespace

class TestDvbNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Asking early is allowed: the list is empty and an id that has a name later, 0x0B00, gives
    // the general text. This holds only until the first dvb_ca_names_init() in the process.
    void ca_before_init()
    {
        QVERIFY(dvb_ca_names().isEmpty());
        QCOMPARE(dvb_ca_system_name(0x0B00), QStringLiteral("Unknown CA system"));
    }

    void ca_table()
    {
        dvb_ca_names_init();
        // The second call is deliberate: the size check below then shows that the table is rebuilt
        // and not appended to, which would give 216 entries.
        dvb_ca_names_init();
        const QList<txdvb_attrs::tca_system>& list = dvb_ca_names();
        QCOMPARE(list.size(), 108);
        // the ranges cover every id once, in order
        uint32_t next = 0;
        // Each range has to start right where the one before ended, which rules out gaps and
        // overlaps together. Ids without a known system therefore lie in a range too, and its name
        // must not be empty.
        for (const txdvb_attrs::tca_system& r : list) {
            QCOMPARE(uint32_t(r.first), next);
            QVERIFY(r.last >= r.first);
            QVERIFY(!r.name.isEmpty());
            // Counted in 32 bits because the last range ends at 0xFFFF, and the next value,
            // 0x10000, would wrap to 0 in 16 bits.
            next = uint32_t(r.last) + 1;
        }
        QCOMPARE(next, 0x10000u);
        QCOMPARE(list[8].first, uint16_t(0x0100));
        QCOMPARE(list[8].name, QStringLiteral("Canal Plus"));
        QCOMPARE(list[4].name, QString::fromUtf8("OMA DRM Content Format – MPEG-2 TS Profile: MDCF"));
    }

    void ca_lookup_data()
    {
        // The rows aim at range edges. 0B00 and 0BFF share one name, while 4AF7 is a single id
        // with a different name from 4AF6 before it and 4B01 after it, so a range drawn too wide
        // would show up here.
        QTest::addColumn<int>("id");
        // Rows may give plain literals for this column: Qt Test turns a const char* into a
        // QString.
        QTest::addColumn<QString>("name");
        QTest::newRow("0B00") << 0x0B00 << "Norwegian Telekom";
        QTest::newRow("0BFF") << 0x0BFF << "Norwegian Telekom";
        QTest::newRow("4AF7") << 0x4AF7 << "MSA";
        QTest::newRow("4B01") << 0x4B01 << "Tongfang CAS";
        QTest::newRow("4AF6") << 0x4AF6 << "Tongfang CAS";
        QTest::newRow("0050") << 0x0050 << "Unknown CA system";
        QTest::newRow("FFFF") << 0xFFFF << "Unknown CA system";
        QTest::newRow("0000") << 0x0000 << "Unknown CA system";
        QTest::newRow("4347") << 0x4347 << "Crypton";
        QTest::newRow("5604") << 0x5604 << "Verimatrix, Inc. #4";
        QTest::newRow("0D00") << 0x0D00 << "CrytoWorks (Irdeto)";
    }
    void ca_lookup()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QCOMPARE(dvb_ca_system_name(uint16_t(id)), name);
    }

    // Checks the edges of the ranges and the single values that stand out from them. Numbers above
    // 255 are cut to their low byte in the stream and service lookups, so 0x11B is read as 0x1B
    // and 0x102 as 0x02.
    void number_names()
    {
        const QString reserved =
            QStringLiteral("0x1A-0x7F ITU-T Rec. H.222.0 or ISO/IEC 13818-1 Reserved");
        QCOMPARE(dvb_stream_type_name(0x1A), reserved);
        QCOMPARE(dvb_stream_type_name(0x7F), reserved);
        QCOMPARE(dvb_stream_type_name(0x80), QStringLiteral("User defined type"));
        QCOMPARE(dvb_stream_type_name(0xFF), QStringLiteral("User defined type"));
        // 0x1B lies inside the span that the reserved text claims, 0x1A-0x7F, yet has a name of
        // its own, so it must take precedence over the range.
        QCOMPARE(dvb_stream_type_name(0x1B), QStringLiteral("MPEG 4 stream"));
        QCOMPARE(dvb_stream_type_name(0x11B), QStringLiteral("MPEG 4 stream"));
        QCOMPARE(dvb_stream_type_name(0x00), QStringLiteral("ITU-T or ISO/IEC Reserved"));
        QCOMPARE(dvb_stream_type_name(0x19),
                 QStringLiteral("Metadata carried in ISO/IEC 13818-6 Synchronized Download Protocol"));
        QCOMPARE(dvb_stream_type_name(0x0F),
                 QStringLiteral("ISO/IEC 13818-7 Audio with ADTS transport syntax"));

        QCOMPARE(dvb_service_type_name(0x01), QStringLiteral("Digital TV"));
        QCOMPARE(dvb_service_type_name(0x10), QStringLiteral("DVB MHP"));
        QCOMPARE(dvb_service_type_name(0x0A), QStringLiteral("FM Radio"));
        // Both ends of the byte are unknown, while 0xFE, right below the top, is user defined.
        QCOMPARE(dvb_service_type_name(0xFF), QStringLiteral("Unknown type"));
        QCOMPARE(dvb_service_type_name(0x00), QStringLiteral("Unknown type"));
        QCOMPARE(dvb_service_type_name(0x11), QStringLiteral("Unknown type"));
        QCOMPARE(dvb_service_type_name(0xFE), QStringLiteral("User defined type"));
        QCOMPARE(dvb_service_type_name(0x102), QStringLiteral("Digital radio"));

        QCOMPARE(dvb_descriptor_tag_name(0x13), QStringLiteral("Unknown"));
        QCOMPARE(dvb_descriptor_tag_name(0x3F), QStringLiteral("Unknown"));
        QCOMPARE(dvb_descriptor_tag_name(0x79), QStringLiteral("Unknown"));
        QCOMPARE(dvb_descriptor_tag_name(0x82), QStringLiteral("User defined type"));
        // 0x83 is named although its neighbour 0x82 gets the general user-defined text.
        QCOMPARE(dvb_descriptor_tag_name(0x83), QStringLiteral("Logical Channel Number"));
        QCOMPARE(dvb_descriptor_tag_name(0xFF), QStringLiteral("forbidden"));
        QCOMPARE(dvb_descriptor_tag_name(0x48), QStringLiteral("service"));
        QCOMPARE(dvb_descriptor_tag_name(0x4F), QStringLiteral("time_shifted_event"));
        QCOMPARE(dvb_descriptor_tag_name(0x12), QStringLiteral("IBP"));
        QCOMPARE(dvb_descriptor_tag_name(0x1B), QStringLiteral("MPEG 4 video"));
        // Counts the tags that have a name of their own over the whole byte range, leaving out the
        // three general texts. An entry lost or added at a tag not checked above changes the
        // total; a mere change of wording doesn't.
        int named = 0;
        for (unsigned t = 0; t < 256; ++t) {
            const QString n = dvb_descriptor_tag_name(t);
            if (n != QStringLiteral("Unknown") && n != QStringLiteral("User defined type") &&
                n != QStringLiteral("forbidden"))
                ++named;
        }
        QCOMPARE(named, 90);
    }

    // The short form folds several long names into one word: 04 and 0F both give "Audio", and 00,
    // 1A and 7F give "Reserved type". Types such as 06 and 19 keep their full text, and 10F is cut
    // to its low byte.
    void stream_short_names_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("00") << 0x00 << "Reserved type";
        QTest::newRow("02") << 0x02 << "Video";
        QTest::newRow("04") << 0x04 << "Audio";
        QTest::newRow("06") << 0x06
                            << "ITU-T Rec. H.222.0 or ISO/IEC 13818-1 PES packets containing "
                               "private data";
        QTest::newRow("0B") << 0x0B << "ISO/IEC 13818-6 B";
        QTest::newRow("0D") << 0x0D << "ISO/IEC 13818-6 D";
        QTest::newRow("0E") << 0x0E << "ITU-T Rec. H.222.0 or ISO/IEC 13818-1 auxiliary";
        QTest::newRow("0F") << 0x0F << "Audio";
        QTest::newRow("19") << 0x19
                            << "Metadata carried in ISO/IEC 13818-6 Synchronized Download "
                               "Protocol";
        QTest::newRow("1A") << 0x1A << "Reserved type";
        QTest::newRow("1B") << 0x1B << "MPEG 4 stream";
        QTest::newRow("7F") << 0x7F << "Reserved type";
        QTest::newRow("80") << 0x80 << "User defined type";
        QTest::newRow("10F as 0F") << 0x10F << "Audio";
    }
    void stream_short_names()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(dvb_stream_type_short_name(unsigned(type)), name);
    }

    // Each named tag is the tag the standard's table gives that name, so a name in code and a
    // name on screen cannot part.
    void named_tags_data()
    {
        // The constants are cast to int because Qt Test requires a row's value to have exactly the
        // type of its column.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("name");
        QTest::newRow("ca") << int(dvb_tag::ca) << "CA";
        QTest::newRow("iso_639_language") << int(dvb_tag::iso_639_language) << "ISO 639 language";
        QTest::newRow("network_name") << int(dvb_tag::network_name) << "network name";
        QTest::newRow("satellite_delivery_system") << int(dvb_tag::satellite_delivery_system)
                                                   << "satellite delivery system";
        QTest::newRow("cable_delivery_system") << int(dvb_tag::cable_delivery_system)
                                               << "cable delivery system";
        QTest::newRow("service") << int(dvb_tag::service) << "service";
        QTest::newRow("country_availability") << int(dvb_tag::country_availability)
                                              << "country availability";
        QTest::newRow("short_event") << int(dvb_tag::short_event) << "short event";
        QTest::newRow("extended_event") << int(dvb_tag::extended_event) << "extended event";
        QTest::newRow("content") << int(dvb_tag::content) << "content";
        QTest::newRow("parental_rating") << int(dvb_tag::parental_rating) << "parental rating";
        QTest::newRow("local_time_offset") << int(dvb_tag::local_time_offset)
                                           << "local time offset";
        QTest::newRow("terrestrial_delivery_system") << int(dvb_tag::terrestrial_delivery_system)
                                                     << "terrestrial delivery system";
        QTest::newRow("multilingual_service_name") << int(dvb_tag::multilingual_service_name)
                                                   << "multilingual service name";
        QTest::newRow("private_data_specifier") << int(dvb_tag::private_data_specifier)
                                                << "private data specifier";
        QTest::newRow("logical_channel") << int(dvb_tag::logical_channel)
                                         << "Logical Channel Number";
        QTest::newRow("forbidden") << int(dvb_tag::forbidden) << "forbidden";
    }
    void named_tags()
    {
        QFETCH(int, tag);
        QFETCH(QString, name);
        QCOMPARE(dvb_descriptor_tag_name(unsigned(tag)), name);
    }

    // The second argument adds "_scrambled" to the icon name. A type without an icon of its own,
    // such as 0x19, falls back to the unknown one and still gets the suffix, and 0x101 is read as
    // 1.
    void service_icons()
    {
        QCOMPARE(dvb_service_type_icon_name(1, false), QStringLiteral("tv_service"));
        QCOMPARE(dvb_service_type_icon_name(2, true), QStringLiteral("radio_service_scrambled"));
        QCOMPARE(dvb_service_type_icon_name(0x19, true),
                 QStringLiteral("unknown_service_scrambled"));
        QCOMPARE(dvb_service_type_icon_name(0x101, false), QStringLiteral("tv_service"));
    }

    // The names are translated while the table is built, so dvb_ca_names_init() is repeated after
    // each change of translators before the names are read again. An entry made by its default
    // constructor goes through the same translation.
    void ca_names_translated()
    {
        const txdvb_attrs::tca_system plain;
        QCOMPARE(plain.first, uint16_t(0));
        QCOMPARE(plain.last, uint16_t(0));
        QCOMPARE(plain.name, QStringLiteral("Unknown CA system"));

        MarkingTranslator other("DvbTreeItem");
        MarkingTranslator own("tca_system");
        QCoreApplication::installTranslator(&other);
        dvb_ca_names_init();
        // A translator for another context is installed, so the name must stay plain. This catches
        // texts looked up under the wrong context.
        QCOMPARE(dvb_ca_system_name(0x0100), QStringLiteral("Canal Plus"));
        // Qt asks the translator installed last first, so this one answers for its context even
        // with the other still in place.
        QCoreApplication::installTranslator(&own);
        dvb_ca_names_init();
        QCOMPARE(dvb_ca_system_name(0x0100), QStringLiteral("[Canal Plus]"));
        QCOMPARE(dvb_ca_system_name(0x0050), QStringLiteral("[Unknown CA system]"));
        QCOMPARE(txdvb_attrs::tca_system().name, QStringLiteral("[Unknown CA system]"));
        QCoreApplication::removeTranslator(&own);
        QCoreApplication::removeTranslator(&other);
        // Rebuilt only after both translators are gone. Without this step the table would keep the
        // bracketed names.
        dvb_ca_names_init();
        QCOMPARE(dvb_ca_system_name(0x0100), QStringLiteral("Canal Plus"));
    }
};

// The main() made here creates the application object, which installTranslator() needs.
QTEST_MAIN(TestDvbNames)
#include "test_dvb_names.moc"
