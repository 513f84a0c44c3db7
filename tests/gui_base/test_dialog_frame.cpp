/*
 * Tests the dialog base classes and the dialogs built on them, by creating real widgets, clicking
 * or pressing keys, and comparing result codes, visibility and recorded callbacks. The frame tests
 * use HookDialog, whose fields feed the virtual hooks; the fields must be filled before
 * create_layout(), because the layout is built from what the hooks return. make_dialog() keeps
 * that order for the mask tests, while row() and its two helpers read the finished button row back
 * out of the grid. The selection and report dialogs are tested directly, including the nested
 * message box that one of them opens.
 */
#include <QtTest>

#include "gui_base/msgbox.h"
#include "gui_base/selection_dialog.h"
#include "gui_base/tdialog.h"
#include "gui_base/text_report_dialog.h"
#include "gui_base/ttableview.h"
#include "support/modal_driver.h"
#include "gui_base/tstandardbutton.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <QHeaderView>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

using TestSupport::whenModal;

namespace {

// A dialog whose hooks the test sets before create_layout().
class HookDialog : public txdialog
{
public:
    // Tells two cases apart that both carry mask 0: false falls through to the base class and its
    // stock buttons, true hands over an explicitly empty mask.
    bool custom_mask = false;
    int mask = 0;
    QList<ex_button> left;
    QList<ex_button> right;
    // Null means no main area. The layout and the widget can both be set, and main_area() checks
    // which one is used then.
    QLayout* layout_hook = nullptr;
    QWidget* widget_hook = nullptr;
    // Fills up only when the base class calls the click hook. Buttons that accept or reject the
    // dialog are expected to leave it empty, so an empty list is itself something the tests check.
    QList<int> std_clicks;
    QList<int> ex_clicks;

    std_button_set std_buttons() override
    {
        if (!custom_mask)
            return txdialog::std_buttons();
        return {mask, 0, 1};
    }
    QList<ex_button> ex_buttons_left() override { return left; }
    QList<ex_button> ex_buttons_right() override { return right; }
    QLayout* main_layout() override { return layout_hook; }
    QWidget* main_widget() override { return widget_hook; }
    void on_std_button_clicked(int v) override { std_clicks << v; }
    void on_ex_button_click(int id) override { ex_clicks << id; }

    // Takes the first QHBoxLayout nested directly in the grid as the button row. A layout_hook
    // that is itself a QHBoxLayout could be mistaken for it, which is why main_area() uses a
    // QVBoxLayout. Before create_layout() there is no grid, the loop does not run and the result
    // is null.
    QHBoxLayout* row() const
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        for (int i = 0; grid && i < grid->count(); ++i)
            if (auto* r = qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout()))
                return r;
        return nullptr;
    }
    // The row as text: "|" for a stretch, the caption (or object name) for a button.
    QStringList row_items() const
    {
        // A missing row gives an empty list, while a row without buttons gives a list holding just
        // "|", so the two cannot be confused in a compare. Items that are neither a stretch nor a
        // button are left out.
        QStringList out;
        QHBoxLayout* r = row();
        for (int i = 0; r && i < r->count(); ++i) {
            QLayoutItem* it = r->itemAt(i);
            if (it->spacerItem())
                out << QStringLiteral("|");
            else if (auto* b = qobject_cast<QAbstractButton*>(it->widget()))
                out << (b->objectName().isEmpty() ? b->text() : b->objectName());
        }
        return out;
    }
    // Left-to-right order is kept and the stretch and any plain QPushButton are skipped, so index
    // i here matches defaultIndex and outcomes[i] in the mask table.
    QList<tstandardbutton*> std_row_buttons() const
    {
        QList<tstandardbutton*> out;
        QHBoxLayout* r = row();
        for (int i = 0; r && i < r->count(); ++i)
            if (auto* b = qobject_cast<tstandardbutton*>(r->itemAt(i)->widget()))
                out << b;
        return out;
    }
};

// Negative so that they cannot collide with the button values that share the outcomes list: a
// positive entry there means the click reaches the hook with that value.
enum Outcome { Accepts = -1, Rejects = -2 };

// With custom false the mask is stored but has no effect, because std_buttons() then asks the base
// class. Changing a hook field on the returned dialog comes too late for its layout.
std::unique_ptr<HookDialog> make_dialog(int mask, bool custom)
{
    auto d = std::make_unique<HookDialog>();
    d->custom_mask = custom;
    d->mask = mask;
    d->create_layout();
    return d;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. QFETCH finds a column by its name and type, so both must agree
// between the two.
class TestDialogFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standard_button_table_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");

        // Captions are narrow literals and go through fromUtf8, or the Cyrillic text would depend
        // on the default conversion. The icon is cast because the column is declared as int.
        const auto row = [](const char* name, int v, const char* caption, QStyle::StandardPixmap icon) {
            QTest::newRow(name) << v << QString::fromUtf8(caption) << int(icon);
        };
        // Stands for a button without a picture of its own. Such rows still demand exactly this
        // pixmap, so an empty icon would not pass unless the style has none for it either.
        const auto none = QStyle::SP_TitleBarMenuButton;
        // Captions do not identify a button: value 0 and No both read "Нет", and Ok and Yes both
        // read "Да". Code that needs to know which button it has must use the value.
        row("none", 0, "Нет", none);
        row("Ok", 0x400, "Да", QStyle::SP_DialogOkButton);
        row("Save", 0x800, "Сохранить", QStyle::SP_DialogSaveButton);
        row("SaveAll", 0x1000, "Сохранить всё", none);
        row("Open", 0x2000, "Открыть", QStyle::SP_DialogOpenButton);
        row("Yes", 0x4000, "Да", QStyle::SP_DialogYesButton);
        row("YesToAll", 0x8000, "Да и для всех", none);
        row("No", 0x10000, "Нет", QStyle::SP_DialogNoButton);
        row("NoToAll", 0x20000, "Нет и для всех", none);
        row("Abort", 0x40000, "Прервать", none);
        row("Retry", 0x80000, "Повтор", none);
        row("Ignore", 0x100000, "Игнорировать", none);
        row("Close", 0x200000, "Закрыть", QStyle::SP_DialogCloseButton);
        row("Cancel", 0x400000, "Отмена", QStyle::SP_DialogCancelButton);
        row("Discard", 0x800000, "Отказаться", QStyle::SP_DialogDiscardButton);
        row("Help", 0x1000000, "Помощь", QStyle::SP_DialogHelpButton);
        row("Apply", 0x2000000, "Применить", QStyle::SP_DialogApplyButton);
        row("Reset", 0x4000000, "Сброс", QStyle::SP_DialogResetButton);
        row("RestoreDefaults", 0x8000000, "Восстановить по умолчанию", none);
        // One bit outside either end of the range: 0x200 is half of Ok and 0x10000000 is twice
        // RestoreDefaults. The button keeps its value but gets an empty caption.
        row("below Ok", 0x200, "", none);
        row("above RestoreDefaults", 0x10000000, "", none);
    }
    void standard_button_table()
    {
        QFETCH(int, value);
        QFETCH(QString, caption);
        QFETCH(int, icon);

        tstandardbutton b(value);
        QCOMPARE(b.standard_button(), value);
        QCOMPARE(b.text(), caption);
        QCOMPARE(tstandardbutton::standard_text(value), caption);
        // QIcon has no equality operator, so both icons are rendered at 16 by 16 and compared
        // pixel by pixel.
        const QImage want = QApplication::style()
                                ->standardIcon(QStyle::StandardPixmap(icon))
                                .pixmap(16, 16)
                                .toImage();
        QCOMPARE(b.icon().pixmap(16, 16).toImage(), want);
        // A QPushButton without a dialog above it is not auto-default unless told so. This one has
        // no parent, so the check proves the class switches it on itself.
        QVERIFY(b.autoDefault());
    }

    void captions_translate_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("english");
        // Ok and Yes share the source caption "Да" but must come out as "OK" and "Yes", so the
        // lookup has to tell them apart by more than the source text.
        QTest::newRow("Ok") << 0x400 << "OK";
        QTest::newRow("Yes") << 0x4000 << "Yes";
        QTest::newRow("No") << 0x10000 << "No";
        QTest::newRow("Cancel") << 0x400000 << "Cancel";
        QTest::newRow("Save") << 0x800 << "Save";
        QTest::newRow("Close") << 0x200000 << "Close";
        QTest::newRow("RestoreDefaults") << 0x8000000 << "Restore Defaults";
    }

    void captions_translate()
    {
        QFETCH(int, value);
        QFETCH(QString, english);
        QTranslator tr;
        // The catalogue is read from a Qt resource, so a binary built without it stops here
        // instead of failing later with untranslated captions.
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&tr);
        // Both texts are taken while the translator is installed and compared after it is removed.
        // A failed QCOMPARE returns at once, and would otherwise skip the removal.
        const QString text = tstandardbutton::standard_text(value);
        const QString shown = tstandardbutton(value).text();
        QCoreApplication::removeTranslator(&tr);
        QCOMPARE(text, english);
        QCOMPARE(shown, english);
    }

    void no_context_help_button()
    {
        // The hint is requested explicitly, so the constructor has to strip it even when the
        // caller asks for it, not just leave it out of its defaults.
        tdialog d(nullptr, Qt::Dialog | Qt::WindowContextHelpButtonHint);
        QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));
        txdialog x(nullptr, Qt::Dialog | Qt::WindowContextHelpButtonHint);
        QVERIFY(!(x.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void center_over()
    {
        QWidget host;
        // Odd sizes pin down the rounding. If the dialog were 174 wide, the offset would be (601 -
        // 174) / 2 = 213, with the half pixel dropped.
        host.setGeometry(100, 50, 601, 401);
        tdialog d;
        auto* l = new QVBoxLayout(&d);
        auto* content = new QLabel(QStringLiteral("содержимое"));
        content->setFixedSize(151, 77);
        l->addWidget(content);
        d.center_over(&host);
        const QRect own = d.frameGeometry();
        const QRect outer = host.frameGeometry();
        // The dialog has never been shown, so center_over() has to give it its final size before
        // working out the position; centring with an older size would leave it off centre once
        // resized.
        QCOMPARE(own.size(), d.sizeHint().expandedTo(d.minimumSizeHint()));
        QCOMPARE(own.x(), outer.left() + (outer.width() - own.width()) / 2);
        QCOMPARE(own.y(), outer.top() + (outer.height() - own.height()) / 2);
        const QPoint before = d.pos();
        d.center_over(nullptr);  // only adopts the size
        QCOMPARE(d.pos(), before);
    }

    // The button-mask table: row content, default button and what each button does.
    void button_masks_data()
    {
        // row is the text from row_items(), stretch included. defaultIndex counts buttons only, so
        // 0 is the one right after the stretch and -1 means no default. outcomes has one entry per
        // button, in the same order.
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QList<int>>("outcomes");

        const QString s = QStringLiteral("|");
        // custom is false, so the 0 is never used and the row shows the base class's own choice of
        // buttons.
        QTest::newRow("defaults") << false << 0 << QStringList{s, "Да", "Отмена"} << 0
                                  << QList<int>{Accepts, Rejects};
        QTest::newRow("Cancel only") << true << 0x400000 << QStringList{s, "Отмена"} << 0
                                     << QList<int>{Rejects};
        // 0x14000 is 0x4000 | 0x10000, Yes and No. Buttons appear from the lowest bit to the
        // highest, here as in the other rows with several bits.
        QTest::newRow("Yes|No") << true << 0x14000 << QStringList{s, "Да", "Нет"} << 0
                                << QList<int>{Accepts, Rejects};
        QTest::newRow("Close|Apply") << true << 0x2200000 << QStringList{s, "Закрыть", "Применить"}
                                     << 0 << QList<int>{Rejects, 0x2000000};
        // Save is first in the row but does not close the dialog, so it is passed over and Cancel
        // becomes the default. In every row here the default is the first button that accepts or
        // rejects, and there is none if no button does.
        QTest::newRow("Save|Cancel") << true << 0x400800 << QStringList{s, "Сохранить", "Отмена"}
                                     << 1 << QList<int>{0x800, Rejects};
        QTest::newRow("Ok|Close|Cancel") << true << 0x600400
                                         << QStringList{s, "Да", "Закрыть", "Отмена"} << 0
                                         << QList<int>{Accepts, Rejects, Rejects};
        QTest::newRow("mask 0") << true << 0 << QStringList{s} << -1 << QList<int>{};
        // 0x201 is 0x200 | 0x1. Bits below Ok still produce buttons, without a caption, and their
        // values go to the click hook like those of Save or Apply.
        QTest::newRow("bits below Ok") << true << 0x201 << QStringList{s, "", ""} << -1
                                       << QList<int>{0x1, 0x200};
        // Bits 28 to 31 produce no button, which leaves 0x400. With bit 31 set the mask is
        // negative as an int, so code that walks the bits must cope with the sign.
        QTest::newRow("bits above RestoreDefaults ignored")
            << true << int(0xF0000400u) << QStringList{s, "Да"} << 0 << QList<int>{Accepts};
        // 0x0C000000 is 0x4000000 | 0x8000000. Reset has the lower bit and so comes first,
        // whatever order the row's name suggests.
        QTest::newRow("RestoreDefaults|Reset") << true << 0x0C000000
                                               << QStringList{s, "Сброс", "Восстановить по умолчанию"}
                                               << -1 << QList<int>{0x4000000, 0x8000000};
    }
    void button_masks()
    {
        QFETCH(bool, custom);
        QFETCH(int, mask);
        QFETCH(QStringList, row);
        QFETCH(int, defaultIndex);
        QFETCH(QList<int>, outcomes);

        auto d = make_dialog(mask, custom);
        QCOMPARE(d->row_items(), row);
        const QList<tstandardbutton*> buttons = d->std_row_buttons();
        // Also guards the loops below, which use the same index for both lists.
        QCOMPARE(buttons.size(), outcomes.size());
        for (int i = 0; i < buttons.size(); ++i) {
            // Checked before the dialog is shown, because Qt may promote an auto-default button on
            // show or on a focus change, which would hide a missing default in the -1 rows.
            QCOMPARE(buttons[i]->isDefault(), i == defaultIndex);
            QCOMPARE(buttons[i]->parentWidget(), d.get());
        }

        for (int i = 0; i < outcomes.size(); ++i) {
            // Each click needs its own dialog, since accepting or rejecting closes it and leaves a
            // result behind.
            auto fresh = make_dialog(mask, custom);
            fresh->show();
            // A new dialog's result is 0, the same as Rejected. With 42 in place, a click that
            // does nothing can no longer pass for a rejection, and a changed result shows up in
            // the default branch.
            fresh->setResult(42);
            fresh->std_row_buttons().at(i)->click();
            switch (outcomes[i]) {
            case Accepts:
                QCOMPARE(fresh->result(), int(QDialog::Accepted));
                QVERIFY(!fresh->isVisible());
                break;
            case Rejects:
                QCOMPARE(fresh->result(), int(QDialog::Rejected));
                QVERIFY(!fresh->isVisible());
                break;
            // The entry is a button value: the dialog stays open, the result is untouched and the
            // hook hears of the click exactly once. For Save|Cancel with i = 0, std_clicks must be
            // {0x800}.
            default:
                QCOMPARE(fresh->result(), 42);
                QVERIFY(fresh->isVisible());
                QCOMPARE(fresh->std_clicks, QList<int>{outcomes[i]});
                break;
            }
        }
    }

    void keys_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // 0x400400 is Ok | Cancel, spelled out because keys() builds its dialogs with custom set
        // to true and so never gets the base class's set.
        QTest::newRow("default Enter") << 0x400400 << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("default Escape") << 0x400400 << int(Qt::Key_Escape) << int(QDialog::Rejected);
        // Enter presses the default button even when that button rejects, so with Cancel alone it
        // ends in Rejected, just as Escape would.
        QTest::newRow("Cancel only Enter") << 0x400000 << int(Qt::Key_Return)
                                           << int(QDialog::Rejected);
        // Key_Enter is the keypad key and Key_Return the main one; using both makes sure that
        // either reaches the default button.
        QTest::newRow("Yes|No Enter") << 0x14000 << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Close|Apply Enter") << 0x2200000 << int(Qt::Key_Return)
                                           << int(QDialog::Rejected);
    }
    void keys()
    {
        QFETCH(int, mask);
        QFETCH(int, key);
        QFETCH(int, result);
        auto d = make_dialog(mask, true);
        d->show();
        d->setResult(42);
        // The key goes to the dialog itself, not to the focused button, so it is the dialog's own
        // handling of Enter and Escape that is exercised.
        QTest::keyClick(d.get(), Qt::Key(key));
        QCOMPARE(d->result(), result);
        QVERIFY(!d->isVisible());
        QVERIFY(d->std_clicks.isEmpty());
    }

    // Focus moving to another button and away again must not lose the default button.
    void default_survives_focus_moves()
    {
        auto d = make_dialog(0x400400, true);
        d->show();
        d->activateWindow();
        // A widget only reports hasFocus() in an active window, so the focus checks below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        const auto buttons = d->std_row_buttons();
        // An auto-default button takes over the default role while it has focus, so this moves it
        // away from the first button for a while.
        buttons[1]->setFocus();
        QVERIFY(buttons[1]->hasFocus());
        auto* other = new QPushButton(QStringLiteral("x"), d.get());
        // A push button inside a dialog is auto-default by itself and would then claim the role on
        // focus. Switched off, it forces the role to go back to the button that held it
        // originally.
        other->setAutoDefault(false);
        // Children added to a dialog that is already visible stay hidden until shown, and a hidden
        // widget cannot take the focus.
        other->show();
        other->setFocus();
        QVERIFY(other->hasFocus());
        QVERIFY(buttons[0]->isDefault());
        d->setResult(42);
        QTest::keyClick(d.get(), Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    void extra_buttons()
    {
        HookDialog d;
        d.custom_mask = true;
        d.mask = 0x400000;
        auto* a = new QPushButton(QStringLiteral("a"));
        auto* b = new QPushButton(QStringLiteral("b"));
        auto* c = new QPushButton(QStringLiteral("c"));
        a->setObjectName("a");
        b->setObjectName("b");
        c->setObjectName("c");
        // Covers two edge cases at once: the entry with a null button must be skipped without
        // leaving a gap, and two buttons may share the id 7.
        d.left = {{a, 7}, {nullptr, 9}, {b, 7}};
        d.right = {{c, 3}};
        d.create_layout();
        // The order is left extras, stretch, right extras, then the standard buttons. Cancel is in
        // the mask to show on which side of it the right extras land.
        QCOMPARE(d.row_items(), (QStringList{"a", "b", "|", "c", "Отмена"}));
        a->click();
        b->click();
        c->click();
        QCOMPARE(d.ex_clicks, (QList<int>{7, 7, 3}));
        QVERIFY(d.std_clicks.isEmpty());
        // The buttons were created without a parent; once laid out they belong to the dialog and
        // are deleted with it.
        QCOMPARE(a->parentWidget(), &d);
    }

    void main_area_data()
    {
        QTest::addColumn<bool>("withLayout");
        QTest::addColumn<bool>("withWidget");
        QTest::addColumn<int>("buttonRow");
        QTest::newRow("none") << false << false << 0;
        QTest::newRow("layout") << true << false << 1;
        QTest::newRow("widget") << false << true << 1;
        QTest::newRow("both: layout wins") << true << true << 1;
    }
    void main_area()
    {
        QFETCH(bool, withLayout);
        QFETCH(bool, withWidget);
        QFETCH(int, buttonRow);

        HookDialog d;
        auto* l = withLayout ? new QVBoxLayout() : nullptr;
        // Held here because the dialog does not adopt the widget when a layout is given too; it
        // then has no parent and has to be freed by the test.
        std::unique_ptr<QWidget> w(withWidget ? new QLabel(QStringLiteral("w")) : nullptr);
        d.layout_hook = l;
        d.widget_hook = w.get();
        d.create_layout();
        auto* grid = qobject_cast<QGridLayout*>(d.layout());
        QVERIFY(grid);
        // row starts at -1 so that a button row missing from the grid fails the compare instead of
        // matching row 0.
        int row = -1, col, rs, cs;
        grid->getItemPosition(grid->indexOf(d.row()), &row, &col, &rs, &cs);
        QCOMPARE(row, buttonRow);
        QCOMPARE(grid->itemAtPosition(buttonRow, 0)->alignment(), Qt::AlignBottom);
        if (withLayout) {
            QCOMPARE(grid->itemAtPosition(0, 0)->layout(), l);
            QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::AlignTop);
        }
        if (withWidget) {
            const bool used = !withLayout;
            QCOMPARE(w->parentWidget() == &d, used);
            if (used)
                w.release();  // the dialog owns it now
        }
    }

    void selection_header_row_data()
    {
        QTest::addColumn<bool>("withPixmap");
        QTest::addColumn<bool>("nullPixmap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("labels");  // -1: no header row
        // Without a pixmap pointer the text alone does not create a header row. The pixmap is
        // still filled in this case, just not passed on.
        QTest::newRow("text, no pixmap") << false << false << "текст" << -1;
        QTest::newRow("pixmap and text") << true << false << "текст" << 2;
        // A pointer to a null pixmap differs from no pointer: the header row is created, but it
        // holds only the text label.
        QTest::newRow("empty pixmap and text") << true << true << "текст" << 1;
        QTest::newRow("pixmap and empty text") << true << false << "" << 1;
    }
    void selection_header_row()
    {
        QFETCH(bool, withPixmap);
        QFETCH(bool, nullPixmap);
        QFETCH(QString, text);
        QFETCH(int, labels);
        QPixmap pixmap;
        if (!nullPixmap) {
            pixmap = QPixmap(16, 16);
            pixmap.fill(Qt::red);
        }
        SelectionDialog d(withPixmap ? &pixmap : nullptr, &text, QString(), QStringLiteral("Выбор"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Выбор"));
        QCOMPARE(d.size(), QSize(400, 400));
        QVERIFY(d.isSizeGripEnabled());
        QVERIFY(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        // The table is the first item when there is no header; otherwise a nested layout comes
        // first, with one item per label.
        QLayoutItem* first = d.layout()->itemAt(0);
        if (labels < 0) {
            QCOMPARE(first->widget(), static_cast<QWidget*>(d.table()));
        } else {
            QVERIFY(first->layout());
            QCOMPARE(first->layout()->count(), labels);
        }
        QVERIFY(d.table()->horizontalHeader()->isHidden());
    }

    void selection_values()
    {
        SelectionDialog d(nullptr, nullptr, QStringLiteral("Устройство"), QString());
        QVERIFY(!d.table()->horizontalHeader()->isHidden());
        QCOMPARE(d.table()->horizontalHeaderItem(0)->text(), QStringLiteral("Устройство"));
        d.setRowCount(4);
        // Values start at 100 so that a mix-up between a row's number and its value would show.
        for (int i = 0; i < 4; ++i)
            d.setItem(i, QStringLiteral("плата %1").arg(i), 100 + i);
        QVERIFY(!(d.table()->item(1, 0)->flags() & Qt::ItemIsEditable));

        // No row carries 999, so nothing is selected, yet selectedData() still returns the value
        // that was set.
        d.setSelectedData(999);
        QVERIFY(d.table()->selectedItems().isEmpty());
        QCOMPARE(d.selectedData(), QList<QVariant>{999});

        // 102 belongs to row 2. The new value replaces 999 rather than joining it, and the
        // matching row becomes both selected and current.
        d.setSelectedData(102);
        QCOMPARE(d.table()->selectedItems(), QList<QTableWidgetItem*>{d.table()->item(2, 0)});
        QCOMPARE(d.table()->currentRow(), 2);
        d.show();
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.selectedData(), QList<QVariant>{102});
    }

    void selection_multi_follows_selection_order()
    {
        SelectionDialog d(nullptr, nullptr, QString(), QString());
        d.setMultiselect(true);
        QCOMPARE(d.table()->selectionMode(), QAbstractItemView::ExtendedSelection);
        d.setRowCount(3);
        for (int i = 0; i < 3; ++i)
            d.setItem(i, QString::number(i), i);
        auto* sel = d.table()->selectionModel();
        // Select without Clear adds to the selection, so the second call keeps row 2 selected.
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        sel->select(d.table()->model()->index(2, 0), flags);
        sel->select(d.table()->model()->index(0, 0), flags);
        QList<QVariant> expected;
        for (auto* item : d.table()->selectedItems())
            expected << item->data(Qt::UserRole);
        // Row 2 was selected first, so it must come first. This fixes the expected order as {2,
        // 0}; comparing only with selectedItems() would also accept row order.
        QCOMPARE(expected, (QList<QVariant>{2, 0}));
        d.show();
        d.accept();
        QCOMPARE(d.selectedData(), expected);
        d.setMultiselect(false);
        QCOMPARE(d.table()->selectionMode(), QAbstractItemView::SingleSelection);
    }

    void selection_nothing_selected_stays_open()
    {
        SelectionDialog d(nullptr, nullptr, QString(), QString());
        d.setRowCount(1);
        d.setItem(0, QStringLiteral("a"), 1);
        // Matches no row, so the dialog holds a value but has no selection. The refused OK must
        // also drop that 5, which the check for an empty selectedData() confirms.
        d.setSelectedData(5);
        d.show();
        QString shown;
        // Has to be set up before the click: the message box runs its own event loop, so click()
        // does not return until this callback has closed the box.
        auto ran = whenModal<MsgBox>([&](MsgBox* box) {
            shown = box->findChild<QLabel*>("msgbox_text")->text();
            box->findChild<QPushButton*>("msgbox_yes")->click();
        });
        d.findChild<QPushButton*>("selection_ok")->click();
        // If no box came up the callback never ran, and the test stops here rather than at an
        // empty text.
        QVERIFY(*ran);
        QCOMPARE(shown, QStringLiteral("Ничего не выделено"));
        QVERIFY(d.isVisible());
        QVERIFY(d.selectedData().isEmpty());

        // A double click on a row accepts.
        QTableWidgetItem* item = d.table()->item(0, 0);
        // Making the item current also selects it, which gives the accept something to collect;
        // emitting the signal alone would not select anything.
        d.table()->setCurrentItem(item);
        emit d.table()->itemDoubleClicked(item);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.selectedData(), QList<QVariant>{1});
    }

    void text_report()
    {
        // The tags must survive toPlainText() unchanged, which proves that the report is inserted
        // as plain text and not parsed as HTML.
        const QString text = QStringLiteral("<b>строка 1</b>\nстрока 2");
        TextReportDialog d(QStringLiteral("Отчёт"), text);
        QCOMPARE(d.windowTitle(), QStringLiteral("Отчёт"));
        QVERIFY(d.isSizeGripEnabled());
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Two thirds of the screen in each direction, rounded: 1366 by 768 gives 910.67 and 512,
        // so 911 by 512.
        QCOMPARE(d.size(), QSize(qRound(screen.width() * 2.0 / 3.0), qRound(screen.height() * 2.0 / 3.0)));
        auto* edit = d.findChild<QTextEdit*>("report_text");
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(edit->toPlainText(), text);
        auto* ok = d.findChild<QPushButton*>("report_ok");
        QCOMPARE(ok->text(), QStringLiteral("Да"));
        d.show();
        // Needed because the button is expected to end in Rejected, which is also the initial
        // result; 42 proves that the click really wrote it.
        d.setResult(42);
        ok->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN supplies the QApplication that widgets need. The moc include has to follow the class,
// since a Q_OBJECT class defined in a .cpp gets its meta-object code that way.
QTEST_MAIN(TestDialogFrame)
#include "test_dialog_frame.moc"
