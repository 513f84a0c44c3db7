/*
 * Checks modal message boxes: the code each way of leaving them returns, their title, icon,
 * buttons and text, the detail area, and the helper that turns a thrown exception into an error
 * box. The static MsgBox calls block until the box is finished, so a test registers a whenModal
 * callback beforehand; it acts on the box during the call, and the returned handle tells whether
 * it ran. Tests of appearance construct a MsgBox directly and inspect it without a modal run. The
 * data slots carry enum values as int, and the test slots cast them back.
 */
#include <QtTest>

#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tstandardbutton.h"
#include "support/modal_driver.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QDialogButtonBox>
#include <QTranslator>

using TestSupport::whenModal;

namespace {

// Selects which static MsgBox function return_codes() calls.
enum Box { Error, ErrorDetailed, Message, WarningMessage, YesNo, YesCancel, YesNoCancel };
enum Action { PressYes, PressNo, PressCancel, Escape, CloseWindow, Enter };

// Describes the button row as text, with "|" for each spacer, so that {"|", "Да", "Нет", "|"}
// means a centred pair. The row is expected in cell (1, 0) of the box's grid; with another kind of
// layout the list stays empty and the comparison fails.
QStringList row_captions(MsgBox* box)
{
    QStringList out;
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* row = grid ? qobject_cast<QHBoxLayout*>(grid->itemAtPosition(1, 0)->layout()) : nullptr;
    for (int i = 0; row && i < row->count(); ++i) {
        QLayoutItem* it = row->itemAt(i);
        if (it->spacerItem())
            out << QStringLiteral("|");
        else if (auto* b = qobject_cast<QPushButton*>(it->widget()))
            out << b->text();
    }
    return out;
}

// Returns null when no button is the default one; construction() treats that as an empty caption.
QPushButton* default_button(MsgBox* box)
{
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->isDefault())
            return b;
    return nullptr;
}

// Runs inside the modal call. The buttons are found by object name and used without a null check,
// so a data row may press only a button that its box really has.
void act(MsgBox* box, Action action)
{
    switch (action) {
    case PressYes: box->findChild<QPushButton*>("msgbox_yes")->click(); break;
    case PressNo: box->findChild<QPushButton*>("msgbox_no")->click(); break;
    case PressCancel: box->findChild<QPushButton*>("msgbox_cancel")->click(); break;
    case Escape: QTest::keyClick(box, Qt::Key_Escape); break;
    case CloseWindow: box->close(); break;
    // Return goes to the box itself, and QDialog passes it on by clicking the default button.
    case Enter: QTest::keyClick(box, Qt::Key_Return); break;
    }
}

}  // namespace

class TestMsgBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void return_codes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("result");

        QTest::newRow("error Yes") << int(Error) << 0 << int(PressYes) << 0x4000;
        QTest::newRow("error Enter") << int(Error) << 0 << int(Enter) << 0x4000;
        // Dismissing an error box gives 0, which tells it apart from the 0x4000 of an acknowledged
        // one.
        QTest::newRow("error Escape") << int(Error) << 0 << int(Escape) << 0;
        QTest::newRow("error closed") << int(Error) << 0 << int(CloseWindow) << 0;
        // -1 is the starting value of the result in return_codes(). It remains for the functions
        // whose call there yields no code.
        QTest::newRow("detailed Yes") << int(ErrorDetailed) << 0 << int(PressYes) << -1;
        QTest::newRow("detailed Escape") << int(ErrorDetailed) << 0 << int(Escape) << -1;
        QTest::newRow("message Enter") << int(Message) << 0 << int(Enter) << -1;
        QTest::newRow("warning Escape") << int(WarningMessage) << 0 << int(Escape) << -1;

        QTest::newRow("yes/no Yes") << int(YesNo) << 0x4000 << int(PressYes) << 0x4000;
        QTest::newRow("yes/no No") << int(YesNo) << 0x4000 << int(PressNo) << 0x10000;
        // Without a Cancel button, Escape and closing the window count as No, even though Yes is
        // the default here.
        QTest::newRow("yes/no Escape") << int(YesNo) << 0x4000 << int(Escape) << 0x10000;
        QTest::newRow("yes/no closed") << int(YesNo) << 0x4000 << int(CloseWindow) << 0x10000;
        QTest::newRow("yes/no Enter") << int(YesNo) << 0x4000 << int(Enter) << 0x4000;
        // 0x400000 names a button this box lacks. Enter then answers No, not Yes.
        QTest::newRow("yes/no Enter, default Cancel value") << int(YesNo) << 0x400000 << int(Enter)
                                                            << 0x10000;

        QTest::newRow("yes/cancel Yes") << int(YesCancel) << 0x4000 << int(PressYes) << 0x4000;
        QTest::newRow("yes/cancel Cancel") << int(YesCancel) << 0x4000 << int(PressCancel)
                                           << 0x400000;
        QTest::newRow("yes/cancel Escape") << int(YesCancel) << 0x4000 << int(Escape) << 0x400000;
        QTest::newRow("yes/cancel Enter, default Cancel") << int(YesCancel) << 0x400000
                                                          << int(Enter) << 0x400000;

        QTest::newRow("yes/no/cancel Yes") << int(YesNoCancel) << 0x4000 << int(PressYes) << 0x4000;
        QTest::newRow("yes/no/cancel No") << int(YesNoCancel) << 0x4000 << int(PressNo) << 0x10000;
        QTest::newRow("yes/no/cancel Cancel") << int(YesNoCancel) << 0x4000 << int(PressCancel)
                                              << 0x400000;
        // Once Cancel is present, dismissal means Cancel and no longer No.
        QTest::newRow("yes/no/cancel Escape") << int(YesNoCancel) << 0x4000 << int(Escape)
                                              << 0x400000;
        // The default is No, but closing still gives Cancel: dismissal does not follow the default
        // button.
        QTest::newRow("yes/no/cancel closed") << int(YesNoCancel) << 0x10000 << int(CloseWindow)
                                              << 0x400000;
        QTest::newRow("yes/no/cancel Enter, default No") << int(YesNoCancel) << 0x10000
                                                         << int(Enter) << 0x10000;
        QTest::newRow("yes/no/cancel Enter, default Cancel") << int(YesNoCancel) << 0x400000
                                                             << int(Enter) << 0x400000;
    }
    // A page's work under showingErrors: a thrown text lands in an error box, and a refused
    // input's widget takes the focus where the refusals are what is caught.
    void showing_errors_data()
    {
        QTest::addColumn<int>("thrown");  // 0 nothing, 1 Exception, 2 GuiException
        QTest::addColumn<bool>("plain");  // catching every Exception
        QTest::addColumn<bool>("focused");
        QTest::newRow("no error") << 0 << false << false;
        QTest::newRow("an error") << 1 << true << false;
        QTest::newRow("a refused input") << 2 << false << true;
        // The same exception as in the row above, but caught as a plain Exception: the box appears
        // and the focus stays where it was.
        QTest::newRow("a refused input, every error caught") << 2 << true << false;
    }
    void showing_errors()
    {
        QFETCH(int, thrown);
        QFETCH(bool, plain);
        QFETCH(bool, focused);
        QWidget parent;
        auto* other = new tline_edit(&parent);
        auto* field = new tline_edit(&parent);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Focus starts on the other field, so that a move to the refused one can be noticed.
        other->setFocus();
        auto shown = std::make_shared<QString>();
        auto ran = whenModal<MsgBox>([shown](MsgBox* b) {
            *shown = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            // Ends the modal run; showingErrors() can return only after this.
            b->findChild<QPushButton*>("msgbox_yes")->click();
        });
        const auto work = [&] {
            if (thrown == 1)
                throw Exception(QStringLiteral("сбой"));
            if (thrown == 2)
                throw GuiException(QStringLiteral("сбой"), field);
        };
        // Without a template argument every Exception is caught, with GuiException only refused
        // inputs. The result is true only when the work threw nothing.
        const bool ok = plain ? showingErrors(&parent, work) : showingErrors<GuiException>(&parent, work);
        QCOMPARE(ok, thrown == 0);
        QCOMPARE(*ran, thrown != 0);
        // In the "no error" row no box came up, so the callback was never used and is withdrawn
        // here.
        ran.cancel();
        QCOMPARE(*shown, thrown ? QStringLiteral("сбой") : QString());
        // QWidget::focusWidget() reports the child that last asked for focus, so the check does
        // not depend on the window being active.
        QCOMPARE(parent.focusWidget() == field, focused);
    }

    // A plain Exception is not a GuiException, so it has to leave showingErrors<GuiException>()
    // unchanged. No callback is registered because no box may appear.
    void showing_errors_passes_other_errors_on()
    {
        bool passed = false;
        try {
            showingErrors<GuiException>(nullptr, [] { throw Exception(QStringLiteral("x")); });
        } catch (const Exception& e) {
            passed = e.message() == QStringLiteral("x");
        }
        QVERIFY(passed);
    }

    void return_codes()
    {
        QFETCH(int, box);
        QFETCH(int, defaultButton);
        QFETCH(int, action);
        QFETCH(int, result);

        QWidget parent;
        parent.show();
        // Must come before the switch, since each call in it blocks until the box is finished.
        auto ran = whenModal<MsgBox>([action](MsgBox* b) { act(b, Action(action)); });
        const QString text = QStringLiteral("Текст сообщения");
        // Differs from 0 and from every button code, so an untouched result can be recognised.
        int r = -1;
        switch (Box(box)) {
        case Error: r = MsgBox::error(&parent, text); break;
        case ErrorDetailed: MsgBox::errorDetailed(&parent, text, QStringLiteral("подробно")); break;
        case Message: MsgBox::message(&parent, text); break;
        case WarningMessage: MsgBox::warningMessage(nullptr, text); break;
        case YesNo: r = MsgBox::questionYesNo(&parent, text, defaultButton, false); break;
        case YesCancel: r = MsgBox::questionYesCancel(&parent, text, defaultButton, true); break;
        case YesNoCancel: r = MsgBox::questionYesNoCancel(&parent, text, defaultButton, false); break;
        }
        // Proves that a box was really shown; the result alone could not tell that for the
        // functions without a code.
        QVERIFY(*ran);
        QCOMPARE(r, result);
        // The box is deleted before the function returns.
        QVERIFY(parent.findChildren<MsgBox*>().isEmpty());
    }

    // Title, icon, row and default button of each type and button set.
    void construction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");  // -1: none
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("defaultCaption");

        const int info = QStyle::SP_MessageBoxInformation;
        const int warn = QStyle::SP_MessageBoxWarning;
        const int crit = QStyle::SP_MessageBoxCritical;
        const QString s = QStringLiteral("|");
        QTest::newRow("0 message") << 0 << 0x400 << 0 << "Сообщение" << info
                                   << QStringList{s, "Да", s} << "Да";
        QTest::newRow("1 warning") << 1 << 0x400 << 0 << "Предупреждение" << warn
                                   << QStringList{s, "Да", s} << "Да";
        QTest::newRow("2 error") << 2 << 0x400 << 0 << "Ошибка" << crit << QStringList{s, "Да", s}
                                 << "Да";
        // The only type with a detail button. It stands at the left, and a single spacer pushes
        // "Да" to the right.
        QTest::newRow("3 detailed") << 3 << 0x400 << 0 << "Ошибка" << crit
                                    << QStringList{"Подробности", s, "Да"} << "Да";
        QTest::newRow("4 message, warning icon") << 4 << 0x400 << 0 << "Сообщение" << warn
                                                 << QStringList{s, "Да", s} << "Да";
        QTest::newRow("5 question, warning icon") << 5 << 0x14000 << 0x4000 << "Подтверждение"
                                                  << warn << QStringList{s, "Да", "Нет", s} << "Да";
        QTest::newRow("6 question") << 6 << 0x14000 << 0x10000 << "Подтверждение" << info
                                    << QStringList{s, "Да", "Нет", s} << "Нет";
        QTest::newRow("yes/cancel says Отмена") << 6 << 0x404000 << 0x400000 << "Подтверждение"
                                                << info << QStringList{s, "Да", "Отмена", s}
                                                << "Отмена";
        QTest::newRow("yes/no/cancel") << 6 << 0x414000 << 0x4000 << "Подтверждение" << info
                                       << QStringList{s, "Да", "Нет", "Отмена", s} << "Да";
        // A default that matches none of the buttons leaves the box without a default button.
        QTest::newRow("yes/no/cancel, odd default") << 6 << 0x414000 << 0x1 << "Подтверждение"
                                                    << info
                                                    << QStringList{s, "Да", "Нет", "Отмена", s}
                                                    << "";
        // For this set the row loses its closing spacer, and "Да" is not made the default although
        // both numbers are equal.
        QTest::newRow("other button set") << 0 << 0x800 << 0x800 << "Сообщение" << info
                                          << QStringList{s, "Да"} << "";
        // An unknown type leaves the title and icon empty but still gets a working button row.
        QTest::newRow("type outside the table") << 7 << 0x400 << 0 << "" << -1
                                                << QStringList{s, "Да", s} << "Да";
    }
    void construction()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QStringList, row);
        QFETCH(QString, defaultCaption);

        MsgBox box(nullptr, type, buttons, defaultButton, QStringLiteral("т"));
        QCOMPARE(box.windowTitle(), title);
        // 0x103 is Qt::Dialog (0x3) together with the fixed-size hint (0x100); the next lines
        // check both on the live window.
        QCOMPARE(int(MsgBox::window_flags), 0x103);
        QCOMPARE(box.windowType(), Qt::Dialog);
        QVERIFY(box.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(row_captions(&box), row);
        QPushButton* def = default_button(&box);
        QCOMPARE(def ? def->text() : QString(), defaultCaption);
        // The default button must also hold the focus, so that Space and Enter reach the same
        // button.
        if (def)
            QCOMPARE(box.focusWidget(), def);
        // With autoDefault set, a button becomes the default when it gets the focus, so Enter
        // follows the Tab key.
        for (auto* b : box.findChildren<QPushButton*>())
            QVERIFY(b->autoDefault());

        auto* iconLabel = box.findChild<QLabel*>("msgbox_icon");
        QVERIFY(iconLabel);
        QCOMPARE(iconLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        if (icon < 0) {
            QVERIFY(iconLabel->pixmap().isNull());
        } else {
            // The expected icon is taken from the box's own style and size, so the test holds
            // under any platform style. Images are compared because QPixmap has no comparison by
            // content.
            const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
            const QImage want = box.style()
                                    ->standardIcon(QStyle::StandardPixmap(icon))
                                    .pixmap(size, size)
                                    .toImage();
            QCOMPARE(iconLabel->pixmap().toImage(), want);
        }
        // Only the detailed box (type 3) has a minimum width and a text area.
        QCOMPARE(box.minimumWidth(), type == 3 ? 250 : 0);
        QCOMPARE(box.findChild<ttext_edit*>() != nullptr, type == 3);
    }

    // In English an error is acknowledged with OK and a question answered with Yes; both are
    // the Ok button, "Да" in Russian.
    void affirmative_caption_in_english_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("english");
        QTest::newRow("error") << 2 << 0x400 << "OK";
        QTest::newRow("message") << 0 << 0x400 << "OK";
        QTest::newRow("yes/no") << 6 << 0x14000 << "Yes";
        QTest::newRow("yes/cancel") << 6 << 0x404000 << "Yes";
        QTest::newRow("yes/no/cancel") << 6 << 0x414000 << "Yes";
    }
    void affirmative_caption_in_english()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(QString, english);
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        // Captions are fixed while the box is constructed, so the translator is needed only around
        // that line; the texts read after its removal are still English.
        QCoreApplication::installTranslator(&tr);
        MsgBox box(nullptr, type, buttons, 0x4000, QStringLiteral("т"));
        QCoreApplication::removeTranslator(&tr);
        auto* yes = box.findChild<tstandardbutton*>("msgbox_yes");
        QVERIFY(yes);
        // The caption varies with the kind of box, while the button identity stays Ok in every
        // row.
        QCOMPARE(yes->standard_button(), int(QDialogButtonBox::Ok));
        QCOMPARE(yes->text(), english);
    }

    void question_buttons_keep_their_codes()
    {
        MsgBox box(nullptr, 6, 0x404000, 0x4000, QStringLiteral("?"));
        auto* second = box.findChild<tstandardbutton*>("msgbox_cancel");
        QVERIFY(second);
        QCOMPARE(second->text(), QStringLiteral("Отмена"));
        box.show();
        second->click();
        // The dialog's result is the button's own code, not the 0 of QDialog::Rejected.
        QCOMPARE(box.result(), 0x400000);
    }

    // The detail area starts hidden; "Подробности" opens it for good.
    void detail_area()
    {
        // Markup, an ampersand and a line break together; toPlainText() has to return all of it
        // unchanged.
        const QString details = QStringLiteral("<b>жирный</b> & <a href=\"http://x\">ссылка</a>\n"
                                               "вторая строка, очень длинная, без переноса строк");
        // A failing QVERIFY inside the lambda returns only from the lambda. This flag, set after
        // the last check there, tells the outer test that all of them were reached.
        bool checked = false;
        auto ran = whenModal<MsgBox>([&](MsgBox* box) {
            auto* area = box->findChild<ttext_edit*>("msgbox_details");
            auto* button = box->findChild<QPushButton*>("msgbox_details_button");
            QVERIFY(area && button);
            QVERIFY(area->isHidden());
            QVERIFY(area->isReadOnly());
            QCOMPARE(area->minimumHeight(), 200);
            QCOMPARE(area->lineWrapMode(), QTextEdit::NoWrap);
            QCOMPARE(area->toPlainText(), details);
            // Plain text: the markup is shown, not applied.
            QVERIFY(area->document()->toHtml().contains(QStringLiteral("&lt;b&gt;")));
            QVERIFY(button->isCheckable() && button->isEnabled());
            // Taken before the click, as the reference for the growth measured below.
            const int before = box->height();
            button->click();
            QVERIFY(area->isVisible());
            QVERIFY(button->isChecked());
            // Disabled once it has been used, so the area cannot be folded away again.
            QVERIFY(!button->isEnabled());
            // The layout may resize the box only after events are processed, hence the retry. 200
            // is the minimum height of the area.
            QTRY_VERIFY(box->height() >= before + 200);
            checked = true;
            box->findChild<QPushButton*>("msgbox_yes")->click();
        });
        MsgBox::errorDetailed(nullptr, QStringLiteral("Ошибка устройства"), details);
        QVERIFY(*ran);
        QVERIFY(checked);
    }

    void text_is_plain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("link") << QStringLiteral("<a href=\"http://example.invalid\">нажми</a>");
        QTest::newRow("markup") << QStringLiteral("<b>жирный</b><br>строка");
        QTest::newRow("entity") << QStringLiteral("a &amp; b <i>");
    }
    void text_is_plain()
    {
        QFETCH(QString, text);
        // Covers a message, a detailed error and a question. QLabel guesses the format by default
        // and would render the tags, so each box has to set plain text explicitly.
        for (int type : {0, 3, 6}) {
            MsgBox box(nullptr, type, 0x400, 0, text);
            auto* label = box.findChild<QLabel*>("msgbox_text");
            QVERIFY(label);
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse));
            QVERIFY(!label->openExternalLinks());
        }
    }

    // A text far wider than a screen is wrapped instead of stretching the box.
    void long_text_wraps()
    {
        // 35 characters repeated 20 times make 700 on a single line.
        const QString text = QStringLiteral("Очень длинное сообщение устройства ").repeated(20);
        MsgBox box(nullptr, 2, 0x400, 0, text);
        box.show();
        QVERIFY(box.width() < 900);
        auto* label = box.findChild<QLabel*>("msgbox_text");
        QVERIFY(label->wordWrap());
        MsgBox small(nullptr, 2, 0x400, 0, QStringLiteral("Коротко"));
        // Wrapping depends on the text: a short one stays unwrapped.
        QVERIFY(!small.findChild<QLabel*>("msgbox_text")->wordWrap());
    }

    // A box whose parent goes away during the modal run is not deleted twice.
    void parent_deleted_while_shown()
    {
        // On the heap because the callback deletes it. The pointer must not be used after the call
        // to MsgBox::error().
        auto* parent = new QWidget;
        parent->show();
        auto ran = whenModal<MsgBox>([parent](MsgBox*) { delete parent; });
        const int r = MsgBox::error(parent, QStringLiteral("x"));
        QVERIFY(*ran);
        // A box lost with its parent reports 0, the same as a dismissed error box.
        QCOMPARE(r, 0);
    }
};

QTEST_MAIN(TestMsgBox)
#include "test_msgbox.moc"
