/*
 * Loads an XMLTV file for the EPG page and holds the resulting table, its channel choices and its
 * report. openFile and reloadFile both go through loadFile, which runs the loading dialog modally;
 * the dialog starts a worker thread in its constructor and ends when the thread does. The worker
 * fills objects that the GUI thread reads only after that end. A load replaces the held table only
 * when it succeeds, while typing or setting another name drops it at once. sourceReady reports a
 * loaded table, or one lost through typing.
 */
#include "epg/pages/epg_source_widget.h"

#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_file_dialogs.h"
#include "epg/settings/tepg_src_params.h"
#include "epg/xmltv/tepg_load_file_thread.h"
#include "gui_base/msgbox.h"
#include "gui_base/tbutt_edit.h"
#include "gui_base/text_report_dialog.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QResizeEvent>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace EpgUi {

namespace {

// The table of a large file takes a good part of a second to free, which would hold the GUI
// thread: it goes on a worker.
void free_off_gui(std::unique_ptr<tepg_src_table> table)
{
    // The pool gets a raw pointer because a lambda capturing a unique_ptr cannot be copied, which
    // std::function requires. After release() the worker owns the table; a null table queues
    // nothing.
    if (table)
        QThreadPool::globalInstance()->start([table = table.release()] { delete table; });
}

// A tool tip holding a file name stays plain text, whatever the name looks like.
QString plain_tool_tip(const QString& text)
{
    // Qt guesses whether a tool tip is rich text, so a file called <b>news.xml would lose its tag
    // and show in bold. Such text is escaped and wrapped in a paragraph that keeps its spaces;
    // other text passes unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace

// The options, report and error pointers go to the worker, so what they point to must live until
// the dialog is destroyed.
tepg_src_load_processing_dlg::tepg_src_load_processing_dlg(const QString& file_name,
                                                           Epg::tepg_load_options* options,
                                                           QString* report, QString* error,
                                                           QWidget* parent)
    : tdialog(parent), m_file_name(file_name),
      m_thread(std::make_unique<Epg::tepg_load_file_thread>(file_name, options, report, error))
{
    setWindowTitle(tr("Загрузка файла EPG"));
    setMinimumWidth(500);
    auto* grid = new QGridLayout(this);
    m_progress = new tlabel(this);
    m_progress->setTextFormat(Qt::PlainText);
    grid->addWidget(m_progress, 0, 0, Qt::AlignHCenter);
    grid->addWidget(new tlabel(tr("(Процесс может занять несколько десятков секунд)"), this), 1, 0,
                    Qt::AlignHCenter);

    const QFont font = parent ? parent->font() : this->font();
    // Runs on the worker, hence the font is copied beforehand and no widget is touched. m_choices
    // must not be read until the thread has finished.
    m_thread->setAfterLoad([this, font](const tepg_src_table& table) {
        m_choices = EpgChannelChoices(table.captions(), font);
    });
    m_started.start();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &tepg_src_load_processing_dlg::on_timer);
    // Queued delivery puts the end of the load into the GUI event loop, so a file that loads
    // before exec() begins still closes the dialog from inside it.
    connect(m_thread.get(), &QThread::finished, this, &tepg_src_load_processing_dlg::on_thread_finished,
            Qt::QueuedConnection);
    on_timer();
    m_thread->start(QThread::InheritPriority);
    m_timer->start(1000);
}

tepg_src_load_processing_dlg::~tepg_src_load_processing_dlg()
{
    // The worker writes into m_choices and the caller's strings, and destroying a running QThread
    // aborts the program, so the members may go only once it has ended.
    if (m_thread)
        m_thread->wait();
}

std::unique_ptr<tepg_src_table> tepg_src_load_processing_dlg::takeTable()
{
    return m_thread ? m_thread->takeTable() : nullptr;
}

QString tepg_src_load_processing_dlg::progressText() const
{
    return m_progress->text();
}

void tepg_src_load_processing_dlg::on_timer()
{
    // One arg() call fills both places, so a %2 inside the file name stays as it is. Seconds are
    // cut, not rounded: 1999 ms shows 1.
    m_progress->setText(tr("Обработка файла %1; прошло %2 c").arg(m_file_name, QString::number(m_started.elapsed() / 1000)));
}

void tepg_src_load_processing_dlg::on_thread_finished()
{
    m_timer->stop();
    // Cleared before closing, because accept, reject and closeEvent refuse while it is set. The
    // result is Accepted for a failed load too; a null takeTable marks the failure.
    m_busy = false;
    done(QDialog::Accepted);
}

void tepg_src_load_processing_dlg::accept()
{
    if (!m_busy)
        tdialog::accept();
}

void tepg_src_load_processing_dlg::reject()
{
    // Escape ends up here, so it is refused during a load as well.
    if (!m_busy)
        tdialog::reject();
}

void tepg_src_load_processing_dlg::closeEvent(QCloseEvent* event)
{
    if (m_busy)
        event->ignore();
    else
        tdialog::closeEvent(event);
}

EpgSourceWidget::EpgSourceWidget(Epg::tepg_src_params* params, QWidget* parent)
    : QWidget(parent), m_params(params)
{
    m_label = new tlabel(this);
    m_reload = new tpicturebutton(ticon_store::instance().pixmap(QStringLiteral("reload_action")), true);
    m_edit = new tbutt_edit(QPixmap(QStringLiteral(":/gui_base/folder")), this, 5);
    m_report_button = new tpushbutton(false, this);
    // Created without a parent, like the reload button; the grid set on this widget adopts both
    // when their rows are added.
    m_lamp = new tsemaphore_label(tsemaphore_label::state_red, true);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    auto* name_row = new QHBoxLayout();
    name_row->addWidget(m_label);
    name_row->addSpacing(4);
    name_row->addWidget(m_reload);
    m_grid->addLayout(name_row, 0, 0);
    m_grid->addWidget(m_edit, 0, 1);
    m_grid->setColumnStretch(1, 1);
    m_report_row = new QHBoxLayout();
    m_report_row->addWidget(m_report_button);
    m_report_row->addWidget(m_lamp);
    m_grid->addLayout(m_report_row, 0, 2);

    connect(m_edit, &tbutt_edit::button_clicked, this, &EpgSourceWidget::openFile);
    connect(m_edit, &QLineEdit::textEdited, this, &EpgSourceWidget::onEditFilename);
    connect(m_reload, &QPushButton::clicked, this, &EpgSourceWidget::reloadFile);
    connect(m_report_button, &QPushButton::clicked, this, &EpgSourceWidget::showReport);

    // Only the remembered name is taken over. Nothing is loaded, so the lamp starts red.
    if (m_params)
        m_file_name = m_params->last_file;
    retranslate();
}

void EpgSourceWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // On a narrow page the report button and the lamp go under the file name, which keeps
    // room for a path of some forty characters.
    const int spacing = m_grid->horizontalSpacing();
    // With a label cell of 120, characters of 7, a report row of 130 and a spacing of 6, the limit
    // is 120 + 280 + 130 + 12 = 542: a width of 541 moves the report row down.
    const int one_line = m_grid->itemAtPosition(0, 0)->sizeHint().width() + 40 * fontMetrics().averageCharWidth() +
                         m_report_row->sizeHint().width() + 2 * spacing;
    placeReport(width() < one_line);
}

void EpgSourceWidget::placeReport(bool below)
{
    // Changing the grid can bring further resize events; an unchanged place ends the work here.
    if (below == m_report_below)
        return;
    m_report_below = below;
    m_grid->removeItem(m_report_row);
    // addLayout accepts only a layout that has no parent, so the row is detached before it is
    // added again.
    m_report_row->setParent(nullptr);
    if (below)
        m_grid->addLayout(m_report_row, 1, 1, Qt::AlignRight);
    else
        m_grid->addLayout(m_report_row, 0, 2);
}

// Defined here because the header only declares tepg_src_table, and unique_ptr needs the full type
// to delete it.
EpgSourceWidget::~EpgSourceWidget() = default;

void EpgSourceWidget::retranslate()
{
    m_label->setText(tr("Файл EPG (xmltv)"));
    m_reload->setToolTip(tr("Перечитать EPG - файл"));
    m_report_button->setText(tr("Отчёт"));
    m_report_button->setToolTip(tr("Просмотреть отчёт о загрузке EPG - файла"));
    updateState(true);
}

void EpgSourceWidget::updateState(bool set_edit)
{
    const bool loaded = m_table != nullptr;
    m_report_button->setEnabled(loaded);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::All, QPalette::Base, loaded ? QColor(240, 255, 240) : QColor(255, 240, 240));
    m_edit->setPalette(palette);
    m_lamp->set_state(loaded ? tsemaphore_label::state_green : tsemaphore_label::state_red);
    m_lamp->setToolTip(loaded ? plain_tool_tip(tr("Файл EPG  \"%1\"  был успешно загружен").arg(m_file_name))
                              : tr("Нет загруженного файла EPG"));
    // Skipped while the operator types, since writing the text back would disturb the cursor.
    if (set_edit)
        m_edit->set_text_silently(m_file_name);
}

void EpgSourceWidget::setFileName(const QString& file_name)
{
    // The same name keeps the loaded table. A new one leaves the row without a table until a load,
    // and sourceReady is not emitted.
    if (file_name == m_file_name)
        return;
    m_file_name = file_name;
    dropTable();
    m_report.clear();
    updateState(true);
}

void EpgSourceWidget::dropTable()
{
    // The move leaves m_table null, and pointers obtained from table() must not be used
    // afterwards. The report is left for the callers to clear or replace.
    free_off_gui(std::move(m_table));
    EpgChannelChoices::release(std::move(m_choices));
}

void EpgSourceWidget::focusFileName()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void EpgSourceWidget::openFile()
{
    if (!m_params)
        return;
    Epg::tepg_load_options options;
    const QString remembered = m_params->last_file;
    // The dialog receives m_params, so last_file holds the shown name while it is open. Cancelling
    // or a failed load puts the old value back; success overwrites it in setLoadOptions.
    m_params->last_file = m_file_name;
    const QString chosen = open_epg_file_dialog(m_params, &options, this);
    if (chosen.isEmpty()) {
        m_params->last_file = remembered;
        return;
    }
    if (!loadFile(chosen, options)) {
        m_params->last_file = remembered;
        return;
    }
    m_params->setLoadOptions(chosen, options);
    updateState(true);
    emit sourceReady(true);
}

void EpgSourceWidget::reloadFile()
{
    // The name comes from the edit, so a typed path can be loaded without the file dialog.
    const QString name = m_edit->text();
    if (name.isEmpty()) {
        MsgBox::error(this, tr("Введите имя файла"));
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    Epg::tepg_load_options options;
    if (m_params)
        m_params->loadOptionsFor(name, &options);
    if (!loadFile(name, options))
        return;
    if (m_params)
        m_params->setLoadOptions(name, options);
    updateState(true);
    emit sourceReady(true);
}

bool EpgSourceWidget::loadFile(const QString& file_name, Epg::tepg_load_options& options)
{
    QString report, error;
    auto* dialog = new tepg_src_load_processing_dlg(file_name, &options, &report, &error, this);
    dialog->exec();
    // Table and choices have to be taken out before the dialog is deleted, as it owns both.
    std::unique_ptr<tepg_src_table> table = dialog->takeTable();
    EpgChannelChoices choices = dialog->takeChoices();
    delete dialog;
    // Returning before any member changes keeps the previous table, report and name after a failed
    // load.
    if (!table) {
        MsgBox::error(this, error);
        return false;
    }
    dropTable();
    m_table = std::move(table);
    m_choices = std::move(choices);
    m_report = report;
    m_file_name = file_name;
    return true;
}

void EpgSourceWidget::showReport()
{
    if (!m_table || m_report.isEmpty())
        return;
    TextReportDialog dialog(tr("Отчёт о загрузке файла EPG %1").arg(m_file_name), m_report, this);
    dialog.exec();
}

void EpgSourceWidget::onEditFilename(const QString& text)
{
    // Remembered before the drop so that sourceReady(false) goes out once, on the first edit after
    // a load, and not for each further character.
    const bool had_table = m_table != nullptr;
    dropTable();
    m_file_name.clear();
    m_report.clear();
    updateState(false);
    m_file_name = text;
    if (had_table)
        emit sourceReady(false);
}

}  // namespace EpgUi
