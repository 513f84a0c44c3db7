// The DVB-S/S2/T board's menu values to and from the modulator actions' sets, and the two
// text-menu modulator kinds.

#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/tree_ptr.h"
#include "device/model/device.h"
#include "device/model/firmware_updater.h"
#include "device/widgets/device_page.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/textmenu/modulator_s_menu.h"
#include "oem/textmenu/modulator_strings.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;

namespace {

// Each call makes a new table object, so tests compare label texts and not the identity of a
// source. Where a call takes *strings(), the temporary lives until the end of that full
// expression, so the result must not refer back to it.
QSharedPointer<TextMenuStringSource> strings()
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSStrings);
}

QString paramText(const ModulationParamsPtr& set, int id)
{
    const IoParam* p = set ? set->constParam(id) : nullptr;
    return p ? p->toString() : QStringLiteral("<none>");
}

}  // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row.
// QFETCH finds a column by its name and type, so both must agree in the two slots.
class TestModulatorMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows settle where the standard comes from: "Standard" in section 3 wins, otherwise
    // "Modulator Type" in section 2 decides. System 0 stands for no usable standard.
    void read_modulation_data()
    {
        QTest::addColumn<MenuItemValues>("hf");
        QTest::addColumn<MenuItemValues>("modulator");
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("constellation");
        QTest::newRow("standard from the modulator type")
            << MenuItemValues{{"Modulator Type", "DVB-S2"}}
            << MenuItemValues{{"Constellation", "16-APSK"}, {"Symbolrate", "30000 kS/s"}} << 3
            << "16-APSK";
        // Section 2 alone would give 3, but DVB-S in section 3 overrides it and gives 2. No
        // constellation is sent, and QPSK is expected.
        QTest::newRow("standard over the modulator type")
            << MenuItemValues{{"Modulator Type", "DVB-S2"}}
            << MenuItemValues{{"Standard", "DVB-S"}, {"Symbolrate", "30000 kS/s"}} << 2
            << "QPSK";
        QTest::newRow("dvb-s without constellation")
            << MenuItemValues{} << MenuItemValues{{"Standard", "DVB-S"}, {"Coderate", "3/4"}}
            << 2 << "QPSK";
        // An unreadable "Standard" does not fall back to the DVB-S2 of section 2; the result is 0,
        // not 3.
        QTest::newRow("unknown standard")
            << MenuItemValues{{"Modulator Type", "DVB-S2"}}
            << MenuItemValues{{"Standard", "DVB-X"}} << 0 << "<none>";
        QTest::newRow("no standard from either")
            << MenuItemValues{{"Modulator Type", "ATSC"}}
            << MenuItemValues{{"Symbolrate", "1000 kS/s"}} << 0 << "<none>";
    }
    void read_modulation()
    {
        QFETCH(MenuItemValues, hf);
        QFETCH(MenuItemValues, modulator);
        QFETCH(int, system);
        QFETCH(QString, constellation);
        ModulatorStrReadAction action({2, 3}, strings());
        // The outer map is keyed by section number, and the results come back through the action.
        modulatorSParamsFromMenu({{2, hf}, {3, modulator}}, *strings(), &action);
        const ModulationParamsPtr set = action.modulationParams();
        // A set is expected even for system 0. A failed QVERIFY leaves the function, so the lines
        // below never dereference a null set.
        QVERIFY(set);
        QCOMPARE(set->modulation(), system);
        QCOMPARE(paramText(set, ModulationParams::ConstellationId), constellation);
        if (system != 0)
            QCOMPARE(paramText(set, ModulationParams::SymbRateId).isEmpty(), false);
    }

    void read_input_and_hf()
    {
        ModulatorStrReadAction action({1, 2}, strings());
        // Values are given as the menu shows them, with units behind the numbers and blanks around
        // the mode, so this also covers trimming and unit handling.
        modulatorSParamsFromMenu(
            {{1, {{"Mode", " tuner "}, {"Frequency", "1100000 kHz"}, {"Symbolrate", "30000 kS/s"},
                  {"LNC Power", "18V"}, {"LNC 22kHz Tone", "on"}, {"LNC Sat", "C"}}},
             {2, {{"Output Frequency", "1600000 kHz"}, {"Spectrum", "inverse"},
                  {"TX", "disabled"}}}},
            *strings(), &action);
        QCOMPARE(action.inputMode(), 3);
        QCOMPARE(action.tunerParams().frequency(), 1100000u);
        QCOMPARE(action.tunerParams().symbolRate(), 30000);
        // Power counts off, 13V, 18V from 0, so 18V is 2. The satellite letters count from 1, so C
        // is 3 in the next line.
        QCOMPARE(action.tunerParams().lnbPower(), 2);
        QCOMPARE(action.tunerParams().diseqc(), 3);
        QCOMPARE(action.hfOutputParams().frequency(), 1600000u);
        QVERIFY(action.hfOutputParams().spectrumInverted());
        // The output is on by default, so a false here can only come from "TX" being "disabled".
        QVERIFY(!action.hfOutputParams().outputEnabled());
        // Sections not read leave the action's sets alone.
        QVERIFY(!action.modulationParams());
    }

    void write_values_data()
    {
        QTest::addColumn<QList<int>>("sections");
        QTest::addColumn<int>("system");  // -1: no set
        QTest::addColumn<QString>("modulatorType");
        QTest::addColumn<MenuItemValues>("modulator");  // "<none>": section 3 left out
        // "Modulator Type" reads DVB-S2 for DVB-S as well, so the exact standard has to go into
        // section 3, even though only section 2 was asked for.
        QTest::newRow("hf with dvb-s") << QList<int>{2} << 2 << "DVB-S2"
                                       << MenuItemValues{{"Standard", "DVB-S"}};
        QTest::newRow("hf with dvb-s2") << QList<int>{2} << 3 << "DVB-S2"
                                        << MenuItemValues{{"Standard", "DVB-S2"}};
        // For DVB-T the modulator type says enough, and no section 3 is added.
        QTest::newRow("hf with dvb-t") << QList<int>{2} << 1 << "DVB-T"
                                       << MenuItemValues{{"<none>", ""}};
        QTest::newRow("hf without a set") << QList<int>{2} << -1 << "<none>"
                                          << MenuItemValues{{"<none>", ""}};
        QTest::newRow("hf with a set of no system") << QList<int>{2, 3} << 0 << "<none>"
                                                    << MenuItemValues{{"<none>", ""}};
        QTest::newRow("modulator without a set") << QList<int>{3} << -1 << "<none>"
                                                 << MenuItemValues{{"<none>", ""}};
        // "<all>" is a marker and not a menu label. It raises the map's size to 2, which makes
        // write_values compare the whole section.
        QTest::newRow("modulator dvb-s")
            << QList<int>{3} << 2 << "<none>"
            << MenuItemValues{{"Standard", "DVB-S"}, {"<all>", ""}};
    }
    void write_values()
    {
        QFETCH(QList<int>, sections);
        QFETCH(int, system);
        QFETCH(QString, modulatorType);
        QFETCH(MenuItemValues, modulator);
        ModulatorStrWriteAction action(sections, strings());
        if (system >= 0)
            action.setModulationParams(ModulationParams::create(system));
        const MenuSectionValues v = modulatorSParamsToMenu(action, *strings());
        QCOMPARE(v.value(2).value("Modulator Type", "<none>"), modulatorType);
        if (modulator.contains("<none>")) {
            QVERIFY(!v.contains(3));
        } else {
            QCOMPARE(v.value(3).value("Standard"), modulator.value("Standard"));
            if (modulator.size() > 1)
                QCOMPARE(v.value(3), ModulationParams::create(system)->menuValues(*strings()));
        }
        // Section 2 appears exactly when it was requested, whereas section 3 may be added for the
        // standard.
        QCOMPARE(v.contains(2), sections.contains(2));
        QVERIFY(!v.contains(0) && !v.contains(1));
    }

    // The labels must stand in the order keys() returns them. Capitals sort before small letters,
    // which puts "param_1021" after "Symbolrate".
    void write_input_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("power");
        QTest::addColumn<QStringList>("labels");
        // With the external clock the tuner values are not written, even though the power is 2
        // here.
        QTest::newRow("external clock") << 2 << 2 << QStringList{"Mode"};
        // With the LNB supply off, the tone and satellite entries are left out as well. Parameter
        // 1021 has no label of its own and appears under a name built from its id.
        QTest::newRow("tuner, lnb off") << 3 << 0
                                        << QStringList{"Frequency", "LNC Power", "Mode",
                                                       "Symbolrate", "param_1021"};
        QTest::newRow("tuner, 18 V") << 3 << 2
                                     << QStringList{"Frequency", "LNC 22kHz Tone", "LNC Power",
                                                    "LNC Sat", "Mode", "Symbolrate",
                                                    "param_1021"};
    }
    void write_input()
    {
        QFETCH(int, mode);
        QFETCH(int, power);
        QFETCH(QStringList, labels);
        ModulatorStrWriteAction action({1, 0}, strings());
        TunerOem::TunerParams tuner;
        tuner.setLnbPower(power);
        action.setInput(mode, tuner);
        const MenuSectionValues v = modulatorSParamsToMenu(action, *strings());
        QCOMPARE(v.value(1).keys(), labels);
        QCOMPARE(v.value(1).value("Mode"), InputMode::menuText(mode, *strings()));
        // Section 0 has no values here, yet its key must be present because the action asked for
        // it.
        QVERIFY(v.contains(0) && v.value(0).isEmpty());
    }

    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("modulationPage");
        QTest::newRow("577") << 577 << QByteArray("modulator-dvb-s-oem")
                             << QString::fromUtf8("Модулятор DVB-S/S2/T (OEM)")
                             << QByteArray("modulator-s-page");
        QTest::newRow("769") << 769 << QByteArray("modulator-dvb-s-mod-oem")
                             << QString::fromUtf8("Модулятор DVB-S/S2 Korvane (OEM)")
                             << QByteArray("modulator-s-mod-page");
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, key);
        QFETCH(QString, name);
        QFETCH(QByteArray, modulationPage);
        // The creators must be registered before create() can find the type. This runs for each
        // row, so registering must bear repetition.
        registerOemCreators();
        std::unique_ptr<Device> board(DeviceFactory::instance().create(type, 0));
        QVERIFY(board);
        QCOMPARE(QByteArray(board->typeId()), key);
        QCOMPARE(board->typeName(), name);
        QVERIFY(board->canBeSlave());
        QVERIFY(!board->isMaster());
        // The board lists no connection types of its own; as a slave it gets its parameters from
        // the call below, where address 4 becomes port "4".
        QCOMPARE(board->createIoInfo()->ioTypes(), DeviceIoInfo::TypeSet{});
        QCOMPARE(board->createIoInfo()->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 4),
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "4"}, {"rate", "115200"}}));
        // dynamicCast gives a null pointer for another class, so this checks the kind of updater
        // and not just that one exists.
        QVERIFY(board->createFirmwareUpdater().dynamicCast<NoFirmwareUpdater>());
        const QList<DevicePage*> pages = board->createPages(nullptr);
        // The size is checked first because at(0) and at(1) need both pages to exist.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(QByteArray(pages.at(0)->key()), QByteArray("mod_in_page"));
        QCOMPARE(pages.at(0)->title(), QString::fromUtf8("Настройка входа и состояние"));
        QCOMPARE(QByteArray(pages.at(1)->key()), modulationPage);
        QCOMPARE(pages.at(1)->title(), QString::fromUtf8("Настройки модулятора"));
        // The pages were created with a null parent, so they are deleted here, while the board
        // still exists.
        qDeleteAll(pages);
    }

    void foreign_actions_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("577") << 577;
        QTest::newRow("769") << 769;
    }
    void foreign_actions()
    {
        QFETCH(int, type);
        registerOemCreators();
        std::unique_ptr<Device> board(DeviceFactory::instance().create(type, 0));
        DeviceActionNone none;
        QCOMPARE(board->runAction(&none), int(hek_err::ACTION_NOT_HANDLED));
        QVERIFY(!board->actionFinished(&none, true));
        // The class of the action does not decide alone: a read action in Defaults mode is refused
        // like a foreign one.
        ModulatorStrReadAction defaults({1}, strings(), DeviceAction::Defaults);
        QCOMPARE(board->runAction(&defaults), int(hek_err::ACTION_NOT_HANDLED));
    }

    // Without a master, finishing a successful read returns false, yet the HF settings node must
    // be available afterwards and no master may have appeared.
    void finished_without_master()
    {
        registerOemCreators();
        std::unique_ptr<Device> board(DeviceFactory::instance().create(577, 0));
        ModulatorStrReadAction read({1, 2}, strings());
        read.setInput(InputMode::ExternalClock, TunerOem::TunerParams());
        QVERIFY(!board->actionFinished(&read, true));
        const tree_ptr hf(board->copySettingsNode(HfOutputParams::kTypeId));
        QVERIFY(hf);
        QVERIFY(!board->master());
    }
};

// QTEST_MAIN sets up an application object with GUI support for the pages made in kinds(). The
// .moc include has to follow the class, because Q_OBJECT is used in a .cpp here.
QTEST_MAIN(TestModulatorMenu)
#include "test_modulator_menu.moc"
