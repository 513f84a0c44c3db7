/*
 * Checks serial transports from their text parameters up to real reads and writes. The first tests
 * need no device: they compare how parameter maps are normalised, described and turned into
 * objects, with bad values falling back to defaults. The later ones open a port, mostly one end of
 * a pseudo terminal pair whose other end the test drives, and are skipped when no pair can be
 * started. Device calls report through a return value, a code and an error text, so the tests
 * check these together.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "core/error_codes.h"
#include "device/io/device_io.h"
#include "device/io/serial_io.h"
#include "device/io/sleep.h"
#include "support/pty_pair.h"

namespace {

using TestSupport::PtyPair;

// Extras are inserted last, so an extra with the key "port" or "io_type" would replace the value
// set here.
IoParamMap rs232(const QString& port, const IoParamMap& extra = {})
{
    IoParamMap m{{"io_type", "rs232"}, {"port", port}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

}  // namespace

class TestSerialIo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void line_parameters_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::addColumn<QString>("description");
        QTest::addColumn<IoParamMap>("normal");
        const IoParamMap defaults{{"io_type", "rs232"}, {"port", "/dev/ttyS1"}, {"rate", "9600"},
                                  {"bits", "8"}, {"parity", "none"}, {"stop", "1"}};
        // Only the type and port are given; the normal form must still spell out all six keys.
        QTest::newRow("defaults") << rs232("/dev/ttyS1") << "/dev/ttyS1: 9600, 8/none/1"
                                  << defaults;
        QTest::newRow("all set")
            << rs232("COM3", {{"rate", "115200"}, {"bits", "7"}, {"parity", "odd"}, {"stop", "2"}})
            << "COM3: 115200, 7/odd/2"
            << IoParamMap{{"io_type", "rs232"}, {"port", "COM3"}, {"rate", "115200"},
                          {"bits", "7"}, {"parity", "odd"}, {"stop", "2"}};
        // Blanks around a word and its letter case don't matter on input, but the normal form
        // stores the plain lower-case word.
        QTest::newRow("even with blanks, 1.5")
            << rs232("p", {{"parity", " Even "}, {"stop", "1.5"}}) << "p: 9600, 8/even/1.5"
            << IoParamMap{{"io_type", "rs232"}, {"port", "p"}, {"rate", "9600"}, {"bits", "8"},
                          {"parity", "even"}, {"stop", "1.5"}};
        QTest::newRow("letters") << rs232("p", {{"parity", "O"}}) << "p: 9600, 8/odd/1"
                                 << IoParamMap{{"io_type", "rs232"}, {"port", "p"},
                                               {"rate", "9600"}, {"bits", "8"},
                                               {"parity", "odd"}, {"stop", "1"}};
        // Each bad value is replaced on its own by its default, and the constructor reports no
        // failure.
        QTest::newRow("unusable values fall back")
            << rs232("p", {{"rate", "0"}, {"bits", "4"}, {"parity", "mark"}, {"stop", "3"}})
            << "p: 9600, 8/none/1"
            << IoParamMap{{"io_type", "rs232"}, {"port", "p"}, {"rate", "9600"}, {"bits", "8"},
                          {"parity", "none"}, {"stop", "1"}};
        // Nine bits is a valid parameter and survives normalisation, although opening a port with
        // it is refused in settings_the_system_cannot_set.
        QTest::newRow("9 bits kept") << rs232("p", {{"bits", "9"}}) << "p: 9600, 9/none/1"
                                     << IoParamMap{{"io_type", "rs232"}, {"port", "p"},
                                                   {"rate", "9600"}, {"bits", "9"},
                                                   {"parity", "none"}, {"stop", "1"}};
    }
    void line_parameters()
    {
        QFETCH(IoParamMap, params);
        QFETCH(QString, description);
        QFETCH(IoParamMap, normal);
        Rs232Io io(params);
        QCOMPARE(io.description(), description);
        QCOMPARE(io.params(), normal);
        // The normal form rebuilds an equal transport.
        Rs232Io again(io.params());
        QCOMPARE(again.params(), normal);
        // Compares the rate as a parameter object too, since the maps alone only show that the
        // texts agree.
        QVERIFY(again.baudrate().equals(io.baudrate()));
    }

    void parameter_texts_data()
    {
        // An index into the params array of parameter_texts: 0 is the rate, 1 the data bits, 2 the
        // parity and 3 the stop bits.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rate 57600") << 0 << "57600" << true << "57600";
        // For a refused text the stored column holds the default, because every row starts from a
        // freshly built parameter.
        QTest::newRow("rate 0") << 0 << "0" << false << "9600";
        QTest::newRow("rate x") << 0 << "fast" << false << "9600";
        QTest::newRow("bits 5") << 1 << "5" << true << "5";
        // Together with the rows for 5 and 10, and the 9 kept above, this pins the accepted range
        // at 5 to 9.
        QTest::newRow("bits 4") << 1 << "4" << false << "8";
        QTest::newRow("bits 10") << 1 << "10" << false << "8";
        QTest::newRow("parity e") << 2 << "e" << true << "even";
        QTest::newRow("parity ODD") << 2 << "ODD" << true << "odd";
        QTest::newRow("parity mark") << 2 << "mark" << false << "none";
        QTest::newRow("stop 2") << 3 << " 2 " << true << "2";
        QTest::newRow("stop 1.5") << 3 << "1.5" << true << "1.5";
        // The decimal separator is a point only; a comma is refused rather than read as 1.5 or cut
        // down to 1.
        QTest::newRow("stop 1,5") << 3 << "1,5" << false << "1";
    }
    void parameter_texts()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        SerialIo::Baudrate rate;
        SerialIo::DataBits bits;
        SerialIo::Parity parity;
        SerialIo::StopBits stop;
        // The order must match the which column, or rows would test the wrong parameter.
        IoParam* params[] = {&rate, &bits, &parity, &stop};
        QCOMPARE(params[which]->fromString(text), ok);
        QCOMPARE(params[which]->toString(), stored);
        // Holds for refused texts as well: a failed fromString must leave a usable value behind.
        QVERIFY(params[which]->isValid());
    }

    void parameter_defaults_and_lists()
    {
        QCOMPARE(SerialIo::Baudrate().value(), 9600u);
        // The constructor, unlike fromString, takes an unusable number as it is, so isValid has to
        // be asked afterwards.
        QVERIFY(!SerialIo::Baudrate(0).isValid());
        QCOMPARE(SerialIo::DataBits().value(), 8);
        // Parity and stop bits hold mode numbers, not the figures shown to users: stop mode 0 is
        // written as "1", and parity mode 0 as "none".
        QCOMPARE(SerialIo::Parity().value(), 0);
        QCOMPARE(SerialIo::StopBits().value(), 0);
        // Modes run from 0 to 2, so 3 and -1 lie just outside either end and give the text for an
        // unknown value instead of failing.
        QCOMPARE(SerialIo::parityName(3), QString::fromUtf8("Неизвестное значение"));
        QCOMPARE(SerialIo::stopBitsName(-1), QString::fromUtf8("Неизвестное значение"));
        QCOMPARE(SerialIo::standardBaudrates(),
                 (QList<uint>{1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600,
                              115200, 230400}));
        QCOMPARE(SerialIo::modeValues(), (QList<int>{0, 1, 2}));
        // Same value, other class: not equal.
        QVERIFY(!SerialIo::Parity(1).equals(SerialIo::StopBits(1)));
        QVERIFY(SerialIo::Parity(1).equals(SerialIo::Parity(1)));
    }

    void onboard_transports()
    {
        // The stored port counts from 0 while the description counts from 1, so "2" is shown as
        // port 3.
        Rs232OnboardIo brd({{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "115200"}});
        QCOMPARE(brd.description(), QString::fromUtf8("Порт 3: 115200, 8/none/1"));
        QCOMPARE(brd.params(), (IoParamMap{{"io_type", "rs232_brd"}, {"port", "2"},
                                           {"rate", "115200"}, {"bits", "8"},
                                           {"parity", "none"}, {"stop", "1"}}));
        // Only the rate was passed, so only the rate is written; bits, parity and stop stay out of
        // the map instead of being filled with defaults.
        QCOMPARE(Rs232OnboardIo::makeParams(4, SerialIo::Baudrate(19200)),
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "4"}, {"rate", "19200"}}));
        QString error;
        QCOMPARE(brd.open(error), hek_err::UNSPECIFIED);
        QCOMPARE(error, QString::fromUtf8("Не поддерживается"));
        QVERIFY(!brd.isOpen());
        // After the refused open the channel is still closed. Read then returns -1 and puts the
        // reason in code, which starts at 0 so that the change is visible.
        char buf[4];
        int code = 0;
        QCOMPARE(brd.read(buf, 4, code, error), -1);
        QCOMPARE(code, hek_err::CHANNEL_CLOSED);

        OnboardNoParamsIo builtIn({{"io_type", "noparam_brd"}});
        QCOMPARE(builtIn.description(), QString::fromUtf8("Встроенный"));
        QVERIFY(!builtIn.params().contains("port"));
        // Here the number is shown unchanged, "2" as port 2, unlike Rs232OnboardIo, which adds
        // one.
        OnboardNoParamsIo port2({{"io_type", "noparam_brd"}, {"port", "2"}});
        QCOMPARE(port2.description(), QString::fromUtf8("Порт 2"));
        QCOMPARE(port2.params().value("port"), QStringLiteral("2"));
        QCOMPARE(port2.open(error), hek_err::UNSPECIFIED);
        // This three-argument write returns the error code itself, whereas the four-argument form
        // used in the burst test returns the byte count and sets a separate code.
        QCOMPARE(port2.write("x", 1, error), hek_err::CHANNEL_CLOSED);
    }

    void registry_builds_serial_transports()
    {
        // The io_type entry alone selects the class; the description shows which one was built.
        QCOMPARE(DeviceIo::create(rs232("/dev/ttyS7"))->description(),
                 QStringLiteral("/dev/ttyS7: 9600, 8/none/1"));
        QCOMPARE(DeviceIo::describeParams({{"io_type", "rs232_brd"}, {"port", "0"}}),
                 QString::fromUtf8("Порт 1: 9600, 8/none/1"));
        QCOMPARE(DeviceIo::describeParams({{"io_type", "noparam_brd"}}),
                 QString::fromUtf8("Встроенный"));
    }

    void open_refusals_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::addColumn<QString>("error");
        const QString invalid =
            QString::fromUtf8("Недопустимые (или не заданы) параметры подключения устройства");
        // Both rows end in the same code, so the text is what tells an incomplete parameter map
        // from a device that can't be opened.
        QTest::newRow("no port") << IoParamMap{{"io_type", "rs232"}} << invalid;
        QTest::newRow("missing device")
            << rs232("/dev/hek-no-such-tty")
            << QString::fromUtf8("Невозможно открыть порт /dev/hek-no-such-tty.");
    }
    void open_refusals()
    {
        QFETCH(IoParamMap, params);
        QFETCH(QString, error);
        Rs232Io io(params);
        QString text;
        QCOMPARE(io.open(text), hek_err::NO_CONNECTION);
        QCOMPARE(text, error);
        QVERIFY(!io.isOpen());
    }

    void settings_the_system_cannot_set_data()
    {
        QTest::addColumn<IoParamMap>("extra");
        // The POSIX terminal interface offers one or two stop bits and 5 to 8 data bits, so this
        // row and the next can't be expressed at all.
        QTest::newRow("1.5 stop bits") << IoParamMap{{"stop", "1.5"}};
        QTest::newRow("9 data bits") << IoParamMap{{"bits", "9"}};
        // A pseudo terminal keeps 8 bits without parity whatever it is told: the line read
        // back differs from the one asked for.
        QTest::newRow("parity the pty drops") << IoParamMap{{"parity", "even"}};
        QTest::newRow("7 bits the pty widens") << IoParamMap{{"bits", "7"}};
    }
    void settings_the_system_cannot_set()
    {
        QFETCH(IoParamMap, extra);
        PtyPair pty;
        QString why;
        // Without a pseudo terminal there is nothing to open, so the row is skipped rather than
        // failed.
        if (!pty.start(&why))
            QSKIP(qPrintable(why));
        Rs232Io io(rs232(pty.a, extra));
        QString error;
        QCOMPARE(io.open(error), hek_err::NO_CONNECTION);
        QCOMPARE(error, QString::fromUtf8("Невозможно открыть порт %1.").arg(pty.a));
        QVERIFY(!io.isOpen());
        // The same port opens with settings the system has.
        Rs232Io fine(rs232(pty.a, {{"rate", "115200"}, {"stop", "2"}}));
        // Shows that the refusal came from the settings and not from the pty, and that the failed
        // open left the port usable.
        QCOMPARE(fine.open(error), 0);
    }

    void burst_read_over_several_reads()
    {
        PtyPair pty;
        QString why;
        if (!pty.start(&why))
            QSKIP(qPrintable(why));
        QSharedPointer<DeviceIo> io = DeviceIo::create(rs232(pty.a, {{"rate", "115200"}}));
        QString error;
        QCOMPARE(io->open(error), 0);
        QByteArray burst;
        // The values wrap at 256, so i = 37 gives 259, stored as 3. No byte repeats within the
        // 100, which exposes lost or swapped pieces. Among them are 3, 10, 13 and 17, which a
        // terminal not in raw mode could act on or translate.
        for (int i = 0; i < 100; ++i)
            burst.append(char(i * 7));
        QVERIFY(pty.send(burst));
        // The first read waits for the burst; let it all arrive first.
        QThread::msleep(100);
        QByteArray got;
        char buf[30];
        int code = -1;
        // Asks for less than has arrived: the other 70 bytes must stay available for later reads,
        // at least three more with this buffer.
        int n = io->read(buf, 30, code, error);
        QCOMPARE(code, 0);
        QCOMPARE(n, 30);
        got.append(buf, n);
        QElapsedTimer later;
        later.start();
        while (got.size() < burst.size()) {
            n = io->read(buf, 30, code, error);
            QCOMPARE(code, 0);
            // An empty read without an error would otherwise keep the loop running forever.
            QVERIFY(n > 0);
            got.append(buf, n);
        }
        // A timed-out read lasts about 3 s, so even one full wait among these reads would break
        // the limit.
        QVERIFY2(later.elapsed() < 500, "later reads waited");
        QCOMPARE(got, burst);
        // Writes reach the far end.
        int wcode = -1;
        QCOMPARE(io->write("hello", 5, wcode, error), 5);
        QCOMPARE(wcode, 0);
        QCOMPARE(pty.receive(5, 3000), QByteArray("hello"));
        io->close();
        QVERIFY(!io->isOpen());
        QCOMPARE(io->open(error), 0);  // opens again
    }

    void read_times_out()
    {
        PtyPair pty;
        QString why;
        if (!pty.start(&why))
            QSKIP(qPrintable(why));
        Rs232Io io(rs232(pty.a));
        QString error;
        QCOMPARE(io.open(error), 0);
        char buf[8];
        int code = 0;
        QElapsedTimer t;
        {
            // The wait is measured on a clock sped up by 100, so about 3 s should pass in some 30
            // ms; the 1500 ms limit leaves room for a slow machine. The inner block ends the
            // replacement before the real-time read below, and fast, declared first, outlives the
            // scope that points to it.
            ScaledDeviceClock fast(100);
            ScopedDeviceClock scope(&fast);
            t.start();
            QCOMPARE(io.read(buf, 8, code, error), -1);
        }
        QVERIFY(t.elapsed() < 1500);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QCOMPARE(error, QString::fromUtf8("Истёкло время ожидания данных из %1").arg(pty.a));
        // One real-time wait: about 3 s.
        t.restart();
        QCOMPARE(io.read(buf, 8, code, error), -1);
        // The lower bound proves the read really waited and allows a little timer slack; the upper
        // one catches a wait that is doubled.
        QVERIFY2(t.elapsed() >= 2900 && t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestSerialIo)
#include "test_serial_io.moc"
