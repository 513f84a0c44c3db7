// The type lists, the DVB text edit with its code-page dialog and the ISO code edits. The
// code-page dialog is saved under <build>/screenshots/<platform>/.
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QRecursiveMutex>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/names/dvb_names.h"
#include "dvb/widgets/attrs/dvb_cp_combo.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tpushbutton.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString shot_dir()
{
    // The platform name keeps pictures from different Qt platforms apart. A failed mkpath() is not
    // reported here; it shows up when the picture is saved.
    const QString dir =
        QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// Display formats bound for one test and unbound after it.
struct bound_formats
{
    // Binding hands out the addresses of both members. The destructor body runs before the members
    // are destroyed, so they are still alive when the binding is dropped. Tests declare this
    // object ahead of their widgets, which therefore go first.
    xdvb_io_params params;
    QRecursiveMutex lock;
    bound_formats() { xdvb_io_params_bind(&params, &lock); }
    ~bound_formats() { xdvb_io_params_bind(nullptr, nullptr); }
};

}  // namespace

// QtTest runs the private slots in order of declaration, after initTestCase(). A slot whose name
// ends in _data supplies the rows for the slot it is named after, which then runs once per row.
class TestDvbAttrEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        tiso_3166::rebuild(QString());
        tiso_639::rebuild(QString());
        dvb_cp_create_all();
    }

    // The code page box of the string editors.
    void code_page_combo()
    {
        QComboBox box;
        // A leftover item shows that filling replaces the contents: one automatic row plus 13
        // pages gives 14, and a surviving item would make it 15.
        box.addItem("old");
        dvb_cp_fill_combo(&box, true, 5);
        QCOMPARE(box.count(), 14);
        QCOMPARE(box.itemText(0), u("Выбрать автоматически"));
        QCOMPARE(box.itemData(0).toInt(), 0xFFFF);
        const QStringList names = u(
            "ISO/IEC 6937 (Базовая латиница)|ISO/IEC 8859-1 (Западная Европа)|"
            "ISO/IEC 8859-5 (Кириллица)|ISO/IEC 8859-6 (Арабский)|ISO/IEC 8859-7 (Греческий)|"
            "ISO/IEC 8859-8 (Latin/Hebrew)|ISO/IEC 8859-9 (Latin alphabet 5)|"
            "ISO/IEC 8859-10 (Latin alphabet 6)|ISO/IEC 8859-13 (Latin alphabet 7 (Baltic Rim))|"
            "ISO/IEC 8859-14 (Latin alphabet 8 (Celtic))|ISO/IEC 8859-15 (Latin alphabet 9)|"
            "UTF-8 (не рекомендуется)|ISO/IEC 10646 (Unicode) (не рекомендуется)").split('|');
        // The automatic entry takes row 0, so page i sits in row i + 1; ISO/IEC 8859-5 is i = 2
        // and lands in row 3.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(box.itemText(i + 1), names[i]);
            QCOMPARE(box.itemData(i + 1).toInt(), dvb_cp_list()[i]->id());
        }
        QCOMPARE(box.currentData().toInt(), 5);
        // Without the automatic entry 13 rows remain, and an id that no page has must leave
        // nothing selected instead of falling back to the first row.
        dvb_cp_fill_combo(&box, false, 0x1234);
        QCOMPARE(box.count(), 13);
        QCOMPARE(box.currentIndex(), -1);
    }

    // The service icons of the type lists and trees, from the icon store.
    void service_icons()
    {
        for (unsigned t : {1u, 2u, 0x19u})
            for (bool s : {false, true})
                QVERIFY(!dvb_service_type_icon(t, s).isNull());
    }

    void service_type_list()
    {
        bound_formats f;
        // The rows cover 0 to 255, so 300 matches none of them and the box starts without a
        // selection.
        txservice_type_combobox none(300);
        QCOMPARE(none.currentIndex(), -1);
        QCOMPARE(none.count(), 256);
        txservice_type_combobox zero(0);
        QCOMPARE(zero.currentIndex(), 0);
        // Starts as true so that the refusal has to clear it. Type 0 is a real, selected row, yet
        // reading it counts as no choice made.
        bool ok = true;
        QString error;
        zero.service_type(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, u("Выберите тип сервиса"));
        txservice_type_combobox tv(1);
        QCOMPARE(tv.service_type(&ok, &error), 1);
        QVERIFY(ok);
        QCOMPARE(tv.currentText(), u("0x01 %1").arg(dvb_service_type_name(1)));
        // Rows follow the display format from their next drawing on; number edits keep theirs.
        txpid_edit pid(3, 100, u("PID"));
        // Both formats change after the widgets exist. The list builds its row text on request, so
        // 0x19 now reads 25, while the number edit stays at base 16.
        f.params.service_type_io_format = 10;
        f.params.pid_io_format = 10;
        QCOMPARE(tv.itemText(0x19), u("25 %1").arg(dvb_service_type_name(0x19)));
        QCOMPARE(pid.base(), 16);
        // 256 is the first value past the last row and must clear the selection, not keep the
        // earlier type 1.
        tv.set_service_type(256);
        QCOMPARE(tv.currentIndex(), -1);
    }

    void stream_type_list()
    {
        bound_formats f;
        txstream_type_combobox box(0x1B);
        bool ok = false;
        QString error;
        QCOMPARE(box.stream_type(&ok, &error), 0x1B);
        QVERIFY(ok);
        QCOMPARE(box.currentText(), u("0x1B %1").arg(dvb_stream_type_name(0x1B)));
        // As with service types, row 0 can be selected but is refused when read.
        box.set_stream_type(0);
        box.stream_type(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, u("Выберите тип потока"));
    }

    void descriptor_type_list()
    {
        bound_formats f;
        txdesc_type_widget plain(0x43, txdvb_ctx_nit, false, true, true);
        QVERIFY(!plain.filler()->bold_registered);
        QVERIFY(!plain.filler()->coloured);
        const QModelIndex row = plain.model()->index(0x43, 0);
        // An exact comparison, so colour markup in the plain list would fail here.
        QCOMPARE(row.data().toString(),
                 u("0x43 %1 descriptor").arg(dvb_descriptor_tag_name(0x43)));
        bool ok = false;
        QString error;
        QCOMPARE(plain.desc_type(&ok, &error), 0x43);
        QVERIFY(ok);
        // The third argument is true here and false for the plain list; with it, row text carries
        // its colour as markup. The start value 300 is outside the tag range and so reads as no
        // choice.
        txdesc_type_widget rich(300, txdvb_ctx_nit, true, true, true);
        rich.desc_type(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, u("Выберите тип дескриптора"));
        QVERIFY(rich.model()->index(0x43, 0).data().toString().contains(u("#008000")));
        // The model may either have no row 256 or return an empty text for it; both are accepted.
        QVERIFY(!rich.model()->index(256, 0).isValid() ||
                rich.model()->index(256, 0).data().toString().isEmpty());
    }

    void dvb_text_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("cursor");
        // The cursor column is the index of the refused character, here 2 for the third one. Rows
        // that succeed hold -1, which is never compared.
        QTest::newRow("8859-1 refuses Ж") << 1 << u("abЖc") << false << 2;
        QTest::newRow("8859-5 takes Ж") << 5 << u("abЖc") << true << -1;
        QTest::newRow("automatic") << 0xFFFF << u("Жук") << true << -1;
    }
    void dvb_text()
    {
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, cursor);
        txdvbstring_edit edit(u("название сети"), false);
        QCOMPARE(edit.code_page(), uint16_t(0xFFFF));
        edit.set_code_page(uint16_t(page));
        edit.setText(text);
        // Moved to the start so that a later position of 2 can only come from the failed
        // conversion.
        edit.setCursorPosition(0);
        // Begins as the opposite of the expected value, so a call that never sets the flag fails
        // the test.
        bool got = !ok;
        QString error;
        const QByteArray bytes = edit.dvb_bytes(&got, &error);
        QCOMPARE(got, ok);
        if (ok) {
            QVERIFY(!bytes.isEmpty());
        } else {
            QVERIFY(bytes.isEmpty());
            QCOMPARE(error, u("Недопустимый символ 'Ж'.\nПопробуйте выбрать другую кодовую "
                              "страницу DVB (флажки справа)."));
            QCOMPARE(edit.cursorPosition(), cursor);
        }
        // Converting must not alter the chosen page: automatic stays 0xFFFF even after a text has
        // been encoded.
        QCOMPARE(edit.code_page(), uint16_t(page));
    }

    void dvb_text_bytes()
    {
        txdvbstring_edit strict(u("название сети"), false);
        bool ok = true;
        QString error;
        QVERIFY(strict.dvb_bytes(&ok, &error).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(error, u("Введите название сети"));
        txdvbstring_edit loose(true, u("имя"));
        // Blank text gives empty bytes in both edits, so only the flag tells an accepted blank
        // from a refused one.
        QVERIFY(loose.dvb_bytes(&ok, &error).isEmpty());
        QVERIFY(ok);
        // Selector 0x01 is ISO/IEC 8859-5, where 0xB6 is Ж.
        loose.set_dvb_bytes(QByteArray("\x01\xB6", 2));
        QCOMPARE(loose.text(), u("Ж"));
        QCOMPARE(loose.code_page(), uint16_t(5));
        QCOMPARE(loose.dvb_bytes(&ok, &error), QByteArray("\x01\xB6", 2));
        // Empty bytes name no page, so the edit goes from page 5 back to automatic.
        loose.set_dvb_bytes(QByteArray());
        QCOMPARE(loose.code_page(), uint16_t(0xFFFF));
        QCOMPARE(loose.button()->toolTip(), u("Выбор кодовой страницы DVB"));
    }

    void code_page_dialog()
    {
        tdvb_select_cp_dialog dialog(5);
        QCOMPARE(dialog.windowTitle(), u("Выбор кодовой страницы DVB"));
        QVERIFY(dialog.combo());
        QCOMPARE(dialog.combo()->itemText(0), u("Выбрать автоматически"));
        QCOMPARE(dialog.combo()->current_data().toInt(), 5);
        dialog.show();
        // The size and the picture are taken from a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.adjustSize();
        const QStringList cut = TestSupport::clippedTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY(dialog.grab().save(shot_dir() + QStringLiteral("/dvb_select_cp_dialog.png")));
        // Without a choice the dialog stays open with its message.
        dialog.combo()->reset_index_silently();
        QString shown;
        // Set up before accept(), because the message box runs its own event loop inside that call
        // and nothing after it executes until the box closes.
        auto watch = TestSupport::whenModal<MsgBox>([&shown](MsgBox* box) {
            // Joins the text of every label in the box, which is why the check below looks for a
            // part and not for equality.
            for (QLabel* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    shown += l->text();
            box->reject();
        });
        dialog.accept();
        QVERIFY(*watch);
        QVERIFY(shown.contains(u("Выберите тип кодировки")));
        QVERIFY(dialog.isVisible());
        // Row 0 is the automatic entry, so the second accept() closes the same dialog with 0xFFFF.
        dialog.combo()->set_current_index_silently(0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.cp_id(), uint16_t(0xFFFF));
    }

    void code_page_from_button()
    {
        // Declared first and so destroyed last: the edit leaves its parent's child list before the
        // host goes, and the host never deletes an object that lives on the stack.
        QWidget host;
        txdvbstring_edit edit(u("имя"), true, &host);
        auto watch = TestSupport::whenModal<tdvb_select_cp_dialog>([](tdvb_select_cp_dialog* d) {
            const int i = d->combo()->findData(7);
            // If the page is missing, the dialog still has to be closed, or click() would not
            // return.
            if (i < 0) {
                d->reject();
                return;
            }
            d->combo()->set_current_index_silently(i);
            d->accept();
        });
        edit.button()->click();
        QVERIFY(*watch);
        QCOMPARE(edit.code_page(), uint16_t(7));
    }

    void language_code_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("warned");
        // A code of 0 means the text was refused. Otherwise the three ASCII letters are packed
        // with the first one highest: d, e, u are 0x64, 0x65, 0x75 and give 0x646575. Upper case
        // is not folded, so Eng keeps its 0x45 and only raises the warning.
        QTest::newRow("blank") << u("EN ") << 0u << false;
        QTest::newRow("digit") << u("e1g") << 0u << false;
        QTest::newRow("not ascii") << u("eñg") << 0u << false;
        QTest::newRow("two") << u("en") << 0u << false;
        QTest::newRow("upper") << u("Eng") << 0x456E67u << true;
        QTest::newRow("deu") << u("deu") << 0x646575u << false;
    }
    void language_code()
    {
        QFETCH(QString, text);
        QFETCH(uint, code);
        QFETCH(bool, warned);
        tiso_639_2_edit edit;
        edit.setText(text);
        QString hint;
        // Old text shows that a check without a warning empties the string. The hint is expected
        // for each row, valid or not.
        QString warning = u("old");
        QCOMPARE(uint(edit.check_code(&hint, &warning)), code);
        QCOMPARE(hint, u("Введите 3 латинских символа без пробелов в нижнем регистре\nили "
                         "выберите язык из списка"));
        QCOMPARE(warning, warned ? u("Код содержит символы в верхнем регистре") : QString());
    }

    void country_code_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("warned");
        QTest::newRow("UKR") << u("UKR") << 0x554B52u << false;
        // The mirror of the language rule: lower case is kept in the code, 0x75 and 0x6B here, and
        // brings the warning.
        QTest::newRow("lower") << u("ukR") << 0x756B52u << true;
        QTest::newRow("punct") << u("U-R") << 0u << false;
    }
    void country_code()
    {
        QFETCH(QString, text);
        QFETCH(uint, code);
        QFETCH(bool, warned);
        tiso_3166_edit edit;
        edit.setText(text);
        QString hint;
        QString warning;
        QCOMPARE(uint(edit.check_code(&hint, &warning)), code);
        QVERIFY(hint.startsWith(u("Введите 3 латинских символа без пробелов в верхнем регистре")));
        QCOMPARE(warning, warned ? u("Код содержит символы в нижнем регистре") : QString());
    }

    void companion_button()
    {
        QWidget host;
        QPushButton companion(&host);
        tiso_3166_edit edit(&companion, &host);
        QCOMPARE(companion.text(), u("---"));
        QCOMPARE(companion.toolTip(), u("Выбор страны из списка"));
        edit.setText(u("UKR"));
        QCOMPARE(companion.text(), tiso_3166::display_name_of_text(u("UKR")));
        edit.setText(u("QQQ"));
        QCOMPARE(companion.text(), tiso_3166::display_name_of_text(u("QQQ")));
        // Two letters are not a full code, so the button must drop the previous name and show the
        // dashes again.
        edit.setText(u("UK"));
        QCOMPARE(companion.text(), u("---"));
        // Bytes are unpacked from the highest of the three: 0x41 is A, 0x01 is not printable and
        // becomes a question mark, 0x42 is B.
        tiso_edit_set_code(&edit, 0x00410142);
        QCOMPARE(edit.text(), u("A?B"));
        QVERIFY(edit.minimumWidth() > edit.fontMetrics().horizontalAdvance(u(" 0000 ")));
    }
};

QTEST_MAIN(TestDvbAttrEdits)
#include "test_dvb_attr_edits.moc"
