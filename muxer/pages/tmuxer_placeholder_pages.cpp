/*
 * Supplies a device page that adds nothing to DevicePage except its key and translated title.
 */
#include "muxer/pages/tmuxer_placeholder_pages.h"

#include <QCoreApplication>

tmuxer_epg_placeholder_page::tmuxer_epg_placeholder_page(Device* device, QWidget* parent)
    : DevicePage(device, parent)
{
}

QString tmuxer_epg_placeholder_page::title() const
{
    return QCoreApplication::translate("EpgUi::tepg_device_page", "EPG");
}
