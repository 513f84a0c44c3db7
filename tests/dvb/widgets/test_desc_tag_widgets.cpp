// The detail rows and structure editors of the registered tags (the values themselves are
// tests/dvb/test_desc_tags.cpp's), and the editor registry beside the value registry.
#include <QtTest>

#include <memory>

#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "support/desc_cases.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/tca_system_edit.h"
#include "dvb/widgets/desc/tags/lcn_table_model.h"
#include "dvb/widgets/desc/tags/txdvb_desc09_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"

namespace {

// fromHex() skips characters that are not hex digits, and adjacent literals are joined before the
// call, so a payload can be written in pieces, one per field.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The caller owns the result. The tag must be one that txdvb_desc_create() makes an object for,
// because the pointer is used unchecked. What set_payload() reports is not looked at: several
// tests hand in payloads that are too short on purpose and check how the rows or the editor react.
std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload, bool force = true)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, force, false);
    return d;
}

// A descriptor row with its detail rows and refreshed captions.
std::unique_ptr<txdvb_item_xdesc> row_of(const txdvb_desc* d)
{
    // The row has no parent, so the returned pointer is its owner, and destroying it deletes its
    // detail rows too. Captions are filled by the refresh, so the descriptor's context, its output
    // flag and the number format must be set before this call.
    std::unique_ptr<txdvb_item_xdesc> item(txdvb_item_xdesc::create(d, nullptr));
    ttreewidget_item_refresh(item.get(), true, false);
    return item;
}

// The setting is shared by the whole process, so a value left here is seen by the tests that run
// later. The lock covers only the write and is released on return.
void set_common_format(int base)
{
    QMutexLocker lock(xdvb_io_params_lock());
    xdvb_io_params_bound()->common_dvb_io_format = base;
}

// A programme row of another tree, as its own subsystem makes it.
class fake_programme : public txdvb_item_program_base
{
public:
    // The SDT row is attached here, so a test can hang a service descriptor below it and have it
    // found from the programme.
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
    // Takes ownership of d. held_descriptor() lends out the pointer, which stays valid as long as
    // this row lives.
    explicit fake_output_desc_row(txdvb_desc* d) : ttreewidget_item(DescriptorType), m_desc(d) {}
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

// QtTest runs the private slots in declaration order. A slot with the _data suffix fills the table
// for the slot of the same name, which then runs once for each row. Captions are compared with
// exact Russian text, and some also depend on the number format in the shared I/O parameters, so
// tests that rely on a base set it first.
class TestDescTagWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so both set-up calls are done before a caption or an
    // editor is built.
    void initTestCase()
    {
        dvb_ca_names_init();
        dvb_cp_create_all();
    }

    // Every tag with a class has an editor, and no other tag has one.
    void editor_for_every_class()
    {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        for (int tag = 0; tag < 256; ++tag) {
            std::unique_ptr<txdvb_desc_editor_widget> e(
                txdvb_desc_editor_create(uint8_t(tag), 1, txdvb_ctx_nit, 1, nullptr));
            // Comparing the two answers checks both directions: a class without an editor fails,
            // and so does an editor without a class.
            QVERIFY2(bool(e) == txdvb_desc_is_registered(uint8_t(tag)),
                     qPrintable(QString::number(tag, 16)));
        }
        QVERIFY(!txdvb_desc_editor_create(0x0B, 1, 16, 1, nullptr));
        // the detail rows come only for a registered class that has details
        const uint8_t raw[6] = {0x09, 0x04, 0x01, 0x00, 0xE0, 0x64};
        // The bytes are a complete CA descriptor (tag 0x09, length 4), but the object is a plain
        // txdvb_common_desc. No rows may come from it, so the tag byte alone must not be enough.
        txdvb_common_desc plain(raw, 6);
        QVERIFY(txdvb_desc_detail_items(&plain, txdvb_tree_context{}).isEmpty());
        QVERIFY(txdvb_desc_detail_items(nullptr, txdvb_tree_context{}).isEmpty());
        // The payload is well formed: service type 1, an empty provider and the two-letter name
        // "AB". The list is empty because this class has no details, not because the data is bad.
        QVERIFY(txdvb_desc_detail_items(make(0x48, hex("0100024142")).get(), txdvb_tree_context{}).isEmpty());
    }

    void ca_detail_caption()
    {
        // 0x0100 is the CA system. The low 13 bits of 0xE064 are the PID: 0xE064 & 0x1FFF = 0x64 =
        // 100, the value looked for in the caption below.
        auto src = make(0x09, hex("0100E064"));
        src->set_output_flag(0);
        src->set_context(txdvb_ctx_pmt_program);
        auto item = row_of(src.get());
        QCOMPARE(item->childCount(), 1);
        const QString caption = item->child(0)->text(0);
        QVERIFY2(caption.contains(QStringLiteral("ECM")), qPrintable(caption));
        QVERIFY(caption.contains(tcolor_delg::pid_value_html(100)));
        QVERIFY(caption.contains(QStringLiteral("CA ID")));
        // The same descriptor changes from ECM to EMM by its context alone. The caption function
        // is called directly here, as the row built earlier keeps its old text.
        src->set_context(txdvb_ctx_cat);
        QVERIFY(tcolor_delg::ca_detail_caption(src.get()).contains(QStringLiteral("EMM")));
        // 0xFFFF & 0x1FFF = 8191. On the output side, without a reference to a source PID, the
        // caption must say that the link is absent.
        auto out = make(0x09, hex("0100FFFF"));
        out->set_output_flag(1);
        QVERIFY(tcolor_delg::ca_detail_caption(out.get()).contains(QStringLiteral("отсутствует")));
        // Input indexes count from 0 in the reference and from 1 in the caption, so index 0 reads
        // as input 1.
        out->set_pid_ref({200, 0});
        QVERIFY(tcolor_delg::ca_detail_caption(out.get()).contains(QStringLiteral("вход 1")));
    }

    // A name from a stream shows as text in its row.
    void network_name_caption_escapes()
    {
        // The leading 0x15 is the DVB marker for UTF-8 text and is not part of the name.
        auto d = make(0x40, QByteArray("\x15<b>x</b>&<img src=x>"));
        auto item = row_of(d.get());
        QCOMPARE(item->childCount(), 1);
        auto* detail = static_cast<txdvb_item_xdesc_detail*>(item->child(0));
        QCOMPARE(detail->detail_kind(), 0x4001);
        const QString caption = detail->text(0);
        QVERIFY(!caption.contains(QStringLiteral("<img")));
        // Rendering the caption shows what the user would see. Markup that was not escaped would
        // be taken as formatting and vanish from the plain text, so the comparison would fail.
        QTextDocument doc;
        doc.setHtml(caption);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Название сети: <b>x</b>&<img src=x>"));
        // an empty name still has its row
        std::unique_ptr<txdvb_desc> empty(txdvb_desc_create(0x40));
        auto empty_row = row_of(empty.get());
        QCOMPARE(empty_row->child(0)->text(0), tcolor_delg::network_name_caption(QString()));
    }

    void specifier_editor()
    {
        // Base 10 makes the value field show decimal text, which the strings below rely on: 0x1234
        // appears as 4660.
        set_common_format(10);
        txdvb_desc5F_editor_widget e(1, txdvb_ctx_sdt, 1);
        QCOMPARE(e.chooser()->count(), 7);
        QCOMPARE(e.chooser()->currentIndex(), -1);
        QVERIFY(!e.value_edit()->isEnabled());
        QString error, warning;
        // encode() hands over a new descriptor that the caller must own. On failure it returns
        // null and fills the error, so nothing needs freeing here.
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Недопустимое значение Private data specifier!"));

        // A new descriptor holds 0, which matches no named entry, so the chooser goes to "other
        // value" and the field opens for typing.
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x5F));
        QVERIFY(e.load(fresh.get(), false));
        QCOMPARE(e.chooser()->currentText(), QStringLiteral("Другое значение"));
        QVERIFY(e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("0"));

        QVERIFY(e.load(make(0x5F, hex("00000028")).get(), false));
        QVERIFY(e.chooser()->currentText().startsWith(QStringLiteral("0x0028 - EACEM")));
        QVERIFY(!e.value_edit()->isEnabled());

        QVERIFY(e.load(make(0x5F, hex("00001234")).get(), false));
        // Index 6 is the last of the seven entries, "other value". Index 5, used next, is a named
        // one.
        QCOMPARE(e.chooser()->currentIndex(), 6);
        QVERIFY(e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("4660"));

        // a named entry after "other" wins, the typed text stays
        e.chooser()->setCurrentIndex(5);
        QVERIFY(!e.value_edit()->isEnabled());
        QCOMPARE(e.value_edit()->text(), QStringLiteral("4660"));
        std::unique_ptr<txdvb_desc> dtg(e.encode(&error, &warning));
        // The bytes are the value of the chosen entry, 0x0000233A, and not the 4660 (0x1234) still
        // standing in the disabled field.
        QCOMPARE(dtg->payload_bytes().toHex(), QByteArray("0000233a"));

        e.chooser()->setCurrentIndex(6);
        // 4294967295 is 0xFFFFFFFF, the largest value that fits the four-byte field. One more must
        // be refused and not wrap to 0.
        e.value_edit()->setText(QStringLiteral("4294967295"));
        std::unique_ptr<txdvb_desc> top(e.encode(&error, &warning));
        QCOMPARE(top->payload_bytes().toHex(), QByteArray("ffffffff"));
        e.value_edit()->setText(QStringLiteral("4294967296"));
        QVERIFY(!e.encode(&error, &warning));
        QVERIFY(error.startsWith(QStringLiteral("Недопустимое значение Private data specifier!")));
        // Three bytes cannot hold the four-byte specifier, so load() reports failure.
        QVERIFY(!e.load(make(0x5F, hex("000028")).get(), false));
        set_common_format(16);
    }

    void programme_rows()
    {
        // The two formats differ on purpose in effect: with the common base at 16, the "Pn 33"
        // below can only be decimal through the programme number's own format.
        set_common_format(16);
        {
            QMutexLocker lock(xdvb_io_params_lock());
            xdvb_io_params_bound()->prg_num_io_format = 10;
        }
        fake_programme plain(33);
        // The type, provider and scrambled variables start with wrong values, so the checks show
        // that the call overwrites them even when the programme has no service descriptor: -1, an
        // empty string and false.
        int type = 5;
        QString name, provider = QStringLiteral("x");
        bool scrambled = true;
        plain.service_name_strings(&type, &name, &provider, &scrambled);
        QCOMPARE(type, -1);
        QCOMPARE(name, QStringLiteral("Pn 33"));
        QVERIFY(provider.isEmpty());
        QVERIFY(!scrambled);

        fake_programme prog(34);
        // A \x escape takes in all hex digits that follow it. "R" and "P" end it here, but a name
        // starting with a digit or with A to F would need the literal split after \x15.
        std::unique_ptr<txdesc48> svc(txdesc48_build(0x02, QByteArray("\x15Radio"), QByteArray("\x15Prov"), nullptr));
        auto* svc_row = txdvb_item_xdesc::create(svc.get(), nullptr);
        auto* es = new fake_stream_row;
        // The CA descriptor sits below a stream row and not directly below the programme, so a
        // true scrambled flag shows that the search reaches the streams.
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
        auto details = txdvb_desc_detail_items(out.held_descriptor(), txdvb_tree_context{});
        QCOMPARE(details.size(), 1);
        // The row must be attached before descriptor() is asked, since the lookup goes through the
        // parent. Attaching also passes ownership of the detail row to out.
        out.addChild(details[0]);
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(details[0])->descriptor(), out.held_descriptor());
        // another tag above gives none
        txdvb_item_xdesc_detail_probe stray;
        out.addChild(&stray);
        QVERIFY(!stray.descriptor());
        // A parent item deletes the children it still has, and stray lives on the stack, so it is
        // taken out again.
        out.removeChild(&stray);
    }

    void ca_editor_output_side()
    {
        // With 1 as the first argument the editor has the link group. The one built with 0 in
        // ca_editor_source_side() has none.
        txdvb_desc09_editor_widget e(1, txdvb_ctx_pmt_es, 2);
        QVERIFY(e.link_group());
        QVERIFY(e.link_group()->title().contains(QStringLiteral("ECM")));
        e.clear();
        QVERIFY(e.link_group()->isChecked());
        e.ca_system()->set_value(0x0B00);
        e.source_pid()->set_value(300);
        e.output_pid()->set_value(400);
        QString error, warning;
        // clear() leaves the link on but no input chosen. Both PIDs are filled in, so the missing
        // input is the one thing that stops encode().
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Выберите номер входа для ECM."));
        e.set_input_index(1);
        std::unique_ptr<txdvb_desc> linked(e.encode(&error, &warning));
        QVERIFY(linked);
        // Only the output PID goes into the payload: 400 is 0x190, and with the three reserved
        // bits set it becomes 0xE190. The source PID 300 and input 1 travel in pid_ref() beside
        // the bytes.
        QCOMPARE(linked->payload_bytes().toHex(), QByteArray("0b00e190"));
        QCOMPARE(linked->pid_ref().pid, uint16_t(300));
        QCOMPARE(linked->pid_ref().input_index, 1);

        // unchecked: no link, CA_PID 8191 whatever the fields hold
        e.link_group()->setChecked(false);
        // The handler is called directly, so the check on the disabled field does not depend on
        // which group box signal leads to it.
        e.on_ecm_checked();
        QVERIFY(!e.output_pid()->isEnabled());
        std::unique_ptr<txdvb_desc> unlinked(e.encode(&error, &warning));
        // The output PID field still holds 400, but the payload carries 0xFFFF, which is PID 8191
        // with the reserved bits set. Input index -1 in the reference marks the missing link.
        QCOMPARE(unlinked->payload_bytes().toHex(), QByteArray("0b00ffff"));
        QCOMPARE(unlinked->pid_ref().pid, uint16_t(8191));
        QCOMPARE(unlinked->pid_ref().input_index, -1);

        // decode takes the link from the reference
        QVERIFY(e.load(linked.get(), false));
        QVERIFY(e.link_group()->isChecked());
        // The input number is not in the payload bytes, so 1 can only have come back through the
        // reference.
        QCOMPARE(e.input_box()->value(), 1);
        std::unique_ptr<txdvb_desc> again(e.encode(&error, &warning));
        QVERIFY(again->equals(linked.get()) || again->payload_bytes() == linked->payload_bytes());
        QVERIFY(e.load(unlinked.get(), false));
        QVERIFY(!e.link_group()->isChecked());
        QVERIFY(!e.input_box()->isEnabled());

        // The same check in the CAT context must name EMM where the PMT editor named ECM.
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
        // The first four bytes are the CA system and the PID, again 100. What follows, here the
        // single byte 0xAA, is private data.
        auto d = make(0x09, hex("0100E064AA"));
        QVERIFY(e.load(d.get(), false));
        QCOMPARE(e.output_pid()->value(nullptr, nullptr), qint64(100));
        QCOMPARE(e.private_data()->data().toHex(), QByteArray("aa"));
        QString error, warning;
        // Being read-only does not stop encode(): it must give back the loaded bytes unchanged,
        // private data included.
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QVERIFY(back);
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("0100e064aa"));
    }

    // A CA descriptor too short for its fields has no detail row.
    void ca_short_payload_no_rows()
    {
        // Three bytes hold the CA system but only half of the PID field.
        auto short_one = make(0x09, hex("0100E0"));
        QVERIFY(txdvb_desc_detail_items(short_one.get(), txdvb_tree_context{}).isEmpty());
    }

    // The table supplies the payload, base and caption columns that the test fetches by name.
    void specifier_rows_data() { TestSupport::specifierCaptionRows(); }
    void specifier_rows()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, base);
        QFETCH(QString, caption);
        // Must come before row_of(), because the caption is formatted there. Resetting the base
        // afterwards does not touch the text already stored in the row.
        set_common_format(base);
        auto item = row_of(make(0x5F, payload).get());
        QCOMPARE(item->childCount(), 1);
        QCOMPARE(item->child(0)->text(0), caption);
        set_common_format(16);
        QVERIFY(txdvb_desc_detail_items(make(0x5F, hex("000000")).get(), txdvb_tree_context{}).isEmpty());
    }

    void iso_639_language_rows()
    {
        // A new descriptor is not empty: it has one entry with the code "zxx" and an undefined
        // audio type, shown as a language row with one child.
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x0A));
        auto row = row_of(fresh.get());
        QCOMPARE(row->childCount(), 1);
        QVERIFY(row->child(0)->text(0).contains(QStringLiteral("'zxx'")));
        QCOMPARE(row->child(0)->childCount(), 1);
        QVERIFY(row->child(0)->child(0)->text(0).endsWith(QStringLiteral("(undefined)")));
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(row->child(0))->detail_kind(), 0x0A01);
        QCOMPARE(static_cast<txdvb_item_xdesc_detail*>(row->child(0)->child(0))->detail_kind(), 0x0A02);
        // a code from the stream shows as text
        auto markup = row_of(make(0x0A, QByteArray("<b>\x03", 4)).get());
        QTextDocument doc;
        doc.setHtml(markup->child(0)->text(0));
        QVERIFY2(doc.toPlainText().contains(QStringLiteral("'<b>'")), qPrintable(doc.toPlainText()));
    }

    // The entries while the logical channel editor edits them.
    void logical_channel_table()
    {
        // false makes an editable model; the one built with true further down refuses edits.
        LcnTableModel model(false);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Программа"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Логический номер"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Видимый"));
        // Row headers count from 1, so section 4 shows 5.
        QCOMPARE(model.headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
        // Fills the table to its limit with services 1 to 63 and channels 0 to 62. An entry takes
        // four bytes, so 63 of them make 252, while a 64th would make 256 and overflow the
        // one-byte descriptor length.
        for (int i = 0; i < 63; ++i)
            model.addEntry(uint16_t(i + 1), uint16_t(i), true, false);
        // Service 1 is already listed, so even at the limit this call must not throw, and channel
        // 7 must not replace its 0, which is read back below.
        model.addEntry(1, 7, true, false);  // a repeat changes nothing
        QCOMPARE(model.rowCount(), 63);
        QString text;
        // If nothing is thrown, text stays empty and the comparison after the block fails.
        try {
            model.addEntry(100, 1, true, false);
        } catch (const Exception& e) {
            text = e.message();
        }
        QCOMPARE(text, QStringLiteral("Количество назначенных программ не может превышать 63"));
        QCOMPARE(model.rowCount(), 63);
        const QModelIndex lcn = model.index(0, 1);
        // The logical channel number has 10 bits, so 0 to 1023 are valid. A refused edit must
        // leave the old value in place.
        QVERIFY(!model.setData(lcn, 1024, Qt::EditRole));
        QVERIFY(!model.setData(lcn, -1, Qt::EditRole));
        QCOMPARE(model.data(lcn, Qt::DisplayRole).toInt(), 0);
        QVERIFY(model.setData(lcn, 1023, Qt::EditRole));
        QVERIFY(model.setData(model.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
        // Service 1 gives 0001. In the second word the top bit is the cleared visible flag, the
        // next five are reserved and set (0x7C00), and the rest is 1023 (0x3FF): together 0x7FFF.
        QCOMPARE(txdesc83_payload(model.entries()).left(4).toHex(), QByteArray("00017fff"));

        LcnTableModel ro(true);
        // Read-only applies to edits through setData(); entries can still be added by code.
        ro.addEntry(1, 1, true, false);
        QVERIFY(!ro.setData(ro.index(0, 1), 5, Qt::EditRole));
        QVERIFY(!ro.setData(ro.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!(ro.flags(ro.index(0, 2)) & Qt::ItemIsUserCheckable));
    }

    void multilingual_service_name_rows_data() { TestSupport::multilingualServiceNameRows(); }
    void multilingual_service_name_rows()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, elements);
        auto d = make(0x5D, payload);
        auto row = row_of(d.get());
        // One row is expected for each element, and the first of them must have two children.
        QCOMPARE(row->childCount(), elements);
        if (elements)
            QCOMPARE(row->child(0)->childCount(), 2);

        // names from a stream show as text
        txdesc5D_element markup;
        markup.service_name = QByteArray("\x15<b>x</b>&");
        std::unique_ptr<txdesc5D> m(txdesc5D_build({markup}, nullptr));
        auto named = row_of(m.get());
        QTextDocument doc;
        doc.setHtml(named->child(0)->child(0)->text(0));
        QCOMPARE(doc.toPlainText(), QStringLiteral("Название программы: <b>x</b>&"));
    }

    void local_time_offset_rows()
    {
        // One 13-byte entry: country "rus", a byte with region 1 and the low polarity bit set,
        // offset 03:00, the time of change, next offset 04:00. The set bit makes both offsets
        // negative. In the time, 0xD79D is the modified Julian date 55197, which is 1 January
        // 2010, and 123000 is BCD for 12:30:00.
        const QByteArray entry = hex("727573" "05" "0300" "d79d123000" "0400");
        auto row = row_of(make(0x58, entry).get());
        QCOMPARE(row->childCount(), 1);
        QTreeWidgetItem* country = row->child(0);
        QCOMPARE(country->childCount(), 4);
        QList<int> ids;
        for (int i = 0; i < 4; ++i)
            ids << static_cast<txdvb_item_xdesc_detail*>(country->child(i))->detail_kind();
        // The order shown is not the numeric order of the kinds: the time of change, 0x5805,
        // stands between the current offset and the next one, 0x5804.
        QCOMPARE(ids, QList<int>({0x5802, 0x5803, 0x5805, 0x5804}));
        QVERIFY(country->child(1)->text(0).contains(QStringLiteral("GMT -03:00")));
        QVERIFY(country->child(2)->text(0).contains(QStringLiteral("01.01.2010 12:30:00")));
        QVERIFY(country->child(3)->text(0).contains(QStringLiteral("GMT -04:00")));

        // minutes 0x60: no time shown, the entry still listed
        auto bad_time = row_of(make(0x58, hex("525553" "02" "0300" "d79d126000" "0400")).get());
        QCOMPARE(bad_time->childCount(), 1);
        QVERIFY(bad_time->child(0)->child(2)->text(0).contains(QStringLiteral("<b></b>")));
    }

    void country_availability_rows()
    {
        // A new descriptor lists no countries, so not even the heading row appears.
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x49));
        QVERIFY(txdvb_desc_detail_items(fresh.get(), txdvb_tree_context{}).isEmpty());
        // The top bit of the first byte tells whether the service is available. 0x7F has it clear,
        // so the heading says denied, and the country "RUS" becomes its child.
        auto denied = row_of(make(0x49, hex("7F525553")).get());
        QCOMPARE(denied->childCount(), 1);
        QTreeWidgetItem* head = denied->child(0);
        QCOMPARE(head->text(0), QStringLiteral("Запретить сервис для стран"));
        QVERIFY(!head->icon(0).isNull());
        QCOMPARE(head->childCount(), 1);
        QVERIFY(head->child(0)->text(0).contains(QStringLiteral("RUS")));
    }
};

// Creates the application object that the widgets need and runs the slots. The .moc include after
// it is required because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDescTagWidgets)
#include "test_desc_tag_widgets.moc"
