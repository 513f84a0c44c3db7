// The XMLTV open and save dialogs with their option boxes, the load dialog and the EPG source
// widget, offscreen, with names typed into Qt's file dialog.
#include <QtTest>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_src_table.h"
#include "epg/settings/epg_settings.h"
#include "epg/pages/epg_file_dialogs.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_src_params.h"
#include "epg/xmltv/tepg_load_file_thread.h"
#include "gui_base/tbutt_edit.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/file_answer.h"

using EpgUi::EpgSourceWidget;
using TestSupport::BoxScript;
using TestSupport::FileAnswer;

namespace {

// The display name has a language but the title has none, so the language of the title depends on
// the load options. reload_uses_the_stored_options() relies on this.
const char* const small_file =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
    "<channel id=\"a\"><display-name lang=\"ru\">A</display-name></channel>\n"
    "<programme start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\"><title>T</title></programme>\n"
    "</tv>\n";

// Old content is truncated, so a test can replace a good file with a shorter broken one. The file
// is closed when f goes out of scope, before the caller loads it. A failed QVERIFY returns from
// this helper only, not from the calling test.
void write_file(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Finds the option box that was built into the file dialog, by its type; the result is null if the
// dialog has no such child.
template <class T>
T* in_dialog(QFileDialog* dialog)
{
    return dialog->findChild<T*>();
}

}  // namespace

class TestXmltvDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Code pages and the language table must exist before a file is loaded or a language is
        // looked up by its text.
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void options_follow_the_highlighted_file()
    {
        Epg::tepg_src_params params;
        Epg::tepg_load_options stored;
        stored.title_limit = 100;
        stored.skip_annotations = true;
        // Options are kept for a series of files, not for one path: what is stored for
        // /epg/tv_1.xml also serves /other/tv_2.xml, with another folder and another number, but
        // not news.xml.
        params.setLoadOptions(QStringLiteral("/epg/tv_1.xml"), stored);
        EpgUi::tepg_open_file_ex_widget box(&params);
        box.on_file_changed(QStringLiteral("/other/tv_2.xml"));
        Epg::tepg_load_options shown;
        box.options(&shown);
        QCOMPARE(shown.title_limit, 100u);
        QVERIFY(shown.skip_annotations);
        box.on_file_changed(QStringLiteral("/other/news.xml"));
        box.options(&shown);
        // For an unknown series the box goes back to the defaults instead of keeping what the
        // previous file showed.
        QCOMPARE(shown.title_limit, 250u);
        QVERIFY(!shown.skip_annotations);
        // Highlighting files only looks options up; it must not add an entry for each file passed
        // over.
        QCOMPARE(int(params.entries().size()), 1);
    }

    void offsets()
    {
        EpgUi::tepg_save_file_ex_widget box;
        // One entry per hour from -12 to +12, so the entry at index i stands for i - 12 hours:
        // index 12 is 0 and index 17 is +5.
        QCOMPARE(box.offsetBox()->count(), 25);
        QCOMPARE(box.offsetBox()->itemText(0), QString::fromUtf8("-12 ч."));
        QCOMPARE(box.offsetBox()->itemText(12), QString::fromUtf8("0 ч."));
        QCOMPARE(box.offsetBox()->itemText(17), QString::fromUtf8("+5 ч."));
        QCOMPARE(box.offsetBox()->itemData(17).toInt(), 5);
    }

    void save_dialog_remembers()
    {
        QTemporaryDir dir;
        {
            // The inner block releases the lock before the file dialog opens, so it is not held
            // while the dialog reads and stores the options.
            QMutexLocker locker(epg_settings_lock());
            epg_save_options_bound()->file_name = dir.filePath(QStringLiteral("last.xml"));
            epg_save_options_bound()->hr_hours = 4;
        }
        // Cancel keeps what is stored.
        {
            FileAnswer cancel{QString()};
            Epg::tepg_save_options out;
            QVERIFY(!EpgUi::save_epg_file_dialog(&out, nullptr));
            QVERIFY(cancel.seen());
            QCOMPARE(cancel.title, QString::fromUtf8("Сохранить EPG - файл"));
            QCOMPARE(cancel.filter, QString::fromUtf8("файлы XMLTV (*.xml);;Все файлы (*.*)"));
            QCOMPARE(epg_save_options_bound()->hr_hours, 4);
        }
        FileAnswer answer(dir.filePath(QStringLiteral("new.xml")));
        // Lies outside the -12 to +12 range of the box, so it cannot be mistaken for a shown
        // offset if the callback does not run.
        int shown_hours = -100;
        QString shown_name;
        // Runs while the dialog is open. The hours are read first, to see the stored 4, and then
        // reset, so the accepted result must carry 0.
        answer.before_accept = [&](QFileDialog* dialog) {
            auto* box = in_dialog<EpgUi::tepg_save_file_ex_widget>(dialog);
            shown_hours = box->hours();
            box->on_default();
            shown_name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        };
        // The typed name replaced what the dialog started with; look at it before typing.
        QString started;
        // Fires once the dialog's own event loop is running. If no file dialog is the active modal
        // widget at that moment, the name stays empty and the last comparison is skipped.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                started = d->selectedFiles().value(0);
        });
        Epg::tepg_save_options out;
        QVERIFY(EpgUi::save_epg_file_dialog(&out, nullptr));
        QCOMPARE(shown_hours, 4);
        QCOMPARE(out.hr_hours, 0);
        QCOMPARE(out.file_name, dir.filePath(QStringLiteral("new.xml")));
        // Accepting writes the same name and hours to the caller's object and to the stored
        // options, so the next dialog starts from them.
        QCOMPARE(epg_save_options_bound()->file_name, out.file_name);
        QCOMPARE(epg_save_options_bound()->hr_hours, 0);
        if (!started.isEmpty())
            QCOMPARE(started, dir.filePath(QStringLiteral("last.xml")));
    }

    // The second name guards against filling the text in two steps: once the name is in place, its
    // %2 would look like a marker and be replaced by the seconds.
    void load_dialog_counts_and_cannot_be_closed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tv.xml") << QStringLiteral("tv.xml");
        // A name holding "%2" is shown as it stands.
        QTest::newRow("tv%2Bguide.xml") << QStringLiteral("tv%2Bguide.xml");
    }
    void load_dialog_counts_and_cannot_be_closed()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString name = dir.filePath(file);
        write_file(name, small_file);
        Epg::tepg_load_options options;
        QString report, error;
        // The load waits for the lock, so the dialog is busy as long as the test wants.
        Globals::instance()->mutex.lock();
        EpgUi::tepg_src_load_processing_dlg dialog(name, &options, &report, &error);
        QCOMPARE(dialog.progressText(), QString::fromUtf8("Обработка файла %1; прошло 0 c").arg(name));
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Загрузка файла EPG"));
        dialog.show();
        // Escape, close() and reject() are the three ways out of a dialog, and each must leave it
        // open while the load is running.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        dialog.reject();
        QVERIFY(dialog.isVisible());
        Globals::instance()->mutex.unlock();
        // With the lock released the load can finish, and the dialog then closes by itself. The
        // macro keeps processing events while it waits, which the closing needs.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 120000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A finished load leaves a table in the dialog, and the caller takes it out from there.
        QVERIFY(dialog.takeTable());
        QVERIFY(report.contains(QString::fromUtf8("Отчёт о загрузке EPG")));
    }

    void open_load_and_edit()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("tv_20240101.xml"));
        write_file(name, small_file);
        Epg::tepg_src_params params;
        EpgSourceWidget widget(&params);
        // Records every change of the source: true when a table was loaded, false when it was
        // dropped.
        QSignalSpy ready(&widget, &EpgSourceWidget::sourceReady);
        QVERIFY(!widget.reportButton()->isEnabled());
        QCOMPARE(widget.lamp()->state(), int(tsemaphore_label::state_red));

        // A title limit of 5 is out of range: the load uses 250, and so does the next opening.
        {
            FileAnswer answer(name);
            answer.before_accept = [](QFileDialog* dialog) {
                in_dialog<EpgUi::tepg_open_file_ex_widget>(dialog)->titleLimitEdit()->setText(QStringLiteral("5"));
            };
            widget.openFile();
            QVERIFY(answer.seen());
            QCOMPARE(answer.title, QString::fromUtf8("Открыть EPG - файл"));
            QCOMPARE(answer.filter, QString::fromUtf8("файлы XMLTV (*.xml *.xmltv);;Все файлы (*.*)"));
        }
        QVERIFY(widget.table());
        QCOMPARE(ready.size(), 1);
        // takeFirst() also empties the spy, so later counts start from zero.
        QCOMPARE(ready.takeFirst().value(0).toBool(), true);
        QCOMPARE(params.last_file, name);
        // The corrected limit is stored, not the 5 that was typed.
        QCOMPARE(params.entryFor(name).load_options.title_limit, 250u);
        QCOMPARE(widget.lamp()->state(), int(tsemaphore_label::state_green));
        QCOMPARE(widget.lamp()->toolTip(), QString::fromUtf8("Файл EPG  \"%1\"  был успешно загружен").arg(name));
        QVERIFY(widget.reportButton()->isEnabled());
        QCOMPARE(widget.fileEdit()->text(), name);
        {
            // A later file of the same series shows the stored options.
            const QString newer = dir.filePath(QStringLiteral("tv_20240102.xml"));
            write_file(newer, small_file);
            FileAnswer answer(newer);
            QString shown;
            answer.before_accept = [&](QFileDialog* dialog) {
                // Picked in the list, as the highlighted last file would win over a typed name.
                dialog->selectFile(newer);
                auto* box = in_dialog<EpgUi::tepg_open_file_ex_widget>(dialog);
                // Called directly, so the box follows the new file whether or not the selection
                // made from code reports a change.
                box->on_file_changed(newer);
                shown = box->titleLimitEdit()->text();
            };
            widget.openFile();
            QCOMPARE(shown, QStringLiteral("250"));
            QCOMPARE(widget.fileName(), newer);
            // Forgets the signal of this second load, so that the failed reload below can be shown
            // to send none.
            ready.clear();
        }

        // A reload that fails keeps the table.
        const tepg_src_table* before = widget.table();
        // The broken element is never closed, so parsing fails on the first line, the number the
        // message must give.
        write_file(widget.fileName(), "<tv><broken></tv>");
        {
            BoxScript boxes;
            widget.reloadFile();
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY(boxes.texts().first().startsWith(QString::fromUtf8("Ошибка в строке 1: ")));
        }
        // Table, lamp and signals all stay as they were: the failure reaches the user through the
        // box alone.
        QCOMPARE(widget.table(), before);
        QCOMPARE(widget.lamp()->state(), int(tsemaphore_label::state_green));
        QCOMPARE(ready.size(), 0);

        // One typed character drops the table once.
        widget.fileEdit()->setFocus();
        // A changed name no longer belongs to the loaded table, so the first key drops it. The
        // second key finds nothing left to drop, and the signal count stays at 1.
        QTest::keyClick(widget.fileEdit(), Qt::Key_X);
        QVERIFY(!widget.table());
        QCOMPARE(widget.lamp()->state(), int(tsemaphore_label::state_red));
        QCOMPARE(widget.lamp()->toolTip(), QString::fromUtf8("Нет загруженного файла EPG"));
        QVERIFY(!widget.reportButton()->isEnabled());
        QTest::keyClick(widget.fileEdit(), Qt::Key_Y);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().value(0).toBool(), false);

        // An empty name is refused.
        widget.fileEdit()->selectAll();
        QTest::keyClick(widget.fileEdit(), Qt::Key_Delete);
        {
            BoxScript boxes;
            // The refusal comes before any load, so the box asks for a name instead of reporting a
            // file error.
            widget.reloadFile();
            QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8("Введите имя файла")});
        }
    }

    void reload_uses_the_stored_options()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("tv.xml"));
        write_file(name, small_file);
        Epg::tepg_src_params params;
        Epg::tepg_load_options stored;
        // The title in the file has no language of its own, so it must come out with this one.
        stored.default_language = tiso_639::name_by_text(QStringLiteral("eng")).code_main;
        params.setLoadOptions(name, stored);
        // Set before the widget is built, because the constructor fills the name field from it.
        params.last_file = name;
        EpgSourceWidget widget(&params);
        QCOMPARE(widget.fileEdit()->text(), name);
        // Loads the name in the field without a file dialog, taking the options from the
        // parameters.
        widget.reloadFile();
        QVERIFY(widget.table());
        const tepg_event* e = widget.table()->channels.begin()->second.events.first();
        QCOMPARE(e->texts.first().language, stored.default_language);
        // Captions join name and id, which keeps channels with the same name apart.
        QCOMPARE(widget.channelCaptions().keys(), QStringList{QStringLiteral("A (id=\"a\")")});
        // Setting a name from code drops the table just as typing does, and the new file is not
        // loaded until asked for.
        widget.setFileName(QStringLiteral("/other.xml"));
        QVERIFY(!widget.table());
        QCOMPARE(widget.fileEdit()->text(), QStringLiteral("/other.xml"));
    }
};

// Creates the QApplication that the dialogs need; the moc include must follow the class it serves.
QTEST_MAIN(TestXmltvDialogs)
#include "test_xmltv_dialogs.moc"
