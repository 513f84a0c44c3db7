/*
 * Checks how scan_params goes to and from a text tree. One test turns a default object into a node
 * and compares its text. The other parses each data row, reads the node into an object and
 * compares the five fields joined into one string.
 */
#include <QtTest>

#include "analysis/scan_params.h"
#include "core/tree_text.h"
#include "support/tree_support.h"

using TestSupport::treeLine;
using TestSupport::TreePtr;

class TestScanParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_node()
    {
        scan_params p;
        TreePtr n(p.to_node());
        QCOMPARE(treeLine(n.get()),
                 QByteArray("scan_params={ scan_cat=1 scan_nit_actual=1 scan_nit_other=0 "
                            "scan_ex_pids=1 scan_ex_pids_timeout=15 }"));
    }

    void from_node_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");  // cat nit_actual nit_other ex_pids timeout
        // Any non-zero flag is read as 1, so scan_nit_other=5 gives 1. A timeout of 40 is still
        // accepted.
        QTest::newRow("all set") << QByteArray("scan_params={ scan_cat=0 scan_nit_actual=0 "
                                               "scan_nit_other=5 scan_ex_pids=0 "
                                               "scan_ex_pids_timeout=40 }")
                                 << "0 0 1 0 40";
        QTest::newRow("hex timeout") << QByteArray("scan_params={ scan_ex_pids_timeout=0x14 }")
                                     << "1 1 0 1 20";
        // 4 is just under the lowest accepted value, 5. It gives the default 15 and is not raised
        // to 5.
        QTest::newRow("timeout 4") << QByteArray("scan_params={ scan_ex_pids_timeout=4 }")
                                   << "1 1 0 1 15";
        // 41 is just over 40, and it too falls back to 15.
        QTest::newRow("timeout 41") << QByteArray("scan_params={ scan_ex_pids_timeout=41 }")
                                    << "1 1 0 1 15";
        QTest::newRow("timeout 5") << QByteArray("scan_params={ scan_ex_pids_timeout=5 }")
                                   << "1 1 0 1 5";
        // The node name does not match, so its scan_cat=0 is ignored and the 0 preset in the test
        // must turn into 1.
        QTest::newRow("other name") << QByteArray("scan={ scan_cat=0 }") << "1 1 0 1 15";
        QTest::newRow("unknown child") << QByteArray("scan_params={ x=1 scan_nit_other=1 }")
                                       << "1 1 1 1 15";
    }
    void from_node()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        tree_node* n = nullptr;
        QCOMPARE(tree_parse_text(text.constData(), &n), 0);
        // Held from here on, so the node is released even when a later QCOMPARE fails and returns
        // early.
        TreePtr node(n);
        scan_params p;
        p.scan_cat = 0;  // the read starts from the defaults
        p.from_node(node.get());
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(p.scan_cat)
                     .arg(p.scan_nit_actual)
                     .arg(p.scan_nit_other)
                     .arg(p.scan_ex_pids)
                     .arg(p.scan_ex_pids_timeout),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestScanParams)
#include "test_scan_params.moc"
