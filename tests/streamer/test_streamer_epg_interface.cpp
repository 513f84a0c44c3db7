// The streamer's EPG interface over its output tree: outputs and services by position, their
// EIT location, unknown keys, and the signals of an update after a swap, a rename or nothing.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "device/model/device_factory.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/streamer_creators.h"
#include "streamer/tree/streamer_epg_services_interface.h"
#include "streamer/tree/streamer_output_tree.h"
#include "streamer_fixtures.h"
#include "support/desc_fixtures.h"

using namespace StreamerTest;

class TestStreamerEpgInterface : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> m_device;
    // The tree is built on the device and the interface on the tree, so they are created in this
    // order and released in the opposite one.
    std::unique_ptr<StreamingUi::Streamer10OutputTree> m_tree;
    std::unique_ptr<Epg::StreamerEpgServicesInterface> m_epg;

    // The signals of one update, in order.
    QStringList update()
    {
        QStringList seen;
        auto* e = m_epg.get();
        // The slots write into the local list by reference. All three connections are therefore
        // cut again before the function returns, or a later update would write into a dead list.
        const auto c1 = connect(e, &Epg::EpgServicesInterfaceBase::outputsChanged, this, [&] { seen << "changed"; });
        const auto c2 = connect(e, &Epg::EpgServicesInterfaceBase::outputCountChanged, this,
                                [&](int n) { seen << QStringLiteral("count %1").arg(n); });
        const auto c3 = connect(e, &Epg::EpgServicesInterfaceBase::outputReplaced, this,
                                [&](quint32 k) { seen << QStringLiteral("replaced %1").arg(k); });
        // The signals arrive during this call, since sender and receiver live in one thread, so
        // the list is complete as soon as it returns.
        e->updateOutputs();
        disconnect(c1);
        disconnect(c2);
        disconnect(c3);
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerProtocols();
        registerStreamerCreators();
        TestSupport::registerTestDescriptors();
    }
    // Starting point of each test: output 0 is stream A with ts_id 7 and the programmes 0x101 and
    // 0x102, output 1 is stream B without programmes. The interface has not been updated yet.
    void init()
    {
        m_device.reset(DeviceFactory::instance().create(kType, 77));
        m_tree = std::make_unique<StreamingUi::Streamer10OutputTree>(m_device.get());
        StreamerOutputItem* root = m_tree->ensureRootItem();
        // The title contains markup characters on purpose: reads() expects it back exactly as
        // written, not escaped.
        OutputStreamItem* a = addStream(root, QStringLiteral("A <b>"));
        s_output_general_params g;
        g.ts_id = 7;
        g.org_net_id = 9;
        a->setGeneralParams(g);
        addProgramme(a, 0x101, 0, 0x100);
        addProgramme(a, 0x102, 1, 0x200);
        addStream(root, QStringLiteral("B"));
        m_epg = std::make_unique<Epg::StreamerEpgServicesInterface>(m_tree.get());
    }
    // The interface goes first, then the tree it reads. The device is replaced only by the next
    // init(), when nothing built on it is left.
    void cleanup()
    {
        m_epg.reset();
        m_tree.reset();
    }

    void reads()
    {
        QMap<quint32, QString> outputs;
        m_epg->outputs(outputs);
        // The outputs come from the last updateOutputs() and not straight from the tree, so before
        // the first update there are none.
        QVERIFY(outputs.isEmpty());
        // Going from no outputs to two is a change of count, announced before the general signal
        // and without any replaced signal.
        QCOMPARE(update(), (QStringList{"count 2", "changed"}));
        m_epg->outputs(outputs);
        QCOMPARE(outputs, (QMap<quint32, QString>{{0, "A <b>"}, {1, "B"}}));
        quint16 pid = 0, ts = 0;
        QVERIFY(m_epg->outputEitIds(0, &pid, &ts, nullptr));
        // 18 is the standard DVB PID of the EIT. The other value is the ts_id set in init(). Out
        // parameters that are not wanted may be null.
        QCOMPARE(pid, 18);
        QCOMPARE(ts, 7);
        // Keys are positions, so with two streams the valid ones are 0 and 1, and key 2 is refused
        // with false.
        QVERIFY(!m_epg->outputEitIds(2, &pid, nullptr, nullptr));
        QMap<quint32, QString> services{{5, "stale"}};
        m_epg->services(services, 0);
        QCOMPARE(services.keys(), (QList<quint32>{0, 1}));
        // An unknown output empties the map instead of leaving the services of the previous call
        // in it.
        m_epg->services(services, 9);
        QVERIFY(services.isEmpty());
        quint16 number = 0;
        int type = 5;
        QVERIFY(m_epg->serviceInfo(0, 1, &number, nullptr, &type, nullptr));
        // The service key is the position 1, while the number is the programme's own 0x102.
        // Without a service descriptor the type is reset from 5 to 0.
        QCOMPARE(number, 0x102);
        QCOMPARE(type, 0);
        QVERIFY(!m_epg->serviceInfo(0, 2, &number, nullptr, nullptr, nullptr));
        QVERIFY(!m_epg->serviceInfo(3, 0, nullptr, nullptr, nullptr, nullptr));
    }

    // A programme is named by its item, not by its service descriptor; an item without a name
    // of its own gives an empty one.
    void names()
    {
        OutputStreamItem* a = m_tree->rootItem()->outputStreams().first();
        auto* first = static_cast<DvbProgrammeItem*>(a->programmesRoot()->child(0));
        auto* second = static_cast<DvbProgrammeItem*>(a->programmesRoot()->child(1));
        QString error;
        std::unique_ptr<txdvb_desc> sdt(txdesc48_build(1, "SDT name", "Prov", &error));
        QVERIFY2(sdt, qPrintable(error));
        // Both programmes get the same descriptor, but only the first also gets a title, so the
        // two sources of a name can be told apart.
        first->setServiceDescriptor(sdt.get(), false);
        second->setServiceDescriptor(sdt.get(), false);
        first->setTitle(QStringLiteral("Первый"));
        // Confirms that the descriptor did reach the second item, so the empty name expected below
        // is not due to a missing descriptor.
        QCOMPARE(second->serviceName(), QStringLiteral("SDT name"));
        update();
        QMap<quint32, QString> services;
        m_epg->services(services, 0);
        QCOMPARE(services, (QMap<quint32, QString>{{0, QStringLiteral("Первый")}, {1, QString()}}));
        QString name = QStringLiteral("stale");
        int type = 0;
        QVERIFY(m_epg->serviceInfo(0, 0, nullptr, &name, &type, nullptr));
        QCOMPARE(name, QStringLiteral("Первый"));
        // The type, unlike the name, does come from the descriptor, which was built with type 1.
        QCOMPARE(type, 1);
        QVERIFY(m_epg->serviceInfo(0, 1, nullptr, &name, nullptr, nullptr));
        QCOMPARE(name, QString());
    }

    void updates_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("seen");
        // After a swap both positions hold another stream, so each is reported as replaced. The
        // count is still 2 and is not announced.
        QTest::newRow("swap") << "swap" << QStringList{"replaced 0", "replaced 1", "changed"};
        QTest::newRow("rename") << "rename" << QStringList{"changed"};
        QTest::newRow("ids") << "ids" << QStringList{"changed"};
        QTest::newRow("nothing") << "nothing" << QStringList();
        // The new stream takes the free position 2, so only the count and the general signal are
        // due, with no replaced signal.
        QTest::newRow("added") << "added" << QStringList{"count 3", "changed"};
    }
    void updates()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, seen);
        // Takes the current state as the baseline. Its own signals are dropped, so the comparison
        // below sees only what the change caused.
        update();
        StreamerOutputItem* root = m_tree->rootItem();
        if (change == u"swap") {
            // takeChild() detaches the item without deleting it, so the same two objects end up in
            // the order B, A.
            QTreeWidgetItem* second = root->takeChild(1);
            root->insertChild(0, second);
        } else if (change == u"rename") {
            root->outputStreams().at(1)->setTitle(QStringLiteral("C"));
        } else if (change == u"ids") {
            s_output_general_params g;
            g.ts_id = 8;
            // Only the ids change here, neither title nor position, and that alone is enough for
            // the general signal.
            root->outputStreams().at(1)->setGeneralParams(g);
        } else if (change == u"added") {
            addStream(root, QStringLiteral("D"));
        }
        QCOMPARE(update(), seen);
    }
};

QTEST_MAIN(TestStreamerEpgInterface)
#include "test_streamer_epg_interface.moc"
