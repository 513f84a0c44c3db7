// The multiplexer's programme-list page: its texts, the actions it makes and what it does when
// they are done, without a device to talk to (offscreen).

#include <QMenu>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "support/svc_fixtures.h"

#include "analysis/source/txdvb_tree.h"
#include "core/device_error_text.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/model/device_factory.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "muxer/device/tmuxer_lists.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/remapping_settings.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// `count` programmes, each named by its number.
ListPtr outputList(int count)
{
    // Programme i gets number i + 1 and 0x100 + i as its second value: outputList(2) holds numbers
    // 1 and 2 with 0x100 and 0x101. The numbers differ, so a list is accepted until a test makes
    // two of them equal.
    ListPtr list(svc_list_new(3, 4, nullptr));
    for (int i = 0; i < count; ++i) {
        svc_service* s = fx::service(uint16_t(i + 1), uint16_t(0x100 + i), 0x1FFF, {});
        s->in = 0;
        const QByteArray name = QByteArray::number(i);
        s->sdt_descs = fx::descs({fx::serviceDescriptorHex("P", name).constData()});
        // 31 is the largest value of the five-bit version field, so the next version wraps to 0.
        // The version tests rely on this to tell an advanced version from an untouched one.
        s->pmt_vn = 31;
        svc_list_append(&list->services, s);
    }
    return list;
}

// outputList(count) with private descriptors of random bytes: three `fill` bytes long on each
// programme but the last, and `last` bytes in all on the last (255 a descriptor, the bytes drawn
// from `last_seed`).
ListPtr paddedList(int count, int fill, int last, uint32_t last_seed)
{
    ListPtr list = outputList(count);
    // A fixed start makes the bytes, and so the packed sizes, the same on every run.
    uint32_t seed = 12345;
    int i = 0;
    for (clist_item* it = list->services; it; it = clist_next(it)) {
        const bool is_last = ++i == count;
        QList<int> lengths{fill, fill, fill};
        if (is_last) {
            // The last programme restarts the generator, so its bytes depend on last_seed alone
            // and not on how many programmes precede it.
            seed = last_seed;
            lengths.clear();
            // Splits the length into pieces of at most 255: 600 gives 255, 255 and 90. The
            // isEmpty() test lets the body run once for 0, which leaves one descriptor with no
            // data.
            for (int left = last; lengths.isEmpty() || left > 0; left -= 255)
                lengths << std::min(left, 255);
        }
        for (const int length : lengths) {
            QByteArray bytes;
            // Two header bytes, tag and length, come before the data. The length is one byte,
            // hence the limit of 255.
            bytes += char(0x80);
            bytes += char(length);
            for (int k = 0; k < length; ++k) {
                // Unsigned arithmetic wraps modulo 2^32. Bits 16 to 23 are taken because the low
                // bits of such a generator repeat after short periods.
                seed = seed * 1103515245u + 12345u;
                bytes += char(seed >> 16);
            }
            svc_list_append(&svc_item_service(it)->sdt_descs, fx::desc(bytes.toHex().constData()));
        }
    }
    return list;
}

}  // namespace

// Each test gets a new device object and page. The tests fill the output tree with set_services or
// through the settings, ask the page for an action, and pass finished actions to actionDone
// themselves, so nothing is sent anywhere.
class TestMuxerServicesPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> device;
    std::unique_ptr<tmuxer_services_page> page;
    tmuxer_services_page_impl* impl() { return page->impl(); }
    txmuxer_tree* tree() { return impl()->output_tree(); }
    // Row i of the output tree; the cast gives null if the row is missing or is not a programme.
    txmuxer_item_program* programme(int i)
    {
        return dynamic_cast<txmuxer_item_program*>(tree()->impl()->programmes_root()->child(i));
    }
    qsizetype collectedSize();

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        registerMuxerCreators();
    }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init()
    {
        // The page is built on a pointer to the device, so the device comes first here and goes
        // last in cleanup.
        device.reset(DeviceFactory::instance().create(65, 78));
        page = std::make_unique<tmuxer_services_page>(device.get());
        page->loadFromModel();
    }
    void cleanup()
    {
        // The page goes first: it was given a raw pointer to the device, which must not dangle
        // while the page is destroyed.
        page.reset();
        device.reset();
    }

    void texts();
    void sortIcon_data();
    void sortIcon();
    void inputSets();
    void loadsStoredLists();
    void writeAction();
    void payloadLimit();
    void payloadBoundary();
    void otherType();
    void versionsAfterWrite_data();
    void versionsAfterWrite();
    void pollLoadsList();
};

void TestMuxerServicesPage::texts()
{
    QCOMPARE(QByteArray(page->key()), QByteArray("muxer_services_page"));
    QCOMPARE(page->title(), text("Список программ"));
    QCOMPARE(impl()->scan_button()->text(), text("Сканирование"));
    QCOMPARE(impl()->programme_scan_menu()->title(), text("Сканировать программы"));
    QCOMPARE(impl()->epg_scan_menu()->title(), text("Сканировать EPG"));
    const QList<QAction*> scans = impl()->programme_scan_menu()->actions();
    // Entry 0 covers all inputs and entries 1 to 8 one input each, so the index equals the input
    // number shown in the text.
    QCOMPARE(scans.size(), 9);
    QCOMPARE(scans.at(0)->text(), text("Сканировать программы всех входов"));
    QCOMPARE(scans.at(4)->text(), text("Сканировать программы входа 4"));
    QCOMPARE(impl()->epg_scan_menu()->actions().at(8)->text(), text("Сканировать EPG входа 8"));
    QCOMPARE(impl()->bitrate_button()->text(), text("Измерение битрейтов"));
    QCOMPARE(impl()->remap_button()->text(), text("Переназначение PID-ов / номеров программ"));
    QCOMPARE(impl()->sort_action()->text(), text("Сортировать список программ"));
    QCOMPARE(impl()->scan_epg_action()->text(),
             text("Сканировать входное EPG программ\nвыходного потока"));
    QCOMPARE(impl()->open_action()->text(), text("Открыть список программ"));
    QCOMPARE(impl()->save_action()->text(), text("Сохранить список программ"));
    QVERIFY(impl()->remap_button()->isEnabled());
    QVERIFY(impl()->open_action()->isEnabled());
    QVERIFY(impl()->save_action()->isEnabled());
    QVERIFY(page->pageAction(DevicePageActionType::Poll));
    QVERIFY(page->pageAction(DevicePageActionType::Write));
}

void TestMuxerServicesPage::sortIcon_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("icon");
    QTest::newRow("ru") << "ru" << "sort_action";
    QTest::newRow("en") << "en" << "sort_eng_action";
    QTest::newRow("uk") << "uk" << "sort_eng_action";
}

void TestMuxerServicesPage::sortIcon()
{
    QFETCH(QString, language);
    QFETCH(QString, icon);
    QCOMPARE(tmuxer_services_page_impl::sort_icon_name(language), icon);
    // The binding takes the address of this string, so the string must outlive it. No check stands
    // between binding and unbinding: a failed one would return early and leave the pointer to a
    // dead local.
    const QString bound = language;
    application_language_bind(&bound);
    page->relang();
    application_language_bind(nullptr);
    // QIcon has no equality operator, so the icons are compared by their pixels at one size.
    QCOMPARE(impl()->sort_action()->icon().pixmap(16, 16).toImage(),
             ticon_store::instance().icon(icon).pixmap(16, 16).toImage());
}

void TestMuxerServicesPage::inputSets()
{
    // 0xFFFF selects all eight inputs, counted from 0. A single number gives a set of itself, and
    // 8, one past the last input, gives an empty set.
    QCOMPARE(tmuxer_services_page_impl::input_set(0xFFFF),
             (std::set<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(tmuxer_services_page_impl::input_set(3), std::set<uint16_t>{3});
    QVERIFY(tmuxer_services_page_impl::input_set(8).empty());
}

void TestMuxerServicesPage::loadsStoredLists()
{
    ListPtr scan = outputList(2);
    // The scan list stays owned by the test, while the output node below is handed over to the
    // device.
    tmuxer_lists::storeScanList(device.get(), 2, scan.get());
    ListPtr out = outputList(3);
    tree_node* node = svc_list_to_tree(out.get());
    tree_node_rename(node, svc_node_names::out_services);
    QCOMPARE(device->putSettingsNode(node), 0);
    // init() loaded the page before these lists existed, so it has to be loaded again. Loading
    // must not count as an edit.
    page->loadFromModel();
    QVERIFY(!page->isChanged());
    QCOMPARE(tree()->impl()->programmes_root()->childCount(), 3);
    ListPtr back(impl()->source_tree()->input_services(2));
    QCOMPARE(clist_count(back->services), 2);
    ListPtr none(impl()->source_tree()->input_services(1));
    // For an input without a stored scan, no list and an empty list are both accepted.
    QVERIFY(!none || !none->services);
    tmuxer_lists::removeScanList(device.get(), 2);
    QCOMPARE(tmuxer_lists::loadScanList(device.get(), 2), nullptr);
}

void TestMuxerServicesPage::writeAction()
{
    // The temporary list dies at the end of this statement, so the tree has to work from its own
    // copy.
    tree()->set_services(outputList(2).get());
    QString error;
    // An invalid, non-null pointer that is never dereferenced. It proves that createAction itself
    // clears the focus on success.
    QWidget* focus = reinterpret_cast<QWidget*>(1);
    std::unique_ptr<DeviceAction> action(page->createAction(DevicePageActionType::Write, &error,
                                                            &focus));
    QVERIFY2(action, qPrintable(error));
    QCOMPARE(focus, nullptr);
    ListPtr sent(static_cast<tmuxer_services_action*>(action.get())->services());
    QCOMPARE(clist_count(sent->services), 2);
    // Versions advance in what is sent only.
    QCOMPARE(int(svc_item_service(sent->services)->pmt_vn), 0);
    QCOMPARE(int(programme(0)->params().pmt_vn), 31);
    // A refused collection selects the rows at fault and focuses the tree.
    programme(1)->params().pn = 1;
    action.reset(page->createAction(DevicePageActionType::Write, &error, &focus));
    QVERIFY(!action);
    QCOMPARE(focus, tree());
    QVERIFY(programme(0)->pn_item()->isSelected());
    QVERIFY(programme(1)->pn_item()->isSelected());
    QVERIFY(error.contains(text("назначен один и тот же номер")));
}

void TestMuxerServicesPage::payloadLimit()
{
    tree()->set_services(outputList(1).get());
    QString error;
    QWidget* focus = nullptr;
    std::unique_ptr<DeviceAction> small(page->createAction(DevicePageActionType::Write, &error,
                                                           &focus));
    QVERIFY(small);
    QVERIFY(static_cast<tmuxer_services_action*>(small.get())->payload().size() <=
            tmuxer_services_page_impl::kMaxPayload);
    // Each of the 256 programmes gets 255 random bytes, 65280 in all. That is already above the
    // limit of 65000, and gzip can hardly shrink random data.
    ListPtr big = outputList(256);
    // A private descriptor of random bytes each, so the packed list outgrows the limit.
    uint32_t seed = 12345;
    for (clist_item* it = big->services; it; it = clist_next(it)) {
        // The explicit size takes exactly the two header bytes; 0xff announces the 255 data bytes
        // that follow.
        QByteArray bytes("\x80\xff", 2);
        for (int i = 0; i < 255; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes += char(seed >> 16);
        }
        svc_list_append(&svc_item_service(it)->sdt_descs, fx::desc(bytes.toHex().constData()));
    }
    tree()->set_services(big.get());
    std::unique_ptr<DeviceAction> large(page->createAction(DevicePageActionType::Write, &error,
                                                           &focus));
    // The refused action is null and cannot tell its size, so the same tree is collected and
    // packed again to get the number the message must quote.
    ListPtr collected(tree()->collect_services(nullptr, nullptr, nullptr));
    tmuxer_services_action probe(collected.get(), DevicePageActionType::Write);
    const qsizetype size = probe.payload().size();
    QVERIFY(size > tmuxer_services_page_impl::kMaxPayload);
    QVERIFY(!large);
    QCOMPARE(focus, tree());
    QCOMPARE(error, text("Превышен максимальный размер списка программ (%1/65000) байт").arg(size));
}

// The size of the list the output tree holds, packed as it is written.
qsizetype TestMuxerServicesPage::collectedSize()
{
    // The payload is packed when the action is constructed, so its size is known without running
    // it.
    ListPtr collected(tree()->collect_services(nullptr, nullptr, nullptr));
    tmuxer_services_action probe(collected.get(), DevicePageActionType::Write);
    return probe.payload().size();
}

// A list of exactly the largest size is written; one byte more is refused.
void TestMuxerServicesPage::payloadBoundary()
{
    constexpr int limit = tmuxer_services_page_impl::kMaxPayload;
    // With its two header bytes such a descriptor takes 255 bytes, so a full programme carries 765
    // bytes of them.
    constexpr int fill = 253;
    // Loads the list into the tree and measures it. The tree keeps that list, so a createAction
    // that follows works on the last one measured.
    const auto sizeOf = [this](int count, int last, uint32_t seed) {
        tree()->set_services(paddedList(count, fill, last, seed).get());
        return collectedSize();
    };
    // The largest count of full programmes whose list, with a bare last programme, still
    // fits, counted down from an estimate.
    int count = int(30.0 * limit / double(sizeOf(30, fill, 1))) + 2;
    while (sizeOf(count, 0, 1) > limit) {
        --count;
        // Ends the test if the count falls to the sample size, instead of counting on down.
        QVERIFY(count > 30);
    }
    // The list is packed with gzip, so a byte more on the last programme moves the size by 0 to 2
    // bytes: lists of limit and limit + 1 bytes are found by that programme's length and bytes.
    int found_length[2] = {-1, -1};
    uint32_t found_seed[2] = {0, 0};
    // Near enough where the sizes reach the limit (they grow with the length, though not
    // strictly): the search starts a little below.
    int low = 0;
    // 1020 bytes are more than the 765 of a full programme, so the last programme has room to fill
    // the gap that one more full programme would overrun.
    int high = 4 * 255;
    // Bisects for the shortest length that packs to at least limit - 4 bytes. The first middle is
    // 510: if that is too small, low becomes 511, otherwise high becomes 510.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (sizeOf(count, middle, 1) < limit - 4)
            low = middle + 1;
        else
            high = middle;
    }
    // Steps back four lengths, but not below 0, because the bisection may land slightly late where
    // sizes do not grow strictly. It ends once both sizes are found.
    for (int length = std::max(0, low - 4);
         length <= 4 * 255 && (found_length[0] < 0 || found_length[1] < 0); ++length) {
        // Other random bytes of the same length pack to slightly different sizes, so 16 seeds give
        // more chances to hit a size that the length alone skips.
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            const qsizetype size = sizeOf(count, length, seed);
            // size - limit is 0 or 1 here and serves as the index; the first hit for each size is
            // kept.
            if ((size == limit || size == limit + 1) && found_length[size - limit] < 0) {
                found_length[size - limit] = length;
                found_seed[size - limit] = seed;
                if (found_length[0] >= 0 && found_length[1] >= 0)
                    break;
            }
            // With a limit of 65000, a size of 64995 gives up this length, while 64996 goes on to
            // the next seed.
            if (size < limit - 4)
                break;  // far below: the next length
        }
    }
    QVERIFY(found_length[0] >= 0 && found_length[1] >= 0);
    QString error;
    QWidget* focus = nullptr;
    // Not just a check: the search left another list in the tree, and this call puts the exact one
    // back for createAction.
    QCOMPARE(sizeOf(count, found_length[0], found_seed[0]), qsizetype(limit));
    std::unique_ptr<DeviceAction> exact(page->createAction(DevicePageActionType::Write, &error,
                                                           &focus));
    QVERIFY2(exact, qPrintable(error));
    QCOMPARE(static_cast<tmuxer_services_action*>(exact.get())->payload().size(), qsizetype(limit));
    // Likewise loads the list that is one byte too long before the refused attempt.
    QCOMPARE(sizeOf(count, found_length[1], found_seed[1]), qsizetype(limit + 1));
    std::unique_ptr<DeviceAction> over(page->createAction(DevicePageActionType::Write, &error,
                                                          &focus));
    QVERIFY(!over);
    QCOMPARE(focus, tree());
    QCOMPARE(error, text("Превышен максимальный размер списка программ (%1/65000) байт").arg(limit + 1));
}

void TestMuxerServicesPage::otherType()
{
    QString error;
    QWidget* focus = nullptr;
    // A type the page does not handle gives no action and an internal error text, without touching
    // the tree.
    QCOMPARE(page->createAction(130, &error, &focus), nullptr);
    QCOMPARE(error, internalErrorText(5890));
    std::unique_ptr<DeviceAction> poll(page->createAction(DevicePageActionType::Poll, &error,
                                                          &focus));
    QVERIFY(poll);
    QCOMPARE(QByteArray(poll->name()), QByteArray(tmuxer_services_action::kName));
}

void TestMuxerServicesPage::versionsAfterWrite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("version");
    // After the button's write the tree takes over the advanced version, 31 to 0; after a write on
    // leaving the page it keeps 31.
    QTest::newRow("button") << int(DevicePageActionType::Write) << 0;
    QTest::newRow("leaving") << int(DevicePageActionType::WriteOnLeave) << 31;
}

void TestMuxerServicesPage::versionsAfterWrite()
{
    QFETCH(int, type);
    QFETCH(int, version);
    tree()->set_services(outputList(1).get());
    QString error;
    QWidget* focus = nullptr;
    std::unique_ptr<DeviceAction> action(page->createAction(type, &error, &focus));
    QVERIFY(action);
    // Called directly in place of a real transfer, to test what the page does once a write has
    // finished.
    page->actionDone(action.get());
    QCOMPARE(int(programme(0)->params().pmt_vn), version);
}

void TestMuxerServicesPage::pollLoadsList()
{
    ListPtr list = outputList(2);
    // Built with both a list and the Poll type, the action looks like a finished read.
    tmuxer_services_action action(list.get(), DevicePageActionType::Poll);
    // Set beforehand so that the check below shows the loaded list clearing the mark, not a page
    // that was never changed.
    page->setChanged(true);
    page->actionDone(&action);
    QVERIFY(!page->isChanged());
    QCOMPARE(tree()->impl()->programmes_root()->childCount(), 2);
    // An edit marks the page.
    programme(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(page->isChanged());
}

QTEST_MAIN(TestMuxerServicesPage)
#include "test_muxer_services_page.moc"
