/*
 * Tests the table delegates that show and edit numeric DVB fields and non-empty strings, using a
 * real view, model and line edit. Formats binds the number bases for the length of a test, and
 * Table::enter() plays one full edit: open, type, commit, close. The tests then compare the
 * model's data and the valueChanged signals. Formats has to exist before anything asks for a
 * field's text, and each delegate is set on the view before the first edit.
 */
#include <QtTest>

#include "core/xdvb_io_params.h"
#include "gui_base/tdvb_field_delegate.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Sets the three display formats the cells read for the test's lifetime.
struct Formats
{
    xdvb_io_params params;
    Formats(int pid, int pn, int common)
    {
        params.pid_io_format = pid;
        params.prg_num_io_format = pn;
        params.common_dvb_io_format = common;
        // Passes on the address of a member, so a Formats must stay in place while bound. The
        // destructor body unbinds before params itself is destroyed. Two objects alive at once
        // would disturb each other, because the first to go unbinds both.
        xdvb_io_params_bind(&params, nullptr);
    }
    ~Formats() { xdvb_io_params_bind(nullptr, nullptr); }
};

// One column of cells edited through the delegate under test.
struct Table
{
    // Declared before the view so that it is destroyed after it.
    QStandardItemModel model{3, 1};
    QTableView view;
    Table()
    {
        view.setModel(&model);
        view.show();
    }
    QModelIndex cell(int row = 0) { return model.index(row, 0); }
    // Opens the cell's editor, types the text over what it shows, and commits it.
    void enter(const QModelIndex& index, const QString& text, QString* shown = nullptr)
    {
        // A failed QVERIFY in here leaves only this helper, not the calling test, which carries on
        // with its own compares.
        view.setCurrentIndex(index);
        view.edit(index);
        auto* editor = view.findChild<QLineEdit*>();
        QVERIFY(editor);
        if (shown)
            *shown = editor->text();
        editor->setText(text);
        // commitData and closeEditor are the delegate's signals. Invoking them by name makes the
        // view store the text and close the editor, as the Enter key would, but without needing
        // focus.
        QMetaObject::invokeMethod(view.itemDelegateForIndex(index), "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view.itemDelegateForIndex(index), "closeEditor", Q_ARG(QWidget*, editor));
        // The view disposes of a closed editor with deleteLater(). Flushing that now matters for
        // tests that call enter() twice, or findChild() could return the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace

class TestDvbFieldDelegates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueText_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // 8191 is refused and 8190 is the highest PID shown as a number. Hex is padded to four
        // digits, so 256 becomes 0x0100.
        QTest::newRow("PID 8191") << 16 << 8191u << 1 << "invalid PID";
        QTest::newRow("PID 8190 hex") << 16 << 8190u << 1 << "0x1FFE";
        QTest::newRow("PID 8190 dec") << 10 << 8190u << 1 << "8190";
        QTest::newRow("PID 256 hex") << 16 << 256u << 1 << "0x0100";
        // Zero is refused for a programme number but is valid for a transport stream, as a later
        // row shows; both stop at 65535.
        QTest::newRow("programme 0") << 16 << 0u << 2 << "invalid program number";
        QTest::newRow("programme 65535") << 16 << 65535u << 2 << "0xFFFF";
        QTest::newRow("programme 65536") << 10 << 65536u << 2 << "invalid program number";
        QTest::newRow("transport stream 65536") << 16 << 65536u << 3 << "invalid transport stream id";
        QTest::newRow("transport stream 0") << 10 << 0u << 3 << "0";
        QTest::newRow("network 65536") << 16 << 65536u << 4 << "invalid original network id";
        QTest::newRow("network 4660 hex") << 16 << 4660u << 4 << "0x1234";
        // Other kinds have no such upper limit here and are padded to eight digits: 70000 is
        // 0x11170, shown as 0x00011170.
        QTest::newRow("other kind hex") << 16 << 70000u << 5 << "0x00011170";
        QTest::newRow("other kind dec") << 10 << 70000u << 5 << "70000";
    }
    void valueText()
    {
        QFETCH(int, base);
        QFETCH(uint, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // All three formats get the same base, so a row need not know which of them its kind
        // reads.
        Formats formats(base, base, base);
        QCOMPARE(dvb_field_value_text(value, kind), text);
    }

    void pidCellEdits_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<bool>("emitted");
        // Every row starts from a stored 100. Refused or unchanged input must leave 100 in the
        // cell and emit nothing.
        QTest::newRow("unchanged") << 10 << "100" << 100u << false;
        QTest::newRow("hex entry") << 16 << "0x1FFE" << 8190u << true;
        QTest::newRow("hex without prefix") << 16 << "1ffe" << 8190u << true;
        QTest::newRow("decimal entry") << 10 << "8190" << 8190u << true;
        QTest::newRow("null PID refused") << 10 << "8191" << 100u << false;
        QTest::newRow("no number") << 16 << "zz" << 100u << false;
        QTest::newRow("emptied") << 16 << "" << 100u << false;
        QTest::newRow("negative") << 10 << "-1" << 100u << false;
    }
    void pidCellEdits()
    {
        QFETCH(int, base);
        QFETCH(QString, entry);
        QFETCH(uint, stored);
        QFETCH(bool, emitted);
        Formats formats(base, 16, 16);
        Table t;
        // Declared after the table, so it is destroyed before its parent view, which would
        // otherwise try to delete an object on the stack.
        tDvbFieldDelegate delegate(dvb_field_pid, &t.view);
        t.view.setItemDelegate(&delegate);
        // The number lives under Qt::UserRole, not in the display text.
        t.model.setData(t.cell(), 100u, Qt::UserRole);
        QSignalSpy changed(&delegate, &tDvbFieldDelegate::valueChanged);
        QString shown;
        t.enter(t.cell(), entry, &shown);
        QCOMPARE(shown, base == 16 ? QStringLiteral("0x0064") : QStringLiteral("100"));
        QCOMPARE(t.model.data(t.cell(), Qt::UserRole).toUInt(), stored);
        QCOMPARE(changed.count(), emitted ? 1 : 0);
        if (emitted) {
            // The signal carries the cell, the old value and the new one, in that order.
            QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), t.cell());
            QCOMPARE(changed.at(0).at(1).toUInt(), 100u);
            QCOMPARE(changed.at(0).at(2).toUInt(), stored);
        }
    }

    void programmeNumberRange()
    {
        Formats formats(16, 10, 16);
        Table t;
        tDvbFieldDelegate delegate(dvb_field_program_number, &t.view);
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(), 7u, Qt::UserRole);
        t.enter(t.cell(), "65535");
        QCOMPARE(t.model.data(t.cell(), Qt::UserRole).toUInt(), 65535u);
        // Runs against the 65535 just stored: zero is refused and must leave that value, not the
        // initial 7.
        t.enter(t.cell(), "0");
        QCOMPARE(t.model.data(t.cell(), Qt::UserRole).toUInt(), 65535u);
    }

    // A cell without a number reads as 0 and shows its kind's words; the editor then keeps 0.
    void cellWithoutNumber()
    {
        Formats formats(16, 16, 16);
        Table t;
        tDvbFieldDelegate delegate(dvb_field_program_number, &t.view);
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(), QStringLiteral("x"), Qt::UserRole);
        QSignalSpy changed(&delegate, &tDvbFieldDelegate::valueChanged);
        QString shown;
        t.enter(t.cell(), "invalid program number", &shown);
        QCOMPARE(shown, QStringLiteral("invalid program number"));
        QCOMPARE(changed.count(), 0);
    }

    // What the cell draws: the value's text right-aligned, nothing for a row without the field.
    void drawnText()
    {
        Formats formats(16, 16, 16);
        Table t;
        tDvbFieldDelegate delegate(dvb_field_pid, &t.view);
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(0), 256u, Qt::UserRole);
        t.model.setData(t.cell(1), QStringLiteral("x"), Qt::UserRole);
        QStyleOptionViewItem option;
        option.initFrom(&t.view);
        const QFontMetrics fm(t.view.font());
        // The text is checked through the size hint instead of by painting: a cell must be at
        // least as wide as the text it should draw.
        const QSize hex = delegate.sizeHint(option, t.cell(0));
        const QSize none = delegate.sizeHint(option, t.cell(2));
        QVERIFY(hex.width() >= fm.horizontalAdvance(QStringLiteral("0x0100")));
        QVERIFY(none.width() < hex.width());
        // "x" is data but not a number, so it counts as 0, a valid PID drawn as 0x0000. Row 2 has
        // no data at all and stays narrower.
        QVERIFY(delegate.sizeHint(option, t.cell(1)).width() >= fm.horizontalAdvance(QStringLiteral("0x0000")));
    }

    void editorLook()
    {
        tDvbFieldEditor editor(dvb_field_pid);
        QVERIFY(!editor.hasFrame());
        // 0x82 is Qt::AlignRight (0x2) combined with Qt::AlignVCenter (0x80).
        QCOMPARE(int(editor.alignment()), 0x82);
        QCOMPARE(editor.value(), 0u);  // nothing read yet
    }

    void nonVoidText()
    {
        Table t;
        tNonVoidStringDelegate delegate(&t.view);
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(), QStringLiteral("Первый канал"));
        QSignalSpy changed(&delegate, &tNonVoidStringDelegate::valueChanged);
        // Clearing the text is refused: the old name stays and no signal is sent.
        t.enter(t.cell(), "");
        QCOMPARE(t.model.data(t.cell()).toString(), QStringLiteral("Первый канал"));
        QCOMPARE(changed.count(), 0);
        t.enter(t.cell(), "Второй канал");
        QCOMPARE(t.model.data(t.cell()).toString(), QStringLiteral("Второй канал"));
        QCOMPARE(changed.count(), 1);
        // The signal has the same shape as for numeric fields, but a string edit has no numbers to
        // report, so both values are 0.
        QCOMPARE(changed.at(0).at(1).toUInt(), 0u);
        QCOMPARE(changed.at(0).at(2).toUInt(), 0u);
    }
};

QTEST_MAIN(TestDvbFieldDelegates)
#include "test_dvb_field_delegates.moc"
