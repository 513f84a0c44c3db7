/*
 * Puts a device's network settings on an editable page and decides how a write of them is to be
 * carried out. Values reach the widget from the device's stored settings, from a finished poll or
 * from the defaults, and go back out as actions built by createAction. For a write the main
 * decision is whether the program's own connection parameters should change along with the device.
 * That is settled by how the device is reached, by comparing subnets and stored settings, and in
 * the last resort by asking the user.
 */
#include "app/netconfig/device_network_page.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/netconfig/control_port_config_widget.h"
#include "app/netconfig/net_config_runner.h"
#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/commands/control_port_config_action.h"
#include "device/model/device.h"
#include "device/io/device_io.h"
#include "device/model/unsupported_device.h"
#include "device/widgets/device_network_page2.h"

namespace {

using namespace DevicePageActionType;

// Internal error numbers of this page.
constexpr int kSubnetTestError = 5690;
constexpr int kUnknownTypeError = 5691;

// Connection types whose "host" is a network address.
constexpr int kIoTypeTcp = 1;
constexpr int kIoTypeUdp = 2;

DeviceAction* writeAction(int type, const ControlPortConfig& config, bool connIoChanges)
{
    auto* action = new ControlPortConfigAction(type, config);
    action->setConnIoChanges(connIoChanges ? 1 : 0);
    return action;
}

// Whether the configuration names the IP address and port of the device's stored settings.
bool keepsAddress(const Device* device, const ControlPortConfig& config)
{
    // The node is this function's own copy, so it is freed here, before the comparison, which uses
    // only what fromNode took out of it. A device without such a node counts as not keeping its
    // address, which leads createAction to the question.
    tree_node* node = device->copySettingsNode(ControlPortConfig::nodeKey());
    if (!node)
        return false;
    ControlPortConfig stored;
    stored.fromNode(node);
    tree_free(node);
    // The mask takes no part: a write that changes only the mask still counts as keeping the
    // address.
    return stored.ip == config.ip && stored.port.value() == config.port.value();
}

// The hook takes a plain function pointer, and a constructor has no address to give, hence this
// wrapper.
DevicePage* makeNetworkPage(Device* device, QWidget* parent)
{
    return new DeviceNetworkPage(device, parent);
}

DevicePage* makeUnsupportedPage(Device* device, QWidget* parent)
{
    return new UnsupportedDevicePage(device, parent);
}

}  // namespace

// No flags: the MAC field stays editable, and Defaults fills in values made from the device
// instead of clearing the form.
DeviceNetworkPage::DeviceNetworkPage(Device* device, QWidget* parent)
    : DeviceNetworkPage(device, 0, parent)
{
}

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
    m_widget->setMacReadOnly((m_flags & MacReadOnly) != 0);
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    // The empty qOverload picks the setChanged that takes no arguments; the other one, used below,
    // takes a bool.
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

// Without a device or a stored node the widget still gets a freshly constructed configuration, so
// nothing of an earlier one stays on show.
void DeviceNetworkPage::loadFromModel()
{
    ControlPortConfig config;
    if (Device* dev = device()) {
        if (tree_node* node = dev->copySettingsNode(ControlPortConfig::nodeKey())) {
            config.fromNode(node);
            tree_free(node);
        }
    }
    m_widget->setConfig(config);
}

// Only Defaults is carried out on the page itself, without an action object; other types are
// ignored here.
void DeviceNetworkPage::localAction(int type)
{
    if (type != Defaults)
        return;
    if (m_flags & DefaultsClear) {
        m_widget->reset();
        return;
    }
    Device* dev = device();
    if (!dev)
        return;
    // The values are made from the serial number and hardware type and go only into the form. The
    // page is marked changed because the device does not have them until a write.
    m_widget->setConfig(ControlPortConfig(dev->serial(), dev->hardwareType()));
    setChanged(true);
}

void DeviceNetworkPage::actionDone(DeviceAction* action)
{
    if (!action)
        return;
    if (action->type() == Poll) {
        // The cast relies on createAction, which builds a ControlPortConfigAction for every Poll.
        // After a Write the form is left alone, since it already holds what was sent.
        m_widget->setConfig(static_cast<ControlPortConfigAction*>(action)->config());
        setChanged(false);
    } else if (action->type() == Write) {
        setChanged(false);
    }
}

// Yes writes and lets the connection follow, the middle button writes to the device alone, and
// Cancel writes nothing.
DeviceAction* DeviceNetworkPage::askSubnetChange(int type, const ControlPortConfig& config)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Подтверждение"),
                    QObject::tr("Похоже, что новый IP адрес устройства и IP адрес подключения не "
                                "принадлежат к одной (под)сети.\nВы можете потерять связь с "
                                "устройством."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("subnet_question"));
    box.setInformativeText(QObject::tr("Изменить настройки устройства и параметры подключения?"));
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* deviceOnly =
        box.addButton(QObject::tr("Только настройки устройства"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(yes);
    // Escape has to mean Cancel, so that dismissing the box never starts a write.
    box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == yes)
        return writeAction(type, config, true);
    if (clicked == deviceOnly)
        return writeAction(type, config, false);
    // An empty action rather than a null pointer: createAction returns null together with an
    // error, and a refusal by the user is not one.
    return new DeviceActionNone;
}

// The checks run from the cheapest answer to the question box, and the first that applies decides.
// A null result means failure, with the reason in error and, for a bad field, the widget to focus;
// both pointers may be null.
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
    // Behind a control board the link does not depend on the device's address.
    if (!dev || dev->master())
        return writeAction(type, config, false);

    const IoParamMap params = dev->ioParams();
    const int ioType = DeviceIo::typeOf(params);
    // A link that is neither TCP nor UDP has no host to compare, so the subnet test and the
    // question are skipped.
    if (ioType != kIoTypeTcp && ioType != kIoTypeUdp)
        return writeAction(type, config, true);
    // The mask has to be valid before the subnet comparison below can mean anything.
    if (!isValidNetMask(config.mask.value())) {
        if (error)
            *error = internalErrorText(kSubnetTestError);
        return nullptr;
    }
    // A host name cannot be compared with the new address; the user decides as for another
    // subnet.
    IpAddr host;
    const bool dotted = host.fromString(params.value(QLatin1String(IoParamKey::host)));
    // With a 24-bit mask, a host and a new address that differ only in the last number share a
    // subnet, and the connection follows without a question. If the third number differs too, the
    // stored address is checked next, and then the user is asked.
    if (dotted && host.isSameSubnet(config.ip, config.mask))
        return writeAction(type, config, true);
    // The device keeps the address and port it has: the connection it is reached by (another
    // address, a forwarded port) has nothing to follow, and no question is needed.
    if (keepsAddress(dev, config))
        return writeAction(type, config, false);
    return askSubnetChange(type, config);
}

void installDevicePageHooks()
{
    Device::setNetworkPageMaker(&makeNetworkPage);
    UnsupportedDevice::setPageMaker(&makeUnsupportedPage);
    Device::setNetConfigRunner(&NetConfigRunner::instance());
    DeviceNetworkPage2::registerMaker();
}
