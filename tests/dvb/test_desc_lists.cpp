// Structure editors of the element-list descriptors (offscreen, boxes answered by the test).
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "dvb/attrs/tiso_edits.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/desc/tags/txdvb_desc49_editor.h"
#include "dvb/desc/tags/txdvb_desc0A_editor_widget.h"
#include "core/xdvb_io_params.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using TestSupport::whenModal;

namespace {

// The registry function hands over a raw pointer; the unique_ptr owns it from here, so a case must
// keep the result alive while it passes get() to an editor.
std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, true, false);
    return d;
}

}  // namespace

// Each case builds its own editor and shares only the code tables filled in initTestCase. Handlers
// for modal windows are set up before the click that opens the window, because click() returns
// only once that window has closed.
class TestDescLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        tiso_3166::rebuild(QStringLiteral("ru"));
        tiso_639::rebuild(QStringLiteral("ru"));
    }

    void language_editor()
    {
        // The first argument is 1 in the cases that edit and 0 in the read-only ones, where the
        // buttons come up disabled.
        txdvb_desc0A_editor_widget e(1, txdvb_ctx_pmt_es, 1);
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x0A));
        QVERIFY(e.load(fresh.get(), false));
        QCOMPARE(e.table()->rowCount(), 1);
        QCOMPARE(e.table()->item(0, 0)->text(), QStringLiteral("zxx"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        // The row made for a fresh descriptor encodes as the letters z, x, x (7a 78 78) followed
        // by audio type 0.
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("7a787800"));

        // 63 rows fit, 64 do not
        auto full = make(0x0A, QByteArray(252, 'a'));
        // A row takes 4 bytes, three for the code and one for the audio type, so 252 bytes give 63
        // rows. A 64th would need 256, more than the one-byte descriptor length can state.
        QVERIFY(e.load(full.get(), false));
        std::unique_ptr<txdvb_desc> big(e.encode(&error, &warning));
        QCOMPARE(int(big->length()), 252);
        // Row indexes start at 0, so index 63 adds the 64th row. It has to be inserted before it
        // can be initialised and given an element.
        e.table()->insertRow(63);
        e.table()->init_row(63);
        e.table()->set_row(63, txdesc0A_element());
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Количество элементов дескриптора не должно превышать 63."));

        // clear leaves no rows
        e.clear();
        // Clearing differs from loading a fresh descriptor, which leaves one row: here the table
        // is empty and encoding is refused.
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
    }

    void language_dialog_upper_case()
    {
        txdvb_desc0A_editor_widget e(1, txdvb_ctx_pmt_es, 1);
        QString question;
        // The upper-case question comes up while the element dialog is being accepted, so its
        // handler has to be waiting before the dialog opens. Answering yes lets the code through
        // as typed.
        auto yes = whenModal<MsgBox>([&](MsgBox* b) {
            question = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>(QStringLiteral("msgbox_yes"))->click();
        });
        auto add = whenModal<txdvb_desc0A_elem_dlg>([](txdvb_desc0A_elem_dlg* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление нового элемента"));
            dlg->code_edit()->setText(QStringLiteral("Eng"));
            dlg->audio_type()->set_value(4);
            dlg->accept();
        });
        e.add_button()->click();
        QVERIFY(*add);
        QVERIFY2(question.startsWith(QStringLiteral("Код содержит символы в верхнем регистре")), qPrintable(question));
        QString error, warning;
        std::unique_ptr<txdvb_desc> d(e.encode(&error, &warning));
        QVERIFY2(d, qPrintable(error));
        // The capital survives: 45 6e 67 is "Eng" with its case unchanged, and 04 is the audio
        // type set in the dialog.
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("456e6704"));
        txdesc0A_audiotype_edit types(0);
        QCOMPARE(types.combo()->count(), 5);
        QCOMPARE(types.combo()->itemText(4).contains(QStringLiteral("Зарезервировано (reserved)")), true);
    }

    void language_read_only()
    {
        txdvb_desc0A_editor_widget e(0, txdvb_ctx_pmt_es, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.edit_button()->isEnabled());
        auto d = make(0x0A, QByteArray::fromHex("656e6700"));
        QVERIFY(e.load(d.get(), false));
        bool opened = false;
        auto none = whenModal<txdvb_desc0A_elem_dlg>([&](txdvb_desc0A_elem_dlg* dlg) { opened = true; dlg->reject(); }, 300);
        // A double click is a second way into the element dialog that does not pass through the
        // disabled buttons, so the signal is emitted directly. If a dialog did open, the handler
        // would reject it rather than leave the test blocked.
        emit e.table()->itemDoubleClicked(e.table()->item(0, 0));
        // Runs the event loop for longer than the 300 ms given to the handler, so a dialog that
        // opens late is still noticed.
        QTest::qWait(400);
        QVERIFY(!opened);
    }

    void country_editor()
    {
        txdvb_desc49_editor e(1, txdvb_ctx_sdt, 1);
        QCOMPARE(e.caption()->text(), QStringLiteral("Страны, где приём сервиса разрешён"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x49));
        e.decode(fresh.get());
        // Unlike the language editor, this one gets no starting row from a fresh descriptor, so
        // encoding fails until a country is added.
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));

        // The top bit of the first byte is the availability flag and the other seven are reserved
        // ones: 7F means denied, FF allowed. The bytes 52 55 53 are "RUS".
        auto denied = make(0x49, QByteArray::fromHex("7F525553"));
        QVERIFY(e.load(denied.get(), false));
        QCOMPARE(e.availability(), txdvb_desc49_editor::denied);
        QCOMPARE(e.caption()->text(), QStringLiteral("Страны, где приём сервиса запрещён"));
        QCOMPARE(e.table()->rowCount(), 1);
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("7f525553"));

        // clear leaves no rows that would encode invented codes
        e.clear();
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));

        e.availability_box()->setCurrentIndex(-1);
        // The table is still empty from the clear above, yet the message is now about
        // availability, so that check comes before the element count.
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Выберите доступность сервиса для списка стран."));
    }

    void country_dialog()
    {
        txdvb_desc49_editor e(1, txdvb_ctx_sdt, 1);
        auto add = whenModal<txdesc49_element_editor>([](txdesc49_element_editor* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление страны"));
            QCOMPARE(dlg->code_edit()->text(), QStringLiteral("RUS"));
            dlg->code_edit()->setText(QStringLiteral("UKR"));
            dlg->accept();
        });
        e.add_button()->click();
        QVERIFY(*add);
        QCOMPARE(e.table()->rowCount(), 1);
        QCOMPARE(iso3166_code_to_qstring(e.table()->row_code(0)), QStringLiteral("UKR"));

        QString box;
        // This handler must be ready before the edit dialog opens, since the refusal box appears
        // inside that dialog's accept().
        auto refused = whenModal<MsgBox>([&](MsgBox* b) {
            box = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>()->click();
        });
        auto edit = whenModal<txdesc49_element_editor>([](txdesc49_element_editor* dlg) {
            dlg->code_edit()->setText(QStringLiteral("U1"));
            dlg->accept();
            // A refused code leaves the dialog open after accept(), so the handler has to reject
            // it itself; otherwise the click on the edit button would not return.
            QVERIFY(dlg->isVisible());
            dlg->reject();
        });
        e.table()->selectRow(0);
        QVERIFY(e.edit_button()->isEnabled());
        e.edit_button()->click();
        QVERIFY(*edit);
        QVERIFY(box.startsWith(QStringLiteral("Введите 3 латинских символа")));

        // The refused edit left the row in place, so it is selected again and deleted to bring the
        // count back to 0.
        e.table()->selectRow(0);
        e.delete_button()->click();
        QCOMPARE(e.table()->rowCount(), 0);
    }

    void read_only_editor()
    {
        txdvb_desc49_editor e(0, txdvb_ctx_sdt, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.availability_box()->isEnabled());
        auto d = make(0x49, QByteArray::fromHex("FF525553"));
        QVERIFY(e.load(d.get(), false));
        // The editor is shown first so that the layout has given the widgets their real sizes
        // before their texts are measured.
        e.show();
        QStringList cut = TestSupport::clippedTexts(&e);
        // The country code header is two lines; the check measures it as one.
        cut.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("QHeaderView \"Код\n")); });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QTEST_MAIN(TestDescLists)
#include "test_desc_lists.moc"
