// "Настройки приёма" during a measurement, "Настройки вещания" and "Сетевые настройки (порт
// данных)", filled from the simulator, in the three languages on a page wide enough for their
// groups side by side: no text cut off, no button without its text, PNG files under
// <build>/screenshots/<platform>/. `under_xvfb` runs the same shots inside xvfb-run.
#include <QtTest>

#include <QDir>
#include <QTranslator>

#include "ip_sim_fixtures.h"
#include "support/devsim.h"
#include "support/screen_checks.h"

#include "device/io/sleep.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "streamer/pages/ip_input_network_page.h"
#include "streamer/pages/ip_output_network_page.h"
#include "streamer/pages/streamer_pages.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/pages/streaming_port_config_widget.h"
#include "streamer/pages/receiving_status_widget.h"
#include "streamer/pages/igmp_widgets.h"
#include "streamer/streamer_creators.h"

using namespace IpSimTest;
using TestSupport::clippedTexts;

namespace {

// The folder is named after the running Qt platform, so shots taken offscreen and shots taken
// under another platform don't overwrite each other. mkpath creates missing parents and accepts a
// folder that already exists.
QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// Saves one PNG of the widget, then fails if a text is cut off or a button lacks its text. The
// QVERIFY macros return from this function alone: after a failure here the calling test is marked
// failed but runs on to its next line.
void shoot(QWidget* w, const QString& name)
{
    // The offscreen platform skips the wait for exposure; elsewhere the grab must not come before
    // the window is on screen.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    // Runs the event loop for 50 ms, so that pending layout and paint events are handled before
    // the grab.
    QTest::qWait(50);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    QStringList captions;
    for (int type : {DevicePageActionType::Poll, DevicePageActionType::Defaults, DevicePageActionType::Write})
        captions << DevicePageAction::textForType(type);
    // Both checks return lists of complaints, joined into one list so that a single failure
    // message names every finding along with the screenshot.
    const QStringList cut = clippedTexts(w) + TestSupport::textlessButtons(w, captions);
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
}

}  // namespace

// The three simulators and devices are set up once and shared by all language rows. Each page is
// built on the stack in its own block of shots(), so it is gone before the next one opens.
class TestIpBoardScreens : public QObject
{
    Q_OBJECT

    TestSupport::DevSim inputSim;
    TestSupport::DevSim outputSim;
    TestSupport::DevSim streamerSim;
    DeviceManager manager;
    Device* input = nullptr;
    Device* output = nullptr;
    Device* streamer = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        registerStreamerCreators();
        registerProtocolParams();
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        // The same Options object serves all three starts, so the family stays "ipboard"
        // throughout. The first start keeps the default hardware type and serial, and the device
        // added for it below is 321 with serial 1234.
        o.family = "ipboard";
        QVERIFY2(inputSim.start(o), qPrintable(inputSim.lastError()));
        o.hardwareType = 705;
        o.serial = 2345;
        QVERIFY2(outputSim.start(o), qPrintable(outputSim.lastError()));
        o.hardwareType = 193;
        o.serial = 1234567;
        QVERIFY2(streamerSim.start(o), qPrintable(streamerSim.lastError()));
        input = addDevice(manager, 321, 1234, udp(inputSim));
        output = addDevice(manager, 705, 2345, tcp(outputSim));
        streamer = addDevice(manager, 193, 1234567, tcp(streamerSim));
        QVERIFY(input && output && streamer);
        QByteArray recv = QByteArray::fromHex("00" "49505031" "30" "01" "01" "000000C8" "05F5E100" "02" "06"
                                              "EF010203" "138C");
        recv.append(QByteArray(49 - recv.size(), '\0'));
        QVERIFY(inputSim.commandOk({{"cmd", "ip_store"}, {"code", 29}, {"hex", QString::fromLatin1(recv.toHex())}}));
        // Two adjacent literals form one hex string, and the join falls inside the MAC. The header
        // length 08 covers the four marker bytes, itself and the extra block 000500, which gives 5
        // packets per frame.
        QVERIFY(outputSim.commandOk({{"cmd", "ip_store"}, {"code", 27},
                                     {"hex", "00495050310800050002100100" "5E020202EF02020204D2138810"}}));
        QVERIFY(streamerSim.commandOk({{"cmd", "stream_port"}, {"port", 0}, {"link_state", 4}}));
    }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        // Must live to the end of the function: the pages below are built and relabelled while
        // this language is installed.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        {
            // The clock is declared before the page, so it is destroyed after it, and a
            // measurement still being shut down by the page keeps a valid clock.
            ManualDeviceClock clock;
            ScopedDeviceClock use(&clock);
            QVERIFY(inputSim.commandOk({{"cmd", "ip_stream"}, {"rate", 38500000}, {"ppf", 7}, {"protocol", 2}}));
            IpInputBoardUi::IpInputNetworkPage page(input);
            page.relang();
            page.handleAction(64);
            page.resize(900, 420);
            page.show();
            page.measureButton()->click();
            const QList<LocalizedSpinBox*> boxes = page.stateWidget()->findChildren<LocalizedSpinBox*>();
            // value(0) yields null for an empty list, which guards the index after it. Waiting for
            // a positive bitrate makes the picture show a measurement with figures in it.
            QVERIFY(spin([&] { return boxes.value(0) && boxes[0]->value() > 0; }));
            shoot(&page, QStringLiteral("ip_input_receiving_") + language);
            // Wide enough: the two columns side by side.
            QVERIFY(page.stateWidget()->parentWidget()->x() > 0);
            // The second click asks the measurement to stop. The wait lets it end before the page
            // and the clock leave this block.
            page.measureButton()->click();
            QVERIFY(spin([&] { return !page.isMeasuring(); }));
        }
        {
            IpOutputBoardUi::IpOutputNetworkPage page(output);
            page.relang();
            page.handleAction(64);
            page.resize(760, 560);
            page.show();
            shoot(&page, QStringLiteral("ip_output_streaming_") + language);
            // Wide enough: the querier's buttons in a column beside its editor.
            QVERIFY(page.igmpButton(0)->x() > page.igmpEditor()->geometry().right());
            // An equal left edge for the first and third button is what proves a column rather
            // than a row.
            QCOMPARE(page.igmpButton(2)->x(), page.igmpButton(0)->x());
        }
        {
            StreamingUi::StreamerNetworkPage page(streamer);
            page.relang();
            page.handleAction(64);
            page.resize(760, 560);
            page.show();
            shoot(&page, QStringLiteral("streamer_data_port_") + language);
            // The first index picks the group: group 0 has to lie right of the port widget, group
            // 1 right of the IGMP widget.
            QVERIFY(page.button(0, 0)->x() > page.portWidget()->geometry().right());
            QVERIFY(page.button(1, 0)->x() > page.igmpWidget()->geometry().right());
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        // A skip is tested before success, so a machine where the rerun can't take place reports
        // its reason instead of a failure.
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // A successful rerun isn't enough: these six pictures must also exist, which catches a run
        // that passed without taking them.
        const QStringList missing = run.missing({"ip_input_receiving_ru", "ip_input_receiving_en",
                                                 "ip_output_streaming_ru", "ip_output_streaming_en",
                                                 "streamer_data_port_ru", "streamer_data_port_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestIpBoardScreens)
#include "test_ip_board_screens.moc"
