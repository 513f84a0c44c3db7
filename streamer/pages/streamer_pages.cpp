#include "streamer/pages/streamer_pages.h"

#include <QVBoxLayout>

#include "device/firmware/flash_archive.h"
#include "device/widgets/date_time_edit_group.h"
#include "device/model/device.h"
#include "gui_base/progress_dialog.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/pages/streamer10_services_page.h"

namespace Streaming {

// The device's pages are made here, beside their classes.
QList<DevicePage*> Streamer10Asi::createPages(QWidget* parent)
{
    const QList<DevicePage*> base = DeviceMixinFullT::createPages(parent);
    QList<DevicePage*> pages;
    pages << new StreamingUi::Streamer10ServicesPage(this, parent) << new StreamingUi::StreamerCommonPage(this, parent);
    pages << base;
    pages << new StreamingUi::StreamerNetworkPage(this, parent) << new StreamingUi::StreamerFirmwarePage(this, parent);
    return pages;
}

}  // namespace Streaming

namespace StreamingUi {

StreamerCommonPage::StreamerCommonPage(Device* device, QWidget* parent, TickSource* ticks)
    : DevicePage(device, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_group = new DateTimeEditGroup(this, ticks);
    // The group's buttons go below its fields rather than beside them: side by side the group
    // is wider than the page at the main window's smallest size.
    if (auto* box = qobject_cast<QBoxLayout*>(m_group->layout()))
        box->setDirection(QBoxLayout::TopToBottom);
    layout->addWidget(m_group, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    connect(m_group, &DateTimeEditGroup::readDevicePressed, this, &StreamerCommonPage::readDeviceTime);
    connect(m_group, &DateTimeEditGroup::writeDevicePressed, this, &StreamerCommonPage::writeDeviceTime);
    connect(this, &StreamerCommonPage::readTime, m_group, &DateTimeEditGroup::readDevice);
    connect(this, &StreamerCommonPage::writeTime, m_group, &DateTimeEditGroup::writeDevice);
    relang();
}

QString StreamerCommonPage::title() const
{
    return tr("Общие настройки");
}

void StreamerCommonPage::relang()
{
    DevicePage::relang();
    m_group->relang();
}

void StreamerCommonPage::readDeviceTime()
{
    emit readTime(device() ? device()->serial() : 0);
}

void StreamerCommonPage::writeDeviceTime()
{
    emit writeTime(device() ? device()->serial() : 0);
}

StreamerNetworkPage::StreamerNetworkPage(Device* device, QWidget* parent) : DevicePage(device, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}

QString StreamerNetworkPage::title() const
{
    return tr("Сетевые настройки (порт данных)");
}

StreamerFirmwarePage::StreamerFirmwarePage(Device* device, QWidget* parent) : DeviceFirmwarePage(device, parent) {}

void StreamerFirmwarePage::readReport()
{
    const QString name = checkedFileName();
    if (name.isEmpty())
        return;
    FlashArchiverThread thread(device());
    thread.fileName = name;
    thread.setKey(m_archiveKey);
    ProgressDialog dialog(&thread, tr("Чтение диагностических данных"), this);
    dialog.center_over(boxParent());
    dialog.exec();
}

}  // namespace StreamingUi
