// Drops onto the output tree: PID pairs, descriptors, streams and programmes from list images
// built with struct, each landing where it was dropped or refused with the tree unchanged.
#include <QtTest>

#include <QMimeData>

#include <memory>

#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "output_tree_support.h"
#include "support/desc_fixtures.h"
#include "support/pyrun.h"

using namespace OutputTreeTest;

namespace {

// Hexadecimal in capitals with no prefix or padding: 0x100 becomes "100", the spelling the
// expected rows use for PIDs.
QString hex4(uint16_t v)
{
    return QStringLiteral("%1").arg(v, 0, 16).toUpper();
}

// An output stream with two pairs and programme A (one PMT descriptor, one stream), shown, so
// that drops find their items by position.
struct DropFixture : Fixture
{
    // Points to an item the tree owns. Drops put programmes before or after it and do not remove
    // it, so signature() can go on reading through it when it is no longer child 0.
    OutputProgrammeItem* a = nullptr;

    // Fills the tree first and shows it afterwards, because position() and itemAt() need rows that
    // are laid out. The fixture must therefore be complete before a test asks for a position.
    explicit DropFixture(bool catPreset) : Fixture({"A"})
    {
        a = static_cast<OutputProgrammeItem*>(programmes()->child(0));
        // These bytes are a whole descriptor: tag 0x52, length 1, one payload byte. It is the "52"
        // in the pmt= part of the rows.
        a->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
        s_stream_params es;
        es.ipid = 0x101;
        es.pid = 0x101;
        a->streamsItem()->addStream(es);
        // Added in this order, which the starting signature shows as pairs=100,150. With two pairs
        // a row can tell "right after the target" from "at the end of the list".
        for (uint16_t pid : {0x100, 0x150}) {
            s_ex_pidpair pair(1);
            pair.ipid = pid;
            stream->expairsRoot()->addExpair(pair, false);
        }
        if (catPreset) {
            // Tag, payload, PID and input equal those of CA_0B00 in the image script, so a drop
            // that carries CA_0B00 for the CAT meets a duplicate here.
            txdvb_desc* ca = txdvb_desc_create(0x09);
            ca->set_payload(QByteArray::fromHex("0b00e100"), true, false);
            ca->set_pid_ref({0x100, 1});
            cat()->addDescriptor(ca);
        }
        tree.output()->refreshTree(true, false);
        // The height leaves free space below the last row, which the "none" target needs.
        tree.resize(600, 1600);
        tree.show();
        tree.expandAll();
        // Closed again after expandAll(), so that a "+" in a later signature means the drop itself
        // opened the CAT.
        cat()->setExpanded(false);
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Starts without a selection, so that the "*" count in the signature comes from the drop
        // alone.
        tree.clearSelection();
    }

    CatRootItem* cat() const { return stream->tablesRoot()->catItem(); }

    // Translates a row's target name into a viewport point, the coordinates that both itemAt() and
    // the drop event take. A name not in the chain, such as "none", leaves the item null and gives
    // a point in the empty area.
    QPoint position(const QString& name)
    {
        QTreeWidgetItem* item = nullptr;
        if (name == "stream")
            item = stream;
        else if (name == "pair100")
            item = stream->expairsRoot()->child(0);
        else if (name == "pairs")
            item = stream->expairsRoot();
        else if (name == "programme")
            item = a;
        else if (name == "programmes")
            item = programmes();
        else if (name == "cat")
            item = cat();
        else if (name == "pmt")
            item = a->pmtItem();
        else if (name == "desc52")
            item = a->pmtItem()->child(0);
        else if (name == "streamA")
            item = a->streamsItem()->child(0);
        else if (name == "streamsRoot")
            item = a->streamsItem();
        // Five pixels in from the lower left corner, below the rows, so itemAt() finds nothing
        // there.
        if (!item)
            return QPoint(5, tree.viewport()->height() - 5);
        // Scrolling has to come first: visualItemRect() answers in viewport coordinates, which
        // move with the scroll position. The centre of the row is a point on the item and not
        // between two items.
        tree.scrollToItem(item);
        return tree.visualItemRect(item).center();
    }

    // Puts the parts of the tree a drop may touch into one string, so one comparison covers both
    // what arrived and what had to stay. For example, cat=0500+*1 means one CAT descriptor, the
    // CAT open, and one of its children selected.
    QString signature() const
    {
        QStringList pairs;
        for (int i = 0; i < stream->expairsRoot()->childCount(); ++i) {
            // The cast gives null for a child of another kind, which is then left out of the list.
            if (auto* p = dynamic_cast<ExpairItem*>(stream->expairsRoot()->child(i)))
                pairs << hex4(p->params().ipid);
        }
        QString catText = tags(cat());
        if (cat()->isExpanded())
            catText += '+';
        int selected = 0;
        for (int i = 0; i < cat()->childCount(); ++i)
            selected += cat()->child(i)->isSelected() ? 1 : 0;
        // Zero is left out, so an untouched CAT reads as its bare descriptors, for example
        // cat=0B00.
        if (selected)
            catText += QStringLiteral("*%1").arg(selected);
        QStringList streams;
        for (int i = 0; i < a->streamsItem()->childCount(); ++i) {
            if (auto* s = dynamic_cast<ElementaryStreamItem*>(a->streamsItem()->child(i)))
                streams << hex4(s->params().ipid);
        }
        QStringList progs;
        for (int i = 0; i < programmes()->childCount(); ++i) {
            if (auto* p = dynamic_cast<DvbProgrammeItem*>(programmes()->child(i)))
                progs << p->serviceName();
        }
        // The form of arg() with several strings replaces the markers in one pass, so a "%1"
        // inside a programme name would stay as it is.
        return QStringLiteral("pairs=%1 cat=%2 pmt=%3 streams=%4 progs=%5")
            .arg(pairs.join(','), catText, tags(a->pmtItem()), streams.join(','), progs.join(','));
    }
};

}  // namespace

// Each row of drops() gets a new tree, sends one drop event to it and compares signatures before
// and after. The last test skips the tree and checks the functions that turn image entries into
// output items.
class TestDvbOutputDrops : public QObject
{
    Q_OBJECT

    // The drop images, built with struct from the record layouts.
    static QMap<QString, QByteArray> images()
    {
        static QMap<QString, QByteArray> cache;
        if (!cache.isEmpty())
            return cache;
        // Format strings start with ">", so numbers are big-endian and unpadded: a descriptor
        // header takes 2+4+1+1 = 8 bytes and a pair 4+2+2 = 8. Passing count makes the header
        // disagree with the content: pids_short announces three pairs but holds two, desc_broken
        // announces two descriptors but holds one. Except for the pids images and desc_broken, a
        // second descriptor list follows the main one; it holds what goes to the CAT.
        const QString code = QStringLiteral(R"PY(
import struct
DESC, STREAM, PROGRAMME, PIDS = 0x74890001, 0x74890002, 0x74890003, 0x74890004
NONE = 0xFFFFFFFF
def desc(pid, inp, tag, payload):
    return struct.pack('>HIBB', pid, inp, tag, len(payload)) + payload
def dimg(descs, count=None):
    return struct.pack('>II', DESC, len(descs) if count is None else count) + b''.join(descs)
def stream(tp, inp, ipid, descs):
    return struct.pack('>BIHH', tp, inp, ipid, 8191) + dimg(descs)
def simg(streams):
    return struct.pack('>II', STREAM, len(streams)) + b''.join(streams)
def pimg(pairs, count=None):
    return struct.pack('>II', PIDS, len(pairs) if count is None else count) + b''.join(
        struct.pack('>IHH', i, p, 8191) for i, p in pairs)
def service(name):
    return bytes([1, 1]) + b'P' + bytes([len(name)]) + name
def programme(inp, ipn, ipcr, ipmt, flags, name, pmt, sdt, streams):
    raw = name.encode('utf-8')
    return struct.pack('>IHHHHHHBI', inp, ipn, 0, ipcr, 8191, ipmt, 8191, flags, len(raw)) + raw + pmt + sdt + streams
CA_0B00 = desc(0x100, 1, 0x09, bytes.fromhex('0b00e100'))
CA_0500 = desc(0x200, 1, 0x09, bytes.fromhex('0500e200'))
SID = desc(8191, 0, 0x52, b'\x05')
LANG = desc(8191, 0, 0x0A, b'rus\x00')
fixtures = {
    'pids': pimg([(0, 0x200), (1, 0x300)]),
    'pids_short': pimg([(0, 0x200), (1, 0x300)], count=3),
    'desc_ca': dimg([CA_0500]) + dimg([CA_0B00]),
    'desc_pmt': dimg([SID, CA_0B00]) + dimg([CA_0B00, CA_0500]),
    'desc_none': dimg([]) + dimg([CA_0500]),
    'desc_broken': dimg([SID], 2),
    'streams': simg([stream(2, 0, 0x102, [SID]), stream(4, 1, 0x103, [])]) + dimg([CA_0500]),
    'streams_none': simg([]) + dimg([CA_0500]),
    'services': struct.pack('>II', PROGRAMME, 1) + programme(
        1, 7, 0x1F0, 0x1E0, 0x80 | 4 << 3, 'B', dimg([LANG, CA_0B00]), dimg([desc(8191, NONE, 0x48, service(b'B'))]),
        simg([stream(27, 1, 0x201, [SID]), stream(3, 1, 0x202, [])])) + dimg([CA_0B00]),
}
def av(inp, video, audio):
    return simg([stream(2, inp, video, []), stream(3, inp, audio, [desc(8191, inp, 0x0A, b'eng\x00')])])
def named(name):
    return dimg([desc(8191, NONE, 0x48, bytes([1, 6]) + b'FFmpeg' + bytes([len(name)]) + name)])
fixtures['scan2'] = struct.pack('>II', PROGRAMME, 2) + programme(
    0, 1, 0x100, 0x1000, 0x80 | 4 << 3, 'Service01', dimg([]), named(b'Service01'), av(0, 0x100, 0x101)) + programme(
    0, 2, 0x200, 0x1001, 0x80 | 4 << 3, 'Service02', dimg([]), named(b'Service02'), av(0, 0x200, 0x201)) + dimg([])
for name, data in fixtures.items():
    print(name, data.hex())
)PY");
        bool ok = false;
        const QByteArray out = TestSupport::runPython(code, {}, &ok);
        for (const QByteArray& line : out.split('\n')) {
            // A result line is "name hex". Lines that do not split into exactly two parts are
            // skipped, among them the empty one after the last line break.
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2)
                cache.insert(QString::fromLatin1(parts[0]), QByteArray::fromHex(parts[1]));
        }
        return cache;
    }


private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests, since both the fixtures and the image reader create
        // descriptors by tag.
        TestSupport::registerTestDescriptors();
        fill(ProtocolParamsFactory::instance());
    }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    void acceptsDropsButStartsNoDrags()
    {
        TestTree tree;
        QVERIFY(tree.acceptDrops());
        // The tree is only a target for drops; its own rows cannot be dragged away.
        QVERIFY(!tree.dragEnabled());
        QVERIFY(tree.showDropIndicator());
    }

    // A row names the mime format, the image, the target and the expected signature. Taken
    // together the rows fix the insertion rule: a drop on a sibling lands right after it, a drop
    // on a container lands at the front of the list.
    void drops_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("catPreset");
        QTest::addColumn<QString>("after");  // empty: refused, the tree as it was
        const QString pids = xdvb_mime::pids_list;
        const QString desc = xdvb_mime::desc_list;
        const QString streams = xdvb_mime::streams_list;
        const QString services = xdvb_mime::services_list;
        // Dropped on pair 100, the new pairs 200 and 300 go between it and 150. The next two rows
        // drop on a container and get them in front of 100.
        QTest::newRow("pids onto a pair") << pids << "pids" << "pair100" << false
                                          << "pairs=100,200,300,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto the output stream") << pids << "pids" << "stream" << false
                                                     << "pairs=200,300,100,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto the pair list") << pids << "pids" << "pairs" << false
                                                 << "pairs=200,300,100,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto a programme") << pids << "pids" << "programme" << false << "";
        QTest::newRow("pids onto no item") << pids << "pids" << "none" << false << "";
        // The header promises a third pair that the data does not hold. The whole drop is refused,
        // and the two readable pairs are not added either.
        QTest::newRow("pids image short") << pids << "pids_short" << "stream" << false << "";
        // On the CAT itself the first list of the image is taken: 0500 arrives, while 0B00 from
        // the second list does not.
        QTest::newRow("descriptors onto the CAT") << desc << "desc_ca" << "cat" << false
                                                  << "pairs=100,150 cat=0500+*1 pmt=52 streams=101 progs=A";
        // The first list, 52 and 0B00, goes in front of the existing 52 of the PMT. The second
        // list, 0B00 and 0500, goes to the CAT, which is opened with both new descriptors
        // selected.
        QTest::newRow("descriptors onto a PMT, CAT empty")
            << desc << "desc_pmt" << "pmt" << false
            << "pairs=100,150 cat=0B00,0500+*2 pmt=52,0B00,52 streams=101 progs=A";
        // With 0B00 already in the CAT just 0500 is added, and the CAT stays closed with nothing
        // selected in it.
        QTest::newRow("descriptors onto a PMT, CAT filled")
            << desc << "desc_pmt" << "pmt" << true
            << "pairs=100,150 cat=0B00,0500 pmt=52,0B00,52 streams=101 progs=A";
        QTest::newRow("descriptors onto a descriptor")
            << desc << "desc_pmt" << "desc52" << false
            << "pairs=100,150 cat=0B00,0500+*2 pmt=52,52,0B00 streams=101 progs=A";
        // The CAT list alone is not enough: with an empty main list the drop is refused and 0500
        // is not added.
        QTest::newRow("descriptors: none, CAT ones only") << desc << "desc_none" << "pmt" << false << "";
        QTest::newRow("descriptors: broken image") << desc << "desc_broken" << "pmt" << false << "";
        QTest::newRow("descriptors onto a pair") << desc << "desc_pmt" << "pair100" << false << "";
        QTest::newRow("streams onto a programme") << streams << "streams" << "programme" << false
                                                  << "pairs=100,150 cat=0500+*1 pmt=52 streams=102,103,101 progs=A";
        QTest::newRow("streams onto a stream") << streams << "streams" << "streamA" << false
                                               << "pairs=100,150 cat=0500+*1 pmt=52 streams=101,102,103 progs=A";
        QTest::newRow("streams onto the stream list") << streams << "streams" << "streamsRoot" << false
                                                      << "pairs=100,150 cat=0500+*1 pmt=52 streams=102,103,101 progs=A";
        QTest::newRow("streams: none, descriptors only") << streams << "streams_none" << "programme" << false << "";
        // The programme drop selects the list that took the programmes, so the CAT's new
        // descriptor is not left selected as after the other drops.
        QTest::newRow("services onto the output stream") << services << "services" << "stream" << false
                                                         << "pairs=100,150 cat=0B00+ pmt=52 streams=101 progs=B,A";
        // The CAT already holds the 0B00 that comes along, so it is neither doubled nor opened.
        // The new programme follows A because the target was a programme and not the list.
        QTest::newRow("services onto a programme") << services << "services" << "programme" << true
                                                   << "pairs=100,150 cat=0B00 pmt=52 streams=101 progs=A,B";
        QTest::newRow("services onto the programme list") << services << "services" << "programmes" << false
                                                          << "pairs=100,150 cat=0B00+ pmt=52 streams=101 progs=B,A";
        QTest::newRow("services onto a pair") << services << "services" << "pair100" << false << "";
    }
    void drops()
    {
        QFETCH(QString, format);
        QFETCH(QString, image);
        QFETCH(QString, target);
        QFETCH(bool, catPreset);
        QFETCH(QString, after);
        // Stops here with the image name if the script did not deliver it, since an empty image
        // would be refused and look like a correct result in the refusing rows.
        QVERIFY2(images().contains(image), qPrintable(image));
        DropFixture f(catPreset);
        const QString before = f.signature();
        // Confirms the starting state first, so that a wrong fixture is not mistaken for a wrong
        // drop.
        QCOMPARE(before, QString("pairs=100,150 cat=%1 pmt=52 streams=101 progs=A").arg(catPreset ? "0B00" : ""));
        QMimeData mime;
        mime.setData(format, images().value(image));
        const QPoint at = f.position(target);
        // The policy looks at the target only; a bad image is refused by the handler.
        const bool badImage = image.endsWith("_short") || image.endsWith("_none") || image.endsWith("_broken");
        // For "pids_short" the expected signature is empty, yet canDrop() must say yes. For the
        // "none" target itemAt() gives null, and canDrop() must answer no to that.
        QCOMPARE(f.tree.canDrop(f.tree.itemAt(at), &mime), !after.isEmpty() || badImage);
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Starts unaccepted and, with the next line, unchanged, so both flags checked below can
        // only have been set by dropEvent().
        event.setAccepted(false);
        f.tree.setChanged(false);
        f.tree.dropEvent(&event);
        QCOMPARE(event.isAccepted(), !after.isEmpty());
        // A refused drop must give back the exact earlier string, so opening the CAT or selecting
        // something in it would fail as well.
        QCOMPARE(f.signature(), after.isEmpty() ? before : after);
        QCOMPARE(f.tree.isChanged(), !after.isEmpty());
        // A programme drop leaves the list that took the programmes selected.
        if (format == QLatin1String(xdvb_mime::services_list) && !after.isEmpty())
            QVERIFY(f.programmes()->isSelected());
    }

    // Reads the "services" image directly and builds items from its entries, without a drop or a
    // tree.
    void newProgrammeItemCopiesSdtPmtAndStreams()
    {
        const QByteArray data = images().value("services");
        QList<txdvb_item*> entries;
        QList<txdvb_item_xdesc*> cat;
        int consumed = 0;
        QVERIFY(read_programme_image(reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()), &consumed, 4,
                                     entries, cat, &txdvb_image_default_factory()));
        QCOMPARE(entries.size(), 1);
        // The unique_ptr owns the item, as it is not put into a tree that would delete it.
        std::unique_ptr<OutputProgrammeItem> p(DvbOutputTree::newProgrammeItem(entries[0]));
        QVERIFY(p);
        // Each builder returns null for an entry of another kind, here a programme given to the
        // stream and pair builders and a descriptor given to the programme builder.
        QVERIFY(!DvbOutputTree::newStreamItem(entries[0]));
        QVERIFY(!DvbOutputTree::newExpairItem(entries[0]));
        QVERIFY(!DvbOutputTree::newProgrammeItem(cat[0]));
        std::unique_ptr<DescriptorItem> catCopy(DvbOutputTree::newDescriptorItem(cat[0]));
        QVERIFY(catCopy);
        // The source entries are deleted before the contents are checked, so the new programme
        // must hold copies of its own and no pointers into the entries.
        qDeleteAll(entries);
        qDeleteAll(cat);
        QCOMPARE(p->params().in, 1);
        QCOMPARE(p->params().ipn, uint16_t(7));
        QCOMPARE(p->params().ipcr_p, uint16_t(0x1F0));
        QCOMPARE(p->params().ipmt_p, uint16_t(0x1E0));
        // The script packs the flags as 0x80 | 4 << 3 = 0xA0: the top bit is this flag, and the 4
        // three bits up is the running status checked next.
        QCOMPARE(int(p->params().sdt.eit_present_following_flag), 1);
        QCOMPARE(int(p->params().sdt.running_status), 4);
        QCOMPARE(tags(p->sdtItem()), QString("48"));
        QCOMPARE(p->serviceName(), QString("B"));
        QCOMPARE(tags(p->pmtItem()), QString("0A,0B00"));
        ElementaryStreamsRootItem* streams = p->streamsItem();
        // Type, PID and input of a stream must come across with its descriptors: the first stream
        // has one, the second was packed with an empty list and so has no children.
        QCOMPARE(streams->childCount(), 2);
        auto* first = static_cast<ElementaryStreamItem*>(streams->child(0));
        auto* second = static_cast<ElementaryStreamItem*>(streams->child(1));
        QCOMPARE(first->params().ipid, uint16_t(0x201));
        QCOMPARE(int(first->params().tp), 27);
        QCOMPARE(first->params().in, 1);
        QCOMPARE(tags(first), QString("52"));
        QCOMPARE(second->params().ipid, uint16_t(0x202));
        QCOMPARE(second->childCount(), 0);
    }
};

// Widgets need the QApplication that this macro creates. The moc output is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDvbOutputDrops)
#include "test_dvb_output_drops.moc"
