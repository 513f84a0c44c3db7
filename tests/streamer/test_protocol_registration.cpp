/*
 * Registers the protocol parameters once before the tests, then compares the streaming and
 * receiving factories with fixed lists of ids, defaults and supported protocols per type number.
 * Both factories are reached through instance(), so what one test registers is still there for the
 * next, and twice() registers again on top of what initTestCase() did.
 */
#include <QtTest>

#include "output/streaming_protocol.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/receiving_protocol.h"

// What start-up registers of the protocol parameters, after the device creators.
class TestProtocolRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerProtocolParams(); }

    void streaming()
    {
        const Streaming::ProtocolParamsFactory& f = Streaming::ProtocolParamsFactory::instance();
        QCOMPARE(f.ids(), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(f.defaultProtocolId(), 1);
        QCOMPARE(f.idByKey(QStringLiteral("rtp"), -1, Qt::CaseSensitive), 2);
        QCOMPARE(f.supportedProtocols(193), (QList<int>{1, 4}));
        QCOMPARE(f.supportedProtocols(257), (QList<int>{1, 2}));
        QCOMPARE(f.supportedProtocols(705), (QList<int>{1, 2}));
        // Type 321 gets an empty list rather than a fallback to default id 1; receiving() expects
        // the receiving factory to support the same type.
        QCOMPARE(f.supportedProtocols(321), QList<int>{});
        QCOMPARE(Streaming::StreamingProtocol().id(), 1);
    }

    void receiving()
    {
        const Receiving::ProtocolParamsFactory& f = Receiving::ProtocolParamsFactory::instance();
        QCOMPARE(f.ids(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(f.defaultProtocolId(), 0);
        for (int type : {321, 322, 1089})
            QCOMPARE(f.supportedProtocols(type), (QList<int>{1, 2, 3}));
        QCOMPARE(f.supportedProtocols(193), QList<int>{});
    }

    // A second start-up keeps every first creator and the defaults.
    void twice()
    {
        // The pointer is kept only for comparison: the same address afterwards means the second
        // call didn't replace the creator of id 1.
        Streaming::ProtocolParamsCreator* udp = Streaming::ProtocolParamsFactory::instance().findCreator(1);
        registerProtocolParams();
        QCOMPARE(Streaming::ProtocolParamsFactory::instance().findCreator(1), udp);
        QCOMPARE(Streaming::ProtocolParamsFactory::instance().defaultProtocolId(), 1);
        QCOMPARE(Receiving::ProtocolParamsFactory::instance().defaultProtocolId(), 0);
    }
};

QTEST_MAIN(TestProtocolRegistration)
#include "test_protocol_registration.moc"
