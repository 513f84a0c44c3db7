/*
 * Checks how a tree node is filled through tree_child_appender: leaves go onto a parent one by
 * one, and finish() gives the parent back. The tests read the result as one line of text, so leaf
 * order and number format are compared together. A leaf that cannot be added, or a null parent,
 * clears ok and makes finish() return null.
 */
#include <QtTest>

#include "core/tree_values.h"
#include "support/tree_support.h"

using TestSupport::treeLine;
using TestSupport::TreePtr;

class TestTreeValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leaves_in_order()
    {
        tree_node* node = tree_node_new("rec", "dropped");
        QVERIFY(node);
        tree_child_appender out{node};
        out.add("text", "a b");
        out.add("utf8", QStringLiteral("Жж"));
        out.add_int("neg", -12);
        // 1LL << 40 is 1099511627776, so a leaf cut to 32 bits would show here.
        out.add_int("wide", 1LL << 40);
        out.add_hex("hex", 0x1ffe);
        out.add_hex("top", 0xFFFFFFFFu);
        out.add_flag("on", true);
        out.add_flag("off", false);
        TreePtr tree(out.finish());
        QCOMPARE(tree.get(), node);
        QCOMPARE(treeLine(tree.get()),
                 QByteArray("rec={ text='a b' utf8=\xD0\x96\xD0\xB6 neg=-12 wide=1099511627776 "
                            "hex=0x1FFE top=0xFFFFFFFF on=1 off=0 }"));
    }

    // A leaf that cannot be made must not give a record with that leaf missing.
    void missing_leaf_data()
    {
        QTest::addColumn<int>("bad");  // which add fails
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }
    void missing_leaf()
    {
        QFETCH(int, bad);
        tree_child_appender out{tree_node_new("rec", nullptr)};
        // With bad = 0 two good adds follow the failed one, and ok must still be false afterwards.
        for (int i = 0; i < 3; ++i) {
            if (i == bad)
                out.add("", "v");
            else
                out.add_int("n", i);
        }
        QVERIFY(!out.ok);
        QVERIFY(!out.finish());  // freed; the sanitizer build sees a leak otherwise
    }

    void no_parent()
    {
        tree_child_appender out{nullptr};
        out.add("a", "1");
        QVERIFY(!out.ok);
        QVERIFY(!out.finish());
    }
};

QTEST_GUILESS_MAIN(TestTreeValues)
#include "test_tree_values.moc"
