/*
 * Checks how the EPG scan parameters and save options turn into tree nodes and back. Expected
 * nodes are compared as one-line text through treeLine, and input nodes are parsed from such text
 * with parseTree. The load tests first put fields off their defaults, because fromNode has to
 * replace the whole state and not just the values it finds. The rows sit on both sides of a limit
 * where there is one.
 */
#include <QtTest>

#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_scan_params.h"
#include "support/tree_support.h"

using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

class TestEpgParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scan_default_node()
    {
        // The PIDs 18 and 17 are the standard DVB ones for the EIT and the SDT.
        TreePtr n(Epg::tepg_scan_params().toNode());
        QCOMPARE(treeLine(n.get()), QByteArray("epg_scan_params={ epg_wait_time=40 epg_pid=18 "
                                               "sdt_pid=17 scan_others=0 }"));
    }

    void scan_load_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("expected");  // wait pid sdt others
        // The upper ends, 480 and 8190, are accepted, hex is read like decimal, and scan_others=2
        // comes back as 1.
        QTest::newRow("values") << QByteArray("epg_scan_params={ epg_wait_time=480 epg_pid=0x20 "
                                              "sdt_pid=8190 scan_others=2 }")
                                << "480 32 8190 1";
        // A wait outside the range becomes 30, whereas a node without the child gives the default
        // 40, as the last two rows show.
        QTest::newRow("wait 4") << QByteArray("epg_scan_params={ epg_wait_time=4 }")
                                << "30 18 17 0";
        QTest::newRow("wait 481") << QByteArray("epg_scan_params={ epg_wait_time=481 }")
                                  << "30 18 17 0";
        // 8191 is one past the largest accepted PID; a refused PID falls back to its default.
        QTest::newRow("pids too big")
            << QByteArray("epg_scan_params={ epg_pid=8191 sdt_pid=0x10011 }") << "40 18 17 0";
        QTest::newRow("unknown child") << QByteArray("epg_scan_params={ x=1 }") << "40 18 17 0";
    }
    void scan_load()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, expected);
        TreePtr n = parseTree(node);
        QVERIFY(n);
        Epg::tepg_scan_params p;
        // None of the rows may leave this 100 behind: a missing or refused epg_pid must end as 18.
        p.epg_pid = 100;
        p.fromNode(n.get());
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(p.epg_wait_time)
                     .arg(p.epg_pid)
                     .arg(p.sdt_pid)
                     .arg(p.scan_others),
                 expected);
        // A null node is allowed and resets the fields in the same way.
        p.epg_pid = 100;
        p.fromNode(nullptr);
        QCOMPARE(p.epg_pid, quint16(18));
    }

    // A file name is written up to 511 bytes; at 512 the child is left out entirely, not
    // shortened. An empty name adds no child either.
    void save_options_node_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("default") << QString() << QByteArray()
                                 << QByteArray("epg_save_options={ hr_hours=3 }");
        QTest::newRow("file") << QString::fromUtf8("/tmp/эпг.xml") << QByteArray("opts")
                              << QByteArray("opts={ hr_hours=3 fname='/tmp/эпг.xml' }");
        QTest::newRow("511 bytes") << QString(511, QLatin1Char('a')) << QByteArray()
                                   << "epg_save_options={ hr_hours=3 fname=" +
                                          QByteArray(511, 'a') + " }";
        QTest::newRow("512 bytes") << QString(512, QLatin1Char('a')) << QByteArray()
                                   << QByteArray("epg_save_options={ hr_hours=3 }");
    }
    void save_options_node()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        Epg::tepg_save_options o;
        o.file_name = fileName;
        o.hr_hours = 3;
        // A null name selects the default root, epg_save_options.
        TreePtr n(o.toNode(name.isEmpty() ? nullptr : name.constData()));
        QCOMPARE(treeLine(n.get()), expected);
    }

    void save_options_load_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("hours");
        // The hours run from -12 to 12; 13 and -13 become 0 and are not clamped to the nearest
        // limit. The root name x shows that fromNode does not insist on its own.
        QTest::newRow("both") << QByteArray("x={ fname='a.xml' hr_hours=-12 }") << "a.xml" << -12;
        QTest::newRow("hours 13") << QByteArray("x={ hr_hours=13 }") << "" << 0;
        QTest::newRow("hours -13") << QByteArray("x={ hr_hours=-13 }") << "" << 0;
    }
    void save_options_load()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, fileName);
        QFETCH(int, hours);
        TreePtr n = parseTree(node);
        QVERIFY(n);
        Epg::tepg_save_options o;
        // Neither field appears in the nodes, so both must return to their defaults.
        o.indent = 5;
        o.channels.insert(3);
        o.fromNode(n.get());
        QCOMPARE(o.file_name, fileName);
        QCOMPARE(o.hr_hours, hours);
        // Everything else is back at its defaults.
        QCOMPARE(o.indent, 1);
        QVERIFY(o.channels.isEmpty());
    }
};

// No GUI is needed for trees and plain values, so this main creates just a QCoreApplication.
QTEST_GUILESS_MAIN(TestEpgParams)
#include "test_epg_params.moc"
