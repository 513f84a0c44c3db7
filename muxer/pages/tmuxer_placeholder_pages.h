#pragma once

#include "device/widgets/device_page.h"

// The programme-list and EPG tabs hold their places with these until their pages are built;
// each keeps the key and title of the page that will stand there.
class tmuxer_services_placeholder_page : public DevicePage
{
    Q_OBJECT
public:
    tmuxer_services_placeholder_page(Device* device, QWidget* parent = nullptr);
    const char* key() const override { return "muxer_services_page"; }
    QString title() const override;
};

class tmuxer_epg_placeholder_page : public DevicePage
{
    Q_OBJECT
public:
    tmuxer_epg_placeholder_page(Device* device, QWidget* parent = nullptr);
    const char* key() const override { return "epg_device_page"; }
    QString title() const override;
};
