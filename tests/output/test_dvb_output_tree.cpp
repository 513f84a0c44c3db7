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
#include "output_tree_support.h"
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

using namespace OutputTreeTest;

// The tests call the tree's editing operations directly. Dialogs and boxes are modal and block the
// call, so their answers are set up beforehand through BoxScript or whenModal. The screenshot test
// also feeds the tree with a programme drop from a simulated scan.
class TestDvbOutputTree : public QObject
{
    Q_OBJECT

    // ffmpeg's two-programme stream scanned through the simulator, started on first use.
    std::unique_ptr<ScanTest::SimScan> m_scan;

    // The drag data of the scanned stream's programmes, selected in the source-stream tree.
    QMimeData* scannedProgrammes(txdvb_tree& source)
    {
        // The simulator is kept for the language rows that follow; each use begins with reset()
        // instead of a new start.
        if (!m_scan) {
            m_scan = std::make_unique<ScanTest::SimScan>();
            if (!m_scan->start()) {
                qWarning("%s", qPrintable(m_scan->error));
                return nullptr;
            }
        }
        QString file;
        // The order counts: reset, then scan, then hand the result for input 0 to the source tree.
        // If one step fails the rest is skipped and the caller gets null, which it must check.
        if (!m_scan->reset() || !m_scan->scan(&file) || !source.set_input_services(0, m_scan->results.value(0)))
            return nullptr;
        const QTreeWidgetItem* programmes = source.input_item(0)->programs_item();
        // Starts from an empty selection, so the drag data holds the programmes selected below and
        // nothing else.
        source.clearSelection();
        for (int i = 0; i < programmes->childCount(); ++i)
            programmes->child(i)->setSelected(true);
        // The caller owns the returned object.
        return source.impl()->mime_data(source.selectedItems());
    }


private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        // Fills the shared protocol factory once for the whole run; cleanupTestCase() deletes its
        // creators again.
        fill(ProtocolParamsFactory::instance());
    }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    // Three programmes with B unchecked must give two invalidations of the programme list, one for
    // A and one for C, after a single question.
    void removeAllServicesAsksOnceAndInvalidatesPerCheckedProgramme()
    {
        Fixture f({"A", "B", "C"});
        static_cast<QTreeWidgetItem*>(f.programmes()->child(1))->setCheckState(0, Qt::Unchecked);
        // Forgets what building the fixture and unchecking B recorded, so that the count below
        // belongs to the removal.
        f.tree.invalidated.clear();
        // The operation works on the current item, so this has to be set before the call.
        f.tree.setCurrentItem(f.programmes());
        // Must exist before removeAllServices(), which does not return until its box has been
        // answered.
        BoxScript boxes({"yes"});
        f.tree.removeAllServices();
        QCOMPARE(boxes.texts(), QStringList{"Вы действительно хотите удалить все программы?"});
        QCOMPARE(f.programmes()->childCount(), 0);
        QCOMPARE(f.tree.invalidated.count(f.programmes()), 2);
        QVERIFY(f.tree.isChanged());
    }

    // The number picks the entry in both the items and the ops arrays of removeAll(), so the three
    // have to keep the same order.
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
        // Both answers run on a new fixture, so the "yes" round does not depend on what "no" left
        // behind.
        for (const QString& answer : {QStringLiteral("no"), QStringLiteral("yes")}) {
            Fixture f({"A", "B"});
            f.tree.output()->addOutputStream(QString());
            OutputProgrammeItem* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
            p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
            // The length must be given: the bytes contain zeros, and a QByteArray made from the
            // bare literal would end at the first one, after three bytes instead of six.
            p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6)));
            f.stream->expairsRoot()->addExpair(s_ex_pidpair(1), false);
            DvbTreeItem* items[] = {f.tree.output(), f.programmes(), p->pmtItem(), f.stream->expairsRoot()};
            DvbTreeItem* item = items[which];
            // The check that follows makes sure there is something to remove; an empty item asks
            // no question and the test would prove nothing.
            const int before = item->childCount();
            QVERIFY(before > 0);
            f.tree.setCurrentItem(item);
            BoxScript boxes({answer});
            // Pointers to member functions in the order of the rows; which = 2, for example, pairs
            // removeAllDescriptors with the PMT item.
            const QList<void (DvbOutputTree::*)()> ops = {
                &DvbOutputTree::removeAllOStreams, &DvbOutputTree::removeAllServices,
                &DvbOutputTree::removeAllDescriptors, &DvbOutputTree::removeAllExPairs};
            (f.tree.*ops[which])();
            QCOMPARE(boxes.texts(), QStringList{question});
            QCOMPARE(item->childCount(), answer == "no" ? before : 0);
            // The flag is not reset after the set-up, so this also requires that adding children
            // directly to the items leaves the tree unchanged.
            QCOMPARE(f.tree.isChanged(), answer == "yes");
        }
    }

    void removeAllOnAnEmptyItemAsksNothing()
    {
        Fixture f;
        f.tree.setCurrentItem(f.programmes());
        // Has no answer prepared, since no box is expected.
        BoxScript boxes;
        f.tree.removeAllServices();
        // Gives a box that would open a little later the time to appear before the list is
        // checked.
        QTest::qWait(20);
        QVERIFY(boxes.texts().isEmpty());
        QVERIFY(!f.tree.isChanged());
    }

    // Accepting the dialog without an edit still counts as a change when it supplies the missing
    // 0x48 descriptor. Once that is there, the same action must report no change.
    void unchangedProgrammeEditAddsAMissingServiceDescriptor()
    {
        Fixture f;
        OutputProgrammeItem* p = f.addProgramme(QByteArray());
        QVERIFY(!p->sdtItem()->findDescriptor(0x48, false));
        // Accepted as it came: the form's record is the one it was given.
        const auto asGiven = [](txmuxer_service_dlg* dlg) { dlg->txdialog::accept(); };
        {
            // Has to be installed before the dialog opens. The flag it returns tells afterwards
            // whether the dialog appeared at all, without which a false result would mean little.
            auto ok = whenModal<txmuxer_service_dlg>(asGiven);
            QVERIFY(f.tree.showItemProperties(p));
            QVERIFY(*ok);
        }
        QVERIFY(p->sdtItem()->findDescriptor(0x48, false));
        QVERIFY(p->sdtItem()->isExpanded());
        {
            // Now it has one: the same edit changes nothing.
            auto ok = whenModal<txmuxer_service_dlg>(asGiven);
            // Goes through the item from pnItem() this time, which must open the same programme
            // dialog.
            QVERIFY(!f.tree.showItemProperties(p->pnItem()));
            QVERIFY(*ok);
        }
        auto cancel = whenModal<txmuxer_service_dlg>([](txmuxer_service_dlg* dlg) { dlg->reject(); });
        QVERIFY(!f.tree.showItemProperties(p));
        QVERIFY(*cancel);
    }

    // Opening the properties of a detail line must climb to the descriptor above it and edit that
    // one.
    void detailLineEditsItsDescriptor()
    {
        Fixture f({"A"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x5F));
        d->set_payload(QByteArray::fromHex("00000028"), true, false);
        // The local descriptor stays with its unique_ptr, so the item has to work on a copy.
        DescriptorItem* item = p->pmtItem()->addDescriptorCopy(d.get());
        // A detail line two levels down stands for the descriptor.
        auto* group = new QTreeWidgetItem(txdvb_type_xdesc_detail);
        // From here on the parent item owns the new line and deletes it with itself.
        item->addChild(group);
        auto* line = new QTreeWidgetItem(txdvb_type_xdesc_detail);
        group->addChild(line);
        f.tree.setCurrentItem(line);
        auto edit = whenModal<xDvbDescUi::txdvb_desc_edit_dlg>([](xDvbDescUi::txdvb_desc_edit_dlg* dlg) {
            // The cast relies on the dialog choosing the 0x5F editor for this tag.
            static_cast<txdvb_desc5F_editor_widget*>(dlg->editor())->chooser()->setCurrentIndex(2);
            dlg->accept();
        });
        f.tree.showSelectedProperties();
        QVERIFY(*edit);
        // Reads the descriptor through the item again after the edit. The new choice changes the
        // last byte from 28 to 29 and leaves the other three alone.
        QCOMPARE(item->descriptor()->payload_bytes().toHex(), QByteArray("00000029"));
        QVERIFY(f.tree.isChanged());
        // Anything else that is no output-tree item has no properties.
        QTreeWidgetItem other(txdvb_type_xdesc);
        QVERIFY(!f.tree.showOtherItemProperties(&other));
    }

    // Removing a descriptor with tag 0x09 must invalidate the PMT item it was in, while removing
    // one with tag 0x52 must not.
    void deletingFollowsUpByType()
    {
        Fixture f({"A"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        DescriptorItem* ca = p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6)));
        DescriptorItem* other = p->pmtItem()->addDescriptor(rawDesc(QByteArray("\x52\x01\x07", 3)));
        // Adding the descriptors may already have recorded something, which would spoil the empty
        // list expected next.
        f.tree.invalidated.clear();
        // The descriptor without a follow-up goes first, as the record must still be empty before
        // the second removal.
        f.tree.removeItem(other, p->pmtItem());
        QVERIFY(f.tree.invalidated.isEmpty());
        f.tree.removeItem(ca, p->pmtItem());
        // Compares the whole list, so a second entry or another item would fail too.
        QCOMPARE(f.tree.invalidated, QList<QTreeWidgetItem*>{p->pmtItem()});
        QCOMPARE(p->pmtItem()->childCount(), 0);

        // An unchecked programme leaves the list's bitrates alone.
        p->setCheckState(0, Qt::Unchecked);
        // Cleared after the programme was unchecked, because that step may invalidate the list by
        // itself.
        f.tree.invalidated.clear();
        f.tree.removeItem(p, f.programmes());
        // Looks just for the programme list; this test leaves open whether other items are
        // invalidated.
        QVERIFY(!f.tree.invalidated.contains(f.programmes()));
        QVERIFY(f.tree.isChanged());
    }

    // A programme name is outside text: it shows as written, in the tree and in the boxes.
    void markupInANameShowsLiterally()
    {
        Fixture f({"<b>x</b>"});
        auto* p = static_cast<OutputProgrammeItem*>(f.programmes()->child(0));
        // Item texts are HTML, so the tags survive in the plain text only if the name was escaped
        // when the caption was built.
        QVERIFY(plain(p->text(0)).contains("<b>x</b>"));
        f.tree.setCurrentItem(p);
        p->setSelected(true);
        QString text;
        // No Qt::TextFormat value is -1, whereas Qt::PlainText is 0, so a box that was never
        // examined cannot pass the format check.
        int format = -1;
        // The locals can be captured by reference because deleteSelected() does not return before
        // the box is closed.
        auto look = whenModal<MsgBox>([&](MsgBox* box) {
            auto* label = box->findChild<QLabel*>("msgbox_text");
            text = label->text();
            format = int(label->textFormat());
            box->findChild<QAbstractButton*>("msgbox_no")->click();
        });
        f.tree.deleteSelected();
        QVERIFY(*look);
        QCOMPARE(text, QString("Вы действительно хотите удалить элемент \"<b>x</b>\"?"));
        // With plain text the label shows the tags as characters; the automatic format of QLabel
        // could recognise them as markup.
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(f.programmes()->childCount(), 1);
    }

    void outputStreamPropertiesRenameAndKeepCancelledEdits()
    {
        Fixture f;
        // Kept for comparison: a cancelled dialog must leave the protocol parameters alone as well
        // as the title.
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
            // The accepted name is stored raw in title() and escaped only for the caption, which
            // the two checks after the dialog confirm.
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
        // The two windows are placed far apart: the tree's centre lies near (190, 130) and the
        // main window's near (950, 750). The tolerance of four pixels cannot confuse them.
        f.tree.setGeometry(40, 30, 300, 200);
        QWidget main;
        main.setGeometry(500, 400, 900, 700);
        if (registered)
            AppWindow::set(&main);
        const QPoint expected = (registered ? main.frameGeometry() : f.tree.window()->frameGeometry()).center();
        QPoint centre;
        // The position is taken while the dialog is open, since it closes before
        // showItemProperties() returns.
        auto seen = whenModal<OutputStreamIpPropDialog>([&centre](OutputStreamIpPropDialog* dlg) {
            centre = dlg->frameGeometry().center();
            dlg->reject();
        });
        QVERIFY(!f.tree.showItemProperties(f.stream));
        // The registered window is a local variable, so the pointer is withdrawn ahead of the
        // remaining checks, which leave the function when they fail.
        AppWindow::set(nullptr);
        QVERIFY(*seen);
        // The dialog settles its size once shown: a few pixels either way.
        QVERIFY2(qAbs(centre.x() - expected.x()) <= 4 && qAbs(centre.y() - expected.y()) <= 4,
                 qPrintable(QStringLiteral("%1,%2 instead of %3,%4")
                                .arg(centre.x()).arg(centre.y()).arg(expected.x()).arg(expected.y())));
    }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    // What a user sees after dropping the two programmes of a scanned stream into an output stream.
    void shots()
    {
        QFETCH(QString, language);
        // Lives longer than the inner block, so the trees are built, drawn and destroyed while the
        // language is in force.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        {
            Fixture f;
            f.tree.resize(720, 560);
            f.tree.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
            txdvb_tree source(1, false);
            // Null if the scan failed, hence the test for it ahead of hasFormat().
            const std::unique_ptr<QMimeData> mime(scannedProgrammes(source));
            QVERIFY(mime && mime->hasFormat(xdvb_mime::services_list));
            QCOMPARE(source.selectedItems().size(), 2);
            // Makes sure the stream has a visible row, without which there would be no point to
            // drop on.
            f.tree.expandAll();
            const QPoint at = f.tree.visualItemRect(f.stream).center();
            QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            f.tree.dropEvent(&event);
            QVERIFY(event.isAccepted());
            QCOMPARE(f.programmes()->childCount(), 2);
            // Closes everything and then opens just the way down to the programmes, so the picture
            // shows the first programme in full and the second as a single row.
            f.tree.collapseAll();
            for (QTreeWidgetItem* up : {static_cast<QTreeWidgetItem*>(f.tree.output()),
                                        static_cast<QTreeWidgetItem*>(f.stream),
                                        static_cast<QTreeWidgetItem*>(f.programmes())})
                up->setExpanded(true);
            ttreewidget_item::expand_recursive(f.programmes()->child(0), true);
            f.tree.clearSelection();
            // Lets the event loop finish layout and painting before rows are measured and the
            // picture is taken.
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
            // QRect::bottom() is top + height - 1, the last pixel row inside the rectangle, so a
            // row further down starts beyond it.
            QVERIFY(two.top() >= one.bottom());
            // The bitrate column holds its header, and every caption ends before it.
            const QHeaderView* head = f.tree.header();
            // The caption has several lines, so the width is measured line by line; measuring the
            // whole string would not give the width needed.
            for (const QString& line : f.tree.headerItem()->text(1).split('\n'))
                QVERIFY2(head->fontMetrics().horizontalAdvance(line) < head->sectionSize(1),
                         qPrintable(line));
            // Collects the captions that would run past the right edge of the first column. It
            // reads the current geometry on each call, so it serves again after the window is
            // narrowed.
            const auto clipped = [&f, head] {
                QStringList cut;
                for (QTreeWidgetItemIterator it(&f.tree); *it; ++it) {
                    const QRect rect = f.tree.visualItemRect(*it);
                    // Rows under a closed parent have no valid rectangle and cannot be cut off.
                    if (!rect.isValid())
                        continue;
                    // Lays the caption out as HTML, because measuring the raw string would count
                    // the tags. The margin is set to zero as the default one would widen the
                    // result.
                    QTextDocument doc;
                    doc.setDefaultFont(f.tree.font());
                    doc.setDocumentMargin(0);
                    doc.setHtml((*it)->text(0));
                    const int iconRoom = (*it)->icon(0).isNull() ? 0 : f.tree.iconSize().width() + 4;
                    // With the row starting at 60, a 16-pixel icon plus 4 and a text of 300, the
                    // caption ends at 380 and fits a column of 400.
                    if (rect.left() + iconRoom + doc.idealWidth() > head->sectionSize(0))
                        cut << doc.toPlainText();
                }
                return cut;
            };
            const QStringList cut = clipped();
            // A directory per platform keeps the pictures of a run under Xvfb apart from those of
            // another platform.
            const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
            QDir().mkpath(dir);
            // The picture is saved before the list of cut captions is checked, so it is there to
            // look at when that check fails.
            QVERIFY(f.tree.grab().save(dir + QStringLiteral("/dvb_output_tree_%1.png").arg(language)));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            // Too narrow for the captions: the tree scrolls instead of hiding them under the bitrates.
            f.tree.resize(360, 560);
            QTest::qWait(30);
            // At half the width the first column must stay wide enough for its captions; the range
            // of the scroll bar then shows that the rest can be reached.
            const QStringList narrow = clipped();
            QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join('\n')));
            QVERIFY(f.tree.horizontalScrollBar()->maximum() > 0);
        }
    }

    void underXvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        // A reason in skipped means the run could not take place here, which is reported as a skip
        // and not as a failure.
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // These names must match the files shots() writes, "dvb_output_tree_" plus the language,
        // so a new language row needs an entry here.
        const QStringList missing = run.missing({"dvb_output_tree_ru", "dvb_output_tree_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    }

    // Saves, loads into an empty tree and saves again; the two results must be equal, so what is
    // written must also be read back.
    void nodeRoundTrip()
    {
        Fixture f({"A", "B"});
        f.stream->expairsRoot()->addExpair(s_ex_pidpair(1), false);
        TestSupport::TreePtr first(f.tree.saveToNode(false));
        QVERIFY(first);
        TestTree back;
        // Lends the node to the new tree; first keeps ownership, as it is compared again below.
        back.loadFromNode(first.get());
        TestSupport::TreePtr second(back.saveToNode(false));
        QCOMPARE(TestSupport::treeLine(second.get()), TestSupport::treeLine(first.get()));
        // Loading is not an edit, so a tree just loaded must not ask to be saved.
        QVERIFY(!back.isChanged());
    }
};

QTEST_MAIN(TestDvbOutputTree)
#include "test_dvb_output_tree.moc"
