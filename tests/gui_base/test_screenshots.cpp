// Renders the dialog frame, the message boxes, the progress dialog and the splash screen with
// Cyrillic texts and saves them as PNG files under <build>/screenshots/<platform>/, for a
// reviewer to look at. The offscreen run renders in-process; `under_xvfb` runs this test again
// inside xvfb-run on the xcb platform, where the whole screen is captured as well.
#include <QtTest>

#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tdialog.h"
#include "gui_base/twidget.h"
#include "gui_base/xsplash_screen.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"
#include "support/script_thread.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

using TestSupport::ScriptThread;
using TestSupport::whenModal;

namespace {

// A sample settings dialog with typical Cyrillic labels. It is photographed itself and then serves
// as the parent of the message boxes and progress dialogs.
class NetworkDialog : public txdialog
{
public:
    NetworkDialog()
    {
        setWindowTitle(QStringLiteral("Сетевые настройки устройства"));
        m_form = new QFormLayout();
        m_form->addRow(new tlabel(QStringLiteral("IP-адрес:")), new QLineEdit("192.168.1.20"));
        m_form->addRow(new tlabel(QStringLiteral("Маска подсети:")), new QLineEdit("255.255.255.0"));
        m_form->addRow(new tlabel(QStringLiteral("Шлюз:")), new QLineEdit("192.168.1.1"));
        m_form->addRow(new tlabel(QStringLiteral("MAC-адрес:")), new QLineEdit("00:1A:2B:3C:4D:5E"));
        m_poll = new QPushButton(QStringLiteral("Опросить"));
        // Comes last in the constructor: the overrides below hand out m_form and m_poll, which
        // have no value until they are assigned above.
        create_layout();
    }
    std_button_set std_buttons() override { return {0x2400400, 0x400, 1}; }
    QList<ex_button> ex_buttons_left() override { return {{m_poll, 1}}; }
    QLayout* main_layout() override { return m_form; }

private:
    QFormLayout* m_form;
    QPushButton* m_poll;
};

// The platform name is part of the path, so an offscreen run and an xcb run do not overwrite each
// other's pictures. mkpath() creates missing parents and also succeeds if the directory exists, so
// calling this for every picture is fine.
QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") +
                        QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// Lets the window system map and paint the window before it is grabbed.
void settle(QWidget* w)
{
    // The offscreen platform skips this wait. Elsewhere a window that is not exposed in time fails
    // the test, but QVERIFY returns only from settle(), so save() still goes on to take its
    // picture.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    // qWait() runs the event loop, so layout and paint events that are still queued get handled
    // during these 100 ms.
    QTest::qWait(100);
}

// Mostly called from inside a modal callback. A failed check here marks the test as failed but
// returns only from save(), so the callback goes on to click its box and the blocking call can
// end.
void save(QWidget* w, const QString& name)
{
    settle(w);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // Written before the check for clipped texts, so that a failure there leaves a picture to look
    // at. The capture of the whole screen comes after that check and is not made when it fails.
    QVERIFY2(shot.save(path), qPrintable(path));
    // The picture is kept either way; the test fails on what a user would see cut off.
    const QStringList clipped = TestSupport::clippedTexts(w);
    QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
    // Under a real display server the composed screen shows boxes over their parents.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Window id 0 stands for the whole screen. The "screen_" prefix keeps this file apart from
        // the picture of the widget alone.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(screen.save(outDir() + QStringLiteral("/screen_") + name + QStringLiteral(".png")));
    }
}

// Closes each kind of box used here, questions as well as plain messages and errors, through the
// same object name. Without the click the call that opened the box would not return.
void clickYes(MsgBox* box)
{
    box->findChild<QPushButton*>("msgbox_yes")->click();
}

}  // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The check behind every shot sees a cut text, and passes the same texts with room.
    void clipped_text_is_seen()
    {
        QWidget host;
        auto* label = new QLabel(QStringLiteral("Маска подсети устройства:"), &host);
        auto* button = new QPushButton(QStringLiteral("Применить настройки"), &host);
        auto* box = new QCheckBox(QStringLiteral("Опрашивать устройство"), &host);
        // The widths of 40, 50 and 60 pixels are too small for the texts, so one report is
        // expected for each of the three widgets. Giving them their hinted sizes afterwards must
        // bring the list down to empty, which shows that the check does not report texts that fit.
        label->setGeometry(0, 0, 40, 20);
        button->setGeometry(0, 30, 50, 30);
        box->setGeometry(0, 70, 60, 20);
        host.resize(400, 100);
        host.show();
        QCOMPARE(TestSupport::clippedTexts(&host).size(), 3);
        label->adjustSize();
        button->resize(button->sizeHint());
        box->resize(box->sizeHint());
        const QStringList left = TestSupport::clippedTexts(&host);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("; "))));
    }

    // Each block arms a callback and then makes a blocking call; the callback takes the picture
    // and closes the window. Checking *ran afterwards matters, as otherwise a box that never
    // appeared would pass without a picture.
    void shots()
    {
        NetworkDialog main;
        main.resize(460, 220);
        main.show();
        save(&main, QStringLiteral("dialog_frame"));

        {
            // Takes two pictures of the same box, before and after the details are opened, so the
            // click on the details button has to stand between them.
            auto ran = whenModal<MsgBox>([](MsgBox* box) {
                save(box, QStringLiteral("msgbox_error_detailed"));
                box->findChild<QPushButton*>("msgbox_details_button")->click();
                save(box, QStringLiteral("msgbox_error_detailed_open"));
                clickYes(box);
            });
            // The last line of the details holds a <b> tag on purpose: the picture should show the
            // tag as characters, not bold text.
            MsgBox::errorDetailed(&main, QStringLiteral("Не удалось загрузить настройки в устройство."),
                                  QStringLiteral("Команда 7: нет ответа от устройства\n"
                                                 "Адрес 192.168.1.20:31144, попыток 1\n"
                                                 "<b>разметка из ответа устройства показана как текст</b>"));
            QVERIFY(*ran);
        }
        {
            auto ran = whenModal<MsgBox>([](MsgBox* box) {
                save(box, QStringLiteral("msgbox_question_yes_no_cancel"));
                clickYes(box);
            });
            MsgBox::questionYesNoCancel(&main, QStringLiteral("Сохранить изменения конфигурации?"),
                                        0x4000, true);
            QVERIFY(*ran);
        }
        {
            auto ran = whenModal<MsgBox>([](MsgBox* box) {
                save(box, QStringLiteral("msgbox_question_yes_cancel"));
                clickYes(box);
            });
            MsgBox::questionYesCancel(&main, QStringLiteral("Перезагрузить устройство?"), 0x400000,
                                      false);
            QVERIFY(*ran);
        }
        {
            auto ran = whenModal<MsgBox>([](MsgBox* box) {
                save(box, QStringLiteral("msgbox_error_long"));
                clickYes(box);
            });
            // The repeated sentence has 37 characters with its final space, so 6 copies add 222 to
            // the two opening sentences. This forces the box to wrap a long paragraph.
            MsgBox::error(&main, QStringLiteral("Устройство не поддерживает базовый протокол обмена.\n"
                                                "Необходима более новая версия компьютерной программы. ")
                                     + QStringLiteral("Очень длинный текст ошибки из файла. ").repeated(6));
            QVERIFY(*ran);
        }
        {
            auto ran = whenModal<MsgBox>([](MsgBox* box) {
                save(box, QStringLiteral("msgbox_message"));
                clickYes(box);
            });
            MsgBox::message(&main, QStringLiteral("Рекомендуется перезапустить программу после смены стиля"));
            QVERIFY(*ran);
        }

        {
            // After sending its values the script runs until a stop is requested and then waits on
            // hold. The first part keeps the running state on screen, the second the state after
            // Cancel.
            ScriptThread t([](ScriptThread* w) {
                w->setProgress(40, QStringLiteral("Чтение настроек порта 2 из 5..."));
                w->setSummaryProgressValue(2);
                w->setSummaryProgressText(QStringLiteral("Всего: 2 из 5"));
                // An HTML report, as the device search puts into the information field.
                w->setInfoText(QStringLiteral(
                    "<html><body><table border=\"1\" bgcolor=\"#F8FFFF\" width=\"100%\" "
                    "cellspacing=\"2\" cellpadding=\"3\"><tr><td align=\"center\">№</td>"
                    "<td align=\"center\">Тип устройства</td><td align=\"center\">Статус опроса</td></tr>"
                    "<tr><td>1</td><td>Модулятор DVB-S/S2/T (OEM)</td><td>Опрошено</td></tr>"
                    "<tr><td>2</td><td>Тюнер DVB-S/S2 двухканальный (OEM)</td><td>Ошибка</td></tr>"
                    "</table></body></html>"));
                ScriptThread::untilStoppedThenHold(w);
            });
            t.description().canCancel = true;
            t.description().hasSummary = true;
            t.description().hasInfo = true;
            t.description().summaryRange = 5;
            t.description().summaryText = QStringLiteral("Всего");
            t.proceed.release();
            ProgressDialog d(&t, QStringLiteral("Чтение конфигурации"), &main);
            auto ran = whenModal<ProgressDialog>([&](ProgressDialog* dlg) {
                // The worker's values arrive through the event loop, so the callback has to wait
                // for them. The information text is sent last; once it is there, the summary
                // values have arrived as well.
                QTRY_COMPARE(dlg->findChild<QProgressBar*>("progressBar")->value(), 40);
                QTRY_VERIFY(!dlg->findChild<QTextEdit*>("infoEdit")->toPlainText().isEmpty());
                save(dlg, QStringLiteral("progress_running"));
                dlg->findChild<QPushButton*>("cancelButton")->click();
                save(dlg, QStringLiteral("progress_cancelling"));
                // Only after the second picture: releasing hold lets the worker end, which closes
                // the dialog and makes exec() return.
                t.hold.release();
            });
            d.exec();
            QVERIFY(*ran);
        }
        {
            ScriptThread t([](ScriptThread* w) { ScriptThread::untilStoppedThenHold(w); });
            // A range of 0 gives a busy bar from the start. canCancel is not set, so there is no
            // button to click and the callback ends the run through interrupt().
            t.description().progressRange = 0;
            t.proceed.release();
            ProgressDialog d(&t, QStringLiteral("Поиск устройств"), &main);
            auto ran = whenModal<ProgressDialog>([&](ProgressDialog* dlg) {
                save(dlg, QStringLiteral("progress_busy_no_cancel"));
                dlg->interrupt();
                t.hold.release();
            });
            d.exec();
            QVERIFY(*ran);
        }

        xSplashScreen splash(QPixmap(QStringLiteral(":/branding/splash_image")));
        // show() does not block as exec() does, so the splash window needs no callback and is
        // saved directly.
        splash.show();
        save(&splash, QStringLiteral("splash"));
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        // A run that could not be made counts as skipped, with the reason given, and must be
        // sorted out before run.ok is looked at. QSKIP returns from the test at once.
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // A successful exit alone does not prove that pictures were written, so five names from
        // shots() are looked for as well. They must match the names passed to save() there.
        const QStringList missing = run.missing({"dialog_frame", "msgbox_error_detailed_open",
                                                 "progress_running", "progress_cancelling", "splash"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
