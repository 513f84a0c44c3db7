/*
 * Connects the network form to a device's stored settings and to its read and write actions.
 * loadFromModel fills the form from the settings tree, createAction turns a request into an
 * action, and actionDone puts a polled configuration into the form and clears the changed mark.
 * Writes pass through NetSettingsWrite, which receives the address, the mask and callbacks that
 * compare addresses and build the action.
 */
#include "device/widgets/device_network_page.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/widgets/control_port_config_widget.h"
#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device.h"
#include "device/io/device_io.h"
#include "device/model/device_page_makers.h"
#include "device/widgets/device_network_page2.h"
#include "device/widgets/net_settings_write.h"

namespace {

using namespace DevicePageActionType;

// Internal error numbers of this page.
constexpr int kSubnetTestError = 5690;
constexpr int kUnknownTypeError = 5691;

DeviceAction* writeAction(int type, const ControlPortConfig& config, bool connIoChanges)
{
    auto* action = new ControlPortConfigAction(type, config);
    action->setConnIoChanges(connIoChanges ? 1 : 0);
    return action;
}

// Whether the configuration names the IP address and port of the device's stored settings.
bool keepsAddress(const Device* device, const ControlPortConfig& config)
{
    // The node is a copy owned by this function, hence the tree_free after parsing. Without stored
    // settings the address counts as not kept.
    tree_node* node = device->copySettingsNode(ControlPortConfig::nodeKey());
    if (!node)
        return false;
    ControlPortConfig stored;
    stored.fromNode(node);
    tree_free(node);
    return stored.ip == config.ip && stored.port.value() == config.port.value();
}

}  // namespace

DeviceNetworkPage::DeviceNetworkPage(Device* device, QWidget* parent)
    : DeviceNetworkPage(device, 0, parent)
{
}

// The flags and the form must be set before init, which reads both.
DeviceNetworkPage::DeviceNetworkPage(Device* device, int flags, QWidget* parent)
    : DevicePage(device, parent), m_flags(flags), m_widget(new ControlPortConfigWidget(this))
{
    init();
}

void DeviceNetworkPage::init()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_widget);
    layout->addStretch();
    // The flags are independent bits: a value of 3 makes the MAC read-only and also makes Defaults
    // clear the form.
    m_widget->setMacReadOnly((m_flags & MacReadOnly) != 0);
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    connect(m_widget, &ControlPortConfigWidget::changed, this,
            qOverload<>(&DevicePage::setChanged));
}

QString DeviceNetworkPage::title() const
{
    return tr("Сетевые настройки");
}

void DeviceNetworkPage::relang()
{
    m_widget->relang();
    DevicePage::relang();
}

void DeviceNetworkPage::loadFromModel()
{
    ControlPortConfig config;
    if (Device* dev = device()) {
        if (tree_node* node = dev->copySettingsNode(ControlPortConfig::nodeKey())) {
            config.fromNode(node);
            tree_free(node);
        }
    }
    // Runs even without a device or stored node; the form then shows a default-constructed
    // configuration instead of keeping old values.
    m_widget->setConfig(config);
}

void DeviceNetworkPage::localAction(int type)
{
    if (type != Defaults)
        return;
    // With this flag Defaults resets the form and needs no device; otherwise the defaults are
    // derived from the device's serial and hardware type.
    if (m_flags & DefaultsClear) {
        m_widget->reset();
        return;
    }
    Device* dev = device();
    if (!dev)
        return;
    m_widget->setConfig(ControlPortConfig(dev->serial(), dev->hardwareType()));
    // The defaults exist only in the form until they are written, so the page counts as changed.
    setChanged(true);
}

void DeviceNetworkPage::actionDone(DeviceAction* action)
{
    if (!action)
        return;
    if (action->type() == Poll) {
        // The cast relies on createAction, which builds each Poll action as a
        // ControlPortConfigAction. The mark is cleared after filling the form, so a changed signal
        // raised by the filling can't leave it set.
        m_widget->setConfig(static_cast<ControlPortConfigAction*>(action)->config());
        setChanged(false);
    } else if (action->type() == Write) {
        setChanged(false);
    }
}

// A null result means no action was made. Both output pointers are optional, and `focus` is set
// only when the form itself reports a fault.
DeviceAction* DeviceNetworkPage::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new ControlPortConfigAction(Poll);
    if (type != Write && type != WriteOnLeave) {
        if (error)
            *error = internalErrorText(kUnknownTypeError);
        return nullptr;
    }

    ControlPortConfig config;
    QString text;
    QWidget* faulty = nullptr;
    if (!m_widget->getConfig(config, text, faulty)) {
        if (error)
            *error = text;
        if (focus)
            *focus = faulty;
        return nullptr;
    }
    Device* dev = device();
    NetSettingsWrite write;
    write.ip = config.ip;
    write.mask = config.mask;
    write.subnetError = kSubnetTestError;
    write.icon = QMessageBox::Question;
    // Both callbacks capture the local `config` by reference, so they may run only while this
    // method is active; a deferred call would need a copy.
    write.keepsAddress = [dev, &config] { return keepsAddress(dev, config); };
    write.make = [type, &config](bool connIoChanges) { return writeAction(type, config, connIoChanges); };
    return write.action(this, dev, error);
}

DevicePage* makeDeviceNetworkPage(Device* device, QWidget* parent)
{
    return new DeviceNetworkPage(device, parent);
}
