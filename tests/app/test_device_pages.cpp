/*
 * Tests the pages of a device and the views that hold them: running page actions, leaving a page
 * with unsaved changes, polling when pages open, restoring the active tab and letting go of a
 * removed device. FakeDevice answers actions with scripted result codes, ScriptPage decides what
 * action is created and logs its calls, and BoxScript answers message boxes, so a test compares
 * the order of events with a table. An action runs from handleAction or canLeave through
 * createAction and the device's runAction to actionDone or actionFailed. The page policy is a
 * global setting, which init() puts back to 0 before each test.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/devices/device_model.h"
#include "device/widgets/device_page.h"
#include "device/widgets/device_prop_widget.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "device/widgets/control_port_config_widget.h"
#include "app/netconfig/device_page_hooks.h"
#include "device/widgets/device_network_page.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "app/startup/hek_application.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/model/unsupported_device.h"
#include "support/box_script.h"

namespace {

// Result code for an action that the device does not handle. A button press reports it as an
// internal error, while canLeave() takes it to mean that there is nothing to write.
constexpr int kNotHandled = 0x1F400C9;
// Stands for any real device failure in these tests. The event log prints it in hex, as "1f4001a".
constexpr int kTimeout = 0x1F4001A;

class FakeAction : public DeviceAction
{
public:
    explicit FakeAction(int type) : DeviceAction(type) {}
    const char* name() const override { return "fake"; }
};

// A device whose actions answer scripted codes and which records what the pages asked.
class FakeDevice : public Device
{
public:
    explicit FakeDevice(int type = 321, quint32 serial = 77) : Device(type, serial) {}

    // Builds the pages when a widget asks for them. Left unset, the device has no pages.
    std::function<QList<DevicePage*>(QWidget*)> makePages;
    QList<int> codes;                       // runAction results in order; 0 when used up
    QList<int> runs;                        // types run
    QList<QPair<int, bool>> finished;       // actionFinished(type, executed)

    QList<DevicePage*> createPages(QWidget* parent) override
    {
        return makePages ? makePages(parent) : QList<DevicePage*>{};
    }
    // Logs the type first, so runs also shows actions that fail. Type 0 goes to the base and does
    // not use up a scripted code; for the others an empty list answers 0, which is success.
    int runAction(DeviceAction* action) override
    {
        runs << action->type();
        // The base answers what a device answers for an action nobody handles.
        if (action->type() == 0)
            return Device::runAction(action);
        return codes.isEmpty() ? 0 : codes.takeFirst();
    }
    // Logs the call and does not pass it to the base, so finished holds exactly what the page code
    // reported.
    bool actionFinished(DeviceAction* action, bool executed) override
    {
        finished << qMakePair(action->type(), executed);
        return true;
    }
    const char* typeId() const override { return "fake"; }

    // Reads the time of the last successful read for a page key from the device settings.
    // copySettingsNode returns a copy that the caller frees, so the value is taken into a QString
    // before tree_free. A missing entry gives an empty string.
    QString lastUpdate(const char* key) const
    {
        tree_node* node = copySettingsNode("last_update");
        const QString value = QString::fromUtf8(tree_node_child_value(node, key));
        tree_free(node);
        return value;
    }
};

// Gives the manager a device that slaves can be attached to, on one of four ports.
class FakeMaster : public FakeDevice
{
public:
    using FakeDevice::FakeDevice;
    bool isMaster() const override { return true; }
    int slavePortCount() const override { return 4; }
};

// How the scripted page answers createAction.
enum CreateMode { MakeAction, NullWithText, NullEmpty, MakeNone };

// Page whose createAction follows a script and which logs its calls in events. The tests compare
// the whole log, so logging another call changes the expected lists.
class ScriptPage : public DevicePage
{
public:
    ScriptPage(Device* device, const QByteArray& key, QWidget* parent = nullptr)
        : DevicePage(device, parent), focusEdit(new QLineEdit(this)), m_key(key)
    {
        // The second argument of addPageAction puts an action on the left of the button row.
        // Actions are listed as 64, 5, 128, but the buttons appear as 5, 64, 128.
        addPageAction(64);
        addPageAction(5, true);
        addPageAction(128);
    }

    CreateMode mode = MakeAction;
    QString errorText;
    bool giveFocus = false;
    QStringList events;
    QLineEdit* focusEdit;

    // Returns a pointer into m_key, so it stays good only as long as the page lives.
    const char* key() const override { return m_key.constData(); }
    QString title() const override { return QString::fromLatin1(m_key).toUpper(); }
    void onEnter() override { events << QStringLiteral("enter"); }
    void onLeave() override { events << QStringLiteral("leave"); }
    void storeToModel() override { events << QStringLiteral("store"); }
    void loadFromModel() override { events << QStringLiteral("load"); }
    void localAction(int type) override { events << QStringLiteral("local:%1").arg(type); }
    // Gives the four possible answers. An action is run; null with a text is a refused entry whose
    // text is shown; null without a text is an internal error for a button but a silent cancel for
    // canLeave(); DeviceActionNone means that there is nothing to run.
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override
    {
        events << QStringLiteral("create:%1").arg(type);
        switch (mode) {
        case MakeAction:
            return new FakeAction(type);
        case NullWithText:
            *error = errorText;
            // A page may name the widget at fault, which should then receive the focus.
            if (giveFocus)
                *focus = focusEdit;
            return nullptr;
        case NullEmpty:
            return nullptr;
        case MakeNone:
            return new DeviceActionNone;
        }
        return nullptr;
    }
    // Logs and then calls the base, so the page's normal handling of a success takes part in the
    // tests.
    void actionDone(DeviceAction* action) override
    {
        events << QStringLiteral("done:%1").arg(action->type());
        DevicePage::actionDone(action);
    }
    // Logs only and leaves the base out. The code is written in hex so that the tables can be
    // matched with the constants above.
    void actionFailed(DeviceAction* action, int code) override
    {
        events << QStringLiteral("failed:%1:%2").arg(action->type()).arg(code, 0, 16);
    }

private:
    QByteArray m_key;
};

// A page that keeps the base's createAction.
class PlainPage : public DevicePage
{
public:
    using DevicePage::DevicePage;
};

// Changes the application-wide setting, which would otherwise carry over into later tests.
void setPolicy(int policy)
{
    AppSettings::instance()->page_policy = policy;
}

}  // namespace

class TestDevicePages : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy needs the registered type to store the Device* argument of deviceChanged.
    void initTestCase() { qRegisterMetaType<Device*>(); }
    // Runs before every test function and every data row. Policy 0 opens pages without polling, so
    // the tests that need a poll set their own.
    void init() { setPolicy(0); }

    // An empty text is a valid expectation: types 6, 7, 65 and 129 have no caption.
    void buttonTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");  // the store's standard icon, -1 for none
        QTest::newRow("defaults") << 5 << "По умолчанию" << 2;
        QTest::newRow("info") << 6 << "" << 7;
        QTest::newRow("file") << 7 << "" << -1;
        QTest::newRow("poll") << 64 << "Опросить устройство" << 3;
        QTest::newRow("slaves") << 65 << "" << -1;
        QTest::newRow("write") << 128 << "Загрузить в устройство" << 4;
        QTest::newRow("write on leave") << 129 << "" << -1;
        QTest::newRow("reflash") << 131 << "Перепрошить" << -1;
    }

    void buttonTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QCOMPARE(DevicePageAction::textForType(type), text);
        DevicePageAction action(type, false, false);
        QCOMPARE(action.text(), text);
        action.setText(QStringLiteral("другое"));
        // relang() sets the caption from the type again and so throws away a text set by hand.
        action.relang();
        QCOMPARE(action.text(), text);
        if (icon < 0) {
            QVERIFY(action.icon().isNull());
        } else {
            // Icons can't be compared directly, so both are drawn at 16x16 and compared as images.
            // The check for null before that keeps two missing icons from counting as a match.
            const QIcon expected = ticon_store::instance().std_icon(icon);
            QVERIFY(!expected.isNull());
            QCOMPARE(action.icon().pixmap(16, 16).toImage(), expected.pixmap(16, 16).toImage());
        }
    }

    // Left actions before the stretch, the others after it, each in list order.
    void buttonRow()
    {
        FakeDevice dev;
        auto* page = new ScriptPage(&dev, "p");
        DevicePropertyPage tab(page);
        // findChildren returns the buttons in child order, which is the order in which the row is
        // expected to be built, not the order of the page's action list.
        const QList<QPushButton*> buttons = tab.findChildren<QPushButton*>();
        QStringList texts;
        for (QPushButton* b : buttons)
            texts << b->text();
        QCOMPARE(texts, (QStringList{"По умолчанию", "Опросить устройство", "Загрузить в устройство"}));
        for (QPushButton* b : buttons) {
            QVERIFY(b->autoDefault());
            QCOMPARE(b->iconSize(), QSize(16, 16));
        }
        // A click goes through handleAction with the action's type.
        buttons.at(0)->click();
        // Type 5 goes to localAction and never reaches the device, which is why the next check
        // finds 64 alone in runs.
        QCOMPARE(page->events.last(), QStringLiteral("local:5"));
        buttons.at(1)->click();
        QCOMPARE(dev.runs, QList<int>{64});
    }

    // "finished" tells whether the device heard of a completed action, "lastUpdate" whether a read
    // time was stored, and "changedAfter" whether unsaved edits remain. Reads (64 and 65) ask
    // before they discard edits; a write (128) does not ask, since it uses them.
    void handleAction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("lastUpdate");
        QTest::addColumn<bool>("changedAfter");

        const QString discard = QStringLiteral("Все текущие изменения будут потеряны.\nВсё равно продолжить?");
        // Loading defaults alters the fields but sends nothing, so the changed flag stays set.
        QTest::newRow("defaults, changed: no question")
            << 5 << true << QStringList{} << int(MakeAction) << 0 << QStringList{}
            << QStringList{"local:5"} << false << false << true;
        QTest::newRow("poll") << 64 << false << QStringList{} << int(MakeAction) << 0 << QStringList{}
                              << QStringList{"create:64", "done:64"} << true << true << false;
        // Answering No ends the action before createAction, hence the empty event list.
        QTest::newRow("poll, changed, No") << 64 << true << QStringList{"no"} << int(MakeAction) << 0
                                           << QStringList{discard} << QStringList{} << false << false << true;
        QTest::newRow("poll, changed, Yes") << 64 << true << QStringList{"yes"} << int(MakeAction) << 0
                                            << QStringList{discard} << QStringList{"create:64", "done:64"}
                                            << true << true << false;
        // Type 65 has no button on ScriptPage, yet handleAction accepts it and treats it as a
        // read: the read time is stored.
        QTest::newRow("slave search reads") << 65 << false << QStringList{} << int(MakeAction) << 0
                                            << QStringList{} << QStringList{"create:65", "done:65"} << true
                                            << true << false;
        // A write clears the changed flag but leaves the last read time alone.
        QTest::newRow("write, changed: no question")
            << 128 << true << QStringList{} << int(MakeAction) << 0 << QStringList{}
            << QStringList{"create:128", "done:128"} << true << false << false;
        QTest::newRow("refused entry") << 128 << true << QStringList{} << int(NullWithText) << 0
                                       << QStringList{"Недопустимый IP-адрес"} << QStringList{"create:128"}
                                       << false << false << true;
        QTest::newRow("no action, no text") << 128 << false << QStringList{} << int(NullEmpty) << 0
                                            << QStringList{"Внутренняя ошибка программы 50976"}
                                            << QStringList{"create:128"} << false << false << false;
        // Nothing to run is not an error for a button: no box, no "done" and no report to the
        // device.
        QTest::newRow("nothing to run") << 128 << false << QStringList{} << int(MakeNone) << 0
                                        << QStringList{} << QStringList{"create:128"} << false << false
                                        << false;
        // The internal error box replaces the call to actionFailed, unlike the device error in the
        // next row.
        QTest::newRow("not handled") << 64 << false << QStringList{} << int(MakeAction) << kNotHandled
                                     << QStringList{"Внутренняя ошибка программы 3964"}
                                     << QStringList{"create:64"} << false << false << false;
        QTest::newRow("device error") << 64 << false << QStringList{} << int(MakeAction) << kTimeout
                                      << QStringList{} << QStringList{"create:64", "failed:64:1f4001a"}
                                      << false << false << false;
        // After a failed write the edits must still count as unsaved, otherwise the page could be
        // left without a question.
        QTest::newRow("write error keeps changes")
            << 128 << true << QStringList{} << int(MakeAction) << kTimeout << QStringList{}
            << QStringList{"create:128", "failed:128:1f4001a"} << false << false << true;
    }

    // Runs one action on a fresh device and page and compares everything it leaves behind: boxes,
    // page events, reports to the device, the read time and the changed flag.
    void handleAction()
    {
        QFETCH(int, type);
        QFETCH(bool, changed);
        QFETCH(QStringList, answers);
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, events);
        QFETCH(bool, finished);
        QFETCH(bool, lastUpdate);
        QFETCH(bool, changedAfter);

        FakeDevice dev;
        dev.codes = {code};
        ScriptPage page(&dev, "p");
        page.show();
        page.mode = CreateMode(mode);
        page.errorText = QStringLiteral("Недопустимый IP-адрес");
        page.giveFocus = true;
        page.setChanged(changed);
        // Focus can be checked only in an active window, so the refused-entry row waits for
        // activation before the action runs.
        if (mode == NullWithText) {
            page.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page));
        }
        TestSupport::BoxScript script(answers);
        page.handleAction(type);
        QCOMPARE(script.texts(), boxes);
        QCOMPARE(page.events, events);
        QCOMPARE(dev.finished.isEmpty(), !finished);
        if (finished)
            QCOMPARE(dev.finished.first(), qMakePair(type, true));
        QCOMPARE(!dev.lastUpdate("p").isEmpty(), lastUpdate);
        if (lastUpdate) {
            // The read time must parse as an ISO date and lie within five seconds of now.
            const QDateTime stamp = QDateTime::fromString(dev.lastUpdate("p"), Qt::ISODate);
            QVERIFY(stamp.isValid());
            QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 5);
            // The stored time is local and carries no offset such as "+03:00".
            QVERIFY(!dev.lastUpdate("p").contains(QLatin1Char('+')));
        }
        QCOMPARE(page.isChanged(), changedAfter);
        if (mode == NullWithText)
            QCOMPARE(page.focusWidget(), page.focusEdit);
    }

    // The base createAction refuses with its own internal error. handleAction must show that same
    // text in a box and not run anything on the device.
    void baseCreateAction()
    {
        FakeDevice dev;
        PlainPage page(&dev);
        QString error;
        QWidget* focus = nullptr;
        QVERIFY(!page.createAction(64, &error, &focus));
        QCOMPARE(error, QStringLiteral("Внутренняя ошибка программы 6590"));
        TestSupport::BoxScript script;
        page.handleAction(64);
        QCOMPARE(script.texts(), QStringList{"Внутренняя ошибка программы 6590"});
        QVERIFY(dev.runs.isEmpty());
        QCOMPARE(QByteArray(page.key()), QByteArray("void_device_page"));
        QCOMPARE(page.title(), QStringLiteral("X"));
    }

    // Three calls give two signals, because setting the flag to the value it already has is
    // silent.
    void pageChangedSignal()
    {
        FakeDevice dev;
        PlainPage page(&dev);
        QSignalSpy spy(&page, &DevicePage::pageChanged);
        page.setChanged();
        page.setChanged(true);
        page.setChanged(false);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    // Two questions: save before leaving, and keep the settings after a failed write.
    void canLeave_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("finished");
        QTest::addColumn<int>("boxCount");

        QTest::newRow("clean") << false << QStringList{} << int(MakeAction) << 0 << true
                               << QStringList{"leave"} << "" << 0;
        QTest::newRow("No") << true << QStringList{"no"} << int(MakeAction) << 0 << true
                            << QStringList{"leave"} << "" << 1;
        QTest::newRow("Cancel") << true << QStringList{"cancel"} << int(MakeAction) << 0 << false
                                << QStringList{} << "" << 1;
        // Leaving writes with type 129, not with the button's 128. The "leave" event comes last,
        // after the write is done.
        QTest::newRow("Yes, written") << true << QStringList{"yes"} << int(MakeAction) << 0 << true
                                      << QStringList{"create:129", "done:129", "leave"} << "129:1" << 1;
        // The second box shows the page's error text, and the page is not left.
        QTest::newRow("Yes, refused entry") << true << QStringList{"yes"} << int(NullWithText) << 0
                                            << false << QStringList{"create:129"} << "" << 2;
        // Null without a text cancels the leaving silently, while a button press on the same
        // answer shows an internal error.
        QTest::newRow("Yes, cancelled entry") << true << QStringList{"yes"} << int(NullEmpty) << 0
                                              << false << QStringList{"create:129"} << "" << 1;
        // The not-handled code lets the page be left. Nothing is reported as finished, so the
        // changed flag stays set.
        QTest::newRow("Yes, nothing to write") << true << QStringList{"yes"} << int(MakeAction)
                                               << kNotHandled << true
                                               << QStringList{"create:129", "leave"} << "" << 1;
        // Yes to the second question keeps the settings in the program: "done" follows "failed",
        // and the device is told executed = false.
        QTest::newRow("Yes, failed, keep") << true << QStringList{"yes", "yes"} << int(MakeAction)
                                           << kTimeout << true
                                           << QStringList{"create:129", "failed:129:1f4001a", "done:129", "leave"}
                                           << "129:0" << 2;
        // No to the second question drops the write. The page is left without "done" and with no
        // report to the device.
        QTest::newRow("Yes, failed, drop") << true << QStringList{"yes", "no"} << int(MakeAction)
                                           << kTimeout << true
                                           << QStringList{"create:129", "failed:129:1f4001a", "leave"} << ""
                                           << 2;
        QTest::newRow("Yes, failed, stay") << true << QStringList{"yes", "cancel"} << int(MakeAction)
                                           << kTimeout << false
                                           << QStringList{"create:129", "failed:129:1f4001a"} << "" << 2;
    }

    // Calls canLeave() once with scripted answers. The number of boxes separates a silent outcome
    // from one that asked or complained a second time.
    void canLeave()
    {
        QFETCH(bool, changed);
        QFETCH(QStringList, answers);
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(bool, result);
        QFETCH(QStringList, events);
        QFETCH(QString, finished);
        QFETCH(int, boxCount);

        FakeDevice dev;
        dev.codes = {code};
        ScriptPage page(&dev, "p");
        page.mode = CreateMode(mode);
        page.errorText = QStringLiteral("Недопустимая маска подсети");
        page.setChanged(changed);
        TestSupport::BoxScript script(answers);
        QCOMPARE(page.canLeave(), result);
        QCOMPARE(page.events, events);
        // All reports are joined into one text, so an unexpected second report would break the
        // comparison as well.
        QString done;
        for (const auto& f : dev.finished)
            done += QStringLiteral("%1:%2").arg(f.first).arg(int(f.second));
        QCOMPARE(done, finished);
        QCOMPARE(script.texts().size(), boxCount);
        if (changed) {
            QCOMPARE(script.texts().first(),
                     QStringLiteral("Настройки устройства были изменены.\nПопытаться сохранить настройки?"));
        }
        if (boxCount == 2 && mode == MakeAction) {
            QCOMPARE(script.texts().at(1),
                     QStringLiteral("Не удалось загрузить настройки в устройство.\nСохранить настройки в памяти программы?"));
        }
        if (mode == NullWithText)
            QCOMPARE(script.texts().at(1), QStringLiteral("Недопустимая маска подсети"));
        // Only a write that went through (or kept in memory) clears the flag.
        QCOMPARE(page.isChanged(), changed && !finished.contains(QLatin1Char(':')));
    }

    // Three stamps under four policies. Policy 0 never polls, 1 polls when there is no valid
    // stamp, 2 polls regardless of it, and 3, outside the known range, acts like 0.
    void autoPoll_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("stamp");  // "none": no entry
        QTest::addColumn<bool>("polls");

        for (const char* stamp : {"none", "2026-01-02T03:04:05", "вчера"}) {
            const QString s = QString::fromUtf8(stamp);
            // A stamp that is not a date counts as no stamp, so policy 1 polls for it as it does
            // for "none".
            const bool valid = s.startsWith(QLatin1String("2026"));
            QTest::addRow("manual, %s", stamp) << 0 << s << false;
            QTest::addRow("once, %s", stamp) << 1 << s << !valid;
            QTest::addRow("always, %s", stamp) << 2 << s << true;
            QTest::addRow("out of range, %s", stamp) << 3 << s << false;
        }
    }

    // The poll under test happens in the constructor of DevicePropWidget, so the stamp has to be
    // in the device settings before the widget is made.
    void autoPoll()
    {
        QFETCH(int, policy);
        QFETCH(QString, stamp);
        QFETCH(bool, polls);
        setPolicy(policy);
        FakeDevice dev;
        if (stamp != QLatin1String("none")) {
            tree_node* last = tree_node_new("last_update", nullptr);
            tree_node_new_child(last, "p", stamp.toUtf8().constData());
            QCOMPARE(dev.putSettingsNode(last), 0);
        }
        ScriptPage* page = nullptr;
        // Keeps the pointer to the page, which is created only when the widget asks the device for
        // its pages.
        dev.makePages = [&](QWidget* parent) {
            page = new ScriptPage(&dev, "p", parent);
            return QList<DevicePage*>{page};
        };
        DevicePropWidget widget(&dev, true);
        QVERIFY(page);
        QCOMPARE(dev.runs.size(), polls ? 1 : 0);
        if (polls) {
            QCOMPARE(dev.runs.first(), 64);
            // Loading and entering come before the poll, so the page shows stored values while the
            // device is being asked.
            QCOMPARE(page->events, (QStringList{"load", "enter", "create:64", "done:64"}));
            // The device model takes the poll's result as after the button.
            QCOMPARE(dev.finished, (QList<QPair<int, bool>>{{64, true}}));
            const QString written = dev.lastUpdate("p");
            // Under policy 2 a valid old stamp must be replaced by the time of this poll.
            QVERIFY(written != stamp);
            QVERIFY(QDateTime::fromString(written, Qt::ISODate).isValid());
        } else {
            QCOMPARE(page->events, (QStringList{"load", "enter"}));
            QVERIFY(dev.finished.isEmpty());
        }
        QVERIFY(!page->isChanged());
        // The button still works under every policy.
        page->handleAction(64);
        // The press adds one run to whatever happened on opening: 2 after an automatic poll,
        // otherwise 1.
        QCOMPARE(dev.runs.size(), polls ? 2 : 1);
    }

    // The stamp written by the first widget's poll lives in the device settings, not in the
    // widget. The second widget finds it there and does not poll again.
    void pollOnceThenNotAgain()
    {
        setPolicy(1);
        FakeDevice dev;
        dev.makePages = [&](QWidget* parent) { return QList<DevicePage*>{new ScriptPage(&dev, "p", parent)}; };
        { DevicePropWidget first(&dev, true); }
        { DevicePropWidget second(&dev, true); }
        QCOMPARE(dev.runs, QList<int>{64});
    }

    void failedPollStopsLaterPages()
    {
        setPolicy(2);
        FakeDevice dev;
        // Page a succeeds, page b times out and page c is not polled, so the third code is left
        // for the button press at the end.
        dev.codes = {0, kTimeout, 0};
        dev.makePages = [&](QWidget* parent) {
            return QList<DevicePage*>{new ScriptPage(&dev, "a", parent), new ScriptPage(&dev, "b", parent),
                                      new ScriptPage(&dev, "c", parent)};
        };
        DevicePropWidget widget(&dev, true);
        QCOMPARE(dev.runs, (QList<int>{64, 64}));
        // A failed poll stops the polling, not the building of tabs.
        QCOMPARE(widget.count(), 3);
        QVERIFY(!dev.lastUpdate("a").isEmpty());
        QVERIFY(dev.lastUpdate("b").isEmpty());
        // The pages stay usable.
        static_cast<ScriptPage*>(widget.pageAt(2))->handleAction(64);
        QCOMPARE(dev.runs.size(), 3);
    }

    // A poll that has nothing to run is no poll: the device does not handle it, and the
    // later pages wait for their button.
    void doNothingPollStopsLaterPages()
    {
        setPolicy(2);
        FakeDevice dev;
        ScriptPage* second = nullptr;
        dev.makePages = [&](QWidget* parent) {
            second = new ScriptPage(&dev, "b", parent);
            // This page answers createAction with DeviceActionNone, whose type 0 the fake device
            // hands to the base.
            second->mode = MakeNone;
            return QList<DevicePage*>{new ScriptPage(&dev, "a", parent), second,
                                      new ScriptPage(&dev, "c", parent)};
        };
        DevicePropWidget widget(&dev, true);
        // The 0 is the empty action of page b. No second 64 follows, so page c was not asked.
        QCOMPARE(dev.runs, (QList<int>{64, 0}));
        QVERIFY(!dev.lastUpdate("a").isEmpty());
        QVERIFY(dev.lastUpdate("b").isEmpty());
        QVERIFY(dev.lastUpdate("c").isEmpty());
        // No "enter", because page a is the current tab, and neither "done" nor "failed" for an
        // empty action.
        QCOMPARE(second->events, (QStringList{"load", "create:64"}));
        QCOMPARE(dev.finished, (QList<QPair<int, bool>>{{64, true}}));
    }

    // The active tab is remembered in the device by page key, so it outlives the widget. The test
    // goes from restoring "b", through a change of tab, to storing "c".
    void activePageRestored()
    {
        FakeDevice dev;
        dev.setActivePage(QStringLiteral("b"));
        QList<ScriptPage*> pages;
        dev.makePages = [&](QWidget* parent) {
            pages = {new ScriptPage(&dev, "a", parent), new ScriptPage(&dev, "b", parent),
                     new ScriptPage(&dev, "c", parent)};
            return QList<DevicePage*>(pages.begin(), pages.end());
        };
        {
            DevicePropWidget widget(&dev, true);
            QCOMPARE(widget.currentIndex(), 1);
            QCOMPARE(widget.tabText(0), QStringLiteral("A"));
            // Every page is loaded, but only the restored tab is entered. Page a must not get an
            // enter and a leave on the way.
            QCOMPARE(pages.at(1)->events, (QStringList{"load", "enter"}));
            QCOMPARE(pages.at(0)->events, QStringList{"load"});
            QCOMPARE(widget.findPage("c"), pages.at(2));
            // An unknown key and a null key both give null instead of some default page.
            QCOMPARE(widget.findPage("x"), nullptr);
            QCOMPARE(widget.findPage(nullptr), nullptr);
            QCOMPARE(pages.at(0)->findSiblingPage("c"), pages.at(2));

            widget.setCurrentIndex(2);
            QCOMPARE(pages.at(1)->events.last(), QStringLiteral("leave"));
            QCOMPARE(pages.at(2)->events.last(), QStringLiteral("enter"));
            QVERIFY(widget.canLeave());
            // A successful canLeave() ends with storeToModel on all pages, and the current page's
            // "leave" comes before its "store".
            for (ScriptPage* p : pages)
                QCOMPARE(p->events.last(), QStringLiteral("store"));
            // Dismissed: tab changes are no longer tracked.
            pages.at(0)->events.clear();
            widget.setCurrentIndex(0);
            QVERIFY(pages.at(0)->events.isEmpty());
        }
        // The key is checked after the widget is gone, and a new widget then opens on the same
        // tab.
        QCOMPARE(dev.activePage(), QStringLiteral("c"));
        DevicePropWidget again(&dev, true);
        QCOMPARE(again.currentIndex(), 2);
    }

    // Another changed tab is made current and asked in its turn.
    void canLeaveAsksChangedTabs()
    {
        FakeDevice dev;
        QList<ScriptPage*> pages;
        dev.makePages = [&](QWidget* parent) {
            pages = {new ScriptPage(&dev, "a", parent), new ScriptPage(&dev, "b", parent)};
            return QList<DevicePage*>(pages.begin(), pages.end());
        };
        DevicePropWidget widget(&dev, true);
        // The changed page is not the current one, so a question limited to the current tab would
        // miss it.
        pages.at(1)->setChanged(true);
        {
            TestSupport::BoxScript script({"cancel"});
            QVERIFY(!widget.canLeave());
            QCOMPARE(script.texts().size(), 1);
            // After Cancel the user stays on the tab that asked, and the active page is not stored
            // because nothing was left.
            QCOMPARE(widget.currentIndex(), 1);
            QVERIFY(dev.activePage().isEmpty());
        }
        TestSupport::BoxScript script({"no"});
        QVERIFY(widget.canLeave());
        QCOMPARE(dev.activePage(), QStringLiteral("b"));
    }

    // Pages find each other through the DevicePropWidget that holds them. Under a plain parent
    // even the page's own key gives null.
    void findSiblingOutsidePropWidget()
    {
        FakeDevice dev;
        QWidget plain;
        ScriptPage page(&dev, "p", &plain);
        QCOMPARE(page.findSiblingPage("p"), nullptr);
    }

    void unsupportedDevice()
    {
        setPolicy(2);
        // Installed before the widget is built, as the page for an unknown device is expected to
        // come through these hooks.
        installDevicePageHooks();
        tree_node* node = tree_node_new("dev", nullptr);
        UnsupportedDevice dev("zz-unknown", 5, node);
        DevicePropWidget widget(&dev, true);
        QCOMPARE(widget.count(), 1);
        QCOMPARE(widget.tabText(0), QString::fromUtf8("Неизвестное устройство"));
        auto* label = widget.widget(0)->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Неизвестный тип устройства: zz-unknown"));
        QVERIFY(widget.canLeave());
        // The stand-alone notice page does not become the remembered active page, even after a
        // successful canLeave().
        QVERIFY(dev.activePage().isEmpty());
    }

    // A type key from the settings file is shown as text: no bold, no table, no image.
    void unsupportedDeviceShowsNoMarkup()
    {
        installDevicePageHooks();
        const char* text = "dev={ type='<b>x</b><table><tr><td>t</td></tr></table>"
                           "<img src=\"/usr/share/pixmaps/debian-logo.png\">' serial=5 }";
        tree_node* node = nullptr;
        QCOMPARE(tree_parse_text(text, &node), 0);
        QString error;
        // An unknown type key does not make the load fail; it gives a device that shows the
        // notice. The node is freed straight afterwards, so the device must not depend on it
        // later.
        std::unique_ptr<Device> dev(DeviceFactory::instance().createFromNode(node, error));
        tree_free(node);
        QVERIFY2(dev, qPrintable(error));
        DevicePropWidget widget(dev.get(), true);
        auto* label = widget.widget(0)->findChild<QLabel*>();
        QVERIFY(label);
        // With automatic detection the label would take this key for rich text and try to load the
        // image, so the format is checked apart from the text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(),
                 QStringLiteral("Неизвестный тип устройства: <b>x</b><table><tr><td>t</td></tr>"
                                "</table><img src=\"/usr/share/pixmaps/debian-logo.png\">"));
        QVERIFY(widget.canLeave());
    }

    // Flag 1 makes the MAC read-only, and flag 2 makes the defaults action clear the fields
    // instead of filling in factory values; 3 does both. The factory MAC comes from the device:
    // type 321 is 0x0141 and serial 1234 is 0x000004D2, which gives 01:41:00:00:04:D2.
    void networkPageDefaults_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("macReadOnly");
        QTest::newRow("factory defaults") << 0 << "192.168.0.134" << "01:41:00:00:04:D2" << 31145 << false;
        QTest::newRow("MAC read-only") << 1 << "192.168.0.134" << "01:41:00:00:04:D2" << 31145 << true;
        // Clearing keeps a read-only MAC.
        QTest::newRow("clear") << 2 << "0.0.0.0" << "00:00:00:00:00:00" << 0 << false;
        // The IP and port are cleared, but the read-only MAC keeps the stored 02:00:00:00:00:01.
        QTest::newRow("clear, MAC read-only") << 3 << "0.0.0.0" << "02:00:00:00:00:01" << 0 << true;
    }

    // Loads a stored configuration, runs the defaults action and compares the fields. The stored
    // IP and MAC differ from the factory values, so each row shows whether a field was replaced or
    // kept.
    void networkPageDefaults()
    {
        QFETCH(int, flags);
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(int, port);
        QFETCH(bool, macReadOnly);
        FakeDevice dev(321, 1234);
        ControlPortConfig stored;
        stored.mac.fromString(QStringLiteral("02:00:00:00:00:01"));
        stored.ip.fromString(QStringLiteral("10.0.0.5"));
        tree_node* node = stored.toNode();
        // A port that does not fit leaves the field as it was.
        tree_node_put_value(node, "pc_listen_port", "70000");
        QCOMPARE(dev.putSettingsNode(node), 0);
        DeviceNetworkPage page(&dev, flags);
        page.loadFromModel();
        ControlPortConfigWidget* w = page.configWidget();
        QCOMPARE(w->ipEdit()->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(w->portBox()->value(), 0);
        QCOMPARE(w->macEdit()->isReadOnly(), macReadOnly);
        QSignalSpy changed(&page, &DevicePage::pageChanged);
        page.handleAction(5);
        QCOMPARE(w->ipEdit()->text(), ip);
        QCOMPARE(w->macEdit()->text().toUpper(), mac);
        QCOMPARE(w->portBox()->value(), port);
        QVERIFY(page.isChanged());
        // Filling in defaults is local work: the page becomes changed, but nothing is sent until
        // the user writes.
        QVERIFY(dev.runs.isEmpty());
        QCOMPARE(QByteArray(page.key()), QByteArray("net_settings_page"));
        QCOMPARE(page.title(), QStringLiteral("Сетевые настройки"));
        QList<int> types;
        for (DevicePageAction* a : page.pageActions())
            types << a->type();
        QCOMPARE(types, (QList<int>{64, 5, 128}));
        QString error;
        QWidget* focus = nullptr;
        // This page has no action of type 65 and must refuse it with its own error number,
        // different from the base's 6590.
        QVERIFY(!page.createAction(65, &error, &focus));
        QCOMPARE(error, QStringLiteral("Внутренняя ошибка программы 5691"));
    }

    // The title is translated at each call, while the labels keep their text until relang(). Both
    // are collected with the translator installed; it is then removed, so that the last check sees
    // the Russian title again.
    void englishCatalogue()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&translator);
        FakeDevice dev;
        DeviceNetworkPage page(&dev);
        const QString title = page.title();
        page.relang();
        QStringList captions;
        for (QLabel* l : page.findChildren<QLabel*>())
            captions << l->text();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(title, QStringLiteral("Network settings"));
        QVERIFY2(captions.contains(QStringLiteral("Device IP address")), qPrintable(captions.join('|')));
        QVERIFY(captions.contains(QStringLiteral("Device MAC address")));
        QCOMPARE(page.title(), QStringLiteral("Сетевые настройки"));
    }

    // Follows one view from a first device, through a refused change, to no device and on to a
    // second one. deviceChanged must fire for real changes only.
    void deviceView()
    {
        FakeDevice a(321, 1);
        FakeDevice b(321, 2);
        QList<ScriptPage*> pagesA;
        a.makePages = [&](QWidget* parent) {
            pagesA = {new ScriptPage(&a, "a", parent)};
            return QList<DevicePage*>(pagesA.begin(), pagesA.end());
        };
        DeviceView view;
        QVERIFY(view.minimumWidth() >= 350);
        QVERIFY(view.sizeHint().width() >= 350 && view.sizeHint().height() >= 350);
        QCOMPARE(view.noDevWidget()->label()->text(), QStringLiteral("Ничего не выделено"));
        QSignalSpy spy(&view, &DeviceView::deviceChanged);
        QVERIFY(view.setDevice(&a));
        QCOMPARE(spy.count(), 1);
        QVERIFY(view.propWidget());
        // Setting the same device again succeeds without a signal.
        QVERIFY(view.setDevice(&a));
        QCOMPARE(spy.count(), 1);

        // Leaving refused: the device stays.
        pagesA.first()->setChanged(true);
        {
            // One "cancel" for each of the two calls below; both ask because the page is changed.
            TestSupport::BoxScript script({"cancel", "cancel"});
            QVERIFY(!view.setDevice(&b));
            QVERIFY(!view.canLeave());
        }
        QCOMPARE(view.device(), &a);
        QCOMPARE(spy.count(), 1);

        TestSupport::BoxScript script({"no"});
        // With "no" the edits are dropped and the view empties, which the signal reports as a null
        // device.
        QVERIFY(view.setDevice(nullptr));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).value<Device*>(), nullptr);
        QVERIFY(!view.propWidget());
        QVERIFY(view.canLeave());
        QVERIFY(view.setDevice(&b));
        QCOMPARE(spy.last().at(0).value<Device*>(), &b);
    }

    // A page that refuses to be left while its device is destroyed: the view lets the device
    // go without a question, before it is deleted.
    void removedDeviceLeavesRefusingView_data()
    {
        // "slave" picks which device is removed, and "selectConnection" whether the tree's current
        // item is the device itself or the connection item under it.
        QTest::addColumn<bool>("slave");
        QTest::addColumn<bool>("selectConnection");
        QTest::newRow("device") << false << false;
        QTest::newRow("device, its connection selected") << false << true;
        QTest::newRow("slave") << true << false;
        QTest::newRow("slave, its connection selected") << true << true;
    }

    // Shows a device through the tree, makes its page refuse to be left and then removes the
    // device from the manager. The view must let go of it without asking, before the page's device
    // is destroyed.
    void removedDeviceLeavesRefusingView()
    {
        QFETCH(bool, slave);
        QFETCH(bool, selectConnection);
        DeviceManager manager;
        auto* master = new FakeMaster(321, 601);
        QVERIFY(manager.addDevice(master));
        FakeDevice* shown = master;
        if (slave) {
            shown = new FakeDevice(322, 602);
            QVERIFY(manager.addSlave(shown, master, 1));
        }
        // A QPointer turns null when the page is destroyed, which lets the test check that the
        // page is gone without touching freed memory.
        QPointer<ScriptPage> page;
        shown->makePages = [&](QWidget* parent) {
            page = new ScriptPage(shown, "a", parent);
            return QList<DevicePage*>{page.data()};
        };
        DeviceModel model(&manager);
        DeviceTreeView tree;
        DeviceView view;
        tree.setModel(&model);
        tree.setDeviceView(&view);
        QStandardItem* item = model.itemOf(shown);
        QVERIFY(item);
        QModelIndex target = item->index();
        // Looks for the connection item among the children of the device's item. The loop is
        // skipped altogether when the device item itself is to be selected.
        for (int i = 0; selectConnection && i < item->rowCount(); ++i)
            if (item->child(i)->type() == DeviceTreeType::Io
                || item->child(i)->type() == DeviceTreeType::SlaveIo)
                target = item->child(i)->index();
        // Fails the test if no connection item was found; otherwise the row would quietly repeat
        // the plain case.
        QVERIFY(target != item->index() || !selectConnection);
        tree.setCurrentIndex(target);
        QCOMPARE(view.device(), shown);
        QVERIFY(page);
        page->setChanged(true);
        {
            TestSupport::BoxScript boxes({"cancel", "cancel"});
            // Proves first that the page really refuses, so that the silent removal below means
            // something.
            QVERIFY(!view.canLeave());
        }

        QSignalSpy spy(&view, &DeviceView::deviceChanged);
        // Any question would be cancelled, so only a forced clear gets the view off the device.
        TestSupport::BoxScript boxes({"cancel", "cancel", "cancel", "cancel"});
        QString error;
        if (slave)
            QVERIFY(manager.removeSlave(shown, master));
        else
            QVERIFY(manager.removeDevice(601, error));
        // Not one question may appear. The joined texts name the box if one does.
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('|')));
        QVERIFY(page.isNull());
        QVERIFY(!spy.isEmpty());
        // The first signal must carry null, so that listeners drop the device before anything else
        // is shown.
        QCOMPARE(spy.first().at(0).value<Device*>(), nullptr);
        QCOMPARE(model.itemOf(shown), nullptr);
        if (slave && !selectConnection) {
            // The tree moves its current item up to the slave list, which stands for the master.
            QCOMPARE(view.device(), static_cast<Device*>(master));
            return;
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(view.device(), nullptr);
        QVERIFY(!view.propWidget());
        QVERIFY(view.canLeave());
        // relang() after the removal must work with no device shown and keep the "nothing
        // selected" text.
        view.relang();
        QCOMPARE(view.noDevWidget()->label()->text(), QStringLiteral("Ничего не выделено"));
    }

    // Another device going away leaves the shown one and its question alone.
    void removedOtherDeviceKeepsView()
    {
        FakeDevice shown(321, 611);
        FakeDevice other(321, 612);
        DeviceView view;
        QVERIFY(view.setDevice(&shown));
        // Neither another device nor null may clear the view; only the device being shown does.
        view.dropDevice(&other);
        view.dropDevice(nullptr);
        QCOMPARE(view.device(), &shown);
        QVERIFY(view.propWidget());
        view.dropDevice(&shown);
        QCOMPARE(view.device(), nullptr);
    }
};

// Runs the tests under the program's own HekApplication in place of the object a QTEST macro would
// create. It has to exist before any widget is built.
int main(int argc, char** argv)
{
    HekApplication app(argc, argv);
    TestDevicePages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_device_pages.moc"
