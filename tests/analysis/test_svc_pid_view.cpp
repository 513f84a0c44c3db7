/*
 * Tests how a service gets its shown name from its SDT descriptors, and how svc_list_pid_view
 * sorts the PIDs of a service list into reserved, used and unused ones. A data row gives
 * descriptors in hex or names a fixture; the test builds the records from it, calls the model and
 * compares the result. usageText and setText first turn the map and the sets into text of a fixed
 * form. dvb_cp_create_all runs once before the first test and dvb_cp_free_all after the last.
 */
#include <QtTest>

#include <memory>

#include "analysis/model/svc_pid_view.h"
#include "core/service/svc_model.h"
#include "dvb/text/dvb_text.h"
#include "support/svc_fixtures.h"

using namespace SvcFixtures;

namespace {

using ListPtr = std::unique_ptr<svc_list, ListDeleter>;

// "pid:kind/pn/ca/type/spid" for every use, in map order.
QString usageText(const svc_pid_usage_map& usage)
{
    QStringList out;
    for (auto it = usage.cbegin(); it != usage.cend(); ++it)
        for (const svc_pid_usage& u : it.value())
            out << QStringLiteral("%1:%2/%3/%4/%5/%6")
                       .arg(it.key(), 0, 16)
                       .arg(u.kind)
                       .arg(u.programme_number, 0, 16)
                       .arg(u.ca_system_id, 0, 16)
                       .arg(u.stream_type)
                       .arg(u.stream_pid, 0, 16);
    return out.join(' ');
}

// A QSet has no fixed order, so the values are sorted as numbers before they become hex: {0x10,
// 0x1} gives "1,10".
QString setText(const QSet<uint16_t>& set)
{
    QList<uint16_t> l = set.values();
    std::sort(l.begin(), l.end());
    QStringList out;
    for (uint16_t v : l)
        out << QString::number(v, 16);
    return out.join(',');
}

// The PID is stored without a range check, so a test can put in the null PID 8191, or 9000, which
// does not fit in 13 bits.
void addExtra(svc_list* l, uint16_t pid)
{
    svc_expid* e = svc_expid_new();
    e->pid = pid;
    svc_list_append(&l->expids, e);
}

}  // namespace

class TestSvcPidView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }

    void names_data()
    {
        QTest::addColumn<QByteArrayList>("sdt");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QByteArrayList{"0a04656e6700"} << "Pn 0x0101";
        QTest::newRow("empty loop") << QByteArrayList{} << "Pn 0x0101";
        // length 6 with provider 5: the lengths do not add up
        QTest::newRow("bad lengths skipped")
            << QByteArrayList{"4806010541424344", serviceDescriptorHex("P", "Good")}
            << "Good";
        QTest::newRow("empty name skipped")
            << QByteArrayList{serviceDescriptorHex("P", ""), serviceDescriptorHex("", "Two")}
            << "Two";
        QTest::newRow("first wins")
            << QByteArrayList{serviceDescriptorHex("P", "One"), serviceDescriptorHex("", "Two")}
            << "One";
        QTest::newRow("markup kept plain")
            << QByteArrayList{serviceDescriptorHex("", "<b>&amp;")} << "<b>&amp;";
    }
    void names()
    {
        QFETCH(QByteArrayList, sdt);
        QFETCH(QString, name);
        std::unique_ptr<svc_service, decltype(&svc_service_free)> s(
            svc_service_new(0x0101, nullptr), &svc_service_free);
        for (const QByteArray& h : sdt)
            svc_list_append(&s->sdt_descs, desc(h.constData()));
        QCOMPARE(svc_service_display_name(s.get()), name);
    }

    void invalid_records()
    {
        QCOMPARE(svc_service_display_name(nullptr), QStringLiteral("No name"));
        svc_service* s = svc_service_new(0xABCD, nullptr);
        QCOMPARE(svc_service_default_name(s), QStringLiteral("Pn 0xABCD"));
        // A wrong magic makes the record count as invalid, with the same text as for null. It is
        // put back before svc_service_free gets the record.
        s->magic = 0;
        QCOMPARE(svc_service_default_name(s), QStringLiteral("No name"));
        s->magic = SVC_SERVICE_MAGIC;
        svc_service_free(s);
        uint8_t type = 0;
        QString n, p;
        std::unique_ptr<svc_desc, decltype(&svc_desc_free)> d(
            desc(serviceDescriptorHex("Prov", "Name").constData()), &svc_desc_free);
        QVERIFY(svc_desc_service_names(d.get(), &type, &n, &p));
        QCOMPARE(type, uint8_t(1));
        QCOMPARE(n, QStringLiteral("Name"));
        QCOMPARE(p, QStringLiteral("Prov"));
        // Tag 0x48 with two bytes: type 1 and provider length 0, but no byte left for the name
        // length, so the names are refused.
        std::unique_ptr<svc_desc, decltype(&svc_desc_free)> shortOne(desc("48020100"),
                                                                    &svc_desc_free);
        QVERIFY(!svc_desc_service_names(shortOne.get(), &type, &n, &p));
    }

    // In the usage column PIDs, programme and CA system are hex, kind and stream type decimal:
    // 200:3/4/0/27/200 is stream type 0x1B of programme 4 on PID 0x200. The count is of distinct
    // PIDs over the three results, not of uses.
    void pid_view_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("reserved");
        QTest::addColumn<QString>("unused");
        QTest::addColumn<bool>("nullPid");
        QTest::addColumn<int>("count");
        QTest::newRow("shared PMT") << "shared"
                                    << "100:1/1/0/0/0 100:1/2/0/0/0 101:3/1/0/2/101"
                                    << "" << "" << false << 2;
        // The CA descriptor sits in the stream's own loop, so the use of PID 0x100 also carries
        // that stream's type 2 and PID 0x201. 0xe100 without its top three bits is 0x100.
        QTest::newRow("stream CA") << "stream ca"
                                   << "100:5/3/b00/2/201 201:3/3/0/2/201" << "" << "" << false
                                   << 2;
        // 0x12 is reserved, 0x200 already belongs to the stream and 0x300 is left over. 8191 just
        // raises the null flag and 9000 is dropped, so three PIDs count.
        QTest::newRow("extra PIDs") << "extras" << "200:3/4/0/27/200" << "12" << "300" << true
                                    << 3;
        QTest::newRow("tables only") << "tables" << "" << "1,10" << "" << false << 2;
        // 0x14 and 0x15 are both reserved and in use but count once: with 1, 0x10, 0x400 and 0x401
        // that makes six.
        QTest::newRow("programme, CAT and NIT CA")
            << "ca everywhere" << "14:4/5/100/0/0 15:4/5/101/0/0 400:6/0/500/0/0 401:7/0/600/0/0"
            << "14,15,1,10" << "" << false << 6;
    }
    void pid_view()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, usage);
        QFETCH(QString, reserved);
        QFETCH(QString, unused);
        QFETCH(bool, nullPid);
        QFETCH(int, count);
        ListPtr l(svc_list_new(0, 0, nullptr));
        if (fixture == "shared") {
            svc_list_append(&l->services, service(1, 0x100, 8191, {stream(2, 0x101)}));
            svc_list_append(&l->services, service(2, 0x100, 8191, {}));
        } else if (fixture == "stream ca") {
            svc_list_append(&l->services,
                            service(3, 8191, 8191, {stream(2, 0x201, descs({"09040b00e100"}))}));
        } else if (fixture == "extras") {
            svc_list_append(&l->services, service(4, 8191, 8191, {stream(0x1B, 0x200)}));
            addExtra(l.get(), 0x0012);
            addExtra(l.get(), 0x0200);
            addExtra(l.get(), 0x0300);
            addExtra(l.get(), 8191);
            addExtra(l.get(), 9000);
        } else if (fixture == "tables") {
            l->cat = svc_cat_new();
            l->nit_actual = svc_nit_new();
        } else if (fixture == "ca everywhere") {
            svc_service* s = service(5, 8191, 8191, {});
            s->pmt_descs = descs({"09040100e014"});
            // The second descriptor has two bytes, too few for a CA system and a PID, and must add
            // no use.
            s->sdt_descs = descs({"09040101e015", "0902ffff"});
            svc_list_append(&l->services, s);
            l->cat = svc_cat_new();
            // 0xffff masks to 8191: a CA entry on the null PID gives no use and leaves the null
            // flag down.
            l->cat->descs = descs({"09040500e400", "09040501ffff"});
            l->nit_other = svc_nit_new();
            svc_transport* t = svc_transport_new();
            t->descs = descs({"09040600e401"});
            svc_list_append(&l->nit_other->transports, t);
        }
        QSet<uint16_t> res, un;
        svc_pid_usage_map map;
        // The outputs start with wrong values, np even with the opposite of the expected one, so a
        // result that is only added to or left untouched fails.
        un.insert(77);
        bool np = !nullPid;
        int n = -1;
        svc_list_pid_view(l.get(), res, map, un, &np, &n);
        QCOMPARE(usageText(map), usage);
        // Splitting an empty string gives one empty part, which would read as PID 0, so the empty
        // case is handled apart.
        QCOMPARE(setText(res), reserved.isEmpty() ? QString() : setText([&] {
            QSet<uint16_t> s;
            for (const QString& v : reserved.split(','))
                s.insert(uint16_t(v.toUInt(nullptr, 16)));
            return s;
        }()));
        QCOMPARE(setText(un), unused);
        QCOMPARE(np, nullPid);
        QCOMPARE(svc_list_has_null_pid(l.get()), nullPid);
        QCOMPARE(n, count);
    }

    void invalid_list()
    {
        QSet<uint16_t> res{1}, un{2};
        svc_pid_usage_map map;
        map[5].append(svc_pid_usage());
        bool np = true;
        int n = 9;
        svc_list_pid_view(nullptr, res, map, un, &np, &n);
        QVERIFY(res.isEmpty() && un.isEmpty() && map.isEmpty());
        QVERIFY(!np);
        QCOMPARE(n, 0);
        const svc_pid_usage fresh;
        QCOMPARE(fresh.kind, 0);
        QVERIFY(fresh.programme_name.isEmpty());
    }
};

QTEST_MAIN(TestSvcPidView)
#include "test_svc_pid_view.moc"
