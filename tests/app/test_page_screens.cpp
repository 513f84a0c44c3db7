// Every page of every device kind the program registers, as a user sees it at a first start:
// the main window at its minimum size with the device selected, in Russian, English and
// Ukrainian. A kind that needs no serial number sits behind a control board; a device whose
// kind is unknown shows its one page. Nothing is read from a device. The pictures go to
// <build>/screenshots/pages/<platform>/; the test fails on a text cut off in the window and on
// Russian left in English or Ukrainian.

#include <QLabel>
#include <QtTest>

#include "app/startup/registration.h"
#include "core/tree_text.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/model/unsupported_device.h"
#include "device/search/tesk_search_port.h"
#include "page_screens.h"

namespace {

constexpr int kControlBoard = 385;
constexpr quint32 kControlSerial = 3850;
// Longer than the page is wide: it wraps.
const char* const kUnknownKey = "zz-unknown-kind-of-a-much-newer-program-release-with-a-long-name";
constexpr quint32 kUnknownSerial = 99;

}  // namespace

class TestPageScreens : public QObject
{
    Q_OBJECT

    // Per hardware type, the device shown (managed, or a slave of the control board).
    QMap<int, Device*> devices;
    Device* unknown = nullptr;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

    void shootAll(Device* device, const QString& name, const QString& language)
    {
        TestSupport::PageScreen screen(device, language);
        DevicePropWidget* pages = screen.window().deviceView()->propWidget();
        QVERIFY2(pages && pages->count() > 0, qPrintable(name));
        for (int i = 0; i < pages->count(); ++i) {
            const QByteArray key = pages->pageAt(i)->key();
            QVERIFY(screen.show(key.constData()));
            QVERIFY2(!pages->tabText(i).isEmpty(), key.constData());
            // Two full tuner editors, or the modulator boards' system, parameters, calculator
            // and HF output, are taller than the smallest window: those pages scroll down.
            const bool tall = (device->hardwareType() == 641 && key == "tuner_s2_page") ||
                              key == "modulator-s-page" || key == "modulator-s-mod-page" ||
                              key == "modulator-s2-page";
            // The EPG page's rows wrap on the smallest window, which makes it taller; so do the
            // button rows below the streamer's and the IP output board's groups.
            const bool epg = key == "epg_device_page";
            const bool buttonRows = key == "streamer_network_page" || key == "ipoutput_network_page";
            screen.shoot(QStringLiteral("pages"), name + QLatin1Char('_') + QString::fromLatin1(key),
                         tall || epg || buttonRows);
        }
    }

private slots:
    void initTestCase()
    {
        registerSubsystems();
        DeviceFactory& factory = DeviceFactory::instance();
        QVERIFY(manager()->createDevice(kControlBoard, kControlSerial, {}));
        DeviceLocker lease(manager(), kControlSerial);
        Device* control = lease.device();
        lease.unlock();
        devices.insert(kControlBoard, control);
        quint32 port = 0;
        for (int type : factory.ids()) {
            if (type == kControlBoard)
                continue;
            DeviceCreator* creator = factory.creator(type);
            QVERIFY(creator);
            if (creator->hasSerialNumber()) {
                const quint32 serial = quint32(type) * 10;
                QVERIFY(manager()->createDevice(type, serial, {}));
                DeviceLocker other(manager(), serial);
                devices.insert(type, other.device());
            } else {
                Device* slave = factory.create(type, 0);
                QVERIFY(slave);
                slave->setIoParams({{"io_type", "rs232_brd"},
                                    {"port", QString::number(port)},
                                    {"rate", "115200"}});
                QVERIFY(manager()->addSlave(slave, control, port++));
                devices.insert(type, slave);
            }
        }
        unknown = new UnsupportedDevice(kUnknownKey, kUnknownSerial, tree_node_new("dev", nullptr));
        QVERIFY(manager()->addDevice(unknown));
    }

    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("language");
        for (int type : DeviceFactory::instance().ids())
            for (const char* language : {"ru", "en", "uk"})
                QTest::addRow("%d %s", type, language) << type << QString::fromLatin1(language);
    }

    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QString, language);
        QVERIFY(devices.value(type));
        // The Tesk boards show no page until their own pages come.
        if (type == TeskSearch::kRfOutputBoard || type == TeskSearch::kSweepOscillatorBoard)
            QSKIP("no pages of its own yet");
        shootAll(devices.value(type), QStringLiteral("type%1").arg(type), language);
    }

    // A switch of the language while a device is shown: every widget of the window, shown or
    // not (the other pages, the view shown when nothing is selected), takes the new language.
    void language_switch_data()
    {
        QTest::addColumn<int>("type");  // 0: the device of an unknown kind
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QList<int> types = DeviceFactory::instance().ids();
        types << 0;
        const char* const switches[][2] = {{"ru", "en"}, {"ru", "uk"}, {"en", "ru"}, {"uk", "en"}};
        for (int type : types)
            for (const auto& s : switches)
                QTest::addRow("%d %s-%s", type, s[0], s[1])
                    << type << QString::fromLatin1(s[0]) << QString::fromLatin1(s[1]);
    }
    void language_switch()
    {
        QFETCH(int, type);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Device* device = type ? devices.value(type) : unknown;
        QVERIFY(device);
        TestSupport::PageScreen screen(device, from);
        if (DevicePropWidget* pages = screen.window().deviceView()->propWidget()) {
            for (int i = 0; i < pages->count(); ++i)
                QVERIFY(screen.show(pages->pageAt(i)->key()));
            if (pages->count() > 0)
                pages->setCurrentIndex(0);
        }
        HekApplication::instance()->installLanguage(to);
        QCoreApplication::sendPostedEvents();
        const QStringList texts = TestSupport::shownTexts(&screen.window(), true);
        const QStringList left = to == QLatin1String("ru") ? TestSupport::englishLeft(texts)
                                                           : TestSupport::russianLeft(texts, to);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }

    void unsupported_data() { TestSupport::languageRows(); }

    void unsupported()
    {
        QFETCH(QString, language);
        shootAll(unknown, QStringLiteral("unsupported"), language);
        if (QTest::currentTestFailed())
            return;
        TestSupport::PageScreen screen(unknown, language);
        QVERIFY(screen.show("void_device_page"));
        auto* label = screen.window().deviceView()->propWidget()->currentWidget()->findChild<QLabel*>();
        QVERIFY(label);
        QVERIFY(label->text().endsWith(QLatin1String(kUnknownKey)));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestPageScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_page_screens.moc"
