// The country and language choice dialogs: sorted, centred on the current code, a choice
// required, and the last choice kept in the display settings.
#include <QtTest>

#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRecursiveMutex>

#include "core/xdvb_io_params.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/widgets/iso/tiso_dialogs.h"
#include "gui_base/msgbox.h"
#include "support/modal_driver.h"

using TestSupport::whenModal;

namespace {

// Packs the characters with the first in the highest byte: "UKR" becomes 0x554B52. The dialogs
// take and return codes in this form.
uint32_t pack(const char* s)
{
    uint32_t c = 0;
    for (; *s; ++s)
        c = (c << 8) | uint8_t(*s);
    return c;
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class TestIsoDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds both code tables before a dialog reads them; the row count and the codes expected
    // below rest on this.
    void initTestCase()
    {
        tiso_3166::rebuild(QString());
        tiso_639::rebuild(QString());
    }

    void dialog_sorted_and_centred()
    {
        tiso_3166_dlg dlg(pack("UKR"));
        // At this height the 244 rows cannot all be visible, so the current row has to be scrolled
        // to the middle for the centring check to hold.
        dlg.resize(600, 300);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), u("Выбор страны"));
        QVERIFY(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
        tiso_table_view* view = dlg.view();
        QAbstractItemModel* m = view->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u("Код"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u("Название страны"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u("Название страны по-английски"));
        QCOMPARE(m->rowCount(), 244);
        // Neighbouring names are compared by the locale's rules, as plain character order would
        // misplace some Cyrillic letters.
        for (int r = 1; r < m->rowCount(); ++r)
            QVERIFY(m->index(r - 1, 1).data().toString().localeAwareCompare(
                        m->index(r, 1).data().toString()) <= 0);
        QCOMPARE(view->current_code_text(), u("UKR"));
        const QRect cell = view->visualRect(view->currentIndex());
        const int middle = view->viewport()->height() / 2;
        // Scrolling may not land exactly on the middle, so a distance of up to one row height is
        // accepted.
        QVERIFY2(qAbs(cell.center().y() - middle) <= cell.height(), "not centred");
        const QModelIndex code = m->index(0, 0);
        QCOMPARE(code.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        const QFont face = code.data(Qt::FontRole).value<QFont>();
        QCOMPARE(face.styleHint(), QFont::TypeWriter);
        QVERIFY(QFontInfo(face).fixedPitch());
        // The code font is a quarter larger than the view's: 8 points would become 10.
        QCOMPARE(face.pointSizeF(), view->font().pointSizeF() * 5 / 4);
        // a click on a header sorts by that column
        view->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
        QCOMPARE(m->index(0, 0).data().toString(), u("ZWE"));
        // Sorting moves the rows, but the current one stays with its code and not with its row
        // number.
        QCOMPARE(view->current_code_text(), u("UKR"));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.code(), pack("UKR"));
    }

    void dialog_needs_a_row()
    {
        // No row has this code, so the dialog opens without a current row.
        tiso_639_2_dlg dlg(pack("qqq"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), u("Выбор языка"));
        QCOMPARE(dlg.view()->model()->headerData(2, Qt::Horizontal).toString(),
                 u("Название языка (группы языков) по-английски"));
        QVERIFY(dlg.view()->current_code_text().isEmpty());
        QString shown;
        // Set up before accept(), because the message box blocks there until this callback rejects
        // it. The text is read from the box's non-empty label, and *watch tells afterwards that
        // the callback ran.
        auto watch = whenModal<MsgBox>([&](MsgBox* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    shown = l->text();
            box->reject();
        });
        dlg.accept();
        QVERIFY(*watch);
        QCOMPARE(shown, u("Выберите язык"));
        // A refused accept leaves the dialog open and its code at 0.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.code(), 0u);
        // a double click without a code does nothing
        dlg.on_double_clicked(QModelIndex());
        QVERIFY(dlg.isVisible());
        dlg.view()->select_code(pack("eng"));
        dlg.on_double_clicked(dlg.view()->currentIndex());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.code(), pack("eng"));
    }

    void choose_with_settings()
    {
        xdvb_io_params params;
        QRecursiveMutex lock;
        xdvb_io_params_bind(&params, &lock);
        // The bit above the three letters makes the stored number differ from the plain code of
        // RUS, so the dialog must open with no current row.
        params.last_country_code = 0x1000000 | int32_t(pack("RUS"));
        // Starts as a text that no row has, so the empty string expected below proves that the
        // callback assigned it.
        QString current = u("?");
        auto watch = whenModal<tiso_3166_dlg>([&](tiso_3166_dlg* dlg) {
            current = dlg->view()->current_code_text();
            dlg->view()->select_code(pack("GBR"));
            dlg->accept();
        });
        // Blocks until the callback above has chosen GBR and accepted. The choice is returned as
        // text and also stored in params as its packed number, without the extra high bit.
        QCOMPARE(tiso_3166_dlg::choose_code_text(QString(), nullptr), u("GBR"));
        QVERIFY(*watch);
        QCOMPARE(current, QString());
        QCOMPARE(uint(params.last_country_code), pack("GBR"));

        // the text wins over the stored code; a cancel keeps the stored one
        params.last_lang_code = int32_t(pack("rus"));
        auto cancel = whenModal<tiso_639_2_dlg>([&](tiso_639_2_dlg* dlg) {
            current = dlg->view()->current_code_text();
            dlg->reject();
        });
        // The text asks for ukr while params holds rus, so the row seen in the callback tells
        // which of them was used. Cancelling returns an empty text.
        QCOMPARE(tiso_639_2_dlg::choose_code_text(u("ukr"), nullptr), QString());
        QVERIFY(*cancel);
        QCOMPARE(current, u("ukr"));
        QCOMPARE(uint(params.last_lang_code), pack("rus"));
        // Unbinds the local params and lock before they are destroyed.
        xdvb_io_params_bind(nullptr, nullptr);
    }
};

QTEST_MAIN(TestIsoDialogs)
#include "test_iso_dialogs.moc"
