/*
 * Checks how two sets of remapping options are written to and read from parameter tree nodes. Each
 * set has a test for its default node, compared as one line of text, and a table of nodes to load,
 * and the second set also has a save, load and save again test. Loading repairs a remapping range
 * that is out of bounds or inverted. The two differ in what a load does to fields the node does
 * not mention: the first set returns them to their defaults, the second keeps them.
 */
#include <QtTest>

#include "output/net_remap_params.h"
#include "output/s_remapping_params.h"
#include "support/tree_support.h"

using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

class TestRemapParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remapping_default_node()
    {
        // saveNode() hands over a new node, and TreePtr takes charge of releasing it.
        TreePtr n(s_remapping_params().saveNode());
        QCOMPARE(treeLine(n.get()),
                 QByteArray("xmuxer_remapping={ is_pid_remapping=1 pid_use_hash=0 "
                            "pid_use_source=1 pid_run_for_all=0 is_pn_remapping=1 "
                            "pn_use_hash=0 pn_use_source=1 pn_run_for_all=0 min_pid=0x20 "
                            "max_pid=0x1FFE min_pn=0x1 max_pn=0xFFFF }"));
    }

    void remapping_load_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("expected");  // min_pid max_pid min_pn max_pn flags
        // The lowest PID is 32 and the highest 8190, so 0x10 (16) is raised and 0x1FFF (8191)
        // lowered.
        QTest::newRow("clamped") << QByteArray("xmuxer_remapping={ min_pid=0x10 max_pid=0x1FFF }")
                                 << "32 8190 1 65535 10101010";
        // A maximum below the minimum is lifted to it: 0x80 (128) becomes 256.
        QTest::newRow("inverted") << QByteArray("xmuxer_remapping={ min_pid=0x100 max_pid=0x80 }")
                                  << "256 256 1 65535 10101010";
        // The minimum is brought into range first, 14436 to 8190, and the maximum of 128 is then
        // lifted to that result. The other order would leave a different pair.
        QTest::newRow("lowest past the range")
            << QByteArray("xmuxer_remapping={ min_pid=14436 max_pid=0x80 }") << "8190 8190 1 65535 10101010";
        QTest::newRow("min pn 0") << QByteArray("xmuxer_remapping={ min_pn=0 max_pn=5 }")
                                  << "32 8190 1 5 10101010";
        // A nonzero flag is stored as 1, so the 7 shows up as a single digit. The digits follow
        // the order of the list in remapping_load().
        QTest::newRow("flags") << QByteArray("xmuxer_remapping={ is_pid_remapping=0 "
                                             "pid_use_hash=7 pn_run_for_all=1 }")
                               << "32 8190 1 65535 01101011";
        QTest::newRow("later wins") << QByteArray("xmuxer_remapping={ max_pn=0x10 max_pn=20 }")
                                    << "32 8190 1 20 10101010";
        // 0x10005 keeps its low 16 bits, which is 5. It is not cut down to 65535.
        QTest::newRow("low 16 bits") << QByteArray("xmuxer_remapping={ max_pn=0x10005 }")
                                     << "32 8190 1 5 10101010";
        QTest::newRow("other name") << QByteArray("remapping={ min_pid=0x100 }")
                                    << "32 8190 1 65535 10101010";
    }
    void remapping_load()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, expected);
        TreePtr n = parseTree(node);
        QVERIFY(n);
        s_remapping_params p;
        // No row expects 77. Even a node with another name makes loadNode() put min_pn back to 1,
        // so old values never survive a load.
        p.min_pn = 77;
        p.loadNode(n.get());
        QString flags;
        for (uint8_t f : {p.is_pid_remapping, p.pid_use_hash, p.pid_use_source, p.pid_run_for_all,
                          p.is_pn_remapping, p.pn_use_hash, p.pn_use_source, p.pn_run_for_all})
            flags += QString::number(f);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(p.min_pid)
                     .arg(p.max_pid)
                     .arg(p.min_pn)
                     .arg(p.max_pn)
                     .arg(flags),
                 expected);
    }

    void net_remap_default_node()
    {
        Remap::NetRemapParams p;
        QCOMPARE(QByteArray(Remap::NetRemapParams::nodeName()), QByteArray("netRemap"));
        TreePtr n(p.saveNode());
        QCOMPARE(treeLine(n.get()),
                 QByteArray("netRemap={ destMacAddr='00:00:00:00:00:00' destIpAddr='0.0.0.0' "
                            "destPort=0 sourcePort=0 dstStep=0 srcStep=0 ipStep=0 uf=0x1f }"));
    }

    void net_remap_round_trip()
    {
        Remap::NetRemapParams p;
        QVERIFY(p.destMacAddr.fromString(QStringLiteral("01:00:5E:01:01:02")));
        p.destIpAddr = IpAddr(239, 129, 1, 2);
        p.destPort = NetPort(1234);
        p.sourcePort = NetPort(4321);
        p.dstStep = 2;
        p.srcStep = 3;
        p.ipStep = -1;
        p.stepDstPort = 1;
        p.macFromIp = 1;
        p.allStreams = 0;
        TreePtr n(p.saveNode());
        // Compared with the default 0x1f, clearing allStreams takes away 0x01, while stepDstPort
        // and macFromIp add 0x20 and 0x100 between them: 0x1e + 0x120 = 0x13e. The step of -1 must
        // be written with its sign.
        QVERIFY(treeLine(n.get()).contains("ipStep=-1 uf=0x13e"));
        Remap::NetRemapParams back;
        back.loadNode(n.get());
        TreePtr again(back.saveNode());
        // Comparing the saved texts covers each field the node holds, without listing them one by
        // one.
        QCOMPARE(treeLine(again.get()), treeLine(n.get()));
        QCOMPARE(back.ipStep, qint8(-1));
        QCOMPARE(back.destPort.value(), quint16(1234));
    }

    void net_remap_load_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("port");
        // The loaded word replaces the default 0x1f and is not combined with it. The next row
        // shows that decimal is read too.
        QTest::newRow("uf 0x100") << QByteArray("netRemap={ uf=0x100 }") << "0x100" << 9;
        QTest::newRow("uf decimal") << QByteArray("netRemap={ uf=3 }") << "0x3" << 9;
        QTest::newRow("no children") << QByteArray("netRemap=;") << "0x1f" << 9;
        QTest::newRow("other name") << QByteArray("net={ uf=0 destPort=5 }") << "0x1f" << 9;
        QTest::newRow("port") << QByteArray("netRemap={ destPort=77 }") << "0x1f" << 77;
        // A port that is present but unreadable becomes 0, whereas a missing one leaves the
        // earlier value.
        QTest::newRow("bad port") << QByteArray("netRemap={ destPort=x }") << "0x1f" << 0;
    }
    void net_remap_load()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, uf);
        QFETCH(int, port);
        TreePtr n = parseTree(node);
        QVERIFY(n);
        Remap::NetRemapParams p;
        // 9 is not the default, so the rows expecting 9 prove that a load without destPort leaves
        // the field as it was.
        p.destPort = NetPort(9);
        p.loadNode(n.get());
        QCOMPARE(QStringLiteral("0x") + QString::number(p.flagsWord(), 16), uf);
        QCOMPARE(int(p.destPort.value()), port);
    }
};

// No widgets are used, so the tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestRemapParams)
#include "test_remap_params.moc"
