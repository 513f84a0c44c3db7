/*
 * Keeps a device's alias, connection parameters and settings subtree and turns them into a
 * saveable tree and back. loadFromNode takes the alias and the connection out of the subtree into
 * members, and toNode writes the members over a copy of it. A master owns its slaves and mirrors
 * them as nodes in its own settings through storeSlaves. Network actions go from runAction to the
 * installed runner, and actionFinished carries the outcome into connection and settings. The mutex
 * guards alias, connection and subtree; slave map, group and item are used without it.
 */
#include "device/model/device.h"

#include <QMutexLocker>

#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "device/model/control_port_config_action.h"
#include "device/commands/device_command.h"
#include "device/commands/device_command_processor.h"
#include "device/io/device_io.h"
#include "device/model/device_page_makers.h"
#include "device/model/network_change.h"

namespace dnn = device_node_names;

namespace {

Device::NetConfigRunner* g_netConfigRunner = nullptr;

const char* const kNetConfigActionName = ControlPortConfigAction::kName;

bool isNetConfigAction(const DeviceAction* action)
{
    return action && action->name() && qstrcmp(action->name(), kNetConfigActionName) == 0;
}

// Drops whole characters from the end until the UTF-8 form fits; a surrogate pair is one
// character.
QString cutToUtf8Bytes(QString text, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    // The limit counts bytes while QString counts UTF-16 units, so the size is measured again
    // after each cut. With a limit of 127, 64 Cyrillic letters take 128 bytes; one letter goes and
    // 126 bytes remain.
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes) {
        int drop = 1;
        if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() &&
            text.at(text.size() - 2).isHighSurrogate())
            drop = 2;
        text.chop(drop);
    }
    return text;
}

QByteArray decimal(qint64 value) { return QByteArray::number(value); }

// One leaf per connection parameter; empty names or values, and names that cannot be saved,
// are left out.
tree_node* ioParamsNode(const IoParamMap& params)
{
    return tree_node_new_string_map(dnn::io_params, params, false, false);
}

}  // namespace

void Device::setNetConfigRunner(NetConfigRunner* runner) { g_netConfigRunner = runner; }

Device::NetConfigRunner* Device::netConfigRunner() { return g_netConfigRunner; }

Device::Device(HardwareType type, quint32 serial, tree_node* settings)
    : QObject(nullptr), m_hardwareType(type), m_serial(serial), m_settings(settings)
{
    if (!m_settings)
        m_settings = tree_node_new(dnn::dev, nullptr);
}

Device::~Device()
{
    // The map is emptied and each back pointer cleared before that slave is deleted, so code run
    // by its destruction finds no link to a master that is itself being torn down.
    const SlaveMap slaves = m_slaves;
    m_slaves.clear();
    for (Device* slave : slaves) {
        slave->m_master = nullptr;
        delete slave;
    }
    tree_free(m_settings);
    m_settings = nullptr;
}

QSharedPointer<FirmwareUpdater> Device::createFirmwareUpdater() { return {}; }

QList<DevicePage*> Device::createPages(QWidget* parent)
{
    // The control port's network page, once the widgets registered it.
    QList<DevicePage*> pages;
    if (DevicePage* page = DevicePageMakers::make(DevicePageKey::Network, this, parent))
        pages.append(page);
    return pages;
}

void Device::setGroupItem(quint8 group, quint8 item)
{
    m_group = group;
    m_item = item;
    Q_EMIT needRefreshGroup(this);
}

QString Device::alias() const
{
    QMutexLocker locker(&m_mutex);
    return m_alias;
}

void Device::setAlias(const QString& alias)
{
    const QString cut = cutToUtf8Bytes(alias, maxAliasLength());
    {
        QMutexLocker locker(&m_mutex);
        m_alias = cut;
    }
    Q_EMIT needRefreshDisplayName(this);
}

QString Device::displayName(bool preferAlias) const
{
    QMutexLocker locker(&m_mutex);
    if (preferAlias && !m_alias.isEmpty())
        return m_alias;
    const QString name = typeName();
    // One arg call fills all places in a single pass, so a type name that contains %2 stays as it
    // is. Serial 12 of a kind named A gives "A № 12".
    if (hasSerialNumber()) {
        return QStringLiteral("%1 %2 %3")
            .arg(name.isEmpty() ? tr("Устройство") : name, tr("№"),
                 QString::number(m_serial));
    }
    if (!name.isEmpty())
        return name;
    return QStringLiteral("%1 %2 %3").arg(tr("Устройство"), tr("тип"),
                                           QString::number(m_hardwareType));
}

IoParamMap Device::ioParams() const
{
    QMutexLocker locker(&m_mutex);
    return m_ioParams;
}

void Device::setIoParams(const IoParamMap& params)
{
    {
        QMutexLocker locker(&m_mutex);
        m_ioParams = params;
    }
    Q_EMIT needRefreshIo(this);
}

DeviceIoInfo::TypeSet Device::directIoTypes() const
{
    const QSharedPointer<DeviceIoInfo> info = createIoInfo();
    return info ? info->ioTypes() : DeviceIoInfo::TypeSet();
}

QString Device::ioDescription() const
{
    return DeviceIo::describeParams(ioParams());
}

tree_node* Device::copySettingsNode(const char* name) const
{
    QMutexLocker locker(&m_mutex);
    return tree_node_copy_child(m_settings, name);
}

int Device::putSettingsNode(tree_node* node)
{
    if (!node)
        return hek_err::BAD_ARGUMENT;
    QMutexLocker locker(&m_mutex);
    return tree_node_put_child(m_settings, node);
}

int Device::putSettingsNode(tree_ptr node)
{
    // The raw overload takes the node on result 0 alone. Releasing it earlier would leak a refused
    // node; keeping it after success would free a node the settings hold.
    const int rc = putSettingsNode(node.get());
    if (rc == 0)
        node.release();
    return rc;
}

int Device::setSettingsValue(const char* key, const char* value)
{
    if (!key || !*key || !value || !*value)
        return hek_err::BAD_ARGUMENT;
    QMutexLocker locker(&m_mutex);
    return tree_node_put_value(m_settings, key, value);
}

void Device::removeSettingsNode(const char* name)
{
    if (!name || !*name)
        return;
    QMutexLocker locker(&m_mutex);
    tree_node_remove_child(m_settings, name);
}

QString Device::activePage() const
{
    QMutexLocker locker(&m_mutex);
    return QString::fromUtf8(tree_node_child_value(m_settings, dnn::active_page));
}

void Device::setActivePage(const QString& pageKey)
{
    if (pageKey.isEmpty()) {
        removeSettingsNode(dnn::active_page);
        return;
    }
    setSettingsValue(dnn::active_page, pageKey.toUtf8().constData());
    // The master keeps a copy of this device inside its "slaves" node.
    if (m_master)
        m_master->storeSlaves();
}

// Starts from a copy of the settings, so nodes this class does not interpret survive a load and
// save, then puts the current members over it.
tree_node* Device::toNode() const
{
    QMutexLocker locker(&m_mutex);
    tree_node* node = tree_node_copy(m_settings);
    if (!node)
        return nullptr;
    tree_node* io = ioParamsNode(m_ioParams);
    // On a failed put the new node still belongs here and is freed. With no parameters the child
    // is removed, so an old one from the settings cannot reappear.
    if (io) {
        if (tree_node_put_child(node, io) != 0)
            tree_free(io);
    } else {
        tree_node_remove_child(node, dnn::io_params);
    }
    const char* key = typeId();
    tree_node_put_value(node, dnn::type, key ? key : "");
    tree_node_put_value(node, dnn::serial, decimal(m_serial).constData());
    // loadFromNode leaves the alias child in m_settings, so a cleared alias has to be removed from
    // the copy or the old one would be saved again.
    if (m_alias.isEmpty())
        tree_node_remove_child(node, dnn::alias);
    else
        tree_node_put_value(node, dnn::alias, m_alias.toUtf8().constData());
    return node;
}

// Type and serial are dropped from the subtree because the object already knows them and toNode
// writes them anew. Success is decided by loadExtra alone, which runs after the lock is released.
bool Device::loadFromNode(QString& error)
{
    {
        QMutexLocker locker(&m_mutex);
        tree_node_remove_child(m_settings, dnn::serial);
        tree_node_remove_child(m_settings, dnn::type);
        m_ioParams.clear();
        m_droppedIoParams = 0;
        if (tree_node* io = tree_node_find_child(m_settings, dnn::io_params)) {
            // The parameters are read before the child is removed, as io points into the subtree
            // and dangles afterwards.
            m_droppedIoParams = tree_node_read_saveable_map(io, m_ioParams);
            tree_node_remove_child(m_settings, dnn::io_params);
        }
        if (tree_node* alias = tree_node_find_child(m_settings, dnn::alias))
            m_alias = cutToUtf8Bytes(QString::fromUtf8(tree_node_value(alias)), maxAliasLength());
        else
            m_alias.clear();
    }
    return loadExtra(error);
}

bool Device::loadExtra(QString&) { return true; }

// Takes ownership of the slave. With X on port 1 and Y on port 2, addSlave(2, X) finds old = Y,
// erases port 1, puts X on port 2 and deletes Y.
void Device::addSlave(int port, Device* slave)
{
    if (!slave || slave == this)
        return;
    Device* old = m_slaves.value(port, nullptr);
    // Needed before the steps below: with the same slave already on this port, the replacement at
    // the end would delete the object just inserted.
    if (old == slave)
        return;
    // The same object on another port moves here.
    for (auto it = m_slaves.begin(); it != m_slaves.end(); ++it) {
        if (it.value() == slave) {
            m_slaves.erase(it);
            break;
        }
    }
    // Leaving the former master first keeps the slave in one map; in two, both destructors would
    // delete it.
    if (slave->m_master && slave->m_master != this)
        slave->m_master->removeSlave(slave);
    m_slaves.insert(port, slave);
    slave->m_master = this;
    // A replaced slave has no other owner.
    if (old) {
        old->m_master = nullptr;
        delete old;
    }
}

// Detaches without deleting, so ownership passes to the caller. A slave not found here, null
// included, is left untouched.
void Device::removeSlave(Device* slave)
{
    for (auto it = m_slaves.begin(); it != m_slaves.end(); ++it) {
        if (it.value() == slave) {
            m_slaves.erase(it);
            slave->m_master = nullptr;
            return;
        }
    }
}

// Builds the list in ascending port order, as QMap iterates, and gives null when no slave was
// added. A slave whose node cannot be made is skipped and the rest go on.
tree_node* Device::slavesNode() const
{
    tree_child_appender slaves{nullptr};
    for (auto it = m_slaves.constBegin(); it != m_slaves.constEnd(); ++it) {
        tree_node* dev = it.value()->toNode();
        if (!dev)
            continue;
        tree_node* slave = tree_node_new(dnn::slave, nullptr);
        if (!slave) {
            tree_free(dev);
            continue;
        }
        tree_child_appender out{slave};
        out.add(dnn::port, decimal(it.key()).constData());
        const Device* s = it.value();
        if (s->group() != 0) {
            out.add(dnn::group, decimal(s->group()).constData());
            out.add(dnn::item, decimal(s->item()).constData());
        }
        out.add_node(dev);
        slave = out.finish();
        if (!slave)
            continue;
        if (!slaves.parent && !(slaves.parent = tree_node_new(dnn::slaves, nullptr))) {
            tree_free(slave);
            continue;
        }
        slaves.add_node(slave);
    }
    return slaves.parent;
}

int Device::storeSlaves()
{
    // Built before the lock below is taken, so this function does not hold its own mutex while it
    // acquires those of the slaves.
    tree_node* node = slavesNode();
    if (!node) {
        removeSettingsNode(dnn::slaves);
        return 0;
    }
    QMutexLocker locker(&m_mutex);
    const int rc = tree_node_put_child(m_settings, node);
    if (rc != 0)
        tree_free(node);
    return rc;
}

// Both kinds of write share one route, and the runner's code is returned as it is. A missing
// runner gives UNSPECIFIED, not NotHandled: the action is known here but cannot be carried out.
int Device::runAction(DeviceAction* action)
{
    if (!isNetConfigAction(action))
        return DeviceActionResult::NotHandled;
    const int type = action->type();
    if (type != DeviceAction::Poll && type != DeviceAction::Write &&
        type != DeviceAction::WriteOnLeave)
        return DeviceActionResult::NotHandled;
    if (!g_netConfigRunner)
        return hek_err::UNSPECIFIED;
    if (type == DeviceAction::Poll)
        return g_netConfigRunner->read(this, action);
    return g_netConfigRunner->write(this, action);
}

bool Device::actionFinished(DeviceAction* action, bool)
{
    if (!isNetConfigAction(action))
        return false;
    const int type = action->type();
    if (type != DeviceAction::Poll && type != DeviceAction::Write &&
        type != DeviceAction::WriteOnLeave)
        return true;
    // The cast rests on the name check above: an action bearing this name has to be a
    // ControlPortConfigAction.
    auto* netAction = static_cast<ControlPortConfigAction*>(action);
    const ControlPortConfig& config = netAction->config();
    if (type != DeviceAction::Poll && netAction->connIoChanges()) {
        const std::optional<IoParamMap> next = connectionAfterNetworkChange(
            directIoTypes(), ioParams(), config.ip, config.port.value());
        if (!next)
            return true;
        setIoParams(*next);
    }
    if (tree_node* node = config.toNode())
        putSettingsNode(tree_ptr(node));
    return true;
}

std::optional<NetworkPlace> Device::networkPlace() const
{
    if (tree_node* node = copySettingsNode(ControlPortConfig::nodeKey())) {
        ControlPortConfig config;
        config.fromNode(node);
        tree_free(node);
        // An address of 0 counts as unset, so the place then comes from the connection parameters.
        if (config.ip.value() != 0)
            return NetworkPlace{config.ip, config.port.value(), 0};
    }
    return networkPlaceOf(ioParams());
}

int Device::applyNetworkChange(DeviceCommandProcessor* processor, bool, QString& error)
{
    if (!processor)
        return hek_err::BAD_ARGUMENT;
    ControlPortConfig config;
    const int rc = processor->getNetConfig(config, error);
    if (rc != 0)
        return rc;
    // A kind reached neither by TCP nor by UDP keeps its connection; the settings are kept all
    // the same.
    const std::optional<IoParamMap> next =
        connectionAfterNetworkChange(directIoTypes(), ioParams(), config.ip, config.port.value());
    if (next) {
        // Assigned directly and not through setIoParams, which would emit needRefreshIo before the
        // settings are stored; the signal goes out once, at the end.
        QMutexLocker locker(&m_mutex);
        m_ioParams = *next;
    }
    if (tree_node* node = config.toNode())
        putSettingsNode(tree_ptr(node));
    Q_EMIT needRefreshIo(this);
    return 0;
}
