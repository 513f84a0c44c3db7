/*
 * Checks the device factory after registerOemCreators() has filled it: the ids it offers, and the
 * class, names and default connection settings of devices made from them. The factory is one
 * shared instance, so each test registers for itself and does not depend on the other having run.
 */
#include <QtTest>

#include <memory>

#include "core/tree_text.h"
#include "oem/control/control_board.h"
#include "oem/oem_creators.h"
#include "oem/tuner_oem.h"

class TestOemKinds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registered()
    {
        registerOemCreators();
        DeviceFactory& f = DeviceFactory::instance();
        QCOMPARE(f.ids(), (QList<int>{385, 386, 577, 641, 769, 897, 961}));
        std::unique_ptr<Device> c16(f.create(386, 44));
        QVERIFY(qobject_cast<Control::ControlBoard16*>(c16.get()));
        QCOMPARE(c16->slavePortCount(), 16);
        QCOMPARE(QByteArray(c16->typeId()), QByteArray("control_brd16"));
        QCOMPARE(c16->typeName(), QString::fromUtf8("Плата управления 16-портовая"));
    }

    void tuner_without_serial()
    {
        registerOemCreators();
        DeviceFactory& f = DeviceFactory::instance();
        std::unique_ptr<Device> tuner(f.create(961, 0));
        QVERIFY(!tuner->hasSerialNumber());
        QCOMPARE(tuner->displayName(false),
                 QString::fromUtf8("Тюнер DVB-S/S2 одноканальный (OEM)"));
        // Port and rate travel as text, so the number 5 must come back as "5".
        QCOMPARE(tuner->createIoInfo()->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 5),
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "5"}, {"rate", "115200"}}));
    }
};

QTEST_GUILESS_MAIN(TestOemKinds)
#include "test_oem_kinds.moc"
