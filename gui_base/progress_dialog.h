#pragma once

#include "core/progress_thread.h"
#include "gui_base/tdialog.h"

#include <QPointer>

class ProgressController;
class QHBoxLayout;
class QVBoxLayout;
class tlabel;
class tprogressbar;
class tstandardbutton;
class ttext_edit;

// The modal window under which a ProgressThread runs: starts it when first shown, shows its
// progress, turns Cancel, Escape and closing into stop requests, and closes itself when the
// thread has ended, showing its error when it failed. The caller runs it with exec() and may
// delete dialog and thread afterwards: the thread has always finished by then.
class ProgressDialog : public tdialog
{
    Q_OBJECT

public:
    ProgressDialog(ProgressThread* thread, const QString& title, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    ProgressController* progressController() const { return controller; }

public slots:
    void reject() override;
    void interrupt();
    virtual void onStateChange(int state);
    void setInfoText(const QString& text);
    void setProgressRange(int range);
    void setProgressVal(int value);
    void setProgressText(const QString& text);
    void setProgress(int value, const QString& text);
    void setSummaryProgressRange(int range);
    void setSummaryProgressValue(int value);
    void setSummaryProgressText(const QString& text);
    void setSummaryProgress(int value, const QString& text);

protected:
    // The labels as rich text, for workers whose texts hold only the program's own words and
    // numbers.
    void showRichText();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // For subclasses: more widgets in the button row (laid out right to left).
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
    void addStretch(int stretch = 0);
    // Both bars, where present, to the range 0 to 1, reset.
    void resetProgress();

    ProgressThread* progressThread() const { return m_thread; }

    tprogressbar* progressBar = nullptr;
    tprogressbar* summaryBar = nullptr;
    tlabel* progressLabel = nullptr;
    tlabel* summaryLabel = nullptr;
    ttext_edit* infoEdit = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    tstandardbutton* cancelButton = nullptr;
    QWidget* extraWidget = nullptr;
    ProgressController* controller = nullptr;

private:
    // A wrapped text that needs more lines than the dialog has room for makes it taller.
    void fitTexts();

    QPointer<ProgressThread> m_thread;
    bool m_shown = false;
};

// The progress dialog of the scans, whose statistics are rich text.
class RichTextProgressDialog : public ProgressDialog
{
    Q_OBJECT

public:
    RichTextProgressDialog(ProgressThread* thread, const QString& title, QWidget* parent = nullptr);
};

// Runs `thread` under its modal dialog centred over the main window; the thread's error code
// once the dialog has ended.
int runProgressDialog(ProgressThread& thread, const QString& title);

