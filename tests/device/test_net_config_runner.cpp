/*
 * Runs the network configuration action on a device through a dialog runner whose worker threads
 * are replaced by fakes. One runner serves every test: its callbacks create a fake read, take the
 * config out of it, or create a fake write. Tests set readCode or writeCode before runAction,
 * because the callbacks look at them when they create a worker. What the runner passed in comes
 * back through serialSeen and followSeen.
 */
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include "core/error_codes.h"
#include "core/progress_thread.h"
#include "device/control_port_config_action.h"
#include "device/device.h"
#include "device/net_config_runner.h"

namespace {

class FakeRead : public ProgressThread
{
public:
    explicit FakeRead(int code) : m_code(code) {}
    // A nonzero code leaves config as constructed, which the failing read test relies on.
    void run() override
    {
        if (m_code)
            setError(m_code, QStringLiteral("read failed"));
        else
            config.ip.fromString(QStringLiteral("10.9.8.7"));
    }
    ControlPortConfig config;
    int m_code;
};

class FakeWrite : public ProgressThread
{
public:
    FakeWrite(ControlPortConfig* target, bool follow, int code)
        : target(target), follow(follow), m_code(code)
    {
    }
    void run() override
    {
        seen = target->ip.toString();
        if (m_code)
            setError(m_code, QStringLiteral("write failed"));
    }
    // Borrowed, so the config has to outlive run().
    ControlPortConfig* target;
    bool follow;
    QString seen;
    int m_code;
};

class Plain : public Device
{
public:
    Plain() : Device(65, 321, nullptr) {}
    const char* typeId() const override { return "plain"; }
};

// Message boxes that the failing dialogs show are answered at once.
void closeMessageBoxes()
{
    // Timers keep firing inside the nested event loop of a modal dialog, so this one can close a
    // box while the test is blocked in runAction.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A ProgressDialog can be the active modal widget too and must not be ended from here.
        if (box && !box->inherits("ProgressDialog"))
            box->done(QDialog::Accepted);
    });
    timer->start(20);
}

}  // namespace

class TestNetConfigRunner : public QObject
{
    Q_OBJECT

    int readCode = 0;
    int writeCode = 0;
    quint32 serialSeen = 0;
    bool followSeen = false;

private Q_SLOTS:
    void initTestCase()
    {
        closeMessageBoxes();
        // Registered by address, so it has to outlive this method; the lambdas also capture the
        // test object.
        static NetConfigDialogRunner runner(
            [this](quint32 serial) -> ProgressThread* {
                serialSeen = serial;
                return new FakeRead(readCode);
            },
            [](ProgressThread* t) { return static_cast<FakeRead*>(t)->config; },
            [this](quint32 serial, ControlPortConfig* config, bool follow) -> ProgressThread* {
                serialSeen = serial;
                followSeen = follow;
                return new FakeWrite(config, follow, writeCode);
            });
        Device::setNetConfigRunner(&runner);
    }
    void cleanupTestCase() { Device::setNetConfigRunner(nullptr); }

    void read_fills_the_action()
    {
        readCode = 0;
        Plain dev;
        ControlPortConfigAction action(DeviceAction::Poll);
        QCOMPARE(dev.runAction(&action), 0);
        // 321 is the second argument that Plain passes to Device.
        QCOMPARE(serialSeen, 321u);
        QCOMPARE(action.config().ip.toString(), QStringLiteral("10.9.8.7"));
        QVERIFY(dev.actionFinished(&action, true));
    }

    void failed_read_is_no_success()
    {
        readCode = hek_err::REPLY_TIMEOUT;
        Plain dev;
        ControlPortConfigAction action(DeviceAction::Poll);
        // The dialog ends rejected after showing the error.
        QCOMPARE(dev.runAction(&action), 0x1F400CA);
        // FakeRead sets this address only on success, so finding it here would mean a failed read
        // was taken as good.
        QVERIFY(action.config().ip.toString() != QStringLiteral("10.9.8.7"));
    }

    void write_returns_the_worker_code_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::newRow("128 ok") << 128 << 0;
        QTest::newRow("129 ok") << 129 << 0;
        QTest::newRow("128 failed") << 128 << int(hek_err::NO_CONNECTION);
    }
    void write_returns_the_worker_code()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        writeCode = code;
        Plain dev;
        ControlPortConfig config;
        config.ip.fromString(QStringLiteral("172.16.0.5"));
        ControlPortConfigAction action(type, config);
        action.setConnIoChanges(0);
        // Unlike the failed read above, a failed write has to hand back the worker's own code.
        QCOMPARE(dev.runAction(&action), code);
        QCOMPARE(followSeen, false);
    }
};

QTEST_MAIN(TestNetConfigRunner)
#include "test_net_config_runner.moc"
