// The CA, network name, service and private data specifier descriptors: payloads byte by byte,
// their checks, builders and readers, detail rows and structure editors.
#include <QtTest>

#include <memory>
#include <set>

#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/tags/txdesc83.h"
#include "core/exception.h"
#include "dvb/desc/tags/txdvb_desc09_editor_widget.h"
#include "dvb/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/attrs/dvb_number_edits.h"
#include "dvb/attrs/tca_system_edit.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/items/txdvb_item_program_base.h"
#include "dvb/items/txdvb_item_sdt.h"
#include "dvb/items/txdvb_item_xdesc.h"
#include "dvb/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload, bool force = true)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, force, false);
    return d;
}

QByteArray raw(const txdvb_desc* d)
{
    return QByteArray(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length());
}

// A descriptor row with its detail rows and refreshed captions.
std::unique_ptr<txdvb_item_xdesc> row_of(const txdvb_desc* d)
{
    std::unique_ptr<txdvb_item_xdesc> item(txdvb_item_xdesc::create(d, nullptr));
    ttreewidget_item_refresh(item.get(), true, false);
    return item;
}

void set_common_format(int base)
{
    QMutexLocker lock(xdvb_io_params_lock());
    xdvb_io_params_bound()->common_dvb_io_format = base;
}

// A programme row of another tree, as its own subsystem makes it.
class fake_programme : public txdvb_item_program_base
{
public:
    explicit fake_programme(uint16_t pn) : txdvb_item_program_base(nullptr), m_pn(pn) { addChild(sdt_item()); }
    uint16_t programme_number() const override { return m_pn; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries&) const override {}
    void update_caption() override {}

private:
    uint16_t m_pn;
};

// The output tree's descriptor row, held above this library.
class fake_output_desc_row : public ttreewidget_item, public txdvb_descriptor_holder
{
public:
    explicit fake_output_desc_row(txdvb_desc* d) : ttreewidget_item(txdvb_descriptor_holder::item_type), m_desc(d) {}
    txdvb_desc* held_descriptor() const override { return m_desc.get(); }

private:
    std::unique_ptr<txdvb_desc> m_desc;
};

// An elementary stream row with its descriptor loop.
class fake_stream_row : public txdvb_item_xdesc_parent
{
public:
    fake_stream_row() : txdvb_item_xdesc_parent(1103, 2, nullptr) {}
    void update_caption() override {}
};

// A detail row of the network name descriptor, to be put under another tag's row.
class txdvb_item_xdesc_detail_probe : public txdvb_item_xdesc_detail
{
public:
    txdvb_item_xdesc_detail_probe() : txdvb_item_xdesc_detail(0x40, 0x4001, nullptr) {}
    void update_caption() override {}
};

}  // namespace

class TestDescTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_ca_names_init();
        dvb_cp_create_all();
        QVERIFY(txdvb_desc_is_registered(0x09));
        QVERIFY(txdvb_desc_is_registered(0x40));
        QVERIFY(txdvb_desc_is_registered(0x48));
        QVERIFY(txdvb_desc_is_registered(0x5F));
    }

    void defaults_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("check_text");
        QTest::newRow("CA") << 0x09 << hex("090400000000") << QString();
        QTest::newRow("network name") << 0x40 << hex("4000") << QStringLiteral("Название сети не задано");
        QTest::newRow("service") << 0x48 << hex("4803010000")
                                 << QStringLiteral("Дескриптор не содержит названия программы");
        QTest::newRow("private data specifier") << 0x5F << hex("5F0400000000") << QString();
    }
    void defaults()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, check_text);
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(tag)));
        QVERIFY(d->is_native());
        QCOMPARE(raw(d.get()).toHex(), bytes.toHex());
        QString text = QStringLiteral("stale");
        QVERIFY(d->validate(&text));
        QCOMPARE(text, check_text);
        QCOMPARE(d->output_flag(), 1);
        QCOMPARE(d->pid_ref().pid, uint16_t(8191));
    }

    // Whether a payload is a valid instance of the tag's structure.
    void checks_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("valid");
        QTest::newRow("48 no room for the name length") << 0x48 << hex("010100") << false;
        QTest::newRow("48 name shorter than its length") << 0x48 << hex("0100054142") << false;
        QTest::newRow("48 name longer than its length") << 0x48 << hex("010001414243") << false;
        QTest::newRow("48 two bytes") << 0x48 << hex("0100") << false;
        QTest::newRow("48 both names") << 0x48 << hex("1902505203414243") << true;
        QTest::newRow("09 three bytes") << 0x09 << hex("0100E0") << false;
        QTest::newRow("09 with private data") << 0x09 << hex("0100E064AABB") << true;
        QTest::newRow("40 empty") << 0x40 << QByteArray() << true;
        QTest::newRow("40 any bytes") << 0x40 << QByteArray(255, '\x10') << true;
        QTest::newRow("5F three bytes") << 0x5F << hex("000028") << false;
        QTest::newRow("5F five bytes") << 0x5F << hex("0000002800") << false;
        QTest::newRow("5F four bytes") << 0x5F << hex("00000028") << true;
    }
    void checks()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, payload);
        QFETCH(bool, valid);
        QCOMPARE(txdvb_desc_check_payload(uint8_t(tag),
                                          reinterpret_cast<const uint8_t*>(payload.constData()),
                                          int(payload.size()), nullptr),
                 valid);
        QCOMPARE(make(uint8_t(tag), payload)->is_valid(), valid);
    }

    void service_build_limits()
    {
        QString error;
        std::unique_ptr<txdesc48> d(txdesc48_build(0x19, QByteArray(126, 'S'), QByteArray(126, 'P'), &error));
        QVERIFY(d);
        QCOMPARE(int(d->length()), 255);
        QVERIFY(d->is_valid());
        QCOMPARE(d->payload_bytes().left(3).toHex(), QByteArray("197e50"));
        QCOMPARE(uint8_t(d->payload_bytes().at(2 + 126)), uint8_t(126));

        std::unique_ptr<txdesc48> none(txdesc48_build(0x19, QByteArray(127, 'S'), QByteArray(126, 'P'), &error));
        QVERIFY(!none);
        QCOMPARE(error, QStringLiteral("Суммарная длина имени программы и названия провайдера\nв "
                                       "dvb-кодировке не должна превышать 252 байта.\nПопробуйте "
                                       "уменьшить указанные поля."));

        std::unique_ptr<txdesc48> empty_provider(txdesc48_build(1, "AB", QByteArray(), &error));
        QCOMPARE(empty_provider->payload_bytes().toHex(), QByteArray("0100024142"));
    }

    void service_readers()
    {
        // ISO/IEC 8859-5 (selector 0x01) and UTF-8 (0x15) names.
        const QByteArray name = QByteArray("\x01", 1) + QByteArray::fromHex("bfd5e0d2ebd9");
        const QByteArray provider = QByteArray("\x15", 1) + QStringLiteral("Провайдер").toUtf8();
        std::unique_ptr<txdesc48> d(txdesc48_build(0x02, name, provider, nullptr));
        uint8_t type = 0;
        QString n, p;
        QVERIFY(d->service_strings(&type, &n, &p));
        QCOMPARE(type, uint8_t(2));
        QCOMPARE(n, QStringLiteral("Первый"));
        QCOMPARE(p, QStringLiteral("Провайдер"));
        QByteArray nb, pb;
        QVERIFY(d->parse_service(&type, &nb, &pb));
        QCOMPARE(nb, name);
        QCOMPARE(pb, provider);

        // An invalid payload leaves the caller's variables; parse_strings clears them.
        auto bad = make(0x48, hex("0100054142"));
        type = 7;
        n = QStringLiteral("keep");
        p = QStringLiteral("keep");
        QVERIFY(!bad->service_strings(&type, &n, &p));
        QVERIFY(!bad->parse_service(&type, &nb, &pb));
        QCOMPARE(type, uint8_t(7));
        QCOMPARE(n, QStringLiteral("keep"));
        QCOMPARE(nb, name);
        const QByteArray b = hex("0100054142");
        QVERIFY(!txdesc48_parse_strings(reinterpret_cast<const uint8_t*>(b.constData()), 5, &type, &n, &p));
        QCOMPARE(type, uint8_t(0));
        QVERIFY(n.isEmpty() && p.isEmpty());
    }

    void ca_build_and_parse()
    {
        QString error = QStringLiteral("untouched");
        std::unique_ptr<txdesc09> d(txdesc09_build(0x0B00, 0x0100, QByteArray(251, '\x5A'), &error));
        QVERIFY(d);
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(int(d->length()), 255);
        QCOMPARE(d->payload_bytes().left(4).toHex(), QByteArray("0b00e100"));
        QVERIFY(!txdesc09_build(0x0B00, 0x0100, QByteArray(252, '\x5A'), &error));
        QCOMPARE(error, QStringLiteral("Длина данных, оределённых автором системы кодирования, не "
                                       "должна превышать 251 байт. Попробуйте уменьшить указанные "
                                       "поле."));

        std::unique_ptr<txdesc09> null_pid(txdesc09_build(0x0100, 8191, {}, nullptr));
        QCOMPARE(null_pid->payload_bytes().toHex(), QByteArray("0100ffff"));
        uint16_t id = 0, pid = 0;
        QByteArray priv("x");
        QVERIFY(null_pid->parse_ca(&id, &pid, &priv));
        QCOMPARE(pid, uint16_t(0x1FFF));
        QVERIFY(priv.isEmpty());
        QSet<uint16_t> pids;
        null_pid->add_pids(pids);
        QVERIFY(pids.isEmpty());

        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x09));
        fresh->add_pids(pids);
        QCOMPARE(pids, QSet<uint16_t>({0}));

        auto d100 = make(0x09, hex("0100E064"));
        QSet<uint16_t> ids{5};
        QVERIFY(d100->ca_system_ids(ids));
        QCOMPARE(ids, QSet<uint16_t>({0x0100}));
        pids.clear();
        d100->add_pids(pids);
        QCOMPARE(pids, QSet<uint16_t>({100}));

        auto short_one = make(0x09, hex("0100E0"));
        QVERIFY(!short_one->ca_system_ids(ids));
        QVERIFY(ids.isEmpty());
        id = 1;
        QVERIFY(!short_one->parse_ca(&id, &pid, &priv));
        QCOMPARE(id, uint16_t(1));
        QVERIFY(short_one->detail_items(txdvb_tree_context{}).isEmpty());
    }

    void ca_serialize_with_pid()
    {
        auto d = make(0x09, hex("0100E064"));
        d->set_pid_ref({300, 2});
        const QByteArray flagged = d->serialize(true);
        QCOMPARE(flagged.toHex(), QByteArray("0064000000020904" "0100ffff"));
        int consumed = 0;
        std::unique_ptr<txdvb_desc> back(txdvb_desc_deserialize(
            reinterpret_cast<const uint8_t*>(flagged.constData()), int(flagged.size()), &consumed));
        QVERIFY(back);
        QCOMPARE(consumed, 12);
        QCOMPARE(back->pid_ref().pid, uint16_t(100));
        QCOMPARE(back->pid_ref().input_index, 2);
        uint16_t pid = 0;
        QVERIFY(back->parse_ca(nullptr, &pid, nullptr));
        QCOMPARE(pid, uint16_t(8191));
        QCOMPARE(d->serialize(false).toHex(), QByteArray("012c000000020904" "0100e064"));
        // a 255-byte payload keeps its CA_PID in the flagged form too
        auto full = make(0x09, hex("0100E064") + QByteArray(251, '\0'));
        QCOMPARE(full->serialize(true).mid(8, 4).toHex(), QByteArray("0100e064"));
    }

    void ca_order()
    {
        auto in1 = make(0x09, hex("0001E010"));
        in1->set_pid_ref({40, 1});
        auto in0 = make(0x09, hex("FFFFE010"));
        in0->set_pid_ref({40, 0});
        QVERIFY(txdesc09_compare(in0.get(), in1.get()) < 0);
        QVERIFY(txdesc09_compare(in1.get(), in0.get()) > 0);
        auto other_pid = make(0x09, hex("FFFFE011"));
        other_pid->set_pid_ref({40, 0});
        QCOMPARE(txdesc09_compare(in0.get(), other_pid.get()), 0);
        std::set<ca_desc_key> keys;
        keys.insert(ca_desc_key(in1.get()));
        keys.insert(ca_desc_key(in0.get()));
        keys.insert(ca_desc_key(other_pid.get()));
        QCOMPARE(int(keys.size()), 2);
        QCOMPARE(keys.begin()->desc, in0.get());
        QVERIFY(txdesc09_compare(nullptr, in0.get()) < 0);
        QCOMPARE(txdesc09_compare(nullptr, nullptr), 0);
        auto more_private = make(0x09, hex("FFFFE01001"));
        more_private->set_pid_ref({40, 0});
        QVERIFY(txdesc09_compare(in0.get(), more_private.get()) < 0);
    }

    void ca_detail_caption()
    {
        auto src = make(0x09, hex("0100E064"));
        src->set_output_flag(0);
        src->set_context(txdvb_ctx_pmt_program);
        auto item = row_of(src.get());
        QCOMPARE(item->childCount(), 1);
        const QString caption = item->child(0)->text(0);
        QVERIFY2(caption.contains(QStringLiteral("ECM")), qPrintable(caption));
        QVERIFY(caption.contains(tcolor_delg::pid_value_html(100)));
        QVERIFY(caption.contains(QStringLiteral("CA ID")));
        src->set_context(txdvb_ctx_cat);
        QVERIFY(tcolor_delg::ca_detail_caption(src.get()).contains(QStringLiteral("EMM")));
        auto out = make(0x09, hex("0100FFFF"));
        out->set_output_flag(1);
        QVERIFY(tcolor_delg::ca_detail_caption(out.get()).contains(QStringLiteral("отсутствует")));
        out->set_pid_ref({200, 0});
        QVERIFY(tcolor_delg::ca_detail_caption(out.get()).contains(QStringLiteral("вход 1")));
    }

    void network_name_text_round_trip_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("8859-5") << (QByteArray("\x01", 1) + QByteArray::fromHex("bfd5e0d2d0ef"));
        QTest::newRow("8859-1, three selector bytes")
            << (QByteArray::fromHex("100001") + QByteArray::fromHex("a1a2a3"));
    }
    void network_name_text_round_trip()
    {
        QFETCH(QByteArray, payload);
        auto d = make(0x40, payload);
        int page = -1;
        const QString text = dvb_text_decode(payload, &page);
        QCOMPARE(txdesc40_name_text(d.get()), text);
        int used = -1, pos = -1;
        char32_t ch = 0;
        QByteArray out;
        QVERIFY(dvb_text_encode(text, page, &used, &pos, &ch, &out));
        QCOMPARE(used, page);
        QCOMPARE(out.toHex(), payload.toHex());
    }

    // A name from a stream shows as text in its row.
    void network_name_caption_escapes()
    {
        auto d = make(0x40, QByteArray("\x15<b>x</b>&<img src=x>"));
        auto item = row_of(d.get());
        QCOMPARE(item->childCount(), 1);
        auto* detail = static_cast<txdvb_item_xdesc_detail*>(item->child(0));
        QCOMPARE(detail->detail_kind(), 0x4001);
        const QString caption = detail->text(0);
        QVERIFY(!caption.contains(QStringLiteral("<img")));
        QTextDocument doc;
        doc.setHtml(caption);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Название сети: <b>x</b>&<img src=x>"));
        // an empty name still has its row
        std::unique_ptr<txdvb_desc> empty(txdvb_desc_create(0x40));
        auto empty_row = row_of(empty.get());
        QCOMPARE(empty_row->child(0)->text(0), tcolor_delg::network_name_caption(QString()));
    }

    void specifier_captions_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("caption");
        QTest::newRow("EACEM decimal") << hex("00000028") << 10
                                       << QStringLiteral("Private data specifier - EACEM (40)");
        QTest::newRow("EACEM hexadecimal") << hex("00000028") << 16
                                           << QStringLiteral("Private data specifier - EACEM (0x00000028)");
        QTest::newRow("unnamed") << hex("00001234") << 10 << QStringLiteral("Private data specifier - 4660");
    }
    void specifier_captions()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, base);
        QFETCH(QString, caption);
        set_common_format(base);
        auto item = row_of(make(0x5F, payload).get());
        QCOMPARE(item->childCount(), 1);
        QCOMPARE(item->child(0)->text(0), caption);
        set_common_format(16);
        QVERIFY(make(0x5F, hex("000000"))->detail_items(txdvb_tree_context{}).isEmpty());
    }

    void specifier_editor()
    {
        set_common_format(10);
        txdvb_desc5F_editor_widget e(1, txdvb_ctx_sdt, 1);
        QCOMPARE(e.chooser()->count(), 7);
        QCOMPARE(e.chooser()->currentIndex(), -1);
        QVERIFY(!e.value_edit()->isEnabled());
        QString error, warning;
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Недопустимое значение Private data specifier!"));

        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x5F));
        QVERIFY(e.load(fresh.get(), false));
        QCOMPARE(e.chooser()->currentText(), QStringLiteral("Другое значение"));
        QVERIFY(e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("0"));

        QVERIFY(e.load(make(0x5F, hex("00000028")).get(), false));
        QVERIFY(e.chooser()->currentText().startsWith(QStringLiteral("0x0028 - EACEM")));
        QVERIFY(!e.value_edit()->isEnabled());

        QVERIFY(e.load(make(0x5F, hex("00001234")).get(), false));
        QCOMPARE(e.chooser()->currentIndex(), 6);
        QVERIFY(e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("4660"));

        // a named entry after "other" wins, the typed text stays
        e.chooser()->setCurrentIndex(5);
        QVERIFY(!e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("4660"));
        std::unique_ptr<txdvb_desc> dtg(e.encode(&error, &warning));
        QCOMPARE(dtg->payload_bytes().toHex(), QByteArray("0000233a"));

        e.chooser()->setCurrentIndex(6);
        e.value_edit()->setText(QStringLiteral("4294967295"));
        std::unique_ptr<txdvb_desc> top(e.encode(&error, &warning));
        QCOMPARE(top->payload_bytes().toHex(), QByteArray("ffffffff"));
        e.value_edit()->setText(QStringLiteral("4294967296"));
        QVERIFY(!e.encode(&error, &warning));
        QVERIFY(error.startsWith(QStringLiteral("Недопустимое значение Private data specifier!")));
        QVERIFY(!e.load(make(0x5F, hex("000028")).get(), false));
        set_common_format(16);
    }

    void iso_639_language()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x0A));
        QCOMPARE(fresh->payload_bytes().toHex(), QByteArray("7a787800"));
        auto row = row_of(fresh.get());
        QCOMPARE(row->childCount(), 1);
        QVERIFY(row->child(0)->text(0).contains(QStringLiteral("'zxx'")));
        QCOMPARE(row->child(0)->childCount(), 1);
        QVERIFY(row->child(0)->child(0)->text(0).endsWith(QStringLiteral("(undefined)")));
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(row->child(0))->detail_kind(), 0x0A01);
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(row->child(0)->child(0))->detail_kind(), 0x0A02);
        for (int n : {0, 3, 6})
            QVERIFY(!make(0x0A, QByteArray(n, 'a'))->is_valid());
        QVERIFY(make(0x0A, QByteArray(252, 'a'))->is_valid());
        QCOMPARE(txdesc0A_audio_type_name(4, 255), QStringLiteral("Зарезервировано (reserved)"));
        QCOMPARE(txdesc0A_audio_type_name(255, 255), txdesc0A_audio_type_name(4, 255));
        QCOMPARE(txdesc0A_audio_type_english_name(255), QStringLiteral("reserved"));
        // a code from the stream shows as text
        auto markup = row_of(make(0x0A, QByteArray("<b>\x03", 4)).get());
        QTextDocument doc;
        doc.setHtml(markup->child(0)->text(0));
        QVERIFY2(doc.toPlainText().contains(QStringLiteral("'<b>'")), qPrintable(doc.toPlainText()));
    }

    void logical_channels()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x83));
        QCOMPARE(int(fresh->length()), 0);
        QVERIFY(fresh->is_valid());
        QVERIFY(!fresh->has_details());
        QVERIFY(!make(0x83, hex("000103"))->is_valid());
        QCOMPARE(txdesc83_payload({{0x0102, 1023, true}, {0x0304, 0, false}}).toHex(),
                 QByteArray("0102ffff03047c00"));
        // reserved zeros are read past and written back as ones; duplicates stay in order
        QVector<LcnEntry> entries;
        const QByteArray in = hex("00050005" "00050806");
        QVERIFY(txdesc83_parse(reinterpret_cast<const uint8_t*>(in.constData()), 8, &entries));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].logical_number, uint16_t(6));
        QVERIFY(!entries[1].visible);
        QCOMPARE(txdesc83_payload(entries).toHex(), QByteArray("00057c0500057c06"));

        LcnTableModel model(false);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Программа"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Логический номер"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Видимый"));
        QCOMPARE(model.headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
        for (int i = 0; i < 63; ++i)
            model.addEntry(uint16_t(i + 1), uint16_t(i), true, false);
        model.addEntry(1, 7, true, false);  // a repeat changes nothing
        QCOMPARE(model.rowCount(), 63);
        QString text;
        try {
            model.addEntry(100, 1, true, false);
        } catch (const Exception& e) {
            text = e.message();
        }
        QCOMPARE(text, QStringLiteral("Количество назначенных программ не может превышать 63"));
        QCOMPARE(model.rowCount(), 63);
        const QModelIndex lcn = model.index(0, 1);
        QVERIFY(!model.setData(lcn, 1024, Qt::EditRole));
        QVERIFY(!model.setData(lcn, -1, Qt::EditRole));
        QCOMPARE(model.data(lcn, Qt::DisplayRole).toInt(), 0);
        QVERIFY(model.setData(lcn, 1023, Qt::EditRole));
        QVERIFY(model.setData(model.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(txdesc83_payload(model.entries()).left(4).toHex(), QByteArray("00017fff"));

        LcnTableModel ro(true);
        ro.addEntry(1, 1, true, false);
        QVERIFY(!ro.setData(ro.index(0, 1), 5, Qt::EditRole));
        QVERIFY(!ro.setData(ro.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!(ro.flags(ro.index(0, 2)) & Qt::ItemIsUserCheckable));
    }

    void multilingual_service_name_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("elements");
        const QByteArray one = hex("656e67") + hex("00") + hex("03414243");
        QTest::newRow("one element, empty provider") << one << 1;
        for (int n = 1; n <= 4; ++n)
            QTest::newRow(qPrintable(QStringLiteral("+ %1 bytes").arg(n))) << (one + QByteArray(n, 'x')) << 0;
        QTest::newRow("+ 5 bytes forming no element") << (one + hex("7275730509")) << 0;
        QTest::newRow("two elements") << (one + hex("7275730150015A")) << 2;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void multilingual_service_name()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, elements);
        auto d = make(0x5D, payload);
        QCOMPARE(d->is_valid(), elements > 0);
        auto row = row_of(d.get());
        QCOMPARE(row->childCount(), elements);
        if (elements)
            QCOMPARE(row->child(0)->childCount(), 2);
    }

    void multilingual_service_name_build()
    {
        QList<txdesc5D_element> list =
            txdesc5D_parse_elements(reinterpret_cast<const uint8_t*>("ENG\x00\x01X"), 6);
        QCOMPARE(list.size(), 1);
        QCOMPARE(iso639_code_to_qstring(list[0].language), QStringLiteral("eng"));
        QString error;
        std::unique_ptr<txdesc5D> d(txdesc5D_build(list, &error));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("656e67000158"));

        txdesc5D_element big;
        big.service_name = QByteArray(123, 'S');
        QCOMPARE(big.encode(nullptr).size(), 128);
        QVERIFY(!txdesc5D_build({big, big}, &error));
        QCOMPARE(error, QStringLiteral("Суммарная длина элементов дескриптора не может превышать "
                                       "255 байт.\nПопробуйте удалить один из элементов."));
        txdesc5D_element empty;
        QVERIFY(!txdesc5D_build({empty}, &error));
        QCOMPARE(error, QStringLiteral("Не задано имя программы"));
        QVERIFY(!txdesc5D_build({}, &error));

        // names from a stream show as text
        txdesc5D_element markup;
        markup.service_name = QByteArray("\x15<b>x</b>&");
        std::unique_ptr<txdesc5D> m(txdesc5D_build({markup}, nullptr));
        auto row = row_of(m.get());
        QTextDocument doc;
        doc.setHtml(row->child(0)->child(0)->text(0));
        QCOMPARE(doc.toPlainText(), QStringLiteral("Название программы: <b>x</b>&"));
    }

    void local_time_offset()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x58));
        QCOMPARE(int(fresh->length()), 0);
        QVERIFY(!fresh->is_valid());
        QVERIFY(!make(0x58, QByteArray(14, 'x'))->is_valid());
        QVERIFY(make(0x58, QByteArray(13 * 19, 'x'))->is_valid());

        txdesc58_element reset;
        uint8_t bytes[13];
        QVERIFY(reset.encode(bytes));
        // RUS, region 0 with the reserved bit, +00:00, MJD 55197 00:00:00, +00:00
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 13).toHex(), QByteArray("52555302" "0000" "d79d000000" "0000"));

        const QByteArray entry = hex("727573" "05" "0300" "d79d123000" "0400");
        txdesc58_element e;
        QVERIFY(e.parse(reinterpret_cast<const uint8_t*>(entry.constData())));
        QCOMPARE(iso3166_code_to_qstring(e.country), QStringLiteral("RUS"));
        QCOMPARE(int(e.region), 1);
        QVERIFY(e.polarity);
        QVERIFY(e.encode(bytes));
        QCOMPARE(bytes[3], uint8_t(0x07));
        QVERIFY(!e.differs(e));
        QVERIFY(e.differs(reset));

        auto row = row_of(make(0x58, entry).get());
        QCOMPARE(row->childCount(), 1);
        QTreeWidgetItem* country = row->child(0);
        QCOMPARE(country->childCount(), 4);
        QList<int> ids;
        for (int i = 0; i < 4; ++i)
            ids << static_cast<txdvb_item_xdesc_detail*>(country->child(i))->detail_kind();
        QCOMPARE(ids, QList<int>({0x5802, 0x5803, 0x5805, 0x5804}));
        QVERIFY(country->child(1)->text(0).contains(QStringLiteral("GMT -03:00")));
        QVERIFY(country->child(2)->text(0).contains(QStringLiteral("01.01.2010 12:30:00")));
        QVERIFY(country->child(3)->text(0).contains(QStringLiteral("GMT -04:00")));

        // minutes 0x60: no time shown, the entry still listed
        auto bad_time = row_of(make(0x58, hex("525553" "02" "0300" "d79d126000" "0400")).get());
        QCOMPARE(bad_time->childCount(), 1);
        QVERIFY(bad_time->child(0)->child(2)->text(0).contains(QStringLiteral("<b></b>")));
    }

    // The country code of an entry: letters in upper case, anything else "?", and so written
    // again.
    void local_time_offset_country_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("lower case") << hex("727573") << hex("525553");
        QTest::newRow("digit") << hex("523153") << hex("523f53");
        QTest::newRow("high bit") << hex("d25553") << hex("3f5553");
        QTest::newRow("zero and blank") << hex("002055") << hex("3f3f55");
    }

    void local_time_offset_country()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, written);
        const QByteArray entry = code + hex("02" "0300" "d79d123000" "0400");
        txdesc58_element e;
        QVERIFY(e.parse(reinterpret_cast<const uint8_t*>(entry.constData())));
        uint8_t bytes[13];
        QVERIFY(e.encode(bytes));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 13), written + entry.mid(3));
    }

    void programme_rows()
    {
        set_common_format(16);
        {
            QMutexLocker lock(xdvb_io_params_lock());
            xdvb_io_params_bound()->prg_num_io_format = 10;
        }
        fake_programme plain(33);
        int type = 5;
        QString name, provider = QStringLiteral("x");
        bool scrambled = true;
        plain.service_name_strings(&type, &name, &provider, &scrambled);
        QCOMPARE(type, -1);
        QCOMPARE(name, QStringLiteral("Pn 33"));
        QVERIFY(provider.isEmpty());
        QVERIFY(!scrambled);

        fake_programme prog(34);
        std::unique_ptr<txdesc48> svc(txdesc48_build(0x02, QByteArray("\x15Radio"), QByteArray("\x15Prov"), nullptr));
        auto* svc_row = txdvb_item_xdesc::create(svc.get(), nullptr);
        auto* es = new fake_stream_row;
        es->addChild(txdvb_item_xdesc::create(make(0x09, hex("0100E064")).get(), nullptr));
        prog.sdt_item()->addChild(svc_row);
        prog.addChild(es);
        prog.service_name_strings(&type, &name, &provider, &scrambled);
        QCOMPARE(type, 2);
        QCOMPARE(name, QStringLiteral("Radio"));
        QCOMPARE(provider, QStringLiteral("Prov"));
        QVERIFY(scrambled);

        // a detail row under the output tree's descriptor row finds its descriptor there
        fake_output_desc_row out(make(0x5F, hex("00000028")).release());
        auto details = out.held_descriptor()->detail_items(txdvb_tree_context{});
        QCOMPARE(details.size(), 1);
        out.addChild(details[0]);
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(details[0])->descriptor(), out.held_descriptor());
        // another tag above gives none
        txdvb_item_xdesc_detail_probe stray;
        out.addChild(&stray);
        QVERIFY(!stray.descriptor());
        out.removeChild(&stray);
    }

    void country_availability()
    {
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x49));
        QCOMPARE(fresh->payload_bytes().toHex(), QByteArray("ff"));
        QVERIFY(fresh->is_valid());
        QVERIFY(fresh->detail_items(txdvb_tree_context{}).isEmpty());
        QVERIFY(!make(0x49, hex("FF5255"))->is_valid());
        QVERIFY(!make(0x49, hex("FF52"))->is_valid());

        auto denied = row_of(make(0x49, hex("7F525553")).get());
        QCOMPARE(denied->childCount(), 1);
        QTreeWidgetItem* head = denied->child(0);
        QCOMPARE(head->text(0), QStringLiteral("Запретить сервис для стран"));
        QVERIFY(!head->icon(0).isNull());
        QCOMPARE(head->childCount(), 1);
        QVERIFY(head->child(0)->text(0).contains(QStringLiteral("RUS")));

        bool allowed = false;
        QList<uint32_t> codes;
        const QByteArray lower = hex("80727573");
        QVERIFY(txdesc49_parse(reinterpret_cast<const uint8_t*>(lower.constData()), 4, &allowed, &codes));
        QVERIFY(allowed);
        QCOMPARE(iso3166_code_to_qstring(codes.value(0)), QStringLiteral("RUS"));
        std::unique_ptr<txdesc49> back(txdesc49_build(allowed, codes, nullptr));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("ff525553"));
        const QByteArray one = hex("01525553");
        QVERIFY(txdesc49_parse(reinterpret_cast<const uint8_t*>(one.constData()), 4, &allowed, &codes));
        QCOMPARE(std::unique_ptr<txdesc49>(txdesc49_build(allowed, codes, nullptr))->payload_bytes().toHex(),
                 QByteArray("7f525553"));

        QString error;
        const QList<uint32_t> many(84, codes.value(0));
        std::unique_ptr<txdesc49> full(txdesc49_build(true, many, &error));
        QCOMPARE(int(full->length()), 253);
        QVERIFY(!txdesc49_build(true, many + QList<uint32_t>{codes.value(0)}, &error));
        QCOMPARE(error, QStringLiteral("Дескриптор не может содержать более 84 элементов"));
        // no code and two-letter codes are refused rather than written as "??" or a zero byte
        QVERIFY(!txdesc49_build(true, {0}, &error));
        QVERIFY(error.startsWith(QStringLiteral("Введите 3 латинских символа")));
        QVERIFY(!txdesc49_build(true, {iso3166_code_from_qstring(QStringLiteral("RU"))}, &error));
    }

    // Three positions are written as upper-case letters, anything else as "?".
    void country_availability_build_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("letters") << hex("727573") << hex("525553");
        QTest::newRow("digit") << hex("523153") << hex("523f53");
        QTest::newRow("question marks") << hex("3f3f3f") << hex("3f3f3f");
        QTest::newRow("control bytes") << hex("01027f") << hex("3f3f3f");
    }

    void country_availability_build()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, written);
        const auto* c = reinterpret_cast<const uint8_t*>(code.constData());
        const uint32_t packed = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        QString error = QStringLiteral("untouched");
        std::unique_ptr<txdesc49> d(txdesc49_build(false, {packed}, &error));
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(d->payload_bytes(), hex("7f") + written);
        QVERIFY(d->is_valid());
    }

    void ca_editor_output_side()
    {
        txdvb_desc09_editor_widget e(1, txdvb_ctx_pmt_es, 2);
        QVERIFY(e.link_group());
        QVERIFY(e.link_group()->title().contains(QStringLiteral("ECM")));
        e.clear();
        QVERIFY(e.link_group()->isChecked());
        e.ca_system()->set_value(0x0B00);
        e.source_pid()->set_value(300);
        e.output_pid()->set_value(400);
        QString error, warning;
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Выберите номер входа для ECM."));
        e.set_input_index(1);
        std::unique_ptr<txdvb_desc> linked(e.encode(&error, &warning));
        QVERIFY(linked);
        QCOMPARE(linked->payload_bytes().toHex(), QByteArray("0b00e190"));
        QCOMPARE(linked->pid_ref().pid, uint16_t(300));
        QCOMPARE(linked->pid_ref().input_index, 1);

        // unchecked: no link, CA_PID 8191 whatever the fields hold
        e.link_group()->setChecked(false);
        e.on_ecm_checked();
        QVERIFY(!e.output_pid()->isEnabled());
        std::unique_ptr<txdvb_desc> unlinked(e.encode(&error, &warning));
        QCOMPARE(unlinked->payload_bytes().toHex(), QByteArray("0b00ffff"));
        QCOMPARE(unlinked->pid_ref().pid, uint16_t(8191));
        QCOMPARE(unlinked->pid_ref().input_index, -1);

        // decode takes the link from the reference
        QVERIFY(e.load(linked.get(), false));
        QVERIFY(e.link_group()->isChecked());
        QCOMPARE(e.input_box()->value(), 1);
        std::unique_ptr<txdvb_desc> again(e.encode(&error, &warning));
        QVERIFY(again->equals(linked.get()) || again->payload_bytes() == linked->payload_bytes());
        QVERIFY(e.load(unlinked.get(), false));
        QVERIFY(!e.link_group()->isChecked());
        QVERIFY(!e.input_box()->isEnabled());

        txdvb_desc09_editor_widget cat(1, txdvb_ctx_cat, 1);
        cat.clear();
        cat.ca_system()->set_value(1);
        QString cat_error;
        QVERIFY(!cat.encode(&cat_error, &warning));
        QCOMPARE(cat_error, QStringLiteral("Выберите номер входа для EMM."));
    }

    void ca_editor_source_side()
    {
        txdvb_desc09_editor_widget e(0, txdvb_ctx_pmt_program, 1);
        QVERIFY(!e.link_group());
        QVERIFY(e.is_read_only());
        QVERIFY(e.output_pid()->isReadOnly());
        auto d = make(0x09, hex("0100E064AA"));
        QVERIFY(e.load(d.get(), false));
        QCOMPARE(e.output_pid()->value(nullptr, nullptr), qint64(100));
        QCOMPARE(e.private_data()->data().toHex(), QByteArray("aa"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QVERIFY(back);
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("0100e064aa"));
    }
};

QTEST_MAIN(TestDescTags)
#include "test_desc_tags.moc"
