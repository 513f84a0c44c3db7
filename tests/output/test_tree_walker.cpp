// The walk order of passes over an output tree and the descriptor collection.
#include <QtTest>

#include <memory>

#include "dvb/desc/txdvb_desc.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_base.h"
#include "output/tree/streamer_output_items.h"
#include "output/tree/tree_walker.h"
#include "support/desc_fixtures.h"

namespace {

// Loading and saving are stubbed to make the class concrete; the walks need nothing but the items
// placed in the tree.
class TestTree : public DvbTreeBase
{
public:
    TestTree() : DvbTreeBase(nullptr) {}
    void loadFromNode(const tree_node*) override {}
    tree_node* saveToNode(bool) override { return nullptr; }
};

// Builds a descriptor with tag 0x09 and a 4-byte body that starts with the system id, high byte
// first: 0x500 becomes 05 00. The caller takes the raw pointer and hands it on to an item.
txdvb_desc* caDesc(uint16_t system, int input, int context)
{
    QByteArray raw("\x09\x04", 2);
    raw.append(char(system >> 8)).append(char(system)).append(char(0xE1)).append(char(0x00));
    txdvb_desc* d = txdvb_desc_create(0x09);
    // The payload excludes the tag and length bytes, hence the cut of the first two.
    d->set_payload(raw.mid(2));
    d->set_context(context);
    d->set_pid_ref({300, input});
    return d;
}

// Records what a walk calls, with the context each descriptor sees.
class Recorder : public TreeWalkerProcessor
{
public:
    using TreeWalkerProcessor::TreeWalkerProcessor;
    QStringList calls;
    void begin() override { calls << "begin"; }
    void end() override { calls << "end"; }
    void enterOutputStream(QTreeWidgetItem*) override { calls << "stream"; }
    void enterProgramme(QTreeWidgetItem*) override { calls << "programme"; }
    void enterDescriptor(QTreeWidgetItem*) override
    {
        // Logs the walker's context rather than the descriptor's own, with a "p" while a programme
        // is current: "desc 16p" is context 16 inside a programme.
        calls << QStringLiteral("desc %1%2").arg(walker()->currentContext()).arg(walker()->currentProgramme() ? "p" : "");
    }
    void enterElementaryStream(QTreeWidgetItem* item) override
    {
        calls << "es";
        // The flag is cleared before the child is added, so one elementary stream gets one extra
        // descriptor even if more streams follow.
        if (addOnce) {
            addOnce = false;
            // A pass may add children; the walk follows them by index.
            static_cast<ElementaryStreamItem*>(item)->addDescriptor(caDesc(7, 0, 2));
        }
    }
    // Item types go to a separate list, so rows without a hook of their own do not disturb the
    // sequences compared in calls.
    void enterOther(QTreeWidgetItem* item) override { others << item->type(); }
    bool addOnce = false;
    QList<int> others;
};

// A descriptor loop root of any item type.
class LoopRoot : public DescriptorsRootBase
{
public:
    // The context is a fixed 32, so a logged 32 or 0 tells whether the walker took this row's
    // context into account.
    explicit LoopRoot(int type) : DescriptorsRootBase(type) {}
    int descriptorContext() const override { return 32; }
    void refreshCaption() override {}
};

}  // namespace

class TestTreeWalker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. Output type 193 needs a supported protocol in the shared
    // factory before streams are added under it.
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        auto& f = Streaming::ProtocolParamsFactory::instance();
        f.registerCreator(1, new Streaming::UdpParamsCreator, true);
        f.setSupportedProtocols(193, {1});
    }

    void emptyTree()
    {
        TestTree tree;
        TreeWalker walker;
        Recorder r(&walker);
        walker.walkTree(&tree, &r, 255);
        QCOMPARE(r.calls, (QStringList{"begin", "end"}));
    }

    void order()
    {
        TestTree tree;
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream({});
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        ElementaryStreamItem* es = p->streamsItem()->addStream();
        Q_UNUSED(es);
        // The CAT descriptor is attached before the PMT one but expected after it: the walk
        // follows the position in the tree, not the order of insertion. Its entry has no "p", so
        // the programme must have been left by then.
        stream->tablesRoot()->catItem()->addDescriptor(caDesc(0x500, 1, 4));
        p->pmtItem()->addDescriptor(caDesc(0x500, 1, 1));
        TreeWalker walker;
        Recorder r(&walker);
        // The second "desc 16p", right after "es", is the descriptor added during the walk.
        r.addOnce = true;
        walker.walkTree(&tree, &r, 255);
        // The PMT loop is no table root: its descriptors keep the SDT context walked before them.
        QCOMPARE(r.calls, (QStringList{"begin", "stream", "programme", "desc 16p", "es", "desc 16p", "desc 4", "end"}));

        // The same walker is used again, so nothing of the first walk may carry over. With 1 in
        // place of 255 it reports the output row and goes no deeper.
        Recorder top(&walker);
        walker.walkTree(&tree, &top, 1);
        QCOMPARE(top.calls, (QStringList{"begin", "end"}));
        QCOMPARE(top.others, QList<int>{StreamerOutputType});
    }

    // Only output-tree rows set the context, over the whole range, the gap between the output
    // tree's and the streamer's rows included.
    void contextByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("seen");
        QTest::newRow("1499") << 1499 << "desc 0";
        QTest::newRow("1500") << 1500 << "desc 32";
        QTest::newRow("1599") << 1599 << "desc 32";
        QTest::newRow("1698") << 1698 << "desc 32";
        QTest::newRow("1699") << 1699 << "desc 0";
    }

    void contextByType()
    {
        QFETCH(int, type);
        QFETCH(QString, seen);
        LoopRoot root(type);
        // The descriptor itself also carries context 32, so "desc 0" for an outside type proves
        // that the walker does not fall back on the descriptor's value.
        root.addDescriptor(caDesc(0x500, 0, 32));
        TreeWalker walker;
        Recorder r(&walker);
        walker.walkItem(&root, &r, 255);
        QCOMPARE(r.calls, (QStringList{"begin", seen, "end"}));
    }

    // Null and a root without descriptors both give an empty set; otherwise the result holds the
    // system ids found below the item.
    void collecting()
    {
        QCOMPARE(DescCollector::collect(nullptr), QSet<quint16>());
        OutputStreamItem stream(193);
        QCOMPARE(DescCollector::collect(stream.programmesRoot()), QSet<quint16>());
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        p->pmtItem()->addDescriptor(caDesc(0x500, 1, 1));
        QCOMPARE(DescCollector::collect(p), QSet<quint16>{0x500});

        QList<QTreeWidgetItem*> dropped;
        auto* cat = new DescriptorItem;
        cat->setDescriptor(caDesc(0x500, 1, 4), false);
        // The second item has no descriptor, so the store must end with one entry. It empties the
        // list passed in, and the test no longer deletes those items itself.
        dropped << cat << new SrcItem;
        DescCollector::Result store(dropped);
        QVERIFY(dropped.isEmpty());
        QCOMPARE(store.size(), 1);
        QList<DescriptorItem*> forInput1 = store.descriptorList({0x500}, 1);
        QCOMPARE(forInput1.size(), 1);
        QCOMPARE(forInput1.first()->descriptor()->context(), 4);
        // The items returned by descriptorList are the caller's to delete.
        qDeleteAll(forInput1);
        // A match needs both the system id and the input: 0x500 on input 2 and 0x600 on input 1
        // each find nothing.
        QVERIFY(store.descriptorList({0x500}, 2).isEmpty());
        QVERIFY(store.descriptorList({0x600}, 1).isEmpty());
    }
};

QTEST_MAIN(TestTreeWalker)
#include "test_tree_walker.moc"
