/*
 * Checks how transports are named, built and guarded, without any device attached. A parameter map
 * is first resolved to a type number, and create then builds the matching transport or throws when
 * the type is missing or cannot be built. Bad host or port values pass creation and are reported
 * only by open, as a code and a text. The open and closed states are tested with a small subclass
 * that counts the calls let through to its implementation methods. The expected texts are Russian,
 * except where a test installs the English translator.
 */
#include <QtTest>

#include <QTranslator>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/io/net_io.h"

namespace {

// Counts what reaches the implementation behind the entry points.
class CountingIo : public DeviceIo
{
public:
    QString description() const override { return QStringLiteral("counting"); }
    IoParamMap params() const override { return {}; }
    int opens = 0, closes = 0, reads = 0, writes = 0;
    // Set to a code to make the next openings fail; 0 lets them succeed.
    int openResult = 0;

protected:
    // Refused attempts are counted as well, so opens is the number of tries and not of successes.
    int openImpl(QString& error) override
    {
        ++opens;
        if (openResult)
            error = QStringLiteral("refused");
        return openResult;
    }
    void closeImpl() override { ++closes; }
    // Reports a full read without touching the buffer, so callers may check the count but not the
    // contents.
    int readImpl(char*, int maxCount, int& code, QString&) override
    {
        ++reads;
        code = 0;
        return maxCount;
    }
    // Returns the byte count, as a transport that took everything would; the shorter write
    // overload turns this into a plain 0.
    int writeImpl(const char*, int count, int& code, QString&) override
    {
        ++writes;
        code = 0;
        return count;
    }
};

IoParamMap map(std::initializer_list<std::pair<QString, QString>> items)
{
    IoParamMap m;
    for (const auto& [k, v] : items)
        m.insert(k, v);
    return m;
}

}  // namespace

class TestDeviceIo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0 << "unkn";
        QTest::newRow("1") << 1 << "tcp";
        QTest::newRow("2") << 2 << "udp";
        QTest::newRow("3") << 3 << "rs232";
        QTest::newRow("4") << 4 << "rs232_brd";
        QTest::newRow("5") << 5 << "spi";
        QTest::newRow("6") << 6 << "spi_brd";
        QTest::newRow("7") << 7 << "noparam_brd";
        // The numbers on either side of 1 to 7 must fall back to the same name as 0 and must not
        // index past the list.
        QTest::newRow("8") << 8 << "unkn";
        QTest::newRow("-1") << -1 << "unkn";
    }
    void typeNames()
    {
        QFETCH(int, id);
        QFETCH(QString, key);
        QCOMPARE(DeviceIo::typeName(id), key);
        // The way back holds only for 1 to 7: "unkn" is read as 0, so 8 and -1 could not return to
        // themselves.
        if (id >= 1 && id <= 7) {
            QCOMPARE(DeviceIo::typeFromName(key), id);
            QCOMPARE(DeviceIo::typeOf(map({{"io_type", key}})), id);
        }
    }

    // Names match exactly: capitals and a leading space are refused, and an unknown name gives 0
    // instead of an error.
    void typeFromName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::newRow("UDP capitals") << "UDP" << 0;
        QTest::newRow("Udp") << "Udp" << 0;
        QTest::newRow("padded") << " udp" << 0;
        QTest::newRow("unkn") << "unkn" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void typeFromName()
    {
        QFETCH(QString, key);
        QFETCH(int, id);
        QCOMPARE(DeviceIo::typeFromName(key), id);
    }

    void typeOfWithoutType()
    {
        QCOMPARE(DeviceIo::typeOf({}), 0);
        // A host alone does not imply a network type; without io_type the result is the same 0 as
        // for an unknown name.
        QCOMPARE(DeviceIo::typeOf(map({{"host", "10.0.0.1"}})), 0);
    }

    void createRefused_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::newRow("no io_type") << map({{"host", "10.0.0.1"}, {"port", "31145"}});
        QTest::newRow("empty") << IoParamMap();
        QTest::newRow("unknown") << map({{"io_type", "ipx"}});
        // Both SPI names have type numbers of their own, 5 and 6, yet create refuses them just
        // like an unknown name.
        QTest::newRow("spi") << map({{"io_type", "spi"}});
        QTest::newRow("spi_brd") << map({{"io_type", "spi_brd"}});
        // Host and port are present here, so the capital letters in the type are the only reason
        // for the refusal.
        QTest::newRow("UDP capitals") << map({{"io_type", "UDP"}, {"host", "10.0.0.1"}, {"port", "1"}});
    }
    void createRefused()
    {
        QFETCH(IoParamMap, params);
        try {
            DeviceIo::create(params);
            QFAIL("created");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, hek_err::NO_CONNECTION);
            QCOMPARE(e.message(),
                     QStringLiteral("Недопустимые (или не заданы) параметры подключения устройства"));
        }
        // Describing the same parameters does not throw: a map that create refuses gets a fixed
        // text, so it can be displayed without a try block.
        QCOMPARE(DeviceIo::describeParams(params), QStringLiteral("не задано"));
    }

    void createNetwork()
    {
        const IoParamMap udp = map({{"io_type", "udp"}, {"host", "10.1.2.3"}, {"port", "31145"}});
        const DeviceIoPtr u = DeviceIo::create(udp);
        QVERIFY(dynamic_cast<UdpIo*>(u.data()));
        // The transport gives back the very map it was made from, so its settings can be stored
        // and used to create it again.
        QCOMPARE(u->params(), udp);
        QCOMPARE(u->description(), QStringLiteral("UDP 10.1.2.3:31145"));
        // Describing the map gives the same text as the finished transport, so callers need not
        // build one just to show its address.
        QCOMPARE(DeviceIo::describeParams(udp), QStringLiteral("UDP 10.1.2.3:31145"));
        QVERIFY(!u->isOpen());

        const DeviceIoPtr t = DeviceIo::create(map({{"io_type", "tcp"}, {"host", "10.1.2.3"}, {"port", "80"}}));
        QVERIFY(dynamic_cast<TcpIo*>(t.data()));
        QCOMPARE(t->description(), QStringLiteral("TCP/IP 10.1.2.3:80"));
    }

    // The constructors never fail; bad values show when the transport opens.
    void badValuesRefusedAtOpen_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::newRow("tcp without host") << map({{"io_type", "tcp"}, {"port", "80"}});
        QTest::newRow("tcp port 0") << map({{"io_type", "tcp"}, {"host", "127.0.0.1"}, {"port", "0"}});
        QTest::newRow("udp three fields") << map({{"io_type", "udp"}, {"host", "10.0.0"}, {"port", "80"}});
        QTest::newRow("udp short form") << map({{"io_type", "udp"}, {"host", "10.1"}, {"port", "80"}});
        QTest::newRow("udp any address") << map({{"io_type", "udp"}, {"host", "0.0.0.0"}, {"port", "80"}});
        // Only numeric addresses are accepted; a name is refused even when it could be resolved.
        QTest::newRow("tcp host name") << map({{"io_type", "tcp"}, {"host", "localhost"}, {"port", "80"}});
        // One past the largest port: cut to 16 bits it would become 0.
        QTest::newRow("udp port 65536") << map({{"io_type", "udp"}, {"host", "127.0.0.1"}, {"port", "65536"}});
        QTest::newRow("udp without port") << map({{"io_type", "udp"}, {"host", "127.0.0.1"}});
    }
    void badValuesRefusedAtOpen()
    {
        QFETCH(IoParamMap, params);
        // Must not throw, in contrast to createRefused: the type is known, so the fault is left
        // for open to report, with the same text that create uses.
        const DeviceIoPtr io = DeviceIo::create(params);
        QString error;
        QCOMPARE(io->open(error), hek_err::NO_CONNECTION);
        QCOMPARE(error, DeviceIo::invalidParamsText());
        QVERIFY(!io->isOpen());
    }

    // Built by create itself, with nothing registered first: a registration from a static
    // initialiser would be lost when the linker drops its object from the library.
    void serialTypesBuiltIn_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::addColumn<QString>("description");
        // Only the port is given, so the speed and the 8/none/1 frame are defaults.
        QTest::newRow("rs232") << map({{"io_type", "rs232"}, {"port", "ttyS0"}})
                               << QStringLiteral("ttyS0: 9600, 8/none/1");
        // The board port "2" is shown as 3, one higher than its value, while noparam_brd below
        // shows the same "2" unchanged.
        QTest::newRow("rs232_brd") << map({{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "57600"}})
                                   << QString::fromUtf8("Порт 3: 57600, 8/none/1");
        QTest::newRow("noparam_brd") << map({{"io_type", "noparam_brd"}, {"port", "2"}})
                                     << QString::fromUtf8("Порт 2");
    }
    void serialTypesBuiltIn()
    {
        QFETCH(IoParamMap, params);
        QFETCH(QString, description);
        const DeviceIoPtr io = DeviceIo::create(params);
        QCOMPARE(io->description(), description);
        // Only the type is compared and not the whole map, as createNetwork does.
        QCOMPARE(DeviceIo::typeOf(io->params()), DeviceIo::typeOf(params));
        QVERIFY(!io->isOpen());
    }

    void guards()
    {
        CountingIo io;
        char buf[8];
        int code = 0;
        QString error;
        // On a closed channel the public read returns -1 with the reason in code and never reaches
        // readImpl.
        QCOMPARE(io.read(buf, 8, code, error), -1);
        QCOMPARE(code, hek_err::CHANNEL_CLOSED);
        QCOMPARE(error, QStringLiteral("Канал связи закрыт"));
        // Cleared so that the next check sees the code set by write and not the one left by read.
        code = 0;
        QCOMPARE(io.write(buf, 8, code, error), -1);
        QCOMPARE(code, hek_err::CHANNEL_CLOSED);
        // This overload returns the error code itself and not a byte count, so success is 0, as
        // the 5-byte write below shows.
        QCOMPARE(io.write(buf, 8, error), hek_err::CHANNEL_CLOSED);
        io.close();
        // Neither the refused calls nor closing a channel that was never opened got through to the
        // implementation.
        QCOMPARE(io.reads + io.writes + io.closes, 0);

        QCOMPARE(io.open(error), 0);
        QVERIFY(io.isOpen());
        // Emptied so that the text checked next can only come from the second opening.
        error.clear();
        QCOMPARE(io.open(error), hek_err::CHANNEL_ALREADY_OPEN);
        QCOMPARE(error, QStringLiteral("Канал связи уже открыт"));
        QVERIFY(io.isOpen());  // the first opening stands
        QCOMPARE(io.opens, 1);
        QCOMPARE(io.closes, 0);

        QCOMPARE(io.read(buf, 8, code, error), 8);
        QCOMPARE(io.write(buf, 5, error), 0);
        QCOMPARE(io.writes, 1);
        io.close();
        // The second close finds the channel already closed and does nothing, so closeImpl runs
        // once per opening.
        io.close();
        QCOMPARE(io.closes, 1);
        QVERIFY(!io.isOpen());
    }

    void failedOpenStaysClosed()
    {
        CountingIo io;
        io.openResult = hek_err::NO_CONNECTION;
        QString error;
        // The code and text of openImpl come back unchanged, and the channel must not count as
        // open. Otherwise the retry below would be refused as already open.
        QCOMPARE(io.open(error), hek_err::NO_CONNECTION);
        QCOMPARE(error, QStringLiteral("refused"));
        QVERIFY(!io.isOpen());
        io.openResult = 0;
        QCOMPARE(io.open(error), 0);  // a second attempt is a fresh opening
        QCOMPARE(io.opens, 2);
    }

    void englishTexts()
    {
        QTranslator en;
        QVERIFY(en.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&en);
        // The texts are looked up at each call, so they follow the translator installed at that
        // moment. They are fetched first and compared after its removal, because a failing
        // QCOMPARE leaves the function at once.
        const QString notSet = DeviceIo::describeParams({});
        const QString invalid = DeviceIo::invalidParamsText();
        QCoreApplication::removeTranslator(&en);
        QCOMPARE(notSet, QStringLiteral("not set"));
        QCOMPARE(invalid, QStringLiteral("Inadmissible (or not set) device connection settings"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceIo)
#include "test_device_io.moc"
