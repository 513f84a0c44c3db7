/*
 * Runs the search for slave boards against a simulated master and checks what it finds on each
 * port. A test plugs boards into the simulator, starts the search thread through a helper and
 * waits for it, then looks at the found records and at what the simulator received. Boards are
 * recognised either by a framed reply with type and serial, or by comparing their text menu with
 * registered labels. The simulator process is shared by all tests, while the device manager, the
 * scaled clock and the labels are set up anew for each one.
 */
#include <QSignalSpy>
#include <QtTest>

#include "board_kinds.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/model/device_manager.h"
#include "device/commands/master_port_commands.h"
#include "device/search/slave_device_search_thread.h"
#include "device/io/sleep.h"
#include "device/textmenu/text_menu_string_source.h"
#include "menu_sim.h"
#include "support/devsim.h"
#include "support/pyrun.h"

using namespace MenuSim;
using namespace TestBoards;

namespace {

// The labels the search reads. The tuners' are invented (their menus come with their kinds);
// the modulators' are the boards' own, as the simulator's board models print them.
class Labels : public TextMenuStringSource
{
public:
    explicit Labels(QMap<unsigned, QString> labels) : m_labels(std::move(labels)) {}
    // An index without a label gives an empty string, because QMap::value returns a default for a
    // missing key.
    QString label(unsigned int index) const override { return m_labels.value(index); }

private:
    QMap<unsigned, QString> m_labels;
};

// Clears the registry first, so a test can call it again to replace the set made by init. Without
// the modulator source, a board of that kind has nothing to be compared with.
void registerSources(bool withModulator = true)
{
    TextMenuStringSourceRegistry& r = TextMenuStringSourceRegistry::instance();
    r.clear();
    r.registerSource(kTunerType, new Labels({{0, "STV0903"},
                                             {2, "Tuner 1 settings"},
                                             {3, "Tuner 2 settings"}}));
    r.registerSource(kSingleTunerType, new Labels({{2, "Tuner settings"}}));
    if (withModulator)
        r.registerSource(kModulatorType, new Labels({{5, "Menu"},
                                                     {75, "Product Info"},
                                                     {78, "Identifier"},
                                                     {79, "Selvina"}}));
    r.registerSource(kModulatorModType, new Labels({{5, "Korvane"},
                                                    {105, "Product Info"},
                                                    {108, "Identifier"},
                                                    {109, "Korvane"}}));
}

// Builds a simulator menu with one text item per label, keyed "1", "2" and so on in list order.
// The title is the same for each menu, so the items alone make the difference between tuners.
QJsonObject tunerMenu(const QStringList& items)
{
    QJsonArray lines;
    int key = 1;
    for (const QString& label : items)
        lines.append(QJsonObject{{"key", QString::number(key++)}, {"label", label}, {"type", "text"}});
    return {{"main", "main"},
            {"menus", QJsonObject{{"main", QJsonObject{{"title", "STV0903 DVB-S2 TUNER"},
                                                       {"items", lines}}}}}};
}

// A DVB-S/S2/T board's main menu whose product information names that identifier.
QJsonObject selvinaMenu(const QString& identifier)
{
    // Only the identifier varies, so a test can present a board that is right in everything but
    // its model word.
    QJsonObject info{{"key", "6"}, {"label", "Product Info"}, {"type", "info"},
                     {"lines", QJsonArray{"Identifier  " + identifier}}};
    return {{"main", "main"},
            {"menus", QJsonObject{{"main", QJsonObject{{"title", "Menu"},
                                                       {"items", QJsonArray{info}}}}}}};
}

// Plugs in one of the simulator's own board models, in contrast to the menus built by hand above.
bool plugModel(TestSupport::DevSim& sim, int port, int model)
{
    return sim.commandOk({{"cmd", "port"}, {"port", port}, {"model", model}});
}

QJsonObject framedBoard(int serial, int type)
{
    return {{"serial", serial}, {"hardware_type", type}};
}

// Ports whose last line set-up carried the text probe's value (the short probe sends 0 first).
QList<int> menuProbes(TestSupport::DevSim& sim)
{
    // The simulator is asked for the state of its ports after the search. Only the last set-up of
    // a port is visible, so the result says which ports ended with the text probe, not how often
    // it ran.
    QList<int> ports;
    const QJsonArray state = sim.command({{"cmd", "port_state"}}).value("ports").toArray();
    for (const QJsonValue& v : state)
        if (v.toObject().value("value").toInt() == 500)
            ports << v.toObject().value("port").toInt();
    return ports;
}

}  // namespace

class TestSlaveSearch : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<ScaledDeviceClock> clock;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    // Runs a whole search and blocks until the thread has ended. The caller gets the finished
    // thread to read its error code and devices from. A count of -1 means that searchFinished did
    // not come exactly once.
    std::unique_ptr<SlaveDeviceSearchThread> search(const QList<int>& ports, int* found)
    {
        auto t = std::make_unique<SlaveDeviceSearchThread>(kMasterSerial, ports);
        t->setDeviceManager(manager.get());
        // QSignalSpy records in the thread that emits, so the signal is caught although no event
        // loop runs here. It is read only after wait() returns, when the worker can no longer
        // write to it.
        QSignalSpy done(t.get(), &SlaveDeviceSearchThread::searchFinished);
        t->start();
        t->wait();
        *found = done.size() == 1 ? done.at(0).at(0).toInt() : -1;
        return t;
    }

private Q_SLOTS:
    // Starts the simulator once for the whole class; the tests separate themselves by unplugging
    // the boards and resetting the counters in init.
    void initTestCase()
    {
        registerKinds();
        QVERIFY2(start(sim), qPrintable(sim.lastError()));
    }
    void init()
    {
        registerSources();
        QVERIFY(unplugAll(sim));
        QVERIFY(sim.resetCounts());
        manager = std::make_unique<DeviceManager>();
        QVERIFY(manager->createDevice(kControlType, kMasterSerial, masterParams(sim)));
        // The short search window (1152 ms) collects its replies in full, so it sets the run time;
        // scaled so far that it still holds the replies of a heavily loaded machine.
        clock = std::make_unique<ScaledDeviceClock>(6);
        clockScope = std::make_unique<ScopedDeviceClock>(clock.get());
    }
    // The scope goes before the clock because it was given a bare pointer to it. In the other
    // order the scope would for a moment refer to a deleted clock.
    void cleanup()
    {
        clockScope.reset();
        clock.reset();
        manager.reset();
        TextMenuStringSourceRegistry::instance().clear();
    }

    // Covers one port for each way of being recognised, then checks from the simulator's side
    // which ports were probed and which keys were sent.
    void finds_every_kind()
    {
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 0}, {"board", framedBoard(5555, kFramedType)}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 1}, {"board", framedBoard(6000, 1999)}}));
        QVERIFY(plug(sim, 2, tunerMenu({"Tuner 1 settings", "Tuner 2 settings"})));
        // "Tuner 1 settings" also belongs to the dual tuner, but its second label is missing here.
        // "Tuner settings" then decides for the single tuner.
        QVERIFY(plug(sim, 3, tunerMenu({"Tuner 1 settings", "Tuner settings"})));
        QVERIFY(plugModel(sim, 4, kModulatorType));
        QVERIFY(plugModel(sim, 5, kModulatorModType));
        int found = 0;
        auto t = search({0, 1, 2, 3, 4, 5}, &found);
        QCOMPARE(t->errorCode(), 0);
        // Six ports answered but five are counted, as the board on port 1 has a type that is not
        // registered.
        QCOMPARE(found, 5);
        const SlaveSearchMap map = t->foundDevices();
        QCOMPARE(map.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(map[0].type, kFramedType);
        QCOMPARE(map[0].serial, 5555u);
        QVERIFY(map[0].hasSerial);
        QCOMPARE(map[0].ioParams,
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "0"}, {"rate", "115200"}}));
        QCOMPARE(map[1].type, 1999);  // unregistered: kept, not counted
        QCOMPARE(map[1].serial, 6000u);
        QCOMPARE(map[2].type, kTunerType);
        QCOMPARE(map[3].type, kSingleTunerType);
        QCOMPARE(map[4].type, kModulatorType);
        QCOMPARE(map[5].type, kModulatorModType);
        // Boards recognised by their menu text report no serial, so it stays 0 with hasSerial
        // false. The connection is the port they were found on at 115200.
        for (int port : {2, 3, 4, 5}) {
            QCOMPARE(map[port].serial, 0u);
            QVERIFY(!map[port].hasSerial);
            QCOMPARE(map[port].ioParams, (IoParamMap{{"io_type", "rs232_brd"},
                                                    {"port", QString::number(port)},
                                                    {"rate", "115200"}}));
        }
        QCOMPARE(map[2].name, DeviceFactory::instance().typeDisplayName(kTunerType));
        // The registered framed board is not probed by text; the unregistered one is.
        QCOMPARE(menuProbes(sim), (QList<int>{1, 2, 3, 4, 5}));
        // Only the modulators were sent a key: their information items.
        QCOMPARE(keys(sim, 2), QString());
        // Each key is the one under which that board lists its product information, so it is taken
        // from the menu and is not the same for both modulators.
        QCOMPARE(keys(sim, 4), QStringLiteral("6"));
        QCOMPARE(keys(sim, 5), QStringLiteral("9"));
        // One answer per round from the framed board, counted once.
        const QJsonObject counts =
            board(sim, 0, {{"cmd", "counts"}}).value("counts").toObject();
        // Three short requests reached the board and it answered each of them, yet it appears in
        // the result only once.
        QCOMPARE(counts.value("short").toInt(), 3);
    }

    // Each row falls short of a match in one way, and a near match must not be reported as a
    // device.
    void unrecognised_ports_stay_empty_data()
    {
        QTest::addColumn<QJsonObject>("menu");
        QTest::addColumn<bool>("modulatorSource");
        QTest::newRow("unmatched prompt") << tunerMenu({"Something else"}) << true;
        // The first label of the dual tuner matches, but neither its second one nor the single
        // tuner's label is there, so no kind fits completely.
        QTest::newRow("dual tuner without its label 3, no single label")
            << tunerMenu({"Tuner 1 settings"}) << true;
        QTest::newRow("wrong model word")
            << selvinaMenu("MX-200") << true;
        // The menu and its model word are right. Only the labels to compare them with are missing,
        // which separates this row from the one above.
        QTest::newRow("kind without a string source") << selvinaMenu("Selvina") << false;
        QTest::newRow("text without a prompt") << QJsonObject{
            {"main", "main"},
            {"menus", QJsonObject{{"main", QJsonObject{{"title", "STV0903"}}}}},
            {"faults", QJsonObject{{"no_prompt", true}}}} << true;
    }
    void unrecognised_ports_stay_empty()
    {
        QFETCH(QJsonObject, menu);
        QFETCH(bool, modulatorSource);
        // Replaces the set registered by init, so that a row can take the modulator's labels away.
        registerSources(modulatorSource);
        QVERIFY(plug(sim, 0, menu));
        int found = -1;
        auto t = search({0}, &found);
        QCOMPARE(t->errorCode(), 0);
        QCOMPARE(found, 0);
        QVERIFY(t->foundDevices().isEmpty());
    }

    // Follows the texts a search shows while it runs: the state before the start, the progress
    // line for each port, and the HTML table of boards found.
    void status_report()
    {
        registerSources();
        QVERIFY(plug(sim, 1, tunerMenu({"Tuner 1 settings", "Tuner 2 settings"})));
        SlaveDeviceSearchThread t(kMasterSerial, {0, 1});
        t.setDeviceManager(manager.get());
        // Two ports give a range of 4, so the range is not simply the number of ports.
        QCOMPARE(t.progressState().progressRange, 4);
        QCOMPARE(t.progressState().dialogWidth, 560);
        QVERIFY(t.progressState().canCancel);
        QVERIFY(t.progressState().infoText.endsWith("</tr></table></body></html>"));
        QStringList progress;
        QString info;
        // The lambdas run directly in the worker thread. A queued connection would deliver
        // nothing, as this thread sits in wait() without an event loop. The local variables are
        // not read until the worker has ended.
        connect(&t, &ProgressThread::progressChanged, this,
                [&](int, const QString& text) { progress << text; }, Qt::DirectConnection);
        connect(&t, &ProgressThread::infoTextChanged, this,
                [&](const QString& text) { info = text; }, Qt::DirectConnection);
        t.start();
        t.wait();
        QCOMPARE(t.errorCode(), 0);
        // Ports are shown counted from 1, so port 0 appears as №1. It is empty, and both totals
        // stay 0.
        QVERIFY(progress.contains(QString::fromUtf8("Сканирование порта №1\n"
                                                    "Найдено устройств: всего 0, известных 0")));
        QVERIFY(progress.contains(QString::fromUtf8("Сканирование порта №2\n"
                                                    "Найдено устройств: всего 1, известных 1")));
        // Port 1 is shown as 2, and the serial column holds 0 because a tuner has none. The angle
        // brackets in the name must arrive escaped.
        QVERIFY(info.contains("<tr><td align=\"center\">2</td><td align=\"center\">0</td>"
                              "<td align=\"left\">Tuner &lt;dual&gt; (10.1)</td></tr>"));
        // Well formed, and the board kind's name is text, not markup.
        bool ok = false;
        // The parser keeps a stack of open tags and fails on a closing tag that does not match;
        // meta is left out since it has no closing tag. Escapes are decoded on the way, so an
        // unescaped name would show up as a tag called dual.
        const QByteArray cells = TestSupport::runPython(
            QStringLiteral(
                "import sys, html.parser\n"
                "class P(html.parser.HTMLParser):\n"
                "    def __init__(self):\n"
                "        super().__init__(); self.stack = []; self.cells = []; self.tags = []\n"
                "    def handle_starttag(self, tag, attrs):\n"
                "        if tag != 'meta': self.stack.append(tag)\n"
                "        self.tags.append(tag)\n"
                "        if tag == 'td': self.cells.append('')\n"
                "    def handle_endtag(self, tag):\n"
                "        if tag != 'meta': assert self.stack.pop() == tag, tag\n"
                "    def handle_data(self, data):\n"
                "        if self.stack and self.stack[-1] == 'td': self.cells[-1] += data\n"
                "p = P(); p.feed(sys.stdin.read()); p.close()\n"
                "assert not p.stack, p.stack\n"
                "assert 'dual' not in p.tags\n"
                "print('|'.join(p.cells))\n"),
            info.toUtf8(), &ok);
        QVERIFY(ok);
        QCOMPARE(QString::fromUtf8(cells.trimmed()),
                 QString::fromUtf8("Порт|№|Тип устройства|2|0|Tuner <dual> (10.1)"));
    }

    // The abort comes before the start and has to hold when the thread runs. The search still
    // reports its end, with 0 devices, and not one port is selected on the master.
    void stop_ends_the_search()
    {
        QVERIFY(plug(sim, 0, tunerMenu({"Tuner 1 settings", "Tuner 2 settings"})));
        SlaveDeviceSearchThread t(kMasterSerial, {0, 1, 2, 3, 4, 5});
        t.setDeviceManager(manager.get());
        QSignalSpy done(&t, &SlaveDeviceSearchThread::searchFinished);
        t.abort();
        t.start();
        t.wait();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 0);
        QVERIFY(t.foundDevices().isEmpty());
        QCOMPARE(sim.requestCount(MasterPortCmd::SelectPort), 0);
    }

    // Replaces the manager from init with an empty one, so the master's serial cannot be found.
    // The search ends with CHANNEL_CLOSED and still emits searchFinished, so a listener is not
    // left waiting.
    void master_missing()
    {
        manager = std::make_unique<DeviceManager>();
        int found = -1;
        auto t = search({0}, &found);
        QCOMPARE(t->errorCode(), hek_err::CHANNEL_CLOSED);
        QCOMPARE(found, 0);
    }
};

QTEST_GUILESS_MAIN(TestSlaveSearch)
#include "test_slave_search.moc"
