/*
 * Checks the dialog that picks decimal or hexadecimal display for seven groups of DVB numbers.
 * Each slot builds a dialog on its own parameter structure, works the boxes, the menu or accept(),
 * and compares the structure afterwards. Values enter the boxes at construction and go back on
 * accept(). A box without a selection stops that write partway and leaves the dialog open.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "dvb/widgets/attrs/txdvb_io_digformat_dlg.h"
#include "core/xdvb_io_params.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "support/modal_driver.h"

using TestSupport::whenModal;

class TestDigformatDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_and_presets()
    {
        xdvb_io_params p;
        // Only this field leaves its default, so row 1 showing 10 beside row 0 showing 16 proves
        // that the rows read separate fields.
        p.prg_num_io_format = 10;
        txdvb_io_digformat_dlg dlg(&p);
        QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Выбор форматов представления данных"));
        txdvb_io_digformat_widget* w = dlg.format_widget();
        QVERIFY(w);
        QCOMPARE(w->title(), QString::fromUtf8("Форматы представления данных"));
        QCOMPARE(w->box(0)->currentData().toInt(), 16);
        QCOMPARE(w->box(1)->currentData().toInt(), 10);
        QCOMPARE(w->box(0)->count(), 2);
        QCOMPARE(w->box(0)->itemText(0), QString::fromUtf8("Десятичный"));
        QCOMPARE(w->box(0)->itemText(1), QString::fromUtf8("Шестнадцатиричный"));
        QStringList labels;
        // Going through the buddies ties each caption to its row number; a label without a buddy
        // would shorten the list.
        for (int row = 0; row < txdvb_io_digformat_widget::row_count; ++row) {
            const auto all = w->findChildren<QLabel*>();
            for (QLabel* l : all)
                if (l->buddy() == w->box(row))
                    labels << l->text();
        }
        QCOMPARE(labels, QString::fromUtf8("PID-ы|Номера программ|Типы сервисов|Типы потоков|"
                                           "Типы дескрипторов|CA_ID|Остальные параметры")
                             .split('|'));
        QCOMPARE(dlg.set_all_button()->text(), QString::fromUtf8("Установить всё в"));
        const QList<QAction*> menu = dlg.set_all_button()->menu()->actions();
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu[0]->text(), QString::fromUtf8("Шестнадцатиричный формат"));
        QCOMPARE(menu[1]->text(), QString::fromUtf8("Десятичный формат"));
    }

    void set_all_and_accept()
    {
        xdvb_io_params p;
        // The dialog has no row for this field, so accept() must leave it alone.
        p.last_lang_code = 0x656E67;
        txdvb_io_digformat_dlg dlg(&p);
        dlg.set_all_button()->menu()->actions()[1]->trigger();
        for (int row = 0; row < txdvb_io_digformat_widget::row_count; ++row)
            QCOMPARE(dlg.format_widget()->box(row)->currentText(), QString::fromUtf8("Десятичный"));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(p.pid_io_format, 10);
        QCOMPARE(p.common_dvb_io_format, 10);
        QCOMPARE(p.last_lang_code, 0x656E67);
        dlg.on_all_hex();
        QCOMPARE(dlg.format_widget()->box(6)->currentData().toInt(), 16);
    }

    void missing_selection_keeps_dialog_open()
    {
        xdvb_io_params p;
        p.stream_type_io_format = 8;  // no box item carries it
        txdvb_io_digformat_dlg dlg(&p);
        dlg.show();
        QCOMPARE(dlg.format_widget()->box(3)->currentIndex(), -1);
        // Changed after construction, so box 0 still holds 16; finding 16 here again later proves
        // that row 0 was written before row 3 failed.
        p.pid_io_format = 10;  // the boxes read before the gap are written
        QString shown;
        auto ran = whenModal<MsgBox>([&](MsgBox* box) {
            shown = box->findChild<QLabel*>("msgbox_text")->text();
            box->reject();
        });
        dlg.accept();
        QVERIFY(*ran);
        QCOMPARE(shown, QString::fromUtf8("Выберите формат представления типов потоков"));
        // QDialog::Rejected is also 0, so the result alone could not tell a refused accept() from
        // a closed dialog.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(p.pid_io_format, 16);
        QCOMPARE(p.stream_type_io_format, 8);
        QCOMPARE(dlg.focusWidget(), dlg.format_widget()->box(3));
    }
};

QTEST_MAIN(TestDigformatDlg)
#include "test_digformat_dlg.moc"
