/*
 * Checks that registering the streamer creators fills the device factory with exactly five kinds,
 * in ascending order of id, and that the names and the created objects fit those ids. Registration
 * has to come first, and objects from the factory belong to the caller.
 */
#include <QtTest>

#include <memory>

#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/streamer_creators.h"

class TestStreamerKinds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registered()
    {
        registerStreamerCreators();
        DeviceFactory& f = DeviceFactory::instance();
        // The whole list is compared, so a kind added to registerStreamerCreators() needs its id
        // here too.
        QCOMPARE(f.ids(), (QList<int>{193, 321, 322, 705, 1089}));
        QCOMPARE(f.typeDisplayName(1089), QString::fromUtf8("Плата IP входа Q40 (OEM) (17.1)"));
        QCOMPARE(Streaming::Streamer10Asi::displayName(), f.typeName(193));
        std::unique_ptr<Device> giga(f.create(1089, 3));
        QVERIFY(qobject_cast<IpInputBoard::IpInputBoardGigaOem*>(giga.get()));
        QCOMPARE(giga->slavePortCount(), 1);
        QVERIFY(giga->isMaster());
        // The static display name still leaves the device's own displayName reachable.
        auto* streamer = static_cast<Streaming::Streamer10Asi*>(f.create(193, 9));
        QVERIFY(streamer->displayName(false).endsWith(QStringLiteral(" 9")));
        delete streamer;
    }
};

QTEST_GUILESS_MAIN(TestStreamerKinds)
#include "test_streamer_kinds.moc"
