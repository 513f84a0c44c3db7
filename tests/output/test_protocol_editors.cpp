// The protocol parameter editors: the address pages' input check and "Multicast MAC" (against
// Python's ipaddress and the RFC 1112 mapping), the page stack with its unknown page and input
// propagation, the protocol combo, and the streaming parameters editor with its FEC group.
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/exception.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "output/widgets/protocol_params_widgets.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"

using namespace StreamingUi;
using Streaming::ProtocolParams;
using Streaming::ProtocolParamsFactory;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The text of the GuiException the call raises and whether it focuses `widget`; "<none>" when
// it raises nothing.
template <typename F>
QString raised(F&& call, QWidget** focus = nullptr)
{
    // Only GuiException is turned into text. Another kind of exception passes through and fails
    // the test. When nothing is raised, *focus keeps its old value, so callers look at it only
    // after a message came back.
    try {
        call();
    } catch (const GuiException& e) {
        if (focus)
            *focus = e.widget;
        return e.message();
    }
    return u("<none>");
}

}  // namespace

// The tests share the ProtocolParamsFactory singleton, which is filled before the first of them
// and emptied after the last. Widgets are built afresh in each test.
class TestProtocolEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto& f = ProtocolParamsFactory::instance();
        // The creators are allocated here and released by deleteCreators() in cleanupTestCase(),
        // so nothing else may delete them.
        f.registerCreator(Streaming::StreamingProtocol::NoProto, new Streaming::EmptyParamsCreator, false);
        f.registerCreator(Streaming::StreamingProtocol::Udp, new Streaming::UdpParamsCreator, true);
        f.registerCreator(Streaming::StreamingProtocol::Rtp, new Streaming::RtpParamsCreator, false);
        f.registerCreator(Streaming::StreamingProtocol::RtpFec, new Streaming::RtpFecParamsCreator, false);
        f.registerCreator(Streaming::StreamingProtocol::RtpFecCompat, new Streaming::RtpFecCompatParamsCreator, false);
        // These lists decide what a combo or streaming editor built for 193 or 705 offers. No list
        // is registered for 999, and the tests use it as the case without protocols.
        f.setSupportedProtocols(193, {1, 4});
        f.setSupportedProtocols(705, {1, 2});
    }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    void address_check_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("error");  // "<none>" passes
        QTest::addColumn<QString>("focus");  // mac, ip, dest, source
        // Everything zero is accepted as "no address given". The rows below show that a MAC or an
        // IP on its own is not, and that with both present each port must be nonzero.
        QTest::newRow("all zero") << u("00:00:00:00:00:00") << u("0.0.0.0") << 0 << 0 << u("<none>") << QString();
        QTest::newRow("given") << u("01:00:5e:01:02:03") << u("239.1.2.3") << 1234 << 1 << u("<none>") << QString();
        // Both ports are zero here too, yet the message is about the IP, so the addresses are
        // checked before the ports.
        QTest::newRow("MAC without IP") << u("01:00:5e:01:02:03") << u("0.0.0.0") << 0 << 0
                                        << u("Недопустимый IP-адрес: \"0.0.0.0\"") << u("ip");
        QTest::newRow("IP without MAC") << u("00:00:00:00:00:00") << u("10.0.0.1") << 1 << 1
                                        << u("Недопустимый mac-адрес: \"00:00:00:00:00:00\"") << u("mac");
        QTest::newRow("no destination port") << u("01:00:5e:01:02:03") << u("239.1.2.3") << 0 << 5
                                             << u("Недопустимый номер порта") << u("dest");
        QTest::newRow("no source port") << u("01:00:5e:01:02:03") << u("239.1.2.3") << 5 << 0
                                        << u("Недопустимый номер порта") << u("source");
        // The message quotes what the edit holds, not what was set: "zz" leaves only the
        // separators, and "1.2.3" further down is shown with its trailing dot.
        QTest::newRow("bad MAC text") << u("zz") << u("239.1.2.3") << 5 << 5
                                      << u("Недопустимый mac-адрес: \":::::\"") << u("mac");
        QTest::newRow("bad IP text") << u("01:00:5e:01:02:03") << u("1.2.3") << 5 << 5
                                     << u("Недопустимый IP-адрес: \"1.2.3.\"") << u("ip");
    }

    void address_check()
    {
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        QFETCH(int, dest);
        QFETCH(int, source);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        // This page has the address fields as well as the TTL and FEC controls, so one widget
        // covers the refusals and the values read back.
        RtpFecParamsWidget w;
        w.macEdit()->setText(mac);
        w.ipEdit()->setText(ip);
        w.destPortBox()->setValue(dest);
        w.sourcePortBox()->setValue(source);
        w.ttlBox()->setValue(17);
        w.fecBox()->setChecked(true);
        QWidget* focused = nullptr;
        QCOMPARE(raised([&] { w.checkInput(); }, &focused), error);
        if (error != u("<none>")) {
            // The widgets exist only inside this function, so the data rows name the field to be
            // focused and this map turns the name into a pointer.
            const QMap<QString, QWidget*> widgets{{u("mac"), w.macEdit()}, {u("ip"), w.ipEdit()},
                                                 {u("dest"), w.destPortBox()}, {u("source"), w.sourcePortBox()}};
            QCOMPARE(focused, widgets.value(focus));
            // No set was loaded, and a refused check still does not count as a change. The same
            // question after a check that passed, at the end of this function, gives true.
            QVERIFY(!w.isChanged());
            return;
        }
        const ParamsPtr p = w.params();
        // 3 is the id of this page's own protocol. The set is read after checkInput() has passed,
        // and the values are compared as text because parameters of different types share
        // toString().
        QCOMPARE(p->protocolId(), 3);
        QCOMPARE(p->constParam(ProtocolParams::Ttl)->toString(), u("17"));
        QCOMPARE(p->constParam(ProtocolParams::Fec)->toString(), u("1"));
        QCOMPARE(p->constParam(ProtocolParams::DestPort)->toString(), QString::number(dest));
        QVERIFY(w.isChanged());  // nothing loaded
    }

    void loaded_set_and_changes()
    {
        UdpParamsWidget w;
        ParamsPtr loaded(ProtocolParamsFactory::instance().create(1));
        static_cast<IpAddr*>(loaded->param(ProtocolParams::DestIpAddr))->setValue(0xEF010203);
        static_cast<MacAddr*>(loaded->param(ProtocolParams::DestMacAddr))->setValue(0x01005E010203ull);
        static_cast<NetPort*>(loaded->param(ProtocolParams::DestPort))->setValue(1234);
        static_cast<NetPort*>(loaded->param(ProtocolParams::SourcePort))->setValue(4321);
        w.setParams(loaded);
        QCOMPARE(w.ipEdit()->text(), u("239.1.2.3"));
        QCOMPARE(w.destPortBox()->value(), 1234);
        // checkInput() runs before each isChanged() question. With the loaded values untouched the
        // answer is no, and after a new TTL alone it is yes.
        w.checkInput();
        QVERIFY(!w.isChanged());
        w.ttlBox()->setValue(5);
        w.checkInput();
        QVERIFY(w.isChanged());
        // a set of another protocol is ignored
        w.setParams(ParamsPtr(ProtocolParamsFactory::instance().create(2)));
        QCOMPARE(w.destPortBox()->value(), 1234);
    }

    void multicast_mac()
    {
        // random addresses, half of them in 224/4, against ipaddress and the RFC 1112 mapping
        QRandomGenerator rng(36);
        QStringList addresses{u("239.1.2.3"), u("192.168.1.1"), u("224.0.0.0"), u("239.255.255.255"),
                              u("223.255.255.255"), u("240.0.0.0"), u("225.129.2.3")};
        // The generator has a fixed seed, so the same 40 addresses come up in each run and a
        // failure can be repeated.
        for (int i = 0; i < 40; ++i) {
            const quint32 a = rng.generate() & (i % 2 ? 0xFFFFFFFFu : 0x0FFFFFFFu | 0xE0000000u);
            addresses << u("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255);
        }
        bool ok = false;
        // The addresses go in on standard input, one per line, and one line comes back for each,
        // in the same order: the expected MAC, or "-" for an address that is not multicast.
        const QByteArray out = TestSupport::runPython(
            u("import sys, ipaddress\n"
              "for line in sys.stdin.read().split():\n"
              "    a = ipaddress.IPv4Address(line)\n"
              "    if a.is_multicast:\n"
              "        v = int(a) & 0x7FFFFF\n"
              "        print(':'.join('%02x' % b for b in bytes([1, 0, 0x5e, v >> 16, (v >> 8) & 255, v & 255])))\n"
              "    else:\n"
              "        print('-')\n"),
            addresses.join(u'\n').toLatin1(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> expected = out.trimmed().split('\n');
        // The loop below indexes both lists with the same i, so a difference in length has to stop
        // the test here.
        QCOMPARE(expected.size(), addresses.size());
        QCOMPARE(expected.first(), QByteArray("01:00:5e:01:02:03"));
        for (int i = 0; i < addresses.size(); ++i) {
            UdpParamsWidget w;
            // A recognisable starting MAC, so that the refusal branch can show it was left alone.
            w.macEdit()->setText(u("02:00:00:00:00:01"));
            w.ipEdit()->setText(addresses[i]);
            QString warned;
            // The handler has to be in place before makeMcastMac(), because a modal box would hold
            // that call until someone closes it. It notes the text and closes the box. For a
            // multicast address no box appears and warned stays empty.
            auto watch = TestSupport::whenModal<MsgBox>([&](MsgBox* box) {
                warned = box->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
                box->done(0);
            });
            w.makeMcastMac();
            if (expected[i] == "-") {
                QCOMPARE(warned, u("IP-адрес %1 не является multicast-адресом!").arg(addresses[i]));
                QCOMPARE(w.macEdit()->text().toLower(), u("02:00:00:00:00:01"));
            } else {
                QVERIFY2(warned.isEmpty(), qPrintable(addresses[i]));
                bool parsed = false;
                // Goes through the parsed number and mac_text() so that both sides have one
                // format. Python prints lower case, hence toLower().
                QCOMPARE(tmac_edit::mac_text(w.macEdit()->mac(&parsed)).toLower(), QString::fromLatin1(expected[i]));
            }
        }
    }

    void edit_widget_pages()
    {
        // Pages are made for the listed protocols only, and the first in the list is the current
        // one.
        ProtocolParamsEditWidget w({1, 2});
        QVERIFY(w.minimumWidth() >= 400);
        QCOMPARE(w.currentProtocol(), 1);
        // no page for protocol 4: setParams does nothing, setCurrentProtocol shows the unknown page
        w.setParams(ParamsPtr(ProtocolParamsFactory::instance().create(4)));
        QCOMPARE(w.currentProtocol(), 1);
        QVERIFY(!w.isChanged());
        w.setCurrentProtocol(4);
        // 256 is what currentProtocol() reports while the unknown page is shown. That page refuses
        // checkInput(), counts as changed and has no group box, so box(256) must be tested for
        // null.
        QCOMPARE(w.currentProtocol(), 256);
        QCOMPARE(raised([&] { w.checkInput(); }), u("Недопустимый протокол"));
        QVERIFY(w.isChanged());
        QVERIFY(!w.box(256));
        // Titles stay empty until updateTitle() is called, and setEnableTitle(false) leaves them
        // empty again.
        QCOMPARE(w.box(1)->title(), QString());
        w.updateTitle();
        QCOMPARE(w.box(1)->title(), u("Протокол %1").arg(Streaming::StreamingProtocol::displayName(1)));
        w.setEnableTitle(false);
        QCOMPARE(w.box(2)->title(), QString());
    }

    void propagation()
    {
        ProtocolParamsEditWidget w({0, 1, 2});
        // Has to be on before the switch from page 1 to page 2, since the switch is the moment
        // when the typed values are carried over.
        w.setPropagateInput(true);
        w.setCurrentProtocol(1);
        auto* udp = static_cast<UdpParamsWidget*>(w.page(1));
        udp->macEdit()->setText(u("01:00:5e:01:02:03"));
        udp->ipEdit()->setText(u("239.1.2.3"));
        udp->destPortBox()->setValue(1000);
        udp->sourcePortBox()->setValue(2000);
        udp->ttlBox()->setValue(9);
        w.setCurrentProtocol(2);
        auto* rtp = static_cast<UdpParamsWidget*>(w.page(2));
        // The five values set above are all different from the defaults, so two untouched pages
        // could not compare equal here by luck.
        QCOMPARE(rtp->inputValues(), udp->inputValues());
        w.setCurrentProtocol(0);
        QCOMPARE(w.currentProtocol(), 0);
        // The page of protocol 0 has no inputs. It offers an empty map, passes the check and still
        // yields a set with its own id.
        QCOMPARE(w.page(0)->inputValues(), (QMap<int, QVariant>{}));
        QCOMPARE(raised([&] { w.checkInput(); }), u("<none>"));
        QCOMPARE(w.params()->protocolId(), 0);
        // without propagation nothing is copied
        ProtocolParamsEditWidget quiet({1, 2});
        static_cast<UdpParamsWidget*>(quiet.page(1))->destPortBox()->setValue(7);
        quiet.setCurrentProtocol(2);
        QCOMPARE(static_cast<UdpParamsWidget*>(quiet.page(2))->destPortBox()->value(), 0);
    }

    void combo()
    {
        // Without a registered list the combo falls back to the single entry 0, "Streaming
        // disabled".
        StreamingProtocolCombo none(999);
        QCOMPARE(none.protocolIds(), QList<int>({0}));
        QCOMPARE(none.itemText(0), u("Streaming disabled"));
        // The second argument lists ids to leave out. Leaving out 0 removes the one fallback
        // entry, so the combo is empty and disabled and reports 256.
        StreamingProtocolCombo empty(999, QList<int>{0});
        QCOMPARE(empty.count(), 0);
        QVERIFY(!empty.isEnabled());
        QCOMPARE(empty.currentProtocol(), 256);
        StreamingProtocolCombo c(193);
        QSignalSpy spy(&c, &StreamingProtocolCombo::currentProtocolChanged);
        c.setCurrentProtocol(4);
        QCOMPARE(c.currentProtocol(), 4);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        // 193 was registered with 1 and 4 only. Asking for 2 clears the selection and does not
        // keep 4.
        c.setCurrentProtocol(2);
        QCOMPARE(c.currentIndex(), -1);
        QCOMPARE(c.currentProtocol(), 256);
    }

    void streaming_params()
    {
        StreamingParamsWidget fec(193, {0}, false);
        fec.setTexts();
        QVERIFY(fec.fecGroup());
        QCOMPARE(fec.fecGroup()->title(), u("Параметры генерации FEC"));
        QVERIFY(!fec.fecGroup()->isEnabled());  // UDP first
        fec.protocolCombo()->setCurrentProtocol(4);
        QVERIFY(fec.fecGroup()->isEnabled());
        // 11 columns by 10 rows makes 110 and is refused, with the focus on the columns. The rows
        // stay at 10, and 4 columns then make 40, which passes.
        fec.colsBox()->setValue(11);
        fec.rowsBox()->setValue(10);
        QWidget* focus = nullptr;
        // params() checks the input itself and raises the refusal, so a caller must be ready to
        // catch GuiException from it.
        const QString product = raised([&] { fec.params(); }, &focus);
        QVERIFY2(product != u("<none>"), qPrintable(product));
        QCOMPARE(focus, fec.colsBox());
        fec.colsBox()->setValue(4);
        QCOMPARE(raised([&] { fec.params(); }), u("<none>"));
        const Streaming::StreamingParams p = fec.params();
        QCOMPARE(p.protocol(), 4);
        QCOMPARE(p.fecCols(), 4u);

        // Neither protocol of 705 brings up the FEC group, so fecGroup() is null here and callers
        // have to check it. The third argument, true, locks the protocol combo and makes the
        // packets box read-only.
        StreamingParamsWidget plain(705, {0}, true);
        QVERIFY(!plain.fecGroup());
        QVERIFY(!plain.protocolCombo()->isEnabled());
        QVERIFY(plain.packetsBox()->isReadOnly());

        // 999 has no protocols and 0 is left out, so the combo is empty, as in combo(), and there
        // is nothing that params() could return.
        StreamingParamsWidget nothing(999, {0}, false);
        QCOMPARE(raised([&] { nothing.params(); }, &focus), u("Протокол вещания не выбран!"));
        QCOMPARE(focus, nothing.protocolCombo());
    }

    void screen()
    {
        QWidget top;
        auto* layout = new QVBoxLayout(&top);
        auto* edit = new ProtocolParamsEditWidget({1, 4}, &top);
        edit->updateTitle();
        edit->setCurrentProtocol(4);
        auto* params = new StreamingParamsWidget(193, {0}, false, &top);
        params->setTexts();
        layout->addWidget(edit);
        layout->addWidget(params);
        top.show();
        // Texts are measured after the window is exposed, because only then has the layout given
        // the widgets their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        const QStringList cut = TestSupport::clippedTexts(&top);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const QImage shot = top.grab().toImage();
        QVERIFY(!shot.isNull());
        auto* fec = static_cast<UdpParamsWidget*>(edit->page(4))->fecBox();
        // isVisible() also needs the parents to be visible, so this holds only while page 4 is the
        // current page of the shown window.
        QVERIFY(fec->isVisible());
        QCOMPARE(fec->text(), ProtocolParams::fieldName(ProtocolParams::Fec));
    }
};

QTEST_MAIN(TestProtocolEditors)
#include "test_protocol_editors.moc"
