/*
 * Builds a progress window from a snapshot of a worker's ProgressState, then keeps it current
 * through the worker's signals. The first show starts the worker through the ProgressController,
 * unless the state brought an extra widget. Cancelling or interrupting a running worker only sends
 * a request to the controller and leaves the window open; the controller's stateChanged signal
 * comes back to onStateChange(), which ends the dialog as Accepted or Rejected. Optional widgets
 * stay null when the state does not ask for them, so the setters test the pointer and drop updates
 * that have no place to go.
 */
#include "gui_base/progress_dialog.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/progress_controller.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/twidget.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QShowEvent>

namespace {
// In pixels. A positive dialogWidth in the worker's state replaces it, even a smaller one: 250
// gives a minimum of 250, while 0 keeps 300.
constexpr int kMinimumWidth = 300;
}

// A null thread is allowed: the controller is still made, a default ProgressState is used and no
// worker signals are connected. onStateChange() then has a fallback error code for the failure.
ProgressDialog::ProgressDialog(ProgressThread* thread, const QString& title, QWidget* parent)
    : tdialog(parent), controller(new ProgressController(thread, this)), m_thread(thread)
{
    setWindowTitle(title);
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    // Read once. A field, bar or label that this state leaves out is not created later, whatever
    // the worker sends.
    const ProgressState state = thread ? thread->progressState() : ProgressState();

    if (state.dialogWidth > 0)
        setMinimumWidth(state.dialogWidth);
    extraWidget = state.extraWidget;

    // Adding the widget to the layout makes the dialog its parent, so it is destroyed together
    // with the dialog.
    if (extraWidget)
        layout->addWidget(extraWidget);
    if (state.hasInfo) {
        infoEdit = new ttext_edit(this);
        infoEdit->setObjectName(QStringLiteral("infoEdit"));
        infoEdit->setReadOnly(true);
        // The information field takes the workers' HTML reports (the device search table);
        // a read-only text edit follows no links.
        infoEdit->setText(state.infoText);
        layout->addWidget(infoEdit);
    }
    progressLabel = new tlabel(state.progressText, this);
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    progressLabel->setTextFormat(Qt::PlainText);
    // Texts longer than the dialog is wide wrap, in every language.
    progressLabel->setWordWrap(true);
    layout->addWidget(progressLabel);
    progressBar = new tprogressbar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, state.progressRange);
    layout->addWidget(progressBar);
    if (state.hasSummary) {
        summaryLabel = new tlabel(state.summaryText, this);
        summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
        summaryLabel->setTextFormat(Qt::PlainText);
        summaryLabel->setWordWrap(true);
        layout->addWidget(summaryLabel);
        summaryBar = new tprogressbar(this);
        summaryBar->setObjectName(QStringLiteral("summaryBar"));
        summaryBar->setRange(0, state.summaryRange);
        layout->addWidget(summaryBar);
    }
    buttonRow = new QHBoxLayout();
    // Right to left, so the first widget added stands rightmost: Cancel takes the edge, and
    // whatever a subclass adds later goes to its left.
    buttonRow->setDirection(QBoxLayout::RightToLeft);
    layout->addLayout(buttonRow);

    // Without this button the pointer stays null, and closeEvent() takes that as the sign not to
    // abort a running worker.
    if (state.canCancel) {
        cancelButton = new tstandardbutton(QDialogButtonBox::Cancel, this);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        buttonRow->addWidget(cancelButton, 0, Qt::AlignRight);
        connect(cancelButton, &QAbstractButton::clicked, this, &ProgressDialog::reject);
    }

    if (thread) {
        // These are automatic connections: a signal emitted in the worker is queued and handled in
        // the dialog's own thread, so the slots may touch widgets.
        connect(thread, &ProgressThread::progressValueChanged, this, &ProgressDialog::setProgressVal);
        connect(thread, &ProgressThread::progressRangeChanged, this,
                &ProgressDialog::setProgressRange);
        connect(thread, &ProgressThread::progressTextChanged, this,
                &ProgressDialog::setProgressText);
        connect(thread, &ProgressThread::progressChanged, this, &ProgressDialog::setProgress);
        connect(thread, &ProgressThread::summaryProgressRangeChanged, this,
                &ProgressDialog::setSummaryProgressRange);
        connect(thread, &ProgressThread::summaryProgressValueChanged, this,
                &ProgressDialog::setSummaryProgressValue);
        connect(thread, &ProgressThread::summaryProgressTextChanged, this,
                &ProgressDialog::setSummaryProgressText);
        connect(thread, &ProgressThread::summaryProgressChanged, this,
                &ProgressDialog::setSummaryProgress);
        connect(thread, &ProgressThread::infoTextChanged, this, &ProgressDialog::setInfoText);
        connect(thread, &ProgressThread::titleChanged, this, &QWidget::setWindowTitle);
    }
    // onStateChange() is virtual, so a subclass's override receives the signal through this
    // connection too.
    connect(controller, &ProgressController::stateChanged, this, &ProgressDialog::onStateChange);
}

ProgressDialog::~ProgressDialog()
{
    // A dialog deleted before its thread ended (never run modally to its end) must not leave
    // the worker running into a deleted thread object.
    if (m_thread && m_thread->isRunning()) {
        // The request must come before the wait, which blocks the calling thread until the worker
        // has ended; otherwise it would last as long as the whole job.
        m_thread->abort();
        m_thread->wait();
    }
}

void ProgressDialog::showRichText()
{
    // Works only once the constructor has made the labels; summaryLabel is null when there is no
    // summary.
    for (tlabel* label : {progressLabel, summaryLabel})
        if (label)
            label->setTextFormat(Qt::RichText);
}

void ProgressDialog::fitTexts()
{
    // While hidden the dialog is left alone; showEvent() makes the fit up later. Example: at
    // height 120 a text that needs 150 resizes the dialog to 150, and a later one that needs 120
    // leaves it at 150.
    QLayout* box = layout();
    if (!box || !isVisible())
        return;
    // A changed label text only schedules a new layout pass. Activating the layout now makes the
    // sizes below those of the new text. Wrapped labels need more height at a smaller width, hence
    // the query for the current width.
    box->activate();
    const int need = box->hasHeightForWidth() ? box->totalHeightForWidth(width())
                                              : box->totalMinimumSize().height();
    // Only taller: a dialog that shrank back at every shorter text would jump.
    if (need > height())
        resize(width(), need);
}

void ProgressDialog::showEvent(QShowEvent* event)
{
    // Texts set before the show were not fitted, since fitTexts() needs a visible dialog, so this
    // is done here on each show.
    tdialog::showEvent(event);
    fitTexts();
    // Only the first show starts the thread: a later one (the dialog shown again, or restored
    // from minimised) must not touch a thread that runs or has ended.
    if (m_shown)
        return;
    // Set before the start, and also when an extra widget holds the start back, so no later show
    // event starts the thread.
    m_shown = true;
    // With an extra widget the thread is not started here; progressController() gives access to
    // the controller that can start it.
    if (extraWidget)
        return;
    if (m_thread)
        controller->startThread();
    else  // fails at once; closing inside the show of exec() would leave exec() waiting
        QMetaObject::invokeMethod(controller, &ProgressController::startThread,
                                  Qt::QueuedConnection);
}

void ProgressDialog::reject()
{
    // While the worker runs, this only asks it to stop. The dialog closes when the controller
    // reports the final state to onStateChange().
    switch (controller->state()) {
    case ProgressController::Running:
        controller->abortThread();
        return;
    // A stop is already under way, so a repeated request is swallowed and the dialog stays until
    // it ends.
    case ProgressController::Aborting:
    case ProgressController::Interrupting:
        return;
    default:
        tdialog::reject();
        return;
    }
}

void ProgressDialog::interrupt()
{
    // Outside Running this does nothing, so it cannot disturb an abort in progress or a worker
    // that has ended.
    if (controller->state() == ProgressController::Running)
        controller->interruptThread();
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    // Taken once, so that the choice of branch and the result passed to done() rest on the same
    // state.
    const int state = controller->state();
    switch (state) {
    case ProgressController::Running:
        if (cancelButton)
            controller->abortThread();
        // The window must outlive the worker's run; it goes away through onStateChange() instead.
        event->ignore();
        return;
    case ProgressController::Idle:
    case ProgressController::Done:
    case ProgressController::Failed:
    case ProgressController::Aborted:
    case ProgressController::Interrupted:
        // Nothing runs in these states, so the window may close at once. Only Done counts as
        // Accepted; closing before the start gives Rejected.
        done(state == ProgressController::Done ? Accepted : Rejected);
        event->accept();
        return;
    // Covers Aborting and Interrupting: the stop has been asked for, and closing has to wait for
    // it.
    default:
        event->ignore();
        return;
    }
}

void ProgressDialog::onStateChange(int state)
{
    switch (state) {
    case ProgressController::Done:
        done(Accepted);
        break;
    case ProgressController::Failed: {
        QString text;
        QString details;
        // m_thread becomes null by itself when the thread object is destroyed, so it is tested
        // before each use.
        if (m_thread) {
            text = m_thread->errorText();
            details = m_thread->errorDetails();
        }
        // The worker's own text comes first; only when it is empty is one looked up from the error
        // code, with UNSPECIFIED standing in when there is no thread.
        if (text.isEmpty())
            text = deviceErrorText(m_thread ? m_thread->errorCode() : hek_err::UNSPECIFIED);
        if (!details.isEmpty())
            MsgBox::errorDetailed(this, text, details);
        else
            MsgBox::error(this, text);
        // Comes after the modal box has been closed, so the dialog stays in place as its parent
        // while the user reads the error.
        done(Rejected);
        break;
    }
    // Only an abort disables the button. The waiting text and bars below are shared with
    // Interrupting, where reject() ignores a click.
    case ProgressController::Aborting:
        if (cancelButton)
            cancelButton->setEnabled(false);
        [[fallthrough]];
    case ProgressController::Interrupting: {
        const QString wait = tr("Завершение процесса, ждите...");
        for (tlabel* label : {progressLabel, summaryLabel})
            if (label)
                label->setText(wait);
        fitTexts();
        // A range of 0 to 0 is QProgressBar's busy display, fitting here because the time the
        // worker needs to stop is unknown.
        for (tprogressbar* bar : {progressBar, summaryBar})
            if (bar)
                bar->setRange(0, 0);
        break;
    }
    case ProgressController::Aborted:
    case ProgressController::Interrupted:
        done(Rejected);
        break;
    default:
        break;
    }
}

void ProgressDialog::setInfoText(const QString& text)
{
    if (infoEdit)
        infoEdit->setText(text);
}

void ProgressDialog::setProgressRange(int range)
{
    if (progressBar)
        progressBar->setRange(0, range);
}

// As with QProgressBar, a value outside the current range is ignored, so a larger range has to be
// set before the values that need it.
void ProgressDialog::setProgressVal(int value)
{
    if (progressBar)
        progressBar->setValue(value);
}

void ProgressDialog::setProgressText(const QString& text)
{
    if (progressLabel) {
        progressLabel->setText(text);
        fitTexts();
    }
}

void ProgressDialog::setProgress(int value, const QString& text)
{
    setProgressText(text);
    setProgressVal(value);
}

void ProgressDialog::setSummaryProgressRange(int range)
{
    if (summaryBar)
        summaryBar->setRange(0, range);
}

void ProgressDialog::setSummaryProgressValue(int value)
{
    if (summaryBar)
        summaryBar->setValue(value);
}

void ProgressDialog::setSummaryProgressText(const QString& text)
{
    if (summaryLabel) {
        summaryLabel->setText(text);
        fitTexts();
    }
}

void ProgressDialog::setSummaryProgress(int value, const QString& text)
{
    setSummaryProgressValue(value);
    setSummaryProgressText(text);
}

// The row exists even when there is no Cancel button, so subclasses need no test. It must not be
// called before the base constructor has finished.
void ProgressDialog::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    buttonRow->addWidget(widget, stretch, alignment);
}

void ProgressDialog::addStretch(int stretch)
{
    buttonRow->addStretch(stretch);
}

void ProgressDialog::resetProgress()
{
    for (tprogressbar* bar : {progressBar, summaryBar}) {
        if (bar) {
            // Leaves the busy range 0 to 0 that a stop may have set, so that the reset shows an
            // empty bar and not a moving one.
            bar->setRange(0, 1);
            bar->reset();
        }
    }
}

RichTextProgressDialog::RichTextProgressDialog(ProgressThread* thread, const QString& title,
                                               QWidget* parent)
    : ProgressDialog(thread, title, parent)
{
    // The base constructor has already made the labels as plain text; only their format changes
    // here, the texts stay.
    showRichText();
}

int runProgressDialog(ProgressThread& thread, const QString& title)
{
    // The dialog lives on the stack and does not own the thread, which stays with the caller.
    ProgressDialog dialog(&thread, title, AppWindow::get());
    dialog.center_over(AppWindow::get());
    dialog.exec();
    // Read after exec() has returned, when the outcome is settled. The Accepted or Rejected result
    // is dropped, so callers judge by this code alone.
    return thread.errorCode();
}
