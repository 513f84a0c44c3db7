#pragma once

#include "device/widgets/device_page.h"

// The EPG tab holds its place with this until its page is built; it keeps the key and title
// of the page that will stand there.
class tmuxer_epg_placeholder_page : public DevicePage
{
    Q_OBJECT
public:
    tmuxer_epg_placeholder_page(Device* device, QWidget* parent = nullptr);
    const char* key() const override { return "epg_device_page"; }
    QString title() const override;
};
