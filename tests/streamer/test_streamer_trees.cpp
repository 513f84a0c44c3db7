// The streamer's output trees: output streams, the FEC choice, the node form, drops and menus.
#include <QtTest>

#include <QHBoxLayout>
#include <QMimeData>
#include <QScopeGuard>
#include <QTableWidget>

#include <memory>

#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/service/svc_model.h"
#include "dvb/text/dvb_text.h"
#include "core/tree_text.h"
#include "gui_base/selection_dialog.h"
#include "gui_base/ttableview.h"
#include "output/dialogs/ex_pidpair_dialog.h"
#include "output/dialogs/output_stream_dialogs.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_output_tree.h"
#include "support/drag_support.h"
#include "support/modal_driver.h"
#include "support/svc_fixtures.h"
#include "support/pyrun.h"
#include "streamer_fixtures.h"

using namespace StreamerTest;
using StreamingUi::Streamer10OutputTree;
using StreamingUi::StreamerOutputTree;

namespace {

// Answers the FEC choice: the row to keep, or -1 for Cancel; tells the rows and the preselection.
struct FecAnswer
{
    int keep = -1;
    QStringList rows;
    int preselected = -2;
    QString title;
    TestSupport::ModalWatch watch;

    explicit FecAnswer(int row)
        : keep(row), watch(TestSupport::whenModal<SelectionDialog>([this](SelectionDialog* d) {
              title = d->windowTitle();
              for (int r = 0; r < d->table()->rowCount(); ++r)
                  rows << d->table()->item(r, 0)->text();
              const QList<QTableWidgetItem*> selected = d->table()->selectedItems();
              preselected = selected.isEmpty() ? -1 : selected.first()->row();
              if (keep < 0) {
                  d->reject();
                  return;
              }
              d->table()->clearSelection();
              d->table()->selectRow(keep);
              d->accept();
          }))
    {
    }
};

QList<bool> fecStates(StreamerOutputItem* root)
{
    QList<bool> out;
    for (OutputStreamItem* s : root->outputStreams())
        out << Streaming::fecOn(s);
    return out;
}

class DropTree : public Streamer10OutputTree
{
public:
    using Streamer10OutputTree::Streamer10OutputTree;
    QList<int> asked;
    int answer = 0;
    void drop(QDropEvent* e) { dropEvent(e); }

protected:
    int askDropChoice(int programmes, const QPoint&) override
    {
        asked << programmes;
        return answer;
    }
};


// Programme images as the input list drags them (analysis/images/list_images.h), written by
// Python from the format: one programme, and two of one input.
QByteArray programmeImage(int count)
{
    const QString code = QStringLiteral(R"PY(
import struct, sys
DESC, STREAM, PROGRAMME = 0x74890001, 0x74890002, 0x74890003
NONE = 0xFFFFFFFF
def desc(pid, inp, tag, payload):
    return struct.pack('>HIBB', pid, inp, tag, len(payload)) + payload
def dimg(descs):
    return struct.pack('>II', DESC, len(descs)) + b''.join(descs)
def stream(tp, inp, ipid, descs):
    return struct.pack('>BIHH', tp, inp, ipid, 8191) + dimg(descs)
def simg(streams):
    return struct.pack('>II', STREAM, len(streams)) + b''.join(streams)
def programme(inp, ipn, ipcr, ipmt, name):
    raw = name.encode('utf-8')
    sdt = dimg([desc(8191, NONE, 0x48, bytes([1, 6]) + b'FFmpeg' + bytes([len(raw)]) + raw)])
    return struct.pack('>IHHHHHHBI', inp, ipn, 0, ipcr, 8191, ipmt, 8191, 0x80 | 4 << 3, len(raw)) + raw + \
        dimg([]) + sdt + simg([stream(2, inp, ipcr, []), stream(3, inp, ipcr + 1, [])])
n = int(sys.stdin.read())
body = b''.join(programme(0, i + 1, 0x100 * (i + 1), 0x1000 + i, 'Service0%d' % (i + 1)) for i in range(n))
print((struct.pack('>II', PROGRAMME, n) + body + dimg([])).hex())
)PY");
    bool ok = false;
    const QByteArray out = TestSupport::runPython(code, QByteArray::number(count), &ok);
    return ok ? QByteArray::fromHex(out.trimmed()) : QByteArray();
}

}  // namespace

class TestStreamerTrees : public QObject
{
    Q_OBJECT

    std::unique_ptr<DropTree> m_tree;
    StreamerOutputItem* m_root = nullptr;

private Q_SLOTS:
    void initTestCase() { registerProtocols(); }
    void init()
    {
        m_tree = std::make_unique<DropTree>(nullptr);
        m_tree->setCheckLimits(StreamingUi::Streamer10ServicesPage::streamerLimits());
        m_root = m_tree->ensureRootItem();
    }

    void dragKeepsSource_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::newRow("plain") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Shift: a move offered") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    // A programme dragged with the mouse from the source tree into the output is copied: the
    // source keeps its rows whatever keys are held.
    void dragKeepsSource()
    {
        QFETCH(Qt::KeyboardModifiers, keys);
        dvb_cp_create_all();
        const auto codePages = qScopeGuard([] { dvb_cp_free_all(); });
        std::unique_ptr<svc_list, SvcFixtures::ListDeleter> list(svc_list_new(0, 0, nullptr));
        for (uint16_t pn : {1, 2}) {
            svc_service* s = SvcFixtures::service(pn, uint16_t(0x100 + pn), uint16_t(0x200 + pn), {});
            svc_list_append(&s->streams, SvcFixtures::stream(2, uint16_t(0x200 + pn)));
            svc_list_append(&list->services, s);
        }
        TestSupport::DragBench<txdvb_tree> bench(10, list.get(), m_tree.get());
        QVERIFY(bench.ready());
        auto* from = bench.from;
        QTreeWidgetItem* programmes = from->input_item(0)->programs_item();
        QCOMPARE(programmes->childCount(), 2);
        m_tree->answer = 1;
        from->at = QPoint(10, m_tree->viewport()->height() - 5);
        from->keys = keys;
        QVERIFY(TestSupport::dragRow(from, programmes->child(1)));
        QVERIFY(from->offered & Qt::MoveAction);
        QCOMPARE(from->result, Qt::CopyAction);
        QCOMPARE(int(m_tree->rootItem()->outputStreams().size()), 1);
        QCOMPARE(programmes->childCount(), 2);
    }

    void fourthStreamName()
    {
        for (int i = 0; i < 3; ++i)
            addStream(m_root, QString::number(i));
        QString offered;
        auto watch = TestSupport::whenModal<OutputStreamIpPropDialog>([&](OutputStreamIpPropDialog* d) {
            offered = d->name();
            d->reject();
        });
        m_tree->addOutputStream();
        QVERIFY(*watch);
        QCOMPARE(offered, QStringLiteral("Выходной поток 4"));
        QCOMPARE(m_root->outputStreams().size(), 3);
    }

    void addingPastTheLimit()
    {
        s_check_limits limits = m_tree->checkLimits();
        limits.maxOutputStreams = 1;
        m_tree->setCheckLimits(limits);
        addStream(m_root, QStringLiteral("one"));
        bool opened = false;
        auto watch = TestSupport::whenModal<QDialog>([&](QDialog* d) {
            opened = true;
            d->reject();
        }, 300);
        m_tree->addOutputStream();
        QVERIFY(!opened);
        QCOMPARE(m_root->outputStreams().size(), 1);
        QVERIFY(m_tree->contextActions({m_root}).contains(m_tree->addStreamAction()));
        QVERIFY(!m_tree->addStreamAction()->isEnabled());
    }

    void fecChoice_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QList<bool>>("after");
        QTest::newRow("Ok keeps the chosen") << 0 << QList<bool>{true, false, false, false, false};
        QTest::newRow("Ok on the preferred") << 1 << QList<bool>{false, true, false, false, false};
        QTest::newRow("Cancel switches all off") << -1 << QList<bool>{false, false, false, false, false};
    }
    void fecChoice()
    {
        QFETCH(int, keep);
        addStream(m_root, QStringLiteral("<b>x</b>"), 4, true);
        OutputStreamItem* preferred = addStream(m_root, QStringLiteral("second"), 4, true);
        addStream(m_root, QStringLiteral("off"), 4, true, false);
        addStream(m_root, QStringLiteral("udp"), 1);
        addStream(m_root, QStringLiteral("rtp fec off"), 4, false);
        FecAnswer answer(keep);
        const int changed = m_tree->limitFecStreams(preferred);
        QVERIFY(*answer.watch);
        QCOMPARE(answer.title, QStringLiteral("Выбор выходного потока"));
        // Switched-off streams, UDP and FEC off never enter the choice; names stay as typed.
        QCOMPARE(answer.rows.size(), 2);
        QVERIFY2(answer.rows.first().startsWith(QStringLiteral("<b>x</b> (")), qPrintable(answer.rows.first()));
        QCOMPARE(answer.preselected, 1);
        QList<bool> after = fecStates(m_root);
        after[2] = false;  // the switched-off stream keeps its own flag
        QTEST(after, "after");
        QCOMPARE(changed, keep < 0 ? 2 : 1);
        QVERIFY(Streaming::fecOn(m_root->outputStreams().at(2)));
    }

    void fixWithoutFecAllowed()
    {
        s_check_limits limits = m_tree->checkLimits();
        limits.maxFecStreams = 0;
        m_tree->setCheckLimits(limits);
        addStream(m_root, QStringLiteral("a"), 4, true);
        addStream(m_root, QStringLiteral("b"), 4, true);
        bool asked = false;
        auto watch = TestSupport::whenModal<QDialog>([&](QDialog* d) {
            asked = true;
            d->reject();
        }, 300);
        m_tree->fixFecStreamsCount();
        QVERIFY(!asked);
        QCOMPARE(fecStates(m_root), (QList<bool>{false, false}));
        QVERIFY(m_tree->isChanged());
    }

    void fixWithOneAllowed()
    {
        addStream(m_root, QStringLiteral("a"), 4, true);
        addStream(m_root, QStringLiteral("b"), 4, true);
        FecAnswer answer(1);
        m_tree->fixFecStreamsCount();
        QVERIFY(*answer.watch);
        QCOMPARE(answer.preselected, 0);
        QCOMPARE(fecStates(m_root), (QList<bool>{false, true}));
    }

    void nodeForm()
    {
        OutputStreamItem* s = addStream(m_root, QStringLiteral("A"));
        addProgramme(s, 1, 0, 0x100);
        tree_node* node = m_tree->saveToNode(false);
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("out_services"));
        QCOMPARE(QByteArray(tree_node_name(tree_node_child(node))), QByteArray("streams"));
        QVERIFY(!tree_node_next(tree_node_child(node)));

        // A foreign top node is ignored.
        tree_node* foreign = tree_node_copy(node);
        tree_node_rename(foreign, "servs");
        m_tree->setChanged(false);
        m_tree->loadFromNode(foreign);
        QVERIFY(!m_tree->isChanged());
        QCOMPARE(m_root->outputStreams().size(), 1);
        tree_free(foreign);

        m_root->outputStreams().first()->setTitle(QStringLiteral("renamed"));
        m_tree->loadFromNode(node);
        QCOMPARE(m_tree->rootItem()->outputStreams().size(), 1);
        QCOMPARE(m_tree->rootItem()->outputStreams().first()->title(), QStringLiteral("A"));
        QVERIFY(m_tree->isChanged());
        tree_free(node);
    }

    void canDrop_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("accepted");
        const QString services = xdvb_mime::services_list;
        const QString pids = xdvb_mime::pids_list;
        const QString desc = xdvb_mime::desc_list;
        const QString streams = xdvb_mime::streams_list;
        QTest::newRow("empty space, programmes") << 0 << services << true;
        QTest::newRow("empty space, PIDs") << 0 << pids << false;
        QTest::newRow("root, programmes") << int(StreamerOutputType) << services << true;
        QTest::newRow("root, PIDs") << int(StreamerOutputType) << pids << false;
        QTest::newRow("stream, PIDs") << int(OutputStreamType) << pids << true;
        QTest::newRow("stream, descriptors") << int(OutputStreamType) << desc << false;
        QTest::newRow("programmes, programmes") << int(ProgrammesRootType) << services << true;
        QTest::newRow("programme, streams") << int(ProgrammeType) << streams << true;
        QTest::newRow("pairs, PIDs") << int(ExpairsRootType) << pids << true;
        QTest::newRow("pairs, programmes") << int(ExpairsRootType) << services << false;
        QTest::newRow("PCR row, anything") << int(PcrType) << services << false;
    }
    void canDrop()
    {
        QFETCH(int, target);
        QFETCH(QString, mime);
        OutputStreamItem* s = addStream(m_root, QStringLiteral("A"));
        OutputProgrammeItem* p = addProgramme(s, 1, 0, 0x100, 0x101, 0x101);
        QTreeWidgetItem* item = nullptr;
        switch (target) {
        case StreamerOutputType: item = m_root; break;
        case OutputStreamType: item = s; break;
        case ProgrammesRootType: item = s->programmesRoot(); break;
        case ProgrammeType: item = p; break;
        case ExpairsRootType: item = s->expairsRoot(); break;
        case PcrType: item = p->pcrItem(); break;
        default: break;
        }
        QMimeData data;
        data.setData(mime, QByteArray("x"));
        QTEST(m_tree->canDrop(item, &data), "accepted");
    }

    void menus_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("root") << int(StreamerOutputType)
                              << QStringList{"Свойства", "Добавить выходной поток...", "-",
                                             "Удалить всe выходные потоки", "-", "Раскрыть всё", "Свернуть всё"};
        QTest::newRow("stream") << int(OutputStreamType)
                                << QStringList{"Свойства", "Переназначение PID-ов / номеров программ", "-",
                                               "Переименовать...", "-", "Удалить...", "-", "Раскрыть всё",
                                               "Свернуть всё"};
        QTest::newRow("pairs") << int(ExpairsRootType)
                               << QStringList{"Добавить unmapped-PID...", "Удалить всe дополнительные PID'ы", "-",
                                              "Раскрыть всё", "Свернуть всё"};
    }
    void menus()
    {
        QFETCH(int, target);
        OutputStreamItem* s = addStream(m_root, QStringLiteral("A"));
        QTreeWidgetItem* item = target == StreamerOutputType ? static_cast<QTreeWidgetItem*>(m_root)
                                : target == OutputStreamType ? static_cast<QTreeWidgetItem*>(s)
                                                             : s->expairsRoot();
        QStringList texts;
        for (QAction* a : m_tree->contextActions({item}))
            texts << (a ? a->text() : QStringLiteral("-"));
        QTEST(texts, "entries");
    }

    void removeAllTextsAreLatinE()
    {
        for (taction* a : {m_tree->removeStreamsAction(), m_tree->removeProgrammesAction(),
                           m_tree->removeDescriptorsAction(), m_tree->removeExpairsAction()})
            QVERIFY2(a->text().startsWith(QStringLiteral("Удалить вс") + QLatin1Char('e') + QLatin1Char(' ')),
                     qPrintable(a->text()));
    }

    // Pairs added in the 10-input tree offer no PCR correction.
    // Programmes dropped over empty space: the menu is asked with their count (one programme:
    // "Поместить программу в новый выходной поток", output/dialogs/services_choice.cpp), and
    // its answer builds one stream, a stream each, or nothing.
    void dropOverEmptySpace_data()
    {
        QTest::addColumn<int>("programmes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("streams");
        QTest::newRow("one, into a new stream") << 1 << 1 << QList<int>{1};
        QTest::newRow("one, cancelled") << 1 << 0 << QList<int>{};
        QTest::newRow("two, into one stream") << 2 << 1 << QList<int>{2};
        QTest::newRow("two, a stream each") << 2 << 2 << QList<int>{1, 1};
    }
    void dropOverEmptySpace()
    {
        QFETCH(int, programmes);
        QFETCH(int, answer);
        QFETCH(QList<int>, streams);
        const QByteArray image = programmeImage(programmes);
        QVERIFY(!image.isEmpty());
        m_tree->resize(400, 600);
        const QPoint at(10, m_tree->viewport()->height() - 5);
        QVERIFY(!m_tree->itemAt(at));
        QMimeData mime;
        mime.setData(xdvb_mime::services_list, image);
        QVERIFY(m_tree->canDrop(nullptr, &mime));
        m_tree->answer = answer;
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        m_tree->drop(&event);
        QCOMPARE(m_tree->asked, QList<int>{programmes});
        QList<int> built;
        for (OutputStreamItem* s : m_tree->rootItem()->outputStreams())
            built << (s->programmesRoot() ? s->programmesRoot()->childCount() : 0);
        QCOMPARE(built, streams);
        QCOMPARE(event.isAccepted(), !streams.isEmpty());
    }

    void pairsOfTheTenInputTree()
    {
        OutputStreamItem* s = addStream(m_root, QStringLiteral("A"));
        m_tree->setCurrentItem(s->expairsRoot());
        bool flag = true;
        auto watch = TestSupport::whenModal<ExPidpairDialog>([&](ExPidpairDialog* d) {
            flag = d->params().pcr_option != 0;
            d->reject();
        });
        m_tree->addExPidpair();
        QVERIFY(*watch);
        QVERIFY(!flag);
    }
};

QTEST_MAIN(TestStreamerTrees)
#include "test_streamer_trees.moc"
