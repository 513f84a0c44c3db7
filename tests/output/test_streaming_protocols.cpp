/*
 * Checks the conversion of protocol and streaming settings to and from tree nodes, together with
 * their ranges, texts, comparison and factory lookups. Many cases turn on one fact: the key "rtp"
 * stands for both id 2 and id 4, and the list of protocols for a hardware type decides which one a
 * stored node means. The node readers work with the program-wide factory, which is filled before
 * the first test and emptied after the last, while the factory lookups are tested on a local one.
 * Parameter sets and trees handed out as raw pointers are owned by the caller, so the tests put
 * them into smart pointers or free them by hand.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <QTextDocument>

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "output/streaming_protocol.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

#include <memory>

using namespace Streaming;

namespace {

// A factory filled as start-up fills the program's one.
void fill(ProtocolParamsFactory& f)
{
    registerStreamingCreators(f);
    // These lists settle the shared key: "rtp" on 193 finds id 4, since 2 is not listed, and on
    // 705 finds id 2, since 4 is not listed. Changing a list changes the expected ids in the
    // tables below.
    f.setSupportedProtocols(193, {1, 4});
    // A type without a list, such as 999 in the tests, is the case where no protocol is supported.
    f.setSupportedProtocols(705, {1, 2});
}

// Returns the text form of a node. The buffer from tree_to_text belongs to the caller, so it is
// freed here once fromUtf8 has copied length bytes out of it.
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
    // The node readers look up keys and lists in this shared instance, so it has to be filled
    // before any of them runs.
    void initTestCase() { fill(ProtocolParamsFactory::instance()); }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    // "protocol_params" read back for a hardware type.
    void fromNode_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("hardware");
        QTest::addColumn<int>("id");
        // A "-" ends the check after the id; any other text is address:port:TTL.
        QTest::addColumn<QString>("address");  // empty: the defaults
        const QByteArray rtp = "protocol_params={ proto='rtp' values={ destIpAddr='239.1.2.3' "
                               "destPort='1234' TTL='7' fec='1' } }";
        // The same node gives two ids: 193 lists 1 and 4, so "rtp" is 4, while 705 lists 1 and 2,
        // so it is 2.
        QTest::newRow("rtp on 193") << rtp << 193 << 4 << "239.1.2.3:1234:7";
        QTest::newRow("rtp on 705") << rtp << 705 << 2 << "239.1.2.3:1234:7";
        QByteArray upper = rtp;
        upper.replace("'rtp'", "'RTP'");
        // The key is matched by case in this node, so "RTP" finds nothing and the result is id 1
        // with default values; the stored address, port and TTL are not taken over. The streaming
        // node further down accepts the same spelling.
        QTest::newRow("RTP on 193") << upper << 193 << 1 << "";
        QTest::newRow("RTP on 705") << upper << 705 << 1 << "";
        // Without a protocol key the stored port is dropped too: the expected set is a default
        // one, not one with port 1234.
        QTest::newRow("no proto") << QByteArray("protocol_params={ values={ destPort='1234' } }") << 705 << 1
                                  << "";
        // Kept as the format has it: an unsupported protocol drops the stored address.
        QTest::newRow("rtpfec on 193")
            << QByteArray("protocol_params={ proto='rtpfec' values={ destPort='1234' } }") << 193 << 1 << "";
        // A hardware type with no list yields id 0, even for a key that is registered.
        QTest::newRow("no list") << rtp << 999 << 0 << "-";
        QTest::newRow("bad values")
            << QByteArray("protocol_params={ proto='udp' values={ destIpAddr='1.2.3' destPort='x' "
                          "TTL='256' other='1' } }")
            << 193 << 1 << "0.0.0.0:0:128";
    }
    // Runs once for each row of fromNode_data. The set returned by createFromNode is the caller's,
    // hence the unique_ptr.
    void fromNode()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, hardware);
        QFETCH(int, id);
        QFETCH(QString, address);
        TestSupport::TreePtr node = TestSupport::parseTree(text);
        QVERIFY(node);
        std::unique_ptr<ProtocolParams> set(ProtocolParamsFactory::instance().createFromNode(node.get(), hardware));
        QVERIFY(set);
        QCOMPARE(set->protocolId(), id);
        if (address == "-")
            return;
        // Comparing with a freshly created set of the same id covers all of its values without
        // repeating the defaults here.
        if (address.isEmpty()) {
            std::unique_ptr<ProtocolParams> defaults(ProtocolParamsFactory::instance().create(id));
            QVERIFY(!set->differs(*defaults));
            return;
        }
        // Ids 300, 302 and 304 are the destination address, the destination port and the TTL.
        QCOMPARE(QStringLiteral("%1:%2:%3")
                     .arg(set->constParam(300)->toString(), set->constParam(302)->toString(),
                          set->constParam(304)->toString()),
                 address);
    }

    void fromOtherNode()
    {
        TestSupport::TreePtr node = TestSupport::parseTree("streaming_params={ proto='udp' }");
        // The node's own name is checked as well as its content: "udp" is supported on 193, yet a
        // node not called "protocol_params" gives no set. A null node is accepted and gives none
        // either.
        QCOMPARE(ProtocolParamsFactory::instance().createFromNode(node.get(), 193), nullptr);
        QCOMPARE(ProtocolParamsFactory::instance().createFromNode(nullptr, 193), nullptr);
    }

    // Written by the compressed tree-file writer; Python's gzip reads the golden text.
    void goldenFiles()
    {
        // TTL, id 304, is left alone on purpose of the golden text, which therefore shows its
        // default of 128.
        RtpFecCompatParams compat;
        compat.param(300)->fromString("239.1.2.3");
        compat.param(301)->fromString("01:00:5e:01:02:03");
        compat.param(302)->fromString("1234");
        compat.param(303)->fromString("5000");
        compat.param(310)->fromString("1");
        StreamingParams streaming;
        streaming.setProtocol(4);
        // Columns come first, then rows: the file has fecCols=10 and fecRows=4. The frame size is
        // not set and is written as its default of 7.
        streaming.setFecSize(10, 4);
        tree_node* first = compat.toNode();
        QVERIFY(first);
        // Joins the two nodes as siblings, so that one TreePtr on the first holds the whole list.
        // The order here is the order in the file, which the reading half relies on.
        QCOMPARE(tree_node_set_next(first, streaming.toNode()), 0);
        TestSupport::TreePtr tree(first);
        QTemporaryDir dir;
        const QString file = dir.filePath("params.gz");
        QString error;
        QCOMPARE(tree_save_file(tree.get(), file, error), 0);
        bool ok = false;
        const QByteArray unpacked = TestSupport::runPython(
            "import gzip, sys\n"
            "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1], 'rb').read()))\n",
            {}, &ok, {file});
        QVERIFY(ok);
        // The exact file format: a UTF-8 byte order mark, CRLF line ends and one space of indent
        // per level. The address and the MAC stand in quotes, while plain words and numbers are
        // bare. Protocol 4 is written only as "rtp", so the id itself is not in the file.
        const QByteArray golden = "\xEF\xBB\xBF"
                                  "protocol_params={\r\n"
                                  " proto=rtp\r\n"
                                  " values={\r\n"
                                  "  destIpAddr='239.1.2.3'\r\n"
                                  "  destMacAddr='01:00:5e:01:02:03'\r\n"
                                  "  destPort=1234\r\n"
                                  "  sourcePort=5000\r\n"
                                  "  TTL=128\r\n"
                                  "  fec=1\r\n"
                                  " }\r\n"
                                  "}\r\n"
                                  "streaming_params={\r\n"
                                  " proto=rtp\r\n"
                                  " packetsInFrame=7\r\n"
                                  " fecCols=10\r\n"
                                  " fecRows=4\r\n"
                                  "}\r\n";
        QCOMPARE(unpacked, golden);

        // And back, byte-exact.
        tree_node* back = nullptr;
        QCOMPARE(tree_load_file(file, &back, error), 0);
        TestSupport::TreePtr loaded(back);
        // The file says only "rtp", so the hardware type has to be given again: with 193 it
        // becomes id 4 and equals compat, while with 705 it would become 2.
        std::unique_ptr<ProtocolParams> again(ProtocolParamsFactory::instance().createFromNode(back, 193));
        QVERIFY(again);
        QVERIFY(!again->differs(compat));
        StreamingParams read;
        // The streaming node is the second one at the top level, reached as the sibling of the
        // first.
        read.fromNode(tree_node_next(back), 193);
        QVERIFY(read == streaming);
        tree_node* rewritten = again->toNode();
        QCOMPARE(tree_node_set_next(rewritten, read.toNode()), 0);
        TestSupport::TreePtr second(rewritten);
        // Writing the sets that were read must give the same tree again, so nothing is lost or
        // added on the way.
        QCOMPARE(TestSupport::treeLine(second.get()), TestSupport::treeLine(tree.get()));
    }

    // "streaming_params": sizes by their ranges, the protocol by the hardware type's list.
    void streamingNode_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("hardware");
        QTest::addColumn<QString>("expected");  // proto packets cols rows
        // Unlike "protocol_params", this node takes the key in any case: "RTP" on 193 is 4, not
        // the fallback 1. The sizes that are not given stay at 7, 5 and 5.
        QTest::newRow("RTP on 193") << QByteArray("streaming_params={ proto='RTP' }") << 193 << "4 7 5 5";
        QTest::newRow("rtp on 705") << QByteArray("streaming_params={ proto='rtp' }") << 705 << "2 7 5 5";
        // Id 3 exists but is not in the list {1, 4}, so the first listed id, 1, is used.
        QTest::newRow("rtpfec on 193") << QByteArray("streaming_params={ proto='rtpfec' }") << 193 << "1 7 5 5";
        QTest::newRow("no list") << QByteArray("streaming_params={ proto='udp' }") << 999 << "0 7 5 5";
        // 20 columns are still accepted, and each size is read independently of the protocol,
        // which is absent here and becomes 1.
        QTest::newRow("sizes") << QByteArray("streaming_params={ packetsInFrame='3' fecCols='20' fecRows='2' }")
                               << 193 << "1 3 20 2";
        // Each value lies just outside its range: 8 packets, 21 columns and 0 rows. Each is
        // replaced by its own default, 7, 5 and 5.
        QTest::newRow("out of range")
            << QByteArray("streaming_params={ packetsInFrame='8' fecCols='21' fecRows='0' }") << 193
            << "1 7 5 5";
        // In a node of another name nothing is read, so fecCols='3' has no effect and the columns
        // stay at 5.
        QTest::newRow("other node") << QByteArray("protocol_params={ proto='rtp' fecCols='3' }") << 193
                                    << "1 7 5 5";
    }
    void streamingNode()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, hardware);
        QFETCH(QString, expected);
        TestSupport::TreePtr node = TestSupport::parseTree(text);
        QVERIFY(node);
        // A fresh object for every row, so no value can be left over from the row before.
        StreamingParams params;
        params.fromNode(node.get(), hardware);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(params.protocol())
                     .arg(params.packetsInFrame())
                     .arg(params.fecCols())
                     .arg(params.fecRows()),
                 expected);
    }

    void streamingValidity_data()
    {
        QTest::addColumn<uint>("cols");
        QTest::addColumn<uint>("rows");
        QTest::addColumn<int>("failed");  // 0: valid
        // The product of columns and rows must lie in 2..100. 1x1 gives 1 and fails, 2x1 gives 2
        // and 20x5 gives 100, the two accepted limits, and 11x10 gives 110 and fails.
        QTest::newRow("1x1") << 1u << 1u << 103;
        QTest::newRow("20x5") << 20u << 5u << 0;
        QTest::newRow("2x1") << 2u << 1u << 0;
        // The failed id names one of the two sizes. In these rows it is 102 when there are more
        // columns than rows, as in 11x10, and 103 when there are not, as in 10x11, 11x11 and 1x1.
        QTest::newRow("11x10") << 11u << 10u << 102;
        QTest::newRow("10x11") << 10u << 11u << 103;
        QTest::newRow("11x11") << 11u << 11u << 103;
    }
    void streamingValidity()
    {
        QFETCH(uint, cols);
        QFETCH(uint, rows);
        QFETCH(int, failed);
        StreamingParams params;
        params.setFecSize(cols, rows);
        QString error;
        int id = 0;
        // The sizes are stored as given by setFecSize, and only isValid judges the product.
        QCOMPARE(params.isValid(&error, &id), failed == 0);
        if (failed) {
            QCOMPARE(id, failed);
            // The message is the same whichever of the two ids is reported, because it speaks of
            // the product.
            QCOMPARE(error, QStringLiteral("Значение \"Число строк\" * \"Число столбцов\" должно быть в "
                                           "диапазоне [2..100]"));
        }
    }

    void streamingValues()
    {
        StreamingParams params;
        // A new object starts with protocol 1, and the ids come in the order protocol, packets,
        // columns, rows.
        QCOMPARE(params.protocol(), 1);
        QCOMPARE(params.ids(), (QList<int>{100, 101, 102, 103}));
        // A range failure comes first, with the key.
        params.setPacketsInFrame(9);
        QString error;
        int id = 0;
        QVERIFY(!params.isValid(&error, &id));
        // The setter kept the 9, and the check names it by id 101 and by the key "packetsInFrame",
        // not by the display name.
        QCOMPARE(id, 101);
        QCOMPARE(error, QStringLiteral("Неверное значение параметра \"packetsInFrame\"."));
        params.setProtocol(255);
        QVERIFY(!params.isValid(&error, &id));
        // The packet count is still 9 at this point, so id 100 shows that the protocol is checked
        // before it.
        QCOMPARE(id, 100);

        // assign keeps the protocol and clamps the sizes to their defaults.
        StreamingParams other;
        other.setProtocol(256);
        other.setPacketsInFrame(0);
        other.setFecSize(25, 3);
        params.assign(other);
        // 256 is copied as it is, although it is the unknown protocol. Among the sizes, 0 packets
        // become 7 and 25 columns become 5, while 3 rows are in range and stay.
        QCOMPARE(params.protocol(), 256);
        QCOMPARE(params.packetsInFrame(), 7u);
        QCOMPARE(params.fecCols(), 5u);
        QCOMPARE(params.fecRows(), 3u);
        const StreamingParams copy(params);
        // The copy constructor has to carry over the protocol and the sizes for this to hold.
        QVERIFY(copy == params);
        QCOMPARE(copy.paramKey(103), QByteArray("fecRows"));
    }

    void names_data()
    {
        // Ids from 300 belong to the protocol sets and those from 100 to the streaming set. Each
        // name function answers with the unknown-parameter text for the other's ids, and 999 is
        // unknown to both.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("protocolName");
        QTest::addColumn<QString>("streamingName");
        QTest::newRow("300") << 300 << "IP-адрес назначения" << "Неизвестный параметр";
        QTest::newRow("301") << 301 << "МАС-адрес назначения" << "Неизвестный параметр";
        QTest::newRow("304") << 304 << "Время жизни пакета (TTL)" << "Неизвестный параметр";
        QTest::newRow("310") << 310 << "Использовать FEC" << "Неизвестный параметр";
        QTest::newRow("311") << 311 << "Число строк" << "Неизвестный параметр";
        QTest::newRow("100") << 100 << "Неизвестный параметр" << "Протокол";
        QTest::newRow("101") << 101 << "Неизвестный параметр" << "Транспортных пакетов во фрейме";
        QTest::newRow("102") << 102 << "Неизвестный параметр" << "Число столбцов";
        QTest::newRow("103") << 103 << "Неизвестный параметр" << "Число строк";
        QTest::newRow("999") << 999 << "Неизвестный параметр" << "Неизвестный параметр";
    }
    void names()
    {
        QFETCH(int, id);
        QFETCH(QString, protocolName);
        QFETCH(QString, streamingName);
        QCOMPARE(ProtocolParams::fieldName(id), protocolName);
        QCOMPARE(StreamingParams::fieldName(id), streamingName);
        // The network names are a third group; 204 still has a name, and 205 falls to the unknown
        // text. These checks do not depend on the row.
        QCOMPARE(netConfigParamName(200), QStringLiteral("IP-адрес"));
        QCOMPARE(netConfigParamName(204), QStringLiteral("Скорость и дуплекс"));
        QCOMPARE(netConfigParamName(205), QStringLiteral("Неизвестный параметр"));
    }

    void describe()
    {
        UdpParams udp;
        udp.param(300)->fromString("239.1.2.3");
        udp.param(302)->fromString("1234");
        QCOMPARE(udp.describe(false), QStringLiteral("udp://239.1.2.3:1234"));
        // The flag asks for rich text, and without FEC both forms are the same.
        QCOMPARE(udp.describe(true), QStringLiteral("udp://239.1.2.3:1234"));
        RtpFecParams fec;
        // The address and port move between sets of different protocols, while the prefix comes
        // from the receiving set.
        fec.copyAddressFrom(udp);
        QCOMPARE(fec.describe(true), QStringLiteral("rtpfec://239.1.2.3:1234"));
        fec.param(310)->fromString("1");
        QCOMPARE(fec.describe(false), QStringLiteral("rtpfec://239.1.2.3:1234, FEC"));
        // Only the FEC mark is wrapped in tags. The text is meant for a widget that reads HTML, so
        // plain output needs the false form.
        QCOMPARE(fec.describe(true),
                 QStringLiteral("rtpfec://239.1.2.3:1234, <b><font color=\"#a05000\">FEC</font></b>"));
        QTextDocument doc;
        doc.setHtml(fec.describe(true));
        // Rendering the rich form must give exactly the plain one, so the two cannot drift apart.
        QCOMPARE(doc.toPlainText(), QStringLiteral("rtpfec://239.1.2.3:1234, FEC"));
        RtpFecCompatParams compat;
        compat.copyAddressFrom(fec);
        QCOMPARE(compat.describe(false), QStringLiteral("rtp://239.1.2.3:1234"));  // FEC not copied
        // The disabled protocol has a text of its own, whereas the unknown one describes itself as
        // an empty string.
        QCOMPARE(EmptyProtocolParams().describe(true), QStringLiteral("Streaming disabled"));
        QCOMPARE(UnknownProtocolParams().describe(true), QString());
        // Starts as "x" so that the empty string checked below proves that isValid cleared it. The
        // id of -1 means that no single parameter is to blame.
        QString error = "x";
        int id = 0;
        QVERIFY(!UnknownProtocolParams().isValid(&error, &id));
        QCOMPARE(id, -1);
        QVERIFY(error.isEmpty());
    }

    void compareAndCopy()
    {
        // Two new sets of one protocol are equal, and changing the port alone is enough to make
        // them differ.
        UdpParams a;
        UdpParams b;
        QVERIFY(!a.differs(b));
        b.param(302)->fromString("5");
        QVERIFY(a.differs(b));
        RtpParams rtp;
        QVERIFY(a.differs(rtp));  // same values, another protocol
        RtpFecCompatParams compat;
        compat.param(310)->fromString("1");
        compat.param(304)->fromString("9");
        // The source is of another type, and its TTL of 9 arrives with the address, so TTL counts
        // as part of what is copied.
        a.copyAddressFrom(compat);
        QCOMPARE(a.constParam(304)->toString(), QStringLiteral("9"));
        std::unique_ptr<ProtocolParams> clone(compat.clone());
        QVERIFY(clone);
        // The clone keeps the real type: id 4 survives a copy made through the base class pointer.
        // The caller owns the result.
        QCOMPARE(clone->protocolId(), 4);
        QVERIFY(!clone->differs(compat));
        // The unknown set cannot be cloned, so callers have to expect a null pointer.
        QCOMPARE(UnknownProtocolParams().clone(), nullptr);
    }
    void keys_data()
    {
        // Neither text identifies a protocol alone: 2 and 4 share the key "rtp", and 3 and 4 share
        // the display name "RTP + FEC".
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
        // An id with no protocol behind it, such as 7, reads the same as the unknown id 256.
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
        // A local factory, because the empty state has to be seen first and the program's instance
        // is already filled.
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
            // The creator's name is the key, while the id comes from its registration; both must
            // agree with the set that create returns.
            QCOMPARE(QByteArray(f.findCreator(id)->name()), name);
            std::unique_ptr<ProtocolParams> set(f.create(id));
            QVERIFY(set);
            QCOMPARE(set->protocolId(), id);
            QCOMPARE(QByteArray(set->typeId()), QByteArray("protocol_params"));
        }
        // An unregistered id gives a null pointer, not a default set.
        QCOMPARE(f.create(9), nullptr);

        // "rtp" is the lower id first; the hardware type's list narrows it.
        QCOMPARE(f.idByKey("rtp", -1, Qt::CaseSensitive), 2);
        // The second argument is the result for a key that is not found. By case "RTP" matches
        // nothing and gives -1; without case it gives 2, the lower of the two ids.
        QCOMPARE(f.idByKey("RTP", -1, Qt::CaseSensitive), -1);
        QCOMPARE(f.idByKey("RTP", -1, Qt::CaseInsensitive), 2);
        int id = -1;
        // This lookup ignores case and searches only the hardware type's list, so "RTP" on 193 is
        // 4 although the plain lookup gives 2.
        QVERIFY(f.supportedIdByKey("RTP", 193, &id, 1));
        QCOMPARE(id, 4);
        QVERIFY(f.supportedIdByKey("rtp", 705, &id, 1));
        QCOMPARE(id, 2);
        // A failed lookup still writes the id: it held 2 from the call above and now becomes 1,
        // the last argument. Callers must look at the return value to tell this from a match.
        QVERIFY(!f.supportedIdByKey("rtpfec", 193, &id, 1));
        QCOMPARE(id, 1);
        QVERIFY(!f.supportedIdByKey("udp", 999, &id, 0));
        // The pointers are compared, so this is the very creator registered for id 4. Without a
        // list the result is null.
        QCOMPARE(f.findCreator("rtp", 193, Qt::CaseSensitive), f.findCreator(4));
        QCOMPARE(f.findCreator("rtp", 999, Qt::CaseSensitive), nullptr);
        QCOMPARE(f.firstSupportedId(193), 1);
        QCOMPARE(f.firstSupportedId(999), 0);
        QCOMPARE(f.protocolIds(193), (QList<int>{1, 4}));
        // For a type without a list protocolIds offers id 0 alone, while supportedProtocols
        // returns the bare, empty list. The two are not interchangeable.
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
        // The FEC switch, id 310, follows the five common parameters, and the order of ids is part
        // of the check.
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
        // The disabled protocol never counts as valid; like the unknown one it reports -1 and
        // clears the message.
        QVERIFY(!empty.isValid(&error, &failed));
        QVERIFY(error.isEmpty());
        QCOMPARE(failed, -1);

        // The node form: the protocol's key, then the values.
        tree_node* node = compat.toNode();
        QVERIFY(node);
        QCOMPARE(QString::fromUtf8(tree_node_child_value(node, "proto")), QStringLiteral("rtp"));
        // Points into node and is not freed separately, so it must not be used after tree_free
        // below.
        const tree_node* values = tree_node_find_child(node, "values");
        QVERIFY(values);
        QCOMPARE(QString::fromUtf8(tree_node_child_value(values, "fec")), QStringLiteral("0"));
        QCOMPARE(QString::fromUtf8(tree_node_child_value(values, "destIpAddr")), QStringLiteral("0.0.0.0"));
        const QString text = text_of(node);
        QVERIFY2(text.indexOf("proto") < text.indexOf("values"), qPrintable(text));
        // toNode hands the tree to the caller, and no TreePtr holds this one.
        tree_free(node);
        tree_node* bare = empty.toNode();
        // A set without parameters still writes its "values" node, only with no children.
        QVERIFY(tree_node_find_child(bare, "values"));
        QCOMPARE(tree_node_child(tree_node_find_child(bare, "values")), nullptr);
        tree_free(bare);
    }

    // The protocol value reads keys in any case from the program's factory.
    void protocolValue()
    {
        StreamingProtocol p;
        QCOMPARE(p.id(), 1);
        QVERIFY(p.fromString("RTP"));
        // No hardware type narrows the key here, so "RTP" becomes the lower id, 2, and never 4.
        // The text is written back in lower case.
        QCOMPARE(p.id(), 2);
        QCOMPARE(p.toString(), QStringLiteral("rtp"));
        QVERIFY(p.isValid());
        QVERIFY(!p.fromString("sctp"));
        // A failed read does not keep the earlier 2; the value goes back to its default of 1.
        QCOMPARE(p.id(), 1);
        QVERIFY(!StreamingProtocol(255).isValid());
        QVERIFY(StreamingProtocol(4).equals(StreamingProtocol(4)));
        // Values are compared by id: 4 and 2 differ although both are written as "rtp".
        QVERIFY(!StreamingProtocol(4).equals(StreamingProtocol(2)));
    }
};

QTEST_MAIN(TestStreamingProtocols)
#include "test_streaming_protocols.moc"
