/*
 * Runs two search dialogs through their modal loops and checks how they end and what they leave
 * behind. The device dialog gets a real search thread working inside a network namespace of the
 * test's own, the slave dialog a fake thread with scripted findings. Since exec() blocks the test,
 * a poll timer or a signal handler acts from within the loop: it watches the progress state, notes
 * what the dialog looks like and presses a button. The searchFinished signal is connected to
 * onEndSearch before exec(), as that brings the dialog its count.
 */
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

#include "device/widgets/device_search_dialog.h"
#include "core/progress_controller.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/search/device_search_thread.h"
#include "device/io/net_io.h"
#include "gui_base/tpushbutton.h"
#include "support/netlab.h"
#include "support/netns_scope.h"

namespace {

// Has to equal the hardware_type in the JSON given to MultiSim, so that the simulated boards match
// the creator registered in initTestCase().
constexpr int kSimType = 321;
// Shorter listening windows than the program's.
const DeviceSearchThread::Timing kFastSearch{200, 100};

class SimKind : public DeviceMixinFullT<SimKind>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<SimKind>::DeviceMixinFullT;
    static const char* classTypeId() { return "t-sim"; }
    static QString classTypeName() { return QStringLiteral("Sim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

// Stands in for the search of the boards behind a master's ports: "finds" one board per
// port until it runs out of ports or is interrupted, then reports the count.
class FakeSlaveSearch : public ProgressThread
{
    Q_OBJECT

public:
    explicit FakeSlaveSearch(int ports) : m_ports(ports)
    {
        // The progress state is filled in here, not in run(), so it is complete by the time a
        // dialog receives the thread.
        m_progressState.canCancel = true;
        m_progressState.progressRange = ports;
        m_progressState.progressText = QStringLiteral("Поиск");
    }

    // Atomic because run() writes it in the worker thread while the test reads it from its own.
    std::atomic<int> found{0};

signals:
    void boardFound(int count);
    void searchFinished(int found);

protected:
    // With 8 ports and a stop after the second board, the waiting loop ends, the outer condition
    // fails before a third pass and 2 is reported. With 0 ports the body never runs and 0 is
    // reported at once. With more than two ports each board is followed by a wait of up to 200
    // steps of 5 ms, about a second, which gives the test time to react.
    void run() override
    {
        for (int port = 0; port < m_ports && !isStopRequested(); ++port) {
            QThread::msleep(30);
            found = port + 1;
            setProgressValue(port + 1);
            emit boardFound(found);
            // Wait for the test to look at it (and perhaps interrupt).
            for (int i = 0; i < 200 && !isStopRequested() && m_ports > 2; ++i)
                QThread::msleep(5);
        }
        // Sent after a stop as well, so an interrupted search still delivers its count to the
        // dialog.
        emit searchFinished(found);
    }

private:
    int m_ports;
};

}  // namespace

class TestSearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DeviceFactory::instance().registerCreator(kSimType, new DeviceCreatorFullT<SimKind, kSimType>, false);
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
    }

    // Calls onEndSearch() directly, without a thread running or exec(). A negative result such as
    // -3 counts as nothing found: foundCount() is 0 and the add button stays off, while 2 turns it
    // on.
    void buttons()
    {
        DeviceSearchThread thread(kFastSearch);
        DeviceSearchDialog dialog(&thread, QStringLiteral("Поиск устройств"));
        QCOMPARE(dialog.addButton()->text(), QStringLiteral("Добавить"));
        QVERIFY(!dialog.addButton()->isEnabled());
        dialog.onEndSearch(-3);
        QCOMPARE(dialog.foundCount(), 0);
        QVERIFY(!dialog.addButton()->isEnabled());
        dialog.onEndSearch(2);
        QVERIFY(dialog.addButton()->isEnabled());
        FakeSlaveSearch slaves(1);
        SlaveDeviceSearchDialog slaveDialog(&slaves, QStringLiteral("Поиск"));
        QCOMPARE(slaveDialog.interruptButton()->text(), QStringLiteral("Прервать"));
        QVERIFY(slaveDialog.interruptButton()->isEnabled());
        slaveDialog.onEndSearch(1);
        QVERIFY(!slaveDialog.interruptButton()->isEnabled());
    }

    void networkNothingFound()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        // Entered before the search starts: on Linux a new thread inherits the network namespace
        // of the thread that starts it.
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        DeviceSearchThread thread(kFastSearch);
        DeviceSearchDialog dialog(&thread, QStringLiteral("Поиск устройств"));
        connect(&thread, &DeviceSearchThread::searchFinished, &dialog, &DeviceSearchDialog::onEndSearch);
        QElapsedTimer clock;
        clock.start();
        // Nothing found: the dialog closes by itself, as accepted, and the caller reports it.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // A generous upper bound, there to catch a search that drags on rather than to measure
        // one.
        QVERIFY(clock.elapsed() < 30000);
        QCOMPARE(dialog.foundCount(), 0);
        QVERIFY(thread.takeFoundDevices().empty());
    }

    void networkFound()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"serial": 1002, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        DeviceSearchThread thread(kFastSearch);
        DeviceSearchDialog dialog(&thread, QStringLiteral("Поиск устройств"));
        connect(&thread, &DeviceSearchThread::searchFinished, &dialog, &DeviceSearchDialog::onEndSearch);
        bool stayedOpen = false;
        bool addEnabled = false;
        // Started before exec(), because the test does not get control back until the dialog
        // closes; the ticks are delivered by the dialog's own event loop.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (dialog.progressController()->state() != ProgressController::Done)
                return;
            // Stopped before the click, so that no later tick presses the button again.
            poll.stop();
            // Noted in the handler and checked after exec(): once the dialog is accepted it is
            // hidden, and a failing QVERIFY in here would leave just the lambda, not the test.
            stayedOpen = dialog.isVisible();
            addEnabled = dialog.addButton()->isEnabled();
            dialog.addButton()->click();
        });
        poll.start();
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayedOpen);
        QVERIFY(addEnabled);
        QCOMPARE(dialog.foundCount(), 2);
        const DeviceManager::OwnedDeviceMap found = thread.takeFoundDevices();
        QList<quint32> serials;
        for (const auto& [serial, device] : found)
            serials << serial;
        // Relies on the map handing out its serials in ascending order, not in the order in which
        // the boards answered.
        QCOMPARE(serials, (QList<quint32>{1001, 1002}));
    }

    void networkFoundThenClosed()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1003, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        DeviceSearchThread thread(kFastSearch);
        DeviceSearchDialog dialog(&thread, QStringLiteral("Поиск устройств"));
        connect(&thread, &DeviceSearchThread::searchFinished, &dialog, &DeviceSearchDialog::onEndSearch);
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (dialog.progressController()->state() == ProgressController::Done) {
                poll.stop();
                dialog.close();  // the window's close button: nothing is added
            }
        });
        poll.start();
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.foundCount(), 1);
        // Rejecting the dialog does not discard the result: the thread still holds the one device
        // until it is taken.
        QCOMPARE(thread.takeFoundDevices().size(), size_t(1));
    }

    void slaveSearchInterruptedAfterTwo()
    {
        // More than two ports, so that run() pauses after each board and the click can arrive
        // before the third is found.
        FakeSlaveSearch thread(8);
        SlaveDeviceSearchDialog dialog(&thread, QStringLiteral("Поиск подчинённых устройств"));
        connect(&thread, &FakeSlaveSearch::searchFinished, &dialog, &SlaveDeviceSearchDialog::onEndSearch);
        // The signal is emitted in the worker thread. With the dialog as context the lambda is
        // queued to the dialog's thread, where touching its button is allowed.
        connect(&thread, &FakeSlaveSearch::boardFound, &dialog, [&](int count) {
            if (count == 2)
                dialog.interruptButton()->click();
        });
        bool open = false;
        bool add = false;
        bool interruptOff = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            // A search that was stopped ends in Interrupted, not Done; polling for Done here would
            // keep exec() waiting.
            if (dialog.progressController()->state() != ProgressController::Interrupted)
                return;
            poll.stop();
            open = dialog.isVisible();
            add = dialog.addButton()->isEnabled();
            interruptOff = !dialog.interruptButton()->isEnabled();
            dialog.addButton()->click();
        });
        poll.start();
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(open);
        QVERIFY(add);
        QVERIFY(interruptOff);
        QCOMPARE(dialog.foundCount(), 2);
        // Equal to the dialog's count, so the worker went no further than the second board after
        // the click.
        QCOMPARE(thread.found.load(), 2);
    }

    void slaveSearchNothing()
    {
        FakeSlaveSearch thread(0);
        SlaveDeviceSearchDialog dialog(&thread, QStringLiteral("Поиск"));
        connect(&thread, &FakeSlaveSearch::searchFinished, &dialog, &SlaveDeviceSearchDialog::onEndSearch);
        // Here an empty result closes the dialog as rejected, while the device dialog in
        // networkNothingFound() closes as accepted.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void slaveSearchFinishedWithBoards()
    {
        // Two ports are below the fake's threshold for pausing, so the search runs to its end in
        // roughly 60 ms and the state becomes Done.
        FakeSlaveSearch thread(2);
        SlaveDeviceSearchDialog dialog(&thread, QStringLiteral("Поиск"));
        connect(&thread, &FakeSlaveSearch::searchFinished, &dialog, &SlaveDeviceSearchDialog::onEndSearch);
        QTimer poll;
        poll.setInterval(20);
        bool open = false;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (dialog.progressController()->state() != ProgressController::Done)
                return;
            poll.stop();
            open = dialog.isVisible();
            dialog.addButton()->click();
        });
        poll.start();
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(open);
    }
};

QTEST_MAIN(TestSearchDialogs)
#include "test_search_dialogs.moc"
