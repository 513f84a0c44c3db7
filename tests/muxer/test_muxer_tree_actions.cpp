// The editing actions of the multiplexer's output tree, their questions and dialogs, driven by
// scripted answers (offscreen).

#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "support/box_script.h"
#include "support/modal_driver.h"
#include "support/svc_fixtures.h"

#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/taction.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/dialogs/txmuxer_stream_dlg.h"

// QSignalSpy stores signal arguments as QVariants, which needs this type declared; scanEpgSelected
// spies on the signal that uses it.
Q_DECLARE_METATYPE(Epg::tepg_scan_service_queries)

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;
constexpr int kInputs = 8;
using A = txmuxer_tree_impl;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Programmes 1..count on input 0, the first with a CA and a language descriptor in its PMT
// and one stream; none has a service descriptor.
ListPtr programmes(int count)
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    for (int i = 0; i < count; ++i) {
        svc_service* s = fx::service(uint16_t(i + 1), uint16_t(0x100 + i), 0x1FFF,
                                     {fx::stream(2, uint16_t(0x200 + i))});
        s->in = 0;
        s->ipn = uint16_t(i + 1);
        svc_item_stream(s->streams)->in = 0;
        // The incoming PID equals the outgoing one, 0x200 for the first programme and 0x201 for
        // the second.
        svc_item_stream(s->streams)->ipid = uint16_t(0x200 + i);
        // The order counts: descriptorDeleteRates picks the CA descriptor as child 0 and the
        // language descriptor as child 1.
        if (i == 0)
            s->pmt_descs = fx::descs({"09040B00E140", "0a04656e6700"});
        svc_list_append(&list->services, s);
    }
    return list;
}

}  // namespace

// Each test starts with three loaded programmes, selects rows and triggers the same action objects
// the menus use. Dialog callbacks and box answers are set up before the trigger, because the
// action runs its questions and dialogs to the end before it returns.
class TestMuxerTreeActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<txmuxer_tree> tree;
    A* impl() { return tree->impl(); }
    // The index counts from 0, so programme(0) is number 1. It gives null when there is no such
    // row.
    txmuxer_item_program* programme(int i)
    {
        return dynamic_cast<txmuxer_item_program*>(impl()->programmes_root()->child(i));
    }
    // Selects exactly the given rows and makes the first of them current.
    void select(std::initializer_list<QTreeWidgetItem*> rows)
    {
        tree->clearSelection();
        for (QTreeWidgetItem* r : rows)
            r->setSelected(true);
        // NoUpdate moves the current row without touching the selection; the default flags would
        // reduce a multiple selection to this row.
        if (rows.size())
            tree->setCurrentItem(*rows.begin(), 0, QItemSelectionModel::NoUpdate);
    }
    void trigger(A::Action a) { impl()->action(a)->trigger(); }

private Q_SLOTS:
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init()
    {
        tree = std::make_unique<txmuxer_tree>(kInputs, 256, 128, 256);
        // The temporary list is freed at the end of this statement, so the tree has to work from
        // its own rows afterwards.
        tree->set_services(programmes(3).get());
    }
    void cleanup() { tree.reset(); }

    void deleteQuestions_data();
    void deleteQuestions();
    void unchangedStream();
    void unchangedProgrammeAddsName();
    void descriptorDeleteRates_data();
    void descriptorDeleteRates();
    void pcrDoubleClick();
    void scanEpgSelected();
};

// The number of programmes about to go decides how many questions come, not the action chosen: two
// selected ask twice and leave one of three, while deleting all asks once when only one is there.
void TestMuxerTreeActions::deleteQuestions_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("left");
    QTest::newRow("two selected") << 2 << false << 2 << 1;
    QTest::newRow("one selected") << 1 << false << 1 << 2;
    QTest::newRow("all of one") << 0 << true << 1 << 0;
}

void TestMuxerTreeActions::deleteQuestions()
{
    QFETCH(int, selected);
    QFETCH(bool, all);
    QFETCH(int, questions);
    QFETCH(int, left);
    if (all) {
        // Removed from the back, so the index of the remaining row to delete does not shift.
        // Deleting an item also takes it out of its parent.
        delete programme(2);
        delete programme(1);
    }
    tree->clearSelection();
    for (int i = 0; i < selected; ++i)
        programme(i)->setSelected(true);
    // Two answers are ready in every case; where one question is expected, the count below shows
    // that the second was not used.
    TestSupport::BoxScript boxes({"yes", "yes"});
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    trigger(all ? A::a_services_delete_all : A::a_services_delete_selected);
    QCOMPARE(boxes.texts().size(), questions);
    if (questions == 2)
        QCOMPARE(boxes.texts().at(1), text("Подтвердите ещё раз"));
    QCOMPARE(impl()->programmes_root()->childCount(), left);
    // One signal covers the whole deletion, however many programmes went.
    QCOMPARE(changed.size(), 1);
}

void TestMuxerTreeActions::unchangedStream()
{
    auto* stream = programme(0)->stream_parent()->child(0);
    select({stream});
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    auto watch = TestSupport::whenModal<txmuxer_stream_dlg>([](txmuxer_stream_dlg* d) { d->accept(); });
    trigger(A::a_stream_properties);
    // Proves that the dialog really opened; without it, the absence of a signal would say nothing
    // about accepting unchanged values.
    QVERIFY(*watch);
    QCOMPARE(changed.size(), 0);
}

// Accepting the dialog untouched is still a change here: the programme had no service descriptor
// and receives one, its row is unfolded and one signal is sent.
void TestMuxerTreeActions::unchangedProgrammeAddsName()
{
    txmuxer_item_program* p = programme(1);
    QVERIFY(!p->has_service_descriptor());
    select({p});
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    TestSupport::BoxScript boxes({"yes"});
    auto watch = TestSupport::whenModal<txmuxer_service_dlg>([](txmuxer_service_dlg* d) {
        // The accept is queued, so it runs from the event loop once the dialog is up.
        QTimer::singleShot(0, d, [d] {
            d->accept();
            // A refused entry leaves the dialog open; the test fails on the box text then.
            if (d->isVisible())
                QTimer::singleShot(200, d, [d] { d->reject(); });
        });
    });
    trigger(A::a_service_properties);
    QVERIFY(*watch);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(" | ")));
    QVERIFY(p->has_service_descriptor());
    QVERIFY(p->sdt_item()->isExpanded());
    QCOMPARE(changed.size(), 1);
}

void TestMuxerTreeActions::descriptorDeleteRates_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("CA") << 0 << true;
    QTest::newRow("language") << 1 << false;
}

// Removing the CA descriptor resets the programme's rates to -1, while removing the language
// descriptor leaves the planted 100 alone. Either way one of the two descriptors remains.
void TestMuxerTreeActions::descriptorDeleteRates()
{
    QFETCH(int, index);
    QFETCH(bool, cleared);
    txmuxer_item_program* p = programme(0);
    p->average_bitrate = 100;
    p->maximum_bitrate = 200;
    select({p->pmt_item()->child(index)});
    TestSupport::BoxScript boxes({"yes"});
    trigger(A::a_descriptor_delete);
    QCOMPARE(boxes.texts(), QStringList{text("Вы действительно хотите удалить данный дескриптор?")});
    QCOMPARE(p->pmt_item()->childCount(), 1);
    QCOMPARE(p->average_bitrate, cleared ? -1 : 100);
}

void TestMuxerTreeActions::pcrDoubleClick()
{
    txmuxer_item_program* p = programme(2);
    QSignalSpy properties(impl()->action(A::a_service_properties), &QAction::triggered);
    auto watch = TestSupport::whenModal<txmuxer_service_dlg>([](txmuxer_service_dlg* d) { d->reject(); });
    emit tree->itemDoubleClicked(p->pcr_item(), 0);
    QVERIFY(*watch);
    QCOMPARE(properties.size(), 1);
    // The click was on the child row, and the handler has to make the programme itself current.
    QCOMPARE(tree->currentItem(), p);
}

void TestMuxerTreeActions::scanEpgSelected()
{
    QSignalSpy asked(tree.get(), &txmuxer_tree::sgn_scan_epg_services);
    // Two programmes go out in a single request, so the signal count is 1.
    select({programme(0), programme(2)});
    trigger(A::a_scan_epg_selected_output_services);
    QCOMPARE(asked.size(), 1);
    TestSupport::BoxScript boxes({"yes"});
    // A child row does not count as a selected programme. The action then shows a message and the
    // signal count stays at 1.
    select({programme(0)->pcr_item()});
    trigger(A::a_scan_epg_selected_output_services);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(boxes.texts(), QStringList{text("Нет выбранных программ")});
}

QTEST_MAIN(TestMuxerTreeActions)
#include "test_muxer_tree_actions.moc"
