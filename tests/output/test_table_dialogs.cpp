// The output summary, CAT, NIT and transponder dialogs and the unmapped-PID pair dialog: their
// fields, the order in which accept refuses a field (text and focus), and what they return.
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "output/dialogs/ex_pidpair_dialog.h"
#include "output/dialogs/txmuxer_table_dlgs.h"
#include "support/dialog_press.h"
#include "support/modal_driver.h"

namespace {

// Decodes the literals as UTF-8, so the Cyrillic titles and messages compare correctly only while
// this source is saved as UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Finds a child by object name and returns null when no child of that name is a T. The tests
// dereference the result directly, so the object names are part of what the dialogs must keep.
// Asking for QWidget gives a pointer that compares directly with focusWidget().
template <typename T>
T* edit(QWidget& d, const char* name)
{
    return d.findChild<T*>(QLatin1String(name));
}

// QVERIFY2 returns from this helper alone: a missing edit marks the test failed, yet the calling
// test runs on to its next line.
void set_text(QWidget& d, const char* name, const QString& text)
{
    auto* e = edit<QLineEdit>(d, name);
    QVERIFY2(e, name);
    e->setText(text);
}

// Returns the stored text, markup included, so the expected strings below carry their sup and b
// tags.
QStringList label_texts(QWidget& d)
{
    QStringList out;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

}  // namespace

// Each slot drives a dialog through pressOk, which yields "<accepted>" or the text of the refusal.
// A refused dialog stays usable, so one instance goes through several wrong inputs before it is
// accepted.
class TestTableDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The ids are 16 bits wide: 65536 is 0x10000, one past the largest value, and must be refused
    // rather than cut to 0.
    void transponder_refuses_65536()
    {
        s_transponder_ids ids;
        txmuxer_nit_transponder_dlg d(ids, 8, false, true, nullptr);
        d.show();
        QCOMPARE(d.windowTitle(), u("Добавление нового транспондера"));
        // adding: both edits empty, Ok refused with the edit's own text
        QVERIFY(edit<QLineEdit>(d, "transport_stream_id_edit")->text().isEmpty());
        QVERIFY(edit<QLineEdit>(d, "original_network_id_edit")->text().isEmpty());
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый transport_stream_id")));
        set_text(d, "transport_stream_id_edit", u("65536"));
        set_text(d, "original_network_id_edit", u("1"));
        // Focus is put on the valid field first; otherwise the check after the refusal could pass
        // without the dialog having moved it.
        edit<QLineEdit>(d, "original_network_id_edit")->setFocus();
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый transport_stream_id")));
        // focusWidget() is the child that last took focus inside this dialog, so the check does
        // not depend on the window being active on the desktop.
        QCOMPARE(d.focusWidget(), edit<QWidget>(d, "transport_stream_id_edit"));
        // The first field is now valid in hexadecimal, which lets the check reach the second one,
        // where "x" is no number.
        set_text(d, "transport_stream_id_edit", u("0x22"));
        set_text(d, "original_network_id_edit", u("x"));
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый original_network_id")));
        QCOMPARE(d.focusWidget(), edit<QWidget>(d, "original_network_id_edit"));
        set_text(d, "original_network_id_edit", u("0x3001"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        s_transponder_ids out;
        d.get_params(out);
        QCOMPARE(out.ts_id, uint16_t(0x22));
        QCOMPARE(out.org_net_id, uint16_t(0x3001));
        QCOMPARE(d.input_count(), 8);
    }

    // With the two flags swapped against the adding case, the dialog opens filled in. Values
    // appear as four hex digits, so 0x10 reads "0x0010", and that text must be accepted back
    // unchanged.
    void transponder_editing_shows_values()
    {
        s_transponder_ids ids;
        ids.ts_id = 0x10;
        ids.org_net_id = 0x20;
        txmuxer_nit_transponder_dlg d(ids, 1, true, false, nullptr);
        QCOMPARE(d.windowTitle(), u("Редактирование параметров транспондера"));
        QCOMPARE(edit<QLineEdit>(d, "transport_stream_id_edit")->text(), u("0x0010"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QVERIFY(d.flag());
    }

    // original_network_id comes before the versions: only its error shows.
    void summary_check_order()
    {
        // The fields hold different numbers, 1 to 7, so a value read from or written to the wrong
        // field would show.
        s_summary_out_params_ex p;
        p.ts_id = 1;
        p.org_net_id = 2;
        p.pat_vn = 3;
        p.sdt_vn = 4;
        p.cat_vn = 5;
        p.nit_actual_vn = 6;
        p.nit_other_vn = 7;
        txmuxer_summary_out_dlg d(p, 8);
        d.show();
        QCOMPARE(d.windowTitle(), u("Свойства выходного потока"));
        set_text(d, "original_network_id_edit", u("zz"));
        // Two fields are wrong at once: "zz" is no number and 40 is above 31, the largest 5-bit
        // table version. Which message comes back reveals the order of the checks.
        set_text(d, "PAT_vn_edit", u("40"));
        const QString text = TestSupport::pressOk(d);
        QVERIFY2(text.startsWith(u("Недопустимый original_network_id")), qPrintable(text));
        QCOMPARE(d.focusWidget(), edit<QWidget>(d, "original_network_id_edit"));
        set_text(d, "original_network_id_edit", u("0x0002"));
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимая версия таблицы")));
        QCOMPARE(d.focusWidget(), edit<QWidget>(d, "PAT_vn_edit"));
        // 0x1F is 31, the highest version that fits, so this covers the accepted end of the range.
        set_text(d, "PAT_vn_edit", u("0x1F"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        s_summary_out_params_ex out;
        d.get_params(out);
        QCOMPARE(out.pat_vn, uint8_t(31));
        // Fields the user did not touch must come back with the values the dialog was given.
        QCOMPARE(out.nit_other_vn, uint8_t(7));
        QCOMPARE(out.org_net_id, uint16_t(2));
        // labels and footnote, as the user reads them
        const QStringList labels = label_texts(d);
        for (const char* t : {"PAT", "SDT", "CAT", "NIT-actual", "NIT-other"})
            QVERIFY(labels.contains(u("Версия %1<sup><b>1</b></sup>").arg(u(t))));
        QVERIFY(labels.contains(u("<sup><b>1</b></sup> При загрузке версии таблиц будут увеличены на единицу")));
    }

    // 32 is the first version that no longer fits 5 bits; 0x0A is read as hexadecimal and returned
    // as 10.
    void cat_and_nit()
    {
        txmuxer_cat_properties_dlg cat(9, 8);
        QCOMPARE(cat.windowTitle(), u("Свойства CAT"));
        QVERIFY(label_texts(cat).contains(u("<sup><b>1</b></sup> При загрузке версия CAT будет увеличена на единицу")));
        set_text(cat, "cat_vn_edit", u("32"));
        QVERIFY(TestSupport::pressOk(cat).startsWith(u("Недопустимая версия таблицы")));
        set_text(cat, "cat_vn_edit", u("0x0A"));
        QCOMPARE(TestSupport::pressOk(cat), u("<accepted>"));
        uint8_t v = 0;
        cat.get_version(v);
        QCOMPARE(v, uint8_t(10));

        // One dialog class serves both tables, and the flag decides the name used in the title,
        // the version label and the footnote.
        for (bool actual : {true, false}) {
            const QString t = actual ? u("NIT-actual") : u("NIT-other");
            txmuxer_nit_properties_dlg nit(s_nit_params(2, 0x3001), 8, actual);
            QCOMPARE(nit.windowTitle(), u("Свойства %1").arg(t));
            QVERIFY(label_texts(nit).contains(u("Версия %1<sup><b>1</b></sup>").arg(t)));
            QVERIFY(label_texts(nit).contains(u("<sup><b>1</b></sup> При загрузке версия %1 будет увеличена на единицу").arg(t)));
            // 70000 is above 65535. After the correction the version must still be 2, as only the
            // network id was edited.
            set_text(nit, "network_id_edit", u("70000"));
            QVERIFY(TestSupport::pressOk(nit).startsWith(u("Недопустимый network_id")));
            set_text(nit, "network_id_edit", u("0x3002"));
            QCOMPARE(TestSupport::pressOk(nit), u("<accepted>"));
            s_nit_params out;
            nit.get_params(out);
            QCOMPARE(out.vn, uint8_t(2));
            QCOMPARE(out.network_id, uint16_t(0x3002));
        }
    }

    // Built with 0, the pair has its PCR option off: the box is hidden, and accepting must leave
    // is_pcr at 0 and return the other fields as given.
    void pair_without_pcr_option()
    {
        s_ex_pidpair pair(0);
        pair.in = 1;
        pair.ipid = 0x100;
        pair.pid = 0x200;
        pair.is_runned = 0;
        ExPidpairDialog d(4, false, pair);
        QCOMPARE(d.windowTitle(), u("Редактирование unmapped-PID-а"));
        // The dialog is not shown yet, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the box would appear once the dialog does.
        QVERIFY(!d.pcr_box()->isVisibleTo(&d));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(d.params().is_pcr, uint8_t(0));
        QCOMPARE(d.params().pcr_option, uint8_t(0));
        QCOMPARE(d.params().is_runned, uint8_t(0));
        QCOMPARE(d.params().in, 1);
        QCOMPARE(d.params().ipid, uint16_t(0x100));
    }

    void pair_adding()
    {
        // Built with 1, the pair offers the PCR box, and is_pcr decides whether it starts checked.
        s_ex_pidpair pair(1);
        pair.is_pcr = 1;
        ExPidpairDialog d(4, true, pair);
        d.show();
        QCOMPARE(d.windowTitle(), u("Добавление unmapped-PID-а"));
        QVERIFY(d.pcr_box()->isVisible());
        QVERIFY(d.pcr_box()->isChecked());
        // No input has been chosen and the PIDs are empty, yet the input is reported first; the
        // source PID is complained about once an input is set.
        QCOMPARE(TestSupport::pressOk(d), u("Выберите номер входа"));
        QCOMPARE(d.focusWidget(), d.findChild<txnumbers_combobox*>());
        d.findChild<txnumbers_combobox*>()->setValue(2);
        QVERIFY(TestSupport::pressOk(d).startsWith(u("Недопустимый PID")));
        QCOMPARE(d.focusWidget(), edit<QWidget>(d, "ex_pidpair_src_pid_edit"));
        set_text(d, "ex_pidpair_src_pid_edit", u("0x0100"));
        set_text(d, "ex_pidpair_out_pid_edit", u("0x0010"));
        // Clearing the box changes is_pcr from 1 to 0, while pcr_option stays 1: whether the
        // choice is offered is kept apart from the choice itself.
        d.pcr_box()->setChecked(false);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(d.params().in, 2);
        QCOMPARE(d.params().pid, uint16_t(0x10));
        QCOMPARE(d.params().is_pcr, uint8_t(0));
        QCOMPARE(d.params().pcr_option, uint8_t(1));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(TestTableDialogs)
#include "test_table_dialogs.moc"
