// Shows the multiplexer's "Список программ" with two scanned inputs, their programmes dropped
// into the output and rates drawn, in Russian and in English; checks that the page's own texts
// are not cut off and saves PNG files under <build>/screenshots/<platform>/. `under_xvfb` runs
// the same shots inside xvfb-run.

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "support/screen_checks.h"
#include "support/svc_fixtures.h"

#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/service/svc_model.h"
#include "device/model/device_factory.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/tpushbutton.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

using TestSupport::clippedTexts;

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

QString outDir()
{
    const QString dir =
        QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// What a scan of an input finds: programmes with video, audio and a long-named data stream.
ListPtr scanned(uint16_t first, int count, uint16_t pmt, uint16_t pid)
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    for (int i = 0; i < count; ++i) {
        const auto base = uint16_t(pid + 0x10 * i);
        svc_service* s = fx::service(uint16_t(first + i), uint16_t(pmt + i), base,
                                     {fx::stream(0x1B, base), fx::stream(0x0F, uint16_t(base + 1)),
                                      fx::stream(0x05, uint16_t(base + 2))});
        const QByteArray name = QByteArray("Channel ") + QByteArray::number(first + i);
        s->sdt_descs = fx::descs({fx::serviceDescriptorHex("Provider", name).constData()});
        svc_list_append(&list->services, s);
    }
    return list;
}

}  // namespace

class TestMuxerScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        registerMuxerCreators();
    }
    void cleanupTestCase() { dvb_cp_free_all(); }

    void shots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
    }
    void shots()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (language != QLatin1String("ru")) {
            QVERIFY(translator.load(QStringLiteral(":/tr/hek_%1.qm").arg(language)));
            QCoreApplication::installTranslator(&translator);
        }
        std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 4321));
        {
            tmuxer_services_page page(device.get());
            page.loadFromModel();
            page.relang();
            tmuxer_services_page_impl* impl = page.impl();
            txdvb_tree* source = impl->source_tree();
            QVERIFY(source->set_input_services(0, scanned(1, 2, 0x1000, 0x100).get()));
            QVERIFY(source->set_input_services(2, scanned(0x300, 1, 0x500, 0x600).get()));
            source->refresh();
            txmuxer_tree* tree = impl->output_tree();
            for (int input : {0, 2}) {
                QTreeWidgetItem* programmes = source->input_item(input)->programs_item();
                QList<QTreeWidgetItem*> rows;
                for (int i = 0; i < programmes->childCount(); ++i)
                    rows << programmes->child(i);
                std::unique_ptr<QMimeData> data(source->impl()->mime_data(rows));
                QVERIFY(data);
                QDropEvent drop(QPointF(5, 5000), Qt::CopyAction, data.get(), Qt::LeftButton,
                                Qt::NoModifier);
                tree->dropEvent(&drop);
                QVERIFY(drop.isAccepted());
            }
            // Rates as a measurement draws them.
            Baudrates::BaudUnitsMap units;
            source->collect_baud_units(units);
            Baudrates::BaudUnitsMap output;
            tree->baud_units(output);
            Baudrates::mergeUnits(units, output);
            int64_t rate = 180000;
            for (auto it = units.begin(); it != units.end(); ++it) {
                it->average = rate;
                it->maximum = rate + rate / 8;
                rate = rate * 7 / 5 % 40000000 + 90000;
            }
            impl->on_update_boudrates(units);
            tree->expandAll();
            page.resize(1440, 760);
            page.show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                QVERIFY(QTest::qWaitForWindowExposed(&page));
            QTest::qWait(50);
            const QString path =
                outDir() + QStringLiteral("/muxer_services_") + language + QStringLiteral(".png");
            QVERIFY2(page.grab().save(path), qPrintable(path));
            // The tree captions scroll sideways by design; the page's own texts are checked.
            QStringList cut;
            for (QWidget* w : {static_cast<QWidget*>(impl->scan_button()),
                               static_cast<QWidget*>(impl->bitrate_button()),
                               static_cast<QWidget*>(impl->remap_button())})
                cut += clippedTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"muxer_services_ru", "muxer_services_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestMuxerScreens)
#include "test_muxer_screens.moc"
