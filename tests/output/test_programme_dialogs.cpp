// The programme, rename and elementary-stream dialogs: the order in which Ok refuses a field
// (text and focus), the PCR row, the names' byte limit, and what they return.
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/dialogs/txmuxer_stream_dlg.h"
#include "support/dialog_press.h"
#include "support/modal_driver.h"

namespace {

// Cyrillic literals are read as UTF-8 bytes here, so they compare equal to the dialogs' own
// QString texts.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One text serves both the programme dialog and the rename dialog. Matches are exact, including
// the line breaks inside it.
const QString kTooLong = u("Суммарная длина имени программы и названия провайдера\nв dvb-кодировке не должна превышать 252 байта.\nПопробуйте уменьшить указанные поля.");

// A programme ready to accept once an input and a type are chosen.
void fill_required(txmuxer_service_dlg& d)
{
    // Each source value differs from its output value (1 and 2, 0x100 and 0x101, 0x200 and 0x201),
    // so a swapped pair would show up when get_params() is checked. Input and service type stay
    // untouched, which lets adding_a_programme() see them refused first.
    d.name_edit()->setText(u("Chan"));
    d.src_pn_edit()->setText(u("1"));
    d.pn_edit()->setText(u("2"));
    d.src_pmt_edit()->setText(u("0x100"));
    d.pmt_edit()->setText(u("0x101"));
    d.src_pcr_edit()->setText(u("0x200"));
    d.pcr_edit()->setText(u("0x201"));
}

}  // namespace

class TestProgrammeDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, and its counterpart once after the last. The tests build
    // their own dialogs, so this setup is what they have in common.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }

    // Walks through the refusals by pressing Ok, mending the one field complained about and
    // pressing again. pressOk() hands back either the message shown or "<accepted>", so each press
    // pins down which check comes next.
    void adding_a_programme()
    {
        // The second argument selects the mode: true gives the title for a new programme here,
        // false the properties title in editing_without_pcr().
        txmuxer_service_dlg d(s_program_params_ex(), true, 8);
        d.show();
        QCOMPARE(d.windowTitle(), u("Добавление новой программы"));
        QCOMPARE(d.minimumWidth(), 740);
        QCOMPARE(d.provider_edit()->field_name(), u("навание провайдера"));
        QVERIFY(d.pcr_box()->isChecked());
        QVERIFY(d.pcr_edit()->isEnabled());
        // Nothing below touches this box, so the same 4 has to come back in
        // out.sdt.running_status.
        QCOMPARE(d.running_box()->status(nullptr), uint8_t(4));
        fill_required(d);
        QCOMPARE(TestSupport::pressOk(d), u("Выберите номер входа"));
        // focusWidget() is the dialog's last child that was given focus, so this does not depend
        // on the window being the active one.
        QCOMPARE(d.focusWidget(), d.input_box());
        d.input_box()->setValue(2);
        const QString type_text = TestSupport::pressOk(d);
        QString expected;
        // Starts as true so that the later !ok proves service_type() wrote to it. The expected
        // message is taken from the type box itself, so the test does not repeat its wording.
        bool ok = true;
        d.type_box()->service_type(&ok, &expected);
        QVERIFY(!ok);
        QCOMPARE(type_text, expected);
        QCOMPARE(d.focusWidget(), d.type_box());
        d.type_box()->set_service_type(1);
        // an empty name is refused, an empty provider accepted
        d.name_edit()->clear();
        // Input and type are valid by now, so the name is the one thing left to refuse, although
        // the provider is empty as well.
        QCOMPARE(TestSupport::pressOk(d), u("Введите имя программы"));
        QCOMPARE(d.focusWidget(), d.name_edit());
        d.name_edit()->setText(u("Chan"));
        // PCR off: both PCR PIDs are "none" whatever the edits hold
        d.pcr_box()->setChecked(false);
        QVERIFY(!d.pcr_edit()->isEnabled());
        QVERIFY(!d.src_pcr_edit()->isEnabled());
        d.free_ca_box()->setChecked(true);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        s_program_params_ex out;
        d.get_params(out);
        QCOMPARE(out.in, 2);
        QCOMPARE(out.service_type, 1);
        QCOMPARE(out.service_name, QByteArray("Chan"));
        QVERIFY(out.provider_name.isEmpty());
        QCOMPARE(out.ipn, uint16_t(1));
        QCOMPARE(out.pn, uint16_t(2));
        QCOMPARE(out.ipmt_p, uint16_t(0x100));
        QCOMPARE(out.pmt_p, uint16_t(0x101));
        // fill_required() typed 0x200 and 0x201, but with the box unticked both PIDs come back as
        // 0x1FFF.
        QCOMPARE(out.ipcr_p, uint16_t(0x1FFF));
        QCOMPARE(out.pcr_p, uint16_t(0x1FFF));
        QCOMPARE(out.sdt.free_ca_mode, uint8_t(1));
        QCOMPARE(out.sdt.running_status, uint8_t(4));
    }

    void editing_without_pcr()
    {
        s_program_params_ex p;
        p.in = 1;
        p.service_type = 2;
        p.service_name = "Radio";
        p.provider_name = "Prov";
        p.ipn = 5;
        p.pn = 6;
        p.ipmt_p = 0x30;
        p.pmt_p = 0x31;
        p.pmt_vn = 7;
        // A source PCR PID of 0x1FFF is enough to load the box unticked and both edits empty, even
        // though the output PID beside it is an ordinary 0x40.
        p.ipcr_p = 0x1FFF;
        p.pcr_p = 0x40;
        // Just one of the two EIT flags is set, so boxes wired to the wrong flag would fail the
        // pair of checks below.
        p.sdt.eit_schedule_flag = 1;
        p.sdt.running_status = 2;
        txmuxer_service_dlg d(p, false, 8);
        QCOMPARE(d.windowTitle(), u("Свойства программы"));
        QVERIFY(!d.pcr_box()->isChecked());
        QVERIFY(d.pcr_edit()->text().isEmpty());
        QVERIFY(d.src_pcr_edit()->text().isEmpty());
        QVERIFY(!d.pcr_edit()->isEnabled());
        QVERIFY(!d.src_pcr_edit()->isEnabled());
        QVERIFY(d.eit_schedule_box()->isChecked());
        QVERIFY(!d.eit_pf_box()->isChecked());
        // ticking the box opens both edits, which must then hold PIDs
        d.pcr_box()->setChecked(true);
        QVERIFY(d.pcr_edit()->isEnabled());
        // Both edits are still empty at this point. The comparison covers the start of the message
        // and leaves the rest of its wording open.
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый PID")));
        d.src_pcr_edit()->setText(u("0x50"));
        d.pcr_edit()->setText(u("0x51"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        // A fresh structure, so the values checked below must have been written by get_params()
        // and cannot be left over from p.
        s_program_params_ex out;
        d.get_params(out);
        QCOMPARE(out.ipcr_p, uint16_t(0x50));
        QCOMPARE(out.pcr_p, uint16_t(0x51));
        // The version number is not edited in this test. It has to travel from the constructor's
        // parameters to the result unchanged.
        QCOMPARE(out.pmt_vn, uint8_t(7));
        QCOMPARE(out.service_name, QByteArray("Radio"));
        QCOMPARE(out.provider_name, QByteArray("Prov"));
        QCOMPARE(out.sdt.running_status, uint8_t(2));
        QCOMPARE(out.in, 1);
    }

    void names_over_252_bytes_refused()
    {
        s_program_params_ex p;
        p.service_type = 1;
        // PCR PIDs other than 0x1FFF, unlike in editing_without_pcr(), so that this programme
        // starts with a PCR and the names are what decides the outcome.
        p.ipcr_p = 0x100;
        p.pcr_p = 0x100;
        txmuxer_service_dlg d(p, false, 8);
        d.show();
        fill_required(d);
        // Latin letters take one byte each, so 200 + 53 = 253 is one byte too many, and the 52
        // letters set further down make exactly 252, which passes.
        d.name_edit()->setText(QString(200, QLatin1Char('n')));
        d.provider_edit()->setText(QString(53, QLatin1Char('p')));
        // Focus is parked on the provider first. Otherwise the check that Ok moves it to the name
        // could pass without any move.
        d.provider_edit()->setFocus();
        QCOMPARE(TestSupport::pressOk(d), kTooLong);
        QCOMPARE(d.focusWidget(), d.name_edit());
        d.provider_edit()->setText(QString(52, QLatin1Char('p')));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));

        // The rename dialog takes its names as bytes and applies the same limit. A refused Ok
        // leaves it without a descriptor.
        txmuxer_service_rename_dlg r(1, QByteArray(200, 'n'), QByteArray(53, 'p'));
        QCOMPARE(TestSupport::pressOk(r), kTooLong);
        QVERIFY(!r.descriptor());
    }

    void rename()
    {
        txmuxer_service_rename_dlg r(2, "Radio", "Prov");
        QCOMPARE(r.windowTitle(), u("Переименование программы"));
        QCOMPARE(TestSupport::pressOk(r), u("<accepted>"));
        QVERIFY(r.descriptor());
        // Ok on untouched names still builds a descriptor, so a caller has to ask changed() to
        // learn whether there is anything to apply.
        QVERIFY(!r.changed());
        uint8_t type = 0;
        QByteArray name;
        QByteArray provider;
        // Reading the descriptor back shows that the type given to the constructor and the name
        // were both encoded into it.
        QVERIFY(r.descriptor()->parse_service(&type, &name, &provider));
        QCOMPARE(type, uint8_t(2));
        QCOMPARE(name, QByteArray("Radio"));

        txmuxer_service_rename_dlg c(2, "Radio", "Prov");
        QCOMPARE(c.name_edit()->text(), u("Radio"));
        QCOMPARE(c.provider_edit()->text(), u("Prov"));
        c.provider_edit()->clear();  // an empty provider is allowed
        QCOMPARE(TestSupport::pressOk(c), u("<accepted>"));
        QVERIFY(c.changed());
        c.name_edit()->clear();
        // The press before this one succeeded and produced a descriptor. This refusal must drop
        // it, or the caller could pick up a result that no longer matches the fields.
        QCOMPARE(TestSupport::pressOk(c), u("Введите название программы"));
        QVERIFY(!c.descriptor());
    }

    void adding_a_stream()
    {
        s_stream_params s;
        s.in = 3;  // the programme's input
        txmuxer_stream_dlg d(8, true, s);
        d.show();
        QCOMPARE(d.windowTitle(), u("Добавление нового потока"));
        bool ok = false;
        QCOMPARE(d.input_box()->value(&ok), 3);
        QVERIFY(ok);
        // As in the programme dialog, the expected refusal is asked from the type box itself, and
        // the later press must show that same text.
        QString expected;
        d.type_box()->stream_type(&ok, &expected);
        QVERIFY(!ok);
        QVERIFY(d.src_pid_edit()->text().isEmpty());
        QCOMPARE(TestSupport::pressOk(d), expected);
        QCOMPARE(d.focusWidget(), d.type_box());
        d.type_box()->set_stream_type(0x1B);
        // With the type chosen, both PIDs are still to be filled in. The focus check shows that
        // the source PID is examined before the output one.
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый PID")));
        QCOMPARE(d.focusWidget(), d.src_pid_edit());
        d.src_pid_edit()->setText(u("0x100"));
        d.out_pid_edit()->setText(u("0x200"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(d.stream_params().tp, uint8_t(0x1B));
        QCOMPARE(d.stream_params().in, 3);
        QCOMPARE(d.stream_params().ipid, uint16_t(0x100));
        QCOMPARE(d.stream_params().pid, uint16_t(0x200));

        // An existing stream must pass Ok untouched and return its own values. The source and
        // output PIDs differ, so a mix-up between them would be noticed.
        s_stream_params e;
        e.in = 1;
        e.tp = 4;
        e.ipid = 0x44;
        e.pid = 0x45;
        txmuxer_stream_dlg edit(8, false, e);
        QCOMPARE(edit.windowTitle(), u("Свойства элементарного потока"));
        QCOMPARE(TestSupport::pressOk(edit), u("<accepted>"));
        QCOMPARE(edit.stream_params().tp, uint8_t(4));
        QCOMPARE(edit.stream_params().pid, uint16_t(0x45));
    }
};

QTEST_MAIN(TestProgrammeDialogs)
#include "test_programme_dialogs.moc"
