// The editable output tree: properties, remove-all, deletion and the follow-ups, on a minimal
// streamer-like tree (the message boxes and dialogs answered by the test).
#include <QtTest>

#include <QLabel>
#include <QTextDocument>

#include <memory>

#include "core/tree_ptr.h"
#include "dvb/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/desc/xdvb_desc_ui.h"
#include "dvb/items/txdvb_item.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_output_tree.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "support/box_script.h"
#include "support/desc_fixtures.h"
#include "support/modal_driver.h"
#include "support/tree_support.h"

using namespace Streaming;
using TestSupport::BoxScript;
using TestSupport::whenModal;

namespace {

constexpr int kHardware = 193;

void fill(ProtocolParamsFactory& f)
{
    f.registerCreator(StreamingProtocol::NoProto, new EmptyParamsCreator, false);
    f.registerCreator(StreamingProtocol::Udp, new UdpParamsCreator, true);
    f.registerCreator(StreamingProtocol::Rtp, new RtpParamsCreator, false);
    f.setSupportedProtocols(kHardware, {1, 2});
}

// The least a concrete output tree does: one streamer output read from and written to its node,
// and the counting of bitrate invalidations.
class TestTree : public DvbOutputTree
{
public:
    TestTree() : DvbOutputTree(nullptr)
    {
        s_check_limits limits;
        limits.maxInputs = 4;
        setCheckLimits(limits);
    }

    void loadFromNode(const tree_node* node) override
    {
        clear();
        auto* out = new StreamerOutputItem(kHardware);
        addTopLevelItem(out);
        if (node)
            out->loadNode(node);
        out->refreshTree(true, false);
        setChanged(false);
    }
    tree_node* saveToNode(bool bump) override { return output() ? output()->saveNode(bump) : nullptr; }
    void invalidateBitrates(QTreeWidgetItem* item, QTreeWidgetItem* parent, bool force) override
    {
        invalidated.append(item);
        DvbOutputTree::invalidateBitrates(item, parent, force);
    }

    StreamerOutputItem* output() const { return dynamic_cast<StreamerOutputItem*>(topLevelItem(0)); }

    QList<QTreeWidgetItem*> invalidated;
};

txdvb_desc* rawDesc(const QByteArray& raw)
{
    return new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()));
}

txdvb_desc* serviceDesc(const QByteArray& name)
{
    QString error;
    return txdesc48_build(1, name, "Prov", &error);
}

QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// A tree with one output stream; the stream's programmes are named, unnamed ones get no
// service descriptor.
struct Fixture
{
    TestTree tree;
    OutputStreamItem* stream = nullptr;

    explicit Fixture(const QList<QByteArray>& names = {})
    {
        tree.loadFromNode(nullptr);
        stream = tree.output()->addOutputStream(QStringLiteral("Поток"));
        for (const QByteArray& name : names)
            addProgramme(name);
        tree.output()->refreshTree(true, false);
        tree.invalidated.clear();
    }

    OutputProgrammeItem* addProgramme(const QByteArray& name)
    {
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        if (!name.isEmpty()) {
            std::unique_ptr<txdvb_desc> d(serviceDesc(name));
            p->setServiceDescriptor(d.get(), true);
        }
        p->refreshTree(true, false);
        return p;
    }
    ProgrammesRootItem* programmes() const { return stream->programmesRoot(); }
};

}  // namespace

class TestDvbOutputTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        fill(ProtocolParamsFactory::instance());
    }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    void acceptsDropsButStartsNoDrags()
    {
        TestTree tree;
        QVERIFY(tree.acceptDrops());
        QVERIFY(!tree.dragEnabled());
        QVERIFY(tree.showDropIndicator());
    }

    void removeAllServicesAsksOnceAndInvalidatesPerCheckedProgramme()
    {
        Fixture f({"A", "B", "C"});
        static_cast<QTreeWidgetItem*>(f.programmes()->child(1))->setCheckState(0, Qt::Unchecked);
        f.tree.invalidated.clear();
        f.tree.setCurrentItem(f.programmes());
        BoxScript boxes({"yes"});
        f.tree.removeAllServices();
        QCOMPARE(boxes.texts(), QStringList{"Вы действительно хотите удалить все программы?"});
        QCOMPARE(f.programmes()->childCount(), 0);
        QCOMPARE(f.tree.invalidated.count(f.programmes()), 2);
        QVERIFY(f.tree.isChanged());
    }

    void removeAll_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("question");
        QTest::newRow("output streams") << 0 << "Вы действительно хотите удалить все выходные потоки?";
        QTest::newRow("programmes") << 1 << "Вы действительно хотите удалить все программы?";
        QTest::newRow("descriptors") << 2 << "Вы действительно хотите удалить все дескрипторы?";
        QTest::newRow("unmapped PIDs") << 3 << "Вы действительно хотите удалить все дополнительные PID'ы?";
    }
    void removeAll()
    {
        QFETCH(int, which);
        QFETCH(QString, question);
        for (const QString& answer : {QStringLiteral("no"), QStringLiteral("yes")}) {
            Fixture f({"A", "B"});
            f.tree.output()->addOutputStream(QString());
            OutputProgrammeItem* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
            p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
            p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6)));
            f.stream->expairsRoot()->addExpair(s_ex_pidpair(1), false);
            DvbTreeItem* items[] = {f.tree.output(), f.programmes(), p->pmtItem(), f.stream->expairsRoot()};
            DvbTreeItem* item = items[which];
            const int before = item->childCount();
            QVERIFY(before > 0);
            f.tree.setCurrentItem(item);
            BoxScript boxes({answer});
            const QList<void (DvbOutputTree::*)()> ops = {
                &DvbOutputTree::removeAllOStreams, &DvbOutputTree::removeAllServices,
                &DvbOutputTree::removeAllDescriptors, &DvbOutputTree::removeAllExPairs};
            (f.tree.*ops[which])();
            QCOMPARE(boxes.texts(), QStringList{question});
            QCOMPARE(item->childCount(), answer == "no" ? before : 0);
            QCOMPARE(f.tree.isChanged(), answer == "yes");
        }
    }

    void removeAllOnAnEmptyItemAsksNothing()
    {
        Fixture f;
        f.tree.setCurrentItem(f.programmes());
        BoxScript boxes;
        f.tree.removeAllServices();
        QTest::qWait(20);
        QVERIFY(boxes.texts().isEmpty());
        QVERIFY(!f.tree.isChanged());
    }

    void unchangedProgrammeEditAddsAMissingServiceDescriptor()
    {
        Fixture f;
        OutputProgrammeItem* p = f.addProgramme(QByteArray());
        QVERIFY(!p->sdtItem()->findDescriptor(0x48, false));
        // Accepted as it came: the form's record is the one it was given.
        const auto asGiven = [](txmuxer_service_dlg* dlg) { dlg->txdialog::accept(); };
        {
            auto ok = whenModal<txmuxer_service_dlg>(asGiven);
            QVERIFY(f.tree.showItemProperties(p));
            QVERIFY(*ok);
        }
        QVERIFY(p->sdtItem()->findDescriptor(0x48, false));
        QVERIFY(p->sdtItem()->isExpanded());
        {
            // Now it has one: the same edit changes nothing.
            auto ok = whenModal<txmuxer_service_dlg>(asGiven);
            QVERIFY(!f.tree.showItemProperties(p->pnItem()));
            QVERIFY(*ok);
        }
        auto cancel = whenModal<txmuxer_service_dlg>([](txmuxer_service_dlg* dlg) { dlg->reject(); });
        QVERIFY(!f.tree.showItemProperties(p));
        QVERIFY(*cancel);
    }

    void detailLineEditsItsDescriptor()
    {
        Fixture f({"A"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x5F));
        d->set_payload(QByteArray::fromHex("00000028"), true, false);
        DescriptorItem* item = p->pmtItem()->addDescriptorCopy(d.get());
        // A detail line two levels down stands for the descriptor.
        auto* group = new QTreeWidgetItem(txdvb_type_xdesc_detail);
        item->addChild(group);
        auto* line = new QTreeWidgetItem(txdvb_type_xdesc_detail);
        group->addChild(line);
        f.tree.setCurrentItem(line);
        auto edit = whenModal<xDvbDescUi::txdvb_desc_edit_dlg>([](xDvbDescUi::txdvb_desc_edit_dlg* dlg) {
            static_cast<txdvb_desc5F_editor_widget*>(dlg->editor())->chooser()->setCurrentIndex(2);
            dlg->accept();
        });
        f.tree.showSelectedProperties();
        QVERIFY(*edit);
        QCOMPARE(item->descriptor()->payload_bytes().toHex(), QByteArray("00000029"));
        QVERIFY(f.tree.isChanged());
        // Anything else that is no output-tree item has no properties.
        QTreeWidgetItem other(txdvb_type_xdesc);
        QVERIFY(!f.tree.showOtherItemProperties(&other));
    }

    void deletingFollowsUpByType()
    {
        Fixture f({"A"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        DescriptorItem* ca = p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6)));
        DescriptorItem* other = p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
        f.tree.invalidated.clear();
        f.tree.removeItem(other, p->pmtItem());
        QVERIFY(f.tree.invalidated.isEmpty());
        f.tree.removeItem(ca, p->pmtItem());
        QCOMPARE(f.tree.invalidated, QList<QTreeWidgetItem*>{p->pmtItem()});
        QCOMPARE(p->pmtItem()->childCount(), 0);

        // An unchecked programme leaves the list's bitrates alone.
        p->setCheckState(0, Qt::Unchecked);
        f.tree.invalidated.clear();
        f.tree.removeItem(p, f.programmes());
        QVERIFY(!f.tree.invalidated.contains(f.programmes()));
        QVERIFY(f.tree.isChanged());
    }

    // A programme name is outside text: it shows as written, in the tree and in the boxes.
    void markupInANameShowsLiterally()
    {
        Fixture f({"<b>x</b>"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        QVERIFY(plain(p->text(0)).contains("<b>x</b>"));
        f.tree.setCurrentItem(p);
        p->setSelected(true);
        QString text;
        int format = -1;
        auto look = whenModal<MsgBox>([&](MsgBox* box) {
            auto* label = box->findChild<QLabel*>("msgbox_text");
            text = label->text();
            format = int(label->textFormat());
            box->findChild<QAbstractButton*>("msgbox_no")->click();
        });
        f.tree.deleteSelected();
        QVERIFY(*look);
        QCOMPARE(text, QString("Вы действительно хотите удалить элемент \"<b>x</b>\"?"));
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(f.programmes()->childCount(), 1);
    }

    void nodeRoundTrip()
    {
        Fixture f({"A", "B"});
        f.stream->expairsRoot()->addExpair(s_ex_pidpair(1), false);
        TestSupport::TreePtr first(f.tree.saveToNode(false));
        QVERIFY(first);
        TestTree back;
        back.loadFromNode(first.get());
        TestSupport::TreePtr second(back.saveToNode(false));
        QCOMPARE(TestSupport::treeLine(second.get()), TestSupport::treeLine(first.get()));
        QVERIFY(!back.isChanged());
    }
};

QTEST_MAIN(TestDvbOutputTree)
#include "test_dvb_output_tree.moc"
