/*
 * Checks that start-up registration fills the program's ports and that the port list in the head
 * comment of registration.cpp agrees with it. One side is a table of names, each with a probe that
 * asks the running program whether that port holds something; the other is the same names parsed
 * out of the source text. The fixture first registers the subsystems and a main window, since the
 * probes look at process-wide state. The tests then compare the two sets of names and, port by
 * port, the probe's answer with the section the name stands in.
 */
#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "analysis/scan_params.h"
#include "app/mainwindow/main_window.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "core/xdvb_io_params.h"
#include "device/commands/device_command_processor.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_page_makers.h"
#include "device/model/master_config_action.h"
#include "device/search/tesk_search_port.h"
#include "device/textmenu/text_menu_string_source.h"
#include "device/widgets/device_page.h"
#include "gui_base/app_window.h"
#include "output/epg/epg_scan_entry.h"
#include "output/remapping_settings.h"
#include "output/streaming_protocol.h"
#include "streamer/receiving/receiving_protocol.h"

namespace {

// Whether each port the registration file lists holds something, under the file's names.
const QList<QPair<QString, std::function<bool()>>>& ports()
{
    // Built once, on the first call, but the probes run when called, so they see the state of that
    // moment. Each name must equal the text in registration.cpp character for character, because
    // the names are matched as strings.
    static const QList<QPair<QString, std::function<bool()>>> list = {
        {QStringLiteral("queued-signal meta types"),
         [] { return QMetaType::fromName("Baudrates::BaudUnitsMap").isValid(); }},
        {QStringLiteral("DevicePageMakers net_settings_page"),
         [] { return DevicePageMakers::has(DevicePageKey::Network); }},
        {QStringLiteral("DevicePageMakers unsupported_device_page"),
         [] { return DevicePageMakers::has(DevicePageKey::Unsupported); }},
        {QStringLiteral("Device::NetConfigRunner"), [] { return Device::netConfigRunner() != nullptr; }},
        {QStringLiteral("DevicePageMakers net_settings_page2"),
         [] { return DevicePageMakers::has(DevicePageKey::CombinedNetwork); }},
        {QStringLiteral("MasterConfigRunner"), [] { return MasterConfigRunner::current() != nullptr; }},
        {QStringLiteral("DevicePageMakers master_page"),
         [] { return DevicePageMakers::has(DevicePageKey::Master); }},
        {QStringLiteral("DevicePageMakers tesk_master_config_page"),
         [] { return DevicePageMakers::has("tesk_master_config_page"); }},
        {QStringLiteral("DeviceFactory creators"),
         [] { return !DeviceFactory::instance().ids().isEmpty(); }},
        {QStringLiteral("Streaming::ProtocolParamsFactory"),
         [] { return !Streaming::ProtocolParamsFactory::instance().ids().isEmpty(); }},
        {QStringLiteral("Receiving::ProtocolParamsFactory"),
         [] { return !Receiving::ProtocolParamsFactory::instance().ids().isEmpty(); }},
        {QStringLiteral("AppWindow"), [] { return AppWindow::get() != nullptr; }},
        {QStringLiteral("ConnInfoReceiver"),
         [] { return DeviceCommandProcessor::connInfoReceiver() != nullptr; }},
        {QStringLiteral("xdvb_io_params"), [] { return xdvb_io_params_bound() != nullptr; }},
        {QStringLiteral("scan_params"), [] { return scan_params_bound() != nullptr; }},
        {QStringLiteral("remapping_params"), [] { return remapping_params_bound() != nullptr; }},
        {QStringLiteral("DevicePagePolicy"), [] { return DevicePagePolicy::source() != nullptr; }},
        {QStringLiteral("TeskSearch::Port"), [] { return TeskSearch::port() != nullptr; }},
        {QStringLiteral("TextMenuStringSourceRegistry"),
         [] {
             const TextMenuStringSourceRegistry& r = TextMenuStringSourceRegistry::instance();
             // One registered kind with a string source is enough; with no kinds registered the
             // port counts as empty.
             for (int type : DeviceFactory::instance().ids())
                 if (r.source(type))
                     return true;
             return false;
         }},
        {QStringLiteral("EpgUi::ScanSettingsEntry"), [] { return EpgUi::ScanSettingsEntry::get() != nullptr; }},
    };
    return list;
}

// Every parsed name goes into names; those under the "Still empty" heading go into empty as well.
struct Listed
{
    QStringList names;
    QStringList empty;  // under "Still empty"
};

// The port list at the top of registration.cpp.
Listed listedPorts()
{
    Listed out;
    QFile f(QStringLiteral(HEK_SOURCE_DIR "/app/startup/registration.cpp"));
    // An unreadable file gives two empty lists, which everyPortListed reports as a mismatch.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // An entry has exactly three spaces after the slashes, then the name, then a gap of two or
    // more spaces and more text. "//   DevicePageMakers master_page   text" yields
    // "DevicePageMakers master_page": the single space inside the name doesn't end it. Headings,
    // with one space, and deeper indented continuation lines don't match.
    static const QRegularExpression entry(QStringLiteral("^//   (\\S.*?)\\s{2,}\\S"));
    bool stillEmpty = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // The list ends at the first line that isn't a comment, a blank one included; a bare "//"
        // doesn't end it.
        if (!line.startsWith(QLatin1String("//")))
            break;
        // A heading holds for the entries below it until the other heading comes; entries before
        // either heading count as filled.
        if (line.startsWith(QLatin1String("// Still empty")))
            stillEmpty = true;
        else if (line.startsWith(QLatin1String("// Filled by")))
            stillEmpty = false;
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        out.names << m.captured(1);
        if (stillEmpty)
            out.empty << m.captured(1);
    }
    return out;
}

}  // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

    QTemporaryDir store;
    // Declared after the store, so it is destroyed before the temporary directory goes.
    std::unique_ptr<MainWindow> window;

private slots:
    void initTestCase()
    {
        QVERIFY(store.isValid());
        // The paths are redirected before registration and the window, so that settings objects
        // they create use the temporary directory instead of the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
        registerSubsystems();
        window = std::make_unique<MainWindow>();
        registerMainWindow(window.get());
    }

    void cleanupTestCase()
    {
        // Withdrawn while the window still exists, so that the registration isn't left with a
        // pointer to a destroyed one.
        registerMainWindow(nullptr);
        window.reset();
    }

    // The list names every port this test knows, and only those.
    void everyPortListed()
    {
        QStringList known;
        for (const auto& port : ports())
            known << port.first;
        QStringList listed = listedPorts().names;
        // Sorting makes the order in the file irrelevant, but a name listed twice still fails, as
        // the lengths then differ.
        known.sort();
        listed.sort();
        QCOMPARE(listed, known);
    }

    void portFilled_data()
    {
        QTest::addColumn<int>("index");
        // A row carries the index into the static table, whose order doesn't change, and is
        // labelled with the port's name.
        for (int i = 0; i < ports().size(); ++i)
            QTest::newRow(qPrintable(ports()[i].first)) << i;
    }

    // Filled after start-up, or listed as still empty; a port filled since must leave that list.
    void portFilled()
    {
        QFETCH(int, index);
        const auto& port = ports()[index];
        const bool stillEmpty = listedPorts().empty.contains(port.first);
        // A filled port outside "Still empty" compares true with true, an empty one under it false
        // with false. A filled port left under that heading gives true against false and fails.
        QCOMPARE(port.second(), !stillEmpty);
    }

    void emptyPortsNamed()
    {
        // Stricter than portFilled, which accepts an empty port if it is listed so: here a single
        // name under "Still empty" fails.
        QCOMPARE(listedPorts().empty, QStringList());
    }
};

int main(int argc, char** argv)
{
    // Set before the application object is built, because Qt picks its platform plugin there; a
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestRegistration test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_registration.moc"
