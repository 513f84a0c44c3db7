/*
 * Extends the progress dialog for device searches with a button that accepts the devices found.
 * onEndSearch records the count, and the state handlers use it to decide whether the dialog closes
 * by itself or waits for the user. The count therefore has to arrive before the Done state. The
 * slave variant adds an interrupt button and ends differently when nothing was found.
 */
#include "device/widgets/device_search_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/progress_controller.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kAddIcon = 8;
constexpr int kInterruptIcon = 9;

}  // namespace

DeviceSearchDialog::DeviceSearchDialog(ProgressThread* thread, const QString& title,
                                       QWidget* parent)
    : ProgressDialog(thread, title, parent)
{
    m_addButton = new tpushbutton(true, ticon_store::instance().std_icon(kAddIcon),
                                  tr("Добавить"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    // Stays disabled until onEndSearch reports at least one device.
    m_addButton->setEnabled(false);
    connect(m_addButton, &QAbstractButton::clicked, this, &DeviceSearchDialog::addButtonPress);
    addWidget(m_addButton);
    addStretch();
}

void DeviceSearchDialog::relang()
{
    m_addButton->setText(tr("Добавить"));
}

void DeviceSearchDialog::onEndSearch(int found)
{
    setProgressText(tr("Готово"));
    // "Готово" beside an empty bar would read as nothing done.
    if (progressBar)
        progressBar->setValue(progressBar->maximum());
    // A negative count is treated as nothing found.
    m_found = found > 0 ? found : 0;
    m_addButton->setEnabled(m_found > 0);
}

void DeviceSearchDialog::onStateChange(int state)
{
    if (state == ProgressController::Done) {
        // With nothing to add the dialog closes at once; otherwise it stays open for the user's
        // choice.
        if (m_found == 0)
            done(Accepted);
        return;
    }
    ProgressDialog::onStateChange(state);
}

void DeviceSearchDialog::closeEvent(QCloseEvent* event)
{
    // Closing after the search has ended, without pressing the button, rejects the devices found.
    // Before that the base class decides.
    if (controller->state() == ProgressController::Done) {
        event->accept();
        done(Rejected);
        return;
    }
    ProgressDialog::closeEvent(event);
}

void DeviceSearchDialog::addButtonPress()
{
    accept();
}

SlaveDeviceSearchDialog::SlaveDeviceSearchDialog(ProgressThread* thread, const QString& title,
                                                 QWidget* parent)
    : DeviceSearchDialog(thread, title, parent)
{
    m_interruptButton = new tpushbutton(true, ticon_store::instance().std_icon(kInterruptIcon),
                                        tr("Прервать"), this);
    m_interruptButton->setObjectName(QStringLiteral("interruptButton"));
    connect(m_interruptButton, &QAbstractButton::clicked, this, &ProgressDialog::interrupt);
    addWidget(m_interruptButton);
}

void SlaveDeviceSearchDialog::onEndSearch(int found)
{
    DeviceSearchDialog::onEndSearch(found);
    m_interruptButton->setEnabled(false);
}

void SlaveDeviceSearchDialog::onStateChange(int state)
{
    switch (state) {
    case ProgressController::Done:
        // An empty search ends as Rejected here, unlike the Accepted of the base dialog.
        if (m_found == 0)
            done(Rejected);
        return;
    case ProgressController::Interrupted:
        // Devices found before the interruption can still be added, so the dialog stays open.
        if (m_found > 0)
            resetProgress();
        else
            done(Rejected);
        return;
    default:
        // Goes past DeviceSearchDialog, whose only special case, Done, is already handled above.
        ProgressDialog::onStateChange(state);
        return;
    }
}
