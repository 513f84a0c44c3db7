/*
 * Finds the creator for a hardware type or a type key and uses it to name device kinds and to
 * build devices, empty or from a saved node. createFromNode checks the node, its type key and its
 * serial in that order, then hands over to the creator, which copies the node, constructs the
 * device on the copy and lets it load itself. A key that no creator has yields an
 * UnsupportedDevice, so unknown entries are kept. Creators have to be registered before the
 * lookups that need them.
 */
#include "device/model/device_factory.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/number_text.h"
#include "core/tree_text.h"
#include "device/model/unsupported_device.h"

#include <cerrno>
#include <cstdlib>

namespace dnn = device_node_names;

namespace {

// Serials are 32-bit numbers: a longer one in a file is refused, never wrapped into another.
bool beyond32Bits(const char* text)
{
    if (!text || !*text)
        return false;
    // strtoll and strtoull set errno on overflow but do not clear it, so an earlier ERANGE would
    // be mistaken for one here.
    errno = 0;
    if (is_decimal_text(text)) {
        const long long v = std::strtoll(text, nullptr, 10);
        return errno == ERANGE || v > 0xFFFFFFFFLL || v < -0x80000000LL;
    }
    // Text that is not decimal is read as hexadecimal: FFFFFFFF passes, 1FFFFFFFF is refused.
    const unsigned long long v = std::strtoull(text, nullptr, 16);
    return errno == ERANGE || v > 0xFFFFFFFFULL;
}

}  // namespace

const char* const DeviceFactory::unregisteredTypeKey =
    QT_TRANSLATE_NOOP("Device", "Незарегистрированный тип: %1");

DeviceFactory& DeviceFactory::instance()
{
    static DeviceFactory factory;
    return factory;
}

QString DeviceFactory::unknownTypeName() { return tr("Неизвестный тип устройства"); }

void DeviceFactory::registerCreators(std::initializer_list<DeviceCreator*> creators)
{
    for (DeviceCreator* c : creators) {
        if (c)
            registerCreator(c->hardwareType(), c, false);
    }
}

bool DeviceFactory::isRegistered(Device::HardwareType type) const
{
    return creator(type) != nullptr;
}

DeviceCreator* DeviceFactory::creator(Device::HardwareType type) const { return findCreator(type); }

// Goes through the creators one by one, as the registry is keyed by hardware type and not by this
// text; creators with a null key are passed over.
DeviceCreator* DeviceFactory::creatorByKey(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    const QByteArray utf8 = key.toUtf8();
    for (const auto& entry : m_creators) {
        const char* id = entry.second->typeId();
        if (id && utf8 == id)
            return entry.second;
    }
    return nullptr;
}

QString DeviceFactory::typeKey(Device::HardwareType type) const
{
    QMutexLocker locker(&m_mutex);
    if (DeviceCreator* c = findCreator(type))
        return QString::fromUtf8(c->typeId());
    // A key goes into files: the source text, whatever the interface language.
    return QString::fromUtf8(unregisteredTypeKey).arg(type);
}

QString DeviceFactory::typeName(Device::HardwareType type) const
{
    QMutexLocker locker(&m_mutex);
    if (DeviceCreator* c = findCreator(type))
        return c->typeName();
    return unknownTypeName();
}

// Splits the number by 64: type 200 is shown as 3.8, since 3 * 64 + 8 = 200.
QString DeviceFactory::typeDisplayName(Device::HardwareType type) const
{
    return QStringLiteral("%1 (%2.%3)").arg(typeName(type), QString::number(type / 64),
                                                  QString::number(type % 64));
}

QString DeviceFactory::typeMismatchText(Device::HardwareType reported,
                                       Device::HardwareType expected) const
{
    return tr("Ошибка несоответствия типов устройств:\nфактический тип - %1,\n"
              "ожидаемый тип - %2")
        .arg(typeDisplayName(reported), typeDisplayName(expected));
}

QString DeviceFactory::typeNameForKey(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    // creatorByKey locks the same mutex again, which works because it is recursive.
    if (DeviceCreator* c = creatorByKey(key))
        return c->typeName();
    return unknownTypeName();
}

QString DeviceFactory::displayNameForKey(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    if (DeviceCreator* c = creatorByKey(key))
        return typeDisplayName(c->hardwareType());
    return tr("Неизвестный тип устройства: %1").arg(key);
}

Device* DeviceFactory::create(Device::HardwareType type, quint32 serial) const
{
    QMutexLocker locker(&m_mutex);
    if (DeviceCreator* c = findCreator(type))
        return c->create(serial, nullptr);
    return nullptr;
}

Device* DeviceFactory::createFromNode(const tree_node* node, QString& error) const
{
    if (!node) {
        error = deviceErrorText(hek_err::BAD_ARGUMENT);
        return nullptr;
    }
    if (!tree_node_is(node, dnn::dev)) {
        error = tr("Узел не является описанием устройства");
        return nullptr;
    }
    const tree_node* typeNode = tree_node_find_child(node, dnn::type);
    const QByteArray key = typeNode ? QByteArray(tree_node_value(typeNode)) : QByteArray();
    if (key.isEmpty()) {
        error = tr("Сведения о типе устройства не обнаружены");
        return nullptr;
    }
    const tree_node* serialNode = tree_node_find_child(node, dnn::serial);

    QMutexLocker locker(&m_mutex);
    DeviceCreator* c = creatorByKey(QString::fromUtf8(key));
    if (!c) {
        // Kept as it is, to be saved back unchanged.
        qint32 serial = 0;
        if (serialNode) {
            // Here 0 and a missing serial are accepted, unlike for a known kind. The size is
            // judged on the node's text because the parsed value has just 32 bits and cannot show
            // an overflow.
            serial = tree_node_int(serialNode);
            if (serial < 0 || beyond32Bits(tree_node_value(serialNode))) {
                error = tr("Недопустимый серийный номер: %1")
                            .arg(QString::fromUtf8(tree_node_value(serialNode)));
                return nullptr;
            }
        }
        tree_node* copy = tree_node_copy(node);
        if (!copy) {
            error = deviceErrorText(hek_err::UNSPECIFIED);
            return nullptr;
        }
        auto* device = new UnsupportedDevice(key, quint32(serial), copy);
        if (!device->loadFromNode(error)) {
            delete device;
            return nullptr;
        }
        return device;
    }
    quint32 serial = 0;
    // A kind without serials gets 0, and a serial in the node is ignored. The others need one of
    // at least 1.
    if (c->hasSerialNumber()) {
        if (!serialNode) {
            error = tr("Сведения о серийном номере устройства не обнаружены");
            return nullptr;
        }
        const qint32 value = tree_node_int(serialNode);
        if (value <= 0 || beyond32Bits(tree_node_value(serialNode))) {
            error = tr("Недопустимый серийный номер: %1")
                        .arg(QString::fromUtf8(tree_node_value(serialNode)));
            return nullptr;
        }
        serial = quint32(value);
    }
    // Runs with the factory mutex still held, so the creator and the device's load must not wait
    // for a thread that needs the factory.
    return c->createFromNode(serial, node, error);
}

// Works on a copy, so the caller's node stays untouched whatever the outcome.
Device* DeviceCreator::createFromNode(quint32 serial, const tree_node* node, QString& error) const
{
    tree_node* copy = tree_node_copy(node);
    if (!copy) {
        error = deviceErrorText(hek_err::UNSPECIFIED);
        return nullptr;
    }
    // Until create returns a device the copy belongs to this function, hence the tree_free on
    // null; an override of create must not free the settings when it returns null.
    Device* device = create(serial, copy);
    if (!device) {
        tree_free(copy);
        error = deviceErrorText(hek_err::UNSPECIFIED);
        return nullptr;
    }
    // By now the device owns the copy, so deleting the device is the whole cleanup; a tree_free
    // here would free the tree twice.
    if (!device->loadFromNode(error)) {
        delete device;
        return nullptr;
    }
    return device;
}
