// Programme rows: the name, type and provider from the service descriptor of the SDT loop,
// "Pn <number>" without one, scrambling, the programme a row belongs to, the SDT loop row, and
// the SDT flags dialog in its view and edit modes.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <memory>

#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/tsdt_service_params_dlg.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "support/modal_driver.h"
#include "support/svc_fixtures.h"

using TestSupport::whenModal;

namespace {

// The test sources hold Cyrillic literals as UTF-8 bytes, so the decoding is spelled out here
// instead of left to an implicit conversion.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The number format is one setting shared by the whole process. A failed QCOMPARE returns from its
// test before the reset at the end, so every test whose expected text contains a programme number
// sets the base it needs at its start.
void set_pn_format(int base)
{
    // The lock is held until the function returns and so covers the write below.
    QMutexLocker lock(xdvb_io_params_lock());
    xdvb_io_params_bound()->prg_num_io_format = base;
}

// Turns the hex of one whole descriptor into an object the caller owns. The first byte picks the
// class and the length byte is skipped: for 5F0400000028 the tag is 0x5F and the payload 00000028.
// The hex must not be empty, because raw[0] is read unchecked.
std::unique_ptr<txdvb_desc> make(const QByteArray& hex, int context = txdvb_ctx_sdt)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(raw[0])));
    d->set_payload(raw.mid(2), true, false);
    d->set_context(context);
    return d;
}

// A service descriptor: type, provider and name as DVB-coded bytes.
QByteArray service_hex(uint8_t type, const QByteArray& provider, const QByteArray& name)
{
    // The payload is the type, then provider and name, each behind a one-byte length. Type 1 with
    // "P" and "One" gives 48 07 01 01 50 03 4F 6E 65. As every length is a single byte, the whole
    // payload has to stay within 255 bytes.
    QByteArray p(1, char(type));
    p += char(provider.size()) + provider + char(name.size()) + name;
    return (QByteArray(1, char(0x48)) + char(p.size()) + p).toHex();
}

// A row below a programme that holds a descriptor loop, as a PMT or stream row does.
class loop_row : public txdvb_item_xdesc_parent
{
public:
    // The row gets its type and descriptor context from the test but no tree context, since what
    // it stands for differs from test to test.
    loop_row(int type, int context) : txdvb_item_xdesc_parent(type, context, nullptr) {}
    void update_caption() override {}
};

// A programme row as the source and multiplexer trees make it: its SDT loop first.
class programme : public txdvb_item_program_base
{
public:
    // Order matters to whoever walks the children: the SDT loop is child 0 and the PMT loop child
    // 1. Stream rows that tests add later come after both.
    explicit programme(uint16_t pn, const txdvb_tree_context* c = nullptr, bool free_ca = false)
        : txdvb_item_program_base(c), m_pn(pn), m_free_ca(free_ca)
    {
        // Once added, the SDT loop belongs to the tree and Qt deletes it with this row. m_pmt
        // below is likewise just a pointer to a child and is never deleted by hand.
        addChild(sdt_item());
        m_pmt = new loop_row(1106, txdvb_ctx_pmt_program);
        addChild(m_pmt);
    }
    // Either source is enough: the flag given to the constructor or a CA descriptor found below
    // the row. The scrambling test checks the two apart.
    bool is_scrambled() const override { return m_free_ca || has_ca_desc(); }
    uint16_t programme_number() const override { return m_pn; }
    // The query is filed under the input of the tree context and the programme number, with the
    // raw service name and not the HTML of the caption. epg_query looks names up by the same pair.
    void add_epg_scan_query(Epg::tepg_scan_service_queries& q) const override
    {
        q.add(uint16_t(input_index()), m_pn, service_name());
    }
    void update_caption() override
    {
        // The name comes from broadcast data, so caption and tooltip both pass through
        // service_name_html, which must escape it exactly once. names_shown_literally checks this.
        set_text_silently(caption_column, tcolor_delg::service_name_html(service_name()));
        setToolTip(caption_column, tcolor_delg::service_name_html(service_name()));
    }

    // The descriptor from make is a temporary that is deleted at the end of this statement, so it
    // is there for the row only during create. The new row belongs to the SDT loop.
    void add_sdt(const QByteArray& hex) { sdt_item()->addChild(txdvb_item_xdesc::create(make(hex).get(), tree_context())); }
    loop_row* pmt() const { return m_pmt; }

private:
    uint16_t m_pn;
    bool m_free_ca;
    loop_row* m_pmt;
};

// A programme of the base alone: it is scrambled exactly when it has a CA descriptor.
class plain_programme : public txdvb_item_program_base
{
public:
    // Unlike the class above, this one neither adds its SDT loop as a child nor overrides
    // is_scrambled, so the base's own answer and its handling of an unplaced loop can be tested.
    plain_programme() : txdvb_item_program_base(nullptr) {}
    uint16_t programme_number() const override { return 1; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries&) const override {}
    void update_caption() override {}
};

// Returns what a reader would see. Escaped markup comes back as its characters, while unescaped
// tags vanish from the result, and text escaped twice would still show its entities. Equality with
// the raw name therefore proves one escape.
QString plain_text(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the suffix then runs once per row. Widgets and rows are built anew in each
// run; the number format is what tests share.
class TestProgramBase : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. What it creates has to last until the last descriptor text
    // has been decoded, and cleanupTestCase frees it.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase()
    {
        // Puts back base 16, the value the tests also leave behind, even when a failed test
        // returned before its own reset.
        set_pn_format(16);
        dvb_cp_free_all();
    }

    // Base 10 prints the bare number, base 16 four upper-case hex digits after 0x, padded with
    // zeros: 5 becomes "Pn 0x0005".
    void default_name_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("pn");
        QTest::addColumn<QString>("name");
        QTest::newRow("decimal") << 10 << 5 << u("Pn 5");
        QTest::newRow("hexadecimal") << 16 << 5 << u("Pn 0x0005");
        QTest::newRow("hexadecimal high") << 16 << 0xABCD << u("Pn 0xABCD");
    }

    // The SDT loop is empty here, so both the string and the byte form must fall back to the
    // programme number.
    void default_name()
    {
        QFETCH(int, base);
        QFETCH(int, pn);
        QFETCH(QString, name);
        set_pn_format(base);
        // The braces are needed: with round brackets the line would declare a function taking a
        // uint16_t named pn instead of making a row.
        programme p{uint16_t(pn)};
        QCOMPARE(p.service_name(), name);
        // Each output starts with a value the call must overwrite, so an output left untouched
        // fails the checks below.
        int type = 7;
        QString n;
        QString provider = u("stale");
        bool scrambled = true;
        p.service_name_strings(&type, &n, &provider, &scrambled);
        // Type -1 means that no usable service descriptor was found. Zero could not say so, as it
        // fits in the descriptor's type byte.
        QCOMPARE(type, -1);
        QCOMPARE(n, name);
        QVERIFY(provider.isEmpty());
        QVERIFY(!scrambled);
        QCOMPARE(p.service_type(), -1);
        QByteArray bytes;
        QByteArray provider_bytes("stale");
        // The string call has already set type to -1. Without this line the next check would pass
        // even if the byte call wrote nothing.
        type = 7;
        p.service_name_bytes(&type, &bytes, &provider_bytes);
        QCOMPARE(type, -1);
        // The fallback name is plain ASCII, so its bytes carry no character-table prefix and the
        // Latin-1 form matches exactly.
        QCOMPARE(bytes, name.toLatin1());
        QVERIFY(provider_bytes.isEmpty());
        set_pn_format(16);
    }

    // Each row gives the SDT loop, an optional descriptor outside it and the expected result for
    // programme 9. Type -1 goes together with the name "Pn 9" and an empty provider.
    void from_service_descriptor_data()
    {
        QTest::addColumn<QByteArray>("sdt");      // the SDT loop, hex descriptors by ';'
        QTest::addColumn<QByteArray>("outside");  // a descriptor in the PMT loop instead
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QByteArray>("name_bytes");
        // The byte 0x15 marks DVB text as UTF-8. It is missing from the decoded strings but stays
        // in name_bytes. A hex escape swallows every hex digit after it, so a name starting with A
        // to F would need the literal split in two.
        const QByteArray radio = service_hex(2, "\x15Prov", "\x15Radio");
        QTest::newRow("service descriptor")
            << radio << QByteArray() << 2 << u("Radio") << u("Prov") << QByteArray("\x15Radio");
        // The service descriptor is second in the loop, so taking the first descriptor without
        // looking at its tag would miss it.
        QTest::newRow("after another descriptor")
            << QByteArray("5F0400000028;") + radio << QByteArray() << 2 << u("Radio") << u("Prov")
            << QByteArray("\x15Radio");
        // The second descriptor differs in type, provider and name, so a result mixed from both
        // would show.
        QTest::newRow("the first of two")
            << radio + ";" + service_hex(1, "B", "Second") << QByteArray() << 2 << u("Radio")
            << u("Prov") << QByteArray("\x15Radio");
        // name length beyond the payload
        QTest::newRow("invalid payload")
            << QByteArray("480501025052") << QByteArray() << -1 << u("Pn 9") << QString()
            << QByteArray("Pn 9");
        // The descriptor is well formed but hangs in the PMT loop. Only the SDT loop may name the
        // programme, so the number is used.
        QTest::newRow("only outside the SDT loop")
            << QByteArray() << service_hex(1, "P", "Elsewhere") << -1 << u("Pn 9") << QString()
            << QByteArray("Pn 9");
        // A valid descriptor counts even when its strings are empty: the type 0x19 is reported and
        // the name stays empty instead of turning into "Pn 9".
        QTest::newRow("empty name")
            << service_hex(0x19, "", "") << QByteArray() << 0x19 << QString() << QString() << QByteArray();
    }

    void from_service_descriptor()
    {
        QFETCH(QByteArray, sdt);
        QFETCH(QByteArray, outside);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, provider);
        QFETCH(QByteArray, name_bytes);
        // Base 10 makes the fallback "Pn 9", as the table expects; base 16 would give "Pn 0x0009".
        set_pn_format(10);
        programme p(9);
        // Splitting an empty array still yields one empty part. It has to be skipped, because make
        // reads the first byte of what it gets.
        for (const QByteArray& hex : sdt.split(';'))
            if (!hex.isEmpty())
                p.add_sdt(hex);
        if (!outside.isEmpty())
            p.pmt()->addChild(txdvb_item_xdesc::create(make(outside, txdvb_ctx_pmt_program).get(), nullptr));
        // 99 is neither -1 nor a type in the table, so an output that was not written cannot pass.
        int t = 99;
        QString n;
        QString pr;
        // An output the caller does not want may be null. Here it is the scrambled flag, further
        // down the type and provider of the byte form.
        p.service_name_strings(&t, &n, &pr, nullptr);
        QCOMPARE(t, type);
        QCOMPARE(n, name);
        QCOMPARE(pr, provider);
        QCOMPARE(p.service_name(), name);
        QCOMPARE(p.service_type(), type);
        QByteArray nb;
        p.service_name_bytes(nullptr, &nb, nullptr);
        QCOMPARE(nb, name_bytes);
        set_pn_format(16);
    }

    // has_ca and scrambled are separate columns because they differ in one case: the free_CA_mode
    // flag makes a programme scrambled although no CA descriptor exists.
    void scrambling_data()
    {
        QTest::addColumn<bool>("free_ca");
        QTest::addColumn<QByteArray>("pmt_desc");
        QTest::addColumn<bool>("stream_ca");
        QTest::addColumn<bool>("has_ca");
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("clear") << false << QByteArray() << false << false << false;
        QTest::newRow("free_CA_mode only") << true << QByteArray() << false << false << true;
        // The CA descriptor carries system 0x0B00 and the PID in the low 13 bits of E100: 0xE100 &
        // 0x1FFF is 0x100.
        QTest::newRow("CA in the PMT loop") << false << QByteArray("09040B00E100") << false << true << true;
        QTest::newRow("CA of a stream") << false << QByteArray() << true << true << true;
        QTest::newRow("other descriptor") << false << QByteArray("5F0400000028") << false << false << false;
    }

    void scrambling()
    {
        QFETCH(bool, free_ca);
        QFETCH(QByteArray, pmt_desc);
        QFETCH(bool, stream_ca);
        QFETCH(bool, has_ca);
        QFETCH(bool, scrambled);
        programme p(3, nullptr, free_ca);
        if (!pmt_desc.isEmpty())
            p.pmt()->addChild(txdvb_item_xdesc::create(make(pmt_desc, txdvb_ctx_pmt_program).get(), nullptr));
        // The stream row sits beside the PMT loop, not inside it, so has_ca_desc finds this
        // descriptor only if it searches the other loops below the programme too.
        if (stream_ca) {
            auto* stream = new loop_row(1109, txdvb_ctx_pmt_es);
            p.addChild(stream);
            stream->addChild(txdvb_item_xdesc::create(make("09040B00E200", txdvb_ctx_pmt_es).get(), nullptr));
        }
        QCOMPARE(p.has_ca_desc(), has_ca);
        QCOMPARE(p.is_scrambled(), scrambled);
        // Starting from the opposite value proves that the call writes the flag in both
        // directions.
        bool out = !scrambled;
        p.service_name_strings(nullptr, nullptr, nullptr, &out);
        QCOMPARE(out, scrambled);
    }

    void base_scrambled_is_ca()
    {
        plain_programme p;
        QVERIFY(!p.is_scrambled());
        // The descriptor hangs directly on the programme row with no loop row between, and the
        // base still has to count it.
        p.addChild(txdvb_item_xdesc::create(make("09040B00E100", txdvb_ctx_pmt_program).get(), nullptr));
        QVERIFY(p.is_scrambled());
        // never placed: the row frees its SDT loop itself
        QVERIFY(!p.sdt_item()->parent());
    }

    void sdt_loop_row()
    {
        // The values are the input count, the input index and the output side, as the checks below
        // and transponder_ids in the SI table tests show: input 2 of 4, source side.
        const txdvb_tree_context input2{4, 2, 0};
        programme p(1, &input2);
        txdvb_item_sdt* sdt = p.sdt_item();
        QCOMPARE(sdt->type(), 1003);
        QCOMPARE(sdt->desc_context(), 16);
        QCOMPARE(sdt->tree_context()->input_index, 2);
        QCOMPARE(sdt->tree_context()->input_count, 4);
        QCOMPARE(sdt->parent(), &p);
        sdt->update_caption();
        QCOMPARE(sdt->text(0), u("Информация из SDT"));
        QVERIFY(sdt->toolTip(0).isEmpty());

        svc_service* s = svc_service_new(1, nullptr);
        // The deleter type returns int because svc_service_free does. The guard also frees the
        // record when a check below returns early.
        std::unique_ptr<svc_service, int (*)(svc_service*)> guard(s, svc_service_free);
        s->sdt_descs = SvcFixtures::descs({"5F0400000028", service_hex(1, "P", "One").constData()});
        // Loading replaces the rows already there. Every later load in this test must again end
        // with two children, not four.
        sdt->load_service(s);
        QCOMPARE(sdt->childCount(), 2);
        QCOMPARE(txdvb_item_descriptor(sdt->child(1))->context(), 16);
        QCOMPARE(txdvb_item_descriptor(sdt->child(1))->pid_ref().input_index, 2);
        QCOMPARE(p.service_name(), u("One"));
        // another record kind loads nothing
        s->magic = SVC_STREAM_MAGIC;
        sdt->load_service(s);
        QCOMPARE(sdt->childCount(), 0);
        // The proper kind goes back in before the next load and before the guard frees the record.
        s->magic = SVC_SERVICE_MAGIC;
        sdt->load_service(s);
        QCOMPARE(sdt->childCount(), 2);
        sdt->load_service(nullptr);
        QCOMPARE(sdt->childCount(), 0);
        sdt->load_service(s);
        // Gives the row a measured rate, so that the -1 after the reset is a visible change. The
        // reset also has to drop the descriptor rows.
        sdt->average_bitrate = 5;
        ttreewidget_item_reset_bitrates(sdt, true);
        QCOMPARE(sdt->childCount(), 0);
        QCOMPARE(sdt->average_bitrate, -1);
    }

    // Builds one programme with descriptors at each depth and asks for the name from every kind of
    // row. Descriptor rows and their children find the programme above them, while loop rows other
    // than the SDT one do not.
    void programme_name_of()
    {
        set_pn_format(10);
        programme p(12);
        p.add_sdt(service_hex(1, "P", "News"));
        auto* pmt_desc = txdvb_item_xdesc::create(make("5F0400000028", txdvb_ctx_pmt_program).get(), nullptr);
        p.pmt()->addChild(pmt_desc);
        auto* stream = new loop_row(1109, txdvb_ctx_pmt_es);
        p.addChild(stream);
        auto* ca = txdvb_item_xdesc::create(make("09040B00E200", txdvb_ctx_pmt_es).get(), nullptr);
        stream->addChild(ca);
        // The CA descriptor must have its own child row, since ca->child(0) is used below as the
        // deepest starting point.
        QCOMPARE(ca->childCount(), 1);
        const QString unknown = u("Неизвестная программа");
        QCOMPARE(txdvb_item_program_base::programme_name_of(&p), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(p.sdt_item()), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(p.sdt_item()->child(0)), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(pmt_desc), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(ca), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(ca->child(0)), u("News"));
        // rows of other types, even below a programme, and rows with no programme above
        QCOMPARE(txdvb_item_program_base::programme_name_of(p.pmt()), unknown);
        QCOMPARE(txdvb_item_program_base::programme_name_of(stream), unknown);
        QTreeWidgetItem input_root(1101);
        QCOMPARE(txdvb_item_program_base::programme_name_of(&input_root), unknown);
        // A parent outside any programme: the search upwards from its descriptor ends without a
        // match. The descriptor is on the heap because this stack row deletes its children.
        QTreeWidgetItem cat(1015);
        auto* cat_desc = txdvb_item_xdesc::create(make("09040B00E300", txdvb_ctx_cat).get(), nullptr);
        cat.addChild(cat_desc);
        QCOMPARE(txdvb_item_program_base::programme_name_of(cat_desc), unknown);
        QCOMPARE(txdvb_item_program_base::programme_name_of(nullptr), unknown);
        // a number row of the multiplexer below the programme
        auto* number = new QTreeWidgetItem(1218);
        p.addChild(number);
        QCOMPARE(txdvb_item_program_base::programme_name_of(number), u("News"));
        // an unnamed programme
        programme unnamed(7);
        // The SDT loop is not empty but holds no service descriptor, so the name comes from the
        // number, in the base 10 set above.
        auto* d = txdvb_item_xdesc::create(make("5F0400000028").get(), nullptr);
        unnamed.sdt_item()->addChild(d);
        QCOMPARE(txdvb_item_program_base::programme_name_of(d), u("Pn 7"));
        set_pn_format(16);
    }

    // Both programmes are on input 1, one named by its descriptor and one not. Each must end up
    // under its own number.
    void epg_query()
    {
        const txdvb_tree_context input1{2, 1, 0};
        programme a(5, &input1);
        a.add_sdt(service_hex(1, "P", "A"));
        programme b(6, &input1);
        Epg::tepg_scan_service_queries q;
        for (const txdvb_item_program_base* p : {static_cast<txdvb_item_program_base*>(&a),
                                                 static_cast<txdvb_item_program_base*>(&b)})
            p->add_epg_scan_query(q);
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.names(1, 5), QStringList{u("A")});
        // Compared with the row's own answer and not with a literal, because this test does not
        // set the number format the fallback depends on.
        QCOMPARE(q.names(1, 6), QStringList{b.service_name()});
    }

    // Names from broadcast data are passed raw and escaped once where they enter rich text.
    void names_shown_literally()
    {
        // Holds a tag pair, a bare ampersand and an image tag. Each would change or vanish if it
        // reached rich text unescaped.
        const QByteArray evil("<b>x</b>&<img src=x>");
        programme p(1);
        p.add_sdt(service_hex(1, evil, evil));
        QCOMPARE(p.service_name(), QString::fromLatin1(evil));
        QString provider;
        p.service_name_strings(nullptr, nullptr, &provider, nullptr);
        QCOMPARE(provider, QString::fromLatin1(evil));
        p.update_caption();
        QCOMPARE(plain_text(p.text(0)), QString::fromLatin1(evil));
        QCOMPARE(plain_text(p.toolTip(0)), QString::fromLatin1(evil));
        QVERIFY(!p.text(0).contains(u("<img")));
        QCOMPARE(txdvb_item_program_base::programme_name_of(p.sdt_item()), QString::fromLatin1(evil));
    }

    // Edit mode has two buttons and view mode one. view_leaves_flags relies on the latter when it
    // clicks the first button it finds.
    void dialog_titles_and_buttons_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::newRow("edit") << true << u("Редактирование SDT-параметорв программы") << 2;
        QTest::newRow("view") << false << u("Просмотр SDT-параметров программы") << 1;
    }

    void dialog_titles_and_buttons()
    {
        QFETCH(bool, edit);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        s_sdt_service_params params;
        // The present/following flag keeps its default of 0 between two set flags, which gives the
        // expected pattern true, false, true.
        params.eit_schedule_flag = 1;
        params.free_ca_mode = 1;
        params.running_status = 2;
        tsdt_service_params_dlg dlg(params, edit);
        QCOMPARE(dlg.windowTitle(), title);
        const QList<QPushButton*> b = dlg.findChildren<QPushButton*>();
        QCOMPARE(b.size(), buttons);
        // Exactly one button may be the default, in either mode, so that Enter has one clear
        // meaning.
        int defaults = 0;
        for (QPushButton* button : b)
            defaults += button->isDefault() ? 1 : 0;
        QCOMPARE(defaults, 1);
        // findChildren returns siblings in the order they were added. The texts checked below fix
        // that order, and edit_service picks its boxes by the same indexes 0, 1 and 2.
        const QList<QCheckBox*> boxes = dlg.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 3);
        QStringList texts;
        QList<bool> checked;
        for (QCheckBox* c : boxes) {
            texts << c->text();
            checked << c->isChecked();
            // The boxes stay enabled in view mode as well, so the dialog and not the widget state
            // has to protect the values there.
            QVERIFY(c->isEnabled());
        }
        QCOMPARE(texts, (QStringList{u("Присутствует расписание EPG для программы"),
                                     u("Присутствует present/following информация EPG для программы"),
                                     u("В программе есть кодированные потоки")}));
        QCOMPARE(checked, (QList<bool>{true, false, true}));
        auto* status = dlg.findChild<trunning_status_box*>();
        QVERIFY(status);
        QString error;
        QCOMPARE(status->status(&error), uint8_t(2));
        // The label must both carry the text and have the status box as its buddy; two labels that
        // each meet one half do not count.
        bool buddy = false;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            buddy = buddy || (l->buddy() == status && l->text() == u("Статус программы"));
        QVERIFY(buddy);
    }

    // The changed column is both the expected return value and the choice of which parameters to
    // expect. Besides the indexes 0 to 2 and -1, a check of -2 toggles the first box twice.
    void edit_service_data()
    {
        QTest::addColumn<int>("check");   // check box to toggle, -1 none
        QTest::addColumn<int>("status");  // running status to pick, -1 none
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("changed");
        QTest::newRow("accepted unchanged") << -1 << -1 << true << false;
        QTest::newRow("toggled twice is unchanged") << -2 << -1 << true << false;
        QTest::newRow("schedule") << 0 << -1 << true << true;
        QTest::newRow("present/following") << 1 << -1 << true << true;
        QTest::newRow("free CA") << 2 << -1 << true << true;
        QTest::newRow("status") << -1 << 1 << true << true;
        // Changes the schedule flag and the status before rejecting, so any edit that leaks out of
        // a cancelled dialog is seen.
        QTest::newRow("cancelled") << 0 << 7 << false << false;
    }

    void edit_service()
    {
        QFETCH(int, check);
        QFETCH(int, status);
        QFETCH(bool, accept);
        QFETCH(bool, changed);
        s_sdt_service_params params;
        // One flag starts set, so toggling box 1 must clear it while boxes 0 and 2 set theirs.
        params.eit_present_following_flag = 1;
        const s_sdt_service_params before = params;
        s_sdt_service_params want = params;
        // The handler is set up first because edit_service blocks until its dialog closes. It runs
        // while the dialog is open and has to close it on every path.
        auto ran = whenModal<tsdt_service_params_dlg>([&](tsdt_service_params_dlg* d) {
            const QList<QCheckBox*> boxes = d->findChildren<QCheckBox*>();
            if (check == -2) {
                boxes[0]->toggle();
                boxes[0]->toggle();
            } else if (check >= 0) {
                boxes[check]->toggle();
            }
            if (status >= 0)
                d->findChild<trunning_status_box*>()->set_status(unsigned(status));
            if (accept)
                d->accept();
            else
                d->reject();
        });
        // The expected result is worked out from the table alone, without asking the dialog. For
        // the cancelled row it is built too but not used, as changed is false.
        if (check == 0)
            want.eit_schedule_flag = 1;
        if (check == 1)
            want.eit_present_following_flag = 0;
        if (check == 2)
            want.free_ca_mode = 1;
        if (status >= 0)
            want.running_status = uint8_t(status);
        // True needs both an accepted dialog and a real difference: accepting without a change, or
        // after toggling a box twice, returns false.
        QCOMPARE(tsdt_service_params_dlg::edit_service(params, nullptr), changed);
        QVERIFY(*ran);
        QVERIFY(params.equals(changed ? want : before));
    }

    void edit_without_status_stays_open()
    {
        s_sdt_service_params params;
        tsdt_service_params_dlg dlg(params, true);
        auto* box = dlg.findChild<trunning_status_box*>();
        // Index -1 leaves the box without a selection, the state in which the dialog has no status
        // to return.
        box->setCurrentIndex(-1);
        // A pending edit that must not reach params() while the dialog refuses to close.
        dlg.findChildren<QCheckBox*>().first()->setChecked(true);
        QString shown;
        // Joins the text of all labels in the box, so the comparison below also fails if any
        // further text is shown.
        auto ran = whenModal<MsgBox>([&shown](MsgBox* b) {
            for (QLabel* l : b->findChildren<QLabel*>())
                shown += l->text();
            b->accept();
        });
        // Shown without exec, so the test keeps control, can call accept itself and then look at
        // the dialog that stayed open.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Blocks in the message box until the handler accepts that, then returns with the dialog
        // still open and the focus on the status box.
        dlg.accept();
        QVERIFY(*ran);
        QCOMPARE(shown, u("Выберите статус программы"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.focusWidget(), box);
        QVERIFY(dlg.params().equals(params));
    }

    // Three ways out of the view dialog. The accept row matters most, as it must not turn changed
    // widgets into changed parameters.
    void view_leaves_flags_data()
    {
        QTest::addColumn<int>("how");  // 0 Close, 1 the window's close, 2 accept
        QTest::newRow("Close") << 0;
        QTest::newRow("window close") << 1;
        QTest::newRow("accept") << 2;
    }

    void view_leaves_flags()
    {
        QFETCH(int, how);
        s_sdt_service_params params;
        params.running_status = 1;
        tsdt_service_params_dlg dlg(params, false);
        // Neither Accepted nor Rejected, so the check below depends on what exec returned.
        int result = -1;
        auto ran = whenModal<tsdt_service_params_dlg>([&](tsdt_service_params_dlg* d) {
            // Changes every box and the status first, so that something could be lost into the
            // parameters on closing.
            for (QCheckBox* c : d->findChildren<QCheckBox*>())
                c->setChecked(true);
            d->findChild<trunning_status_box*>()->set_status(5);
            if (how == 0)
                d->findChild<QPushButton*>()->click();
            else if (how == 1)
                d->close();
            else
                d->accept();
        });
        result = dlg.exec();
        QVERIFY(*ran);
        // Even accept ends as Rejected in view mode, so a caller testing the result never takes
        // the dialog for an edit.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(dlg.params().equals(params));

        // the static form returns when the dialog closes
        auto ran2 = whenModal<tsdt_service_params_dlg>([](tsdt_service_params_dlg* d) {
            QCOMPARE(d->windowTitle(), u("Просмотр SDT-параметров программы"));
            d->findChild<QPushButton*>()->click();
        });
        tsdt_service_params_dlg::show_service(params, nullptr);
        QVERIFY(*ran2);
    }
};

// Supplies main with the application object that the widgets need. The .moc file included after it
// is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestProgramBase)
#include "test_program_base.moc"
