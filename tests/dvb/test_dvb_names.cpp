#include <QtTest>

#include "dvb/names/dvb_ca_names.h"

class TestDvbNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ca_before_init()
    {
        QVERIFY(dvb_ca_names().isEmpty());
        QCOMPARE(dvb_ca_system_name(0x0B00), QStringLiteral("Unknown CA system"));
    }

    void ca_table()
    {
        dvb_ca_names_init();
        dvb_ca_names_init();
        const QList<txdvb_attrs::tca_system>& list = dvb_ca_names();
        QCOMPARE(list.size(), 108);
        // the ranges cover every id once, in order
        uint32_t next = 0;
        for (const txdvb_attrs::tca_system& r : list) {
            QCOMPARE(uint32_t(r.first), next);
            QVERIFY(r.last >= r.first);
            QVERIFY(!r.name.isEmpty());
            next = uint32_t(r.last) + 1;
        }
        QCOMPARE(next, 0x10000u);
        QCOMPARE(list[8].first, uint16_t(0x0100));
        QCOMPARE(list[8].name, QStringLiteral("Canal Plus"));
        QCOMPARE(list[4].name, QString::fromUtf8("OMA DRM Content Format – MPEG-2 TS Profile: MDCF"));
    }

    void ca_lookup_data()
    {
        QTest::addColumn<int>("id");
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
};

QTEST_MAIN(TestDvbNames)
#include "test_dvb_names.moc"
