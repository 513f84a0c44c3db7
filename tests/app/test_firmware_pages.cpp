// The firmware pages offscreen: loading a "*.pr" file into a board of the simulator, the file
// information dialog, the report file (read back with python3-cryptography and Python's gzip)
// and the texts a user sees, with screenshots under <build>/screenshots/firmware/.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/firmware/fw_update_v2v3.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_firmware_page.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tbutt_edit.h"
#include "gui_base/tpushbutton.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/firmware_files.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"
#include "page_screens.h"

using TestSupport::BoxScript;
using TestSupport::PrSpec;
using TestSupport::makePr;
using TestSupport::whenModal;

namespace {

// The type the board is registered and created under. The .pr files the tests expect to match this
// board leave the serial at its PrSpec default, so that default and kSerial have to agree:
// infoDialog looks for 1234 in a file whose serial it never sets.
constexpr int kType = 321;
constexpr quint32 kSerial = 1234;
// The 16 bytes of an AES-128 key. The page encrypts with them after setReportKey and readReport
// hands the same bytes to Python as hex, so both sides must keep using this one array.
const uint8_t kKey[16] = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                          0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};

// The smallest device the firmware pages can work on. It has no I/O description of its own
// (classIoInfo is null) and reaches the simulator through the parameters given to createDevice.
class Board : public DeviceMixinFullT<Board>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<Board>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-board"; }
    static QString classTypeName() { return QStringLiteral("Board"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
    // Each call makes a new updater, which gets the board as a plain pointer: the shared pointer
    // owns the updater, not the board.
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override
    {
        return QSharedPointer<FirmwareUpdater>(new FwUpdateV3::V3FirmwareUpdater(this));
    }
    // Both firmware pages, as the main window shows them.
    QList<DevicePage*> createPages(QWidget* parent) override
    {
        return {new DeviceFirmwarePage(this, parent), new DeviceFirmwarePage2(this, parent)};
    }
};

// mkpath also succeeds when the folder is already there, so each shot can call this without a
// check.
QString shotDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/firmware");
    QDir().mkpath(dir);
    return dir;
}

// Shows the widget, saves what it looks like and checks that no text is cut off.
void shoot(QWidget* w, const QString& name)
{
    // The wait runs the event loop, so that layout and painting are done before the widget is
    // grabbed.
    w->show();
    QTest::qWait(50);
    const QImage image = w->grab().toImage();
    // A failing QVERIFY in this helper returns from shoot, not from its caller: the test is marked
    // failed but its next lines still run.
    QVERIFY(!image.isNull());
    QVERIFY(image.save(shotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    // Something is drawn: the shot is not one flat colour.
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough: a 400 x 200 shot gives 100 x 50 = 5000
    // samples.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 3);
    const QStringList cut = TestSupport::clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

QStringList texts(QWidget* w)
{
    // findChildren goes down through nested widgets too. The callers use contains, so the order of
    // the labels does not matter.
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// The report file as its reading tool sees it: header, then AES-128-ECB, first C bytes, gunzip.
QJsonObject readReport(const QString& path)
{
    bool ok = false;
    // The two arguments reach the script as sys.argv[1], the path, and sys.argv[2], the key in
    // hex. The header is two big-endian 32-bit numbers, the magic and C, the length of the gzip
    // data before padding. With C = 20 there are 32 encrypted bytes, and the 12 after the gzip
    // data must be zero.
    const QByteArray out = TestSupport::runPython(
        QStringLiteral(
            "import gzip, json, struct, sys\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "f = open(sys.argv[1], 'rb').read()\n"
            "magic, C = struct.unpack('>II', f[:8])\n"
            "d = Cipher(algorithms.AES(bytes.fromhex(sys.argv[2])), modes.ECB()).decryptor()\n"
            "pt = d.update(f[8:]) + d.finalize()\n"
            "print(json.dumps({'magic': magic, 'C': C, 'size': len(f),\n"
            "  'pad_zero': all(b == 0 for b in pt[C:]), 'report': gzip.decompress(pt[:C]).hex()}))\n"),
        {}, &ok, {path, QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(kKey), 16).toHex())});
    // A failed script gives an empty object, so the caller's first comparison, that of the magic,
    // fails instead of this helper.
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

}  // namespace

// Drives the firmware pages against one simulator, one temporary folder and one board, which
// initTestCase sets up for the whole run. Files stay in the folder from test to test, so each test
// uses names of its own. The usual path is to write a file, put its name into a page's field, arm
// BoxScript or whenModal, call the page's method, then compare the box texts, the simulator's
// state or the file left on disk.
class TestFirmwarePages : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    QTemporaryDir dir;
    // Set once in initTestCase and used after the lease there has ended. It holds as long as the
    // device stays in the manager, and no test here removes it.
    Device* board = nullptr;

    // The QFile is closed as the function returns, so the bytes are on disk before the caller
    // passes the path on. An existing file of that name is replaced.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The simulator's flash contents, sent as hex in a JSON answer: what a correct report has to
    // unpack to.
    QByteArray image()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The type has to be registered before createDevice can make a board from its number.
        DeviceFactory::instance().registerCreator(kType, new DeviceCreatorFullT<Board, kType>,
                                                  false);
        // Port 0 lets the system pick a free port, so the test does not need a fixed one to be
        // unused.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        // The simulator must be running by now, as its address and port go into the board's
        // parameters.
        QVERIFY(manager->createDevice(kType, kSerial, UdpIo::makeParams(sim.address(), sim.udpPort())));
        DeviceLocker lease(manager, kSerial);
        board = lease.device();
        QVERIFY(board);
    }
    // Qt Test calls this before each test function and each data row. The tests set delays,
    // scripts and flash contents without undoing them and compare absolute request counts, so they
    // lean on this reset.
    void init()
    {
        // The simulator's own maximum packet: what a user's board reports.
        QVERIFY(sim.reset());
    }

    void pagesAsShown_data();
    void pagesAsShown();
    void storeToModel();
    void infoDialog();
    void infoOfBadFile();
    void loadForOtherSerial();
    void loadIntoBoard();
    void reportName_data();
    void reportName();
    void reportWritten();
    void reportFailureKeepsOldFile();
    void reportCancelKeepsOldFile();
};

void TestFirmwarePages::pagesAsShown_data()
{
    TestSupport::languageRows();
}

void TestFirmwarePages::pagesAsShown()
{
    QFETCH(QString, language);
    TestSupport::PageScreen screen(board, language);
    auto* shown = screen.show<DeviceFirmwarePage>();
    QVERIFY(shown);
    screen.shoot(QStringLiteral("firmware"), QStringLiteral("firmware_page"));
    screen.show<DeviceFirmwarePage2>();
    screen.shoot(QStringLiteral("firmware"), QStringLiteral("firmware_page2"));
    // Both pages are shot in each language, but the texts below are Russian and are compared in
    // that row alone.
    if (language != QLatin1String("ru"))
        return;

    // This page is used after the second one was shown, so the screen has to keep earlier pages
    // alive.
    DeviceFirmwarePage& page = *shown;
    QCOMPARE(QByteArray(page.key()), QByteArray("devpage_load_base"));
    QCOMPARE(page.title(), QString::fromUtf8("Обновление ПО"));
    QVERIFY(texts(&page).contains(QString::fromUtf8("Введите имя файла")));
    QStringList buttons;
    for (QPushButton* b : page.findChildren<QPushButton*>())
        buttons << b->text();
    QVERIFY(buttons.contains(QString::fromUtf8("Информация о файле")));
    QVERIFY(buttons.contains(QString::fromUtf8("Загрузить в устройство")));
    QVERIFY(buttons.contains(QString::fromUtf8("Сохранить отчёт в файле")));
    QCOMPARE(page.firmwareField()->file_options().filter, QString::fromUtf8("Файлы прошивок (*.pr)"));
    QCOMPARE(page.reportField()->file_options().filter,
             QString::fromUtf8("Файлы отчёта (*.rpt);;(*.*)"));
    // The report is a file to be made, so its field must take a name that does not exist yet.
    QVERIFY(!page.reportField()->file_options().open_existing);

    DeviceFirmwarePage2& page2 = *screen.show<DeviceFirmwarePage2>();
    QCOMPARE(page2.title(), QString::fromUtf8("Обновление ПО"));
    // Without this the first page's report button would still be in the list and the last check
    // would fail.
    buttons.clear();
    for (QPushButton* b : page2.findChildren<QPushButton*>())
        buttons << b->text();
    QVERIFY(buttons.contains(QString::fromUtf8("Перезагрузить устройство")));
    QVERIFY(buttons.contains(QString::fromUtf8("Прервать загрузку")));
    QVERIFY(!buttons.contains(QString::fromUtf8("Сохранить отчёт в файле")));
}

void TestFirmwarePages::storeToModel()
{
    // An old value is put in first, so the comparison below shows that storeToModel replaced the
    // setting and did not just find it missing.
    board->putSettingsNode(tree_node_new("soft_update", "old"));
    DeviceFirmwarePage2 page(board);
    page.storeToModel();
    // This node belongs to the caller, hence the tree_free at the end.
    tree_node* node = board->copySettingsNode("soft_update");
    QVERIFY(node);
    QCOMPARE(tree_node_qstring(node), QString());
    tree_free(node);
}

void TestFirmwarePages::infoDialog()
{
    PrSpec s;
    // One byte for each part of the version: 02, 0A and 05 are shown as 2.10.5.
    s.version = 0x020A05;
    const QString path = writeFile(QStringLiteral("info.pr"), makePr(s));
    DeviceFirmwarePage page(board);
    page.firmwareField()->setText(path);
    QStringList seen;
    // Armed before showProshInfo, which does not return until the dialog is closed; the accept in
    // here closes it. The label texts are copied out because they are checked after that.
    auto watch = whenModal<DeviceFirmwareInfoDialog>([&](DeviceFirmwareInfoDialog* d) {
        seen = texts(d);
        QCOMPARE(d->windowTitle(), QString::fromUtf8("Информация о файле прошивки"));
        QVERIFY(d->minimumWidth() >= 350);
        shoot(d, QStringLiteral("firmware_info"));
        d->accept();
    });
    page.showProshInfo();
    QVERIFY(*watch);
    QVERIFY(seen.contains(QStringLiteral("1234")));
    QVERIFY(seen.contains(QStringLiteral("2.10.5")));
    QVERIFY(seen.contains(DeviceFactory::instance().typeDisplayName(kType)));
    QVERIFY(seen.contains(QString::fromUtf8("Серийный номер устройства")));
}

void TestFirmwarePages::infoOfBadFile()
{
    QByteArray bytes = makePr(PrSpec());
    // The length and the other bytes stay as makePr made them, so the file is not refused for its
    // size.
    bytes[0] = 0;
    const QString path = writeFile(QStringLiteral("bad.pr"), bytes);
    DeviceFirmwarePage page(board);
    page.show();
    page.firmwareField()->setText(path);
    BoxScript boxes;
    page.showProshInfo();
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8(
                                "Файл %1 не является файлом прошивки или повреждён").arg(path)});
}

void TestFirmwarePages::loadForOtherSerial()
{
    PrSpec s;
    // Differs from the board's 1234. The message has to name the board's serial first and the
    // file's second.
    s.serial = 4321;
    const QString path = writeFile(QStringLiteral("other.pr"), makePr(s));
    DeviceFirmwarePage2 page(board);
    page.firmwareField()->setText(path);
    BoxScript boxes;
    page.loadProsh();
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8("Серийный номер устройства (1234) не "
                                                          "совпадает с серийным номером прошивки (4321)")});
    QCOMPARE(sim.longRequestCount(), 0);  // no thread ran
}

void TestFirmwarePages::loadIntoBoard()
{
    ManualDeviceClock clock;  // the 10 s restart wait returns at once
    // Declared after the clock, so it is destroyed first and the clock outlives its use.
    ScopedDeviceClock scope(&clock);
    const QByteArray bytes = makePr(PrSpec());
    const QString path = writeFile(QStringLiteral("good.pr"), bytes);
    QVERIFY(sim.setDelay(760, 30));  // the dialog stays long enough to be seen
    DeviceFirmwarePage2 page(board);
    page.firmwareField()->setText(path);
    BoxScript boxes;
    QString title;
    // Reads the title and leaves the dialog alone: the load has to close it by itself when it
    // ends.
    auto watch = whenModal<ProgressDialog>([&](ProgressDialog* d) { title = d->windowTitle(); });
    page.loadProsh();
    QVERIFY(boxes.texts().isEmpty());  // nothing is shown on success
    QCOMPARE(title, QString::fromUtf8("Загрузка устройства"));
    // The manual clock records the waits asked for, so the restart wait of 10000 ms is checked
    // without being spent.
    QVERIFY(clock.sleeps().contains(10000));
    const QJsonObject state = sim.command({{"cmd", "fw_state"}});
    // The simulator holds the file without its last four bytes: a file of 1004 bytes would leave
    // 1000 there.
    QCOMPARE(QByteArray::fromHex(state.value("images").toObject().value("1").toString().toLatin1()),
             bytes.left(bytes.size() - 4));
    QCOMPARE(sim.requestCount(191), 1);
}

// The names in angle brackets are placeholders that reportName swaps for real paths. A %1 in the
// text stands for that path, and an empty text means that no box may appear.
void TestFirmwarePages::reportName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QString() << "yes" << QString::fromUtf8("Введите имя файла") << false;
    QTest::newRow("folder") << "<dir>" << "yes" << QString::fromUtf8("%1 не является именем файла")
                            << false;
    QTest::newRow("existing, No") << "<old>" << "no"
                                  << QString::fromUtf8("Файл %1 уже существует. Перезаписать?")
                                  << false;
    QTest::newRow("existing, Yes") << "<old>" << "yes"
                                   << QString::fromUtf8("Файл %1 уже существует. Перезаписать?")
                                   << true;
    QTest::newRow("new") << "<new>" << "yes" << QString() << true;
}

void TestFirmwarePages::reportName()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    if (name == QLatin1String("<dir>"))
        name = dir.path();
    else if (name == QLatin1String("<old>"))
        name = writeFile(QStringLiteral("old.rpt"), "x");
    else if (name == QLatin1String("<new>"))
        name = dir.filePath(QStringLiteral("new.rpt"));
    DeviceFirmwarePage page(board);
    page.show();
    // The page is active before the call, as the test looks at its focus afterwards.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.reportField()->setText(name);
    BoxScript boxes({answer});
    const QString got = page.checkedFileName();
    QCOMPARE(got, accepted ? name : QString());
    // arg is used only on a text with %1 in it, as QString::arg warns when there is no place
    // marker to fill.
    QCOMPARE(boxes.texts(), text.isEmpty() ? QStringList() : QStringList{text.contains("%1") ? text.arg(name) : text});
    // After a refusal the user should be back in the field to correct the name.
    if (!accepted)
        QCOMPARE(page.focusWidget(), static_cast<QWidget*>(page.reportField()));
}

void TestFirmwarePages::reportWritten()
{
    QVERIFY(sim.commandOk({{"cmd", "flash"}, {"size", 9000}, {"seed", 9}}));
    const QString path = dir.filePath(QStringLiteral("report.rpt"));
    // A file left there would bring up the overwrite question, and the list of boxes below allows
    // just the success message.
    QFile::remove(path);
    DeviceFirmwarePage page(board);
    page.setReportKey(kKey);
    page.reportField()->setText(path);
    BoxScript boxes;
    page.readReport();
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8("Файл отчёта успешно создан")});
    const QJsonObject r = readReport(path);
    QCOMPARE(r.value("magic").toInteger(), 0x1904FFE3);
    const qint64 c = r.value("C").toInteger();
    // The 8-byte header plus C rounded up to whole 16-byte blocks: C = 20 gives (20 + 15) / 16 = 2
    // blocks, so 8 + 32 = 40 bytes.
    QCOMPARE(r.value("size").toInteger(), 8 + (c + 15) / 16 * 16);
    QVERIFY(r.value("pad_zero").toBool());
    QCOMPARE(QByteArray::fromHex(r.value("report").toString().toLatin1()), image());
    // The trailing * would also match a leftover working file named after the report; the report
    // itself must be the one match.
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("report.rpt*")}, QDir::Files).size() == 1);
}

void TestFirmwarePages::reportFailureKeepsOldFile()
{
    const QString path = writeFile(QStringLiteral("keep.rpt"), "old contents");
    // The simulator answers request 201 with an error, so the reading fails after the user has
    // agreed to overwrite.
    QVERIFY(sim.setScript(201, QJsonArray{QJsonObject{{"status", int(hek_err::BAD_COMMAND_PARAMS)},
                                                      {"text", "refused"}}}));
    DeviceFirmwarePage page(board);
    page.setReportKey(kKey);
    page.reportField()->setText(path);
    BoxScript boxes({"yes", "yes"});  // overwrite: yes; then the dialog's error
    page.readReport();
    QCOMPARE(boxes.texts().size(), 2);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The old file must survive even though overwriting was confirmed: it may be replaced only
    // once the new report is complete.
    QCOMPARE(f.readAll(), QByteArray("old contents"));
}

void TestFirmwarePages::reportCancelKeepsOldFile()
{
    // A large flash and a delay on request 182 stretch the reading, so that it is still going on
    // when the dialog is rejected.
    QVERIFY(sim.commandOk({{"cmd", "flash"}, {"size", 60000}, {"seed", 3}}));
    QVERIFY(sim.setDelay(182, 200));
    const QString path = writeFile(QStringLiteral("cancel.rpt"), "older");
    DeviceFirmwarePage page(board);
    page.setReportKey(kKey);
    page.reportField()->setText(path);
    BoxScript boxes({"yes"});
    auto watch = whenModal<ProgressDialog>([](ProgressDialog* d) {
        // With the dialog as its context the timer is dropped if the dialog is destroyed first, so
        // d is never used after its end.
        QTimer::singleShot(300, d, [d] { d->reject(); });
    });
    page.readReport();
    QVERIFY(*watch);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("cancel.rpt*")}, QDir::Files).size(), 1);
}

int main(int argc, char** argv)
{
    // A platform chosen in the environment is kept. The variable has to be set before the
    // application object is made, as Qt reads it there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the test object, whose initTestCase takes the device manager from
    // HekApplication::instance(), and destroyed after it.
    HekApplication app(argc, argv);
    TestFirmwarePages test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_firmware_pages.moc"
