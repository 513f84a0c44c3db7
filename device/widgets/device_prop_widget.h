#pragma once

#include <QList>

#include "gui_base/ttabwidget.h"
#include "gui_base/twidget.h"

class Device;
class DevicePage;
class QSignalMapper;

// The tab of one page: the page above its row of action buttons. Owns the page.
class DevicePropertyPage : public twidget
{
    Q_OBJECT

public:
    DevicePropertyPage(DevicePage* page, QWidget* parent = nullptr);

    DevicePage* page() const { return m_page; }
    virtual bool canLeave();

public slots:
    void onAction(QObject* object);

private:
    DevicePage* m_page;
    QSignalMapper* m_mapper;
};

// The pages of one device, one tab each: built, loaded and polled at construction; asked
// before the device is left.
class DevicePropWidget : public ttabwidget
{
    Q_OBJECT

public:
    DevicePropWidget(Device* device, bool flag, QWidget* parent = nullptr);
    ~DevicePropWidget() override;

    virtual void relang();
    virtual bool canLeave();
    virtual DevicePage* findPage(const char* key) const;

    Device* device() const { return m_device; }
    bool flag() const { return m_flag; }
    DevicePage* pageAt(int index) const;
    DevicePage* currentPage() const;
    bool isBusy() const;

public slots:
    void onCurrentChange(int index);

private:
    struct State;

    Device* m_device;
    bool m_flag;
    State* m_state;
};
