/*
 * Checks the parameter sets that describe a receiving protocol and the factory that makes them,
 * without a device or event traffic. A factory maps a numeric id to a creator, a creator makes a
 * new set or a copy of one, and each set is reached through generic parameters that the tests cast
 * to their real type before changing. The last test pins the protocol ids that three board types
 * offer. Each test builds its own objects, so their order doesn't matter.
 */
#include <QtTest>

#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/receiving/receiving_protocol.h"
#include "streamer/device/streamer10asi.h"

#include <memory>

using namespace Receiving;

class TestReceivingProtocols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creators()
    {
        ProtocolParamsFactory f;
        f.registerCreator(0, new EmptyParamsCreator, false);
        f.registerCreator(1, new UdpParamsCreator, false);
        f.registerCreator(2, new RtpParamsCreator, false);
        f.registerCreator(3, new RtpFecParamsCreator, false);
        // Id 2 is taken, so the second registration is refused and the first creator stays: the
        // lookup below still answers "rtp".
        QVERIFY(!f.registerCreator(2, new UdpParamsCreator, true));
        QCOMPARE(f.defaultProtocolId(), 0);
        QCOMPARE(QByteArray(f.findCreator(2)->name()), QByteArray("rtp"));
        QCOMPARE(f.idByKey("rtpfec", -1, Qt::CaseSensitive), 3);
        // An unknown key gives the factory's default protocol 0, not the -1 passed in.
        QCOMPARE(f.idByKey("noproto", -1, Qt::CaseSensitive), 0);
        for (int id = 0; id <= 3; ++id) {
            std::unique_ptr<ProtocolParams> set(f.create(id));
            QVERIFY(set);
            QCOMPARE(set->protocolId(), id);
        }
    }

    void copies()
    {
        UdpParamsCreator udp;
        RtpFecParamsCreator fec;
        EmptyParamsCreator empty;
        UdpParams source;
        static_cast<IpAddr*>(source.param(ProtocolParams::DestIpAddr))->setOctets(239, 1, 2, 3);
        static_cast<NetPort*>(source.param(ProtocolParams::DestPort))->setValue(1234);
        std::unique_ptr<ProtocolParams> copy(udp.createFrom(source));
        QVERIFY(copy);
        QVERIFY(copy->equals(source));
        QCOMPARE(copy->constParam(ProtocolParams::DestIpAddr)->toString(), QStringLiteral("239.1.2.3"));
        // Another kind: none, but the empty protocol answers a new empty set.
        QCOMPARE(fec.createFrom(source), nullptr);
        std::unique_ptr<ProtocolParams> blank(empty.createFrom(source));
        QVERIFY(blank);
        QCOMPARE(blank->protocolId(), 0);
        // Two fresh sets would be equal by their defaults alone; the id list also fixes which
        // parameters the FEC kind has and their order.
        std::unique_ptr<ProtocolParams> fec_set(fec.create());
        QCOMPARE(fec_set->ids(), (QList<int>{800, 801, 810, 811, 812}));
        std::unique_ptr<ProtocolParams> fec_copy(fec.createFrom(*fec_set));
        QVERIFY(fec_copy && fec_copy->equals(*fec_set));
    }

    void validity()
    {
        UdpParams unset;
        QVERIFY(unset.isValid());  // 0.0.0.0 and port 0: no destination yet
        static_cast<IpAddr*>(unset.param(ProtocolParams::DestIpAddr))->setOctets(239, 1, 2, 3);
        QString error;
        int id = 0;
        // With an address but port 0 the set is half filled, and the reported id points to the
        // parameter still to be entered.
        QVERIFY(!unset.isValid(&error, &id));
        QCOMPARE(id, int(ProtocolParams::DestPort));
        static_cast<NetPort*>(unset.param(ProtocolParams::DestPort))->setValue(5000);
        QVERIFY(unset.isValid());
    }

    void supportedLists()
    {
        // The comparison includes order. Id 0, the empty protocol, is in none of the lists.
        QCOMPARE(Streaming::Streamer10Asi::supportedProtocols(), (QList<int>{1, 4}));
        QCOMPARE(IpOutputBoard::IpOutputBoardOem::supportedProtocols(), (QList<int>{1, 2}));
        QCOMPARE(IpInputBoard::IpInputBoardOem::supportedProtocols(), (QList<int>{1, 2, 3}));
    }
};

QTEST_MAIN(TestReceivingProtocols)
#include "test_receiving_protocols.moc"
