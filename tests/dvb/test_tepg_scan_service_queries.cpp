// The programmes chosen for an EPG scan.
#include <QtTest>

#include "dvb/epg/tepg_scan_service_queries.h"

using Epg::tepg_scan_service_queries;

class TestTepgScanServiceQueries : public QObject
{
    Q_OBJECT

private slots:
    void namesPerKey()
    {
        tepg_scan_service_queries q;
        QVERIFY(q.isEmpty());
        q.add(0, 5, "A");
        // A name repeated under the same key is stored once; further names follow in the order of
        // adding.
        q.add(0, 5, "A");
        QCOMPARE(q.names(0, 5), QStringList{"A"});
        q.add(0, 5, "B");
        QCOMPARE(q.names(0, 5), (QStringList{"A", "B"}));
        // The input is part of the key, so the same programme and name under input 1 make a second
        // entry.
        q.add(1, 5, "A");
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.names(1, 5), QStringList{"A"});
    }

    void keysByInputThenProgramme()
    {
        // The keys are added out of order to show that iteration sorts by input first and by
        // service_id second.
        tepg_scan_service_queries q;
        q.add(1, 2, "x");
        q.add(0, 9, "y");
        q.add(1, 1, "z");
        q.add(0, 3, "w");
        QList<QPair<int, int>> keys;
        for (auto it = q.queries().begin(); it != q.queries().end(); ++it)
            keys.append({it.key().input, it.key().service_id});
        QCOMPARE(keys, (QList<QPair<int, int>>{{0, 3}, {0, 9}, {1, 1}, {1, 2}}));
    }

    void copyDoesNotFollow()
    {
        tepg_scan_service_queries q;
        q.add(0, 5, "A");
        // Later additions to q, under an existing key as well as a new one, must not reach the
        // copy.
        const tepg_scan_service_queries copy = q;
        q.add(0, 5, "B");
        q.add(2, 7, "C");
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy.names(0, 5), QStringList{"A"});
    }
};

QTEST_GUILESS_MAIN(TestTepgScanServiceQueries)
#include "test_tepg_scan_service_queries.moc"
