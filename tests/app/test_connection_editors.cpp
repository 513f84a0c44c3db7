/*
 * Checks the connection editors one by one, then the tabbed widget that holds them, then the
 * dialog around that widget. A typical test loads a parameter map with setParams(), sometimes
 * types over the fields, and compares what params() gives back. Input that params() will not take
 * arrives as a GuiException, which refusal() turns into a message and the widget to focus. The
 * data-driven tests take their rows from the function of the same name ending in _data. Each test
 * builds its own editors, so no state passes from one to the next.
 */
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include "app/devices/device_io_params_widget.h"
#include "core/exception.h"
#include "device/widgets/connection_editors.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "support/modal_driver.h"

using TestSupport::whenModal;

namespace {

// The message of the refusal, or empty when params() took the input; *focus gets its widget.
QString refusal(DeviceIoEditWidget& editor, QWidget** focus = nullptr)
{
    // The parameters themselves are dropped here; only whether params() throws matters. Callers
    // that also want the map call params() a second time.
    try {
        editor.params();
    } catch (const GuiException& e) {
        // *focus is written only on a refusal, so a caller must initialise its pointer before the
        // call.
        if (focus)
            *focus = e.widget;
        return e.message();
    }
    return {};
}

// Lets the rows write loaded and expected maps in the same inline form, with numbers as text
// because the parameter values are strings.
IoParamMap map(std::initializer_list<std::pair<QString, QString>> pairs)
{
    IoParamMap m;
    for (const auto& p : pairs)
        m.insert(p.first, p.second);
    return m;
}

}  // namespace

class TestConnectionEditors : public QObject
{
    Q_OBJECT

private slots:
    // Both serial editors are captioned RS232, so only ioType() tells rs232 from rs232_brd.
    void identities()
    {
        TcpIoEditWidget tcp;
        UdpIoEditWidget udp;
        Rs232IoEditWidget rs;
        Rs232OnboardIoEditWidget brd;
        OnboardNoParamsIoEditWidget none;
        QCOMPARE(tcp.ioType(), QStringLiteral("tcp"));
        QCOMPARE(tcp.caption(), QStringLiteral("TCP/IP"));
        QCOMPARE(udp.ioType(), QStringLiteral("udp"));
        QCOMPARE(udp.caption(), QStringLiteral("UDP"));
        QCOMPARE(rs.ioType(), QStringLiteral("rs232"));
        QCOMPARE(rs.caption(), QStringLiteral("RS232"));
        QCOMPARE(brd.ioType(), QStringLiteral("rs232_brd"));
        QCOMPARE(brd.caption(), QStringLiteral("RS232"));
        QCOMPARE(none.ioType(), QStringLiteral("noparam_brd"));
        QCOMPARE(none.caption(), QStringLiteral("Onboard"));
        // The captions above are checked without relang(), but the label's text is read after it.
        none.relang();
        QCOMPARE(none.captionLabel()->text(), QStringLiteral("Нет параметров"));
    }

    void network_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<IoParamMap>("loaded");
        QTest::addColumn<QString>("host");        // typed over the loaded text when not "-"
        QTest::addColumn<int>("port");            // set when >= 0
        // Compared only when the error is empty, so the refused rows leave an empty map here.
        QTest::addColumn<IoParamMap>("expected");
        QTest::addColumn<QString>("error");
        // The objectName of the widget carried by the exception; renaming the field in the editor
        // breaks these rows.
        QTest::addColumn<QString>("focus");

        QTest::newRow("tcp map")
            << true << map({{"io_type", "tcp"}, {"host", "10.0.0.5"}, {"port", "31145"}}) << "-" << -1
            << map({{"io_type", "tcp"}, {"host", "10.0.0.5"}, {"port", "31145"}}) << "" << "";
        QTest::newRow("udp map into tcp editor")
            << true << map({{"io_type", "udp"}, {"host", "10.0.0.6"}, {"port", "31144"}}) << "-" << -1
            << map({{"io_type", "tcp"}, {"host", "10.0.0.6"}, {"port", "31144"}}) << "" << "";
        QTest::newRow("udp")
            << false << map({{"io_type", "udp"}, {"host", "192.168.1.2"}, {"port", "5"}}) << "-" << -1
            << map({{"io_type", "udp"}, {"host", "192.168.1.2"}, {"port", "5"}}) << "" << "";
        // A host name does not fit the four-part field, which stays blank. The message then shows
        // only the three dots between the empty parts. Port 1 is valid, so the refusal can only
        // come from the address.
        QTest::newRow("host not ipv4: empty, refused")
            << true << map({{"io_type", "tcp"}, {"host", "dev.example"}, {"port", "1"}}) << "-" << -1
            << IoParamMap() << "Недопустимый IP-адрес: \"...\"" << "addressEdit";
        // Three typed parts leave the fourth blank, hence the trailing dot in the message.
        QTest::newRow("typed bad host")
            << true << map({{"io_type", "tcp"}, {"port", "1"}}) << "1.2.3" << -1
            << IoParamMap() << "Недопустимый IP-адрес: \"1.2.3.\"" << "addressEdit";
        // The box itself accepts 0; it is params() that refuses it. The message ends with a line
        // break, which the comparison includes.
        QTest::newRow("port 0")
            << true << map({{"io_type", "tcp"}, {"host", "1.2.3.4"}}) << "-" << 0
            << IoParamMap() << "Недопустимый порт 0.\n" << "portBox";
        // 70000 is above 65535. It is neither clamped to 65535 nor wrapped to 4464, but ends as
        // port 0 and is refused as such.
        QTest::newRow("port too big reads as 0")
            << false << map({{"io_type", "udp"}, {"host", "1.2.3.4"}, {"port", "70000"}}) << "-" << -1
            << IoParamMap() << "Недопустимый порт 0.\n" << "portBox";
        // The highest port is accepted. The map has no port, so the value comes from the box
        // alone.
        QTest::newRow("typed port")
            << false << map({{"io_type", "udp"}, {"host", "1.2.3.4"}}) << "-" << 65535
            << map({{"io_type", "udp"}, {"host", "1.2.3.4"}, {"port", "65535"}}) << "" << "";
    }

    void network()
    {
        QFETCH(bool, tcp);
        QFETCH(IoParamMap, loaded);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(IoParamMap, expected);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        // Held by the common base, so both kinds go through exactly the same steps below.
        std::unique_ptr<BasicNetIoEditWidget> editor;
        if (tcp)
            editor = std::make_unique<TcpIoEditWidget>();
        else
            editor = std::make_unique<UdpIoEditWidget>();
        editor->relang();
        editor->setParams(loaded);
        // Typing comes after loading, so that the typed text has the last word over the loaded
        // one.
        if (host != QLatin1String("-"))
            editor->addressEdit()->setText(host);
        // The test is for >= 0 because 0 is a value to try, while -1 leaves the box as the map set
        // it.
        if (port >= 0)
            editor->portBox()->setValue(port);
        // Stays null when the input is taken or the exception names no widget; the check below
        // then compares an empty name instead of dereferencing null.
        QWidget* focused = nullptr;
        QCOMPARE(refusal(*editor, &focused), error);
        if (error.isEmpty())
            QCOMPARE(editor->params(), expected);
        else
            QCOMPARE(focused ? focused->objectName() : QString(), focus);
    }

    void networkCaptionsAndClear()
    {
        TcpIoEditWidget tcp;
        UdpIoEditWidget udp;
        tcp.relang();
        udp.relang();
        // The texts are listed in child order, so the comparisons below also fix that the address
        // label comes before the port label.
        const auto labels = [](QWidget& w) {
            QStringList texts;
            for (auto* l : w.findChildren<tlabel*>())
                texts << l->text();
            return texts;
        };
        QCOMPARE(labels(tcp), (QStringList{"IP-адрес", "TCP-порт"}));
        QCOMPARE(labels(udp), (QStringList{"IP-адрес", "UDP-порт"}));
        tcp.setParams(map({{"host", "1.1.1.1"}, {"port", "80"}}));
        tcp.clear();
        // Starts as true so that the check proves address() itself reported the failure.
        bool ok = true;
        tcp.addressEdit()->address(&ok);
        QVERIFY(!ok);
        // A cleared port box shows no text at all, not a 0.
        QVERIFY(tcp.portBox()->text().isEmpty());
        // Address and port are both blank now, and the message is about the address, so params()
        // checks the address first.
        QCOMPARE(refusal(tcp), QStringLiteral("Недопустимый IP-адрес: \"...\""));
    }

    void rs232Load_data()
    {
        QTest::addColumn<IoParamMap>("loaded");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("bits");
        // Parity and stop hold the selected item's data, not its index; -1 stands for no
        // selection.
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stop");

        QTest::newRow("full")
            << map({{"io_type", "rs232"}, {"port", "/dev/ttyS1"}, {"rate", "57600"}, {"bits", "7"},
                    {"parity", "even"}, {"stop", "2"}})
            << "/dev/ttyS1" << "57600" << "7" << 1 << 2;
        // With the type alone, port and rate become empty while the rest falls back to 8 bits and
        // the items with data 0.
        QTest::newRow("defaults")
            << map({{"io_type", "rs232"}}) << "" << "" << "8" << 0 << 0;
        // 12 bits are cut to 9, whereas an unknown parity or stop falls back to data 0. The
        // unusual rate 250000 is kept as it is.
        QTest::newRow("clamped bits, unknown parity and stop")
            << map({{"io_type", "rs232"}, {"port", "COM3"}, {"rate", "250000"}, {"bits", "12"},
                    {"parity", "mark"}, {"stop", "3"}})
            << "COM3" << "250000" << "9" << 0 << 0;
        // Another kind's map fills nothing, even though its port and rate keys have the same
        // names. Unlike the defaults row, bits go blank and both selections are removed.
        QTest::newRow("tcp map clears")
            << map({{"io_type", "tcp"}, {"port", "COM3"}, {"rate", "9600"}}) << "" << "" << "" << -1 << -1;
    }

    void rs232Load()
    {
        QFETCH(IoParamMap, loaded);
        QFETCH(QString, port);
        QFETCH(QString, rate);
        QFETCH(QString, bits);
        QFETCH(int, parity);
        QFETCH(int, stop);
        Rs232IoEditWidget editor;
        // Loads other values first, so that a key absent from the row must be reset by the second
        // load; a leftover X, 1200 or 6 would fail the checks.
        editor.setParams(map({{"io_type", "rs232"}, {"port", "X"}, {"rate", "1200"}, {"bits", "6"}}));
        editor.setParams(loaded);
        QCOMPARE(editor.portEdit()->text(), port);
        QCOMPARE(editor.rateBox()->currentText(), rate);
        QCOMPARE(editor.bitsBox()->text(), bits);
        // With nothing selected, currentData() is an invalid variant whose toInt() gives 0, the
        // same as the fallback item. The index is tested first to keep the two apart.
        QCOMPARE(editor.parityBox()->currentIndex() < 0 ? -1 : editor.parityBox()->currentData().toInt(), parity);
        QCOMPARE(editor.stopBox()->currentIndex() < 0 ? -1 : editor.stopBox()->currentData().toInt(), stop);
    }

    void rs232Params_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("parity");  // index, -1 none
        QTest::addColumn<QString>("error");
        QTest::addColumn<IoParamMap>("expected");

        // The blanks around the port are trimmed, and index 2 is odd. Bits 8 and stop 1 are never
        // set by the test, so they are the defaults of a fresh editor.
        QTest::newRow("typed rate")
            << " /dev/ttyUSB0 " << "250000" << 2 << ""
            << map({{"io_type", "rs232"}, {"port", "/dev/ttyUSB0"}, {"rate", "250000"}, {"bits", "8"},
                    {"parity", "odd"}, {"stop", "1"}});
        QTest::newRow("no parity selected is none")
            << "COM1" << "9600" << -1 << ""
            << map({{"io_type", "rs232"}, {"port", "COM1"}, {"rate", "9600"}, {"bits", "8"},
                    {"parity", "none"}, {"stop", "1"}});
        // Trimming leaves nothing of the port; the rate is valid, so the message must be about the
        // port.
        QTest::newRow("blank port") << "   " << "9600" << 0 << "Не задан порт." << IoParamMap();
        // Zero and text that is no number share one message.
        QTest::newRow("rate 0") << "COM1" << "0" << 0 << "Неверное значение скорости порта." << IoParamMap();
        QTest::newRow("rate letter") << "COM1" << "x" << 0 << "Неверное значение скорости порта." << IoParamMap();
    }

    void rs232Params()
    {
        QFETCH(QString, port);
        QFETCH(QString, rate);
        QFETCH(int, parity);
        QFETCH(QString, error);
        QFETCH(IoParamMap, expected);
        Rs232IoEditWidget editor;
        editor.portEdit()->setText(port);
        // setEditText() changes the text without selecting a list item, and works only on an
        // editable box, so params() has to read the text.
        editor.rateBox()->setEditText(rate);
        editor.parityBox()->setCurrentIndex(parity);
        QCOMPARE(refusal(editor), error);
        if (error.isEmpty())
            QCOMPARE(editor.params(), expected);
    }

    void onboard()
    {
        Rs232OnboardIoEditWidget editor;
        QCOMPARE(editor.portIndex(), 0);
        editor.setParams(map({{"io_type", "rs232_brd"}, {"port", "5"}, {"rate", "38400"}, {"bits", "7"}}));
        QCOMPARE(editor.portIndex(), 5);
        // The loaded bits are not returned: this editor's map has only the type, port and rate.
        QCOMPARE(editor.params(), map({{"io_type", "rs232_brd"}, {"port", "5"}, {"rate", "38400"}}));
        // Another kind's map only clears the rate; the port stays.
        editor.setParams(map({{"io_type", "tcp"}, {"port", "9"}}));
        QCOMPARE(editor.portIndex(), 5);
        QCOMPARE(refusal(editor), QStringLiteral("Неверное значение скорости порта."));
        // The setters alone make the refused editor valid again, without a map.
        editor.setBaudrate(115200);
        editor.setPortId(2);
        QCOMPARE(editor.params(), map({{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "115200"}}));
        // clear() does reset the port, here from 2 to 0, unlike the foreign map above.
        editor.clear();
        QCOMPARE(editor.portIndex(), 0);
    }

    void noParams_data()
    {
        QTest::addColumn<IoParamMap>("loaded");
        QTest::addColumn<IoParamMap>("expected");
        QTest::newRow("port") << map({{"io_type", "noparam_brd"}, {"port", "3"}})
                              << map({{"io_type", "noparam_brd"}, {"port", "3"}});
        // A missing port stays missing in the result, while text that is no number, in the next
        // row, becomes port 0.
        QTest::newRow("no port") << map({{"io_type", "noparam_brd"}}) << map({{"io_type", "noparam_brd"}});
        QTest::newRow("not a number") << map({{"io_type", "noparam_brd"}, {"port", "x"}})
                                      << map({{"io_type", "noparam_brd"}, {"port", "0"}});
        // The port of a foreign map is not taken, and the one set before is dropped as well.
        QTest::newRow("other kind") << map({{"io_type", "tcp"}, {"port", "3"}}) << map({{"io_type", "noparam_brd"}});
    }

    void noParams()
    {
        QFETCH(IoParamMap, loaded);
        QFETCH(IoParamMap, expected);
        OnboardNoParamsIoEditWidget editor;
        // A port that no row expects, so a load that left the old one in place would show up as 7.
        editor.setPort(7);
        editor.setParams(loaded);
        QCOMPARE(editor.params(), expected);
    }

    void widgetTabs_data()
    {
        QTest::addColumn<int>("port");  // -2: the types constructor, -3: the standard one
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("placeholder");

        QTest::newRow("standard") << -3 << QStringList() << QStringList{"tcp", "udp", "rs232"} << false;
        QTest::newRow("udp only") << -2 << QStringList{"udp"} << QStringList{"udp"} << false;
        // The tabs follow the widget's own order, not the order in which the types are given.
        QTest::newRow("order fixed") << -2 << QStringList{"rs232", "tcp"} << QStringList{"tcp", "rs232"} << false;
        // When no requested type has an editor, a single placeholder tab of type unkn stands in.
        QTest::newRow("spi only") << -2 << QStringList{"spi"} << QStringList{"unkn"} << true;
        // With a board port only the two onboard kinds get tabs, so tcp is left out; the last row
        // has tcp alone and ends with the placeholder.
        QTest::newRow("board ports") << 4 << QStringList{"noparam_brd", "rs232_brd", "tcp"}
                                     << QStringList{"rs232_brd", "noparam_brd"} << false;
        QTest::newRow("board, none") << 4 << QStringList{"tcp"} << QStringList{"unkn"} << true;
    }

    void widgetTabs()
    {
        QFETCH(int, port);
        QFETCH(QStringList, types);
        QFETCH(QStringList, tabs);
        QFETCH(bool, placeholder);
        const DeviceIoParamsWidget::TypeSet set(types.begin(), types.end());
        std::unique_ptr<DeviceIoParamsWidget> w;
        if (port == -3)
            w = std::make_unique<DeviceIoParamsWidget>();
        else if (port == -2)
            w = std::make_unique<DeviceIoParamsWidget>(set);
        else
            w = std::make_unique<DeviceIoParamsWidget>(port, set);
        w->relang();
        QStringList got;
        for (int i = 0; i < w->count(); ++i)
            got << w->editorAt(i)->ioType();
        QCOMPARE(got, tabs);
        // Only the placeholder's tab is disabled. The comparison above has already shown that tab
        // 0 exists.
        QCOMPARE(!w->isTabEnabled(0), placeholder);
        if (placeholder) {
            auto* unknown = qobject_cast<UnknownIoEditWidget*>(w->widget(0));
            QVERIFY(unknown);
            QCOMPARE(unknown->label()->text(), QStringLiteral("Тип подключения не поддерживается"));
            QCOMPARE(w->params(), IoParamMap());  // disabled: no parameters
            QVERIFY(!w->isTypeSupported("unkn"));
        }
        // The port given to the constructor must reach both onboard editors; the casts rely on the
        // tab order checked above.
        if (port >= 0 && !placeholder) {
            auto* brd = qobject_cast<Rs232OnboardIoEditWidget*>(w->widget(0));
            auto* none = qobject_cast<OnboardNoParamsIoEditWidget*>(w->widget(1));
            QVERIFY(brd && none);
            QCOMPARE(brd->portIndex(), port);
            QCOMPARE(none->port(), port);
        }
    }

    void widgetSetParams()
    {
        DeviceIoParamsWidget w;
        w.relang();
        // Capitals and blanks around the type still select the TCP tab.
        w.setParams(map({{"io_type", "  TCP "}, {"host", "10.1.1.1"}, {"port", "31145"}}));
        QCOMPARE(w.currentIndex(), 0);
        // The type comes back in its plain form, since the editor writes its own ioType().
        QCOMPARE(w.params(), map({{"io_type", "tcp"}, {"host", "10.1.1.1"}, {"port", "31145"}}));
        w.setParams(map({{"io_type", "rs232"}, {"port", "COM2"}, {"rate", "9600"}}));
        QCOMPARE(w.currentIndex(), 2);
        // A map without io_type empties every tab and keeps the current one.
        w.setParams(map({{"host", "10.1.1.1"}}));
        QCOMPARE(w.currentIndex(), 2);
        // Tabs 0 and 1 are TCP and UDP, which share a base class; the serial tab 2 is checked
        // separately below.
        for (int i = 0; i < 2; ++i) {
            auto* net = qobject_cast<BasicNetIoEditWidget*>(w.widget(i));
            bool ok = true;
            net->addressEdit()->address(&ok);
            QVERIFY(!ok);
            QVERIFY(net->portBox()->text().isEmpty());
        }
        auto* rs = qobject_cast<Rs232IoEditWidget*>(w.widget(2));
        QVERIFY(rs->portEdit()->text().isEmpty());
        QVERIFY(rs->rateBox()->currentText().isEmpty());
        // A type without a tab changes nothing.
        w.setParams(map({{"io_type", "spi"}}));
        QCOMPARE(w.currentIndex(), 2);

        DeviceIoParamsWidget udpOnly(DeviceIoParamsWidget::TypeSet{"udp"});
        udpOnly.setParams(map({{"io_type", "udp"}, {"host", "1.2.3.4"}, {"port", "7"}}));
        udpOnly.setParams(map({{"io_type", "tcp"}, {"host", "9.9.9.9"}, {"port", "8"}}));
        QCOMPARE(udpOnly.params(), map({{"io_type", "udp"}, {"host", "1.2.3.4"}, {"port", "7"}}));
    }

    void widgetEnabledTypes()
    {
        DeviceIoParamsWidget w;
        w.setEnabledTypes({"udp"});
        QVERIFY(!w.isTypeSupported("tcp"));
        QVERIFY(w.isTypeSupported("udp"));
        QVERIFY(!w.isTypeSupported("rs232"));
        w.setCurrentType("udp");
        // Still index 1 although tcp is not enabled: types are switched off without removing their
        // tabs, so the indexes do not shift.
        QCOMPARE(w.currentIndex(), 1);
        // The new set replaces the former one instead of adding to it, so udp is off again even
        // though its tab was selected.
        w.setEnabledTypes({"tcp", "rs232"});
        QVERIFY(w.isTypeSupported("tcp") && w.isTypeSupported("rs232") && !w.isTypeSupported("udp"));
    }

    void dialog()
    {
        const IoParamMap stored = map({{"io_type", "udp"}, {"host", "10.0.0.9"}, {"port", "31144"}});
        DeviceIoParamsDialog dlg(DeviceIoParamsWidget::TypeSet{"udp", "tcp"}, stored);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Выбор типа и параметров подключения"));
        QCOMPARE(dlg.minimumWidth(), 400);
        // The stored type selects the tab: tcp comes first in the fixed order, which puts udp at
        // 1.
        QCOMPARE(dlg.paramsWidget()->currentIndex(), 1);
        dlg.show();
        // A refused input keeps the dialog open and shows the editor's message.
        auto* udp = qobject_cast<UdpIoEditWidget*>(dlg.paramsWidget()->widget(1));
        udp->portBox()->setValue(0);
        QString shown;
        // Set up before accept(), because the message box is modal and the test goes on only once
        // the callback has closed it.
        auto watch = whenModal<MsgBox>([&](MsgBox* box) {
            for (auto* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    shown = l->text();
            box->done(0);
        });
        dlg.accept();
        // Proves that the box did appear and the callback ran.
        QVERIFY(*watch);
        QCOMPARE(shown, QStringLiteral("Недопустимый порт 0.\n"));
        // The result is 0 before any accept() too, so the visibility is what shows that the dialog
        // stayed open.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        udp->portBox()->setValue(5000);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The host still comes from the stored map; only the port was edited.
        QCOMPARE(dlg.ioParams(), map({{"io_type", "udp"}, {"host", "10.0.0.9"}, {"port", "5000"}}));
    }

    void dialogWithoutEditableType()
    {
        // Ok over the placeholder gives an empty map: the caller keeps the stored connection.
        DeviceIoParamsDialog dlg(DeviceIoParamsWidget::TypeSet{"spi"}, map({{"io_type", "spi"}}));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.ioParams().isEmpty());
    }
};

// Supplies the main() with the application object that widgets need before they can be created.
QTEST_MAIN(TestConnectionEditors)
#include "test_connection_editors.moc"
