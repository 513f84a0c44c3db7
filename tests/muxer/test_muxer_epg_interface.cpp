// The multiplexer's output programmes as the EPG page sees them: the handles, each
// programme's number, name, type and scrambled flag, the EIT location, renumbering, and the
// services page handing out the interface to a sibling page that finds it by its key.

#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "device/model/device_factory.h"
#include "device/widgets/device_page.h"
#include "device/widgets/device_prop_widget.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_program_numbers_interface.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/tepg_muxer_interface.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "support/svc_fixtures.h"

namespace {

namespace fx = SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, fx::ListDeleter>;

// Pages are not polled when shown.
struct ManualPolicy : DevicePagePolicy
{
    int pagePolicy() const override { return Manual; }
};

// Programme 7 named "Один" in UTF-8 (type 0x19) with free_CA_mode, programme 9 without a service
// descriptor holding a CA descriptor, programme 11 plain; ts_id 0x1234, onid 0x55.
ListPtr outputList()
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    list->ts_id = 0x1234;
    list->org_net_id = 0x55;
    // The leading byte 0x15 is the DVB marker for UTF-8 text.
    QByteArray named = QByteArray::fromHex(fx::serviceDescriptorHex("P", "\x15\xd0\x9e\xd0\xb4\xd0\xb8\xd0\xbd"));
    // The descriptor starts with tag and length, so byte 2 is the service type. It is patched in
    // the decoded bytes, which are then turned back into hex.
    named[2] = char(0x19);
    svc_service* a = fx::service(7, 0x100, 0x1FFF, {});
    a->sdt_descs = fx::descs({named.toHex().constData()});
    // Programme 7 is scrambled through this flag alone and programme 9 through its CA descriptor
    // alone, so each way of detecting it is tested separately.
    a->sdt_f_cp = 1;
    svc_service* b = fx::service(9, 0x101, 0x1FFF, {});
    b->pmt_descs = fx::descs({"09040b00e123"});
    svc_service* c = fx::service(11, 0x102, 0x1FFF, {});
    for (svc_service* s : {a, b, c}) {
        s->in = 0;
        svc_list_append(&list->services, s);
    }
    return list;
}

}  // namespace

// Most tests put an interface on a freshly filled output tree, fetch the handles and ask about
// programmes through them. A handle is the address of a tree row, so the tests also cover handles
// that no longer belong to a row or never did. The last test goes through the device pages
// instead.
class TestMuxerEpgInterface : public QObject
{
    Q_OBJECT

    std::unique_ptr<txmuxer_tree> tree;
    txmuxer_item_program* programme(int i)
    {
        return dynamic_cast<txmuxer_item_program*>(tree->impl()->programmes_root()->child(i));
    }

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        // Needed by the last test, which has the device factory create a multiplexer.
        registerMuxerCreators();
    }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init()
    {
        tree = std::make_unique<txmuxer_tree>(8, 256, 128, 256);
        ListPtr list = outputList();
        tree->set_services(list.get());
    }
    void cleanup() { tree.reset(); }

    void withoutTree();
    void programmes_data();
    void programmes();
    void unknownHandles();
    void eitIds();
    void renumber();
    void pageHandsOutInterfaces();
};

void TestMuxerEpgInterface::withoutTree()
{
    // An interface without a tree has to answer every call. The list passed in is emptied rather
    // than left as it was, and that still counts as success.
    tepg_muxer_interface none(nullptr);
    QCOMPARE(none.program_count(), 0);
    QList<quintptr> handles{1, 2};
    QVERIFY(none.programs(handles));
    QVERIFY(handles.isEmpty());
    quint16 pid = 0, ts = 1, onid = 1;
    quint8 actual = 0;
    // The ids start at 1, so the zeros show they were written. PID 18 (0x12, the EIT PID) and the
    // actual flag do not depend on a tree.
    none.eit_ids(&pid, &ts, &onid, &actual);
    QCOMPARE(pid, quint16(18));
    QCOMPARE(ts, quint16(0));
    QCOMPARE(onid, quint16(0));
    QCOMPARE(actual, quint8(1));
    // Each output pointer is optional, here and in program_info.
    none.eit_ids(nullptr, nullptr, nullptr, nullptr);
    // The type is reset to -1 even though the call fails.
    int type = 5;
    QVERIFY(!none.program_info(1, nullptr, nullptr, &type, nullptr));
    QCOMPARE(type, -1);
    QVERIFY(!none.set_program_number(1, 3));
}

void TestMuxerEpgInterface::programmes_data()
{
    // The columns run from the tree row to the expected answers. Without a service descriptor the
    // type is -1 and the name is "Pn " followed by the formatted number.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scrambled");
    QTest::newRow("named, free_CA_mode") << 0 << 7 << QString::fromUtf8("Один") << 0x19 << 1;
    QTest::newRow("no service descriptor, CA descriptor")
        << 1 << 9 << QStringLiteral("Pn ") + xdvb_format_prg_num(9) << -1 << 1;
    QTest::newRow("plain") << 2 << 11 << QStringLiteral("Pn ") + xdvb_format_prg_num(11) << -1
                           << 0;
}

void TestMuxerEpgInterface::programmes()
{
    QFETCH(int, row);
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, scrambled);
    tepg_muxer_interface epg(tree->impl());
    QCOMPARE(epg.program_count(), 3);
    QList<quintptr> handles;
    QVERIFY(epg.programs(handles));
    QCOMPARE(handles.size(), 3);
    // A handle holds the whole address of its row.
    static_assert(sizeof(quintptr) == sizeof(void*));
    // The cast goes through the base class first, since a base pointer may differ from the derived
    // one and the handle is compared with the base address.
    QCOMPARE(handles[row], reinterpret_cast<quintptr>(static_cast<QTreeWidgetItem*>(programme(row))));
    quint16 n = 0;
    QString text;
    int t = 0;
    // Starts at 9, which is neither of the expected flag values, so a flag left unwritten would
    // show.
    quint8 s = 9;
    QVERIFY(epg.program_info(handles[row], &n, &text, &t, &s));
    QCOMPARE(int(n), number);
    QCOMPARE(text, name);
    QCOMPARE(t, type);
    QCOMPARE(int(s), scrambled);
    QVERIFY(epg.program_info(handles[row], nullptr, nullptr, nullptr, nullptr));
}

// A null handle, one of another tree's interface and one of a deleted row: false, outputs
// reset.
void TestMuxerEpgInterface::unknownHandles()
{
    tepg_muxer_interface epg(tree->impl());
    // Its rows are alive and of the right type, but they belong to another tree, so being a valid
    // address is not enough.
    txmuxer_tree another(8, 256, 128, 256);
    another.set_services(outputList().get());
    tepg_muxer_interface foreign(another.impl());
    QList<quintptr> handles;
    foreign.programs(handles);
    for (quintptr h : {quintptr(0), handles.value(0)}) {
        // The start values all differ from the reset ones, so each output is seen to be cleared.
        quint16 n = 5;
        QString text = QStringLiteral("x");
        int t = 5;
        quint8 s = 1;
        QVERIFY(!epg.program_info(h, &n, &text, &t, &s));
        QCOMPARE(n, quint16(0));
        QVERIFY(text.isEmpty());
        QCOMPARE(t, -1);
        QCOMPARE(s, quint8(0));
        QVERIFY(!epg.set_program_number(h, 3));
    }
    // A programme deleted after the interface was made is unknown too.
    QList<quintptr> own;
    epg.programs(own);
    // Deleting the item removes the row from the tree, and own[2] is left pointing at freed
    // memory. It may be compared with the existing rows but must not be followed. The handles of
    // the other rows stay good.
    delete programme(2);
    QVERIFY(!epg.program_info(own[2], nullptr, nullptr, nullptr, nullptr));
    QVERIFY(epg.program_info(own[1], nullptr, nullptr, nullptr, nullptr));
}

void TestMuxerEpgInterface::eitIds()
{
    tepg_muxer_interface epg(tree->impl());
    quint16 pid = 0, ts = 0, onid = 0;
    quint8 actual = 0;
    epg.eit_ids(&pid, &ts, &onid, &actual);
    QCOMPARE(pid, quint16(18));
    QCOMPARE(ts, quint16(0x1234));
    QCOMPARE(onid, quint16(0x55));
    QCOMPARE(actual, quint8(1));
    quint16 only = 0;
    // A caller may ask for one id and pass null for the rest.
    epg.eit_ids(nullptr, &only, nullptr, nullptr);
    QCOMPARE(only, quint16(0x1234));
}

void TestMuxerEpgInterface::renumber()
{
    tepg_muxer_interface epg(tree->impl());
    QList<quintptr> handles;
    epg.programs(handles);
    QSignalSpy spy(tree.get(), &txmuxer_tree::tree_changed);
    // Programme 9 already has this number: the call succeeds but changes nothing, so no signal is
    // sent.
    QVERIFY(epg.set_program_number(handles[1], 9));
    QCOMPARE(spy.count(), 0);
    QVERIFY(epg.set_program_number(handles[1], 300));
    QCOMPARE(spy.count(), 1);
    txmuxer_item_program* p = programme(1);
    QCOMPARE(p->params().pn, uint16_t(300));
    QVERIFY(p->isExpanded());
    // After a real change the programme is unfolded and its number row is the only selected one.
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{p->pn_item()});
    // Still no service descriptor: the name follows the number.
    QString name;
    // The handle taken before the renumbering still works, because the row itself stays.
    QVERIFY(epg.program_info(handles[1], nullptr, &name, nullptr, nullptr));
    QCOMPARE(name, QStringLiteral("Pn ") + xdvb_format_prg_num(300));
    QVERIFY(!p->has_service_descriptor());
}

void TestMuxerEpgInterface::pageHandsOutInterfaces()
{
    ManualPolicy policy;
    // The policy is set before any page exists and cleared after the block below has destroyed
    // them.
    DevicePagePolicy::setSource(&policy);
    std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 78));
    {
        DevicePropWidget pages(device.get(), false);
        QVERIFY(pages.count() > 1);
        // Any page but the services page will do, since the search has to work from a sibling.
        DevicePage* other = nullptr;
        for (int i = 0; i < pages.count() && !other; ++i)
            if (QByteArray(pages.pageAt(i)->key()) != "muxer_services_page")
                other = pages.pageAt(i);
        QVERIFY(other);
        auto* provider =
            dynamic_cast<Epg::tepg_program_numbers_provider*>(other->findSiblingPage("muxer_services_page"));
        QVERIFY(provider);
        // Each call gives a separate object owned by the caller. Both are declared after the pages
        // and so are destroyed before them.
        std::unique_ptr<Epg::tepg_program_numbers_interface> first(provider->create_epg_interface());
        std::unique_ptr<Epg::tepg_program_numbers_interface> second(provider->create_epg_interface());
        QVERIFY(first && second && first != second);
        // The output holds no programmes yet, but the EIT PID is already known.
        QCOMPARE(first->program_count(), 0);
        quint16 pid = 0;
        second->eit_ids(&pid, nullptr, nullptr, nullptr);
        QCOMPARE(pid, quint16(18));
    }
    DevicePagePolicy::clearSource(&policy);
}

QTEST_MAIN(TestMuxerEpgInterface)
#include "test_muxer_epg_interface.moc"
