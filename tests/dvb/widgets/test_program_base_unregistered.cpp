// Programme rows whose service and CA descriptors are of no registered class: the service
// descriptor does not name the programme, the CA descriptor still makes it scrambled. The tags
// are given plain-byte classes before the registry is first used, as a build without them has.
#include <QtTest>

#include <memory>

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/text/dvb_text.h"

namespace {

// The tag is a template parameter because the registry's create takes no arguments. Each instance
// is a separate function that makes an empty descriptor, tag plus zero length, which set_payload
// fills later.
template <uint8_t Tag>
txdvb_desc* plain_desc()
{
    const uint8_t raw[2] = {Tag, 0};
    return new txdvb_common_desc(raw, 2);
}

class programme : public txdvb_item_program_base
{
public:
    programme() : txdvb_item_program_base(nullptr) { addChild(sdt_item()); }
    uint16_t programme_number() const override { return 5; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries&) const override {}
    void update_caption() override {}
};

// The source descriptor is deleted on return and only the row is handed out. The caller gives it
// to a parent, which then owns it.
txdvb_item_xdesc* row(const QByteArray& hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(raw[0])));
    d->set_payload(raw.mid(2), true, false);
    return txdvb_item_xdesc::create(d.get(), nullptr);
}

}  // namespace

class TestProgramBaseUnregistered : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One description object serves both tags; only create changes between the two
        // registrations. Both come before any test makes a descriptor.
        txdvb_desc_type type;
        type.description = [] { return QString(); };
        type.create = plain_desc<0x48>;
        QVERIFY(txdvb_desc_register(0x48, type));
        type.create = plain_desc<0x09>;
        QVERIFY(txdvb_desc_register(0x09, type));
        dvb_cp_create_all();
        {
            QMutexLocker lock(xdvb_io_params_lock());
            xdvb_io_params_bound()->prg_num_io_format = 10;
        }
    }
    void cleanupTestCase() { dvb_cp_free_all(); }

    void service_descriptor_ignored()
    {
        programme p;
        // The payload spells type 1, provider "PR" and name "Name". With a plain-byte class in the
        // registry none of it is read, so the name stays "Pn 5" and the type -1.
        p.sdt_item()->addChild(row("480801025052044E616D65"));
        QVERIFY(!p.sdt_item()->find_desc(0x48, false)->is_native());
        QCOMPARE(p.service_name(), QStringLiteral("Pn 5"));
        QCOMPARE(p.service_type(), -1);
        QByteArray name;
        p.service_name_bytes(nullptr, &name, nullptr);
        QCOMPARE(name, QByteArray("Pn 5"));
        QVERIFY(!p.has_ca_desc());
    }

    void ca_descriptor_counts()
    {
        programme p;
        auto* pmt = new txdvb_item_sdt(nullptr);  // any loop below the programme
        p.addChild(pmt);
        pmt->addChild(row("09040B00E100"));
        QVERIFY(!pmt->find_desc(0x09, false)->is_native());
        // A CA descriptor is recognised without its own class, unlike the service descriptor
        // above, whose fields have to be decoded to be of use.
        QVERIFY(p.has_ca_desc());
        QVERIFY(p.is_scrambled());
        bool scrambled = false;
        p.service_name_strings(nullptr, nullptr, nullptr, &scrambled);
        QVERIFY(scrambled);
    }
};

// Being a separate program gives this test a registry of its own, so the replaced classes cannot
// affect the other tests.
QTEST_MAIN(TestProgramBaseUnregistered)
#include "test_program_base_unregistered.moc"
