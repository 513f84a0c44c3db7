/*
 * Checks the device kinds that registerDeviceCreators puts into the DeviceFactory singleton
 * against literal tables. The tests look a creator up by number and by text key, build a device
 * from it, send that device through a save and a load, and read connection kinds and default
 * parameters from the creator's DeviceIoInfo. The factory is shared by the whole run and filled in
 * initTestCase before the first test; after that the tests read it, except for one repeated
 * registration that must leave it as it was. A changed number, key, name or flag of a device kind
 * has to be matched in these tables.
 */
#include <QtTest>

#include <memory>

#include "app/startup/device_creator_table.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device_factory.h"

namespace {

using Set = QSet<QString>;

// Splits a space-separated list into a set, so that a data row can state its connection kinds as
// one string. Empty parts are skipped: "" gives an empty set rather than a set holding an empty
// string, and "tcp rs232" gives two entries whose order does not matter.
Set set(const QString& joined)
{
    Set out;
    for (const QString& s : joined.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.insert(s);
    return out;
}

}  // namespace

class TestCreatorTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots. Without it the lookups below would find no
    // creators.
    void initTestCase()
    {
        registerDeviceCreators();
    }

    void every_kind_registered()
    {
        // The comparison covers order as well as content, so ids() has to come back ascending. A
        // new device kind must be added here at its sorted place.
        const QList<int> expected{65,  66,  193, 321, 322,  385,  386,  577, 641,
                                  705, 769, 897, 961, 1089, 1345, 1409, 1473};
        QCOMPARE(DeviceFactory::instance().ids(), expected);
        // Compares pointers: the default creator must be the very object registered for 65, not an
        // equal copy.
        QCOMPARE(DeviceFactory::instance().defaultCreator(), DeviceFactory::instance().creator(65));
        // A second registration changes nothing.
        registerDeviceCreators();
        // The same list again shows that repeating the registration neither added a duplicate
        // number nor lost one.
        QCOMPARE(DeviceFactory::instance().ids(), expected);
    }

    // One row for each registered number. The "shown" text is the number split by 64: 322 = 5 * 64
    // + 2 gives "5.2", and 1473 = 23 * 64 + 1 gives "23.1".
    void table_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flags");  // serial, slave, master of the creator
        QTest::addColumn<QString>("deviceFlags");
        QTest::addColumn<int>("ports");
        // The key doubles as the row name, so it must be unique. The type name goes through
        // fromUtf8 because it can hold Cyrillic letters; the other texts are plain ASCII.
        auto row = [](int type, const char* shown, const char* key, const char* name,
                      const char* flags, const char* deviceFlags, int ports) {
            QTest::newRow(key) << type << QString::fromLatin1(shown) << QString::fromLatin1(key)
                               << QString::fromUtf8(name) << QString::fromLatin1(flags)
                               << QString::fromLatin1(deviceFlags) << ports;
        };
        row(65, "1.1", "muxer8asi_base", "Мультиплексор 8-ASI", "Ynn", "Ynn", 0);
        row(66, "1.2", "muxer8asi_v2", "Мультиплексор 8-ASI", "Ynn", "Ynn", 0);
        row(193, "3.1", "streamer10asi", "Стример 10-входовый", "Ynn", "Ynn", 0);
        row(321, "5.1", "oem-ip-in", "Плата IP входа Slave (OEM)", "YYn", "YYn", 0);
        row(322, "5.2", "oem-ip-in-mod", "Плата IP входа Master/Slave (OEM)", "YYY", "YYY", 1);
        row(1089, "17.1", "oem-ip-in-giga", "Плата IP входа Q40 (OEM)", "YYY", "YYY", 1);
        row(385, "6.1", "control_brd", "Плата управления 6-портовая", "YnY", "YnY", 6);
        row(386, "6.2", "control_brd16", "Плата управления 16-портовая", "YnY", "YnY", 16);
        row(577, "9.1", "modulator-dvb-s-oem", "Модулятор DVB-S/S2/T (OEM)", "nYn", "nYn", 0);
        row(769, "12.1", "modulator-dvb-s-mod-oem", "Модулятор DVB-S/S2 Korvane (OEM)", "nYn",
            "nYn", 0);
        row(897, "14.1", "modulator-dvb-s2", "Модулятор DVB-S/S2/T Qir (OEM)", "YYn", "YYn", 0);
        row(705, "11.1", "oem-ip-out", "Плата IP выхода (OEM)", "YYn", "YYn", 0);
        row(641, "10.1", "tuner-oem", "Тюнер DVB-S/S2 двухканальный (OEM)", "nYn", "nYn", 0);
        row(961, "15.1", "tuner-oem-1ch", "Тюнер DVB-S/S2 одноканальный (OEM)", "nYn", "nYn", 0);
        // The unit's creator does not offer it as a master; its devices are masters.
        row(1345, "21.1", "unit-ctrl-board", "Unit control board", "Ynn", "YnY", 8);
        row(1409, "22.1", "sweep-osc-v63", "Sweep oscillator V-63", "YYn", "YYn", 0);
        row(1473, "23.1", "rf-out-v63", "RF output board V-63", "YYn", "YYn", 0);
    }
    // Compares a creator with its row, then a device made by that creator with the same row, and
    // last a device loaded from the saved node. A mismatch between creator and device therefore
    // shows up even when one of them is right.
    void table()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, flags);
        QFETCH(QString, deviceFlags);
        QFETCH(int, ports);
        DeviceFactory& f = DeviceFactory::instance();
        DeviceCreator* c = f.creator(type);
        // QVERIFY leaves the test on failure, so the lines below never use a null creator.
        QVERIFY(c);
        QCOMPARE(c->hardwareType(), type);
        QCOMPARE(QString::fromLatin1(c->typeId()), key);
        QCOMPARE(c->typeName(), name);
        // For 322 this expects the type name followed by " (5.2)".
        QCOMPARE(f.typeDisplayName(type), name + " (" + shown + ")");
        QCOMPARE(f.creatorByKey(key), c);
        auto yn = [](bool b) { return b ? QLatin1Char('Y') : QLatin1Char('n'); };
        // Builds the flags in the order serial, slave, master. "YYn" is a kind with a serial
        // number that can be a slave but not a master.
        QCOMPARE(QString() + yn(c->hasSerialNumber()) + yn(c->canBeSlave()) + yn(c->canBeMaster()),
                 flags);
        // Serial 77 is passed even for kinds without a serial number; the last check of this test
        // shows what becomes of it.
        std::unique_ptr<Device> d(f.create(type, 77));
        QVERIFY(d);
        QCOMPARE(d->hardwareType(), type);
        QCOMPARE(QString::fromLatin1(d->typeId()), key);
        QCOMPARE(d->typeName(), name);
        QCOMPARE(QString() + yn(d->hasSerialNumber()) + yn(d->canBeSlave()) + yn(d->isMaster()),
                 deviceFlags);
        QCOMPARE(d->slavePortCount(), ports);
        QVERIFY(d->createIoInfo());
        QVERIFY(c->ioInfo());
        // The creator's shared connection info and the one a device creates for itself must agree
        // in all three lists, since callers can ask either.
        QCOMPARE(c->ioInfo()->ioTypes(), d->createIoInfo()->ioTypes());
        QCOMPARE(c->ioInfo()->slaveIoTypes(), d->createIoInfo()->slaveIoTypes());
        QCOMPARE(c->ioInfo()->masterIoTypes(), d->createIoInfo()->masterIoTypes());
        // Saved and loaded again through the table.
        tree_ptr node(d->toNode());
        QString error;
        std::unique_ptr<Device> back(f.createFromNode(node.get(), error));
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->hardwareType(), type);
        // The serial survives the round trip only for kinds that have one: type 321 comes back
        // with 77, type 641 with 0.
        QCOMPARE(back->serial(), d->hasSerialNumber() ? 77u : 0u);
    }

    // "direct" is compared with ioTypes, "offered" with masterIoTypes and "asSlave" with
    // slaveIoTypes. An empty text means that the kind has no connection of that sort.
    void connection_offers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("direct");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("asSlave");
        QTest::newRow("muxer") << 65 << "tcp" << "" << "";
        QTest::newRow("muxer v2") << 66 << "tcp" << "" << "";
        QTest::newRow("streamer") << 193 << "tcp" << "" << "";
        QTest::newRow("ip in") << 321 << "udp" << "" << "rs232_brd";
        QTest::newRow("ip in mod") << 322 << "tcp" << "rs232_brd" << "rs232_brd";
        QTest::newRow("ip in giga") << 1089 << "tcp" << "rs232_brd" << "rs232_brd";
        QTest::newRow("control 6") << 385 << "tcp" << "rs232_brd" << "";
        QTest::newRow("control 16") << 386 << "tcp" << "rs232_brd" << "";
        QTest::newRow("modulator s") << 577 << "" << "" << "rs232_brd";
        QTest::newRow("modulator s mod") << 769 << "" << "" << "rs232_brd";
        QTest::newRow("modulator s2") << 897 << "rs232" << "" << "rs232_brd";
        QTest::newRow("ip out") << 705 << "tcp rs232" << "" << "rs232_brd";
        QTest::newRow("tuner dual") << 641 << "" << "" << "rs232_brd";
        QTest::newRow("tuner single") << 961 << "" << "" << "rs232_brd";
        // The unit offers noparam_brd, which the two rows below accept as slaves, while the other
        // masters offer rs232_brd.
        QTest::newRow("unit") << 1345 << "udp" << "noparam_brd" << "";
        QTest::newRow("sweep") << 1409 << "" << "" << "noparam_brd";
        QTest::newRow("rf out") << 1473 << "" << "" << "noparam_brd";
    }
    void connection_offers()
    {
        QFETCH(int, type);
        QFETCH(QString, direct);
        QFETCH(QString, offered);
        QFETCH(QString, asSlave);
        const QSharedPointer<DeviceIoInfo> info = DeviceFactory::instance().creator(type)->ioInfo();
        QCOMPARE(info->ioTypes(), set(direct));
        QCOMPARE(info->masterIoTypes(), set(offered));
        QCOMPARE(info->slaveIoTypes(), set(asSlave));
    }

    void default_parameters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("slave");
        QTest::addColumn<QString>("ioType");
        QTest::addColumn<int>("port");
        QTest::addColumn<IoParamMap>("expected");
        // The port handed to defaultSlaveIoParams must appear in the map as text, here 3 as "3".
        const IoParamMap brd3{{"io_type", "rs232_brd"}, {"port", "3"}, {"rate", "115200"}};
        const IoParamMap rs232{{"io_type", "rs232"}, {"rate", "115200"}, {"bits", "8"},
                               {"parity", "none"}, {"stop", "1"}};
        QTest::newRow("ip in slave") << 321 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("ip in mod slave") << 322 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("giga slave") << 1089 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("modulator slave") << 577 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("modulator mod slave") << 769 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("s2 slave") << 897 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("s2 direct") << 897 << false << "rs232" << 0 << rs232;
        QTest::newRow("tuner slave") << 641 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("tuner 1ch slave") << 961 << true << "rs232_brd" << 3 << brd3;
        QTest::newRow("ip out direct") << 705 << false << "rs232" << 0 << rs232;
        // For this kind port 0 gives a map without a "port" entry, while port 3 in the row below
        // gives no defaults at all.
        QTest::newRow("ip out slave port 0")
            << 705 << true << "rs232_brd" << 0
            << IoParamMap{{"io_type", "rs232_brd"}, {"rate", "115200"}};
        QTest::newRow("ip out slave port 3") << 705 << true << "rs232_brd" << 3 << IoParamMap();
        QTest::newRow("unit udp") << 1345 << false << "udp" << 0
                                  << IoParamMap{{"io_type", "udp"}, {"port", "31144"}};
        QTest::newRow("unit tcp") << 1345 << false << "tcp" << 0 << IoParamMap();
        // rs232 is not among the slave connections of 641, so the answer is an empty map rather
        // than an error.
        QTest::newRow("tuner other type") << 641 << true << "rs232" << 3 << IoParamMap();
        QTest::newRow("muxer tcp") << 65 << false << "tcp" << 0 << IoParamMap();
    }
    void default_parameters()
    {
        QFETCH(int, type);
        QFETCH(bool, slave);
        QFETCH(QString, ioType);
        QFETCH(int, port);
        QFETCH(IoParamMap, expected);
        const QSharedPointer<DeviceIoInfo> info = DeviceFactory::instance().creator(type)->ioInfo();
        // The port matters only for the slave question; the direct rows carry 0 as a filler.
        const IoParamMap got =
            slave ? info->defaultSlaveIoParams(ioType, port) : info->defaultIoParams(ioType);
        QCOMPARE(got, expected);
        QVERIFY(info->defaultMasterIoParams(ioType).isEmpty());
    }

    void node_edge_cases()
    {
        // A kind without serial number takes a node without "serial"; one with does not.
        tree_node* n = nullptr;
        // Each parsed tree goes into its own tree_ptr before n is used for the next parse.
        QCOMPARE(tree_parse_text("dev={ type=tuner-oem }", &n), 0);
        tree_ptr tuner(n);
        QString error;
        std::unique_ptr<Device> t(DeviceFactory::instance().createFromNode(tuner.get(), error));
        QVERIFY(t);
        QCOMPARE(t->serial(), 0u);
        QCOMPARE(tree_parse_text("dev={ type=oem-ip-out }", &n), 0);
        tree_ptr out(n);
        // A refused node gives a null device and fills the error text.
        QVERIFY(!DeviceFactory::instance().createFromNode(out.get(), error));
        QCOMPARE(error, QString::fromUtf8("Сведения о серийном номере устройства не обнаружены"));
        // Display name of a kind without serial number: its type name alone.
        QCOMPARE(t->displayName(true), QString::fromUtf8("Тюнер DVB-S/S2 двухканальный (OEM)"));
    }
};

// Runs without a GUI application object, so creating devices and their connection info here must
// not need widgets.
QTEST_GUILESS_MAIN(TestCreatorTable)
#include "test_creator_table.moc"
