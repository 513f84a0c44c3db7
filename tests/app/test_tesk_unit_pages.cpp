// A Tesk unit against the simulated unit on 127.0.0.1: its port page's search makes the boards
// found its slave devices (in the device tree, and kept over a restart in "slaves"), and the
// boards' pages read and write through it from the main window. The pictures are taken
// offscreen and under xvfb-run (<build>/screenshots/tesk/<platform>/).
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/device_model.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "app/master/device_master_summary.h"
#include "app/master/tesk_master_config_page.h"
#include "core/device_error_text.h"
#include "device/io/net_io.h"
#include "device/io/serial_io.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "page_screens.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "tesk/pages/graphic_status_widget.h"
#include "tesk/pages/rf_output_board_page.h"
#include "tesk/pages/sweep_oscillator_board_page.h"
#include "tesk/units/tesk_threads.h"

namespace {

constexpr quint32 kUnit = 0x7401;
constexpr quint32 kRf = 0x7501;
constexpr quint32 kSweep = 0x7502;

QJsonObject plug(int port, quint32 serial, int kind, const char* record, const QJsonObject& fields)
{
    QJsonObject board{{"serial", int(serial)}, {"kind", kind}};
    if (record)
        board.insert(QLatin1String(record), fields);
    else
        board.insert("record", "00");  // an answer carries one byte of record at least
    return {{"cmd", "v2_board"}, {"port", port}, {"board", board}};
}

QJsonObject unplug(int port)
{
    return {{"cmd", "v2_board"}, {"port", port}, {"board", QJsonValue::Null}};
}

}  // namespace

class TestTeskUnitPages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    TestSupport::DevSim m_sim;
    ManualDeviceClock m_clock;  // the write's wait before its read-back returns at once
    std::unique_ptr<ScopedDeviceClock> m_clockScope;

    HekApplication* app() { return HekApplication::instance(); }
    DeviceManager* manager() { return app()->deviceManager; }

    Device* device(quint32 serial)
    {
        DeviceLocker lease(manager(), serial);
        return lease.device();
    }

    // The board on that port of the unit.
    Device* slave(int port) { return device(kUnit)->slaves().value(port); }

    QJsonObject lastWrite()
    {
        const QJsonArray writes = m_sim.command({{"cmd", "v2_state"}})["writes"].toArray();
        return writes.isEmpty() ? QJsonObject() : writes.last().toObject()["fields"].toObject();
    }

    bool plugBoth(bool alarm = false)
    {
        return m_sim.commandOk(plug(0, kRf, 1, "rf", {{"alarm", alarm ? 1 : 0}, {"enable", 0x15},
                                                      {"atten", 105}, {"level", 77}}))
               && m_sim.commandOk(plug(2, kSweep, 2, "sweep",
                                       {{"freq", 1750000}, {"en", 1}, {"range", 2000}, {"step", 100},
                                        {"time", 5000}, {"algo", 2}}));
    }

    // The unit's port page, made as the unit makes it; the caller deletes the pages.
    TeskUi::MasterConfigPage* portPage(QList<DevicePage*>& pages)
    {
        pages = device(kUnit)->createPages(nullptr);
        return pages.size() == 2 ? dynamic_cast<TeskUi::MasterConfigPage*>(pages[1]) : nullptr;
    }

    bool search()
    {
        QList<DevicePage*> pages;
        TeskUi::MasterConfigPage* page = portPage(pages);
        if (page)
            page->handleAction(65);
        qDeleteAll(pages);
        return page;
    }

    static QList<bool> carriers(const TeskUi::RfOutputBoardPage* page)
    {
        QList<bool> out;
        for (tcheckbox* box : page->carriers())
            out << box->isChecked();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        registerSubsystems();
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("tesk");
        o.serial = kUnit;
        o.tcpPort = -1;
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
        QVERIFY(manager()->createDevice(1345, kUnit, UdpIo::makeParams(m_sim.address(), m_sim.udpPort())));
        m_clockScope = std::make_unique<ScopedDeviceClock>(&m_clock);
    }

    void cleanupTestCase() { m_clockScope.reset(); }

    void init()
    {
        QVERIFY(m_sim.reset());
        QVERIFY(plugBoth());
    }

    // Read-only: the search alone is offered, whatever happens on the page.
    void portPageActions()
    {
        QList<DevicePage*> pages;
        TeskUi::MasterConfigPage* page = portPage(pages);
        QVERIFY(page);
        QCOMPARE(page->key(), "master_page");
        QCOMPARE(page->portCount(), 8);
        auto disabledOnes = [page] {
            QList<int> off;
            for (DevicePageAction* a : page->pageActions())
                if (!a->isEnabled())
                    off << a->type();
            return off;
        };
        QCOMPARE(disabledOnes(), (QList<int>{7, 8, 64, 128}));
        QString error;
        std::unique_ptr<DeviceAction> action(page->createAction(65, &error, nullptr));
        QVERIFY(dynamic_cast<Tesk::MasterConfigReadAction*>(action.get()));
        QCOMPARE(action->type(), 65);
        for (int type : {64, 128, 129, 7}) {
            QVERIFY(!page->createAction(type, &error, nullptr));
            QCOMPARE(error, internalErrorText(8538));
        }
        page->handleAction(65);
        page->setChanged(true);
        page->relang();
        QCOMPARE(disabledOnes(), (QList<int>{7, 8, 64, 128}));
        qDeleteAll(pages);
    }

    // Ports 0 and 2 (mask 0x0005): two slaves in the tree, kept over a restart; an empty
    // mask then removes them all.
    void searchMakesSlaves()
    {
        QList<DevicePage*> pages;
        TeskUi::MasterConfigPage* page = portPage(pages);
        QVERIFY(page);
        page->loadFromModel();
        page->handleAction(65);
        QVERIFY(!page->isChanged());
        const SlaveConfig shown = page->summaryModel()->config();
        QCOMPARE(shown.keys(), (QList<int>{0, 2}));
        qDeleteAll(pages);

        Device* unit = device(kUnit);
        QCOMPARE(unit->slaves().keys(), (QList<int>{0, 2}));
        QCOMPARE(unit->slaves().value(0)->hardwareType(), 1473);
        QCOMPARE(unit->slaves().value(2)->hardwareType(), 1409);
        QCOMPARE(unit->slaves().value(0)->serial(), kRf);
        QCOMPARE(unit->slaves().value(0)->ioParams(), OnboardNoParamsIo::makeParams(0));
        QCOMPARE(unit->slaves().value(2)->ioParams(), OnboardNoParamsIo::makeParams(2));
        {
            DeviceModel model(manager());
            DeviceItemBase* item = model.itemOf(unit);
            QVERIFY(item);
            QStandardItem* root = nullptr;
            for (int r = 0; r < item->rowCount(); ++r)
                if (item->child(r)->type() == DeviceTreeType::SlaveRoot)
                    root = item->child(r);
            QVERIFY(root);
            QCOMPARE(root->rowCount(), 2);
        }

        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        for (quint32 serial : manager()->deviceSerials())
            QVERIFY(manager()->removeDevice(serial, error));
        QCOMPARE(app()->loadSettings(error), 0);
        unit = device(kUnit);
        QVERIFY(unit);
        QCOMPARE(unit->slaves().keys(), (QList<int>{0, 2}));
        QCOMPARE(unit->slaves().value(2)->hardwareType(), 1409);
        QCOMPARE(unit->slaves().value(2)->serial(), kSweep);

        QVERIFY(m_sim.commandOk(unplug(0)));
        QVERIFY(m_sim.commandOk(unplug(2)));
        QVERIFY(search());
        QVERIFY(device(kUnit)->slaves().isEmpty());
    }

    // A board no one knows cannot become a slave: the page says so and shows what it showed.
    void unknownBoardFailsTheStore()
    {
        QVERIFY(m_sim.commandOk(plug(1, 0x7600, 9, nullptr, {})));
        QList<DevicePage*> pages;
        TeskUi::MasterConfigPage* page = portPage(pages);
        QVERIFY(page);
        page->loadFromModel();
        const SlaveConfig before = page->summaryModel()->config();
        TestSupport::BoxScript boxes;
        page->handleAction(65);
        QCOMPARE(boxes.texts(), QStringList{internalErrorText(8537)});
        QCOMPARE(page->summaryModel()->config(), before);
        qDeleteAll(pages);
    }

    // From the main window: the search, then each board selected in the tree, read, changed,
    // written and read again; leaving a changed page asks, and Yes writes it.
    void endToEnd()
    {
        QVERIFY(search());
        Device* rfBoard = slave(0);
        Device* sweepBoard = slave(2);
        QVERIFY(rfBoard && sweepBoard);
        TestSupport::PageScreen screen(rfBoard, QStringLiteral("ru"));
        auto* rf = screen.show<TeskUi::RfOutputBoardPage>("rf_output_page");
        QVERIFY(rf);
        rf->handleAction(64);
        QCOMPARE(carriers(rf), (QList<bool>{true, false, true, false, true, false, false}));
        QCOMPARE(rf->attenuation()->value(), 10.5);
        rf->carriers()[1]->click();
        rf->attenuation()->setValue(20.0);
        rf->handleAction(128);
        QCOMPARE(lastWrite(), (QJsonObject{{"alarm", 0}, {"enable", 0x17}, {"atten", 200},
                                           {"level", 77}}));
        rf->handleAction(64);
        QCOMPARE(carriers(rf), (QList<bool>{true, true, true, false, true, false, false}));

        DeviceModel* model = screen.window().deviceModel();
        screen.window().deviceTree()->setCurrentIndex(model->itemOf(sweepBoard)->index());
        auto* sweep = screen.show<TeskUi::SweepOscillatorBoardPage>("sweep_ocs_page");
        QVERIFY(sweep);
        sweep->handleAction(64);
        QCOMPARE(sweep->frequency()->value(), 1750000);
        QVERIFY(sweep->shapes()[2]->isChecked());
        sweep->frequency()->setValue(2000000);
        sweep->handleAction(128);
        QCOMPARE(lastWrite()["freq"].toInt(), 2000000);
        sweep->handleAction(64);
        QCOMPARE(sweep->frequency()->value(), 2000000);
        sweep->dwell()->setValue(777);
        QVERIFY(sweep->isChanged());

        TestSupport::BoxScript boxes({"yes"});
        screen.window().deviceTree()->setCurrentIndex(model->itemOf(rfBoard)->index());
        QTRY_COMPARE(boxes.texts().size(), 1);
        QCOMPARE(lastWrite()["time"].toInt(), 777);
        QVERIFY(screen.show<TeskUi::RfOutputBoardPage>("rf_output_page"));
    }

    // The port page after a search, and both board pages read from the simulator: the RF
    // board with its alarm, the sweep oscillator without.
    void shots_data() { TestSupport::languageRows(); }
    void shots()
    {
        QFETCH(QString, language);
        QVERIFY(plugBoth(true));
        QVERIFY(search());
        {
            TestSupport::PageScreen screen(device(kUnit), language);
            auto* page = screen.show<TeskUi::MasterConfigPage>("master_page");
            QVERIFY(page);
            page->loadFromModel();
            screen.shoot(QStringLiteral("tesk"), QStringLiteral("unit_ports"));
        }
        {
            TestSupport::PageScreen screen(slave(0), language);
            auto* page = screen.show<TeskUi::RfOutputBoardPage>("rf_output_page");
            QVERIFY(page);
            page->handleAction(64);
            QCOMPARE(page->lamp()->status(), GraphicStatusWidget::Alarm);
            // The attenuation beside the carriers when there is room, below them otherwise.
            const auto* carriers = page->carriers().first()->parentWidget();
            const auto* attenuation = page->attenuation()->parentWidget();
            TestSupport::verifyBesideOrBelow(page, carriers, attenuation);
            screen.shoot(QStringLiteral("tesk"), QStringLiteral("rf_output_alarm"));
            screen.window().resize(1400, 900);
            QVERIFY(TestSupport::verifyBesideOrBelow(page, carriers, attenuation));
            screen.shootAt(QSize(1400, 900), QStringLiteral("tesk"),
                           QStringLiteral("rf_output_wide"));
        }
        {
            TestSupport::PageScreen screen(slave(2), language);
            auto* page = screen.show<TeskUi::SweepOscillatorBoardPage>("sweep_ocs_page");
            QVERIFY(page);
            page->handleAction(64);
            QCOMPARE(page->lamp()->status(), GraphicStatusWidget::Ok);
            screen.shoot(QStringLiteral("tesk"), QStringLiteral("sweep_ok"));
        }
    }

    void underXvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        for (const char* language : {"ru", "en", "uk"})
            for (const char* name : {"unit_ports", "rf_output_alarm", "rf_output_wide", "sweep_ok"})
                QVERIFY2(QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/tesk/xcb/") +
                                       QLatin1String(name) + QLatin1Char('_') +
                                       QLatin1String(language) + QStringLiteral(".png")),
                         name);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestTeskUnitPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tesk_unit_pages.moc"
