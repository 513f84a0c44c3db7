// Output-tree items, the tree widget base and the streamer output items.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>

#include <memory>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "output/model/output_records.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_base.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "support/desc_fixtures.h"
#include "support/modal_driver.h"

using namespace Streaming;
using TestSupport::whenModal;

namespace {

// Fills the shared protocol factory for the whole run. A new stream of a type takes the first
// protocol of that type's list, so a StreamerOutputItem(193) starts its streams on protocol 1;
// outputStreams() relies on this, and reordering the list breaks it.
void fill(ProtocolParamsFactory& f)
{
    registerStreamingCreators(f);
    f.setSupportedProtocols(193, {1, 4});
    f.setSupportedProtocols(705, {1, 2});
}

// A tree that keeps no node form.
class TestTree : public DvbTreeBase
{
public:
    // No parent, because the tests create the tree on the stack. Items added with addTopLevelItem
    // belong to the tree and go with it, which is why the tests allocate their root items with new
    // and don't delete them.
    TestTree() : DvbTreeBase(nullptr) {}
    void loadFromNode(const tree_node*) override {}
    tree_node* saveToNode(bool) override { return nullptr; }
    // Forwards to contextItems, so a test can ask which items a click would act on without opening
    // a menu.
    QList<QTreeWidgetItem*> itemsFor(QTreeWidgetItem* clicked) { return contextItems(clicked); }
};

// Wraps complete descriptor bytes, starting with tag and length, in the common class instead of a
// tag-specific one. Tests use it to get a 0x48 that is not native. The result is a heap object:
// callers either hand it to addDescriptor or hold it in a unique_ptr.
txdvb_desc* rawDesc(const QByteArray& raw)
{
    return new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()));
}

// Builds a native 0x48 with the provider fixed to "Prov", so that tests vary just type and name.
// The error text is dropped, so a failed build shows only in what the caller checks next.
// Ownership is as for rawDesc.
txdvb_desc* serviceDesc(uint8_t type, const QByteArray& name)
{
    QString error;
    return txdesc48_build(type, name, "Prov", &error);
}

// CA_system_id, CA_PID; input and source PID as the descriptor's reference.
txdvb_desc* caDesc(uint16_t system, uint16_t pid, int input = 0, uint16_t source = 100)
{
    // Tag 0x09 and payload length 4; the explicit size 2 keeps the count independent of the
    // literal's terminator.
    QByteArray raw("\x09\x04", 2);
    // Both fields go in high byte first, and 0xE0 sets the three reserved bits above the 13-bit
    // PID, so pid must not exceed 0x1FFF. System 0x0100 with PID 200 (0x00C8) gives 09 04 01 00 E0
    // C8; PID 300 (0x012C) ends in E1 2C.
    raw.append(char(system >> 8)).append(char(system)).append(char(0xE0 | (pid >> 8))).append(char(pid));
    txdvb_desc* d = rawDesc(raw);
    // The reference is not part of the bytes and has to be set separately. With the default
    // arguments it is the same for the descriptors of caDescriptors(), so they differ just in
    // system and CA_PID.
    d->set_pid_ref({source, input});
    return d;
}

// Renders a caption as the user would read it. Real tags vanish and escaped characters come back
// as themselves, so a result that still shows "<b>x</b>" proves that the name was escaped before
// it went into the caption.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

QString caption(const QTreeWidgetItem* item)
{
    return item->text(0);
}

// The text of the first message box, answered No.
QString answerNo(std::function<void()> open)
{
    QString text;
    // Must be armed before open(), since a modal box blocks inside that call until something
    // answers it. The text of all labels is joined, so an exact comparison also fails when the box
    // shows an additional text.
    auto ran = whenModal<MsgBox>([&text](MsgBox* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            text += l->text();
        // The text is read first, because this click ends the box.
        box->findChild<QPushButton*>("msgbox_no")->click();
    });
    open();
    // The flag tells whether the handler met a box. The marker text lets a test tell "no question
    // asked" from a box with unexpected wording.
    return *ran ? text : QStringLiteral("<no box>");
}

}  // namespace

// Each test builds its own items, on the stack when no tree is needed, and drives them through the
// same calls the widgets use. The state they share is the singleton protocol factory, filled in
// initTestCase and emptied in cleanupTestCase. A slot named with _data supplies the rows for the
// test of the same name.
class TestOutputTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        fill(ProtocolParamsFactory::instance());
    }
    // The creators sit in a singleton and are needed by tests down to the end of the run, so they
    // are removed once here and not after a single test.
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    // One row per item class, named after its type number. These numbers identify items at run
    // time, so the table pins them together with the other constants of the class. 1511 and 1512
    // are the same class with a different constructor argument.
    void itemTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("rename");
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("context");  // -1: not a descriptor loop
        QTest::newRow("1501") << 1501 << "Таблицы" << 11 << 0 << 0 << -1;
        QTest::newRow("1502") << 1502 << "Элементарные потоки" << 11 << 0 << 0 << -1;
        QTest::newRow("1503") << 1503 << "CAT" << 11 << 0 << 2 << 4;
        QTest::newRow("1504") << 1504 << "NIT" << 11 << 0 << 0 << -1;
        QTest::newRow("1505") << 1505 << "" << 11 << 0 << 2 << 32;
        QTest::newRow("1506") << 1506 << "TDT/TOT/ST" << 11 << 0 << 0 << -1;
        QTest::newRow("1507") << 1507 << "" << 14 << 2 << 0 << -1;
        QTest::newRow("1508") << 1508 << "" << 1 << 0 << 0 << -1;
        QTest::newRow("1509") << 1509 << "PMT" << 11 << 0 << 1 << 1;
        QTest::newRow("1510") << 1510 << "Информация из SDT" << 11 << 0 << 2 << 16;
        QTest::newRow("1511") << 1511 << "NIT-actual" << 11 << 0 << 0 << -1;
        QTest::newRow("1512") << 1512 << "NIT-other" << 10 << 0 << 0 << -1;
        QTest::newRow("1513") << 1513 << "PCR" << 1 << 0 << 1 << -1;
        QTest::newRow("1514") << 1514 << "Элементарный поток" << 14 << 0 << 1 << 2;
        QTest::newRow("1515") << 1515 << "Дескриптор" << 10 << 0 << 0 << -1;
        QTest::newRow("1517") << 1517 << "" << 1 << 0 << 0 << -1;
        QTest::newRow("1518") << 1518 << "Глобальные дескрипторы таблицы" << 11 << 0 << 2 << 8;
        QTest::newRow("1519") << 1519 << "Список транспондеров" << 11 << 0 << 0 << -1;
        QTest::newRow("1520") << 1520 << "Дескрипторы транспондера" << 11 << 0 << 2 << 8;
        QTest::newRow("1521") << 1521 << "Транспондер" << 10 << 0 << 0 << -1;
        QTest::newRow("1522") << 1522 << "" << 1 << 0 << 0 << -1;
    }
    void itemTable()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(int, role);
        QFETCH(int, rename);
        QFETCH(int, component);
        QFETCH(int, context);
        std::unique_ptr<DvbTreeItem> item;
        // Maps the row's number to a constructor. A row added without a case here leaves item null
        // and fails at the QVERIFY below instead of crashing.
        switch (type) {
        case 1501: item.reset(new TablesRootItem); break;
        case 1502: item.reset(new ElementaryStreamsRootItem); break;
        case 1503: item.reset(new CatRootItem); break;
        case 1504: item.reset(new NitRootItem); break;
        case 1505: item.reset(new TotRootItem); break;
        case 1506: item.reset(new Tables14RootItem); break;
        case 1507: item.reset(new DvbProgrammeItem); break;
        case 1508: item.reset(new PnItem); break;
        case 1509: item.reset(new PmtItem); break;
        case 1510: item.reset(new SdtItem); break;
        case 1511: item.reset(new NitItem(true)); break;
        case 1512: item.reset(new NitItem(false)); break;
        case 1513: item.reset(new PcrItem); break;
        case 1514: item.reset(new ElementaryStreamItem); break;
        case 1515: item.reset(new DescriptorItem); break;
        case 1517: item.reset(new NitNetworkIdItem); break;
        case 1518: item.reset(new NitDescRootItem); break;
        case 1519: item.reset(new NitTranspondersRootItem); break;
        case 1520: item.reset(new NitTransponderDescRootItem); break;
        case 1521: item.reset(new NitTransponderItem); break;
        case 1522: item.reset(new NitTransponderOrigNetIdItem); break;
        }
        QVERIFY(item);
        QCOMPARE(item->type(), type);
        QCOMPARE(item->title(), title);
        QCOMPARE(item->itemRole(), role);
        QCOMPARE(item->renameKind(), rename);
        QCOMPARE(item->componentKind(), component);
        // descriptorContext() is asked through DescriptorsRootBase, so the cast doubles as a
        // check: a row with -1 requires that the item is not a descriptor loop at all.
        auto* loop = dynamic_cast<DescriptorsRootBase*>(item.get());
        QCOMPARE(loop ? loop->descriptorContext() : -1, context);
        // -1 means no bitrate is known. It is the state of a new item and, as bitrates() shows,
        // the state after a reset.
        QCOMPARE(item->averageBitrate(), -1);
        QCOMPARE(item->maximumBitrate(), -1);
    }

    // Values and column text are separate: setting or resetting bitrates changes the numbers, and
    // the text follows on the next updateBitrateText. Code that resets without that call leaves
    // the old figures on screen.
    void bitrates()
    {
        TestTree tree;
        auto* root = new ElementaryStreamsRootItem;
        tree.addTopLevelItem(root);
        ElementaryStreamItem* stream = root->addStream();
        stream->setBitrates(1000000, 2000000);
        stream->updateBitrateText(false);
        const QString text = stream->text(1);
        // Guards the comparison after the reset: with an empty text to begin with, an unchanged
        // column would prove nothing.
        QVERIFY(!text.isEmpty());
        stream->resetBitrates(false);
        QCOMPARE(stream->averageBitrate(), -1);
        QCOMPARE(stream->text(1), text);  // only updateBitrateText writes the column
        stream->updateBitrateText(false);
        QCOMPARE(stream->text(1), tcolor_delg::bitrate_pair_text(-1, -1));
        root->setBitrates(5, 5);
        stream->setBitrates(5, 5);
        // With true the reset goes down to the children: it is called on the root, and the
        // stream's 5 becomes -1.
        root->resetBitrates(true);
        QCOMPARE(stream->maximumBitrate(), -1);
    }

    void descriptorSearch()
    {
        DvbProgrammeItem p;
        p.ensureChildren();
        // A whole but non-native 0x48: tag, length 3, service type 1 and two zero name lengths. It
        // sits in the SDT loop, which precedes the PMT loop among the programme's children, so a
        // search that ignores nativeness meets it first.
        p.sdtItem()->addDescriptor(rawDesc(QByteArray("\x48\x03\x01\x00\x00", 5)));
        // A native one further on, in the PMT loop.
        DescriptorItem* native = p.pmtItem()->addDescriptor(serviceDesc(1, "Chan"));
        // With true the search passes over the raw 0x48 and goes on into the next loop; with false
        // it must not get as far as the native one.
        QCOMPARE(p.findDescriptorItem(0x48, true), native);
        QVERIFY(p.findDescriptorItem(0x48, false) != native);
        QCOMPARE(p.findDescriptor(0x49, false), nullptr);
        // The search upward passes through the PMT loop to reach the programme, so it is not
        // limited to the direct parent.
        QCOMPARE(native->ancestorOfType(ProgrammeType), &p);
        QCOMPARE(p.findChildOfType(PmtType), p.pmtItem());
    }

    // Checks when a CA descriptor counts as already present. Descriptors are compared with what
    // the loop held before the call, not with those added during it.
    void caDescriptors()
    {
        CatRootItem cat;
        cat.addDescriptor(caDesc(0x0100, 200));
        QCOMPARE(cat.caDescriptors().size(), 1);
        // Has the system (0x0100) and PID reference of the one already in the loop, so it is taken
        // as present although its CA_PID is 300 and not 200.
        std::unique_ptr<txdvb_desc> same(caDesc(0x0100, 300));  // another CA_PID only
        std::unique_ptr<txdvb_desc> other(caDesc(0x0500, 201));
        const QList<DescriptorItem*> added =
            cat.addMissingCaDescriptors({same.get(), other.get(), other.get()});
        // Of the three passed, the first is skipped and the other two are added, so the loop grows
        // from 1 to 3.
        QCOMPARE(added.size(), 2);  // the list's own duplicates both go in
        QCOMPARE(cat.childCount(), 3);
        QCOMPARE(cat.caDescriptors().size(), 3);
        // The loop must hold its own copies, because the unique_ptrs above still delete the
        // originals when the test ends.
        QVERIFY(added.first()->descriptor() != other.get());  // copies
    }

    // Follows a programme's name through its sources. Without a readable service descriptor the
    // caption shows the programme number and storedName() gives the title; once a native 0x48 is
    // set, both give the service name.
    void programmeCaption()
    {
        TestTree tree;
        auto* p = new DvbProgrammeItem;
        tree.addTopLevelItem(p);
        p->ensureChildren();
        p->setTitle("kept");
        s_program_params params;
        params.pn = 12;
        p->setParams(params, false);
        p->refreshCaption();
        // The title "kept" doesn't reach the caption; the number 12, formatted by
        // xdvb_format_prg_num, does.
        QCOMPARE(plain(caption(p)), QStringLiteral("Pn %1").arg(xdvb_format_prg_num(12)));
        QCOMPARE(p->storedName(), QStringLiteral("kept"));
        QCOMPARE(p->serviceType(), 0);
        // An unregistered 0x48 is not read, but counts for ensureServiceDescriptor.
        DescriptorItem* raw = p->sdtItem()->addDescriptor(rawDesc(QByteArray("\x48\x03\x19\x00\x00", 5)));
        QCOMPARE(p->serviceType(), 0);
        // False means nothing was added: the raw 0x48 is enough to block a second one, although
        // serviceType() still gives 0 because it isn't read.
        QVERIFY(!p->ensureServiceDescriptor(false));
        std::unique_ptr<txdvb_desc> named(serviceDesc(2, "<b>x</b>"));
        // Replaces the content of the existing item instead of adding a sibling: the loop still
        // has one child, and the earlier item pointer now leads to a native descriptor. The
        // caption is current without another refreshCaption. The passed descriptor stays with the
        // caller.
        p->setServiceDescriptor(named.get(), true);
        QCOMPARE(p->sdtItem()->childCount(), 1);
        QCOMPARE(raw->descriptor()->tag(), uint8_t(0x48));
        QVERIFY(raw->descriptor()->is_native());
        QCOMPARE(raw->descriptor()->context(), 0);  // the held descriptor's context stays
        QCOMPARE(p->serviceType(), 2);
        QCOMPARE(p->storedName(), QStringLiteral("<b>x</b>"));
        QCOMPARE(plain(caption(p)), QStringLiteral("<b>x</b>"));
    }

    // The return value tells whether a descriptor had to be created. The first call makes one with
    // type 0 and a name starting with "Pn ", and the second finds it and does nothing, so repeated
    // calls are harmless to the loop.
    void ensureService()
    {
        DvbProgrammeItem p;
        p.ensureChildren();
        QVERIFY(p.ensureServiceDescriptor(false));
        QCOMPARE(p.serviceType(), 0);
        QVERIFY(p.serviceName().startsWith("Pn "));
        QVERIFY(!p.ensureServiceDescriptor(false));
    }

    // A service type of -1 or 255 is replaced by 1 when the descriptor is written, while 25 is
    // stored as it is.
    void paramsEx_data()
    {
        QTest::addColumn<int>("serviceType");
        QTest::addColumn<int>("stored");
        QTest::newRow("-1") << -1 << 1;
        QTest::newRow("255") << 255 << 1;
        QTest::newRow("25") << 25 << 25;
    }
    void paramsEx()
    {
        QFETCH(int, serviceType);
        QFETCH(int, stored);
        DvbProgrammeItem p;
        p.ensureChildren();
        s_program_params_ex ex;
        ex.service_type = serviceType;
        ex.service_name = "Chan";
        p.setParamsEx(ex, false);
        QCOMPARE(p.serviceType(), stored);
    }

    // Measured PCR bitrates belong to the incoming PID. Changing where the PCR is read from, by
    // input or by input PID, makes them stale and clears them to -1; giving it another output PID
    // keeps 7.
    void pcrBitrates_data()
    {
        QTest::addColumn<int>("change");  // 0 output PCR, 1 input PCR, 2 input
        QTest::addColumn<bool>("cleared");
        QTest::newRow("output PCR") << 0 << false;
        QTest::newRow("input PCR") << 1 << true;
        QTest::newRow("input") << 2 << true;
    }
    void pcrBitrates()
    {
        QFETCH(int, change);
        QFETCH(bool, cleared);
        DvbProgrammeItem p;
        p.ensureChildren();
        s_program_params_ex ex;
        // Starts from the item's current values, so the single field changed below is the only
        // difference setParamsEx can see. Default values here could differ in other fields and
        // clear the bitrates for the wrong reason.
        p.fillParamsEx(ex);
        p.pcrItem()->setBitrates(7, 8);
        if (change == 0)
            ex.pcr_p = 300;
        else if (change == 1)
            ex.ipcr_p = 301;
        else
            ex.in = 2;
        p.setParamsEx(ex, true);
        QCOMPARE(p.pcrItem()->averageBitrate(), cleared ? -1 : 7);
    }

    void sdtFlagsAndVersions()
    {
        DvbProgrammeItem p;
        p.ensureChildren();
        s_sdt_service_params flags;
        flags.free_ca_mode = 1;
        flags.running_status = 2;
        // Reaches the programme through its PMT child on purpose: the flags read back from p below
        // show that programme() leads to the same object.
        p.pmtItem()->programme()->setSdtFlags(flags, false);
        QVERIFY(p.params().sdt.equals(flags));
        QVERIFY(p.isScrambled());
        // The order of the children is fixed, and other code may address them by index: SDT,
        // programme number, PMT, PCR, streams.
        QCOMPARE(QList<QTreeWidgetItem*>({p.child(0), p.child(1), p.child(2), p.child(3), p.child(4)}),
                 QList<QTreeWidgetItem*>({p.sdtItem(), p.pnItem(), p.pmtItem(), p.pcrItem(), p.streamsItem()}));
        // The version is a 5-bit field, so 31 is followed by 0. A value already out of range also
        // restarts at 0: 40 gives 0, not 41 and not 9, which is what 41 modulo 32 would give.
        for (const auto& [from, to] : {std::pair{30, 31}, {31, 0}, {40, 0}}) {
            s_program_params params;
            params.pmt_vn = uint8_t(from);
            p.setParams(params, false);
            p.incrementPmtVersion();
            QCOMPARE(int(p.params().pmt_vn), to);
        }
    }

    void tables()
    {
        TestTree tree;
        auto* root = new TablesRootItem;
        tree.addTopLevelItem(root);
        root->ensureChildren();
        QCOMPARE(root->childCount(), 3);
        // A second call must find the children in place and add none.
        root->ensureChildren();
        QCOMPARE(root->childCount(), 3);
        NitItem* actual = dynamic_cast<NitItem*>(root->nitRootItem()->child(0));
        QVERIFY(actual && actual->isActual());
        actual->refreshCaption();
        QCOMPARE(plain(caption(actual)), QStringLiteral("NIT-actual (нет транспондеров)"));
        // plain() drops colours, so the red marking of an empty transponder list has to be checked
        // on the markup itself.
        QVERIFY(caption(actual).contains("<font color=\"#ff0000\">(нет транспондеров)</font>"));
        NitTransponderItem* t = actual->transpondersItem()->addTransponder();
        QCOMPARE(t->transponderIds().ts_id, 0);
        QCOMPARE(t->transponderIds().org_net_id, 0);
        // Adding a transponder is followed by an explicit refresh before the caption is compared;
        // the count then reads 1 and the red part is gone.
        actual->refreshCaption();
        QCOMPARE(caption(actual),
                 QStringLiteral("<b><font color=\"#400040\">NIT-actual</font></b> (транспондеров 1)"));
        // No children were created for this item, so the network id is not kept and reads back as
        // 0. The NIT made through the root's ensureChildren keeps the 5.
        NitItem bare(false);
        QCOMPARE(bare.networkId(), 0);
        bare.setNetworkId(5, true);
        QCOMPARE(bare.networkId(), 0);
        actual->setNetworkId(5, true);
        QCOMPARE(actual->networkId(), 5);
    }

    // treeChanged marks the step from unchanged to changed. Setting the same state again sends
    // nothing, and neither does going back to unchanged; the header font shows the current state
    // in both directions.
    void headersAndChanged()
    {
        TestTree tree;
        QCOMPARE(tree.headerItem()->text(0), QStringLiteral("Выход"));
        QCOMPARE(tree.headerItem()->text(1), QStringLiteral("Битрейты,\nсредн./макс."));
        QSignalSpy spy(&tree, &DvbTreeBase::treeChanged);
        tree.setChanged(false);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!tree.headerItem()->font(0).bold());
        tree.setChanged(true);
        tree.setChanged(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(tree.headerItem()->font(0).bold());
        QVERIFY(tree.headerItem()->font(0).italic());
        tree.setChanged(false);
        QVERIFY(!tree.headerItem()->font(0).italic());
        QCOMPARE(spy.count(), 1);
    }

    // Covers the three outcomes of deleteSelected: refused without a question, asked and declined,
    // asked and confirmed. The tree is marked as changed in the last case alone.
    void deleting()
    {
        TestTree tree;
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream("<img src=x> & <b>");
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        DescriptorItem* desc = p->sdtItem()->addDescriptor(serviceDesc(1, "A"));

        // Persistent, alone or in a mixed selection: nothing, and no box.
        tree.setCurrentItem(p->pmtItem());
        QCOMPARE(answerNo([&] { tree.deleteSelected(); }), QStringLiteral("<no box>"));
        p->pmtItem()->setSelected(true);
        // One persistent item blocks the whole selection: the descriptor could be deleted on its
        // own, but is not removed from a mixed selection either.
        desc->setSelected(true);
        QCOMPARE(answerNo([&] { tree.deleteSelected(); }), QStringLiteral("<no box>"));
        QVERIFY(!tree.isChanged());

        tree.clearSelection();
        desc->setSelected(true);
        // The question names the item's title, "Дескриптор", and not the service name "A" held in
        // the descriptor.
        QCOMPARE(answerNo([&] { tree.deleteSelected(); }),
                 QStringLiteral("Вы действительно хотите удалить элемент \"Дескриптор\"?"));
        tree.clearSelection();
        stream->setSelected(true);
        QCOMPARE(answerNo([&] { tree.deleteSelected(); }),
                 QStringLiteral("Вы действительно хотите удалить элемент \"<img src=x> & <b>\"?"));
        QCOMPARE(output->childCount(), 1);
        QVERIFY(!tree.isChanged());

        // Yes deletes and marks.
        tree.clearSelection();
        desc->setSelected(true);
        auto ran = whenModal<MsgBox>([](MsgBox* box) { box->findChild<QPushButton*>("msgbox_yes")->click(); });
        tree.deleteSelected();
        QVERIFY(*ran);
        // desc is destroyed by the deletion and must not be used from here on, so the result is
        // read from its parent.
        QCOMPARE(p->sdtItem()->childCount(), 0);
        QVERIFY(tree.isChanged());
    }

    // Accepting the dialog with the old title or with an empty text changes nothing and leaves the
    // tree unmarked; a new text does both.
    void renaming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::newRow("same") << "Поток" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("new") << "Другой" << true;
    }
    void renaming()
    {
        QFETCH(QString, text);
        QFETCH(bool, changed);
        TestTree tree;
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream("Поток");
        tree.setCurrentItem(stream);
        // Has to be armed before renameSelected, which blocks in its dialog. The text is captured
        // by value, and the edit is found by type, so the dialog's first line edit must be the
        // name field.
        auto ran = whenModal<QDialog>([text](QDialog* d) {
            d->findChild<QLineEdit*>()->setText(text);
            d->accept();
        });
        tree.renameSelected();
        QVERIFY(*ran);
        QCOMPARE(tree.isChanged(), changed);
        QCOMPARE(stream->title(), changed ? text : QStringLiteral("Поток"));
    }

    // Unchecking an elementary stream makes the totals above it wrong, so the reset climbs through
    // the parents to the output stream. As that stream is itself unchecked, the climb ends there
    // and the output keeps its 10.
    void uncheckingInvalidates()
    {
        TestTree tree;
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream({});
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        ElementaryStreamItem* es = p->streamsItem()->addStream();
        stream->setCheckState(0, Qt::Unchecked);  // the walk stops after this one
        // Set after the stream was unchecked, because that step can clear bitrates by itself.
        // Distinct known values make a later -1 attributable to the one change below.
        for (DvbTreeItem* i : std::initializer_list<DvbTreeItem*>{es, p->streamsItem(), p, stream->programmesRoot(),
                                                                  stream, output})
            i->setBitrates(10, 20);
        // Clears whatever the preparation marked, so the final isChanged() answers for the
        // elementary stream's check box alone.
        tree.setChanged(false);
        es->setCheckState(0, Qt::Unchecked);
        QCOMPARE(es->averageBitrate(), -1);
        QCOMPARE(p->streamsItem()->averageBitrate(), -1);
        QCOMPARE(p->averageBitrate(), -1);
        QCOMPARE(stream->averageBitrate(), -1);
        QCOMPARE(output->averageBitrate(), 10);
        QVERIFY(tree.isChanged());
    }

    void contextMenu()
    {
        TestTree tree;
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream({});
        OutputProgrammeItem* a = stream->programmesRoot()->addProgramme();
        OutputProgrammeItem* b = stream->programmesRoot()->addProgramme();
        OutputProgrammeItem* c = stream->programmesRoot()->addProgramme();
        ElementaryStreamItem* es = a->streamsItem()->addStream();
        a->setSelected(true);
        b->setSelected(true);
        // Another programme keeps the selection; a stream replaces it.
        QCOMPARE(tree.itemsFor(c), (QList<QTreeWidgetItem*>{a, b}));
        // es is of another type than the selected programmes, so the click selects it alone. The
        // call changes the selection as well as returning the items, which the next comparison
        // confirms.
        QCOMPARE(tree.itemsFor(es), QList<QTreeWidgetItem*>{es});
        QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem*>{es});

        const QList<QAction*> forStream = tree.contextActions({stream});
        // The null entries divide the actions into groups. Renaming needs a single item, so it is
        // missing for the two programmes below; a persistent item offers no actions at all.
        QCOMPARE(forStream, (QList<QAction*>{tree.renameAction(), nullptr, tree.deleteAction(), nullptr,
                                              tree.expandAction(), tree.collapseAction()}));
        QCOMPARE(tree.contextActions({a, b}),
                 (QList<QAction*>{tree.deleteAction(), nullptr, tree.expandAction(), tree.collapseAction()}));
        QCOMPARE(tree.contextActions({a->pnItem()}), QList<QAction*>{});
        // Read-only removes the editing actions together with their dividers, while expanding and
        // collapsing stay available.
        tree.setReadOnly(true);
        QCOMPARE(tree.contextActions({stream}), (QList<QAction*>{tree.expandAction(), tree.collapseAction()}));
    }

    void sdtDialog()
    {
        SdtServiceParamDialog edit(true);
        QCOMPARE(edit.windowTitle(), QStringLiteral("Редактирование SDT-параметорв программы"));
        SdtServiceParamDialog view(false);
        QCOMPARE(view.windowTitle(), QStringLiteral("Просмотр SDT-параметров программы"));
        QStringList viewButtons;
        for (QPushButton* b : view.findChildren<QPushButton*>())
            viewButtons << b->text();
        // The read-only form offers a single button, so there is nothing to confirm or cancel.
        QCOMPARE(viewButtons.size(), 1);
        s_sdt_service_params start;
        view.setParams(start);
        // A check box changed in the viewing form must not reach the result: accept() there leaves
        // params() equal to what was set.
        view.findChildren<QCheckBox*>().first()->setChecked(true);
        view.accept();
        QVERIFY(view.params().equals(start));

        edit.setParams(start);
        auto* box = edit.findChild<trunning_status_box*>();
        QVERIFY(box);
        // Index -1 means no status is chosen. accept() must then refuse, show the message, keep
        // the dialog open and put the focus on this box.
        box->setCurrentIndex(-1);
        QString shown;
        auto ran = whenModal<MsgBox>([&shown](MsgBox* b) {
            for (QLabel* l : b->findChildren<QLabel*>())
                shown += l->text();
            b->accept();
        });
        // Shown without blocking, so the test can call accept() itself; without it the later
        // isVisible() checks would have no meaning.
        edit.show();
        edit.accept();
        QVERIFY(*ran);
        QCOMPARE(shown, QStringLiteral("Выберите статус программы"));
        QVERIFY(edit.isVisible());
        QCOMPARE(edit.focusWidget(), box);

        // Picks the check box by its creation order: the second one feeds
        // eit_present_following_flag. Inserting a box before it in the dialog breaks this test.
        edit.findChildren<QCheckBox*>().at(1)->setChecked(true);
        box->set_status(3);
        edit.accept();
        QVERIFY(!edit.isVisible());
        QCOMPARE(edit.params().eit_present_following_flag, 1);
        QCOMPARE(edit.params().running_status, 3);
    }

    void outputStreams()
    {
        StreamerOutputItem output(193);
        output.addOutputStream("one");
        output.addOutputStream("two");
        OutputStreamItem* third = output.addOutputStream({});
        // A stream added without a name is numbered by its place, so the third is "Выходной поток
        // 3" although the first two have names of their own.
        QCOMPARE(third->title(), QStringLiteral("Выходной поток 3"));
        QCOMPARE(third->protocolParams()->protocolId(), 1);
        third->refreshCaption();
        QCOMPARE(caption(third),
                 QStringLiteral("<b>Выходной поток 3</b> (<font color=\"#ff0000\">Не настроен</font>)"));
        // The title is stored raw and escaped when the caption is built, so markup in a name
        // appears as typed while the caption's own bold and red still work.
        third->setTitle("<img src=x> & <b>");
        third->refreshCaption();
        QCOMPARE(plain(caption(third)), QStringLiteral("<img src=x> & <b> (Не настроен)"));
        QCOMPARE(third->childCount(), 3);
        QCOMPARE(third->tablesRoot()->childCount(), 6);

        // Valid parameters show their address.
        third->protocolParams()->param(300)->fromString("239.1.2.3");
        third->protocolParams()->param(301)->fromString("01:00:5e:01:02:03");
        third->protocolParams()->param(302)->fromString("1234");
        third->protocolParams()->param(303)->fromString("1");
        third->setTitle("S");
        third->refreshCaption();
        QCOMPARE(caption(third), QStringLiteral("<b>S</b> (udp://239.1.2.3:1234)"));
    }

    // One call advances the versions of the chosen tables and the PMT version of the stream's
    // programmes, by the same rule: 30 gives 31, 31 gives 0, and 33, out of range, gives 0 and not
    // 34.
    void tableVersions()
    {
        OutputStreamItem stream(193);
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        for (const auto& [from, to] : {std::pair{30, 31}, {31, 0}, {33, 0}}) {
            s_tables_params t;
            t.set_defaults();
            for (auto& table : t.tables)
                table.vn = uint8_t(from);
            stream.setTablesParams(t);
            s_program_params params;
            params.pmt_vn = uint8_t(from);
            p->setParams(params, false);
            stream.incrementTableVersions();
            for (int i = 0; i < s_tables_params::count; ++i) {
                // The tables named here advance; the rest must keep the starting value, so a table
                // added to the list without thought shows up as a failure.
                const bool advanced = i == s_tables_params::pat || i == s_tables_params::sdt_actual ||
                                      i == s_tables_params::cat || i == s_tables_params::nit_actual ||
                                      i == s_tables_params::nit_other;
                QCOMPARE(int(stream.tablesParams().tables[i].vn), advanced ? to : from);
            }
            QCOMPARE(int(p->params().pmt_vn), to);
        }
    }

    // Changing the output's protocol replaces the parameter object of a stream on another protocol
    // and carries over the values, while a stream already on the new protocol keeps its object.
    // Objects are compared by address, since equal values would not reveal a needless replacement.
    void protocolChange()
    {
        StreamerOutputItem output(193);
        OutputStreamItem* udp = output.addOutputStream({});
        // Two parameters are given recognisable values so that their arrival in the new object can
        // be checked after the switch to protocol 4.
        udp->protocolParams()->param(300)->fromString("239.1.1.1");
        udp->protocolParams()->param(304)->fromString("9");
        OutputStreamItem* compat = output.addOutputStream({});
        compat->setProtocolParams(ProtocolParamsPtr(ProtocolParamsFactory::instance().create(4)), false);
        const ProtocolParams* kept = compat->protocolParams().get();
        OutputStreamItem* none = output.addOutputStream({});
        none->setProtocolParams(nullptr, false);
        // Null asks for the default again; force a null by a type without a creator.
        OutputStreamItem orphan(999);
        QVERIFY(orphan.protocolParams());  // protocol 0 has a creator
        const ProtocolParams* before = udp->protocolParams().get();

        // An id the factory can't create must leave the existing parameters alone rather than
        // replace them with null.
        output.applyProtocol(9, false);  // no creator: nothing moves
        QCOMPARE(udp->protocolParams().get(), before);

        StreamingParams params;
        params.setProtocol(4);
        output.setStreamingParams(params, true);
        QCOMPARE(output.protocol(), 4);
        QCOMPARE(udp->protocolParams()->protocolId(), 4);
        // The object is new, but 300 and 304 hold what was entered under the old protocol, so the
        // user's input survives the switch.
        QCOMPARE(udp->protocolParams()->constParam(300)->toString(), QStringLiteral("239.1.1.1"));
        QCOMPARE(udp->protocolParams()->constParam(304)->toString(), QStringLiteral("9"));
        QCOMPARE(compat->protocolParams().get(), kept);
        const ProtocolParams* moved = udp->protocolParams().get();
        // Applying the same protocol again must not build another object; pointers held to the
        // current one stay valid.
        output.setStreamingParams(params, true);
        QCOMPARE(udp->protocolParams().get(), moved);

        output.refreshCaption();
        QVERIFY(caption(&output).contains("FEC"));
        params.setProtocol(1);
        output.setStreamingParams(params, true);
        QVERIFY(!caption(&output).contains("FEC"));
        // The numbers in parentheses are checked and total streams: udp, compat and none were
        // added to this output, while orphan stands alone and isn't counted.
        QCOMPARE(plain(caption(&output)), QStringLiteral("Выход [UDP, 7] (3/3)"));
    }

    void nullParamsStayNull()
    {
        ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
        // The entry stays in the shared factory for the tests that follow, so 777 must not be
        // reused there as an ordinary type.
        f.setSupportedProtocols(777, {9});  // an id without a creator
        StreamerOutputItem output(777);
        OutputStreamItem* stream = output.addOutputStream({});
        QVERIFY(!stream->protocolParams());
        StreamingParams params;
        // A later protocol change doesn't fill in the missing object. Callers therefore have to
        // expect a null protocolParams(), as refreshCaption does by showing the stream as not
        // configured.
        params.setProtocol(2);
        output.setStreamingParams(params, false);
        QVERIFY(!stream->protocolParams());
        stream->refreshCaption();
        QVERIFY(caption(stream).contains("Не настроен"));
    }

    void listsAndSources()
    {
        TestTree tree;
        s_check_limits limits;
        // Inputs are numbered from 0, so a limit of 4 allows 0 to 3. Below, 5, 4 and -1 give the
        // unknown-source caption, 4 being the first index past the end, and 3 is accepted.
        limits.maxInputs = 4;
        tree.setCheckLimits(limits);
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream({});
        ProgrammesRootItem* list = stream->programmesRoot();
        for (int i = 0; i < 3; ++i)
            list->addProgramme();
        // The list's caption counts checked against all programmes, so one of three switched off
        // gives 2/3.
        list->child(1)->setCheckState(0, Qt::Unchecked);
        list->refreshCaption();
        QCOMPARE(plain(caption(list)), QStringLiteral("Программы (2/3)"));
        auto* p = dynamic_cast<OutputProgrammeItem*>(list->child(0));
        for (int input : {5, 4, -1}) {
            s_program_params params;
            params.in = input;
            p->setParams(params, false);
            p->srcItem()->refreshCaption();
            QCOMPARE(caption(p->srcItem()), tcolor_delg::unknown_source_caption());
        }
        s_program_params params;
        params.in = 3;
        // A source name comes from outside the tree's own texts, so it too has to pass through the
        // caption as plain text.
        params.utf8_src_name = "<b>x</b>";
        p->setParams(params, false);
        p->srcItem()->refreshCaption();
        QVERIFY(plain(caption(p->srcItem())).contains("<b>x</b>"));

        ExpairItem* pair = stream->expairsRoot()->addExpair(s_ex_pidpair(1), true);
        // The check box writes through to the parameters: unchecking sets is_runned to 0, and the
        // list's caption goes to 0 of 1.
        pair->setCheckState(0, Qt::Unchecked);
        QCOMPARE(pair->params().is_runned, 0);
        stream->expairsRoot()->refreshCaption();
        QCOMPARE(plain(caption(stream->expairsRoot())), QStringLiteral("Дополнительные (unmapped) PID-ы (0/1)"));
    }

    void sorting()
    {
        ProgrammesRootItem list;
        // Adds a programme whose name comes from its service descriptor. The descriptor is freed
        // when the lambda returns, so setServiceDescriptor must not keep the pointer.
        const auto named = [&list](const QByteArray& name) {
            OutputProgrammeItem* p = list.addProgramme();
            std::unique_ptr<txdvb_desc> d(serviceDesc(1, name));
            p->setServiceDescriptor(d.get(), false);
            return p;
        };
        OutputProgrammeItem* b = named("B");
        OutputProgrammeItem* a = named("A");
        // The result tells whether the order changed: true for B, A and false when called again on
        // A, B.
        QVERIFY(list.sortProgrammes());
        QCOMPARE(list.child(0), a);
        QVERIFY(!list.sortProgrammes());
        // A second "A" is appended, giving A, B, A. Sorting moves it before B but behind the first
        // "A": equal names keep their order, so a repeated sort has nothing to move.
        OutputProgrammeItem* a2 = named("A");
        QVERIFY(list.sortProgrammes());
        QCOMPARE((QList<QTreeWidgetItem*>{list.child(0), list.child(1), list.child(2)}),
                 (QList<QTreeWidgetItem*>{a, a2, b}));
        QVERIFY(!list.sortProgrammes());
        QCOMPARE(list.child(1), a2);
    }

    // What a user sees: a stream with one programme, drawn by the caption delegate.
    void screenshot()
    {
        TestTree tree;
        tree.resize(520, 260);
        auto* output = new StreamerOutputItem(193);
        tree.addTopLevelItem(output);
        OutputStreamItem* stream = output->addOutputStream("<img src=x> & <b>");
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        std::unique_ptr<txdvb_desc> d(serviceDesc(1, "Chan"));
        p->setServiceDescriptor(d.get(), false);
        output->refreshTree(true, true);
        ttreewidget_item::expand_recursive(output, true);
        tree.show();
        // Lets the event loop run so the window is laid out and painted before it is grabbed.
        QTest::qWait(50);
        const QImage shot = tree.viewport()->grab().toImage();
        // One directory per platform plugin, so a run on one doesn't overwrite the picture of
        // another. mkpath is needed because saving an image doesn't create directories.
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/output_tree.png"));
        // The stream's row shows its name as text in bold, and the red "Не настроен".
        const QRect row = tree.visualItemRect(stream);
        bool red = false;
        // visualItemRect gives viewport coordinates, which match the image as the viewport itself
        // was grabbed, at one image pixel per unit. The search ends at the first hit.
        for (int x = row.left(); x < row.right() && !red; ++x) {
            for (int y = row.top(); y < row.bottom() && !red; ++y) {
                const QColor c = shot.pixelColor(x, y);
                // The limits leave room for blended glyph edges but want a nearly full red: pure
                // red passes, while an even mix with white, about 255, 128, 128, doesn't.
                red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        }
        QVERIFY2(red, "no red text on the stream row");
        QCOMPARE(plain(stream->text(0)), QStringLiteral("<img src=x> & <b> (Не настроен)"));
    }
};

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestOutputTree)
#include "test_output_tree.moc"
