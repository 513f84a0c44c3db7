// The source-stream tree: header and actions, inputs filled and read back, the context menus
// by row type and selection, the EPG and programme scan requests, double-clicks, and the drag
// data of programmes, streams, descriptors and PIDs with the matching CAT descriptors.
#include <QtTest>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QContextMenuEvent>
#include <QApplication>

#include <memory>

#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/byte_order.h"
#include "core/clist.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

// Drives the tree widget from hand-built service lists: most tests build a svc_list from hex
// descriptors, load it with set_input_services, and then read rows, menus, signals or drag bytes
// back. Menus and drag data are mostly asked for through tree.impl(), so they depend on the
// selection set beforehand; one test sends a real context menu event instead. The slots share only
// the number formats bound before the first test and unbound after the last, and each builds its
// own trees, so their order does not matter. The metatype declared here lets value<>() take the
// query list out of a QSignalSpy argument.
Q_DECLARE_METATYPE(Epg::tepg_scan_service_queries)

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

// Captions are HTML, so the text is rendered through a document to drop the tags and decode the
// entities: "&lt;b&gt;" comes back as "<b>". Tests can then compare what the user reads, whatever
// markup surrounds it.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The name travels inside a service descriptor in the SDT descriptors, with "Prov" as the
// provider. The result is a raw pointer that the callers append to a list at once; nothing else
// here frees it.
svc_service* named(uint16_t pn, const QByteArray& name, uint16_t pmt, uint16_t pcr)
{
    svc_service* s = fx::service(pn, pmt, pcr, {});
    // The temporary QByteArray lives until the end of the full statement, so the pointer from
    // constData() is valid while fx::descs reads it. Storing that pointer for a later call would
    // leave it dangling.
    s->sdt_descs = fx::descs({fx::serviceDescriptorHex("Prov", name).constData()});
    return s;
}

// Two programmes, the first with a PMT descriptor and a stream with one descriptor.
ListPtr two_programmes(std::initializer_list<uint16_t> extra = {0x12})
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    svc_service* a = named(1, "Alpha", 0x100, 0x200);
    // Descriptors are written as hex text: a tag byte, a length byte, then the payload. 0a04
    // announces four payload bytes, and 52010a on the stream below is tag 0x52 with the single
    // byte 0x0a.
    a->pmt_descs = fx::descs({"0a04656e6700"});
    svc_list_append(&a->streams, fx::stream(2, 0x300, fx::descs({"52010a"})));
    svc_list_append(&list->services, a);
    svc_list_append(&list->services, named(2, "Beta", 0x101, 0x201));
    // These PIDs go into the list on their own, not as part of a programme. dragData passes 0x700
    // to get a row in the unreferenced group of the PID rows.
    for (uint16_t pid : extra) {
        svc_expid* e = svc_expid_new();
        e->pid = pid;
        svc_list_append(&list->expids, e);
    }
    return list;
}

// A null menu gives an empty list. Separators become "-" so that a comparison covers their
// position as well as the action texts.
QStringList action_texts(const QMenu* menu)
{
    QStringList out;
    if (!menu)
        return out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The drag images begin with two big-endian 32-bit words, the second being the record count, hence
// the offset of 4. Anything shorter than 8 bytes counts as 0, which also covers a format missing
// from the mime data, since QMimeData then returns an empty array.
uint32_t image_count(const QByteArray& image)
{
    return image.size() >= 8 ? get_u32_be(reinterpret_cast<const uint8_t*>(image.constData()) + 4) : 0;
}

}  // namespace

// The helpers stand above "private slots" on purpose: QtTest runs each private slot as a test,
// apart from reserved names such as initTestCase and cleanupTestCase, which it calls once before
// and once after the rest.
class TestSrcTree : public QObject
{
    Q_OBJECT

    xdvb_io_params formats;

    // Gives null when there is no row at i or the row is not a programme, because dynamic_cast
    // passes null through. The input index must be valid, as input_item's result is used
    // unchecked.
    txdvb_item_src_program* programme(txdvb_tree& tree, int input, int i)
    {
        return dynamic_cast<txdvb_item_src_program*>(
            tree.input_item(input)->programs_item()->child(i));
    }
    // The old selection is dropped first, so the menus and actions that read the selection see
    // exactly these rows and nothing left from an earlier step.
    void select(txdvb_tree& tree, std::initializer_list<QTreeWidgetItem*> rows)
    {
        tree.clearSelection();
        for (QTreeWidgetItem* r : rows)
            r->setSelected(true);
    }
    QStringList menu_for(txdvb_tree& tree, QTreeWidgetItem* row)
    {
        // The caller owns the menu, so it is destroyed on return, after its texts were copied.
        // Tests trigger the actions later, so the actions must not be children of this menu.
        std::unique_ptr<QMenu> menu(tree.impl()->context_menu(row));
        if (!menu)
            return {QStringLiteral("<none>")};
        return action_texts(menu.get());
    }
    // The common tail of the menus: a separator, then expand and collapse. The texts come from the
    // tree's own actions, so the expectation follows any change in their wording.
    QStringList expand_texts(txdvb_tree& tree)
    {
        return {QStringLiteral("-"), tree.expand_action()->text(), tree.collapse_action()->text()};
    }

private slots:
    void initTestCase()
    {
        dvb_cp_create_all();
        // Base 10 makes the expected texts predictable: programme 0x0102 without a name has to
        // appear as "Pn 258" in imagesAgainstStruct.
        formats.pid_io_format = formats.prg_num_io_format = formats.common_dvb_io_format = 10;
        xdvb_io_params_bind(&formats, nullptr);
    }
    // The bound object is a member of this test class, so the binding is removed while that member
    // still exists.
    void cleanupTestCase() { xdvb_io_params_bind(nullptr, nullptr); }

    void construction()
    {
        txdvb_tree tree(3, true);
        QCOMPARE(tree.columnCount(), 2);
        QCOMPARE(tree.headerItem()->text(0), QString("Входы"));
        QCOMPARE(tree.headerItem()->text(1), QString("Битрейты,\nсредн./макс."));
        QCOMPARE(tree.input_count(), 3);
        QCOMPARE(tree.topLevelItemCount(), 3);
        QCOMPARE(tree.iconSize(), QSize(36, 16));
        QVERIFY(!tree.expandsOnDoubleClick());
        QVERIFY(tree.dragEnabled());
        QCOMPARE(tree.selectionMode(), QAbstractItemView::ExtendedSelection);
        // Sized to the widest caption (the tree scrolls sideways), not stretched.
        QCOMPARE(tree.header()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(tree.header()->sectionResizeMode(1), QHeaderView::Fixed);
        // The width is measured with the tree's font on a sample text, so a different font or
        // caption for the rates changes the expected number along with it.
        QCOMPARE(tree.header()->sectionSize(1),
                 tree.fontMetrics().horizontalAdvance(QStringLiteral("_999.00/000.00 Mbps_")));
        QVERIFY(!tree.header()->stretchLastSection());
        QVERIFY(!tree.header()->sectionsMovable());
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem* root = tree.topLevelItem(i);
            QCOMPARE(root->type(), 1101);
            QVERIFY(root->isExpanded());
            // Captions count inputs from 1 while input_index counts from 0: the row at index 0
            // reads "Вход 1" and its context says 0.
            QCOMPARE(plain(root->text(0)), QString("Вход %1").arg(i + 1));
            QCOMPARE(static_cast<txdvb_item*>(root)->tree_context()->input_index, i);
        }
        QCOMPARE(tree.impl()->a_scan_epg_input_services->text(),
                 QString("Сканировать EPG входых программ"));
        QCOMPARE(tree.impl()->a_scan_epg_input->text(), QString("Сканировать EPG входа"));
        QCOMPARE(tree.impl()->a_scan_services_input->text(), QString("Сканировать программы"));
        QCOMPARE(tree.impl()->a_sdt_service_properties->text(), QString("Свойства"));
        QCOMPARE(tree.impl()->a_descriptor_properties->text(), QString("Свойства дескриптора"));

        // With a single input the caption carries no number. With the second argument false the
        // three EPG actions are null pointers, not disabled actions, so code that touches them has
        // to check first.
        txdvb_tree single(1, false);
        QCOMPARE(plain(single.topLevelItem(0)->text(0)), QString("Вход"));
        QCOMPARE(single.impl()->a_scan_epg_input, nullptr);
        QCOMPARE(single.impl()->a_scan_selected_services_epg, nullptr);
        QCOMPARE(single.impl()->a_scan_epg_input_services, nullptr);
    }

    void inputsInAndOut()
    {
        txdvb_tree tree(2, true);
        ListPtr list = two_programmes();
        // For two inputs the valid indexes are 0 and 1, so 2 and -1 are the nearest wrong values
        // on either side. The refused calls must leave both inputs empty, which the next two
        // checks confirm.
        QVERIFY(!tree.set_input_services(2, list.get()));
        QVERIFY(!tree.set_input_services(-1, list.get()));
        QCOMPARE(tree.input_item(0)->programs_item()->childCount(), 0);
        QCOMPARE(tree.input_item(1)->programs_item()->childCount(), 0);
        QVERIFY(tree.set_input_services(1, list.get()));
        QCOMPARE(tree.input_item(1)->programs_item()->childCount(), 2);
        QVERIFY(tree.input_item(1)->programs_item()->isExpanded());
        QCOMPARE(tree.input_services(2), nullptr);
        // The list read back is a separate object that belongs to the caller, hence the smart
        // pointer. An index out of range gives null instead, as the line above shows.
        ListPtr back(tree.input_services(1));
        QVERIFY(back);
        QCOMPARE(clist_count(back->services), 2);
        // One list comes back per input, in input order, and an input without programmes gives an
        // empty list and not null. The caller frees each of them, as the loop below does.
        std::vector<svc_list*> all = tree.all_input_services();
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(clist_count(all[0]->services), 0);
        QCOMPARE(clist_count(all[1]->services), 2);
        for (svc_list* l : all)
            svc_list_free(l);

        Baudrates::BaudUnitsMap units;
        // Input 0 is still empty and must add no entry to the map, while input 1 does. Each
        // collected id must then carry input 1, so a measurement cannot be credited to the wrong
        // input.
        tree.collect_baud_units(units);
        QVERIFY(units.contains(tree.input_item(1)));
        QVERIFY(!units.contains(tree.input_item(0)));
        for (const Baudrates::BaudUnit& u : units)
            for (const Baudrates::BaudUnitId& id : u.ids)
                QCOMPARE(id.input, 1u);

        // Bitrates written, then cleared and blanked.
        programme(tree, 1, 0)->average_bitrate = 1000;
        programme(tree, 1, 0)->maximum_bitrate = 2000;
        ttreewidget_item_show_bitrates(programme(tree, 1, 0), false);
        QVERIFY(!programme(tree, 1, 0)->text(1).isEmpty());
        tree.clear_baudrates();
        // -1 marks a bitrate that is not set. Clearing has to reset the stored value and also
        // blank the text of column 1, otherwise the row would go on showing the old rate.
        QCOMPARE(programme(tree, 1, 0)->average_bitrate, -1);
        QVERIFY(programme(tree, 1, 0)->text(1).isEmpty());

        // The same range rule as for loading: index 2 is refused, and index 1 is emptied down to
        // zero programme rows.
        QVERIFY(!tree.clear_input(2));
        QVERIFY(tree.clear_input(1));
        QCOMPARE(tree.input_item(1)->programs_item()->childCount(), 0);
    }

    void selectedProgrammesMenu()
    {
        txdvb_tree tree(1, true);
        // The temporary list is freed at the end of this statement, although the tree is used long
        // afterwards. The tree must therefore keep nothing that points into the list it was given.
        QVERIFY(tree.set_input_services(0, two_programmes().get()));
        txdvb_item_src_program* a = programme(tree, 0, 0);
        txdvb_item_src_program* b = programme(tree, 0, 1);
        select(tree, {a});
        QStringList expected{"Сканировать EPG данной программы"};
        QCOMPARE(menu_for(tree, a), expected + expand_texts(tree));
        // Right-clicking an unselected programme keeps the other selected.
        QCOMPARE(menu_for(tree, b).first(), QString("Сканировать EPG выбранных программ"));
        // Only a was selected before the click on b. Building the menu added b to the selection,
        // which is why the action text turned from one programme to the selected ones.
        QVERIFY(a->isSelected() && b->isSelected());

        QSignalSpy queries(&tree, &txdvb_tree::sgn_scan_epg_services);
        tree.impl()->a_scan_selected_services_epg->trigger();
        QCOMPARE(queries.size(), 1);
        const auto q = queries.first().first().value<Epg::tepg_scan_service_queries>();
        // Both selected programmes travel in one signal, not in one signal each.
        QCOMPARE(q.size(), 2);
        // The arguments are the input index and the programme number, not a row index: (0, 1)
        // finds Alpha, which is programme 1, whereas the row at index 1 is Beta.
        QCOMPARE(q.names(0, 1), QStringList{"Alpha"});

        // Without EPG actions a programme row has no menu.
        txdvb_tree plain_tree(1, false);
        QVERIFY(plain_tree.set_input_services(0, two_programmes().get()));
        select(plain_tree, {programme(plain_tree, 0, 0)});
        QCOMPARE(menu_for(plain_tree, programme(plain_tree, 0, 0)), QStringList{"<none>"});
    }

    void menusByType()
    {
        txdvb_tree tree(1, true);
        QVERIFY(tree.set_input_services(0, two_programmes().get()));
        txdvb_item_src_program* a = programme(tree, 0, 0);
        txdvb_item_src_root_input* input = tree.input_item(0);

        select(tree, {a->pmt_item()});
        QCOMPARE(a->pmt_item()->childCount(), 1);
        // The separator is expected even with no action above it, because expand_texts begins with
        // "-".
        QCOMPARE(menu_for(tree, a->pmt_item()), expand_texts(tree));
        select(tree, {a->pcr_item()});
        QCOMPARE(menu_for(tree, a->pcr_item()), QStringList{"<none>"});
        select(tree, {input});
        QCOMPARE(menu_for(tree, input), (QStringList{"Сканировать программы", "Сканировать EPG входа"}
                                          + expand_texts(tree)));
        select(tree, {input->programs_item()});
        QCOMPARE(menu_for(tree, input->programs_item()),
                 (QStringList{"Сканировать EPG входых программ"} + expand_texts(tree)));
        QTreeWidgetItem* desc = a->pmt_item()->child(0);
        select(tree, {desc});
        QCOMPARE(menu_for(tree, desc).first(), QString("Свойства дескриптора"));
        select(tree, {a->sdt_item()});
        QCOMPARE(menu_for(tree, a->sdt_item()).first(), QString("Свойства"));

        // Two rows of different types, neither a programme: no menu.
        select(tree, {a->pcr_item(), a->pmt_item()});
        // Mixed selections give no menu here, even though the clicked PMT row would have one when
        // selected alone.
        QCOMPARE(menu_for(tree, a->pmt_item()), QStringList{"<none>"});
        // A second selected row of the same type: no menu either.
        select(tree, {input, a->pmt_item()});
        QCOMPARE(menu_for(tree, input), QStringList{"<none>"});
        QCOMPARE(menu_for(tree, nullptr), QStringList{"<none>"});

        txdvb_tree plain_tree(1, false);
        select(plain_tree, {plain_tree.input_item(0)->programs_item()});
        QCOMPARE(menu_for(plain_tree, plain_tree.input_item(0)->programs_item()), QStringList{"<none>"});
        select(plain_tree, {plain_tree.input_item(0)});
        // The service scan does not depend on the EPG flag, so an input row still offers it in a
        // tree built without EPG actions.
        QCOMPARE(menu_for(plain_tree, plain_tree.input_item(0)).first(), QString("Сканировать программы"));
    }

    // The menu of a right-click in the viewport, as the user gets it.
    void contextMenuEvent()
    {
        txdvb_tree tree(2, true);
        QVERIFY(tree.set_input_services(0, two_programmes().get()));
        tree.resize(500, 600);
        // The tree has to be on screen before a row has a usable rectangle and before a popup can
        // open, so the test waits for the window to be exposed.
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const auto menu_at = [&tree](QTreeWidgetItem* row) {
            // The click position is taken from the row's rectangle in the viewport. Scrolling
            // comes first, since the rectangle of a row outside the view would put the click
            // outside the viewport.
            tree.scrollToItem(row);
            const QPoint pos = tree.visualItemRect(row).center();
            QStringList seen{QStringLiteral("<none>")};
            // The timer is armed before the event is sent, because a menu that runs its own event
            // loop would hold up sendEvent until it closes. The callback then runs inside that
            // loop, notes the texts and closes the menu.
            QTimer::singleShot(50, [&seen] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    seen = action_texts(menu);
                    menu->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree.viewport()->mapToGlobal(pos));
            QApplication::sendEvent(tree.viewport(), &event);
            // The wait is longer than the 50 ms timer. If no menu opens, sendEvent returns at
            // once, and the callback must still run before seen, which it captures by reference,
            // goes out of scope.
            QTest::qWait(100);
            return seen;
        };
        tree.clearSelection();
        QCOMPARE(menu_at(tree.input_item(1)).first(), QString("Сканировать программы"));
        // The selection was empty before the click, so it is the right-click handling that selects
        // the row under the pointer.
        QVERIFY(tree.input_item(1)->isSelected());
        tree.clearSelection();
        QCOMPARE(menu_at(programme(tree, 0, 0)->pcr_item()), QStringList{"<none>"});
    }

    void scanRequests()
    {
        txdvb_tree tree(2, true);
        QSignalSpy services(&tree, &txdvb_tree::sgn_services_scan);
        QSignalSpy epg(&tree, &txdvb_tree::sgn_epg_scan);
        QSignalSpy queries(&tree, &txdvb_tree::sgn_scan_epg_services);
        select(tree, {tree.input_item(1)});
        tree.impl()->a_scan_services_input->trigger();
        tree.impl()->a_scan_epg_input->trigger();
        QCOMPARE(services.size(), 1);
        // The argument of both scan signals is the zero-based index of the selected input; row 1
        // is the second input.
        QCOMPARE(services.first().first().toInt(), 1);
        QCOMPARE(epg.first().first().toInt(), 1);

        // Double-clicks: column 0 of an input asks for its scan; column 1 does nothing.
        emit tree.itemDoubleClicked(tree.input_item(1), 1);
        QCOMPARE(services.size(), 1);
        emit tree.itemDoubleClicked(tree.input_item(1), 0);
        QCOMPARE(services.size(), 2);

        // EPG of an input never scanned: the empty-list text.
        select(tree, {tree.input_item(0)->programs_item()});
        QString text;
        // The watcher must be set before the action is triggered, because the trigger does not
        // return while the modal box is open. It collects the label texts and accepts the box,
        // which lets the trigger finish.
        auto watch = TestSupport::whenModal<MsgBox>([&text](MsgBox* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                text += l->text();
            box->accept();
        });
        tree.impl()->a_scan_epg_input_services->trigger();
        QVERIFY(*watch);
        QVERIFY2(text.contains("Список программ пуст. Необходимо выполнить\nсканирование программ "
                               "перед сканированием EPG."),
                 qPrintable(text));
        // Showing the message replaces the request: no query signal may go out for an empty list.
        QCOMPARE(queries.size(), 0);

        // The input's programmes after a scan.
        QVERIFY(tree.set_input_services(0, two_programmes().get()));
        select(tree, {tree.input_item(0)->programs_item()});
        tree.impl()->a_scan_epg_input_services->trigger();
        QCOMPARE(queries.size(), 1);
        const auto q = queries.first().first().value<Epg::tepg_scan_service_queries>();
        // Names are looked up by input 0 and programme number 2, which is Beta.
        QCOMPARE(q.names(0, 2), QStringList{"Beta"});

        // Nothing selected: the slots do nothing; no programme: the error.
        tree.clearSelection();
        tree.impl()->a_scan_services_input->trigger();
        QCOMPARE(services.size(), 2);
        // The watchers append to text, so without this the message of the first box would still be
        // in it when the second one is checked.
        text.clear();
        auto none = TestSupport::whenModal<MsgBox>([&text](MsgBox* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                text += l->text();
            box->accept();
        });
        tree.impl()->a_scan_selected_services_epg->trigger();
        QVERIFY(*none);
        QVERIFY(text.contains("Не выбрано ни одной программы"));
    }

    void dragData()
    {
        txdvb_tree tree(1, true);
        QVERIFY(tree.set_input_services(0, two_programmes({0x12, 0x700}).get()));
        txdvb_item_src_program* a = programme(tree, 0, 0);
        QTreeWidgetItem* stream = a->streams_item()->child(0);
        QTreeWidgetItem* desc = a->pmt_item()->child(0);
        QTreeWidgetItem* programs = tree.input_item(0)->programs_item();

        // A drag holds rows of one kind. A stream with a descriptor gives null, and so do a PCR
        // row alone and a programme together with a PCR row. The smart pointer owns each result,
        // since no real drag takes it over.
        std::unique_ptr<QMimeData> none(tree.impl()->mime_data({stream, desc}));
        QCOMPARE(none.get(), nullptr);
        none.reset(tree.impl()->mime_data({a->pcr_item()}));
        QCOMPARE(none.get(), nullptr);
        none.reset(tree.impl()->mime_data({a, a->pcr_item()}));
        QCOMPARE(none.get(), nullptr);

        std::unique_ptr<QMimeData> d(tree.impl()->mime_data({desc}));
        QVERIFY(d);
        QCOMPARE(d->formats(), QStringList{"application/xdvbdesc_list_v1"});
        QCOMPARE(image_count(d->data("application/xdvbdesc_list_v1")), 1u);

        // A programme with its own programmes row: the programme once.
        std::unique_ptr<QMimeData> p(tree.impl()->mime_data({a, programs}));
        QVERIFY(p);
        QCOMPARE(p->formats(), QStringList{"application/xdvbservices_list_v1"});
        QCOMPARE(image_count(p->data("application/xdvbservices_list_v1")), 2u);
        p.reset(tree.impl()->mime_data({a}));
        QCOMPARE(image_count(p->data("application/xdvbservices_list_v1")), 1u);
        // The expected bytes come from the same writer, so this proves which rows were passed on,
        // not the byte layout. The layout is checked in imagesAgainstStruct.
        QCOMPARE(p->data("application/xdvbservices_list_v1"),
                 write_programme_image({a}, {}));

        std::unique_ptr<QMimeData> s(tree.impl()->mime_data({stream}));
        QVERIFY(s);
        QCOMPARE(s->data("application/xdvbstreams_list_v1"), write_stream_image({stream}, {}, true));

        // Neither programme uses PID 0x700, so its row is in the unreferenced group. Rows from the
        // unreferenced and reserved groups may be dragged together, unlike rows of different
        // kinds.
        const QTreeWidgetItem* unreferenced = tree.input_item(0)->pids_item()->unreferenced_item();
        QTreeWidgetItem* pid = unreferenced->child(0);
        QTreeWidgetItem* reserved = tree.input_item(0)->pids_item()->reserved_item()->child(0);
        std::unique_ptr<QMimeData> ids(tree.impl()->mime_data({pid, reserved}));
        QVERIFY(ids);
        QCOMPARE(ids->data("application/xdvbpids_list_v1"), write_pids_image({pid, reserved}));
        QCOMPARE(image_count(ids->data("application/xdvbpids_list_v1")), 2u);

        // An input never scanned: its programmes row gives nothing.
        txdvb_tree empty(1, true);
        none.reset(empty.impl()->mime_data({empty.input_item(0)->programs_item()}));
        QCOMPARE(none.get(), nullptr);
    }

    // Programmes whose CA_descriptors name CA system 0x0B00 carry only the CAT descriptors of
    // that system on their own input.
    void matchingCatDescriptors()
    {
        txdvb_tree tree(2, true);
        // Both inputs get the same CAT, so a search that ignored the input would find a second
        // match on input 1 and the images below would differ.
        for (int input = 0; input < 2; ++input) {
            ListPtr list = two_programmes();
            svc_service* a = svc_item_service(list->services);
            // The descriptors set by two_programmes are freed before the pointer is replaced,
            // otherwise they would leak.
            svc_descs_free(a->pmt_descs);
            a->pmt_descs = fx::descs({"09040B00E140"});
            list->cat = svc_cat_new();
            list->cat->cat_vn = 1;
            // The candidates are system 0x0500, system 0x0B00 and a descriptor with another tag,
            // 0x0a. Only the middle one matches the programme's 09040B00E140, and it becomes child
            // 1 because the rows follow the list order.
            list->cat->descs = fx::descs({"09040500E150", "09040B00E160", "0a04656e6700"});
            QVERIFY(tree.set_input_services(input, list.get()));
        }
        txdvb_item_src_program* a = programme(tree, 0, 0);
        const QTreeWidgetItem* cat = tree.input_item(0)->tables_item()->cat_row();
        QVERIFY(cat);
        QCOMPARE(cat->childCount(), 3);
        QTreeWidgetItem* cat0B00 = cat->child(1);

        std::unique_ptr<QMimeData> p(tree.impl()->mime_data({a}));
        QVERIFY(p);
        QCOMPARE(p->data("application/xdvbservices_list_v1"), write_programme_image({a}, {cat0B00}));
        // A CA descriptor dragged from the PMT row brings the matching CAT descriptor as well,
        // just as its whole programme does.
        std::unique_ptr<QMimeData> d(tree.impl()->mime_data({a->pmt_item()->child(0)}));
        QCOMPARE(d->data("application/xdvbdesc_list_v1"),
                 write_descriptor_drag({a->pmt_item()->child(0)}, {cat0B00}));
        // A CAT descriptor itself brings no CAT part.
        std::unique_ptr<QMimeData> c(tree.impl()->mime_data({cat0B00}));
        QCOMPARE(c->data("application/xdvbdesc_list_v1"), write_descriptor_drag({cat0B00}, {}));
        // Without a CA descriptor in the programme there is no CAT part either.
        txdvb_item_src_program* b = programme(tree, 0, 1);
        p.reset(tree.impl()->mime_data({b}));
        QCOMPARE(p->data("application/xdvbservices_list_v1"), write_programme_image({b}, {}));
    }

    void outsideNamesShowLiterally()
    {
        // The name is markup on purpose: put into a caption without escaping, it would turn into a
        // bold letter and an image, and the text itself would vanish.
        const QByteArray evil("<b>x</b>&<img src=x>");
        ListPtr list(svc_list_new(0, 0, nullptr));
        svc_list_append(&list->services, named(1, evil, 0x100, 0x200));
        list->nit_actual = svc_nit_new();
        list->nit_actual->net_id = 5;
        // Builds the descriptor as hex: tag 40, the length as two digits, then the name. The name
        // has 20 bytes, so the text starts with 4014. The padding matters for names under 16
        // bytes, whose length would otherwise be a single digit.
        list->nit_actual->descs =
            fx::descs({(QByteArray("40") + QByteArray::number(evil.size(), 16).rightJustified(2, '0') +
                        evil.toHex()).constData()});
        txdvb_tree tree(1, true);
        QVERIFY(tree.set_input_services(0, list.get()));
        tree.expandAll();
        QStringList shown;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            for (const QString& html : {(*it)->text(0), (*it)->toolTip(0)}) {
                // Two checks work together: the raw HTML must not hold the tag, and the rendered
                // text must show the whole name. Missing escaping fails the first, and escaping
                // twice never matches the second.
                QVERIFY2(!html.contains("<img src=x>"), qPrintable(html));
                if (plain(html).contains(QString::fromLatin1(evil)))
                    shown << plain(html);
            }
        }
        // Without a minimum number of hits the loop would also pass if the name appeared nowhere.
        QVERIFY2(shown.size() >= 3, qPrintable(shown.join('\n')));
        QVERIFY(plain(programme(tree, 0, 0)->text(0)).startsWith(QString::fromLatin1(evil)));
    }

    // The images against bytes laid out by Python's struct from the record tables.
    void imagesAgainstStruct()
    {
        // Three inputs are created so that the data can sit on input 2: a nonzero input index
        // shows up in the records, where a 0 could hide a field that was never filled.
        txdvb_tree tree(3, true);
        ListPtr list(svc_list_new(0, 0, nullptr));
        svc_service* s = fx::service(0x0102, 0x0100, 0x0200, {});
        // The flags and the status end up in one byte: 0x80, 0x40 and 0x04 for the flags, and 5
        // shifted left by three, 0x28, which together give 0xEC.
        s->sdt_f_esh = 1;
        s->sdt_f_epf = 1;
        s->sdt_f_cp = 1;
        s->sdt_rst = 5;
        svc_list_append(&s->streams, fx::stream(0x1B, 0x0300, fx::descs({"52010a"})));
        svc_list_append(&list->services, s);
        svc_expid* e = svc_expid_new();
        e->pid = 0x0700;
        svc_list_append(&list->expids, e);
        QVERIFY(tree.set_input_services(2, list.get()));
        txdvb_item_src_program* p = programme(tree, 2, 0);
        QTreeWidgetItem* stream = p->streams_item()->child(0);
        QTreeWidgetItem* pid = tree.input_item(2)->pids_item()->unreferenced_item()->child(0);
        bool ok = false;
        // The layout is written a second time, independently of the C++ writer. The ">" in struct
        // means big-endian without padding, so a programme record has 21 fixed bytes before the
        // name. The name "Pn 258" is 6 bytes, which makes the payload of its service descriptor 3
        // + 6 = 9 bytes.
        const QByteArray hex = TestSupport::runPython(QStringLiteral(
            "import struct, sys\n"
            "def desc_image(recs): return struct.pack('>II', 0x74890001, len(recs)) + b''.join(recs)\n"
            "def desc(pid, inp, tag, payload): return struct.pack('>HIBB', pid, inp, tag, len(payload)) + payload\n"
            "es = struct.pack('>BIHH', 0x1B, 2, 0x300, 8191) + desc_image([desc(8191, 2, 0x52, b'\\x0a')])\n"
            "streams = struct.pack('>II', 0x74890002, 1) + es\n"
            "name = 'Pn 258'.encode()\n"
            "flags = 0x80 | 0x40 | (5 << 3) | 0x04\n"
            "svc = bytes([0, 0, len(name)]) + name\n"
            "prog = struct.pack('>IHHHHHHBI', 2, 0x102, 0, 0x200, 8191, 0x100, 8191, flags, len(name)) + name"
            " + desc_image([]) + desc_image([desc(8191, 0xFFFFFFFF, 0x48, svc)]) + streams\n"
            "out = [struct.pack('>II', 0x74890003, 1) + prog + desc_image([]),"
            " streams + desc_image([]),"
            " struct.pack('>II', 0x74890004, 1) + struct.pack('>IHH', 2, 0x700, 8191)]\n"
            "sys.stdout.write(' '.join(o.hex() for o in out))\n"), {}, &ok);
        QVERIFY(ok);
        const QList<QByteArray> expected = hex.split(' ');
        // The three images come back separated by spaces. The count is checked before indexing, so
        // short output fails here and does not read past the list.
        QCOMPARE(expected.size(), 3);
        QCOMPARE(write_programme_image({p}, {}).toHex(), expected[0]);
        QCOMPARE(write_stream_image({stream}, {}, true).toHex(), expected[1]);
        QCOMPARE(write_pids_image({pid}).toHex(), expected[2]);
        // Rows of other types are skipped.
        QCOMPARE(write_pids_image({stream, p}).toHex(), QByteArray("7489000400000000"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSrcTree)
#include "test_src_tree.moc"
