// The DVB-S/S2/T modulator board's read and write actions against the simulator's board model
// behind a control board, under their progress dialogs: every section written, read back equal,
// and the nodes stored in the master's slave records, read by Python's gzip.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/msgbox.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "support/devsim.h"
#include "control_sim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;

namespace {

constexpr quint32 kMasterSerial = 4332;
// The control board port used on both sides: the simulator plugs its board in here, and the slave
// device is added to the master under the same number.
constexpr int kPort = 4;

// The gzip member's tree text, one trimmed line each.
const char kGunzip[] = R"(
import gzip, sys
text = gzip.open(sys.argv[1]).read().decode('utf-8')
print('\n'.join(l.strip() for l in text.splitlines() if l.strip()))
)";

// A full DVB-S2 set, made anew on each call. write_all_then_read() writes one and compares what it
// read with another, so the match cannot come from a shared object.
ModulationParamsPtr s2Set()
{
    ModulationParamsPtr set = ModulationParams::create(3);
    const struct { int id; const char* text; } values[] = {
        {ModulationParams::ConstellationId, "16-APSK"}, {ModulationParams::SymbRateId, "30000"},
        {ModulationParams::FrameSizeId, "short (16200)"}, {ModulationParams::FecId, "2/3"},
        {ModulationParams::RolloffId, "0.25"}, {ModulationParams::PilotsId, "1"}};
    for (const auto& v : values)
        set->param(v.id)->fromString(QString::fromLatin1(v.text));
    return set;
}

}  // namespace

// One simulator serves the whole run, while the manager, master, board and clock are built again
// for each test and each data row. runAction() then drives the simulated board, and the tests
// judge by the keys it received, the texts the action collected and the values read back.
class TestModulatorBoards : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Built from sim, so it has to stay declared after it; members are initialised in the order of
    // their declaration.
    const OemTest::BoardPort port{sim, kPort};
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    // Plain pointers that this class never deletes. They are valid from init() until cleanup()
    // resets the manager.
    Device* master = nullptr;
    ModulatorDeviceBase* board = nullptr;
    ManualDeviceClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    bool plug(const QJsonObject& options = {}) { return port.plug(577, options, 0); }
    QJsonObject boardCmd(const QJsonObject& request) { return port.command(request); }
    QString keys() { return port.keys(); }
    // Asks the board for its strings, so it may only be called once init() has created the board.
    QSharedPointer<TextMenuStringSource> strings() { return board->createStringSource(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(sim, home, kMasterSerial), qPrintable(sim.lastError()));
    }
    void init()
    {
        master = OemTest::newControlMaster(manager, sim, kMasterSerial);
        QVERIFY(master);
        // Put in place before the board is plugged in, so that the test body runs under this clock
        // and not the default one.
        clock = new ManualDeviceClock;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
        QVERIFY(plug());
        // The cast gives null if the factory made no device or one of another class, and the check
        // below then stops the test before it runs.
        board = qobject_cast<ModulatorDeviceBase*>(DeviceFactory::instance().create(577, 0));
        QVERIFY(board);
        // The board gets its connection settings for the port before it joins the master; from
        // there on it is reached as a slave on that port.
        board->setIoParams(board->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
        QVERIFY(manager->addSlave(board, master, kPort));
    }
    void cleanup()
    {
        // The scope was made with this clock, so it has to end before the clock is deleted. Qt
        // Test calls this function after failed tests too, which keeps a failure from leaking into
        // the next one.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        board = nullptr;
        master = nullptr;
        manager.reset();
    }

    void direction_by_type_data()
    {
        QTest::addColumn<bool>("readerName");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("keys");
        // Only the type decides; a page left with changes (129) writes like its button.
        QTest::newRow("writer named, read") << false << 64 << "012";
        QTest::newRow("reader named, write") << true << 128 << "0221";
        QTest::newRow("write on leaving") << false << 129 << "0221";
    }
    void direction_by_type()
    {
        QFETCH(bool, readerName);
        QFETCH(int, type);
        QFETCH(QString, keys);
        std::unique_ptr<ModulatorStrActionBase> action;
        // The type is passed explicitly and replaces the default that belongs to the class.
        if (readerName)
            action = std::make_unique<ModulatorStrReadAction>(QList<int>{0, 1}, strings(), type);
        else
            action = std::make_unique<ModulatorStrWriteAction>(QList<int>{0, 1}, strings(), type);
        // What the board shows: only PSI Tables changes.
        TunerOem::TunerParams tuner;
        tuner.setFrequency(1200000);
        tuner.setSymbolRate(27500);
        tuner.setLnbPower(TunerOem::LnbPower::Vertical);
        tuner.setDiseqc(1);
        action->setInput(InputMode::Tuner, tuner);
        QCOMPARE(board->runAction(action.get()), 0);
        // The local variable keys hides the member function, hence this->. Only the start of the
        // key sequence is compared, because the status read adds more keys after it.
        QVERIFY2(this->keys().startsWith(keys), qPrintable(this->keys()));
        // Both end with the status read.
        QVERIFY(action->text().startsWith(QStringLiteral("Input 1\r\n")));
    }

    void write_without_status_keeps_text()
    {
        // Section 0 is not in the list, so the write reads no status and must leave text already
        // in the action alone.
        ModulatorStrWriteAction write({2}, strings());
        write.appendText(QStringLiteral("before"));
        QCOMPARE(board->runAction(&write), 0);
        QCOMPARE(write.text(), QStringLiteral("before"));
        ModulatorStrReadAction read({2}, strings());
        read.appendText(QStringLiteral("before"));
        QCOMPARE(board->runAction(&read), 0);
        // A read appends its (here empty) status text.
        QCOMPARE(read.text(), QStringLiteral("before"));
    }

    void failed_walk_is_cancelled()
    {
        // From here on the simulated board does not answer. The reply is checked so that the test
        // does not go on with a working board by mistake.
        QVERIFY(boardCmd({{"cmd", "faults"}, {"silent", true}}).contains("faults"));
        // Has to be set up before runAction(), which does not return while the message box is
        // open; the callback then accepts the box from inside that call.
        auto box = TestSupport::whenModal<MsgBox>([](MsgBox* b) { b->accept(); });
        ModulatorStrReadAction read({1, 2}, strings());
        // The caller sees the failed read as ACTION_CANCELLED. The check after it confirms that a
        // message box did appear.
        QCOMPARE(board->runAction(&read), int(hek_err::ACTION_CANCELLED));
        QVERIFY(*box);
        QVERIFY(!read.modulationParams());
    }

    void write_all_then_read()
    {
        // Writes the four sections with values that mostly differ from the defaults, such as an
        // inverted spectrum and a disabled output, so a value that was never sent would show in
        // the comparison.
        ModulatorStrWriteAction write({0, 1, 2, 3}, strings());
        TunerOem::TunerParams tuner;
        tuner.setFrequency(1100000);
        tuner.setSymbolRate(30000);
        tuner.setLnbPower(TunerOem::LnbPower::Horizontal);
        tuner.setLnbTone(true);
        tuner.setDiseqc(3);
        write.setInput(InputMode::Tuner, tuner);
        HfOutputParams hf;
        hf.setFrequency(1600000);
        hf.setLoFrequency(9750000);
        hf.setAttenuation(5);
        hf.setSpectrumInverted(true);
        hf.setOutputEnabled(false);
        write.setHfOutputParams(hf);
        write.setModulationParams(s2Set());
        QCOMPARE(board->runAction(&write), 0);
        QVERIFY(write.text().contains(QStringLiteral("Stuffing................0.52 Mbit/s")));

        // A new action that knows nothing of the written values, so they can only come from the
        // board. Its sections are listed in reverse, which must not change the result.
        ModulatorStrReadAction read({3, 2, 1, 0}, strings());
        QCOMPARE(board->runAction(&read), 0);
        QCOMPARE(read.inputMode(), int(InputMode::Tuner));
        QVERIFY(!(read.tunerParams() != tuner));
        QVERIFY(!(read.hfOutputParams() != hf));
        // Has to come before the next line, which dereferences the pointer; a reader starts
        // without a modulation set.
        QVERIFY(read.modulationParams());
        QVERIFY(*read.modulationParams() == *s2Set());
        // Section 0 was in both lists, and the write ends with a status read of its own, so the
        // two texts must be identical.
        QCOMPARE(read.text(), write.text());

        QVERIFY(!board->actionFinished(&read, true));
        const tree_ptr slaves(master->copySettingsNode("slaves"));
        QVERIFY(slaves);
        size_t length = 0;
        // The packed buffer belongs to the caller and is released with free() once it is in the
        // file; its size comes back through length.
        uint8_t* packed = tree_to_gzip(slaves.get(), TREE_WRITE_CRLF, &length);
        QVERIFY(packed);
        const QString path = QDir(home.path()).filePath("slaves.gz");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(packed), qint64(length));
        // Closing flushes the data to disk before the Python process opens the file.
        file.close();
        free(packed);
        bool ok = false;
        // The path reaches the script as its first argument. The script trims each line, so
        // neither indentation nor CRLF endings affect the comparison.
        const QStringList lines =
            QString::fromUtf8(TestSupport::runPython(kGunzip, {}, &ok, {path}))
                .split(QLatin1Char('\n'));
        QVERIFY(ok);
        // Whole lines are matched without regard to their parent node. The two frequencies differ,
        // 1100000 for the tuner and 1600000 for the HF output, so one cannot stand in for the
        // other.
        for (const char* line : {"input=Tuner", "tuner_oem_params={", "freq=1100000",
                                 "hf_out_params={", "freq=1600000", "lo_freq=9750000",
                                 "inv_spectr=1", "out_en=0", "mod-params={",
                                 "modulation=DVB-S2", "symbRate=30000"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);
    }
};

// Unlike the tests that run without a GUI, this one needs a full application object, because
// running an action shows dialogs.
QTEST_MAIN(TestModulatorBoards)
#include "test_modulator_boards.moc"
