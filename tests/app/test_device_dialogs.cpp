/*
 * Tests the widgets and dialogs for adding a device and for editing its alias, using five made-up
 * device kinds instead of the real ones. Traits holds what differs between the kinds, and Info and
 * Kind turn it into the classes that the factory expects; initTestCase registers them before the
 * manager creates a device with serial 777. From there the tests pick a kind in the combo box,
 * fill the serial edit and compare the outcome of check() and the connection parameters the widget
 * returns. The expected lists and parameters follow from Traits and Info, so a change there has to
 * be carried into the tests.
 */
#include <QSpinBox>
#include <QtTest>

#include "app/devices/device_add_widget.h"
#include "app/devices/device_io_params_widget.h"
#include "core/exception.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/tline_edit.h"
#include "gui_base/validator.h"
#include "support/box_script.h"

using TestSupport::BoxScript;

namespace {

// Kinds: {type, own serial, slave, master, own types, slave types}
constexpr int kNet = 9201;        // own serial, tcp/udp
// The one kind without its own serial number, which makes it the case for a disabled serial edit.
constexpr int kMenuBoard = 9202;  // no own serial, slave only, rs232_brd
constexpr int kControl = 9203;    // master, udp
constexpr int kBoard = 9204;      // own serial, slave, noparam_brd; direct rs232
// Has a serial but just one connection, spi, which the parameter editor does not support.
constexpr int kSpi = 9205;        // own serial, spi only

// Declared without a body, so using a kind number that has no specialization fails to compile
// instead of running with silent defaults.
template <int N>
struct Traits;

// Connection info for kind N. The type lists come from Traits, while the default parameters are
// the same for every kind and depend on the connection type alone.
template <int N>
class Info : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return Traits<N>::own(); }
    TypeSet slaveIoTypes() const override { return Traits<N>::slave(); }
    // Types not named here, such as spi, get an empty map.
    IoParamMap defaultIoParams(const QString& type) const override
    {
        if (type == "udp")
            return {{"io_type", "udp"}, {"host", "192.168.0.100"}, {"port", "31144"}};
        if (type == "tcp")
            return {{"io_type", "tcp"}, {"host", "192.168.0.100"}, {"port", "31145"}};
        if (type == "rs232")
            return {{"io_type", "rs232"}, {"port", "COM1"}, {"rate", "115200"}};
        return {};
    }
    // Only rs232_brd has a rate. Any other type falls through to a map of type and port, so
    // noparam_brd on port 3 gives {io_type: noparam_brd, port: 3}.
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override
    {
        if (type == "rs232_brd")
            return {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", "57600"}};
        return {{"io_type", type}, {"port", QString::number(port)}};
    }
};

template <>
struct Traits<kNet> {
    static QSet<QString> own() { return {"udp", "tcp"}; }
    static QSet<QString> slave() { return {}; }
    static constexpr bool serial = true, canSlave = false, master = false;
};
template <>
struct Traits<kMenuBoard> {
    static QSet<QString> own() { return {}; }
    static QSet<QString> slave() { return {"rs232_brd"}; }
    static constexpr bool serial = false, canSlave = true, master = false;
};
template <>
struct Traits<kControl> {
    static QSet<QString> own() { return {"udp"}; }
    static QSet<QString> slave() { return {}; }
    static constexpr bool serial = true, canSlave = false, master = true;
};
template <>
struct Traits<kBoard> {
    static QSet<QString> own() { return {"rs232"}; }
    static QSet<QString> slave() { return {"noparam_brd"}; }
    static constexpr bool serial = true, canSlave = true, master = false;
};
template <>
struct Traits<kSpi> {
    static QSet<QString> own() { return {"spi"}; }
    static QSet<QString> slave() { return {}; }
    static constexpr bool serial = true, canSlave = false, master = false;
};

// Passes itself to the mixin, which can then read the static constants and class functions below.
// All five kinds return the same type id, so the tests tell them apart by number or by a name such
// as "Kind9201".
template <int N>
class Kind : public DeviceMixinFullT<Kind<N>>
{
public:
    static constexpr bool kHasSerialNumber = Traits<N>::serial;
    static constexpr bool kCanBeSlave = Traits<N>::canSlave;
    static constexpr bool kIsMaster = Traits<N>::master;
    using DeviceMixinFullT<Kind<N>>::DeviceMixinFullT;
    static const char* classTypeId() { return "t-kind"; }
    static QString classTypeName() { return QStringLiteral("Kind%1").arg(N); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<Info<N>>::create(); }
};

// Takes the number for the factory and for the creator from the same N, so the two cannot differ.
template <int N>
void reg()
{
    DeviceFactory::instance().registerCreator(N, new DeviceCreatorFullT<Kind<N>, N>, false);
}

// Collects the test kinds in the order the combo shows them. Entries outside kNet to kSpi are left
// out, so the lists don't depend on what else the combo holds. A new test kind must lie within
// that range to be seen.
QList<int> comboTypes(const DeviceCombo& combo)
{
    QList<int> types;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i).toInt() >= kNet && combo.itemData(i).toInt() <= kSpi)
            types << combo.itemData(i).toInt();
    return types;
}

// Runs check(), which reports a bad entry by throwing GuiException, and returns the message. An
// empty string means that nothing was thrown; in that case *focus is left as it was.
QString checkMessage(DeviceAddWidget& w, QWidget** focus = nullptr)
{
    try {
        w.check();
    } catch (const GuiException& e) {
        if (focus)
            *focus = e.widget;
        return e.message();
    }
    return {};
}

}  // namespace

class TestDeviceDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceManager> manager;

private slots:
    // The kinds must be registered before createDevice(kNet, ...) can build one. The device with
    // serial 777 stays in the manager for the whole run and is what the "serial taken" row
    // collides with.
    void initTestCase()
    {
        reg<kNet>();
        reg<kMenuBoard>();
        reg<kControl>();
        reg<kBoard>();
        reg<kSpi>();
        manager = std::make_unique<DeviceManager>();
        QVERIFY(manager->createDevice(kNet, 777, {{"io_type", "udp"}, {"host", "1.1.1.1"}, {"port", "1"}}));
    }

    void cleanupTestCase() { manager.reset(); }

    // Modes 0 to 3 filter on the Traits flags. kBoard can be a slave and has its own serial, so it
    // appears under both modes 2 and 3, while kMenuBoard is missing from mode 3.
    void comboModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("all") << 0 << QList<int>{kNet, kMenuBoard, kControl, kBoard, kSpi};
        QTest::newRow("masters") << 1 << QList<int>{kControl};
        QTest::newRow("slaves") << 2 << QList<int>{kMenuBoard, kBoard};
        QTest::newRow("own serial") << 3 << QList<int>{kNet, kControl, kBoard, kSpi};
    }

    void comboModes()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, types);
        DeviceCombo combo;
        combo.fill(mode);
        QCOMPARE(comboTypes(combo), types);
        // A freshly filled combo has no kind chosen, which currentType() reports as 0.
        QCOMPARE(combo.currentType(), 0);
        QCOMPARE(combo.itemText(combo.findData(types.first())),
                 DeviceFactory::instance().typeDisplayName(types.first()));
        QSignalSpy spy(&combo, &DeviceCombo::currentTypeChanged);
        combo.setCurrentIndex(combo.findData(types.last()));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), types.last());
        QCOMPARE(combo.currentType(), types.last());
        // Index -1 clears the choice, and the signal must then carry 0 rather than the last kind.
        combo.setCurrentIndex(-1);
        QCOMPARE(spy.last().first().toInt(), 0);
    }

    void check_data()
    {
        QTest::addColumn<int>("type");       // 0: no kind
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        QTest::newRow("no kind") << 0 << "" << "Выберите тип устройства." << "deviceCombo";
        QTest::newRow("blank serial") << kNet << "  " << "Введите серийный номер устройства." << "serialEdit";
        QTest::newRow("serial 0") << kNet << "0" << "Недопустимый серийный номер устройства!" << "serialEdit";
        QTest::newRow("serial abc") << kNet << "abc" << "Недопустимый серийный номер устройства!" << "serialEdit";
        // 4294967296 is 2^32, one more than a quint32 can hold, so it must be refused and not wrap
        // round to 0.
        QTest::newRow("serial too big") << kNet << "4294967296" << "Недопустимый серийный номер устройства!" << "serialEdit";
        QTest::newRow("serial taken") << kNet << "777" << "Устройство с серийным номером 777 уже существует!" << "serialEdit";
        // The serial is valid here. The complaint is about the kind, so the focus goes to the
        // combo and not to the serial edit.
        QTest::newRow("no supported connection") << kSpi << "12" << "Тип подключения не поддерживается!" << "deviceCombo";
        QTest::newRow("good") << kNet << "12" << "" << "";
    }

    // For a bad row compares the message and the widget named as its cause, then stops. The "good"
    // row goes on to read the values, with serial 12 from its row.
    void check()
    {
        QFETCH(int, type);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DeviceAddWidget w(DeviceCombo::AllKinds);
        w.combo()->setCurrentIndex(type ? w.combo()->findData(type) : -1);
        // The validator would refuse some of these texts as typed; check() must hold on its own.
        w.serialEdit()->setValidator(nullptr);
        w.serialEdit()->setText(serial);
        QWidget* focused = nullptr;
        QCOMPARE(checkMessage(w, &focused), message);
        if (!message.isEmpty()) {
            QCOMPARE(focused ? focused->objectName() : QString(), focus);
            return;
        }
        QCOMPARE(w.hardwareType(), quint32(type));
        QCOMPARE(w.serial(), 12u);
        QVERIFY(w.serialGiven());
        // UDP comes after TCP among the tabs, so TCP is offered first.
        QCOMPARE(w.ioParams(), (IoParamMap{{"io_type", "tcp"}, {"host", "192.168.0.100"}, {"port", "31145"}}));
        // slaveRecord() carries the same kind and serial as the widget; alias and group keep their
        // empty defaults.
        const DeviceAddRecord record = w.slaveRecord();
        QCOMPARE(record.hardwareType, quint32(type));
        QCOMPARE(record.serial, 12u);
        QVERIFY(record.alias.isEmpty());
        QCOMPARE(record.group, quint8(0));
    }

    // Follows the editor through changes of kind: nothing chosen, a kind with udp alone, a kind
    // without a serial, and clear().
    void kindChangeSetsEditor()
    {
        DeviceAddWidget w(DeviceCombo::AllKinds);
        QVERIFY(!w.serialEdit()->isEnabled());
        QVERIFY(!w.ioWidget()->isEnabled());
        w.combo()->setCurrentIndex(w.combo()->findData(kControl));
        QVERIFY(w.serialEdit()->isEnabled());
        QVERIFY(w.ioWidget()->isTypeSupported("udp"));
        QVERIFY(!w.ioWidget()->isTypeSupported("tcp"));
        // With tcp unsupported the current tab must move to udp, not stay on a tab the kind can't
        // use.
        QCOMPARE(w.ioWidget()->currentIndex(), w.ioWidget()->indexOfType("udp"));
        w.serialEdit()->setText("55");
        // A kind without own serial empties and disables the edit.
        w.combo()->setCurrentIndex(w.combo()->findData(kMenuBoard));
        QVERIFY(!w.serialEdit()->isEnabled());
        QVERIFY(w.serialEdit()->text().isEmpty());
        w.clear();
        QCOMPARE(w.combo()->currentType(), 0);
        QVERIFY(!w.ioWidget()->isEnabled());
    }

    // The port given to the constructor ends up in the connection parameters, and the combo is
    // limited to slave kinds.
    void slavePortWidget()
    {
        // The master page's widget for port 3 with board-port editors.
        DeviceAddWidget w(3, {"rs232_brd", "noparam_brd"});
        QCOMPARE(w.mode(), int(DeviceCombo::SlaveKinds));
        QCOMPARE(comboTypes(*w.combo()), (QList<int>{kMenuBoard, kBoard}));
        w.combo()->setCurrentIndex(w.combo()->findData(kMenuBoard));
        QVERIFY(!w.serialEdit()->isEnabled());
        // An empty serial passes for kMenuBoard because that kind has none; serialGiven() then
        // tells the caller that the 0 is no real serial.
        QCOMPARE(checkMessage(w), QString());
        QVERIFY(!w.serialGiven());
        QCOMPARE(w.serial(), 0u);
        QCOMPARE(w.ioParams(), (IoParamMap{{"io_type", "rs232_brd"}, {"port", "3"}, {"rate", "57600"}}));

        w.combo()->setCurrentIndex(w.combo()->findData(kBoard));
        w.serialEdit()->setText("900");
        QCOMPARE(checkMessage(w), QString());
        // noparam_brd takes the general branch of defaultSlaveIoParams, hence no rate.
        QCOMPARE(w.ioParams(), (IoParamMap{{"io_type", "noparam_brd"}, {"port", "3"}}));

        DeviceAddRecord record;
        record.hardwareType = kMenuBoard;
        record.serialGiven = false;
        // The rate differs from the default 57600 so that the last check can tell the record's
        // value from a default put back by the change of kind.
        record.ioParams = {{"io_type", "rs232_brd"}, {"port", "3"}, {"rate", "19200"}};
        w.setSlaveRecord(record);
        QCOMPARE(w.combo()->currentType(), kMenuBoard);
        QVERIFY(!w.serialEdit()->isEnabled());
        QCOMPARE(checkMessage(w), QString());
        QCOMPARE(w.ioParams().value("rate"), QStringLiteral("19200"));
    }

    void addDialog()
    {
        DeviceAddDialog dialog(QStringLiteral("Добавление устройства"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление устройства"));
        QCOMPARE(dialog.minimumWidth(), 300);
        // kMenuBoard is missing because this dialog lists only kinds with their own serial.
        QCOMPARE(comboTypes(*dialog.addWidget()->combo()), (QList<int>{kNet, kControl, kBoard, kSpi}));
        // Shown so that isVisible() below can prove that a refused accept() left the dialog open.
        dialog.show();
        {
            // Answers the message box that accept() raises. The block ends the script before the
            // second accept(), which must succeed.
            BoxScript boxes({"yes"});
            dialog.accept();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Выберите тип устройства.")});
            QVERIFY(dialog.isVisible());
        }
        dialog.addWidget()->combo()->setCurrentIndex(dialog.addWidget()->combo()->findData(kNet));
        dialog.addWidget()->serialEdit()->setText("4242");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.hardwareType(), quint32(kNet));
        QCOMPARE(dialog.serial(), 4242u);
    }

    // The limit of 127 counts UTF-8 bytes, not characters. U+0416 takes two bytes, so 63 of them
    // make 126 and fit, while 64 make 128 and don't. Text that is too long is Intermediate, not
    // Invalid.
    void aliasLength_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("state");
        const QString cyr64 = QString(64, QChar(0x0416));  // 128 bytes of UTF-8
        QTest::newRow("ascii 127") << QString(127, 'a') << int(QValidator::Acceptable);
        QTest::newRow("ascii 128") << QString(128, 'a') << int(QValidator::Intermediate);
        QTest::newRow("cyrillic 63 = 126 bytes") << QString(63, QChar(0x0416)) << int(QValidator::Acceptable);
        QTest::newRow("cyrillic 64 = 128 bytes") << cyr64 << int(QValidator::Intermediate);
    }

    void aliasLength()
    {
        QFETCH(QString, alias);
        QFETCH(int, state);
        DeviceAliasDialog dialog(127, false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Изменение пользовательского имени устройства"));
        QCOMPARE(dialog.minimumWidth(), 400);
        dialog.setNames(QStringLiteral("Kind"), QString());
        QVERIFY(dialog.nameEdit()->property("invalidValue").toBool());
        QVERIFY(!dialog.nameEdit()->isEnabled());
        QString text = alias;
        // validate() takes both arguments by reference and may change them, so it gets a copy of
        // the alias.
        int pos = 0;
        QCOMPARE(int(dialog.validator()->validate(text, pos)), state);
        // Text set by the program does not pass through the validator, so alias() returns even an
        // alias that is too long.
        dialog.aliasEdit()->setText(alias);
        QCOMPARE(dialog.alias(), alias);
        DeviceAliasDialog readOnly(127, true);
        QVERIFY(!readOnly.aliasEdit()->isEnabled());
    }
};

// Creates a full QApplication, which the widgets here need.
QTEST_MAIN(TestDeviceDialogs)
#include "test_device_dialogs.moc"
