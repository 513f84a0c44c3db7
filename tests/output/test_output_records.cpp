/*
 * Checks the output records on their own, without any window: starting values, comparison codes,
 * range repair, the tree form of the table settings and the building of a service descriptor. Most
 * checks are data-driven: a _data slot lists rows, and the slot of the same name fetches one row,
 * changes a fresh record and compares the outcome with the expected columns. Table settings are
 * flattened into one string, so eight entries are checked with a single comparison. The slots
 * share no state and can run alone or in another order.
 */
#include <QtTest>

#include <memory>

#include "dvb/desc/txdvb_desc.h"
#include "output/model/output_records.h"
#include "support/tree_support.h"

using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

namespace {

// Joins the entries in array order as en/cycle_tm/vn, so an enabled table with period 100 and
// version 0 reads 1/100/0. The order is pat, pmt, sdt_actual, tdt, tot, cat, nit_actual,
// nit_other; expected strings below depend on it.
QString tablesText(const s_tables_params& t)
{
    QStringList out;
    for (const s_table_param& e : t.tables)
        out << QStringLiteral("%1/%2/%3").arg(e.en).arg(e.cycle_tm).arg(e.vn);
    return out.join(' ');
}

// What set_defaults() must give: the first five tables on with their own periods, then cat and
// both NIT entries off with period 500. Versions start at 0.
const char kDefaults[] =
    "1/100/0 1/200/0 1/1000/0 1/5000/0 1/5000/0 0/500/0 0/500/0 0/500/0";

}  // namespace

// Qt Test pairs slots by name: X_data is not run as a test but supplies the rows for X, so the two
// must be renamed together.
class TestOutputRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        s_program_params p;
        QCOMPARE(p.pn, uint16_t(0));
        QCOMPARE(p.ipn, uint16_t(1));
        QCOMPARE(p.in, 0);
        // 0x1FFF is the largest 13-bit PID, which MPEG-TS reserves for null packets. Input and
        // output PIDs both start there, not at 0, which is a real PID (the PAT).
        for (uint16_t pid : {p.ipcr_p, p.pcr_p, p.ipmt_p, p.pmt_p})
            QCOMPARE(pid, uint16_t(0x1FFF));
        QCOMPARE(p.sdt.running_status, uint8_t(4));

        s_program_params_ex ex;
        QCOMPARE(ex.service_type, -1);
        // clear() has to reset the fields shared with the plain record, such as pn, as well as the
        // extended ones. An unset service_type is -1, since 0 would be a possible byte value.
        ex.service_type = 3;
        ex.service_name = "x";
        ex.pn = 9;
        ex.clear();
        QCOMPARE(ex.service_type, -1);
        QVERIFY(ex.service_name.isEmpty());
        QCOMPARE(ex.pn, uint16_t(0));

        // Building the extended record from a plain one copies the shared fields and leaves
        // service_type unset.
        p.pn = 7;
        p.utf8_src_name = "src";
        const s_program_params_ex from(p);
        QCOMPARE(from.pn, uint16_t(7));
        QCOMPARE(from.utf8_src_name, QString("src"));
        QCOMPARE(from.service_type, -1);

        // A freshly built record is not the same as one after set_defaults(): its tables are on
        // but have period 0. Code that needs usable periods must call set_defaults() itself.
        QCOMPARE(tablesText(s_tables_params()),
                 QString("1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0"));
        s_tables_params t;
        t.set_defaults();
        QCOMPARE(tablesText(t), QString(kDefaults));

        QCOMPARE(s_ex_pidpair(0).pcr_option, uint8_t(0));
        QCOMPARE(s_ex_pidpair(1).pcr_option, uint8_t(1));
        QCOMPARE(s_ex_pidpair(1).is_runned, uint8_t(1));

        const s_check_limits l;
        // 2147483647 is the largest int32_t, so no count of that type can exceed a limit left
        // untouched.
        for (int32_t v : {l.maxInputs, l.maxOutputStreams, l.maxProgrammesPerStream,
                          l.maxProgrammes, l.reserved, l.maxPidsPerInput, l.maxPidsPerStream,
                          l.maxPids, l.maxFecStreams})
            QCOMPARE(v, 2147483647);

        s_summary_out_params base;
        base.ts_id = 5;
        base.sdt_vn = 3;
        // Copied base values and nit_other_vn are both changed before clear(), which must bring
        // the record back to what differs() sees as a new one.
        s_summary_out_params_ex sx(base);
        QCOMPARE(sx.ts_id, uint16_t(5));
        QCOMPARE(sx.sdt_vn, uint8_t(3));
        sx.nit_other_vn = 2;
        QVERIFY(sx.differs(s_summary_out_params_ex()));
        sx.clear();
        QVERIFY(!sx.differs(s_summary_out_params_ex()));
    }

    // compare() returns 0 for equal records and otherwise 4 or 5, depending on the field. The
    // input side (in, ipcr_p) gives 5, and so does pmt_p, although the other output PID, pcr_p,
    // gives only 4.
    void program_compare_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("code");
        QTest::newRow("nothing") << "" << 0;
        QTest::newRow("output PCR PID") << "pcr_p" << 4;
        QTest::newRow("output PMT PID") << "pmt_p" << 5;
        QTest::newRow("service name") << "service_name" << 4;
        QTest::newRow("provider name") << "provider_name" << 4;
        QTest::newRow("service type") << "service_type" << 4;
        QTest::newRow("output number") << "pn" << 4;
        QTest::newRow("source name") << "utf8_src_name" << 4;
        QTest::newRow("running status") << "running_status" << 4;
        QTest::newRow("input number") << "in" << 5;
        QTest::newRow("input PCR PID") << "ipcr_p" << 5;
    }
    // One field is changed per row, so a wrong code points straight at it. The empty name matches
    // no branch and leaves the copy equal; a misspelt name would do the same and fail, because its
    // row expects a non-zero code.
    void program_compare()
    {
        QFETCH(QString, field);
        QFETCH(int, code);
        s_program_params_ex old;
        old.service_name = "a";
        s_program_params_ex now = old;
        if (field == "pcr_p") now.pcr_p = 0x100;
        if (field == "pmt_p") now.pmt_p = 0x100;
        if (field == "service_name") now.service_name = "b";
        if (field == "provider_name") now.provider_name = "p";
        if (field == "service_type") now.service_type = 1;
        if (field == "pn") now.pn = 3;
        if (field == "utf8_src_name") now.utf8_src_name = "n";
        if (field == "running_status") now.sdt.running_status = 1;
        if (field == "in") now.in = 1;
        if (field == "ipcr_p") now.ipcr_p = 0x100;
        QCOMPARE(now.compare(old), code);
        QCOMPARE(now.equals(old), code == 0);
    }

    // One row serves two record types. A field that only one of them has, such as tp or is_pcr,
    // expects 0 in the other column. A change of is_runned expects 0 for the pair too: compare()
    // ignores it.
    void stream_and_pair_compare_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("pair");
        QTest::newRow("nothing") << "" << 0 << 0;
        QTest::newRow("input PID") << "ipid" << 5 << 5;
        QTest::newRow("input number") << "in" << 5 << 5;
        QTest::newRow("output PID") << "pid" << 4 << 4;
        QTest::newRow("stream type") << "tp" << 4 << 0;
        QTest::newRow("pcr flag") << "is_pcr" << 0 << 4;
        QTest::newRow("pcr option") << "pcr_option" << 0 << 4;
        QTest::newRow("running flag") << "is_runned" << 0 << 0;
    }
    void stream_and_pair_compare()
    {
        QFETCH(QString, field);
        QFETCH(int, stream);
        QFETCH(int, pair);
        s_stream_params s0, s;
        // Both pairs start with pcr_option and is_runned at 1, so setting either to 0 below is a
        // real change.
        s_ex_pidpair p0(1), p(1);
        if (field == "ipid") s.ipid = p.ipid = 0x40;
        if (field == "in") s.in = p.in = 2;
        if (field == "pid") s.pid = p.pid = 0x40;
        if (field == "tp") s.tp = 2;
        if (field == "is_pcr") p.is_pcr = 1;
        if (field == "pcr_option") p.pcr_option = 0;
        if (field == "is_runned") p.is_runned = 0;
        QCOMPARE(s.compare(s0), stream);
        QCOMPARE(s.differs(s0), stream != 0);
        QCOMPARE(p.compare(p0), pair);
        QCOMPARE(p.differs(p0), pair != 0);
    }

    // Values out of range fall back to a fixed value and are not clamped to the nearest bound:
    // with 8 inputs, input 8 becomes 0 rather than 7, and running status 9 becomes 4. Version 31
    // is the highest kept, as the field has five bits.
    void normalize_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("vn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << 7 << 7 << 31 << "7 7 31";
        QTest::newRow("input 8 of 8") << 8 << 4 << 0 << "0 4 0";
        QTest::newRow("input -1") << -1 << 4 << 0 << "0 4 0";
        QTest::newRow("running 9") << 0 << 9 << 0 << "0 4 0";
        QTest::newRow("version 32") << 0 << 4 << 32 << "0 4 0";
    }
    void normalize()
    {
        QFETCH(int, in);
        QFETCH(int, running);
        QFETCH(int, vn);
        QFETCH(QString, expected);
        s_program_params p;
        p.in = in;
        p.sdt.running_status = uint8_t(running);
        p.pmt_vn = uint8_t(vn);
        p.normalize(8);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(p.in).arg(p.sdt.running_status).arg(p.pmt_vn),
                 expected);
        // A stream follows the same input rule, so its expected number is the first word of the
        // program's string.
        s_stream_params s;
        s.in = in;
        s.normalize(8);
        QCOMPARE(s.in, expected.section(' ', 0, 0).toInt());
    }

    // The literal line fixes the names and order of the children, so a rename that would break
    // stored trees fails here. The second record starts with zero periods, so saving the same text
    // again shows that the values came from the node.
    void tables_node_round_trip()
    {
        s_tables_params t;
        t.set_defaults();
        TreePtr n(t.saveNode());
        QVERIFY(n);
        const QByteArray line = treeLine(n.get());
        QCOMPARE(line, QByteArray("table_parm={ pat={ en=1 cycle_tm=100 vn=0 } "
                                  "pmt={ en=1 cycle_tm=200 vn=0 } "
                                  "sdt_actual={ en=1 cycle_tm=1000 vn=0 } "
                                  "tdt={ en=1 cycle_tm=5000 vn=0 } "
                                  "tot={ en=1 cycle_tm=5000 vn=0 } "
                                  "cat={ en=0 cycle_tm=500 vn=0 } "
                                  "nit_actual={ en=0 cycle_tm=500 vn=0 } "
                                  "nit_other={ en=0 cycle_tm=500 vn=0 } }"));
        s_tables_params back;
        back.loadNode(n.get());
        TreePtr again(back.saveNode());
        QCOMPARE(treeLine(again.get()), line);
    }

    void tables_node_load_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("expected");
        // Period 20 and version 40 are both out of range: the period becomes the default 500 and
        // the version 0, while en=0 is kept.
        QTest::newRow("cat out of range")
            << QByteArray("table_parm={ cat={ en=0 cycle_tm=20 vn=40 } }")
            << "1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 0/500/0 1/0/0 1/0/0";
        // A table that is present but has no period gets its default, here 100, whereas tables
        // missing from the node stay at 1/0/0.
        QTest::newRow("pat version only") << QByteArray("table_parm={ pat={ vn=3 } }")
                                          << "1/100/3 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0";
        QTest::newRow("en empty") << QByteArray("table_parm={ tdt={ en=; cycle_tm=30000 } }")
                                  << "1/0/0 1/0/0 1/0/0 1/30000/0 1/0/0 1/0/0 1/0/0 1/0/0";
        QTest::newRow("en other") << QByteArray("table_parm={ tot={ en=x cycle_tm=1000 } }")
                                  << "1/0/0 1/0/0 1/0/0 1/0/0 1/1000/0 1/0/0 1/0/0 1/0/0";
        // The bounds differ by table: 50 is accepted for pmt, while 10001 for nit_other is too
        // long and gives 500.
        QTest::newRow("bounds")
            << QByteArray("table_parm={ pmt={ cycle_tm=50 } nit_other={ cycle_tm=10001 } }")
            << "1/0/0 1/50/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/500/0";
        QTest::newRow("unknown child") << QByteArray("table_parm={ eit={ en=0 } }")
                                       << "1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0 1/0/0";
    }
    void tables_node_load()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, expected);
        TreePtr n = parseTree(node);
        QVERIFY(n);
        // set_defaults() is left out on purpose: a skipped table then shows period 0 and can be
        // told from one that was loaded with its default.
        s_tables_params t;
        t.loadNode(n.get());
        QCOMPARE(tablesText(t), expected);
    }

    // The limit of 252 follows from the one-byte descriptor length: type and two length bytes take
    // 3, and 252 + 3 = 255. Types that do not fit a byte, -1 and 256, turn into 1.
    void service_descriptor_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("providerLength");
        QTest::addColumn<int>("expectedType");  // -1: refused
        QTest::newRow("no type") << -1 << 3 << 2 << 1;
        QTest::newRow("type 256") << 256 << 3 << 2 << 1;
        QTest::newRow("radio") << 2 << 0 << 0 << 2;
        QTest::newRow("252 bytes") << 25 << 200 << 52 << 25;
        QTest::newRow("253 bytes") << 1 << 200 << 53 << -1;
    }
    void service_descriptor()
    {
        QFETCH(int, type);
        QFETCH(int, nameLength);
        QFETCH(int, providerLength);
        QFETCH(int, expectedType);
        s_program_params_ex p;
        p.service_type = type;
        p.service_name = QByteArray(nameLength, 'n');
        p.provider_name = QByteArray(providerLength, 'p');
        // Starts non-empty so that the later check proves a success clears the text.
        QString error = "stale";
        // The caller owns the returned descriptor, hence the unique_ptr. A refusal returns null
        // and fills the error.
        std::unique_ptr<txdvb_desc> d(p.makeServiceDescriptor(&error));
        if (expectedType < 0) {
            QVERIFY(!d);
            QCOMPARE(error, QString::fromUtf8(
                                "Суммарная длина имени программы и названия провайдера\nв "
                                "dvb-кодировке не должна превышать 252 байта.\nПопробуйте "
                                "уменьшить указанные поля."));
            return;
        }
        QVERIFY(d);
        QVERIFY(error.isEmpty());
        // 0x48 is the DVB tag of the service descriptor.
        QCOMPARE(d->tag(), uint8_t(0x48));
        // The provider comes before the name, each after its own length byte. With both empty and
        // type 2 the payload is the three bytes 02 00 00.
        const QByteArray payload = d->payload_bytes();
        QCOMPARE(payload, QByteArray(1, char(expectedType)) + char(providerLength) +
                              p.provider_name + char(nameLength) + p.service_name);
    }

    // The pointers are made up and must not be dereferenced. Items a and b with the same number 2
    // are equivalent in both directions, so the item plays no part in the order, and an ordered
    // container would treat the two keys as one.
    void pid_key_orders_by_value()
    {
        auto* a = reinterpret_cast<QTreeWidgetItem*>(0x10);
        auto* b = reinterpret_cast<QTreeWidgetItem*>(0x20);
        QVERIFY(s_pid_key(1, b) < s_pid_key(2, a));
        QVERIFY(!(s_pid_key(2, a) < s_pid_key(2, b)));
        QVERIFY(!(s_pid_key(2, b) < s_pid_key(2, a)));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or the
// meta-object is missing at link time.
QTEST_MAIN(TestOutputRecords)
#include "test_output_records.moc"
