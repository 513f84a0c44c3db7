/*
 * Checks that the device factory, once the multiplexer creators are registered, offers kinds 65
 * and 66 under separate display names, builds a tmuxer_v2 for 66 and refuses a second creator for
 * 65.
 */
#include <QtTest>

#include <memory>

#include "muxer/tmuxer.h"

class TestMuxerKinds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void both_generations()
    {
        registerMuxerCreators();
        DeviceFactory& f = DeviceFactory::instance();
        QCOMPARE(f.ids(), (QList<int>{65, 66}));
        // One name for both; the shown type tells them apart.
        QCOMPARE(f.typeDisplayName(65), QString::fromUtf8("Мультиплексор 8-ASI (1.1)"));
        QCOMPARE(f.typeDisplayName(66), QString::fromUtf8("Мультиплексор 8-ASI (1.2)"));
        std::unique_ptr<Device> v2(f.create(66, 12));
        QVERIFY(qobject_cast<tmuxer_v2*>(v2.get()));
        QCOMPARE(QByteArray(v2->typeId()), QByteArray("muxer8asi_v2"));
        QCOMPARE(v2->typeName(), tmuxer::display_name());
        QCOMPARE(v2->createIoInfo()->ioTypes(), DeviceIoInfo::TypeSet{QStringLiteral("tcp")});
        // Kind 65 has had its creator since registerMuxerCreators(), so this second registration
        // must report false.
        QVERIFY(!f.registerCreator(65, new MuxerCreator, false));
    }
};

QTEST_GUILESS_MAIN(TestMuxerKinds)
#include "test_muxer_kinds.moc"
