/*
 * Exercises the device model: aliases and display names, saving to and loading from tree nodes,
 * slave ownership, the factory, settings, actions and network changes. Stub kinds derived from
 * Device are registered once in the DeviceFactory singleton, so what initTestCase registers is
 * there for every later test. The stubs take their behaviour from the global g_kind, which init()
 * resets before each test and data row, so a test has to set it before it constructs a device or
 * has the factory build one. Nodes are written as text, parsed, loaded through the factory and
 * compared again after saving.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "core/tree_ptr.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device.h"
#include "device/commands/device_command_processor.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/firmware_updater.h"
#include "device/model/unsupported_device.h"
#include "device/model/network_change.h"

namespace {

using Tree = tree_ptr;

// Turns node text into an owning pointer. A parse error is only logged, with its code in hex, and
// the result may then be null, so a test that depends on the node has to check it.
Tree parse(const char* text)
{
    tree_node* n = nullptr;
    const int rc = tree_parse_text(text, &n);
    if (rc != 0)
        qWarning("tree_parse_text: %x", rc);
    return Tree(n);
}

QByteArray text(const tree_node* n)
{
    // The buffer comes from the tree library and must be released with free(). QByteArray copies
    // the given length first, so the returned value outlives the buffer.
    size_t len = 0;
    char* t = tree_to_text(n, 0, &len);
    QByteArray out(t, int(len));
    free(t);
    return out;
}

// Children as "name=value" or "name{...}", sorted: the content of a node, whatever the order.
QStringList content(const tree_node* n)
{
    // Recursion sorts each level before joining it, so nested order does not matter either. For
    // example, exotic={ b={ c=2 } a=1 } becomes "exotic{a=1,b{c=2}}". The name of the node passed
    // in is not part of the result, only its children are.
    QStringList out;
    for (const tree_node* c = tree_node_child(n); c; c = tree_node_next(c)) {
        if (tree_node_child(c))
            out << QString::fromUtf8(tree_node_name(c)) + "{" + content(c).join(',') + "}";
        else
            out << QString::fromUtf8(tree_node_name(c)) + "=" +
                       QString::fromUtf8(tree_node_value(c));
    }
    out.sort();
    return out;
}

// A kind configurable per test.
struct KindFlags {
    bool serial = true;
    bool master = false;
    QString name;
    DeviceIoInfo::TypeSet ioTypes = {QStringLiteral("tcp")};
};
// Shared by all tests and read only in the TestDevice constructor. Changing it later does not
// affect devices that already exist.
KindFlags g_kind;

class TestIoInfo : public DeviceIoInfo
{
public:
    explicit TestIoInfo(TypeSet types) : m_types(std::move(types)) {}
    TypeSet ioTypes() const override { return m_types; }

private:
    TypeSet m_types;
};

class TestDevice : public Device
{
public:
    // Copies g_kind at construction, which lets one test build a master and then, after flipping
    // the flag, slaves that keep different answers.
    TestDevice(HardwareType type, quint32 serial, tree_node* settings)
        : Device(type, serial, settings), m_flags(g_kind)
    {
    }
    bool hasSerialNumber() const override { return m_flags.serial; }
    bool isMaster() const override { return m_flags.master; }
    // Only a master has ports, and it has 6 of them; any other kind reports 0.
    int slavePortCount() const override { return m_flags.master ? 6 : 0; }
    QSharedPointer<DeviceIoInfo> createIoInfo() const override
    {
        return QSharedPointer<DeviceIoInfo>(new TestIoInfo(m_flags.ioTypes));
    }
    const char* typeId() const override { return "test-kind"; }
    QString typeName() const override { return m_flags.name; }

    // The static functions describe the kind without an instance. The key and name the factory
    // tests expect, "test-kind" and "Test kind", are the values given here, whatever g_kind.name
    // says.
    static const char* classTypeId() { return "test-kind"; }
    static QString classTypeName() { return QStringLiteral("Test kind"); }
    // Fixed to tcp for the kind as a whole. Only createIoInfo() of an instance follows
    // g_kind.ioTypes.
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new TestIoInfo({QStringLiteral("tcp")}));
    }

    KindFlags m_flags;
};

// Number of CountedCreator objects that exist now. duplicate_registration compares it before and
// after a refused registration to see that the refused creator was destroyed.
int g_creatorsAlive = 0;

// The template argument is the hardware type the creator stands for, so the same TestDevice can be
// registered under several numbers.
template <Device::HardwareType T>
class CountedCreator : public DeviceCreatorT<TestDevice, T>
{
public:
    CountedCreator() { ++g_creatorsAlive; }
    ~CountedCreator() override { --g_creatorsAlive; }
};

// A kind without serial number, registered under its own key.
class SerialLessDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    bool hasSerialNumber() const override { return false; }
    const char* typeId() const override { return "serial-less"; }
    // The key is redefined here but classTypeName() is inherited, which is why factory_lookups
    // expects "Test kind (10.1)" for "serial-less".
    static const char* classTypeId() { return "serial-less"; }
};

class SerialLessCreator : public DeviceCreatorT<SerialLessDevice, 641>
{
public:
    // The creator gives the same answer as the device class, so the question can also be put
    // before any device exists. Keep the two in step.
    bool hasSerialNumber() const override { return false; }
};

// A kind whose loadExtra refuses.
class FailingDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    bool loadExtra(QString& error) override
    {
        error = QStringLiteral("extra refused");
        // Returning false must make createFromNode() return null and hand this error text to the
        // caller unchanged; the "load refused" row checks that.
        return false;
    }
    static const char* classTypeId() { return "failing"; }
};

// A kind whose name holds what looks like arguments.
class PercentNamedDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    static const char* classTypeId() { return "percent-named"; }
    // If the name were formatted first and the numbers filled in by a second arg() call, "%1" and
    // "%2" would be replaced. The display name has to keep them literally.
    static QString classTypeName() { return QStringLiteral("Kind %1%2"); }
};

}  // namespace

// Qt Test runs the private slots in order of declaration and pairs each X_data() with X(), calling
// X() once per row. The trailing underscore keeps the name apart from the TestDevice stub above.
class TestDevice_ : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        DeviceFactory& f = DeviceFactory::instance();
        // The factory takes ownership of each creator. Types 65 and 1089 share the key
        // "test-kind", and node_round_trip expects that key to load as 65. None asks to be the
        // default, yet duplicate_registration expects the creator of 65, the first one registered,
        // to be it.
        QVERIFY(f.registerCreator(65, new CountedCreator<65>, false));
        QVERIFY(f.registerCreator(1089, new CountedCreator<1089>, false));
        QVERIFY(f.registerCreator(641, new SerialLessCreator, false));
        QVERIFY(f.registerCreator(7, new DeviceCreatorT<FailingDevice, 7>, false));
        QVERIFY(f.registerCreator(130, new DeviceCreatorT<PercentNamedDevice, 130>, false));
    }
    // Also runs before each data row, so flags set by one row do not leak into the next.
    void init() { g_kind = KindFlags(); }

    // The limit counts UTF-8 bytes, not characters, and the cut must fall between whole
    // characters. The rows put the limit before, inside and exactly at the end of a character.
    void alias_cut_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("stored");
        const QString ascii200(200, QLatin1Char('a'));
        const QString cyr100(100, QChar(0x044F));  // two UTF-8 bytes each
        QTest::newRow("ascii 200") << ascii200 << 127 << ascii200.left(127);
        // 63 characters take 126 bytes; the 64th would end at byte 128, over the limit of 127, so
        // one byte stays unused.
        QTest::newRow("two-byte 100") << cyr100 << 127 << cyr100.left(63);
        // 126 ASCII bytes, then a 2-byte character that would end at byte 128.
        QTest::newRow("boundary") << QString(126, 'b') + QChar(0x044F) << 127
                                  << QString(126, 'b');
        // A 4-byte character (surrogate pair) is dropped whole.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // 125 + 4 = 129 bytes, over 127. In a QString this character is two code units, so a cut
        // by units could leave half a pair behind.
        QTest::newRow("surrogate") << QString(125, 'c') + emoji << 127 << QString(125, 'c');
        QTest::newRow("fits") << QString(127, 'd') << 127 << QString(127, 'd');
        QTest::newRow("zero keeps nothing") << QStringLiteral("abc") << 0 << QString();
    }
    void alias_cut()
    {
        QFETCH(QString, alias);
        QFETCH(int, max);
        QFETCH(QString, stored);
        // A local subclass is enough because setAlias() asks the virtual maxAliasLength() for the
        // limit.
        class Limited : public TestDevice
        {
        public:
            Limited(int max) : TestDevice(65, 1, nullptr), m_max(max) {}
            int maxAliasLength() const override { return m_max; }
            int m_max;
        } dev(max);
        QSignalSpy spy(&dev, &Device::needRefreshDisplayName);
        dev.setAlias(alias);
        QCOMPARE(dev.alias(), stored);
        // Checks the byte limit independently of the expected string. qMax lets a negative limit
        // count as 0.
        QVERIFY(dev.alias().toUtf8().size() <= qMax(max, 0));
        // Exactly one signal is expected whether or not the alias was cut, even in the "zero keeps
        // nothing" row, where the alias is empty before and after.
        QCOMPARE(spy.count(), 1);
    }

    // The alias wins only if it is preferred and not empty. Otherwise the name is the type name,
    // or a generic word if there is none, followed by the number sign and serial. Without a serial
    // the type name stands alone, and without either the raw type number is shown, 65 and not
    // "1.1".
    void display_name_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("prefer");
        QTest::addColumn<QString>("expected");
        const QString no = QString(QChar(0x2116));
        QTest::newRow("alias preferred") << true << "Kind" << "My box" << true << "My box";
        QTest::newRow("alias not preferred") << true << "Kind" << "My box" << false
                                             << "Kind " + no + " 4711";
        QTest::newRow("empty alias") << true << "Kind" << "" << true << "Kind " + no + " 4711";
        QTest::newRow("no type name") << true << "" << "" << false
                                      << QString::fromUtf8("Устройство ") + no + " 4711";
        QTest::newRow("no serial") << false << "Kind" << "" << false << "Kind";
        QTest::newRow("no serial no name") << false << "" << "" << false
                                           << QString::fromUtf8("Устройство тип 65");
    }
    void display_name()
    {
        QFETCH(bool, serial);
        QFETCH(QString, typeName);
        QFETCH(QString, alias);
        QFETCH(bool, prefer);
        QFETCH(QString, expected);
        // Must precede the construction of dev, which copies the flags.
        g_kind.serial = serial;
        g_kind.name = typeName;
        TestDevice dev(65, 4711, nullptr);
        dev.setAlias(alias);
        QCOMPARE(dev.displayName(prefer), expected);
    }

    // Loads a node with every kind of content, saves it and loads the result again. The first save
    // may reorder children, so it is compared through content(); the second must match the first
    // character by character, which shows that the saved order is stable.
    void node_round_trip()
    {
        Tree node = parse(
            "dev={ type=test-kind\n serial=17\n alias='Шкаф 3'\n active_page=netconfig\n"
            " io_params={ io_type=tcp\n host=10.0.0.7\n port=31145 }\n"
            " netconfig={ mac=00:11:22:33:44:55\n ip=10.0.0.7 }\n page_a={ x=1 } }");
        QVERIFY(node);
        QString error;
        std::unique_ptr<Device> dev(DeviceFactory::instance().createFromNode(node.get(), error));
        QVERIFY2(dev, qPrintable(error));
        QCOMPARE(dev->serial(), 17u);
        QCOMPARE(dev->hardwareType(), 65);
        QCOMPARE(dev->alias(), QString::fromUtf8("Шкаф 3"));
        QCOMPARE(dev->activePage(), QStringLiteral("netconfig"));
        QCOMPARE(dev->ioParams().value("host"), QStringLiteral("10.0.0.7"));
        // io_type is kept as a parameter along with host and port, hence three.
        QCOMPARE(dev->ioParams().size(), 3);
        // io_params lives in the map until the next toNode.
        Tree ioCopy(dev->copySettingsNode("io_params"));
        // Loading moves io_params out of the settings tree, so asking for the node gives null here
        // although ioParams() is filled.
        QVERIFY(!ioCopy);
        Tree saved(dev->toNode());
        QCOMPARE(content(saved.get()), content(node.get()));
        // And once more through the factory: the same text.
        std::unique_ptr<Device> again(DeviceFactory::instance().createFromNode(saved.get(), error));
        QVERIFY(again);
        Tree saved2(again->toNode());
        QCOMPARE(text(saved2.get()), text(saved.get()));
    }

    // An unset alias and empty connection parameters leave no child in the saved node, and a node
    // without them loads with both empty.
    void node_without_alias_or_params()
    {
        TestDevice dev(65, 3, nullptr);
        Tree n(dev.toNode());
        QVERIFY(!tree_node_find_child(n.get(), "alias"));
        QVERIFY(!tree_node_find_child(n.get(), "io_params"));
        QCOMPARE(QByteArray(tree_node_child_value(n.get(), "type")), QByteArray("test-kind"));
        QCOMPARE(QByteArray(tree_node_child_value(n.get(), "serial")), QByteArray("3"));
        Tree bare = parse("dev={ type=test-kind\n serial=3 }");
        QString error;
        std::unique_ptr<Device> loaded(DeviceFactory::instance().createFromNode(bare.get(), error));
        QVERIFY(loaded);
        QVERIFY(loaded->ioParams().isEmpty());
        QVERIFY(loaded->alias().isEmpty());
    }

    void slaves_in_port_order()
    {
        // Only the master is built with the flag on; it is switched off again before the two
        // slaves copy it.
        g_kind.master = true;
        TestDevice master(65, 100, nullptr);
        g_kind.master = false;
        auto* s3 = new TestDevice(65, 33, nullptr);
        auto* s1 = new TestDevice(65, 11, nullptr);
        s1->setGroupItem(2, 5);
        // Added as port 3 and then port 1, so the stored order can be right only if it follows the
        // port and not the order of adding.
        master.addSlave(3, s3);
        master.addSlave(1, s1);
        QCOMPARE(s1->master(), &master);
        // Writes the slaves into the master's "slaves" settings node; 0 means success. What is
        // read back is a copy that the caller owns.
        QCOMPARE(master.storeSlaves(), 0);
        Tree slaves(master.copySettingsNode("slaves"));
        QVERIFY(slaves);
        const tree_node* first = tree_node_child(slaves.get());
        const tree_node* second = tree_node_next(first);
        // Exactly two entries. It also stops the test before a null node would be dereferenced
        // below.
        QVERIFY(first && second && !tree_node_next(second));
        QCOMPARE(QByteArray(tree_node_name(first)), QByteArray("slave"));
        // port 1 first, with group and item; port 3 without.
        const tree_node* c = tree_node_child(first);
        QCOMPARE(QByteArray(tree_node_name(c)), QByteArray("port"));
        QCOMPARE(QByteArray(tree_node_value(c)), QByteArray("1"));
        c = tree_node_next(c);
        QCOMPARE(QByteArray(tree_node_name(c)), QByteArray("group"));
        QCOMPARE(QByteArray(tree_node_value(c)), QByteArray("2"));
        c = tree_node_next(c);
        QCOMPARE(QByteArray(tree_node_name(c)), QByteArray("item"));
        QCOMPARE(QByteArray(tree_node_value(c)), QByteArray("5"));
        c = tree_node_next(c);
        QCOMPARE(QByteArray(tree_node_name(c)), QByteArray("dev"));
        QCOMPARE(QByteArray(tree_node_child_value(c, "serial")), QByteArray("11"));
        QCOMPARE(QByteArray(tree_node_child_value(second, "port")), QByteArray("3"));
        QVERIFY(!tree_node_find_child(second, "group"));
        QVERIFY(!tree_node_find_child(second, "item"));
        // The master's own node carries the slaves; a slave's page follows into it.
        s3->setActivePage(QStringLiteral("tuner"));
        // There is no storeSlaves() call in between: changing the slave's page must by itself
        // refresh the node kept by the master. Port 3 is the second entry, hence the step to the
        // next node.
        Tree slaves2(master.copySettingsNode("slaves"));
        const tree_node* dev3 = tree_node_find_child(tree_node_next(tree_node_child(slaves2.get())), "dev");
        QCOMPARE(QByteArray(tree_node_child_value(dev3, "active_page")), QByteArray("tuner"));
        // No slaves left: the node goes.
        master.removeSlave(s1);
        // Removal gives ownership back to the caller. Both objects have lost their master and must
        // be deleted here.
        master.removeSlave(s3);
        QVERIFY(!s1->master());
        delete s1;
        delete s3;
        // With no slaves the call removes the node written earlier instead of leaving an empty or
        // outdated one.
        QCOMPARE(master.storeSlaves(), 0);
        Tree none(master.copySettingsNode("slaves"));
        QVERIFY(!none);
    }

    void replacing_a_slave()
    {
        g_kind.master = true;
        TestDevice master(65, 100, nullptr);
        // A QPointer becomes null when its object is destroyed, so it shows who owns the slave
        // without touching freed memory.
        QPointer<TestDevice> first = new TestDevice(65, 1, nullptr);
        master.addSlave(2, first);
        // The same object again: nothing changes.
        master.addSlave(2, first);
        QVERIFY(first);
        QCOMPARE(first->master(), &master);
        QCOMPARE(master.slaves().value(2), first.data());
        // Another object: the old one is detached and destroyed.
        QPointer<TestDevice> second = new TestDevice(65, 2, nullptr);
        master.addSlave(2, second);
        // No event loop runs between the call and this check, so the old slave has to be destroyed
        // at once and not by a deferred delete.
        QVERIFY(!first);
        QCOMPARE(master.slaves().size(), 1);
        QCOMPARE(master.slaves().value(2), second.data());
        // Moving an object to another port leaves no stale entry.
        master.addSlave(4, second);
        QCOMPARE(master.slaves().size(), 1);
        QCOMPARE(master.slaves().value(4), second.data());
        // The move from port 2 to port 4 must not be treated as a replacement that destroys the
        // object.
        QVERIFY(second);
    }

    void destroying_master_destroys_slaves()
    {
        // g_kind.master is off, so this device reports 0 ports. addSlave() must still take
        // ownership at port 0, and the destructor must delete the slave.
        auto* master = new TestDevice(65, 100, nullptr);
        QPointer<TestDevice> slave = new TestDevice(65, 1, nullptr);
        master->addSlave(0, slave);
        delete master;
        QVERIFY(!slave);
    }

    // The number in brackets is the type divided by 64 and the remainder: 1089 = 17 * 64 + 1 gives
    // 17.1, 130 = 2 * 64 + 2 gives 2.2, and 100 = 64 + 36 gives 1.36. An unregistered type still
    // gets it, after a generic name.
    void factory_display_names_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("65") << 65 << "Test kind (1.1)";
        QTest::newRow("1089") << 1089 << "Test kind (17.1)";
        QTest::newRow("name with %1 and %2") << 130 << "Kind %1%2 (2.2)";
        QTest::newRow("unregistered 100")
            << 100 << QString::fromUtf8("Неизвестный тип устройства (1.36)");
    }
    void factory_display_names()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(DeviceFactory::instance().typeDisplayName(type), expected);
    }

    void factory_lookups()
    {
        DeviceFactory& f = DeviceFactory::instance();
        QVERIFY(f.isRegistered(65));
        QVERIFY(!f.isRegistered(66));
        QCOMPARE(f.typeKey(65), QStringLiteral("test-kind"));
        // For an unregistered type the key is a message, not an empty string, so a caller has to
        // use isRegistered() to tell the cases apart.
        QCOMPARE(f.typeKey(66), QString::fromUtf8("Незарегистрированный тип: 66"));
        QCOMPARE(f.typeName(66), QString::fromUtf8("Неизвестный тип устройства"));
        QVERIFY(f.creatorByKey(QStringLiteral("serial-less")));
        // Keys are case-sensitive.
        QVERIFY(!f.creatorByKey(QStringLiteral("Serial-less")));
        QCOMPARE(f.displayNameForKey(QStringLiteral("serial-less")),
                 QStringLiteral("Test kind (10.1)"));
        QCOMPARE(f.displayNameForKey(QStringLiteral("nope")),
                 QString::fromUtf8("Неизвестный тип устройства: nope"));
        std::unique_ptr<Device> d(f.create(65, 9));
        QVERIFY(d);
        QCOMPARE(d->serial(), 9u);
        QVERIFY(!f.create(66, 9));
        // The ids come in ascending order: 7 was registered after 65, 1089 and 641 but is listed
        // first.
        QCOMPARE(f.ids().first(), 7);
    }

    void duplicate_registration()
    {
        DeviceFactory& f = DeviceFactory::instance();
        DeviceCreator* first = f.creator(65);
        // Two counted creators are registered, for 65 and 1089. The refused one raises the count
        // to 3, and it must be back at 2 when registerCreator() returns.
        const int alive = g_creatorsAlive;
        QVERIFY(!f.registerCreator(65, new CountedCreator<65>, true));
        QCOMPARE(g_creatorsAlive, alive);  // the duplicate was deleted
        QCOMPARE(f.creator(65), first);
        QVERIFY(f.defaultCreator() == first);  // make-default of a refused creator is moot
        // A null creator is refused and must not leave an empty entry under its type number.
        QVERIFY(!f.registerCreator(5000, nullptr, false));
        QVERIFY(!f.isRegistered(5000));
    }

    // Each row breaks one rule of createFromNode() and gives the exact message for it. An empty
    // type counts as absent, and a serial must be a positive number below 2^31.
    void node_refusals_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("error");
        QTest::newRow("not dev") << QByteArray("device={ type=test-kind\n serial=1 }")
                                 << QString::fromUtf8("Узел не является описанием устройства");
        QTest::newRow("no type") << QByteArray("dev={ serial=1 }")
                                 << QString::fromUtf8("Сведения о типе устройства не обнаружены");
        QTest::newRow("empty type") << QByteArray("dev={ type=;\n serial=1 }")
                                    << QString::fromUtf8("Сведения о типе устройства не обнаружены");
        QTest::newRow("no serial")
            << QByteArray("dev={ type=test-kind }")
            << QString::fromUtf8("Сведения о серийном номере устройства не обнаружены");
        QTest::newRow("serial 0") << QByteArray("dev={ type=test-kind\n serial=0 }")
                                  << QString::fromUtf8("Недопустимый серийный номер: 0");
        QTest::newRow("serial -5") << QByteArray("dev={ type=test-kind\n serial=-5 }")
                                   << QString::fromUtf8("Недопустимый серийный номер: -5");
        QTest::newRow("serial xyz") << QByteArray("dev={ type=test-kind\n serial=xyz }")
                                    << QString::fromUtf8("Недопустимый серийный номер: xyz");
        // One above the largest signed 32-bit value. It would fit the quint32 that holds a serial,
        // but is refused all the same.
        QTest::newRow("serial 2^31")
            << QByteArray("dev={ type=test-kind\n serial=2147483648 }")
            << QString::fromUtf8("Недопустимый серийный номер: 2147483648");
        // The serial is checked for an unknown key too, so the fallback to UnsupportedDevice does
        // not let a bad one through.
        QTest::newRow("unknown, negative serial")
            << QByteArray("dev={ type=no-such-kind\n serial=-1 }")
            << QString::fromUtf8("Недопустимый серийный номер: -1");
        QTest::newRow("load refused") << QByteArray("dev={ type=failing\n serial=1 }")
                                      << QStringLiteral("extra refused");
    }
    void node_refusals()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, error);
        Tree n = parse(node.constData());
        QVERIFY(n);
        QString text;
        QVERIFY(!DeviceFactory::instance().createFromNode(n.get(), text));
        QCOMPARE(text, error);
    }
    void null_node_refused()
    {
        QString text;
        QVERIFY(!DeviceFactory::instance().createFromNode(nullptr, text));
        QCOMPARE(text, QString::fromUtf8("Неверные параметры функции"));
    }

    // For a kind without serial numbers the serial child is ignored: absent, zero, negative and
    // non-numeric forms all load, and all give serial 0.
    void kind_without_serial_accepts_any()
    {
        for (const char* n : {"dev={ type=serial-less }", "dev={ type=serial-less\n serial=0 }",
                              "dev={ type=serial-less\n serial=-5 }",
                              "dev={ type=serial-less\n serial=xyz }"}) {
            Tree node = parse(n);
            QString error;
            std::unique_ptr<Device> d(DeviceFactory::instance().createFromNode(node.get(), error));
            QVERIFY2(d, n);
            QCOMPARE(d->serial(), 0u);
            QCOMPARE(d->hardwareType(), 641);
        }
    }

    // A node with an unregistered key loads as an UnsupportedDevice, which keeps everything it was
    // given, including nested nodes and slaves, so that saving loses nothing. The hardware type is
    // 0, but typeId() still returns the original key.
    void unknown_key_saved_back_unchanged()
    {
        Tree node = parse("dev={ type=future-box\n serial=5\n alias=Rack\n"
                          " io_params={ io_type=udp\n host=10.1.1.1\n port=31144 }\n"
                          " exotic={ a=1\n b={ c=2 } }\n slaves={ slave={ port=0 } } }");
        QString error;
        std::unique_ptr<Device> d(DeviceFactory::instance().createFromNode(node.get(), error));
        QVERIFY2(d, qPrintable(error));
        auto* u = qobject_cast<UnsupportedDevice*>(d.get());
        QVERIFY(u);
        QCOMPARE(u->serial(), 5u);
        QCOMPARE(u->hardwareType(), 0);
        // True because the node carried serial 5; the node without a serial gives false below.
        QVERIFY(u->hasSerialNumber());
        QVERIFY(u->canBeSlave());
        QCOMPARE(u->typeName(), QString::fromUtf8("Неизвестный тип устройства"));
        QCOMPARE(QByteArray(u->typeId()), QByteArray("future-box"));
        QVERIFY(u->createFirmwareUpdater());
        // The single type shown is a description built from the stored io_params, not a bare
        // "udp".
        QVERIFY(u->createIoInfo()->ioTypes().contains(QStringLiteral("UDP 10.1.1.1:31144")));
        Tree saved(u->toNode());
        QCOMPARE(content(saved.get()), content(node.get()));
        // Without a serial it is serial 0 and has none to show.
        Tree bare = parse("dev={ type=future-box }");
        std::unique_ptr<Device> b(DeviceFactory::instance().createFromNode(bare.get(), error));
        QVERIFY(b);
        QCOMPARE(b->serial(), 0u);
        QVERIFY(!b->hasSerialNumber());
    }

    void settings_operations()
    {
        TestDevice dev(65, 1, nullptr);
        QCOMPARE(dev.setSettingsValue("", "x"), hek_err::BAD_ARGUMENT);
        QCOMPARE(dev.setSettingsValue(nullptr, "x"), hek_err::BAD_ARGUMENT);
        QCOMPARE(dev.setSettingsValue("k", ""), hek_err::BAD_ARGUMENT);
        QCOMPARE(dev.setSettingsValue("k", "v"), 0);
        Tree k(dev.copySettingsNode("k"));
        QCOMPARE(QByteArray(tree_node_value(k.get())), QByteArray("v"));
        // putSettingsNode() takes a raw or an owning pointer, and the cast picks the raw form for
        // null.
        QCOMPARE(dev.putSettingsNode(static_cast<tree_node*>(nullptr)), hek_err::BAD_ARGUMENT);
        QCOMPARE(dev.putSettingsNode(tree_ptr()), hek_err::BAD_ARGUMENT);
        // A refused node goes with the owning form (the leak checker sees it otherwise).
        tree_node* chain = tree_node_new("a", "1");
        // A node that still has a sibling is refused, as storing it would bring "b" along. Neither
        // may appear in the settings.
        tree_node_set_next(chain, tree_node_new("b", "2"));
        QCOMPARE(dev.putSettingsNode(tree_ptr(chain)), hek_err::BAD_ARGUMENT);
        QVERIFY(!Tree(dev.copySettingsNode("a")));
        QCOMPARE(dev.putSettingsNode(tree_ptr(tree_node_new("m", "x"))), 0);
        // The temporary Tree lives until the end of the full expression, long enough for
        // QByteArray to copy the value. A pointer kept from it would dangle.
        QCOMPARE(QByteArray(tree_node_value(Tree(dev.copySettingsNode("m")).get())), QByteArray("x"));
        // Storing a second "k" replaces the first. On success the raw form also passes ownership
        // to the device, so nothing is freed here.
        QCOMPARE(dev.putSettingsNode(tree_node_new("k", "w")), 0);
        Tree k2(dev.copySettingsNode("k"));
        QCOMPARE(QByteArray(tree_node_value(k2.get())), QByteArray("w"));
        dev.removeSettingsNode("k");
        // An empty name must be tolerated.
        dev.removeSettingsNode("");
        QVERIFY(!Tree(dev.copySettingsNode("k")));
        dev.setActivePage(QStringLiteral("p"));
        QCOMPARE(dev.activePage(), QStringLiteral("p"));
        dev.setActivePage(QString());
        QVERIFY(dev.activePage().isEmpty());
        QSignalSpy io(&dev, &Device::needRefreshIo);
        dev.setIoParams({{"io_type", "tcp"}, {"host", "1.2.3.4"}, {"port", "5"}});
        QCOMPARE(io.count(), 1);
        QCOMPARE(dev.ioDescription(), QStringLiteral("TCP/IP 1.2.3.4:5"));
        dev.setIoParams({});
        QCOMPARE(dev.ioDescription(), QString::fromUtf8("не задано"));
    }

    // actionFinished() returns whether the device recognised the action. The foreign one gives
    // false; Defaults gives true but stores no netconfig. runAction() refuses both with the same
    // code.
    void actions()
    {
        class OtherAction : public DeviceAction
        {
        public:
            OtherAction() : DeviceAction(64) {}
            const char* name() const override { return "other"; }
        } other;
        TestDevice dev(65, 1, nullptr);
        QCOMPARE(dev.runAction(&other), 0x1F400C9);
        QVERIFY(!dev.actionFinished(&other, true));
        ControlPortConfigAction defaults(DeviceAction::Defaults);
        QCOMPARE(dev.runAction(&defaults), 0x1F400C9);
        QVERIFY(dev.actionFinished(&defaults, true));
        QVERIFY(!Tree(dev.copySettingsNode("netconfig")));
    }

    // One rule moves the connection after a network change: a table of kinds against the
    // stored connection. The new settings say 192.168.1.10 with listen port 31145.
    void connection_after_network_change_data()
    {
        // Three sets of types against four stored connections give twelve rows.
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<IoParamMap>("stored");
        QTest::addColumn<IoParamMap>("expected");  // empty: the connection stays
        const IoParamMap udp31144{{"io_type", "udp"}, {"host", "10.0.0.5"}, {"port", "31144"}};
        const IoParamMap udp40000{{"io_type", "udp"}, {"host", "10.0.0.5"}, {"port", "40000"}};
        const IoParamMap tcp{{"io_type", "tcp"}, {"host", "10.0.0.5"}, {"port", "5000"}};
        const QList<QPair<const char*, IoParamMap>> stored{
            {"udp :31144", udp31144}, {"udp :40000", udp40000}, {"tcp", tcp}, {"none", {}}};
        // Builds the expected connection: the new address with the given type and port.
        auto moved = [](const char* type, const char* port) {
            return IoParamMap{{"io_type", type}, {"host", "192.168.1.10"}, {"port", port}};
        };
        for (const auto& [name, params] : stored) {
            // TCP is chosen when the kind has both, whatever was stored, and takes the new listen
            // port 31145.
            QTest::addRow("tcp and udp, %s", name)
                << QStringList{"udp", "tcp"} << params << moved("tcp", "31145");
            // UDP does not use the listen port. A stored UDP port is kept, such as 40000;
            // otherwise it is 31144, and the 5000 of a stored TCP connection is not carried over.
            const char* udpPort = params == udp40000 ? "40000" : "31144";
            QTest::addRow("udp, %s", name) << QStringList{"udp"} << params << moved("udp", udpPort);
            QTest::addRow("rs232, %s", name) << QStringList{"rs232"} << params << IoParamMap();
        }
    }
    void connection_after_network_change()
    {
        QFETCH(QStringList, types);
        QFETCH(IoParamMap, stored);
        QFETCH(IoParamMap, expected);
        const DeviceIoInfo::TypeSet set(types.begin(), types.end());
        ControlPortConfig config;
        config.ip.fromString(QStringLiteral("192.168.1.10"));
        config.port = NetPort(31145);
        // The rule is tested alone first, then through the two paths that use it: a finished write
        // action and applyNetworkChange().
        const std::optional<IoParamMap> next =
            connectionAfterNetworkChange(set, stored, config.ip, config.port.value());
        QCOMPARE(next.has_value(), !expected.isEmpty());
        if (next)
            QCOMPARE(*next, expected);

        // A write that moves the connection, and the settings a search reads, follow it.
        g_kind.ioTypes = set;
        TestDevice dev(65, 1, nullptr);
        dev.setIoParams(stored);
        ControlPortConfigAction action(DeviceAction::Write, config);
        // Created after setIoParams(), which emits the same signal and would spoil the count.
        QSignalSpy io(&dev, &Device::needRefreshIo);
        QVERIFY(dev.actionFinished(&action, true));
        Tree written(dev.copySettingsNode("netconfig"));
        QCOMPARE(dev.ioParams(), expected.isEmpty() ? stored : expected);
        QCOMPARE(io.count(), expected.isEmpty() ? 0 : 1);
        // A kind reached neither by TCP nor by UDP stores nothing of the write.
        QCOMPARE(bool(written), !expected.isEmpty());

        class NetConfigProcessor : public DeviceCommandProcessor
        {
        public:
            // Gives the same configuration whatever command is sent, so only the stored connection
            // and the types vary between rows.
            int execute(int, const QByteArray&, ReplyKind, QByteArray& reply, QString&) override
            {
                // MAC, IP 192.168.1.10 (last octet first), mask, gateway, port 31145.
                reply = QByteArray::fromHex("0011223344550A01A8C000FFFFFF0101A8C079A9");
                return 0;
            }
            int open(bool, QString&) override { return 0; }
            void close(bool) override {}
            bool isOpen() const override { return true; }
            bool isApplicationOpen() const override { return false; }
        } processor;
        TestDevice found(65, 2, nullptr);
        found.setIoParams(stored);
        QString error;
        // Succeeds in every row. If the kind has neither TCP nor UDP, the connection stays as it
        // was.
        QCOMPARE(found.applyNetworkChange(&processor, false, error), 0);
        QCOMPARE(found.ioParams(), expected.isEmpty() ? stored : expected);
        Tree read(found.copySettingsNode("netconfig"));
        // Unlike the write above, settings read from the device are stored in every row, rs232
        // included.
        QCOMPARE(QByteArray(tree_node_child_value(read.get(), "ip")), QByteArray("192.168.1.10"));
    }

    void apply_network_change()
    {
        class NetConfigProcessor : public DeviceCommandProcessor
        {
        public:
            int execute(int code, const QByteArray&, ReplyKind, QByteArray& reply, QString& error) override
            {
                // Failing before the code is recorded keeps codes a list of answered commands
                // only.
                if (fail) {
                    error = QStringLiteral("no answer");
                    return hek_err::REPLY_TIMEOUT;
                }
                codes << code;
                // MAC, IP 192.168.1.10 (last octet first), mask, gateway, port 5000.
                reply = QByteArray::fromHex("0011223344550A01A8C000FFFFFF0101A8C01388");
                return 0;
            }
            int open(bool, QString&) override { return 0; }
            void close(bool) override {}
            bool isOpen() const override { return true; }
            bool isApplicationOpen() const override { return true; }
            QList<int> codes;
            bool fail = false;
        } processor;
        TestDevice dev(65, 1, nullptr);
        QSignalSpy io(&dev, &Device::needRefreshIo);
        QString error;
        QCOMPARE(dev.applyNetworkChange(&processor, true, error), 0);
        // One read, command 8, must be enough for the whole change.
        QCOMPARE(processor.codes, QList<int>{8});
        // The device had no connection before. The default kind offers tcp, so the address and
        // port 5000 both come from the reply.
        QCOMPARE(dev.ioParams(), (IoParamMap{{"io_type", "tcp"}, {"host", "192.168.1.10"},
                                             {"port", "5000"}}));
        QCOMPARE(io.count(), 1);
        Tree stored(dev.copySettingsNode("netconfig"));
        QCOMPARE(QByteArray(tree_node_child_value(stored.get(), "ip")), QByteArray("192.168.1.10"));
        processor.fail = true;
        // The processor's code and error text must reach the caller unchanged, and the signal
        // count stays at 1 because nothing was moved.
        QCOMPARE(dev.applyNetworkChange(&processor, true, error), int(hek_err::REPLY_TIMEOUT));
        QCOMPARE(error, QStringLiteral("no answer"));
        QCOMPARE(io.count(), 1);
    }

    void capability_aliases()
    {
        g_kind.serial = false;
        g_kind.master = true;
        TestDevice dev(65, 1, nullptr);
        // Both are false here, since isConnectable() follows hasSerialNumber().
        QCOMPARE(dev.isConnectable(), dev.hasSerialNumber());
        QCOMPARE(dev.canBeMaster(), true);
        QCOMPARE(dev.isSlaveKind(), false);
        QCOMPARE(dev.maxAliasLength(), 127);
        // An ordinary kind has no updater and returns null, whereas UnsupportedDevice above
        // returns an object.
        QVERIFY(!dev.createFirmwareUpdater());
        QVERIFY(dev.createPages(nullptr).isEmpty());
    }

    void no_firmware_updater_refuses()
    {
        NoFirmwareUpdater updater;
        try {
            // The file is never looked at.
            alignas(16) static const char storage[64] = {};
            // Refusal must come before any access to the argument, so aligned zeroed storage is
            // enough to form the reference.
            updater.update(*reinterpret_cast<const FirmwareFile*>(storage));
            // Reached only if update() returns normally, which counts as a failure.
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, hek_err::BAD_ARGUMENT);
            QCOMPARE(e.message(), QString::fromUtf8("Прошивка данного устройства не поддерживается"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDevice_)
#include "test_device.moc"
