// The editable output tree: properties, remove-all, deletion and the follow-ups, on a minimal
// streamer-like tree (the message boxes and dialogs answered by the test).
#include <QtTest>

#include <QLabel>
#include <QScrollBar>
#include <QMimeData>
#include <QTextDocument>
#include <QTranslator>

#include <memory>

#include "../analysis/sim_scan_support.h"
#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/tree_ptr.h"
#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "output/dialogs/output_stream_dialogs.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_output_tree.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "support/box_script.h"
#include "support/desc_fixtures.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"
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

    QStringList acceptedMimeTypes() const override
    {
        return {xdvb_mime::pids_list, xdvb_mime::desc_list, xdvb_mime::streams_list, xdvb_mime::services_list};
    }
    // Which target takes which list.
    bool canDrop(QTreeWidgetItem* item, const QMimeData* mime) const override
    {
        const int type = item ? item->type() : 0;
        if (mime->hasFormat(xdvb_mime::pids_list))
            return type == OutputStreamType || type == ExpairType || type == ExpairsRootType;
        if (mime->hasFormat(xdvb_mime::desc_list))
            return dynamic_cast<DescriptorsRootBase*>(item) || type == DescriptorType || type == NitActualType ||
                   type == NitOtherType || type == NitTransponderType;
        if (mime->hasFormat(xdvb_mime::streams_list))
            return type == ProgrammeType || type == ElementaryStreamType || type == ElementaryStreamsRootType;
        if (mime->hasFormat(xdvb_mime::services_list))
            return type == OutputStreamType || type == ProgrammesRootType || type == ProgrammeType;
        return false;
    }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* mime = event->mimeData();
        if (mime->hasFormat(xdvb_mime::pids_list))
            dropPids(event);
        else if (mime->hasFormat(xdvb_mime::desc_list))
            dropDescriptors(event);
        else if (mime->hasFormat(xdvb_mime::streams_list))
            dropStreams(event);
        else if (mime->hasFormat(xdvb_mime::services_list))
            dropServices(event);
        else
            event->ignore();
    }
    // The services drop: every programme of the image into the list the target leads to.
    void dropServices(QDropEvent* event)
    {
        DvbTreeItem* target = DvbTreeItem::cast(itemAt(event->position().toPoint()));
        const QByteArray data = event->mimeData()->data(xdvb_mime::services_list);
        QList<txdvb_item*> entries;
        QList<txdvb_item_xdesc*> catEntries;
        int consumed = 0;
        if (!target || !read_programme_image(reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()),
                                             &consumed, inputsCount(), entries, catEntries,
                                             &txdvb_image_default_factory())) {
            event->ignore();
            return;
        }
        QList<OutputProgrammeItem*> programmes;
        QList<QTreeWidgetItem*> cat;
        for (txdvb_item* e : entries) {
            if (OutputProgrammeItem* p = newProgrammeItem(e))
                programmes.append(p);
        }
        for (txdvb_item_xdesc* e : catEntries) {
            if (DescriptorItem* d = newDescriptorItem(e))
                cat.append(d);
        }
        qDeleteAll(entries);
        qDeleteAll(catEntries);
        if (programmes.isEmpty() || !insertProgrammes(programmes, cat, target)) {
            qDeleteAll(programmes);
            qDeleteAll(cat);
            event->ignore();
            return;
        }
        event->acceptProposedAction();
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

QString hex4(uint16_t v)
{
    return QStringLiteral("%1").arg(v, 0, 16).toUpper();
}

// Descriptor children as tags, CA descriptors as their CA system.
QString tags(const QTreeWidgetItem* root)
{
    QStringList out;
    for (int i = 0; i < root->childCount(); ++i) {
        const auto* d = dynamic_cast<const DescriptorItem*>(root->child(i));
        if (!d || !d->descriptor())
            continue;
        uint16_t system = 0;
        if (d->descriptor()->tag() == 0x09 && d->descriptor()->parse_ca(&system, nullptr, nullptr))
            out << QStringLiteral("%1").arg(system, 4, 16, QLatin1Char('0')).toUpper();
        else
            out << QStringLiteral("%1").arg(d->descriptor()->tag(), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out.join(',');
}

// An output stream with two pairs and programme A (one PMT descriptor, one stream), shown, so
// that drops find their items by position.
struct DropFixture : Fixture
{
    OutputProgrammeItem* a = nullptr;

    explicit DropFixture(bool catPreset) : Fixture({"A"})
    {
        a = static_cast<OutputProgrammeItem*>(programmes()->child(0));
        a->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
        s_stream_params es;
        es.ipid = 0x101;
        es.pid = 0x101;
        a->streamsItem()->addStream(es);
        for (uint16_t pid : {0x100, 0x150}) {
            s_ex_pidpair pair(1);
            pair.ipid = pid;
            stream->expairsRoot()->addExpair(pair, false);
        }
        if (catPreset) {
            txdvb_desc* ca = txdvb_desc_create(0x09);
            ca->set_payload(QByteArray::fromHex("0b00e100"), true, false);
            ca->set_pid_ref({0x100, 1});
            cat()->addDescriptor(ca);
        }
        tree.output()->refreshTree(true, false);
        tree.resize(600, 1600);
        tree.show();
        tree.expandAll();
        cat()->setExpanded(false);
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.clearSelection();
    }

    CatRootItem* cat() const { return stream->tablesRoot()->catItem(); }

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
        if (!item)
            return QPoint(5, tree.viewport()->height() - 5);
        tree.scrollToItem(item);
        return tree.visualItemRect(item).center();
    }

    QString signature() const
    {
        QStringList pairs;
        for (int i = 0; i < stream->expairsRoot()->childCount(); ++i) {
            if (auto* p = dynamic_cast<ExpairItem*>(stream->expairsRoot()->child(i)))
                pairs << hex4(p->params().ipid);
        }
        QString catText = tags(cat());
        if (cat()->isExpanded())
            catText += '+';
        int selected = 0;
        for (int i = 0; i < cat()->childCount(); ++i)
            selected += cat()->child(i)->isSelected() ? 1 : 0;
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
        return QStringLiteral("pairs=%1 cat=%2 pmt=%3 streams=%4 progs=%5")
            .arg(pairs.join(','), catText, tags(a->pmtItem()), streams.join(','), progs.join(','));
    }
};

}  // namespace

class TestDvbOutputTree : public QObject
{
    Q_OBJECT

    // The drop images, built with struct from the record layouts.
    static QMap<QString, QByteArray> images()
    {
        static QMap<QString, QByteArray> cache;
        if (!cache.isEmpty())
            return cache;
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
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2)
                cache.insert(QString::fromLatin1(parts[0]), QByteArray::fromHex(parts[1]));
        }
        return cache;
    }

    // ffmpeg's two-programme stream scanned through the simulator, started on first use.
    std::unique_ptr<ScanTest::SimScan> m_scan;

    // The drag data of the scanned stream's programmes, selected in the source-stream tree.
    QMimeData* scannedProgrammes(txdvb_tree& source)
    {
        if (!m_scan) {
            m_scan = std::make_unique<ScanTest::SimScan>();
            if (!m_scan->start()) {
                qWarning("%s", qPrintable(m_scan->error));
                return nullptr;
            }
        }
        QString file;
        if (!m_scan->reset() || !m_scan->scan(&file) || !source.set_input_services(0, m_scan->results.value(0)))
            return nullptr;
        const QTreeWidgetItem* programmes = source.input_item(0)->programs_item();
        source.clearSelection();
        for (int i = 0; i < programmes->childCount(); ++i)
            programmes->child(i)->setSelected(true);
        return source.impl()->mime_data(source.selectedItems());
    }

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
        QTest::newRow("pids onto a pair") << pids << "pids" << "pair100" << false
                                          << "pairs=100,200,300,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto the output stream") << pids << "pids" << "stream" << false
                                                     << "pairs=200,300,100,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto the pair list") << pids << "pids" << "pairs" << false
                                                 << "pairs=200,300,100,150 cat= pmt=52 streams=101 progs=A";
        QTest::newRow("pids onto a programme") << pids << "pids" << "programme" << false << "";
        QTest::newRow("pids onto no item") << pids << "pids" << "none" << false << "";
        QTest::newRow("pids image short") << pids << "pids_short" << "stream" << false << "";
        QTest::newRow("descriptors onto the CAT") << desc << "desc_ca" << "cat" << false
                                                  << "pairs=100,150 cat=0500+*1 pmt=52 streams=101 progs=A";
        QTest::newRow("descriptors onto a PMT, CAT empty")
            << desc << "desc_pmt" << "pmt" << false
            << "pairs=100,150 cat=0B00,0500+*2 pmt=52,0B00,52 streams=101 progs=A";
        QTest::newRow("descriptors onto a PMT, CAT filled")
            << desc << "desc_pmt" << "pmt" << true
            << "pairs=100,150 cat=0B00,0500 pmt=52,0B00,52 streams=101 progs=A";
        QTest::newRow("descriptors onto a descriptor")
            << desc << "desc_pmt" << "desc52" << false
            << "pairs=100,150 cat=0B00,0500+*2 pmt=52,52,0B00 streams=101 progs=A";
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
        QTest::newRow("services onto the output stream") << services << "services" << "stream" << false
                                                         << "pairs=100,150 cat=0B00+*1 pmt=52 streams=101 progs=B,A";
        QTest::newRow("services onto a programme") << services << "services" << "programme" << true
                                                   << "pairs=100,150 cat=0B00 pmt=52 streams=101 progs=A,B";
        QTest::newRow("services onto the programme list") << services << "services" << "programmes" << false
                                                          << "pairs=100,150 cat=0B00+*1 pmt=52 streams=101 progs=B,A";
        QTest::newRow("services onto a pair") << services << "services" << "pair100" << false << "";
    }
    void drops()
    {
        QFETCH(QString, format);
        QFETCH(QString, image);
        QFETCH(QString, target);
        QFETCH(bool, catPreset);
        QFETCH(QString, after);
        QVERIFY2(images().contains(image), qPrintable(image));
        DropFixture f(catPreset);
        const QString before = f.signature();
        QCOMPARE(before, QString("pairs=100,150 cat=%1 pmt=52 streams=101 progs=A").arg(catPreset ? "0B00" : ""));
        QMimeData mime;
        mime.setData(format, images().value(image));
        const QPoint at = f.position(target);
        // The policy looks at the target only; a bad image is refused by the handler.
        const bool badImage = image.endsWith("_short") || image.endsWith("_none") || image.endsWith("_broken");
        QCOMPARE(f.tree.canDrop(f.tree.itemAt(at), &mime), !after.isEmpty() || badImage);
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        f.tree.setChanged(false);
        f.tree.dropEvent(&event);
        QCOMPARE(event.isAccepted(), !after.isEmpty());
        QCOMPARE(f.signature(), after.isEmpty() ? before : after);
        QCOMPARE(f.tree.isChanged(), !after.isEmpty());
    }

    void newProgrammeItemCopiesSdtPmtAndStreams()
    {
        const QByteArray data = images().value("services");
        QList<txdvb_item*> entries;
        QList<txdvb_item_xdesc*> cat;
        int consumed = 0;
        QVERIFY(read_programme_image(reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()), &consumed, 4,
                                     entries, cat, &txdvb_image_default_factory()));
        QCOMPARE(entries.size(), 1);
        std::unique_ptr<OutputProgrammeItem> p(DvbOutputTree::newProgrammeItem(entries[0]));
        QVERIFY(p);
        QVERIFY(!DvbOutputTree::newStreamItem(entries[0]));
        QVERIFY(!DvbOutputTree::newExpairItem(entries[0]));
        QVERIFY(!DvbOutputTree::newProgrammeItem(cat[0]));
        std::unique_ptr<DescriptorItem> catCopy(DvbOutputTree::newDescriptorItem(cat[0]));
        QVERIFY(catCopy);
        qDeleteAll(entries);
        qDeleteAll(cat);
        QCOMPARE(p->params().in, 1);
        QCOMPARE(p->params().ipn, uint16_t(7));
        QCOMPARE(p->params().ipcr_p, uint16_t(0x1F0));
        QCOMPARE(p->params().ipmt_p, uint16_t(0x1E0));
        QCOMPARE(int(p->params().sdt.eit_present_following_flag), 1);
        QCOMPARE(int(p->params().sdt.running_status), 4);
        QCOMPARE(tags(p->sdtItem()), QString("48"));
        QCOMPARE(p->serviceName(), QString("B"));
        QCOMPARE(tags(p->pmtItem()), QString("0A,0B00"));
        ElementaryStreamsRootItem* streams = p->streamsItem();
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

    void outputStreamPropertiesRenameAndKeepCancelledEdits()
    {
        Fixture f;
        const ProtocolParamsPtr before = f.stream->protocolParams();
        {
            auto cancel = whenModal<OutputStreamIpPropDialog>([](OutputStreamIpPropDialog* dlg) {
                dlg->nameEdit()->setText(QStringLiteral("Другой"));
                dlg->reject();
            });
            QVERIFY(!f.tree.showItemProperties(f.stream));
            QVERIFY(*cancel);
        }
        QCOMPARE(f.stream->title(), QString("Поток"));
        QCOMPARE(f.stream->protocolParams(), before);
        auto ok = whenModal<OutputStreamIpPropDialog>([](OutputStreamIpPropDialog* dlg) {
            dlg->nameEdit()->setText(QStringLiteral("<b>x</b>"));
            dlg->accept();
        });
        QVERIFY(f.tree.showItemProperties(f.stream));
        QVERIFY(*ok);
        QCOMPARE(f.stream->title(), QString("<b>x</b>"));
        QVERIFY(plain(f.stream->text(0)).contains("<b>x</b>"));
    }

    // The stream dialog opens over the main window when one is registered, else over the tree.
    void outputStreamDialogCentredOverMainWindow_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::newRow("main window") << true;
        QTest::newRow("none") << false;
    }
    void outputStreamDialogCentredOverMainWindow()
    {
        QFETCH(bool, registered);
        Fixture f;
        f.tree.setGeometry(40, 30, 300, 200);
        QWidget main;
        main.setGeometry(500, 400, 900, 700);
        if (registered)
            AppWindow::set(&main);
        const QPoint expected = (registered ? main.frameGeometry() : f.tree.window()->frameGeometry()).center();
        QPoint centre;
        auto seen = whenModal<OutputStreamIpPropDialog>([&centre](OutputStreamIpPropDialog* dlg) {
            centre = dlg->frameGeometry().center();
            dlg->reject();
        });
        QVERIFY(!f.tree.showItemProperties(f.stream));
        AppWindow::set(nullptr);
        QVERIFY(*seen);
        // The dialog settles its size once shown: a few pixels either way.
        QVERIFY2(qAbs(centre.x() - expected.x()) <= 4 && qAbs(centre.y() - expected.y()) <= 4,
                 qPrintable(QStringLiteral("%1,%2 instead of %3,%4")
                                .arg(centre.x()).arg(centre.y()).arg(expected.x()).arg(expected.y())));
    }

    void shots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
    }
    // What a user sees after dropping the two programmes of a scanned stream into an output stream.
    void shots()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (language != "ru") {
            QVERIFY(translator.load(QStringLiteral(":/tr/hek_%1.qm").arg(language)));
            QCoreApplication::installTranslator(&translator);
        }
        {
            Fixture f;
            f.tree.resize(720, 560);
            f.tree.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
            txdvb_tree source(1, false);
            const std::unique_ptr<QMimeData> mime(scannedProgrammes(source));
            QVERIFY(mime && mime->hasFormat(xdvb_mime::services_list));
            QCOMPARE(source.selectedItems().size(), 2);
            f.tree.expandAll();
            const QPoint at = f.tree.visualItemRect(f.stream).center();
            QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            f.tree.dropEvent(&event);
            QVERIFY(event.isAccepted());
            QCOMPARE(f.programmes()->childCount(), 2);
            f.tree.collapseAll();
            for (QTreeWidgetItem* up : {static_cast<QTreeWidgetItem*>(f.tree.output()),
                                        static_cast<QTreeWidgetItem*>(f.stream),
                                        static_cast<QTreeWidgetItem*>(f.programmes())})
                up->setExpanded(true);
            ttreewidget_item::expand_recursive(f.programmes()->child(0), true);
            f.tree.clearSelection();
            QTest::qWait(50);
            // The scanned names, one programme a row, the rows of one level starting at one place.
            QStringList names;
            for (int i = 0; i < f.programmes()->childCount(); ++i)
                names << static_cast<OutputProgrammeItem*>(f.programmes()->child(i))->serviceName();
            QCOMPARE(names, QStringList({"Chan", "Two"}));
            const QRect one = f.tree.visualItemRect(f.programmes()->child(0));
            const QRect two = f.tree.visualItemRect(f.programmes()->child(1));
            QVERIFY(one.isValid() && two.isValid());
            QCOMPARE(two.left(), one.left());
            QCOMPARE(two.height(), one.height());
            QVERIFY(two.top() >= one.bottom());
            // The bitrate column holds its header, and every caption ends before it.
            const QHeaderView* head = f.tree.header();
            for (const QString& line : f.tree.headerItem()->text(1).split('\n'))
                QVERIFY2(head->fontMetrics().horizontalAdvance(line) < head->sectionSize(1),
                         qPrintable(line));
            const auto clipped = [&f, head] {
                QStringList cut;
                for (QTreeWidgetItemIterator it(&f.tree); *it; ++it) {
                    const QRect rect = f.tree.visualItemRect(*it);
                    if (!rect.isValid())
                        continue;
                    QTextDocument doc;
                    doc.setDefaultFont(f.tree.font());
                    doc.setDocumentMargin(0);
                    doc.setHtml((*it)->text(0));
                    const int iconRoom = (*it)->icon(0).isNull() ? 0 : f.tree.iconSize().width() + 4;
                    if (rect.left() + iconRoom + doc.idealWidth() > head->sectionSize(0))
                        cut << doc.toPlainText();
                }
                return cut;
            };
            const QStringList cut = clipped();
            const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
            QDir().mkpath(dir);
            QVERIFY(f.tree.grab().save(dir + QStringLiteral("/dvb_output_tree_%1.png").arg(language)));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            // Too narrow for the captions: the tree scrolls instead of hiding them under the bitrates.
            f.tree.resize(360, 560);
            QTest::qWait(30);
            const QStringList narrow = clipped();
            QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join('\n')));
            QVERIFY(f.tree.horizontalScrollBar()->maximum() > 0);
        }
        QCoreApplication::removeTranslator(&translator);
    }

    void underXvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"dvb_output_tree_ru", "dvb_output_tree_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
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
