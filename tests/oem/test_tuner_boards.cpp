/*
 * Checks what can be decided about the tuner boards without a connection: which kinds the factory
 * makes, the info and string sources they hand out, and how text menus turn into parameter sets
 * and back. Test functions with a _data partner run once per row. The core path goes from
 * TunerParams through tunerMenuValues() to a map of menu items, then either back through
 * tunerParamsFromMenuValues() or on to an ordered list of steps in tunerWriteScript(). The last
 * test covers the action classes that carry the sets and status texts per tuner.
 */
#include <QtTest>

#include <memory>

#include "device/model/firmware_updater.h"
#include "device/params/io_param.h"
#include "oem/oem_creators.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner/tuner_params.h"
#include "oem/tuner/tuner_s2_info.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner/tuner_threads.h"
#include "oem/tuner_oem.h"

using namespace TunerOem;

class TestTunerBoards : public QObject
{
    Q_OBJECT

    static std::unique_ptr<Device> make(int type)
    {
        // Registering on every call lets a single test function run by itself and still find its
        // type in the factory.
        registerOemCreators();
        return std::unique_ptr<Device>(DeviceFactory::instance().create(type, 0));
    }

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("tuners");
        QTest::addColumn<QString>("tuner1");
        QTest::newRow("dual") << 641 << QByteArray("tuner-oem") << 2
                              << QStringLiteral("Tuner 1 Settings");
        QTest::newRow("single") << 961 << QByteArray("tuner-oem-1ch") << 1
                                << QStringLiteral("Tuner Settings");
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, key);
        QFETCH(int, tuners);
        QFETCH(QString, tuner1);
        const auto device = make(type);
        // The cast has to succeed for 961 as well as 641, so the single-tuner board must remain a
        // TunerS2DualBoardOem or a class derived from it.
        auto* board = qobject_cast<TunerS2DualBoardOem*>(device.get());
        QVERIFY(board);
        QCOMPARE(QByteArray(board->typeId()), key);
        QVERIFY(!board->hasSerialNumber());
        QVERIFY(board->isSlaveKind());
        QVERIFY(!board->canBeMaster());
        QCOMPARE(board->maxAliasLength(), 127);
        QVERIFY(qobject_cast<NoFirmwareUpdater*>(board->createFirmwareUpdater().data()));
        // Two calls must give two separate objects; an info cached in the board and handed out
        // twice would fail the a != b check.
        const auto a = board->createInfo();
        const auto b = board->createInfo();
        QVERIFY(a && b && a != b);
        QCOMPARE(a->tunerCount(), tuners);
        QCOMPARE(board->createStringSource()->label(TunerLabels::Tuner1), tuner1);
        // Both temporaries live until the whole comparison is done, so the second source cannot
        // reuse the address of the first and the check is reliable.
        QVERIFY(board->createStringSource() != board->createStringSource());
        const auto io = board->createIoInfo();
        // The board has no connection type of its own and is reachable only as a slave, over
        // rs232_brd.
        QVERIFY(io->ioTypes().isEmpty());
        QCOMPARE(io->slaveIoTypes(), DeviceIoInfo::TypeSet{QStringLiteral("rs232_brd")});
        // The port number comes back as text, 3 becoming "3", because an IoParamMap holds strings.
        QCOMPARE(io->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 3),
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "3"}, {"rate", "115200"}}));
        // An io type the board does not support yields an empty map, not the rs232_brd defaults.
        QVERIFY(io->defaultSlaveIoParams(QStringLiteral("udp"), 3).isEmpty());
    }

    void ranges_data()
    {
        QTest::addColumn<int>("tuner");
        QTest::newRow("first") << 0;
        // Index 5 is far beyond the one tuner of a TunerS2SingleInfo, yet the same ranges must
        // come back: the index is not a reason to return an empty range.
        QTest::newRow("past the last") << 5;
    }
    void ranges()
    {
        QFETCH(int, tuner);
        TunerS2SingleInfo single;
        // Going through the base reference checks the ranges as a caller that knows only
        // TunerS2Info gets them.
        const TunerS2Info& info = single;
        QCOMPARE(info.frequencyRange(tuner), (ValueRange{950000, 2150000, ValueRange::Closed}));
        QCOMPARE(info.loFrequencyRange(tuner), (ValueRange{0, 20000000, ValueRange::Closed}));
        QCOMPARE(info.symbolRateRange(tuner), (ValueRange{1000, 45000, ValueRange::Closed}));
        // The node name takes the zero-based index as it is, while the menu titles count from 1:
        // index 1 is node "tuner_1" but menu "Tuner 2 Settings".
        QCOMPARE(TunerS2OemBase::tunerNodeName(1), QStringLiteral("tuner_1"));
    }

    void labels_data()
    {
        // The column type must match the streamed value exactly, hence the 0u style literals; a
        // plain 0 would trip Qt's type check. String literals are fine for the QString columns,
        // since Qt converts them.
        QTest::addColumn<unsigned>("index");
        QTest::addColumn<QString>("dual");
        QTest::addColumn<QString>("single");
        QTest::newRow("0") << 0u << "Stv0900" << "Stv0900";
        // On the single board the labels for tuner 2 are empty, not "unknown": the index is valid
        // but the menu has no such entry.
        QTest::newRow("3") << 3u << "Tuner 2 Settings" << "";
        QTest::newRow("5") << 5u << "Tuner 1 Status" << "Tuner Status";
        QTest::newRow("6") << 6u << "Tuner 2 Status" << "";
        QTest::newRow("12") << 12u << "LNB 22kHz Tone" << "LNB 22kHz Tone";
        QTest::newRow("18") << 18u << "Select Profile:" << "Select Profile:";
        // Indexes 19 and 20 form a gap inside the table, with valid labels again from 21 on, so a
        // simple upper bound check would not be enough.
        QTest::newRow("19") << 19u << "unknown" << "unknown";
        QTest::newRow("20") << 20u << "unknown" << "unknown";
        QTest::newRow("21") << 21u << "Broadcast" << "Broadcast";
        QTest::newRow("22") << 22u << "Expert" << "Expert";
        QTest::newRow("23") << 23u << "unknown" << "unknown";
    }
    void labels()
    {
        QFETCH(unsigned, index);
        QFETCH(QString, dual);
        QFETCH(QString, single);
        QCOMPARE(TunerS2DualStringSource().label(index), dual);
        QCOMPARE(TunerS2SingleStringSource().label(index), single);
    }

    void texts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("symbol rate") << 1022 << 27500 << "Symbolrate" << "27500";
        // An id without a name still shows its value, as the plain number.
        QTest::newRow("unknown id") << 1019 << 7 << "unknown" << "7";
        QTest::newRow("power off") << 1023 << 0 << "LNB Power" << "off";
        QTest::newRow("power 18") << 1023 << 2 << "LNB Power" << "Horizontal (18V)";
        // A value outside the known choices falls back to its number, so 3 for the power shows as
        // "3" and does not borrow a neighbour's text.
        QTest::newRow("power 3") << 1023 << 3 << "LNB Power" << "3";
        QTest::newRow("tone on") << 1024 << 1 << "LNB 22kHz Tone" << "On (High)";
        QTest::newRow("tone off") << 1024 << 0 << "LNB 22kHz Tone" << "Off (Low)";
        // The port counts from 1, so 3 gives the third letter, C, and 0 has no letter and stays
        // "0".
        QTest::newRow("diseqc C") << 1025 << 3 << "LNB Sat" << "C";
        QTest::newRow("diseqc 0") << 1025 << 0 << "LNB Sat" << "0";
    }
    void texts()
    {
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const TunerS2DualStringSource dual;
        const TunerS2SingleStringSource single;
        // Both sources must agree on parameter names and value texts; they differ in menu labels
        // alone. The casts give the list one element type, which two unrelated pointer types would
        // not.
        for (const TextMenuStringSource* s : {static_cast<const TextMenuStringSource*>(&dual),
                                              static_cast<const TextMenuStringSource*>(&single)}) {
            QCOMPARE(s->paramName(id), name);
            QCOMPARE(s->valueText(id, IoParamT<int, 0>(value)), text);
        }
        // The tone may arrive as a bool parameter as well as an int, and true must give the same
        // text as 1.
        QCOMPARE(TunerS2DualStringSource().valueText(1024, IoParamT<bool, false>(true)),
                 QStringLiteral("On (High)"));
    }

    void registered_sources()
    {
        TextMenuStringSourceRegistry registry;
        registerTextMenuSources(registry);
        QVERIFY(dynamic_cast<const TunerS2SingleStringSource*>(registry.source(961)));
        const auto* dual = registry.source(641);
        // Excluding the single source proves that 641 and 961 do not share one, which a mere
        // non-null check would miss.
        QVERIFY(dual && !dynamic_cast<const TunerS2SingleStringSource*>(dual));
        // The same registration call must also cover type 577, which is not a tuner board.
        QVERIFY(registry.source(577));
    }

    void status_lines_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("status");
        // Two of the lines between the markers are kept. "Lock Time   12   ms" has two wide gaps
        // and "Firmware 1.0" has none, and neither appears in the expected status. Names are
        // padded with dots to 20 columns: "Signal" takes 14 dots, "Level" 15.
        const QString lines = "Show Status\r\nSignal   Locked\r\nLevel   -45 dBm\r\n"
                              "Lock Time   12   ms\r\nFirmware 1.0\r\n\r\nTuner 1 Settings\r\n"
                              "1) Frequency   [950000 kHz]\r\n>";
        QTest::newRow("two lines") << lines
                                   << "Signal..............Locked\r\nLevel...............-45 dBm";
        // A screen cut short of a marker is no status, which the walk reports.
        QTest::newRow("no start") << QString(lines).remove("Show Status") << "<none>";
        QTest::newRow("no end") << QString(lines).remove("Tuner 1 Settings") << "<none>";
        // Both markers are present here but in the wrong order, which counts as no status.
        QTest::newRow("end before start") << "Tuner 1 Settings\r\nA   B\r\nShow Status"
                                          << "<none>";
        // Markers with no usable line between them give an empty status, which is a result and
        // differs from having none.
        QTest::newRow("no lines") << "Show Status\r\nFirmware 1.0\r\nTuner 1 Settings" << "";
        // The name has 22 characters, more than the 20 columns, so no dots are added and the value
        // follows at once. Spaces at both ends of the line are dropped.
        QTest::newRow("long name") << "Show Status\r\n  Carrier to noise ratio   12 dB  \r\n"
                                      "Tuner 1 Settings"
                                   << "Carrier to noise ratio12 dB";
    }
    void status_lines()
    {
        QFETCH(QString, screen);
        QFETCH(QString, status);
        QCOMPARE(statusLines(screen, "Show Status", "Tuner 1 Settings").value_or("<none>"),
                 status);
    }

    void write_script_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("steps");
        // The items are listed in the reverse of the expected order, so the steps cannot simply
        // follow the input. "Show Status" is no setting and must produce no step.
        const QStringList all{"Profile", "LNB Sat", "LNB 22kHz Tone", "LNB Power", "Symbolrate",
                              "LO Frequency", "Frequency", "Show Status"};
        QTest::newRow("all") << all
                             << QStringList{"Frequency", "LO Frequency", "Symbolrate",
                                            "LNB Power", "LNB 22kHz Tone", "LNB Sat", "Profile"};
        // Items absent from the map produce no step, and the rest keep their relative order.
        QTest::newRow("no tone, no input")
            << QStringList{"Frequency", "LO Frequency", "Symbolrate", "LNB Power", "Profile"}
            << QStringList{"Frequency", "LO Frequency", "Symbolrate", "LNB Power", "Profile"};
    }
    void write_script()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, steps);
        TunerMenuItems map;
        for (const QString& i : items)
            map.insert(i, "x");
        const TextMenuScript s = tunerWriteScript("Tuner 1 Settings", map, TunerS2DualStringSource());
        QCOMPARE(s.title, QStringLiteral("Tuner 1 Settings"));
        QStringList got;
        for (const TextMenuStep& step : s.steps)
            got << step.label;
        QCOMPARE(got, steps);
        // Fixed indexes work for both rows because LNB Power is fourth and Profile last in each.
        // The label comparison above has to pass first, or at() could run past the end. Numbers
        // are typed in, while the power is picked from a list of options.
        QVERIFY(s.steps.at(0).typed && s.steps.at(2).typed && !s.steps.at(3).typed);
        QCOMPARE(s.steps.at(3).optionTitle, QStringLiteral("Select LNB Power:"));
        QVERIFY(s.steps.at(3).refresh);
        QVERIFY(!s.steps.last().refresh);
        QCOMPARE(s.steps.last().optionTitle, QStringLiteral("Select Profile:"));
    }

    void menu_values_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<uint>("lo");
        QTest::addColumn<QStringList>("items");
        // A LO frequency of 0 means none and leaves its item out. With the supply off, the tone
        // and the sat port are left out too.
        QTest::newRow("defaults: no LO") << 0 << 0u
                                         << QStringList{"Frequency=950000", "Profile=Broadcast",
                                                        "Symbolrate=0", "LNB Power=off"};
        QTest::newRow("18 V, tone, C, LO")
            << 2 << 9750000u
            << QStringList{"Frequency=950000", "LNB 22kHz Tone=On (High)",
                           "LNB Power=Horizontal (18V)", "LNB Sat=C", "LO Frequency=9750000",
                           "Profile=Broadcast", "Symbolrate=0"};
    }
    void menu_values()
    {
        QFETCH(int, power);
        QFETCH(uint, lo);
        QFETCH(QStringList, items);
        TunerParams set;
        set.setLoFrequency(lo);
        // In the row without power the three LNB setters are not called, so that row shows what an
        // untouched set gives.
        if (power) {
            set.setLnbPower(power);
            set.setLnbTone(true);
            set.setDiseqc(3);
        }
        const auto map = tunerMenuValues(set, TunerS2DualStringSource());
        QStringList got;
        for (auto it = map.begin(); it != map.end(); ++it)
            got << it.key() + "=" + it.value();
        // Both lists are sorted, so the check does not depend on the iteration order of the map or
        // the order in the row.
        got.sort();
        items.sort();
        QCOMPARE(got, items);
        // Reading the map back must restore the set, including items that were left out: a missing
        // LO frequency or sat port reads as 0.
        const TunerParams back = tunerParamsFromMenuValues(map, TunerS2DualStringSource());
        QCOMPARE(back.lnbPower(), power);
        QCOMPARE(back.diseqc(), power ? 3 : 0);
        QCOMPARE(back.loFrequency(), lo);
    }

    void lo_read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("lo");
        QTest::newRow("with unit") << "9750000 kHz" << 9750000u;
        // 13000001 lies inside the 0 to 20000000 range that ranges() expects from the info, yet
        // reads as 0: the parameter set applies a tighter limit of its own.
        QTest::newRow("above the range") << "13000001 kHz" << 0u;
        QTest::newRow("no number") << "none" << 0u;
    }
    void lo_read()
    {
        QFETCH(QString, text);
        QFETCH(uint, lo);
        // The symbol rate goes along in each row to show that a refused LO frequency does not
        // spoil the other values.
        const TunerParams p = tunerParamsFromMenuValues({{"LO Frequency", text}, {"Symbolrate", "27500 kS/s"}},
                                                        TunerS2SingleStringSource());
        QCOMPARE(p.loFrequency(), lo);
        QCOMPARE(p.symbolRate(), 27500);
    }

    void action_sets()
    {
        TunerS2ReadAction read(QSharedPointer<const TextMenuStringSource>(new TunerS2DualStringSource),
                               DeviceAction::Poll);
        QCOMPARE(QByteArray(read.name()), QByteArray("tuner-s2-reader"));
        // The writer takes the reader's string source, so both actions use the same object.
        QCOMPARE(QByteArray(TunerS2WriteAction(read.strings(), 128).name()),
                 QByteArray("tuner-s2-writer"));
        QVERIFY(!read.hasParams(0));
        // params() answers with defaults for a tuner without a set; hasParams() tells the two
        // cases apart.
        QCOMPARE(read.params(0).frequency(), 950000u);
        TunerParams far;
        // 100 is below the 950000 minimum, so the set must not carry it.
        far.setFrequency(100);
        read.setParams(0, far);
        QVERIFY(read.hasParams(0));
        // The frequency rule of the set holds for a stored one.
        QCOMPARE(read.params(0).frequency(), 950000u);
        read.setStatus(1, "a");
        // The second status replaces the first and is not appended to it.
        read.setStatus(1, "b");
        QCOMPARE(read.status(1), QStringLiteral("b"));
        QCOMPARE(read.status(0), QString());
    }
};

// No widget is created here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestTunerBoards)
#include "test_tuner_boards.moc"
