/*
 * Connects the combined port's settings form with the device's stored settings and with the
 * actions sent to the device. The form is filled from the stored node, from a finished poll or
 * from built-in defaults. For a write, createAction reads and checks the form, then hands the
 * configuration to NetSettingsWrite, which yields the action to run. Results come back through
 * actionDone, which also clears the changed flag kept by the base page.
 */
#include "device/widgets/device_network_page2.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/model/combined_port_config_action.h"
#include "device/io/device_io.h"
#include "device/model/combined_port_device.h"
#include "device/widgets/combined_port_config_widget.h"
#include "device/widgets/net_settings_write.h"

namespace {

using namespace DevicePageActionType;

// Internal error numbers of this page.
constexpr int kSubnetTestError = 5690;
constexpr int kUnknownTypeError = 5645;

// The action type of the link-state read, which the page runs itself.
constexpr int kLinkStateRead = 1;

// The name check is what makes the downcasts in actionDone valid; a null action or a null name
// simply does not match.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

DeviceAction* writeAction(int type, const CombinedPortConfig& config, bool connIoChanges)
{
    return new CombinedPortConfigWriteAction(config, connIoChanges, type);
}

// Whether the configuration names the address and port of the device's stored settings.
bool keepsAddress(const Device* device, const CombinedPortConfig& config)
{
    tree_node* node = device->copySettingsNode(CombinedPortConfig::typeKey());
    // With nothing stored there is no address to compare, so the configuration counts as having a
    // new one.
    if (!node)
        return false;
    CombinedPortConfig stored;
    stored.fromNode(node);
    tree_free(node);
    return stored.ip() == config.ip() && stored.port().value() == config.port().value();
}

DevicePage* makePage(Device* device, QWidget* parent)
{
    // A device of another kind gives null here, and then no page is made.
    auto* combined = qobject_cast<CombinedPortDevice*>(device);
    return combined ? new DeviceNetworkPage2(combined, parent) : nullptr;
}

CombinedPortPageControl* controlOf(DevicePage* page)
{
    // Holds only for pages that makePage built: the cast to the concrete class is unchecked, and
    // from there the pointer converts to the second base.
    return static_cast<DeviceNetworkPage2*>(page);
}

}  // namespace

DeviceNetworkPage2::DeviceNetworkPage2(CombinedPortDevice* device, QWidget* parent)
    : DevicePage(device, parent), m_widget(new CombinedPortConfigWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_widget);
    layout->addStretch();
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    // The overload without arguments is picked, so every edit in the form marks the page as
    // changed.
    connect(m_widget, &CombinedPortConfigWidget::changed, this,
            qOverload<>(&DevicePage::setChanged));
    connect(m_widget, &CombinedPortConfigWidget::needUpdateLinkState, this,
            &DeviceNetworkPage2::readLinkState);
}

void DeviceNetworkPage2::registerMaker()
{
    DevicePageMakers::registerMaker(kKey, &makePage, &controlOf);
}

QString DeviceNetworkPage2::title() const
{
    return QObject::tr("Сетевые настройки");
}

void DeviceNetworkPage2::relang()
{
    m_widget->relang();
    DevicePage::relang();
}

void DeviceNetworkPage2::setLinkModes(const QList<int>& modes)
{
    m_widget->setLinkModes(modes);
}

void DeviceNetworkPage2::setFieldsVisible(int flags)
{
    m_widget->setFieldsVisible(flags);
}

void DeviceNetworkPage2::loadFromModel()
{
    Device* dev = device();
    if (!dev)
        return;
    tree_node* node = dev->copySettingsNode(CombinedPortConfig::typeKey());
    // Without a stored node the form keeps what it shows.
    if (!node)
        return;
    CombinedPortConfig config;
    config.fromNode(node);
    tree_free(node);
    m_widget->setConfig(config);
}

void DeviceNetworkPage2::localAction(int type)
{
    Device* dev = device();
    if (type != Defaults || !dev)
        return;
    // Only the form is refilled, from the serial number and hardware type; nothing goes to the
    // device until a write, so the page is marked changed.
    m_widget->setConfig(CombinedPortConfig(dev->serial(), dev->hardwareType()));
    setChanged(true);
}

void DeviceNetworkPage2::actionDone(DeviceAction* action)
{
    if (!action)
        return;
    const int type = action->type();
    // Type and name must both match before the cast, since the type alone does not prove the
    // class.
    if (type == Poll && named(action, CombinedPortConfigReadAction::kName)) {
        auto* read = static_cast<CombinedPortConfigReadAction*>(action);
        m_widget->setConfig(read->config());
        m_widget->setLinkState(read->linkState());
    } else if ((type == Write || type == WriteOnLeave) &&
               named(action, CombinedPortConfigWriteAction::kName)) {
        // The link state shown so far was read before the write, so it is dropped.
        m_widget->clearLinkState();
    } else {
        // Any other action leaves the changed flag as it was.
        return;
    }
    setChanged(false);
}

void DeviceNetworkPage2::readLinkState()
{
    // Executed directly and not through handleAction, so actionDone is not called: unsaved edits,
    // the changed flag and the time of the last poll stay untouched.
    CombinedPortConfigReadAction action(kLinkStateRead);
    if (action.execute(device()) != 0) {
        m_widget->clearLinkState();
        return;
    }
    m_widget->setLinkState(action.linkState());
}

DeviceAction* DeviceNetworkPage2::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new CombinedPortConfigReadAction(Poll);
    if (type != Write && type != WriteOnLeave) {
        if (error)
            *error = internalErrorText(kUnknownTypeError);
        return nullptr;
    }

    CombinedPortConfig config;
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
    write.ip = config.ip();
    write.mask = config.mask();
    write.subnetError = kSubnetTestError;
    write.icon = QMessageBox::NoIcon;
    // Both lambdas hold a reference to the local config, so they may be called only before this
    // function returns.
    write.keepsAddress = [dev, &config] { return keepsAddress(dev, config); };
    write.make = [type, &config](bool connIoChanges) { return writeAction(type, config, connIoChanges); };
    return write.action(this, dev, error);
}
