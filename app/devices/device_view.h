#pragma once

#include <QWidget>

class Device;
class DevicePropWidget;
class QStackedLayout;
class tlabel;

// What the device tree asks of the view.
class DeviceViewBase
{
public:
    virtual ~DeviceViewBase() = default;
    // True when the view now shows that device (nothing for null).
    virtual bool setDevice(Device* device) = 0;
    virtual bool canLeave() = 0;
    // The device is about to be destroyed: when it is the one shown, the view lets it go at
    // once, without asking its pages (their changes cannot be kept anyway).
    virtual void dropDevice(const Device* device) = 0;
};

// Shown while no device is selected.
class NoDevWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NoDevWidget(QWidget* parent = nullptr);
    void relang();
    tlabel* label() const { return m_label; }

private:
    tlabel* m_label;
};

// The pages of the selected device, or a short text when none is selected.
class DeviceView : public QWidget, public DeviceViewBase
{
    Q_OBJECT

public:
    explicit DeviceView(QWidget* parent = nullptr);
    ~DeviceView() override;

    bool setDevice(Device* device) override;
    bool canLeave() override;
    void dropDevice(const Device* device) override;
    void relang();

    QSize sizeHint() const override;

    Device* device() const { return m_device; }
    DevicePropWidget* propWidget() const { return m_propWidget; }
    NoDevWidget* noDevWidget() const { return m_noDev; }

signals:
    void deviceChanged(Device* device);

private:
    void replaceDevice(Device* device);

    Device* m_device = nullptr;
    DevicePropWidget* m_propWidget = nullptr;
    QStackedLayout* m_layout;
    NoDevWidget* m_noDev;
};
