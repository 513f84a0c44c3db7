#pragma once

#include "device/widgets/device_firmware_page.h"
#include "device/widgets/device_page.h"

class DateTimeEditGroup;
class TickSource;
class tlabel;

namespace StreamingUi {

// "Общие настройки": the streamer's clock. Nothing on it is kept, so it is never changed.
class StreamerCommonPage : public DevicePage
{
    Q_OBJECT

public:
    StreamerCommonPage(Device* device, QWidget* parent = nullptr, TickSource* ticks = nullptr);

    const char* key() const override { return "streamer_common_page"; }
    QString title() const override;
    void relang() override;

    DateTimeEditGroup* dateTimeGroup() const { return m_group; }

signals:
    void readTime(quint32 serial);
    void writeTime(quint32 serial);

public slots:
    void readDeviceTime();
    void writeDeviceTime();

private:
    DateTimeEditGroup* m_group;
};

// The data port's settings; a placeholder page until they are read and written.
class StreamerNetworkPage : public DevicePage
{
    Q_OBJECT

public:
    StreamerNetworkPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "streamer_network_page"; }
    QString title() const override;
};

// The firmware page, saving a flash archive instead of the diagnostic report.
class StreamerFirmwarePage : public DeviceFirmwarePage
{
    Q_OBJECT

public:
    StreamerFirmwarePage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "streamer_upload_page"; }

    // The archive's key (not copied); null is the build's.
    void setArchiveKey(const uint8_t* key) { m_archiveKey = key; }

public slots:
    void readReport() override;

private:
    const uint8_t* m_archiveKey = nullptr;
};

}  // namespace StreamingUi
