// The remapping options dialog: what Ok refuses (text and focus), what it returns, and the
// defaults button.
#include <QtTest>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "gui_base/msgbox.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "support/dialog_press.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

namespace {

// Turns UTF-8 literals into QString, so Cyrillic titles and messages can be compared with what the
// dialog shows.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Finds a group by its visible title and returns null when there is none. Some tests use the
// result directly, so a changed title must be changed here as well.
QGroupBox* box(QDialog& d, const char* title)
{
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
        if (g->title() == u(title))
            return g;
    return nullptr;
}

// Returns a list, because a text may occur on more than one button. Callers take value(0), which
// is null for an empty list.
QList<QRadioButton*> radios(QGroupBox* g, const char* text)
{
    QList<QRadioButton*> out;
    for (QRadioButton* r : g->findChildren<QRadioButton*>())
        if (r->text() == u(text))
            out << r;
    return out;
}

// Looks an edit up by object name and type together. A wrong T gives null, just like a wrong name.
template <typename T>
T* edit(QDialog& d, const char* name)
{
    return d.findChild<T*>(QLatin1String(name));
}

// Puts the options in a fixed order, flags first and then the ranges, so one comparison covers all
// twelve. The expected lists below depend on this order.
QList<int> fields(const s_remapping_params& o)
{
    return {o.is_pid_remapping, o.pid_use_hash, o.pid_use_source, o.pid_run_for_all,
            o.is_pn_remapping,  o.pn_use_hash,  o.pn_use_source,  o.pn_run_for_all,
            o.min_pid,          o.max_pid,      o.min_pn,         o.max_pn};
}

// Apart from the two switches that turn remapping on, each field differs from its default. A
// control that ignored the options, or a reset that missed a field, would therefore be noticed.
s_remapping_params odd()
{
    s_remapping_params o;
    o.pid_use_hash = 1;
    o.pid_use_source = 0;
    o.pid_run_for_all = 1;
    o.pn_use_hash = 1;
    o.pn_use_source = 0;
    o.pn_run_for_all = 1;
    o.min_pid = 100;
    o.max_pid = 200;
    o.min_pn = 10;
    o.max_pn = 20;
    return o;
}

}  // namespace

class TestRemappingDialog : public QObject
{
    Q_OBJECT

private slots:
    void controlsShowTheOptions()
    {
        txmuxer_remapping_dlg d(odd());
        QCOMPARE(d.windowTitle(), u("Переназначение PID-ов и номеров программ"));
        QGroupBox* pids = box(d, "Переназначить PID-ы");
        QGroupBox* pns = box(d, "Переназначить номера программ");
        // Both groups are used through their pointers from here on, so a missing one has to end
        // the test now.
        QVERIFY(pids && pns);
        QVERIFY(pids->isCheckable() && pids->isChecked());
        QVERIFY(radios(pids, "Использовать хэш-функцию").value(0)->isChecked());
        QVERIFY(radios(pids, "Применить для всех PID-ов").value(0)->isChecked());
        QVERIFY(radios(pns, "Применить для всех номеров").value(0)->isChecked());
        QCOMPARE(edit<txpid_edit>(d, "min_remapping_pid")->value(nullptr, nullptr), 100);
        QCOMPARE(edit<txpn_edit>(d, "max_remapping_pn")->value(nullptr, nullptr), 20);
        QVERIFY(box(d, "Использовать диапазон PID-ов"));
        QVERIFY(box(d, "Использовать диапазон номеров программ"));
        QPushButton* defaults = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == u("По умолчанию"))
                defaults = b;
        QVERIFY(defaults);
        // Enter must not reach this button, or it could throw away the user's settings in place of
        // confirming them.
        QVERIFY(!defaults->isDefault() && !defaults->autoDefault());
        QVERIFY(!defaults->icon().isNull());
        d.show();
        // The clipping check and the picture both need the sizes the layout gives once the window
        // is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList cut = TestSupport::clippedTexts(&d);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // Saving an image does not create folders, so the path has to exist first.
        QDir().mkpath(HEK_BINARY_DIR "/screenshots/offscreen");
        QVERIFY(d.grab().save(HEK_BINARY_DIR "/screenshots/offscreen/remapping_dialog.png"));
    }

    void defaultsThenOk()
    {
        txmuxer_remapping_dlg d(odd());
        // Calls the handler directly in place of clicking the defaults button. The controls are
        // reset at once, but the test reads options() only after Ok.
        d.on_ex_button_click(1);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(fields(d.options()), (QList<int>{1, 0, 1, 0, 1, 0, 1, 0, 32, 8190, 1, 65535}));
    }

    void neitherBoxStaysOpen()
    {
        txmuxer_remapping_dlg d(odd());
        // Either group may be off on its own, as the last test shows. Only with both off is there
        // nothing to do, and Ok asks for a choice.
        box(d, "Переназначить PID-ы")->setChecked(false);
        box(d, "Переназначить номера программ")->setChecked(false);
        QCOMPARE(TestSupport::pressOk(d),
                 u("Выберите действие\n(Установите галочку \"Переназначить PID-ы\" либо "
                   "\"Переназначить номера программ\" либо обе)"));
        // Shows that the refusal did not close the dialog as accepted.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Which edit gets a bad value, what Ok shows, and where the focus goes.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");  // -1: text that is no number, -2: empty
        QTest::addColumn<QString>("message");  // empty: the edit's own error text
        QTest::addColumn<QString>("focus");
        // odd() has a minimum of 100, so 99 is a valid PID but makes the range inverted. Focus
        // goes to the minimum, although the maximum is the edit that was changed.
        QTest::newRow("PID max below min") << "max_remapping_pid" << 99
                                           << u("Недопустимый диапазон PID-ов")
                                           << "min_remapping_pid";
        // The same rule for programme numbers: 9 against the minimum of 10 from odd().
        QTest::newRow("PN max below min") << "max_remapping_pn" << 9
                                          << u("Недопустимый диапазон номеров программ")
                                          << "min_remapping_pn";
        QTest::newRow("min PID not a number") << "min_remapping_pid" << -1 << QString()
                                              << "min_remapping_pid";
        // 31 is also below the minimum of 100, yet the edit's own error is expected. Each edit is
        // therefore checked before the two ends are compared.
        QTest::newRow("max PID below 32") << "max_remapping_pid" << 31 << QString()
                                          << "max_remapping_pid";
        QTest::newRow("min PN 0") << "min_remapping_pn" << 0 << QString() << "min_remapping_pn";
        QTest::newRow("max PN empty") << "max_remapping_pn" << -2 << QString()
                                      << "max_remapping_pn";
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        txmuxer_remapping_dlg d(odd());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The PID and the programme number edits are both found through this shared type, so one
        // function serves all the rows.
        auto* e = d.findChild<txhex_dec_edit*>(field);
        QVERIFY(e);
        // set_value() takes a number, so text that is no number and an empty edit need their own
        // calls.
        if (value == -1)
            e->setText(QStringLiteral("zz"));
        else if (value == -2)
            e->clear();
        else
            e->set_value(value);
        if (message.isEmpty()) {
            // Rows without a message take it from the edit, which is asked before Ok is pressed.
            // Starting with true makes sure that value() really reported the failure.
            bool ok = true;
            e->value(&ok, &message);
            QVERIFY(!ok);
        }
        QCOMPARE(TestSupport::pressOk(d), message);
        QCOMPARE(d.focusWidget(), d.findChild<QWidget*>(focus));
        // The message alone would not show whether the dialog was accepted afterwards.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void equalEndsAccepted()
    {
        txmuxer_remapping_dlg d(odd());
        // A range of one PID is valid: the refusal is for a maximum below the minimum, not for an
        // equal one.
        edit<txpid_edit>(d, "min_remapping_pid")->set_value(100);
        edit<txpid_edit>(d, "max_remapping_pid")->set_value(100);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(d.options().min_pid, uint16_t(100));
        QCOMPARE(d.options().max_pid, uint16_t(100));
    }

    // An unchecked side is not read: a bad PID text passes and the PID fields stay.
    void uncheckedSideKeepsItsFields()
    {
        txmuxer_remapping_dlg d(odd());
        QGroupBox* pids = box(d, "Переназначить PID-ы");
        pids->setChecked(false);
        edit<txpid_edit>(d, "min_remapping_pid")->setText(u("zz"));
        // This choice is on the unchecked side and must be ignored: pid_use_hash stays 1 in the
        // result. The same choice on the programme number side is read and turns pn_use_hash from
        // 1 to 0.
        radios(pids, "Использовать пул PID-ов по порядку").value(0)->setChecked(true);
        QGroupBox* pns = box(d, "Переназначить номера программ");
        radios(pns, "Использовать пул номеров по порядку").value(0)->setChecked(true);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        // Against odd() only two values change, the first (PID remapping off) and the sixth
        // (pn_use_hash). The PID limits stay 100 and 200 in spite of the "zz" in the edit.
        QCOMPARE(fields(d.options()), (QList<int>{0, 1, 0, 1, 1, 0, 0, 1, 100, 200, 10, 20}));
    }
};

QTEST_MAIN(TestRemappingDialog)
#include "test_remapping_dialog.moc"
