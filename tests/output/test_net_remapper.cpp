// Network remapping of output streams: steps, wraps, selection of streams and the MAC of a group.
#include <QtTest>

#include <memory>

#include "core/tree_text.h"
#include "output/net_remap_params.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "output/remap/net_remap_dialog.h"
#include "output/remap/net_remapper.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"
#include "support/modal_driver.h"
#include "support/tree_support.h"

#include <QLabel>
#include <QSpinBox>

using namespace Streaming;

namespace {

// Holds one output item with a given number of streams under it. The items that stream() and run()
// return belong to the output, so a fixture has to outlive the pointers taken from it.
struct Fixture
{
    // The number has to match the type given to setSupportedProtocols() in initTestCase(), where
    // protocol 1 is allowed for it.
    StreamerOutputItem output{193};

    explicit Fixture(int streams)
    {
        for (int i = 0; i < streams; ++i)
            output.addOutputStream({});
    }
    // QTreeWidgetItem::child() gives null for an index out of range and the cast passes that on.
    // The helpers below dereference the result unchecked, so the index must be below the stream
    // count.
    OutputStreamItem* stream(int i) { return dynamic_cast<OutputStreamItem*>(output.child(i)); }
    void set(int i, const char* ip, const char* mac, const char* dst, const char* src)
    {
        // The pointer shares the stream's own parameters: what is written here is what value()
        // later reads through a fresh call. 300 is the IP address, 301 the MAC, 302 the
        // destination port and 303 the source port.
        ProtocolParamsPtr p = stream(i)->protocolParams();
        p->param(300)->fromString(ip);
        p->param(301)->fromString(mac);
        p->param(302)->fromString(dst);
        p->param(303)->fromString(src);
    }
    QString value(int i, int id) { return stream(i)->protocolParams()->constParam(id)->toString(); }
    QList<QTreeWidgetItem*> run(const Remap::NetRemapParams& params)
    {
        // Walker and remapper live for one run only, so start values and steps begin afresh with
        // each call. The list of changed items is taken after the walk has filled it.
        TreeWalker walker;
        Remap::NetRemapper remapper(params, &walker);
        walker.walkItem(&output, &remapper, 255);
        return remapper.changedItems();
    }
};

// Gives valid start values for the four fields and leaves the flags and steps at their defaults,
// so a test sets only what it is about.
Remap::NetRemapParams base()
{
    Remap::NetRemapParams p;
    p.destMacAddr.fromString("02:00:00:00:00:01");
    p.destIpAddr.fromString("239.1.1.1");
    p.destPort.setValue(1000);
    p.sourcePort.setValue(2000);
    return p;
}

}  // namespace

class TestNetRemapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The factory is a single shared instance and QtTest calls this function once before the
        // tests, so the registration is in place when the first fixture builds its streams.
        ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
        f.registerCreator(1, new UdpParamsCreator, true);
        f.setSupportedProtocols(193, {1});
    }

    void ipSteps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("ips");
        // The last byte runs through 1..254: 254 + 1 gives 1, leaving out 255 and 0, and the next
        // stream gets 2. The third byte does not take a carry.
        QTest::newRow("+1 over 255") << "239.1.1.254" << 1 << QStringList{"239.1.1.254", "239.1.1.1", "239.1.1.2"};
        // The same range downwards: 1 - 1 gives 254, leaving out 0 and 255, then 253.
        QTest::newRow("-1 over 0") << "239.1.1.1" << -1 << QStringList{"239.1.1.1", "239.1.1.254", "239.1.1.253"};
        // With step 0 the three streams share one address; the remapper does not force them apart.
        QTest::newRow("none") << "239.1.1.9" << 0 << QStringList{"239.1.1.9", "239.1.1.9", "239.1.1.9"};
    }
    void ipSteps()
    {
        QFETCH(QString, start);
        QFETCH(int, step);
        QFETCH(QStringList, ips);
        Fixture f(3);
        Remap::NetRemapParams p = base();
        p.destIpAddr.fromString(start);
        // The column is an int because QFETCH needs the exact type of addColumn(); the value has
        // to fit -128..127.
        p.ipStep = int8_t(step);
        // The first stream counts as changed too, though it receives the start address without a
        // step.
        QCOMPARE(f.run(p).size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.value(i, 300), ips.at(i));
    }

    void portWrap()
    {
        Fixture f(3);
        Remap::NetRemapParams p = base();
        p.destPort.setValue(65535);
        // The flag switches stepping on and dstStep gives the amount, so both are set. From 65535
        // a step of 1 leads to 1, not to 0, and then to 2.
        p.stepDstPort = 1;
        p.dstStep = 1;
        f.run(p);
        QCOMPARE(f.value(0, 302), QStringLiteral("65535"));
        QCOMPARE(f.value(1, 302), QStringLiteral("1"));
        QCOMPARE(f.value(2, 302), QStringLiteral("2"));
        QCOMPARE(f.value(2, 303), QStringLiteral("2000"));  // no source step
    }

    void onlyConflicting()
    {
        Fixture f(3);
        // Streams 0 and 1 get identical settings. The first holder keeps them and the second is
        // the one in conflict.
        f.set(0, "239.2.2.2", "01:00:5e:02:02:02", "5", "6");
        f.set(1, "239.2.2.2", "01:00:5e:02:02:02", "5", "6");
        f.set(2, "239.3.3.3", "00:00:00:00:00:00", "5", "6");  // no MAC: invalid, though unique
        Remap::NetRemapParams p = base();
        // With this flag off only streams that conflict or are invalid are remapped; the default
        // takes them all.
        p.allStreams = 0;
        const QList<QTreeWidgetItem*> changed = f.run(p);
        // The order of the list is that of the tree walk, and stream 0 is absent since it was left
        // alone.
        QCOMPARE(changed, (QList<QTreeWidgetItem*>{f.stream(1), f.stream(2)}));
        QCOMPARE(f.value(0, 300), QStringLiteral("239.2.2.2"));
        QCOMPARE(f.value(1, 300), QStringLiteral("239.1.1.1"));
        QCOMPARE(f.value(2, 301), QStringLiteral("02:00:00:00:00:01"));

        Fixture g(2);
        Remap::NetRemapParams none = base();
        // The allStreams flag is still on, yet with no field to assign there is nothing to write
        // and no stream is reported.
        none.assignMac = none.assignIp = none.assignDstPort = none.assignSrcPort = 0;
        QVERIFY(g.run(none).isEmpty());
    }

    void macFromIp()
    {
        Fixture f(1);
        Remap::NetRemapParams p = base();
        p.macFromIp = 1;
        p.destIpAddr.fromString("239.129.1.2");
        f.run(p);
        QCOMPARE(f.value(0, 301), QStringLiteral("01:00:5e:01:01:02"));

        Fixture u(2);
        p.destIpAddr.fromString("10.0.0.1");
        TreeWalker walker;
        Remap::NetRemapper remapper(p, &walker);
        try {
            walker.walkItem(&u.output, &remapper, 255);
            QFAIL("no exception");
        } catch (const Remap::NetRemapException& e) {
            QCOMPARE(e.message(), QStringLiteral("IP-адрес 10.0.0.1 не является multicast-адресом!"));
            // Only the first stream is named, although the second would fail in the same way: the
            // walk ends at the exception.
            QCOMPARE(e.items(), QList<QTreeWidgetItem*>{u.stream(0)});
        }
        // The address itself is not written either, so the check has to come before the first
        // assignment to a stream.
        QCOMPARE(u.value(0, 300), QStringLiteral("0.0.0.0"));  // nothing written
    }

    // The dialog refuses its fields in order, each with its text.
    void dialogRefusals()
    {
        Remap::NetRemapDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Переназначение сетевых параметров"));
        // Default parameters have no valid MAC, IP or port, so each field has to be filled in turn
        // before the next refusal shows.
        dialog.setParams(Remap::NetRemapParams());
        dialog.show();
        QStringList shown;
        const auto accept = [&] {
            // The handler must be in place before dialog.accept(), because the message box is
            // modal and holds that call until something closes it.
            auto ran = TestSupport::whenModal<MsgBox>([&shown](MsgBox* box) {
                QString text;
                for (QLabel* l : box->findChildren<QLabel*>())
                    text += l->text();
                shown << text;
                box->accept();
            });
            dialog.accept();
        };
        accept();
        dialog.findChild<tmac_edit*>()->set_mac(0x01005e010203);
        accept();
        dialog.findChild<tip_edit*>()->set_address(0xEF010203);
        accept();
        // The boxes are known only by their place in the dialog's child tree: 0 is the destination
        // port, 2 the source port. Reordering the spin boxes in the dialog breaks these indexes.
        const QList<QSpinBox*> spins = dialog.findChildren<QSpinBox*>();
        spins.at(0)->setValue(1000);
        accept();
        QCOMPARE(shown, (QStringList{"Недопустимый MAC-адрес.", "Недопустимый IP-адрес.", "Недопустимый порт назначения.",
                                     "Недопустимый порт источника."}));
        QVERIFY(dialog.isVisible());
        spins.at(2)->setValue(2000);
        // No handler is set up here since no message is expected; a refusal would leave a modal
        // box waiting.
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.params().destPort.value(), 1000);
        QCOMPARE(dialog.params().destIpAddr.toString(), QStringLiteral("239.1.2.3"));
        QCOMPARE(dialog.params().flagsWord(), 0x1fu);  // the defaults: all streams
    }

    // A stored step of 0 with its step flag set reads as 1.
    void zeroStepLoaded()
    {
        Remap::NetRemapParams p;
        // 0x7f is the default 0x1f plus 0x20 and 0x40, the two port step flags, so both zero steps
        // are raised to 1.
        TestSupport::TreePtr n = TestSupport::parseTree("netRemap={ dstStep=0 srcStep=0 uf=0x7f }");
        p.loadNode(n.get());
        QCOMPARE(p.dstStep, 1);
        QCOMPARE(p.srcStep, 1);
        Remap::NetRemapParams q;
        n = TestSupport::parseTree("netRemap={ dstStep=0 uf=0x1f }");
        q.loadNode(n.get());
        QCOMPARE(q.dstStep, 0);  // no step flag: kept
        // Loading into the same object replaces the earlier 0. 65535 is the top of the 16-bit
        // range and must not turn negative or wrap.
        n = TestSupport::parseTree("netRemap={ dstStep=65535 uf=0x20 }");
        q.loadNode(n.get());
        QCOMPARE(q.dstStep, 65535);
    }
};

QTEST_MAIN(TestNetRemapper)
#include "test_net_remapper.moc"
