/*
 * Checks a table editor for bytes: the text form of single bytes and addresses, the table model
 * over the data, the limits on the settings, and the dialog that changes them. Model tests go
 * through the plain item model interface and then compare the editor's bytes, as both work on the
 * same data. Dialog tests trigger the settings action, which opens a modal dialog, so the code
 * that fills in and closes it must be registered first. Message boxes raised by the dialog are
 * handled by a script object that has to exist before the dialog opens.
 */
#include <QtTest>

#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"
#include "gui_base/txhex_edit_widget_p.h"
#include "support/box_script.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QHeaderView>
#include <QToolBar>

using TestSupport::BoxScript;
using TestSupport::whenModal;

namespace {

// Gives each byte its own position as value, so a cut or shifted array shows up in a comparison.
// Values wrap after 255: byte 256 holds 0 again.
QByteArray counting(int n)
{
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char(i);
    return out;
}

// Opens the parameter dialog of `editor`, lets `fill` set its fields, then presses Ok; the
// dialog is cancelled when Ok leaves it open. Returns whether Ok closed it.
bool run_dialog(txhex_edit_widget& editor, const std::function<void(txhex_edit_params_dlg*)>& fill)
{
    bool closed = false;
    // Registered before the action is triggered, because the dialog blocks until it is closed. The
    // lambda refers to local variables, so the dialog has to be finished before this function
    // returns.
    auto watch = whenModal<txhex_edit_params_dlg>([&](txhex_edit_params_dlg* dlg) {
        fill(dlg);
        dlg->accept();
        // accept() may refuse the input and leave the dialog open; its visibility tells the two
        // cases apart.
        closed = !dlg->isVisible();
        // Without this a refused dialog would stay modal and the test would not go on.
        if (!closed)
            dlg->reject();
    });
    editor.findChild<QAction*>("hex_settings_action")->trigger();
    return *watch && closed;
}

}  // namespace

class TestHexEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatByte_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        // Bits are written as two groups of four with a blank between them, and leading zeros are
        // kept.
        QTest::newRow("bits") << 0xA5 << 2 << "1010 0101";
        QTest::newRow("bits of 5") << 5 << 2 << "0000 0101";
        // Decimal has no padding, while hex always has the prefix and two digits.
        QTest::newRow("decimal") << 255 << 10 << "255";
        QTest::newRow("hex") << 0x1F << 16 << "0x1F";
        QTest::newRow("hex zero") << 0 << 16 << "0x00";
        QTest::newRow("other format") << 1 << 8 << "";
    }
    void formatByte()
    {
        QFETCH(int, byte);
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(txhexedit_format_byte(quint8(byte), format), text);
    }

    // The result is an int so that -1 can stand for unreadable text next to the byte values
    // 0..255.
    void parseByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("byte");
        QTest::newRow("hex with prefix") << "0x1f" << 16 << 0x1F;
        QTest::newRow("hex bare") << "1F" << 16 << 0x1F;
        // Read as hex, 100 is 256, one more than a byte can hold.
        QTest::newRow("hex 256") << "100" << 16 << -1;
        QTest::newRow("hex prefix only") << "0x" << 16 << -1;
        // One prefix is taken off; the x of a second one is not a hex digit.
        QTest::newRow("hex two prefixes") << "0x0x1" << 16 << -1;
        // The value is limited, not the length: the leading zeros do no harm.
        QTest::newRow("hex long zeros") << "0x000000FF" << 16 << 0xFF;
        QTest::newRow("bits") << "1111 0000" << 2 << 0xF0;
        QTest::newRow("bits with a 2") << "1112" << 2 << -1;
        // Nine bits make 256, which no longer fits in a byte.
        QTest::newRow("bits nine") << "1 0000 0000" << 2 << -1;
        QTest::newRow("decimal") << "255" << 10 << 255;
        // Blanks are dropped inside the text too, so this reads as 12. int64_from_text() differs
        // here and refuses "1 2".
        QTest::newRow("decimal blanks") << " 1 2 " << 10 << 12;
        QTest::newRow("decimal 256") << "256" << 10 << -1;
        QTest::newRow("decimal negative") << "-1" << 10 << -1;
        QTest::newRow("decimal hex digit") << "1A" << 10 << -1;
        QTest::newRow("decimal prefix") << "0x1" << 10 << -1;
        QTest::newRow("blank") << "  " << 16 << -1;
        QTest::newRow("other format") << "7" << 8 << -1;
    }
    void parseByte()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QFETCH(int, byte);
        QCOMPARE(txhexedit_parse_byte(text, format), byte);
    }

    // Hex addresses have two digits up to 255, four up to 65535, and as many as needed beyond
    // that: 65536 gives five.
    void addressText_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("255") << 255u << 16 << "0xFF";
        QTest::newRow("256") << 256u << 16 << "0x0100";
        QTest::newRow("65535") << 65535u << 16 << "0xFFFF";
        QTest::newRow("65536") << 65536u << 16 << "0x10000";
        QTest::newRow("decimal") << 65536u << 10 << "65536";
        // Addresses have no binary form, unlike the bytes, so format 2 gives an empty text.
        QTest::newRow("other format") << 1u << 2 << "";
    }
    void addressText()
    {
        QFETCH(uint, value);
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(txhexedit_format_address(value, format), text);
    }

    void cellsBeyondTheData()
    {
        // 20 bytes in 16 columns fill row 0 and the first 4 cells of row 1.
        txhex_edit_widget editor(counting(20));
        QAbstractItemModel* m = editor.data_widget()->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 16);
        QCOMPARE(m->headerData(0, Qt::Vertical).toString(), QStringLiteral("0x00"));
        // A row header is the address of the first byte in its row; the address of a cell is the
        // row header plus the column header. Cell (1, 3) is byte 16 + 3 = 19, or 0x13.
        QCOMPARE(m->headerData(1, Qt::Vertical).toString(), QStringLiteral("0x10"));
        QCOMPARE(m->headerData(15, Qt::Horizontal).toString(), QStringLiteral("0x0F"));
        QCOMPARE(m->data(m->index(1, 3)).toString(), QStringLiteral("0x13"));
        QVERIFY(m->flags(m->index(1, 3)) & Qt::ItemIsEditable);
        QVERIFY(!m->data(m->index(1, 3), Qt::BackgroundRole).isValid());
        // Columns 4 to 15 of the last row have no byte behind them. They are grey, empty and
        // disabled, and writing to them must fail rather than lengthen the data.
        for (int c = 4; c < 16; ++c) {
            const QModelIndex cell = m->index(1, c);
            QCOMPARE(m->flags(cell), Qt::NoItemFlags);
            QVERIFY(!m->data(cell).isValid());
            QCOMPARE(m->data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 128));
            QVERIFY(!m->setData(cell, "0x01"));
        }
        // 0x82 is Qt::AlignRight (0x02) together with Qt::AlignVCenter (0x80).
        QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt(), 0x82);
        // Cells of a table have no children, so a valid parent index must give 0 rows and columns.
        QCOMPARE(m->rowCount(m->index(0, 0)), 0);
        QCOMPARE(m->columnCount(m->index(0, 0)), 0);
    }

    void editingCells()
    {
        txhex_edit_widget editor(QByteArray(4, '\0'));
        QAbstractItemModel* m = editor.data_widget()->model();
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        QVERIFY(m->setData(m->index(0, 0), "0x1f"));
        QVERIFY(m->setData(m->index(0, 1), "1F"));
        QVERIFY(!m->setData(m->index(0, 2), "100"));
        // Clearing a cell is refused; it does not set the byte to 0.
        QVERIFY(!m->setData(m->index(0, 3), ""));
        // Writing works through the edit role, which is the default in the calls above; another
        // role is refused even with a valid number.
        QVERIFY(!m->setData(m->index(0, 3), "7", Qt::DisplayRole));
        QCOMPARE(editor.data(), QByteArray::fromHex("1F1F0000"));
        // Only the two accepted edits send a signal.
        QCOMPARE(changed.count(), 2);
    }

    void bitFormat()
    {
        txhex_edit_widget editor(QByteArray(1, '\x05'));
        auto* dw = editor.data_widget();
        // The model gets a pointer to the widget's own bytes, not a copy, which is why the edit
        // below shows up in editor.data(). The 2 selects bits for the cells.
        dw->hex_model()->reset(&dw->bytes(), 2, 16, 16);
        QAbstractItemModel* m = dw->model();
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("0000 0101"));
        QVERIFY(m->setData(m->index(0, 0), "1111 0000"));
        QCOMPARE(editor.data(), QByteArray(1, '\xF0'));
        // The cells widen for the eight digits.
        const QFontMetrics fm(dw->font());
        // One and a half times the width of a sample with eight digits. Multiplying before
        // dividing keeps the integer result exact: 71 gives 106, not 71.
        QCOMPARE(dw->horizontalHeader()->defaultSectionSize(),
                 fm.size(Qt::TextSingleLine, "0000 0000 ").width() * 3 / 2);
    }

    void rowHeadersInHex()
    {
        // 4097 rows are needed for row 4096 to exist. With 16 columns it starts at byte 65536, the
        // first address with five hex digits; row 16 starts at 256.
        txhex_edit_widget editor(QByteArray(4097 * 16, '\0'));
        QAbstractItemModel* m = editor.data_widget()->model();
        QCOMPARE(m->headerData(16, Qt::Vertical).toString(), QStringLiteral("0x0100"));
        QCOMPARE(m->headerData(4096, Qt::Vertical).toString(), QStringLiteral("0x10000"));
    }

    // Each row gives the size, limits, column count and data format before normalize(), then the
    // values expected after it.
    void normalize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<uint>("min");
        QTest::addColumn<uint>("max");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("data_format");
        QTest::addColumn<int>("size_after");
        QTest::addColumn<uint>("max_after");
        QTest::addColumn<int>("columns_after");
        QTest::addColumn<int>("data_format_after");
        QTest::newRow("cut to the maximum") << 300 << 0u << 255u << 16 << 16 << 255 << 255u << 16 << 16;
        QTest::newRow("grown to the minimum") << 3 << 8u << 16u << 64 << 2 << 8 << 16u << 64 << 2;
        // The maximum of 4 is raised to the minimum of 10 first, and the 20 bytes are then cut to
        // that new maximum.
        QTest::newRow("maximum below minimum") << 20 << 10u << 4u << 5 << 10 << 10 << 10u << 5 << 10;
        QTest::newRow("columns not allowed") << 1 << 0u << 16u << 7 << 16 << 1 << 16u << 8 << 16;
        // 8 is not a format for bytes, so it is replaced by 16; 2 and 10 are kept in the rows
        // above.
        QTest::newRow("format not allowed") << 1 << 0u << 16u << 16 << 8 << 1 << 16u << 16 << 16;
    }
    void normalize()
    {
        QFETCH(int, size);
        QFETCH(uint, min);
        QFETCH(uint, max);
        QFETCH(int, columns);
        QFETCH(int, data_format);
        QFETCH(int, size_after);
        QFETCH(uint, max_after);
        QFETCH(int, columns_after);
        QFETCH(int, data_format_after);
        txhex_edit_settings s;
        s.params.min_size = min;
        s.params.max_size = max;
        s.columns = columns;
        s.data_format = data_format;
        // Not valid for addresses, so in each row it has to turn into 16.
        s.address_format = 2;
        // Filled with a value other than zero, so that bytes added by growing can be told from the
        // old ones.
        QByteArray bytes(size, '\x7F');
        s.normalize(bytes);
        QCOMPARE(int(bytes.size()), size_after);
        QCOMPARE(s.params.max_size, max_after);
        QCOMPARE(s.columns, columns_after);
        QCOMPARE(s.data_format, data_format_after);
        QCOMPARE(s.address_format, 16);
        if (size_after > size)
            QCOMPARE(bytes.mid(size), QByteArray(size_after - size, '\0'));
    }

    void builtWithinLimits()
    {
        // The parameters are, in order, whether the size may be edited, the minimum and the
        // maximum size. Data that is too long is cut at the end, both here and in set_data().
        txhex_edit_widget editor(counting(300), txhex_edit_params{true, 0, 255});
        QCOMPARE(editor.data(), counting(255));
        editor.set_data(counting(400));
        QCOMPARE(editor.data().size(), 255);
        // 255 bytes are 15 full rows and one row of 15 bytes.
        QCOMPARE(editor.data_widget()->model()->rowCount(), 16);
        QCOMPARE(editor.findChild<QToolBar*>()->iconSize(), QSize(16, 16));
        QCOMPARE(editor.findChild<QAction*>("hex_settings_action")->text(),
                 QStringLiteral("Параметры редактирования данных"));
    }

    void dialogShowsTheSettings()
    {
        txhex_edit_widget editor(counting(10), txhex_edit_params{false, 0, 100});
        // A failed QCOMPARE returns from the lambda only, so run_dialog() still goes on to close
        // the dialog.
        const bool closed = run_dialog(editor, [](txhex_edit_params_dlg* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Параметры редактирования данных"));
            QCOMPARE(dlg->size_edit()->text(), QStringLiteral("10"));
            // The size is shown but locked, because the editor was built with size editing off.
            QVERIFY(!dlg->size_edit()->isEnabled());
            QCOMPARE(dlg->columns_box()->count(), txhex_edit_settings::allowed_columns().size());
            QCOMPARE(dlg->columns_box()->currentText(), QStringLiteral("16"));
            QCOMPARE(dlg->address_box()->count(), 2);
            QCOMPARE(dlg->data_box()->currentText(), QStringLiteral("Шестнадцатиричный"));
            // Entries are chosen by the number they stand for, not by their position in the box.
            dlg->columns_box()->set_current_int_data(4);
            dlg->data_box()->set_current_int_data(10);
            dlg->address_box()->set_current_int_data(10);
        });
        QVERIFY(closed);
        const txhex_edit_settings& s = editor.data_widget()->settings();
        QCOMPARE(s.columns, 4);
        QCOMPARE(s.data_format, 10);
        QCOMPARE(s.address_format, 10);
        QCOMPARE(s.params.size_editable, false);
        QCOMPARE(s.params.max_size, 100u);
        QAbstractItemModel* m = editor.data_widget()->model();
        // 10 bytes in 4 columns need 3 rows. The last row starts at address 8, so its second cell
        // is byte 9; both are now written in decimal.
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("9"));
        QCOMPARE(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("8"));
    }

    void growAddsZeros()
    {
        // Growing loses nothing, so no confirmation is expected and no script is set up.
        txhex_edit_widget editor(counting(10));
        QVERIFY(run_dialog(editor, [](txhex_edit_params_dlg* dlg) { dlg->size_edit()->setText("12"); }));
        QCOMPARE(editor.data(), counting(10) + QByteArray(2, '\0'));
        QCOMPARE(editor.data_widget()->model()->rowCount(), 1);
        QCOMPARE(editor.data_widget()->model()->data(editor.data_widget()->model()->index(0, 11)).toString(),
                 QStringLiteral("0x00"));
    }

    // Shrinking from 10 to 8 bytes loses data and needs two confirmations. A "no" at either one
    // leaves the dialog open and all 10 bytes in place; `boxes` is the number of questions shown
    // by then.
    void shrinkAsksTwice_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("boxes");
        QTest::newRow("yes, yes") << QStringList{"yes", "yes"} << true << 8 << 2;
        QTest::newRow("yes, no") << QStringList{"yes", "no"} << false << 10 << 2;
        QTest::newRow("no") << QStringList{"no"} << false << 10 << 1;
    }
    void shrinkAsksTwice()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, closed);
        QFETCH(int, size);
        QFETCH(int, boxes);
        txhex_edit_widget editor(counting(10));
        // Has to exist before run_dialog(), since the questions appear while that call is still
        // blocked.
        BoxScript script(answers);
        QCOMPARE(run_dialog(editor, [](txhex_edit_params_dlg* dlg) { dlg->size_edit()->setText("8"); }),
                 closed);
        QCOMPARE(editor.data(), counting(size));
        QCOMPARE(editor.data_widget()->model()->rowCount(), 1);
        // Both texts are listed in the order they appear, and the list is cut to the number of
        // boxes expected in this row.
        const QStringList expected = QStringList{
            "Данные, выходящие за границу 8 байт, будут утеряны.\nВсё равно продолжить?",
            "Подтвердите ещё раз"}.mid(0, boxes);
        QCOMPARE(script.texts(), expected);
    }

    void refusedInput_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("columns");  // -1 for none selected
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // 1048576 is the maximum of an editor built without parameters; 1048577 below is the first
        // size above it.
        const QString range = QStringLiteral("Введите число в диапазоне от 0 до 1048576");
        QTest::newRow("not a number") << "abc" << 16 << 16 << 16 << range << "hex_size";
        QTest::newRow("above the maximum") << "1048577" << 16 << 16 << 16 << range << "hex_size";
        QTest::newRow("negative") << "-1" << 16 << 16 << 16 << range << "hex_size";
        // The size is wrong here as well, but the message is about the columns: they are checked
        // before the size.
        QTest::newRow("no columns") << "abc" << -1 << 16 << 16 << "Выберите количество столбцов в строке"
                                    << "hex_columns";
        QTest::newRow("no address format") << "10" << 16 << -1 << 16 << "Выберите формат представления адресов"
                                           << "hex_address_format";
        QTest::newRow("no data format") << "10" << 16 << 16 << -1 << "Выберите формат представления данных"
                                        << "hex_data_format";
    }
    void refusedInput()
    {
        QFETCH(QString, size);
        QFETCH(int, columns);
        QFETCH(int, address);
        QFETCH(int, data);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        txhex_edit_widget editor(counting(10));
        BoxScript script;
        QString focused;
        const bool closed = run_dialog(editor, [&](txhex_edit_params_dlg* dlg) {
            dlg->size_edit()->setText(size);
            // No entry stands for -1, so that number leaves the box without a selection.
            dlg->columns_box()->set_current_int_data(columns);
            dlg->address_box()->set_current_int_data(address);
            dlg->data_box()->set_current_int_data(data);
            // Presses Ok early so that the focus can be read while the refused dialog is still
            // open. run_dialog() then presses it again, which is why only the first message is
            // compared below.
            dlg->accept();
            // Asks the dialog for its own focus widget, which does not depend on its window being
            // the active one.
            if (QWidget* w = dlg->focusWidget())
                focused = w->objectName();
        });
        QVERIFY(!closed);
        QCOMPARE(script.texts().value(0), message);
        QCOMPARE(focused, focus);
        QCOMPARE(editor.data(), counting(10));
        QCOMPARE(editor.data_widget()->settings().columns, 16);
    }

    void unchangedDialogKeepsTheModel()
    {
        txhex_edit_widget editor(counting(10));
        // Ok without changes must not reset the model, because a reset makes the view drop its
        // selection and current cell.
        QSignalSpy resets(editor.data_widget()->model(), &QAbstractItemModel::modelReset);
        QVERIFY(run_dialog(editor, [](txhex_edit_params_dlg*) {}));
        QCOMPARE(resets.count(), 0);
    }
};

// The widgets need the application object created here, and the moc output must come after the
// class it describes.
QTEST_MAIN(TestHexEditor)
#include "test_hex_editor.moc"
