// The drop menu and the import choice: what each answer gives, and what the user sees.
#include <QtTest>

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QTranslator>

#include "gui_base/tcheckbox.h"
#include "gui_base/tstandardbutton.h"
#include "output/dialogs/services_choice.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

namespace {

// Runs `answer` on the menu once it is up.
void whenMenu(std::function<void(QMenu*)> answer)
{
    // QMenu::exec() blocks the test, so the answer has to come from a timer that fires inside the
    // menu's own event loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()); m && m->isVisible()) {
            // Stopped before the answer runs, so that events handled during the answer cannot
            // trigger it again. deleteLater() is used because the timer is still emitting its
            // signal.
            timer->stop();
            timer->deleteLater();
            answer(m);
        }
    });
    timer->start();
}

// Writes separators as "-", so one list comparison checks the texts, their order and where the
// separator stands.
QStringList entries(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Finds an entry by its exact text and returns null if there is none.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A failed check in here marks the running test as failed but returns only from this helper, so
// the caller goes on.
void save(QWidget* w, const QString& name)
{
    QTest::qWait(50);
    // HEK_BINARY_DIR must be a string literal, as it is joined to the path at compile time. The
    // platform name gives each platform its own folder, so a run under Xvfb does not overwrite the
    // shots of an offscreen run.
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace

class TestServicesChoice : public QObject
{
    Q_OBJECT

private slots:
    // With one programme there is nothing to choose between a shared and a separate stream, so the
    // menu has one action besides cancelling; from two on it offers both.
    void menuEntries()
    {
        DropServicesMenu one(1);
        QCOMPARE(one.title(), QStringLiteral("Выберите желаемое действие"));
        QCOMPARE(entries(one), (QStringList{QStringLiteral("Поместить программу в новый выходной поток"),
                                             QStringLiteral("-"), QStringLiteral("Отменить перетаскивание")}));
        // Cancelling is the default entry, so the highlighted choice is the one that changes
        // nothing.
        QCOMPARE(one.defaultAction()->text(), QStringLiteral("Отменить перетаскивание"));
        DropServicesMenu two(2);
        QCOMPARE(entries(two),
                 (QStringList{QStringLiteral("Поместить все программы в один выходной поток"),
                              QStringLiteral("Поместить каждую программу в отдельный выходной поток"),
                              QStringLiteral("-"), QStringLiteral("Отменить перетаскивание")}));
    }

    // `chosen` is 0 for cancelling, 1 for one common stream and 2 for a stream per programme. A
    // single programme gives 1 as well.
    void menuAnswer_data()
    {
        QTest::addColumn<int>("programmes");
        QTest::addColumn<QString>("take");  // empty: Escape
        QTest::addColumn<int>("chosen");
        QTest::newRow("one") << 1 << QStringLiteral("Поместить программу в новый выходной поток") << 1;
        QTest::newRow("all in one") << 3 << QStringLiteral("Поместить все программы в один выходной поток") << 1;
        QTest::newRow("each") << 3 << QStringLiteral("Поместить каждую программу в отдельный выходной поток") << 2;
        QTest::newRow("cancel entry") << 1 << QStringLiteral("Отменить перетаскивание") << 0;
        QTest::newRow("escape") << 2 << QString() << 0;
    }
    void menuAnswer()
    {
        QFETCH(int, programmes);
        QFETCH(QString, take);
        QFETCH(int, chosen);
        DropServicesMenu menu(programmes);
        // Armed before exec(), which does not return until the menu is closed.
        whenMenu([take](QMenu* m) {
            if (take.isEmpty()) {
                QTest::keyClick(m, Qt::Key_Escape);
            } else if (QAction* a = entry(m, take)) {
                // Return triggers the active entry, so the wanted one is made active first.
                m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
            }
        });
        QCOMPARE(menu.exec(QPoint(100, 100)), chosen);
    }

    // The selection is a sum: 1 for the scanned list plus 2 for the output stream, so both
    // together give 3.
    void importChoice_data()
    {
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<int>("selection");
        QTest::newRow("both") << true << true << true << 3;
        QTest::newRow("scanned") << true << false << true << 1;
        QTest::newRow("output") << false << true << true << 2;
        QTest::newRow("none") << false << false << false << 0;
    }
    void importChoice()
    {
        QFETCH(bool, scanned);
        QFETCH(bool, output);
        QFETCH(bool, okEnabled);
        QFETCH(int, selection);
        ImportServicesDialog d(QStringLiteral("list.spr"));
        d.show();
        const QList<tcheckbox*> boxes = d.findChildren<tcheckbox*>();
        QCOMPARE(boxes.size(), 2);
        // Both boxes start checked, which is why a click below removes a choice. The first box
        // found is the scanned list and the second the output stream.
        QVERIFY(boxes[0]->isChecked() && boxes[1]->isChecked());
        if (!scanned)
            QTest::mouseClick(boxes[0], Qt::LeftButton);
        if (!output)
            QTest::mouseClick(boxes[1], Qt::LeftButton);
        // The button is looked up by its standard role rather than its caption, which depends on
        // the language.
        tstandardbutton* ok = nullptr;
        for (tstandardbutton* b : d.findChildren<tstandardbutton*>())
            if (b->standard_button() == QDialogButtonBox::Ok)
                ok = b;
        QVERIFY(ok);
        QCOMPARE(ok->isEnabled(), okEnabled);
        QCOMPARE(d.selection(), selection);
        if (okEnabled) {
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // Checking either box again enables OK.
        if (!okEnabled) {
            // Covers the way back: after both boxes were cleared, one click must be enough to make
            // the dialog usable again.
            QTest::mouseClick(boxes[1], Qt::LeftButton);
            QVERIFY(ok->isEnabled());
        }
    }

    // The file name is shown as text, in bold on its own line.
    void importText()
    {
        // The name contains markup characters on purpose. They must appear escaped, for example <
        // as &lt;, while the dialog's own bold and line break stay real markup.
        ImportServicesDialog d(QStringLiteral("/tmp/<img src=x>&.spr"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Подтверждение"));
        // The label is found by its object name, so the dialog has to keep the name "question".
        auto* label = d.findChild<QLabel*>(QStringLiteral("question"));
        QVERIFY(label);
        QCOMPARE(label->text(),
                 QStringLiteral("Файл <b>/tmp/&lt;img src=x&gt;&amp;.spr</b><br>содержит как список "
                                "сканированных программ, так и сформированный выходной поток."));
    }

    void shots()
    {
        // The source texts are Russian, so only the English round loads a translation.
        for (const QString& lang : {QStringLiteral("ru"), QStringLiteral("en")}) {
            QTranslator translator;
            if (lang == QLatin1String("en")) {
                QVERIFY(translator.load(QStringLiteral(":/tr/hek_en.qm")));
                // Installed before the dialog and the menu are created, so the texts they look up
                // while being built are already English.
                QCoreApplication::installTranslator(&translator);
            }
            {
                // The inner block destroys the dialog before the translator is removed, so no
                // widget is still alive when the language changes back.
                ImportServicesDialog d(QStringLiteral("/home/operator/<img src=x>.spr"));
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                save(&d, QStringLiteral("import_services_") + lang);
                const QStringList cut = TestSupport::clippedTexts(&d);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
                auto* label = d.findChild<QLabel*>(QStringLiteral("question"));
                // A wrapped label can be cut at the bottom, so its height is compared with what
                // its text needs at the current width.
                QVERIFY(label->height() >= label->heightForWidth(label->width()));
                // Makes sure the English shot is not silently a Russian one.
                if (lang == QLatin1String("en"))
                    QVERIFY2(label->text().startsWith(QLatin1String("File ")), qPrintable(label->text()));
            }
            {
                DropServicesMenu menu(2);
                menu.popup(QPoint(40, 40));
                QVERIFY(QTest::qWaitForWindowExposed(&menu));
                save(&menu, QStringLiteral("drop_services_") + lang);
                const QStringList cut = TestSupport::clippedTexts(&menu);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
                menu.close();
            }
            // In the Russian round nothing was installed and this call has no effect.
            QCoreApplication::removeTranslator(&translator);
        }
    }

    // Runs the tests again on a virtual X server and then asks for the shots by name. The names
    // must match those built in shots(), a prefix plus the language.
    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        // Checked before the result, so a machine that cannot do the second run skips the test
        // instead of failing it.
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"import_services_ru", "import_services_en",
                                                 "drop_services_ru", "drop_services_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

// The generated main() creates the QApplication needed for the menus and dialogs.
QTEST_MAIN(TestServicesChoice)
#include "test_services_choice.moc"
