// The small DVB-S/S2 modulator board's walks and actions against the simulator's board model
// behind a control board: what the board keeps after a write, what a read gives back, the
// menus switched off only where the board has them, and the encryption screens kept out of
// the session log (unscrambled by Python).

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "device/io/sleep.h"
#include "device/params/dvb_modulation.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/modulator_oem.h"
#include "oem/textmenu/modulator_smod_menu.h"
#include "oem/oem_creators.h"
#include "oem/textmenu/modulator_smod_threads.h"
#include "oem/textmenu/modulator_strings.h"
#include "support/devsim.h"
#include "control_sim.h"
#include "support/pyrun.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;

namespace {

// The simulator is started with this serial and the master is created with it in init(), so both
// sides name the same control board.
constexpr quint32 kMasterSerial = 4333;
constexpr int kPort = 2;

// Values are given as text and parsed by the parameter itself. Each id has to belong to the
// system, because the result of param() is used unchecked.
ModulationParamsPtr setOf(int system, const QList<QPair<int, const char*>>& values)
{
    ModulationParamsPtr set = ModulationParams::create(system);
    for (const auto& v : values)
        set->param(v.first)->fromString(QString::fromLatin1(v.second));
    return set;
}

// Builds a new set on every call, so a test can compare what was read with a set that no action
// has touched.
ModulationParamsPtr s2Set()
{
    using P = ModulationParams;
    return setOf(3, {{P::ConstellationId, "QPSK"}, {P::SymbRateId, "30000"},
                     {P::FrameSizeId, "short (16200)"}, {P::FecId, "2/3"},
                     {P::RolloffId, "0.25"}, {P::PilotsId, "1"}});
}

}  // namespace

class TestSmodBoard : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Built from sim, so it has to be declared after it: members are initialised in the order of
    // declaration.
    const OemTest::BoardPort port{sim, kPort};
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    // The test never deletes master or board; cleanup() only drops the pointers before it releases
    // the manager.
    Device* master = nullptr;
    ModulatorDeviceBase* board = nullptr;
    ManualDeviceClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;
    const QSharedPointer<const TextMenuStringSource> strings{new ModulatorDvbSModStrings};

    // Screens come in several reads.
    bool plug(const QJsonObject& options = {}) { return port.plug(769, options); }
    QJsonObject boardCmd(const QJsonObject& request) { return port.command(request); }
    QString keys() { return port.keys(); }
    QString menuValue(const char* menu, const char* label) { return port.menuValue(menu, label); }
    // The thread is waited for, at most 600000 ms or ten minutes, so its results can be read once
    // this returns. A failed QVERIFY leaves only this helper and not the test, so callers still
    // have to check errorCode().
    void run(ModulatorTextProcessThread& w)
    {
        w.setDeviceManager(manager.get());
        w.start();
        QVERIFY(w.wait(600000));
    }
    // A null array means that there is no log to read; it becomes a visible text, so that this
    // case can be told from an empty log.
    QByteArray sessionLog()
    {
        const QByteArray plain = OemTest::sessionLog(QDir(home.path()).filePath(".hek/mds2.dat"));
        return plain.isNull() ? QByteArray("<no log>") : plain;
    }
    // Frequency, LO, power, spectrum and output all differ from what a freshly plugged board shows
    // in read_everything(), such as 1550000 kHz and LO 0, so a write that does nothing cannot pass
    // for a good one.
    HfOutputParams hfSet(bool carrierOnly)
    {
        HfOutputParams hf;
        hf.setFrequency(1600000);
        hf.setLoFrequency(9750000);
        hf.setAttenuation(2);
        hf.setSpectrumInverted(true);
        hf.setCarrierOnly(carrierOnly);
        hf.setOutputEnabled(false);
        return hf;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(sim, home, kMasterSerial), qPrintable(sim.lastError()));
    }
    void init()
    {
        master = OemTest::newControlMaster(manager, sim, kMasterSerial);
        QVERIFY(master);
        clock = new ManualDeviceClock;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
        board = qobject_cast<ModulatorDeviceBase*>(DeviceFactory::instance().create(769, 0));
        QVERIFY(board);
        // The same port goes into the connection settings and into addSlave(); it is also where
        // plug() puts the simulated board.
        board->setIoParams(board->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
        QVERIFY(manager->addSlave(board, master, kPort));
    }
    void cleanup()
    {
        // Ends the scope first: it was given the clock as a plain pointer, and the clock is
        // deleted on the next line.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        board = nullptr;
        master = nullptr;
        manager.reset();
    }

    void read_everything()
    {
        QVERIFY(plug());
        ModulatorSModReadThread w(board, master, strings, false);
        // Section 0 is the status, which comes back through statusText(); 1 is the input, 2 the HF
        // output and 3 the DVB-S/S2 settings, each as labels and values under its number.
        w.setSections({0, 1, 2, 3});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QVERIFY(w.statusText().startsWith(QStringLiteral("Input 1\r\n   Mode.")));
        const MenuSectionValues v = w.values();
        QCOMPARE(v.value(1).value("Mode"), QStringLiteral("External CLK"));
        QCOMPARE(v.value(1).value("Frequency"), QStringLiteral("1200000 kHz"));
        QCOMPARE(v.value(2), (MenuItemValues{{"Enable", "Yes"},
                                             {"LO Frequency", "0 kHz"},
                                             {"Frequency", "1550000 kHz"},
                                             {"Output Power", "-10 dBm"}}));
        QCOMPARE(v.value(3).value("Modulation"), QStringLiteral("Enabled"));
        QCOMPARE(v.value(3).value("Spectrum"), QStringLiteral("Normal"));
        QCOMPARE(v.value(3).value("Constellation"), QStringLiteral("8-PSK"));
        // Status, Input 1 with its tuner menu and back, HF, DVB-S/S2 Settings, main menu.
        QCOMPARE(keys(), QStringLiteral("0123004050"));
    }

    void read_translation_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("modulation");
        QTest::addColumn<QString>("spectrum");
        QTest::addColumn<int>("constellation");
        QTest::addColumn<bool>("carrierOnly");
        QTest::addColumn<bool>("inverted");
        // DVB-S shows no constellation: the board's first DVB-S one is taken.
        QTest::newRow("DVB-S") << "DVB-S" << "Enabled" << "Inverted" << 1 << false << true;
        QTest::newRow("carrier only") << "DVB-S2" << "Carrier Only" << "Normal" << 2 << true
                                      << false;
        // The menu text has to match exactly: "carrier only" in lower case leaves the flag false.
        QTest::newRow("case differs") << "DVB-S2" << "carrier only" << "Normal" << 2 << false
                                      << false;
    }
    // Feeds hand-made menu values straight into the translation, so neither a plugged board nor a
    // thread is involved; board serves only to make the string source.
    void read_translation()
    {
        QFETCH(QString, standard);
        QFETCH(QString, modulation);
        QFETCH(QString, spectrum);
        QFETCH(int, constellation);
        QFETCH(bool, carrierOnly);
        QFETCH(bool, inverted);
        MenuSectionValues values;
        values[2] = {{"Enable", "Yes"}, {"LO Frequency", "0 kHz"},
                     {"Frequency", "1550000 kHz"}, {"Output Power", "1 dBm"}};
        values[3] = {{"Modulation", modulation}, {"Standard", standard},
                     {"Symbolrate", "27500 kS/s"}, {"Coderate", "3/4"}, {"Spectrum", spectrum}};
        // The DVB-S menu has no constellation line, so the values leave it out and the translation
        // has to supply one.
        if (standard == "DVB-S2")
            values[3].insert("Constellation", "8-PSK");
        ModulatorStrReadAction read({2, 3}, board->createStringSource());
        modulatorSModParamsFromMenu(values, *strings, ModulatorDvbSModInfo(), &read);
        QVERIFY(read.modulationParams());
        QCOMPARE(read.modulationParams()->constParam(ModulationParams::ConstellationId)
                     ->toString(), dvb::constellationName(constellation));
        QCOMPARE(read.hfOutputParams().carrierOnly(), carrierOnly);
        QCOMPARE(read.hfOutputParams().spectrumInverted(), inverted);
    }

    // Only sections 0 and 2 are asked for, yet section 3 appears in the result, because two of the
    // HF output's fields are kept there on the board. It holds just those two entries, as no
    // modulation set was given.
    void write_translation()
    {
        ModulatorStrWriteAction write({0, 2}, board->createStringSource());
        write.setHfOutputParams(hfSet(true));
        const MenuSectionValues v = modulatorSModParamsToMenu(write, *strings);
        QCOMPARE(v.keys(), (QList<int>{0, 2, 3}));
        // The spectrum and the carrier-only switch belong to the DVB-S/S2 menu.
        QCOMPARE(v.value(3), (MenuItemValues{{"Modulation", "Carrier Only"},
                                             {"Spectrum", "Inverted"}}));
        QVERIFY(!v.value(2).contains("Spectrum"));
        QCOMPARE(v.value(2).value("Enable"), QStringLiteral("No"));
    }

    // Each row removes menus from the model and names the values expected after the write. With
    // the menus present all four end as "Disabled"; with them dropped the model keeps its starting
    // values, which shows that the write passed over them.
    void write_disables_data()
    {
        QTest::addColumn<QJsonArray>("drop");
        QTest::addColumn<QString>("psi");
        QTest::addColumn<QString>("encryption");
        QTest::addColumn<QString>("bridge");
        QTest::addColumn<QString>("input2");
        QTest::newRow("all listed") << QJsonArray{} << "Disabled" << "Disabled" << "Disabled"
                                    << "Disabled";
        QTest::newRow("none listed")
            << QJsonArray{"main/PSI Settings", "main/Encryption", "main/Serial Bridge Settings",
                          "main/Input 2 Settings"}
            << "Enabled" << "BISS-1" << "Enabled" << "External CLK";
    }
    void write_disables()
    {
        QFETCH(QJsonArray, drop);
        QFETCH(QString, psi);
        QFETCH(QString, encryption);
        QFETCH(QString, bridge);
        QFETCH(QString, input2);
        QVERIFY(plug({{"drop", drop}}));
        ModulatorStrWriteAction write({0, 1, 2, 3}, board->createStringSource());
        write.setInput(InputMode::ExternalClock, TunerOem::TunerParams());
        write.setHfOutputParams(hfSet(false));
        write.setModulationParams(s2Set());
        ModulatorSModWriteThread w(board, master, strings, false);
        w.setValues(modulatorSModParamsToMenu(write, *strings));
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(menuValue("psi", "PSI Table Generator"), psi);
        QCOMPARE(menuValue("enc", "Encryption Mode"), encryption);
        QCOMPARE(menuValue("bridge", "Injection"), bridge);
        QCOMPARE(menuValue("input2", "Mode"), input2);
        QCOMPARE(menuValue("input1", "PSI Tables"), QStringLiteral("Pass"));
        QCOMPARE(menuValue("mod", "Spectrum"), QStringLiteral("Inverted"));
        QCOMPARE(menuValue("hf", "Output Power"), QStringLiteral("2"));
        QVERIFY(w.statusText().startsWith(QStringLiteral("Input 1\r\n")));
        // The label "Session Word" must not reach the log; where the encryption screen was
        // visited, a short notice takes its place. With the menu dropped there is no visit, so the
        // notice is looked for in the first row only.
        const QByteArray log = sessionLog();
        QVERIFY(!log.contains("Session Word"));
        if (drop.isEmpty())
            QVERIFY(log.contains("<Encryption: not logged>"));
    }

    // Sends a full set through the board's own runAction() and reads it back, which covers both
    // directions of the translation and the menus between them.
    void write_then_read_gives_equal_sets()
    {
        QVERIFY(plug());
        ModulatorStrWriteAction write({0, 1, 2, 3}, board->createStringSource());
        TunerOem::TunerParams tuner;
        tuner.setFrequency(1100000);
        tuner.setSymbolRate(30000);
        tuner.setLnbPower(TunerOem::LnbPower::Horizontal);
        tuner.setLnbTone(true);
        tuner.setDiseqc(3);
        write.setInput(InputMode::Tuner, tuner);
        write.setHfOutputParams(hfSet(false));
        write.setModulationParams(s2Set());
        QCOMPARE(board->runAction(&write), 0);
        // The sections are asked for in reverse order; the result must not depend on it.
        ModulatorStrReadAction read({3, 2, 1, 0}, board->createStringSource());
        QCOMPARE(board->runAction(&read), 0);
        QCOMPARE(read.inputMode(), int(InputMode::Tuner));
        QVERIFY(!(read.tunerParams() != tuner));
        QVERIFY(!(read.hfOutputParams() != hfSet(false)));
        QVERIFY(read.modulationParams());
        QVERIFY(*read.modulationParams() == *s2Set());
        QCOMPARE(read.text(), write.text());

        // Writes the HF section alone, and still the "Modulation" entry of the DVB-S/S2 menu has
        // to change.
        ModulatorStrWriteAction carrier({2}, board->createStringSource());
        carrier.setHfOutputParams(hfSet(true));
        QCOMPARE(board->runAction(&carrier), 0);
        QCOMPARE(menuValue("mod", "Modulation"), QStringLiteral("Carrier Only"));
        // Section 3 must be read as well, since the carrier-only state is shown there.
        ModulatorStrReadAction again({2, 3}, board->createStringSource());
        QCOMPARE(board->runAction(&again), 0);
        QVERIFY(again.hfOutputParams().carrierOnly());
    }
};

QTEST_MAIN(TestSmodBoard)
#include "test_smod_board.moc"
