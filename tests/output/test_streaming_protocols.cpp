#include <QtTest>

#include "core/tree_text.h"
#include "output/streaming_protocol.h"

#include <memory>

using namespace Streaming;

namespace {

// A factory filled as start-up fills the program's one.
void fill(ProtocolParamsFactory& f)
{
    f.registerCreator(StreamingProtocol::NoProto, new EmptyParamsCreator, false);
    f.registerCreator(StreamingProtocol::Udp, new UdpParamsCreator, true);
    f.registerCreator(StreamingProtocol::Rtp, new RtpParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFec, new RtpFecParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFecCompat, new RtpFecCompatParamsCreator, false);
    f.setSupportedProtocols(193, {1, 4});
    f.setSupportedProtocols(705, {1, 2});
}

QString text_of(const tree_node* node)
{
    size_t length = 0;
    char* text = tree_to_text(node, 0, &length);
    const QString out = QString::fromUtf8(text, qsizetype(length));
    free(text);
    return out;
}

}  // namespace

class TestStreamingProtocols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("display");
        QTest::newRow("0") << 0 << "noproto" << "Streaming disabled";
        QTest::newRow("1") << 1 << "udp" << "UDP";
        QTest::newRow("2") << 2 << "rtp" << "RTP";
        QTest::newRow("3") << 3 << "rtpfec" << "RTP + FEC";
        QTest::newRow("4") << 4 << "rtp" << "RTP + FEC";
        QTest::newRow("255") << 255 << "auto" << "Автоматически";
        QTest::newRow("256") << 256 << "unkn" << "Unknown/unsupported";
        QTest::newRow("7") << 7 << "unkn" << "Unknown/unsupported";
    }
    void keys()
    {
        QFETCH(int, id);
        QFETCH(QString, key);
        QFETCH(QString, display);
        QCOMPARE(StreamingProtocol::keyOf(id), key);
        QCOMPARE(StreamingProtocol::displayName(id), display);
    }

    void creators()
    {
        ProtocolParamsFactory f;
        QCOMPARE(f.defaultProtocolId(), 0);  // nothing registered
        fill(f);
        QCOMPARE(f.defaultProtocolId(), 1);
        // A second creator for an id is deleted; the first stays.
        QVERIFY(!f.registerCreator(StreamingProtocol::Udp, new RtpParamsCreator, true));
        QCOMPARE(QByteArray(f.findCreator(1)->name()), QByteArray("udp"));
        QCOMPARE(f.defaultProtocolId(), 1);
        QCOMPARE(f.ids(), (QList<int>{0, 1, 2, 3, 4}));
        const QList<std::pair<int, QByteArray>> names = {
            {0, "noproto"}, {1, "udp"}, {2, "rtp"}, {3, "rtpfec"}, {4, "rtp"}};
        for (const auto& [id, name] : names) {
            QCOMPARE(QByteArray(f.findCreator(id)->name()), name);
            std::unique_ptr<ProtocolParams> set(f.create(id));
            QVERIFY(set);
            QCOMPARE(set->protocolId(), id);
            QCOMPARE(QByteArray(set->typeId()), QByteArray("protocol_params"));
        }
        QCOMPARE(f.create(9), nullptr);

        // "rtp" is the lower id first; the hardware type's list narrows it.
        QCOMPARE(f.idByKey("rtp", -1, Qt::CaseSensitive), 2);
        QCOMPARE(f.idByKey("RTP", -1, Qt::CaseSensitive), -1);
        QCOMPARE(f.idByKey("RTP", -1, Qt::CaseInsensitive), 2);
        int id = -1;
        QVERIFY(f.supportedIdByKey("RTP", 193, &id, 1));
        QCOMPARE(id, 4);
        QVERIFY(f.supportedIdByKey("rtp", 705, &id, 1));
        QCOMPARE(id, 2);
        QVERIFY(!f.supportedIdByKey("rtpfec", 193, &id, 1));
        QCOMPARE(id, 1);
        QVERIFY(!f.supportedIdByKey("udp", 999, &id, 0));
        QCOMPARE(f.findCreator("rtp", 193, Qt::CaseSensitive), f.findCreator(4));
        QCOMPARE(f.findCreator("rtp", 999, Qt::CaseSensitive), nullptr);
        QCOMPARE(f.firstSupportedId(193), 1);
        QCOMPARE(f.firstSupportedId(999), 0);
        QCOMPARE(f.protocolIds(193), (QList<int>{1, 4}));
        QCOMPARE(f.protocolIds(999), QList<int>{0});
        QCOMPARE(f.supportedProtocols(705), (QList<int>{1, 2}));
        QVERIFY(f.supportedProtocols(999).isEmpty());
    }

    void sets()
    {
        UdpParams udp;
        QCOMPARE(udp.ids(), (QList<int>{300, 301, 302, 303, 304}));
        QCOMPARE(udp.paramKey(304), QByteArray("TTL"));
        QCOMPARE(udp.constParam(304)->toString(), QStringLiteral("128"));
        QCOMPARE(udp.constParam(300)->toString(), QStringLiteral("0.0.0.0"));
        RtpFecCompatParams compat;
        QCOMPARE(compat.ids(), (QList<int>{300, 301, 302, 303, 304, 310}));
        QCOMPARE(compat.paramKey(310), QByteArray("fec"));
        // TTL outside 1..255 reads as 128.
        for (const char* text : {"0", "256"}) {
            QVERIFY(!udp.param(304)->fromString(text));
            QCOMPARE(udp.constParam(304)->toString(), QStringLiteral("128"));
        }

        EmptyProtocolParams empty;
        QString error = "x";
        int failed = 0;
        QVERIFY(!empty.isValid(&error, &failed));
        QVERIFY(error.isEmpty());
        QCOMPARE(failed, -1);

        // The node form: the protocol's key, then the values.
        tree_node* node = compat.toNode();
        QVERIFY(node);
        QCOMPARE(QString::fromUtf8(tree_node_child_value(node, "proto")), QStringLiteral("rtp"));
        const tree_node* values = tree_node_find_child(node, "values");
        QVERIFY(values);
        QCOMPARE(QString::fromUtf8(tree_node_child_value(values, "fec")), QStringLiteral("0"));
        QCOMPARE(QString::fromUtf8(tree_node_child_value(values, "destIpAddr")), QStringLiteral("0.0.0.0"));
        const QString text = text_of(node);
        QVERIFY2(text.indexOf("proto") < text.indexOf("values"), qPrintable(text));
        tree_free(node);
        tree_node* bare = empty.toNode();
        QVERIFY(tree_node_find_child(bare, "values"));
        QCOMPARE(tree_node_child(tree_node_find_child(bare, "values")), nullptr);
        tree_free(bare);
    }

    // The protocol value reads keys in any case from the program's factory.
    void protocolValue()
    {
        fill(ProtocolParamsFactory::instance());
        StreamingProtocol p;
        QCOMPARE(p.id(), 1);
        QVERIFY(p.fromString("RTP"));
        QCOMPARE(p.id(), 2);
        QCOMPARE(p.toString(), QStringLiteral("rtp"));
        QVERIFY(p.isValid());
        QVERIFY(!p.fromString("sctp"));
        QCOMPARE(p.id(), 1);
        QVERIFY(!StreamingProtocol(255).isValid());
        QVERIFY(StreamingProtocol(4).equals(StreamingProtocol(4)));
        QVERIFY(!StreamingProtocol(4).equals(StreamingProtocol(2)));
        ProtocolParamsFactory::instance().deleteCreators();
    }
};

QTEST_MAIN(TestStreamingProtocols)
#include "test_streaming_protocols.moc"
