/*
 * Checks which creators registerDeviceCreators() puts into the shared DeviceFactory and what
 * happens when a type is already taken. The factory outlives a single test, so both tests register
 * the table themselves and do not depend on their order. The first creator of a type stays; a
 * later one is refused and deleted.
 */
#include <QtTest>

#include "app/startup/device_creator_table.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"

namespace {

// Raised by the constructor and lowered by the destructor, so zero after a refusal means the
// object was deleted, not leaked.
int g_alive = 0;

// A creator that counts its instances, to see the factory delete a refused one.
class CountedCreator : public DeviceCreator
{
public:
    explicit CountedCreator(int type) : m_type(type) { ++g_alive; }
    ~CountedCreator() override { --g_alive; }
    Device::HardwareType hardwareType() const override { return m_type; }
    const char* typeId() const override { return "counted"; }
    QString typeName() const override { return QStringLiteral("Counted"); }
    QSharedPointer<DeviceIoInfo> ioInfo() const override { return {}; }
    Device* create(quint32, tree_node*) const override { return nullptr; }

private:
    int m_type;
};

}  // namespace

// What the program registers at start: one creator per hardware type of the device kinds,
// and nothing else.
class TestStartupRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactly_the_seventeen_kinds()
    {
        registerDeviceCreators();
        QList<int> types = DeviceFactory::instance().ids();
        const QList<int> expected{65,  66,  193, 321, 322,  1089, 385,  386, 577,
                                  769, 897, 705, 641, 961, 1345, 1409, 1473};
        QList<int> sortedExpected = expected;
        std::sort(sortedExpected.begin(), sortedExpected.end());
        // Compares whole lists, so a missing, extra or repeated type fails; ids() must also come
        // in ascending order.
        QCOMPARE(types, sortedExpected);
        // Catches a creator filed under a number other than its own.
        for (int type : expected)
            QCOMPARE(DeviceFactory::instance().creator(type)->hardwareType(), type);
    }

    void second_creator_for_a_taken_type_is_deleted()
    {
        registerDeviceCreators();
        DeviceCreator* first = DeviceFactory::instance().creator(65);
        QCOMPARE(g_alive, 0);
        QVERIFY(!DeviceFactory::instance().registerCreator(65, new CountedCreator(65), false));
        QCOMPARE(g_alive, 0);
        QCOMPARE(DeviceFactory::instance().creator(65), first);
        // Registering the whole table again keeps every first creator.
        QList<DeviceCreator*> before;
        for (int type : DeviceFactory::instance().ids())
            before << DeviceFactory::instance().creator(type);
        registerDeviceCreators();
        QList<DeviceCreator*> after;
        for (int type : DeviceFactory::instance().ids())
            after << DeviceFactory::instance().creator(type);
        // Compares pointers, so even an equivalent replacement would fail.
        QCOMPARE(after, before);
    }
};

// No widgets are used, so no display is needed.
QTEST_GUILESS_MAIN(TestStartupRegistration)
#include "test_startup_registration.moc"
