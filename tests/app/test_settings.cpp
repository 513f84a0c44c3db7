/*
 * Checks how the application's settings file is loaded, saved, backed up and set aside, using a
 * real HekApplication whose HOME points to a fresh temporary folder for each test. A test
 * typically creates the data folder, writes tree text or saves the current state, calls load() and
 * compares the code, the settings record, the devices and the messages, then looks at the files
 * left on disk. The application object, its settings and its device manager are shared by the
 * tests, so init() puts them back first. Fonts, translations and a few helpers are checked as
 * well.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

#include "analysis/scan_params.h"
#include "core/tree_ptr.h"
#include "app/startup/hek_application.h"
#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "core/xdvb_io_params.h"
#include "output/remapping_settings.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_scan_params.h"
#include "epg/settings/epg_settings.h"
#include "epg/xmltv/tepg_load_file_thread.h"
#include "output/net_remap_params.h"
#include "output/s_remapping_params.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

namespace {

using TreePtr = tree_ptr;

// A device kind of the tests' own, so that the settings file holds real "dev" nodes.
class TestKind : public Device
{
public:
    using Device::Device;
    // The text that a dev node carries as its type; devNode() writes the same string by default,
    // so the two have to agree.
    static const char* classTypeId() { return "test-kind"; }
    static QString classTypeName() { return QStringLiteral("Test kind"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
    const char* typeId() const override { return classTypeId(); }
    QString typeName() const override { return classTypeName(); }
};
// Shows up as 4001 in the lines of deviceSummary(), and so in the expected values of the data
// tables.
constexpr int kTestType = 4001;

// A master with six slave ports.
class TestMaster : public TestKind
{
public:
    using TestKind::TestKind;
    static const char* classTypeId() { return "test-master"; }
    // Overridden again although the body looks the same: the inherited version calls
    // TestKind::classTypeId(), since a static function is hidden by a subclass and not replaced.
    const char* typeId() const override { return classTypeId(); }
    bool isMaster() const override { return true; }
    // The damaged-record rows build on this number: with six ports, a slave entry on port 6 is
    // refused.
    int slavePortCount() const override { return 6; }
};
constexpr int kMasterType = 4002;

// Asked for anew on each call and not kept, because init() moves HOME to another folder before
// each test.
QString settingsPath()
{
    return homeDataFilePath(QStringLiteral("hek_ini.gz"));
}

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with bytes that are not empty or check for emptiness first.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check in here marks the test as failed but returns from this helper alone; the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A settings file in plain tree text.
QByteArray settingsText(const QByteArray& appSettings, const QByteArray& devices,
                        const QByteArray& root = "hek_config")
{
    // For example, settingsText("page_policy=2", devNode(8)) gives a hek_config root holding
    // hek_version, an app_settings node with the policy, and one dev node beside it. Another root
    // name makes a well-formed tree that is not accepted as settings.
    return root + "={ hek_version=9 app_settings={ " + appSettings + " } " + devices + " }\n";
}

// The alias goes between single quotes without escaping, so it may hold blanks, as in 'from bak',
// but no single quote. A null alias leaves the node out.
QByteArray devNode(int serial, const char* type = "test-kind", const char* alias = nullptr)
{
    QByteArray n = "dev={ type=" + QByteArray(type) + " serial=" + QByteArray::number(serial);
    if (alias)
        n += " alias='" + QByteArray(alias) + "'";
    return n + " io_params={ io_type=udp host=127.0.0.1 port=31144 } }";
}

// An empty port leaves out the port node and serial 0 leaves out the dev node, which is how the
// rows for incomplete slaves are made. The port is passed as text so that "-1" can be written too.
QByteArray slaveNode(const QByteArray& port, int serial)
{
    return "slave={ " + (port.isEmpty() ? QByteArray() : "port=" + port + " ") +
           (serial ? devNode(serial) : QByteArray()) + " }";
}

// A master with a slave on port 1 and the entry given.
QByteArray masterNode(const QByteArray& entry)
{
    // Slave 21 on port 1 is sound in each case, so a refused extra entry leaves the master with
    // exactly one slave. Serial 20 is the one that damaged_record_set_aside_once() looks up.
    return "dev={ type=test-master serial=20 slaves={ " + slaveNode("1", 21) + " " + entry +
           " } }";
}

// Runs Python over a gzip file and returns what it printed.
QString python(const QString& code, const QString& path, bool* ok)
{
    // The path travels as a program argument and is read as sys.argv[1], so it needs no quoting
    // inside the code, whatever characters the folder name has.
    return QString::fromUtf8(TestSupport::runPython(code, QByteArray(), ok, {path}));
}

}  // namespace

// The member m_home owns the folder that HOME names during a test; init() creates it and cleanup()
// deletes it with its contents.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    HekApplication* app() { return HekApplication::instance(); }

    // The error text is there because removeDevice() asks for one; it is dropped, and a device
    // that could not be removed does not stop the loop.
    void clearDevices()
    {
        DeviceManager* m = app()->deviceManager;
        for (quint32 serial : m->deviceSerials()) {
            QString error;
            m->removeDevice(serial, error);
        }
    }

    // Loads the settings as the start does and returns the code.
    int load(QString* error = nullptr)
    {
        // Devices from an earlier load or from createDevice() would otherwise mix with those of
        // the file and turn up in deviceSummary().
        clearDevices();
        QString e;
        const int rc = app()->loadSettings(e);
        if (error)
            *error = e;
        return rc;
    }

    // Gives one "serial type alias" line per device, such as "7 4001 seven". An empty alias leaves
    // a trailing blank, as in "3 4001 ", and a device of an unregistered kind has type 0, as in
    // "12 0 ". The expected lists in the data tables depend on this exact form.
    QStringList deviceSummary()
    {
        QStringList out;
        DeviceManager* m = app()->deviceManager;
        QList<quint32> serials = m->deviceSerials().values();
        // Sorted by number, so the result does not depend on the order in which the manager lists
        // its serials or the file its nodes.
        std::sort(serials.begin(), serials.end());
        for (quint32 s : serials) {
            // The lease lasts for one pass of the loop, so no more than one device is held at a
            // time.
            DeviceLocker lease(m, s);
            Device* d = lease.device();
            out << QStringLiteral("%1 %2 %3").arg(QString::number(s), QString::number(d->hardwareType()),
                                                 d->alias());
        }
        return out;
    }

private Q_SLOTS:
    // Registered once for the whole run and before any load: without a creator, nodes of these
    // kinds would load like the "unknown type kept" row, with hardware type 0.
    void initTestCase()
    {
        QVERIFY(DeviceFactory::instance().registerCreator(
            kTestType, new DeviceCreatorT<TestKind, kTestType>, false));
        QVERIFY(DeviceFactory::instance().registerCreator(
            kMasterType, new DeviceCreatorT<TestMaster, kMasterType>, false));
    }

    void init()
    {
        clearDevices();
        // A "%1" in the home folder's name stays in every text that names a file.
        m_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/hek%1home-XXXXXX");
        QVERIFY(m_home->isValid());
        // Must come before anything asks for the settings path; from here on homeDataFilePath()
        // leads into the temporary folder and not into the real home of whoever runs the tests.
        qputenv("HOME", m_home->path().toUtf8());
        app()->settings.setDefaults();
        // Cleared on its own because the language can outlive a reset: in settings_round_trip() it
        // stays "uk" through a load that puts page_policy back to 1.
        app()->settings.app_lang.clear();
    }

    void cleanup()
    {
        clearDevices();
        m_home.reset();
    }

    // Neither the settings file nor a backup exists, so loading returns an error code, yet the
    // program is left with usable defaults and no warning to show.
    void first_start_runs_on_defaults()
    {
        QVERIFY(!QFileInfo::exists(m_home->path() + "/.hek"));
        ensureHomeDataFolder();
        QVERIFY(QFileInfo(m_home->path() + "/.hek").isDir());
        QCOMPARE(settingsPath(), m_home->path() + "/.hek/hek_ini.gz");
        QString error;
        // The same code as in the load_table_data() rows where neither the main file nor the
        // backup can be used.
        QCOMPARE(load(&error), 0x1F40025);
        // The text names the backup, not the main file.
        QCOMPARE(error, QString::fromUtf8("Файл %1 не является файлом настроек программы")
                            .arg(settingsPath() + ".bak"));
        QVERIFY(deviceSummary().isEmpty());
        AppSettings& s = app()->settings;
        QCOMPARE(s.page_policy, 1);
        QVERIFY(s.app_lang.isEmpty());
        QVERIFY(s.app_font.isEmpty());
        QCOMPARE(s.io_params->pid_io_format, 16);
        QCOMPARE(s.style.current_name(), QStringLiteral("cleanlookslight"));
        // Nothing that did not exist counts as unreadable.
        QVERIFY(app()->unreadableSettingsFiles().isEmpty());
        QVERIFY(app()->unreadableSettingsMessage().isEmpty());
    }

    void save_writes_gzip_tree()
    {
        ensureHomeDataFolder();
        DeviceManager* m = app()->deviceManager;
        // Two devices, created with the higher serial first; each has to come out as a dev node of
        // its own.
        QVERIFY(m->createDevice(kTestType, 17, {{"io_type", "udp"}, {"host", "10.0.0.5"}}));
        QVERIFY(m->createDevice(kTestType, 5, {}));
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);

        // Python's gzip reads it: BOM, CR LF, one blank per level.
        bool ok = false;
        // The script walks the lines with a depth counter: a line ending in an opening brace adds
        // one, a lone closing brace takes one away, and any other line must begin with as many
        // blanks as the current depth. It prints the names at depth 1, then the names at depth 2
        // under app_settings. A failed assertion makes the run fail, and its output becomes the
        // test's message.
        const QString out = python(QStringLiteral(R"(
import gzip, sys
raw = gzip.open(sys.argv[1]).read()
assert raw.startswith(b'\xef\xbb\xbf'), raw[:8]
text = raw[3:].decode('utf-8')
assert '\r\n' in text and '\n' not in text.replace('\r\n', '')
top, app = [], []
depth = 0
for line in text.split('\r\n'):
    s = line.strip()
    if not s:
        continue
    if s == '}':
        depth -= 1
        continue
    ind = len(line) - len(line.lstrip(' '))
    assert ind == depth, (line, depth)
    name = s.split('=', 1)[0]
    if depth == 1:
        top.append(name)
    if depth == 2 and top[-1] == 'app_settings':
        app.append(name)
    if s.endswith('{'):
        depth += 1
print(' '.join(top))
print(' '.join(app))
)"),
                                   settingsPath(), &ok);
        QVERIFY2(ok, qPrintable(out));
        const QStringList lines = out.trimmed().split('\n');
        // value() gives an empty string for a missing line, so short output fails the comparison
        // and does not read past the list.
        QCOMPARE(lines.value(0).trimmed(), QStringLiteral("hek_version app_settings dev dev"));
        QCOMPARE(lines.value(1).trimmed(),
                 QStringLiteral("app_font app_style page_policy scan_params xdvb_io_params "
                                "xmuxer_remapping netRemap epg_scan_params epg_save_options"));
        // The two gzip signature bytes followed by the method byte for deflate.
        QCOMPARE(readFile(settingsPath()).left(3), QByteArray("\x1f\x8b\x08"));
        // No temporary file is left behind.
        QCOMPARE(QDir(m_home->path() + "/.hek").entryList(QDir::Files),
                 QStringList{"hek_ini.gz"});
    }

    void app_lang_written_only_when_set()
    {
        AppSettings& s = app()->settings;
        s.app_lang = QStringLiteral("en");
        TreePtr node(s.toNode());
        QVERIFY(node);
        const tree_node* c = tree_node_child(node.get());
        QStringList names;
        for (; c; c = tree_node_next(c))
            names << tree_node_name(c);
        // The place matters as well as the presence: the language stands between app_style and
        // page_policy.
        QCOMPARE(names.mid(0, 4),
                 (QStringList{"app_font", "app_style", "app_lang", "page_policy"}));
        QCOMPARE(tree_node_child_value(node.get(), "app_lang"), "en");
        s.app_lang.clear();
        // Frees the first tree, so the node pointers taken from it above are not to be used after
        // this.
        node.reset(s.toNode());
        QVERIFY(!tree_node_find_child(node.get(), "app_lang"));
    }

    // Save number i stores page_policy = i, counting from 0, so the value tells which save a file
    // came from. After three saves the main file holds 2 and the backup 1; the file with 0 is
    // gone.
    void backup_rotation_data()
    {
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("mainPolicy");
        QTest::addColumn<int>("bakPolicy");  // -1: no backup
        QTest::newRow("one save") << 1 << 0 << -1;
        QTest::newRow("two saves") << 2 << 1 << 0;
        QTest::newRow("three saves") << 3 << 2 << 1;
    }
    void backup_rotation()
    {
        QFETCH(int, saves);
        QFETCH(int, mainPolicy);
        QFETCH(int, bakPolicy);
        ensureHomeDataFolder();
        for (int i = 0; i < saves; ++i) {
            app()->settings.page_policy = i;
            QString error;
            QCOMPARE(app()->saveSettings(error), 0);
        }
        // Reads the policy straight from a file without touching the application's settings. A
        // file that cannot be loaded gives -1, which none of the saves writes.
        auto policyOf = [](const QString& path) {
            tree_node* root = nullptr;
            QString error;
            if (tree_load_file(path, &root, error) != 0)
                return -1;
            // Takes over the tree so that it is freed on return; root stays valid as a plain
            // pointer until then.
            TreePtr tree(root);
            const tree_node* s = tree_node_find_child(root, "app_settings");
            return int(tree_node_int(tree_node_find_child(s, "page_policy")));
        };
        QCOMPARE(policyOf(settingsPath()), mainPolicy);
        QCOMPARE(QFileInfo::exists(settingsPath() + ".bak"), bakPolicy >= 0);
        if (bakPolicy >= 0)
            QCOMPARE(policyOf(settingsPath() + ".bak"), bakPolicy);
        // One generation of backup is kept: a further save replaces it and adds no second one.
        QVERIFY(!QFileInfo::exists(settingsPath() + ".bak2"));
        QStringList expected{"hek_ini.gz"};
        if (bakPolicy >= 0)
            expected << "hek_ini.gz.bak";
        QCOMPARE(QDir(m_home->path() + "/.hek").entryList(QDir::Files, QDir::Name), expected);
    }

    // The default policy is 1, so a row expecting 1 without having written it shows that the
    // default was used. The code 0 means that one of the two files could be loaded, not that each
    // entry in it was accepted.
    void load_table_data()
    {
        QTest::addColumn<QByteArray>("main");      // empty: no file
        QTest::addColumn<bool>("gzipMain");
        QTest::addColumn<QByteArray>("backup");    // empty: no file
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QStringList>("devices");  // "serial type alias"

        // Serial 7 stands before 3 on purpose, while the expected lists are in ascending order as
        // deviceSummary() returns them.
        const QByteArray two = devNode(7, "test-kind", "seven") + " " + devNode(3);
        QTest::newRow("compressed") << settingsText("page_policy=2", two) << true << QByteArray()
                                    << 0 << 2 << QStringList{"3 4001 ", "7 4001 seven"};
        QTest::newRow("plain text") << settingsText("page_policy=0", two) << false
                                    << QByteArray() << 0 << 0
                                    << QStringList{"3 4001 ", "7 4001 seven"};
        // Begins like a gzip file but does not unpack. The load falls through to the backup and
        // still returns 0, with policy 2 and device 9 from there.
        QTest::newRow("corrupt main, good backup")
            << QByteArray("\x1f\x8b\x08 broken", 11) << false
            << settingsText("page_policy=2", devNode(9, "test-kind", "from bak")) << 0 << 2
            << QStringList{"9 4001 from bak"};
        // The tree itself is well formed and holds policy 2 and two devices, but with another root
        // name nothing is taken from it: the policy is 1 and the device list empty.
        QTest::newRow("wrong root, no backup")
            << settingsText("page_policy=2", two, "other_config") << true << QByteArray()
            << 0x1F40025 << 1 << QStringList();
        QTest::newRow("wrong root, wrong backup")
            << settingsText("page_policy=2", two, "other_config") << true
            << QByteArray("not a tree {") << 0x1F40025 << 1 << QStringList();
        // The first of two nodes with the same serial wins and the load still succeeds;
        // partial_load_kept_aside() covers the warning that goes with it.
        QTest::newRow("duplicate serials")
            << settingsText("", devNode(4, "test-kind", "first") + " " +
                                    devNode(4, "test-kind", "second"))
            << true << QByteArray() << 0 << 1 << QStringList{"4 4001 first"};
        QTest::newRow("unknown type kept")
            << settingsText("", devNode(12, "no-such-kind")) << true << QByteArray() << 0 << 1
            << QStringList{"12 0 "};
        QTest::newRow("no app_settings")
            << QByteArray("hek_config={ hek_version=1 " + devNode(2) + " }") << true
            << QByteArray() << 0 << 1 << QStringList{"2 4001 "};
        // The values 3, -1 and x are not accepted and give the default 1, while the hexadecimal
        // form 0x2 is read as 2.
        QTest::newRow("policy 3") << settingsText("page_policy=3", "") << true << QByteArray()
                                  << 0 << 1 << QStringList();
        QTest::newRow("policy -1") << settingsText("page_policy=-1", "") << true << QByteArray()
                                   << 0 << 1 << QStringList();
        QTest::newRow("policy x") << settingsText("page_policy=x", "") << true << QByteArray()
                                  << 0 << 1 << QStringList();
        QTest::newRow("policy 0x2") << settingsText("page_policy=0x2", "") << true
                                    << QByteArray() << 0 << 2 << QStringList();
    }
    void load_table()
    {
        QFETCH(QByteArray, main);
        QFETCH(bool, gzipMain);
        QFETCH(QByteArray, backup);
        QFETCH(int, code);
        QFETCH(int, policy);
        QFETCH(QStringList, devices);
        ensureHomeDataFolder();
        if (!main.isEmpty()) {
            // The text is parsed and written again by the tree writer, so it has to be well formed
            // here; damaged input goes through the plain branch, which stores the bytes as given.
            if (gzipMain) {
                tree_node* root = nullptr;
                QCOMPARE(tree_parse_text(main.constData(), &root), 0);
                TreePtr tree(root);
                QString error;
                QCOMPARE(tree_save_file(root, settingsPath(), error), 0);
            } else {
                writeFile(settingsPath(), main);
            }
        }
        if (!backup.isEmpty())
            writeFile(settingsPath() + ".bak", backup);
        app()->settings.page_policy = 0;  // the load resets it
        QCOMPARE(load(), code);
        QCOMPARE(app()->settings.page_policy, policy);
        QCOMPARE(deviceSummary(), devices);
    }

    // A device of a kind without a creator has to survive a load and a save with its complete
    // node, including parts the program does not know, such as extra and its children.
    void unknown_device_saved_unchanged()
    {
        ensureHomeDataFolder();
        const QByteArray dev =
            "dev={ type=no-such-kind serial=12 extra={ a=1 b='x y' } io_params={ io_type=tcp "
            "host=h port=1 } }";
        writeFile(settingsPath(), settingsText("", dev));
        QCOMPARE(load(), 0);
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        tree_node* root = nullptr;
        QCOMPARE(tree_load_file(settingsPath(), &root, error), 0);
        TreePtr tree(root);
        // Parsed separately from the same text, so the comparison is between trees and not between
        // ways of writing them.
        tree_node* expected = nullptr;
        QCOMPARE(tree_parse_text(dev.constData(), &expected), 0);
        TreePtr exp(expected);
        // Children in any order: the connection parameters are kept as a map.
        std::function<QString(const tree_node*)> canon = [&](const tree_node* n) {
            // Turns a node into text of the form name=value{children}, calling itself for each
            // child. With the children sorted, a host, io_type and port group reads host=h{}
            // io_type=tcp{} port=1{} whatever order the file has.
            QStringList kids;
            for (const tree_node* c = tree_node_child(n); c; c = tree_node_next(c))
                kids << canon(c);
            kids.sort();
            return QString::fromUtf8(tree_node_name(n)) + "=" +
                   QString::fromUtf8(tree_node_value(n)) + "{" + kids.join(' ') + "}";
        };
        QCOMPARE(canon(tree_node_find_child(root, "dev")), canon(expected));
    }

    // Changes values across the groups of settings, writes them to a node, resets, and loads the
    // node again. Page policy 2 against the default 1, for instance, shows whether the value
    // really came from the node.
    void settings_round_trip()
    {
        AppSettings& s = app()->settings;
        s.app_lang = QStringLiteral("uk");
        s.app_font = QStringLiteral("Sans,11,-1,5,50,0,0,0,0,0");
        s.page_policy = 2;
        s.scan->scan_nit_other = 1;
        s.scan->scan_ex_pids_timeout = 33;
        s.io_params->common_dvb_io_format = 10;
        s.io_params->last_desc_type = 0x48;
        s.remapping->min_pid = 0x100;
        s.net_remap->destIpAddr = IpAddr(239, 1, 1, 1);
        s.net_remap->macFromIp = 1;
        s.epg_scan->epg_pid = 0x20;
        s.epg_save->file_name = QString::fromUtf8("/tmp/эпг.xml");
        s.epg_save->hr_hours = -3;
        s.style.apply_app_style(QStringLiteral("windows"));
        TreePtr node(s.toNode());
        // The text is a C string the caller has to release with free(); it is copied into a
        // QByteArray first so that it can be compared later.
        char* text = tree_to_text(node.get(), 0, nullptr);
        const QByteArray first(text);
        std::free(text);

        // Without this reset the values set above would still be in place and the checks would
        // pass even if fromNode() did nothing.
        s.setDefaults();
        s.app_lang.clear();
        QCOMPARE(s.page_policy, 1);
        s.fromNode(node.get());
        QCOMPARE(s.app_lang, QStringLiteral("uk"));
        QCOMPARE(s.page_policy, 2);
        QCOMPARE(s.scan->scan_ex_pids_timeout, 33);
        QCOMPARE(s.io_params->common_dvb_io_format, 10);
        QCOMPARE(s.io_params->last_desc_type, 0x48);
        QCOMPARE(s.remapping->min_pid, quint16(0x100));
        QCOMPARE(s.net_remap->destIpAddr.toString(), QStringLiteral("239.1.1.1"));
        QCOMPARE(s.epg_scan->epg_pid, quint16(0x20));
        QCOMPARE(s.epg_save->file_name, QString::fromUtf8("/tmp/эпг.xml"));
        QCOMPARE(s.epg_save->hr_hours, -3);
        QCOMPARE(s.style.current_name(), QStringLiteral("windows"));
        TreePtr again(s.toNode());
        text = tree_to_text(again.get(), 0, nullptr);
        // Comparing the whole text also covers fields not checked one by one, such as app_font and
        // scan_nit_other.
        QCOMPARE(QByteArray(text), first);
        std::free(text);

        // A node of another name gives the defaults; language and network remapping stay.
        tree_node* other = tree_node_new("something_else", nullptr);
        s.fromNode(other);
        tree_free(other);
        QCOMPARE(s.page_policy, 1);
        QCOMPARE(s.io_params->common_dvb_io_format, 16);
        QCOMPARE(s.app_lang, QStringLiteral("uk"));
        // macFromIp was set to 1 before the first save and is still 1, while page_policy and
        // common_dvb_io_format went back to 1 and 16.
        QCOMPARE(s.net_remap->macFromIp, quint8(1));
        QCOMPARE(s.style.current_name(), QStringLiteral("cleanlookslight"));
    }

    void formatters_follow_settings()
    {
        // The formatters read the application's record under its lock.
        AppSettings& s = app()->settings;
        // Compares addresses, not contents: the formatters have to look at the very record the
        // application changes, so that a new setting takes effect without being passed on.
        QCOMPARE(xdvb_io_params_bound(), s.io_params);
        QCOMPARE(xdvb_io_params_lock(), s.mutex());
        s.io_params->pid_io_format = 10;
        // The setting is the number base: with 10 the PID 256 is printed as 256, with 16 as
        // 0x0100, padded to four digits.
        QCOMPARE(xdvb_format_pid(256), QStringLiteral("256"));
        s.io_params->pid_io_format = 16;
        QCOMPARE(xdvb_format_pid(256), QStringLiteral("0x0100"));
    }

    void remapping_options_follow_settings()
    {
        // The services pages read and store the application's records under its lock.
        AppSettings& s = app()->settings;
        QCOMPARE(remapping_params_bound(), s.remapping);
        QCOMPARE(net_remap_params_bound(), s.net_remap);
        // One mutex serves the remapping records and the EPG records alike, the same one the
        // formatters use, so code holding it must not take it again through another of these
        // accessors.
        QCOMPARE(remapping_params_lock(), s.mutex());
        QCOMPARE(epg_save_options_bound(), s.epg_save);
        QCOMPARE(epg_scan_params_bound(), s.epg_scan);
        QCOMPARE(epg_settings_lock(), s.mutex());
    }

    void unreadable_file_kept_aside()
    {
        // A corrupt main file next to a good backup: loaded from the backup, told once, and
        // kept as ".bad" over the following saves instead of being rotated away.
        ensureHomeDataFolder();
        static const char damaged[] = "\x1f\x8b\x08\x00 damaged settings";
        // The length is given because the data holds a zero byte; from a plain C string the array
        // would end after three bytes. The literal's own closing zero is left out by the -1.
        const QByteArray corrupt(damaged, sizeof damaged - 1);
        writeFile(settingsPath(), corrupt);
        writeFile(settingsPath() + ".bak", settingsText("page_policy=2", devNode(8)));
        QCOMPARE(load(), 0);
        // Filled by the load and emptied by the save that sets the file aside, as the check after
        // saving shows.
        QCOMPARE(app()->unreadableSettingsFiles(), QStringList{settingsPath()});
        QCOMPARE(app()->unreadableSettingsMessage(),
                 QString::fromUtf8("Не удалось прочитать файл настроек %1. При сохранении "
                                   "настроек он будет сохранён как %2.")
                     .arg(settingsPath(), settingsPath() + ".bad"));
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        // The damaged file is moved to its own name byte for byte. Had it gone through the usual
        // rotation, it would have replaced the one good copy.
        QCOMPARE(readFile(settingsPath() + ".bad"), corrupt);
        // The good backup stays the backup.
        QVERIFY(readFile(settingsPath() + ".bak").contains("page_policy=2"));
        QVERIFY(app()->unreadableSettingsFiles().isEmpty());
        // Two more runs: the kept file is still there.
        for (int run = 0; run < 2; ++run) {
            // The main file is now the one saved from the backup's contents, so it loads without a
            // message.
            QCOMPARE(load(), 0);
            QVERIFY(app()->unreadableSettingsMessage().isEmpty());
            QCOMPARE(app()->saveSettings(error), 0);
        }
        QCOMPARE(readFile(settingsPath() + ".bad"), corrupt);
        QCOMPARE(deviceSummary(), QStringList{"8 4001 "});

        // A second unreadable file finds a name of its own.
        writeFile(settingsPath(), "junk");
        // The junk file is passed over and the backup used again, hence 0. The name ending in .bad
        // is taken by then, so this file gets .bad2 and the earlier one is not overwritten.
        QCOMPARE(load(), 0);
        QCOMPARE(app()->saveSettings(error), 0);
        QCOMPARE(readFile(settingsPath() + ".bad2"), QByteArray("junk"));
        QCOMPARE(readFile(settingsPath() + ".bad"), corrupt);
    }

    // The new file is the owner's to read and write, whatever the old one allowed.
    void new_file_mode_data()
    {
        QTest::addColumn<int>("oldMode");  // -1: no old file
        QTest::newRow("no file") << -1;
        // Without any permission bits an ordinary user cannot read the file, while root still can.
        QTest::newRow("mode 000") << 0;
        QTest::newRow("mode 0644") << 0644;
        QTest::newRow("mode 0400") << 0400;
    }
    void new_file_mode()
    {
        QFETCH(int, oldMode);
        ensureHomeDataFolder();
        if (oldMode >= 0) {
            writeFile(settingsPath(), settingsText("page_policy=2", devNode(8)));
            // The mode is set after writing, since a file with mode 000 or 0400 could not be
            // opened for writing by an ordinary user.
            QCOMPARE(::chmod(QFile::encodeName(settingsPath()).constData(), mode_t(oldMode)), 0);
        }
        // The code is not checked because it differs between rows: without a file there is nothing
        // to load, and for mode 000 it depends on who runs the test.
        load();
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(settingsPath()).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permission bits with set-ID and sticky,
        // so nothing beyond owner read and write may be set.
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(load(), 0);
    }

    void folder_mode()
    {
        ensureHomeDataFolder();
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(m_home->path() + "/.hek").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }

    // A file that loaded only in part is kept as ".bad", told once with the count, and what
    // loaded is saved as the new file.
    void partial_load_kept_aside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("notLoaded");   // 0: a cut value instead
        QTest::addColumn<QStringList>("devices");
        QTest::newRow("duplicate serial")
            << settingsText("", devNode(4, "test-kind", "first") + " " +
                                    devNode(4, "test-kind", "second"))
            << 1 << QStringList{"4 4001 first"};
        // Two entries are refused: the one with serial 0, and 99999999999, which is above
        // 4294967295, the largest 32-bit value. Device 5 between them in the same file is still
        // loaded.
        QTest::newRow("serial beyond 32 bits")
            << settingsText("", devNode(5) + " " + devNode(0) + " " +
                                    "dev={ type=test-kind serial=99999999999 }")
            << 2 << QStringList{"5 4001 "};
        // Read as a hexadecimal number this has eleven digits and needs 41 bits. The device would
        // be of an unknown kind, which alone would not be a reason to refuse it.
        QTest::newRow("hexadecimal serial beyond 32 bits")
            << settingsText("", "dev={ type=no-such-kind serial=123456789ab }") << 1
            << QStringList();
        // The surplus root is counted as one entry, and device 7 inside it is not loaded.
        QTest::newRow("a second root")
            << settingsText("", devNode(6)) + "hek_config={ " + devNode(7) + " }\n" << 1
            << QStringList{"6 4001 "};
        // The device itself is loaded, just with a shortened value, so the count of refused
        // entries is 0 and the test expects the other message.
        QTest::newRow("a value over 4096 bytes")
            << settingsText("", "dev={ type=no-such-kind serial=12 extra=" +
                                    QByteArray(5000, 'a') + " }")
            << 0 << QStringList{"12 0 "};
    }
    void partial_load_kept_aside()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, notLoaded);
        QFETCH(QStringList, devices);
        ensureHomeDataFolder();
        writeFile(settingsPath(), text);
        QCOMPARE(load(), 0);
        QCOMPARE(deviceSummary(), devices);
        QCOMPARE(app()->unreadableSettingsFiles(), QStringList{settingsPath()});
        // The texts are filled in with one arg() call for several strings, which replaces the
        // markers in a single pass. With chained calls the %1 in the folder's name would be taken
        // for a marker.
        const QString told =
            notLoaded > 0
                ? QString::fromUtf8("Из файла настроек %1 не загружено записей: %2. При "
                                    "сохранении настроек он будет сохранён как %3.")
                      .arg(settingsPath(), QString::number(notLoaded), settingsPath() + ".bad")
                : QString::fromUtf8("В файле настроек %1 значение длиннее 4096 байт было "
                                    "обрезано. При сохранении настроек он будет сохранён как %2.")
                      .arg(settingsPath(), settingsPath() + ".bad");
        QCOMPARE(app()->unreadableSettingsMessage(), told);
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        // The copy has to be the original text, not a rewritten tree, so that the entries that
        // were refused can still be found in it.
        QCOMPARE(readFile(settingsPath() + ".bad"), text);
        // The next starts load the new file whole, say nothing, and keep the ".bad" file.
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(load(), 0);
            QCOMPARE(deviceSummary(), devices);
            QVERIFY(app()->unreadableSettingsMessage().isEmpty());
            QCOMPARE(app()->saveSettings(error), 0);
        }
        QCOMPARE(readFile(settingsPath() + ".bad"), text);
    }

    // A record that loads only in part sets the file aside once, with one warning: what is
    // kept of it saves whole, so the next starts find nothing to set aside.
    void damaged_record_set_aside_once_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("told");  // %1 the file, %2 the copy
        QTest::addColumn<int>("slaves");    // of the master 20 after each start; -1 none
        // The markers stay in the text here and are filled in by the test, because the settings
        // path is not fixed until init() has run for the row.
        const QString one = QString::fromUtf8(
            "Из файла настроек %1 не загружено записей: 1. При сохранении настроек он будет "
            "сохранён как %2.");
        // Slave 22 asks for port 6 of a master with six ports and is refused; slave 21 remains,
        // hence the expected count of 1.
        QTest::newRow("slave port not below the port count")
            << settingsText("", masterNode(slaveNode("6", 22))) << one << 1;
        QTest::newRow("negative slave port")
            << settingsText("", masterNode(slaveNode("-1", 22))) << one << 1;
        QTest::newRow("slave without port")
            << settingsText("", masterNode(slaveNode("", 22))) << one << 1;
        QTest::newRow("slave without dev node")
            << settingsText("", masterNode(slaveNode("2", 0))) << one << 1;
        // A different message from the one for refused entries: here the device is kept and just
        // the one connection parameter is left out.
        const QString names = QString::fromUtf8(
            "В файле настроек %1 пропущено параметров подключения с именами, которые нельзя "
            "сохранить: 1. При сохранении настроек он будет сохранён как %2.");
        for (const char ch : {'\v', '\f'}) {
            // The byte sits inside the name, between two letters. These rows have no master 20, so
            // -1 tells the test to skip the slave check.
            QTest::addRow("connection parameter name with byte 0x%02X", int(ch))
                << settingsText("", "dev={ type=test-kind serial=4 io_params={ t" +
                                        QByteArray(1, ch) + "t=5 port=1 } }")
                << names << -1;
        }
        // The same damage one level deeper, in a slave's parameters: it has to be reported too,
        // and the slave itself stays.
        QTest::newRow("slave's connection parameter name with byte 0x0B")
            << settingsText("", "dev={ type=test-master serial=20 slaves={ slave={ port=1 "
                                "dev={ type=test-kind serial=21 io_params={ t\vt=5 } } } } }")
            << names << 1;
    }
    void damaged_record_set_aside_once()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, told);
        QFETCH(int, slaves);
        ensureHomeDataFolder();
        writeFile(settingsPath(), text);
        const QString copy = settingsPath() + ".bad";
        // Each pass stands for one start of the program: a load followed by a save. The first
        // finds the damaged text and warns; the second and third read what the pass before has
        // saved and must stay silent.
        for (int start = 0; start < 3; ++start) {
            QCOMPARE(load(), 0);
            QCOMPARE(app()->unreadableSettingsMessage(),
                     start == 0 ? told.arg(settingsPath(), copy) : QString());
            if (slaves >= 0) {
                // The lease ends with this block, before saveSettings() goes over the devices.
                DeviceLocker lease(app()->deviceManager, 20);
                QVERIFY(lease.device());
                QCOMPARE(lease.device()->slaves().size(), slaves);
            }
            QString error;
            QCOMPARE(app()->saveSettings(error), 0);
            QCOMPARE(readFile(copy), text);
            // A second copy would mean that the file just saved was itself found damaged and set
            // aside again.
            QVERIFY(!QFileInfo::exists(copy + "2"));
        }
    }

    // Each control byte and DEL inside a connection parameter's name and value: the settings
    // save (a name no node can carry is left out, never the whole save) and load as saved.
    void control_bytes_in_connection_parameters_data() { TestSupport::controlByteRows(); }
    void control_bytes_in_connection_parameters()
    {
        QFETCH(int, byte);
        // The same three characters serve as the name of one parameter and the value of another,
        // because names and values follow different rules for the same byte.
        const QString inner = QStringLiteral("t") + QChar(byte) + QStringLiteral("t");
        IoParamMap params{{QStringLiteral("io_type"), QStringLiteral("udp")},
                          {inner, QStringLiteral("5")},
                          {QStringLiteral("v"), inner}};
        // Created directly in the manager and not through a file, so saving is the first step that
        // has to cope with the byte.
        QVERIFY(app()->deviceManager->createDevice(kTestType, 7, params));
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        QCOMPARE(load(), 0);
        QVERIFY(app()->unreadableSettingsMessage().isEmpty());
        // A name keeps the byte unless no name may hold it; a value keeps it, but a NUL ends
        // the value.
        IoParamMap expected{{QStringLiteral("io_type"), QStringLiteral("udp")},
                            {QStringLiteral("v"), byte == 0 ? QStringLiteral("t") : inner}};
        // For a byte that no name may hold, the whole parameter is expected to be missing, not to
        // appear under a changed name.
        if (TestSupport::nameKeepsByte(byte))
            expected.insert(inner, QStringLiteral("5"));
        DeviceLocker lease(app()->deviceManager, 7);
        QVERIFY(lease.device());
        QCOMPARE(lease.device()->ioParams(), expected);
        // Released by hand because the lease would otherwise last until the end of the test,
        // beyond the save that follows.
        lease.unlock();
        QCOMPARE(app()->saveSettings(error), 0);
    }

    // Only the program's own temporaries go at start: of a process that has ended, written
    // before this one started. A file of the user's beside the settings file stays.
    void stale_temporaries_removed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        // No process has a number above the kernel's limit (at most 2^22).
        const QString ended = QStringLiteral("hek_ini.gz.hek-saving-2000000000-");
        // Carries the number of the running test process, so its file counts as a save still in
        // progress and stays even when its time is old.
        const QString mine = QStringLiteral("hek_ini.gz.hek-saving-%1-")
                                 .arg(QCoreApplication::applicationPid());
        // A name that is removed consists of the settings file's name, the saving mark, a process
        // number and six characters, with or without a dot and six more. The rows that expect the
        // file to stay each miss a condition: a suffix of five or seven characters, a recent time,
        // a running process or another file's name.
        QTest::newRow("ended save, older") << ended + "AbC123" << true << true;
        QTest::newRow("ended save's writer temporary") << ended + "AbC123.xY7z90" << true << true;
        QTest::newRow("longer suffix") << ended + "AbC123.xY7z901" << true << false;
        QTest::newRow("ended save, newer than this process") << ended + "AbC123" << false << false;
        QTest::newRow("this process's save") << mine + "zz9Z0q" << true << false;
        QTest::newRow("five characters") << ended + "AbC12" << true << false;
        QTest::newRow("another file's") << "other.gz.hek-saving-2000000000-AbC123" << true << false;
        // Names a user might give a copy, one of them with a six-character ending but no saving
        // mark, and the program's own backup.
        for (const char* user : {"hek_ini.gz.backup", "hek_ini.gz.before", "hek_ini.gz.copy01",
                                 "hek_ini.gz.AbC123", "hek_ini.gz.bak"})
            QTest::newRow(user) << QString::fromLatin1(user) << true << false;
    }

    void stale_temporaries_removed()
    {
        QFETCH(QString, name);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        ensureHomeDataFolder();
        const QString path = m_home->path() + "/.hek/" + name;
        writeFile(path, "left over");
        if (old) {
            QFile f(path);
            // Opened for reading and writing, which leaves the contents alone; setFileTime() needs
            // an open file. One day back puts the time well before the start of this process.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                  QFileDevice::FileModificationTime));
        }
        // A valid settings file is needed for the load to return 0; removing leftovers is part of
        // that load.
        writeFile(settingsPath(), settingsText("", devNode(3)));
        QCOMPARE(load(), 0);
        QCOMPARE(QFileInfo::exists(path), !removed);
        QVERIFY(QFileInfo::exists(settingsPath()));
    }

    // A value cut on saving: the file is written and the user is told.
    void cut_on_save_reported()
    {
        ensureHomeDataFolder();
        // A device of an unknown kind keeps its node as it is, a long value too.
        TreePtr node(tree_node_new("dev", nullptr));
        // Each call returns the node it has linked, which is then passed as the one to follow, so
        // the children keep the order type, serial, extra.
        tree_node* last = tree_link_node(nullptr, node.get(), tree_node_new("type", "no-such-kind"));
        last = tree_link_node(last, node.get(), tree_node_new("serial", "21"));
        tree_link_node(last, node.get(), tree_node_new("extra", QByteArray(5000, 'b')));
        DeviceTreeLoader loader;
        QString error;
        QVERIFY2(loader.loadDevice(node.get(), error), qPrintable(error));
        // Goes through the loader and not through a file, because a value read from a file would
        // have been cut on loading and there would be nothing left to cut on saving.
        app()->deviceManager->addLoadedDevices(loader);
        // Not 0 although the file has been written: callers have to tell this code from a failed
        // save, and the text says both things.
        QCOMPARE(app()->saveSettings(error), int(hek_err::TREE_TEXT_CUT));
        QCOMPARE(error, QString::fromUtf8("Файл %1 записан, но значение длиннее 4096 байт было "
                                          "обрезано")
                            .arg(settingsPath()));
        QCOMPARE(load(), 0);
        QCOMPARE(deviceSummary(), QStringList{"21 0 "});
    }

    void failed_write_keeps_old_files()
    {
        // Two saves give a file and its backup; a third save whose write fails (file size
        // limit) leaves both as they were and no temporary file behind.
        ensureHomeDataFolder();
        QString error;
        app()->settings.page_policy = 0;
        QCOMPARE(app()->saveSettings(error), 0);
        app()->settings.page_policy = 2;
        QCOMPARE(app()->saveSettings(error), 0);
        const QByteArray main = readFile(settingsPath());
        const QByteArray bak = readFile(settingsPath() + ".bak");
        // Guards the comparisons below, since readFile() also returns nothing for a missing file
        // and two empty results would match.
        QVERIFY(!main.isEmpty() && !bak.isEmpty());

        struct rlimit old = {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Starts as a copy so that the hard limit stays as it is; an ordinary process could not
        // raise it again, while the soft limit can be put back.
        struct rlimit small = old;
        small.rlim_cur = 64;
        // By default this signal ends the process when a write goes past the limit. When it is
        // ignored, the write fails with an error instead, which is the case wanted here.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        app()->settings.page_policy = 1;
        const int rc = app()->saveSettings(error);
        // The limit and the signal handler are restored before the first check, because a failing
        // check returns at once and would leave later tests unable to write more than 64 bytes to
        // a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(rc != 0);
        QCOMPARE(error, QString::fromUtf8("Не удаётся сохранить настройки приложения"));
        // The failed save was to store policy 1, while the two files hold 2 and 0, so a partial
        // replacement would show in the bytes.
        QCOMPARE(readFile(settingsPath()), main);
        QCOMPARE(readFile(settingsPath() + ".bak"), bak);
        QCOMPARE(QDir(m_home->path() + "/.hek").entryList(QDir::Files, QDir::Name),
                 (QStringList{"hek_ini.gz", "hek_ini.gz.bak"}));
    }

    void apply_font_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("too long") << QString(257, QLatin1Char('a')) << false;
        QTest::newRow("not a font") << QStringLiteral(",,,,") << false;
        // The second field is the point size, the 13 that the test looks for after applying.
        QTest::newRow("font") << QStringLiteral("Sans Serif,13,-1,5,400,0,0,0,0,0,0,0,0,0,0,1")
                              << true;
    }
    void apply_font()
    {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        // The font belongs to the whole application, so it is remembered and put back for the rows
        // and tests that follow.
        const QFont before = QApplication::font();
        QCOMPARE(app()->applyFont(text), applied);
        if (applied)
            QCOMPARE(QApplication::font().pointSize(), 13);
        else
            QCOMPARE(QApplication::font(), before);
        QApplication::setFont(before);
    }

    void install_language()
    {
        const QString source = QString::fromUtf8("Не удаётся сохранить настройки приложения");
        app()->installLanguage(QStringLiteral("en"));
        QCOMPARE(QObject::tr("Не удаётся сохранить настройки приложения"),
                 QStringLiteral("Cannot save the application settings"));
        QCOMPARE(app()->qtTranslator.filePath(), QStringLiteral(":/tr/qt_en.qm"));
        // Returns true when a catalogue was loaded; the call for hek_ru.qm further down shows
        // false for one that is not there.
        QVERIFY(app()->reloadTranslator(app()->qtTranslator, QStringLiteral(":/tr/qt_uk.qm")));
        QVERIFY(!app()->qtTranslator.isEmpty());
        // Russian is the source language: no catalogue, untranslated texts.
        app()->installLanguage(QString());
        // With no catalogue, tr() returns the text in the source, which is already Russian.
        QCOMPARE(QObject::tr("Не удаётся сохранить настройки приложения"), source);
        QVERIFY(!app()->reloadTranslator(app()->programTranslator,
                                         QStringLiteral(":/tr/hek_ru.qm")));
    }

    // Qt's own texts (standard buttons) follow the chosen language too, Russian included.
    void qt_catalogues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("ru") << "ru" << QString::fromUtf8("Отмена");
        QTest::newRow("en") << "en" << "Cancel";
        QTest::newRow("uk") << "uk" << QString::fromUtf8("Скасувати");
    }
    void qt_catalogues()
    {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        app()->installLanguage(language);
        QCOMPARE(app()->qtTranslator.filePath(), QStringLiteral(":/tr/qt_%1.qm").arg(language));
        // Asks for the text in the context where Qt keeps the names of its standard buttons, then
        // the same word is checked on a real button.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // A button text can contain an ampersand that marks the shortcut letter, so it is removed
        // before comparing.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
        // Back to the source language, since the other tests compare messages in Russian and the
        // translators are shared.
        app()->installLanguage(QString());
    }

    void helpers()
    {
        QCOMPARE(discardChangesQuestion(),
                 QString::fromUtf8("Все текущие изменения будут потеряны.\nВсё равно продолжить?"));
        QCOMPARE(homeDataFilePath(QStringLiteral("x.dat")), m_home->path() + "/.hek/x.dat");
        // Two calls have to return the same object, not a new one each time.
        QCOMPARE(Globals::instance(), Globals::instance());
        QCOMPARE(AppSettings::instance(), &app()->settings);
    }
};

// Written out in place of QTEST_MAIN, which would create a plain QApplication; the tests reach
// everything through HekApplication::instance(), so that object has to exist before they run and
// outlive them.
int main(int argc, char** argv)
{
    HekApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings.moc"
