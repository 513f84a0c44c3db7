// The output stream dialog (name, identifiers, tables, protocol) and the streamer output
// dialog: the defaults button and what it resets, the order in which Ok refuses a field (text,
// focus, tab), the modified flag, read-only runs, clamping of the streaming parameters, and a
// screenshot check that no text is cut off.
#include <QTabWidget>
#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/ttabwidget.h"
#include "gui_base/twidget.h"
#include "output/dialogs/output_stream_dialogs.h"
#include "output/widgets/protocol_params_widgets.h"
#include "support/dialog_press.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using Streaming::ProtocolParamsFactory;
using Streaming::StreamingProtocol;

namespace {

// Decodes the Cyrillic literals as UTF-8 and gives a QString, the type QCOMPARE needs on both
// sides when the other one comes from a widget.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Values that are easy to tell from the defaults: flags are inverted, and versions run from 3 to
// 10, index plus 3. The four changed periods stay inside the spin box limits checked in form(),
// for example 40 within 25-500, so loading them does not clamp anything.
s_tables_params sample_tables()
{
    s_tables_params p;
    p.set_defaults();
    for (int i = 0; i < s_tables_params::count; ++i) {
        p.tables[i].en = p.tables[i].en ? 0 : 1;
        p.tables[i].vn = uint8_t(i + 3);
    }
    p.tables[s_tables_params::pat].cycle_tm = 40;
    p.tables[s_tables_params::sdt_actual].cycle_tm = 1500;
    p.tables[s_tables_params::tdt].cycle_tm = 20000;
    p.tables[s_tables_params::nit_other].cycle_tm = 9000;
    return p;
}

std::shared_ptr<Streaming::ProtocolParams> udp_params(const char* ip, uint port)
{
    std::shared_ptr<Streaming::ProtocolParams> p(ProtocolParamsFactory::instance().create(StreamingProtocol::Udp));
    p->param(Streaming::ProtocolParams::DestIpAddr)->fromString(QString::fromLatin1(ip));
    p->param(Streaming::ProtocolParams::DestMacAddr)->fromString(QStringLiteral("01:00:5e:01:02:03"));
    p->param(Streaming::ProtocolParams::DestPort)->fromString(QString::number(port));
    p->param(Streaming::ProtocolParams::SourcePort)->fromString(QStringLiteral("5000"));
    return p;
}

// An editing dialog loaded with a stream as the output tree loads it.
void load(OutputStreamIpPropDialog& d)
{
    d.setName(u("Поток 1"));
    s_output_general_params g;
    g.ts_id = 0x10;
    g.org_net_id = 0x20;
    d.setGeneralParams(g);
    d.setTablesParams(sample_tables());
    d.setProtocolParams(udp_params("239.1.2.3", 1234));
}

// Screenshots are kept in one directory per platform plugin, so a run under another plugin does
// not overwrite them. HEK_BINARY_DIR must be a string literal, because it is joined to the next
// literal at compile time.
QString shot_dir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// The protocol factory is a singleton shared by the slots: it is filled before the first test and
// emptied after the last. Dialogs are built anew inside a slot, so no edits carry over from one
// test to the next.
class TestOutputStreamDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots. Without the registrations udp_params() would have
    // no creator to build its parameters from.
    void initTestCase()
    {
        auto& f = ProtocolParamsFactory::instance();
        f.registerCreator(StreamingProtocol::NoProto, new Streaming::EmptyParamsCreator, false);
        f.registerCreator(StreamingProtocol::Udp, new Streaming::UdpParamsCreator, true);
        f.registerCreator(StreamingProtocol::Rtp, new Streaming::RtpParamsCreator, false);
        f.registerCreator(StreamingProtocol::RtpFec, new Streaming::RtpFecParamsCreator, false);
        // The list is stored under 193, the same number the streamer output tests pass to their
        // dialog.
        f.setSupportedProtocols(193, {1, 3});
    }
    void cleanupTestCase() { ProtocolParamsFactory::instance().deleteCreators(); }

    void form()
    {
        // The argument is the read-only flag; with true there is no defaults button, as
        // read_only() checks.
        OutputStreamIpPropDialog d(false);
        QCOMPARE(d.windowTitle(), u("Параметры выходного потока"));
        QCOMPARE(d.tabs()->count(), 3);
        QCOMPARE(d.tabs()->tabText(0), u("&Общие настройки"));
        QCOMPARE(d.tabs()->tabText(1), u("Настройки &таблиц"));
        QCOMPARE(d.tabs()->tabText(2), u("&Сетевые настройки"));
        QVERIFY(d.defaultsButton());
        QCOMPARE(d.defaultsButton()->text(), u("По умолчанию"));
        QVERIFY(!d.defaultsButton()->icon().isNull());
        // the tables start from their defaults, versions 0
        s_tables_params p;
        // The result is checked first because the getter answers false when a field cannot be
        // read.
        QVERIFY(d.getTablesParams(p));
        s_tables_params defaults;
        defaults.set_defaults();
        for (int i = 0; i < s_tables_params::count; ++i)
            QVERIFY2(!p.tables[i].differs(defaults.tables[i]), qPrintable(QString::number(i)));
        // rows, limits and footnotes
        OutputStreamTablesWidget* t = d.tablesWidget();
        // The texts include the & that marks the shortcut letter, so a moved shortcut fails as
        // well. The letters A, M, S, D, O, C, L and E are all different. Both arrays follow the
        // table indexes, so a new table needs an entry in each.
        const char* boxes[] = {"P&AT", "P&MT", "&SDT", "T&DT", "T&OT", "&CAT", "NIT-actua&l", "NIT-oth&er"};
        // Minimum, maximum and step of the period box, one triple per table.
        const int limits[][3] = {{25, 500, 5},    {50, 500, 10},   {250, 2000, 10}, {1000, 30000, 1000},
                                 {1000, 30000, 1000}, {50, 2000, 10}, {100, 10000, 10}, {100, 10000, 10}};
        for (int i = 0; i < s_tables_params::count; ++i) {
            QCOMPARE(t->enableBox(i)->text(), QString::fromLatin1(boxes[i]));
            QCOMPARE(t->periodBox(i)->minimum(), limits[i][0]);
            QCOMPARE(t->periodBox(i)->maximum(), limits[i][1]);
            QCOMPARE(t->periodBox(i)->singleStep(), limits[i][2]);
        }
        // These three rows have no version field and versionEdit() returns null for them, so a
        // loop over the tables must not use its result unchecked.
        for (int table : {s_tables_params::pmt, s_tables_params::tdt, s_tables_params::tot})
            QVERIFY(!t->versionEdit(table));
        QStringList labels;
        for (QLabel* l : t->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(u("ms (25-500)")));
        QVERIFY(labels.contains(u("ms (1000-30000)")));
        QVERIFY(labels.contains(u("Версия<sup><b>1</b></sup>")));
        QVERIFY(labels.contains(u("<sup><b>1</b></sup> При загрузке версии таблиц будут увеличены на единицу")));
        QVERIFY(labels.contains(u("<sup><b>2</b></sup> Параметры NIT-other применяются ко всем таблицам NIT-other")));
        // The second note's mark stands beside the NIT-other box, on its row.
        QLabel* mark = nullptr;
        for (QLabel* l : t->findChildren<QLabel*>())
            if (l->text() == u("<sup><b>2</b></sup>"))
                mark = l;
        QVERIFY(mark);
        QWidget* nitOther = t->enableBox(s_tables_params::nit_other);
        // The page has to be current and the dialog shown before the geometry is read: a widget on
        // a hidden page is not visible, and its layout may not have been applied yet.
        d.findChild<QTabWidget*>()->setCurrentWidget(t);
        d.show();
        QVERIFY(mark->isVisible());
        // geometry() is relative to the parent widget, so the comparison holds only while mark and
        // box share one. The 4 pixels allow for their different heights.
        QVERIFY(qAbs(mark->geometry().center().y() - nitOther->geometry().center().y()) <= 4);
        QVERIFY(mark->geometry().left() >= nitOther->geometry().right());
    }

    // The constructor for a new stream takes the name and protocol directly, and protocolParams()
    // must already match that protocol with nothing loaded. Prefilled values do not count as a
    // modification.
    void new_stream()
    {
        OutputStreamIpPropDialog d(u("Выходной поток 2"), StreamingProtocol::Rtp);
        QCOMPARE(d.windowTitle(), u("Добавление нового выходного потока"));
        QCOMPARE(d.name(), u("Выходной поток 2"));
        QCOMPARE(d.protocolWidget()->currentProtocol(), int(StreamingProtocol::Rtp));
        QCOMPARE(d.protocolParams()->protocolId(), int(StreamingProtocol::Rtp));
        QVERIFY(!d.isModified());
        QVERIFY(!d.defaultsButton()->isEnabled());
    }

    // Off the tables tab the button is disabled and resetPage does nothing; on it, periods and
    // flags go back to their defaults, valid versions stay and unreadable ones become 0.
    void defaults_button()
    {
        OutputStreamIpPropDialog d(false);
        load(d);
        d.show();
        QPushButton* button = d.defaultsButton();
        OutputStreamTablesWidget* t = d.tablesWidget();
        QCOMPARE(d.tabs()->currentIndex(), 0);
        QVERIFY(!button->isEnabled());
        // Called directly, since a disabled button cannot be clicked. The loaded period 40 differs
        // from the default 100, so a reset on the wrong tab would show.
        d.resetPage();
        QCOMPARE(t->periodBox(s_tables_params::pat)->value(), 40);
        d.tabs()->setCurrentIndex(2);
        QVERIFY(!button->isEnabled());
        d.resetPage();
        QCOMPARE(t->periodBox(s_tables_params::pat)->value(), 40);
        d.tabs()->setCurrentIndex(1);
        QVERIFY(button->isEnabled());
        // setText() is not checked by a validator, which lets the test put in text that could not
        // be typed. "abc" is no number and 40 exceeds the highest version, 31.
        t->versionEdit(s_tables_params::sdt_actual)->setText(u("abc"));
        t->versionEdit(s_tables_params::cat)->setText(u("40"));  // out of range
        button->click();
        s_tables_params defaults;
        defaults.set_defaults();
        // sample_tables() inverted the flags, so these checks pass only if the click really
        // changed them.
        for (int i = 0; i < s_tables_params::count; ++i) {
            QCOMPARE(t->enableBox(i)->isChecked(), defaults.tables[i].en != 0);
            QCOMPARE(t->periodBox(i)->value(), defaults.tables[i].cycle_tm);
        }
        s_tables_params p;
        QVERIFY(d.getTablesParams(p));
        // Valid versions survive the reset. They come from sample_tables() as index plus 3: pat 0
        // + 3 = 3, nit_actual 6 + 3 = 9, nit_other 7 + 3 = 10.
        QCOMPARE(p.tables[s_tables_params::pat].vn, uint8_t(3));
        QCOMPARE(p.tables[s_tables_params::sdt_actual].vn, uint8_t(0));
        QCOMPARE(p.tables[s_tables_params::cat].vn, uint8_t(0));
        QCOMPARE(p.tables[s_tables_params::nit_actual].vn, uint8_t(9));
        QCOMPARE(p.tables[s_tables_params::nit_other].vn, uint8_t(10));
        // rows without an edit keep the loaded version
        QCOMPARE(p.tables[s_tables_params::pmt].vn, uint8_t(4));
    }

    // A row spoils one field of a dialog that is otherwise valid. The numbers lie just past their
    // limits: 65536 does not fit 16 bits, and 32 is one above the highest version.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");  // object name of the edit to spoil
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");  // start of the message
        QTest::addColumn<int>("tab");        // shown afterwards; -1 unchanged
        // A name made only of spaces is refused just like an empty one.
        QTest::newRow("blank name") << u("stream_name_edit") << u("   ") << u("Введите название потока!") << -1;
        QTest::newRow("empty name") << u("stream_name_edit") << QString() << u("Введите название потока!") << -1;
        QTest::newRow("ts id 65536") << u("transport_stream_id_edit") << u("65536")
                                     << u("Недопустимый transport_stream_id") << 0;
        QTest::newRow("onid not a number") << u("original_network_id_edit") << u("x")
                                           << u("Недопустимый original_network_id") << 0;
        QTest::newRow("version") << u("sdt_vn_edit") << u("32") << u("Недопустимая версия таблицы") << 1;
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(int, tab);
        OutputStreamIpPropDialog d(false);
        load(d);
        d.show();
        // Starts on the network tab, which is not the expected tab of a refused field. Both
        // outcomes can then be seen: the switch to tab 0 or 1, and the name rows that must stay on
        // 2.
        d.tabs()->setCurrentIndex(2);
        auto* edit = d.findChild<QLineEdit*>(field);
        QVERIFY2(edit, qPrintable(field));
        edit->setText(text);
        // pressOk() returns the text of the message that appeared, or "<accepted>" when the dialog
        // closed normally. Only the start is compared, so the rest of a message may change.
        const QString seen = TestSupport::pressOk(d);
        QVERIFY2(seen.startsWith(error), qPrintable(seen));
        QCOMPARE(d.tabs()->currentIndex(), tab < 0 ? 2 : tab);
        // Focus must land on the spoilt edit so that the user can correct it at once.
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(edit));
        QVERIFY(!d.isModified());
        // A refused version is also selected, so typing replaces it.
        if (field == u("sdt_vn_edit"))
            QCOMPARE(edit->selectedText(), text);
    }

    // The protocol page is checked last, and shows its own tab.
    void protocol_refused()
    {
        OutputStreamIpPropDialog d(false);
        load(d);
        d.show();
        // The cast relies on the Udp entry having been built as a UdpParamsWidget; page() returns
        // a more general type.
        auto* page = static_cast<StreamingUi::UdpParamsWidget*>(d.protocolWidget()->page(StreamingProtocol::Udp));
        page->ipEdit()->setText(u("0.0.0.0"));
        // A valid MAC leaves the IP address as the only field to refuse. Name, identifiers and
        // tables are valid from load(), so the earlier checks pass.
        page->macEdit()->setText(u("01:00:5e:01:02:03"));
        const QString seen = TestSupport::pressOk(d);
        QVERIFY2(seen.startsWith(u("Недопустимый IP-адрес")), qPrintable(seen));
        // The tab was not chosen by the test, so ending on 2 shows that the refusal brought the
        // page forward.
        QCOMPARE(d.tabs()->currentIndex(), 2);
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(page->ipEdit()));
    }

    // The number selects the case in modification(), so a new kind of change needs both a row here
    // and a case there.
    void modification_data()
    {
        QTest::addColumn<int>("change");  // 0 none, 1 name, 2 ts id, 3 period, 4 flag, 5 version, 6 port
        QTest::addColumn<bool>("modified");
        QTest::newRow("unchanged") << 0 << false;
        QTest::newRow("name") << 1 << true;
        QTest::newRow("ts id") << 2 << true;
        QTest::newRow("period") << 3 << true;
        QTest::newRow("flag") << 4 << true;
        QTest::newRow("version") << 5 << true;
        QTest::newRow("port") << 6 << true;
    }
    // The flag depends on a difference from the loaded values and not on pressing Ok: the
    // unchanged row is accepted too, yet stays unmodified. Afterwards the values are read back to
    // show that the edit arrived and its neighbours kept what load() gave them.
    void modification()
    {
        QFETCH(int, change);
        QFETCH(bool, modified);
        OutputStreamIpPropDialog d(false);
        load(d);
        OutputStreamTablesWidget* t = d.tablesWidget();
        auto* page = static_cast<StreamingUi::UdpParamsWidget*>(d.protocolWidget()->page(StreamingProtocol::Udp));
        switch (change) {
        case 1: d.nameEdit()->setText(u("Поток 2")); break;
        // Identifiers may be typed in hexadecimal: "0x11" is read as 17, one above the loaded
        // 0x10.
        case 2: d.generalWidget()->tsIdEdit()->setText(u("0x11")); break;
        // 7000 lies within the limits of 1000-30000 and differs from the loaded 5000, so the box
        // neither clamps nor ignores it.
        case 3: t->periodBox(s_tables_params::tot)->setValue(7000); break;
        case 4: t->enableBox(s_tables_params::cat)->toggle(); break;
        case 5: t->versionEdit(s_tables_params::nit_actual)->setText(u("1")); break;
        case 6: page->destPortBox()->setValue(1235); break;
        default: break;
        }
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QCOMPARE(d.isModified(), modified);
        s_output_general_params g;
        QVERIFY(d.getGeneralParams(g));
        QCOMPARE(g.ts_id, uint16_t(change == 2 ? 0x11 : 0x10));
        QCOMPARE(g.org_net_id, uint16_t(0x20));
        s_tables_params p;
        QVERIFY(d.getTablesParams(p));
        const s_tables_params loaded = sample_tables();
        QCOMPARE(p.tables[s_tables_params::pat].cycle_tm, loaded.tables[s_tables_params::pat].cycle_tm);
        QCOMPARE(p.tables[s_tables_params::tot].cycle_tm, change == 3 ? 7000 : loaded.tables[s_tables_params::tot].cycle_tm);
        // The port is the only part of the address that may differ: 1235 after change 6, otherwise
        // the loaded 1234.
        QCOMPARE(d.protocolParams()->describe(false), change == 6 ? u("udp://239.1.2.3:1235") : u("udp://239.1.2.3:1234"));
    }

    // The getters can be called without Ok, so they report bad text through their result, and a
    // caller must check it before using the record. 70000 does not fit 16 bits and "-" is not a
    // number. The tables widget can also supply the message that Ok would show.
    void unreadable_values_answer_false()
    {
        OutputStreamIpPropDialog d(false);
        load(d);
        d.generalWidget()->onidEdit()->setText(u("70000"));
        s_output_general_params g;
        QVERIFY(!d.getGeneralParams(g));
        d.tablesWidget()->versionEdit(s_tables_params::pat)->setText(u("-"));
        s_tables_params p;
        QVERIFY(!d.getTablesParams(p));
        QString error;
        QVERIFY(!d.tablesWidget()->params(p, &error));
        QVERIFY2(error.startsWith(u("Недопустимая версия таблицы")), qPrintable(error));
    }

    // In read-only mode the defaults button is not created at all, rather than hidden or disabled.
    // It is looked for by accessor, by object name and by text.
    void read_only()
    {
        OutputStreamIpPropDialog d(true);
        load(d);
        d.show();
        QVERIFY(!d.defaultsButton());
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("defaults_button")));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            QVERIFY(b->text() != u("По умолчанию"));
        QVERIFY(d.generalWidget()->tsIdEdit()->isReadOnly());
        QVERIFY(d.generalWidget()->onidEdit()->isReadOnly());
        // Read-only widgets still accept changes made from code. In an editing dialog this empty
        // name and the version "zz" would be refused; here Ok must close without checking them and
        // without setting the modified flag, despite the new period.
        d.nameEdit()->setText(QString());
        d.tablesWidget()->periodBox(s_tables_params::pat)->setValue(200);
        d.tablesWidget()->versionEdit(s_tables_params::pat)->setText(u("zz"));
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QVERIFY(!d.isModified());
    }

    // Follows one dialog through loading, a plain Ok, a refused Ok and an accepted one; the steps
    // build on each other, so their order matters.
    void streamer_output()
    {
        StreamerOutputPropDialog d(193, false);
        QCOMPARE(d.windowTitle(), u("Параметры выхода"));
        Streaming::StreamingParams p;
        p.setProtocol(StreamingProtocol::RtpFec);
        p.setPacketsInFrame(9);  // out of range: the default 7
        p.setFecSize(30, 4);     // columns out of range: the default 5
        d.setStreamingParams(p);
        // The u suffix matters: QCOMPARE wants the same type on both sides, and these getters
        // return unsigned values.
        QCOMPARE(d.streamingParams().packetsInFrame(), 7u);
        QCOMPARE(d.streamingParams().fecCols(), 5u);
        QCOMPARE(d.streamingParams().fecRows(), 4u);
        StreamingUi::StreamingParamsWidget* w = d.paramsWidget();
        QCOMPARE(w->packetsBox()->value(), 7);
        QCOMPARE(w->colsBox()->value(), 5);
        // The replaced values 7 and 5 count as the loaded state, so accepting them untouched is no
        // modification.
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QVERIFY(!d.isModified());
        // a matrix of 11 × 10 is refused on the columns
        w->colsBox()->setValue(11);
        // 11 × 10 = 110 is refused, while 11 × 9 = 99 passes further down with the same columns.
        // The check is therefore on rows and columns together, and the column box only receives
        // the focus.
        w->rowsBox()->setValue(10);
        d.show();
        QVERIFY(TestSupport::pressOk(d) != u("<accepted>"));
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(w->colsBox()));
        QVERIFY(!d.isModified());
        // The boxes now hold 11 × 10, but the stored parameters still have 5 columns: edits are
        // taken over only by an accepted Ok.
        QCOMPARE(d.streamingParams().fecCols(), 5u);
        w->rowsBox()->setValue(9);
        w->packetsBox()->setValue(3);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QVERIFY(d.isModified());
        QCOMPARE(d.streamingParams().fecCols(), 11u);
        QCOMPARE(d.streamingParams().fecRows(), 9u);
        QCOMPARE(d.streamingParams().packetsInFrame(), 3u);
        // loading again clears the flag
        d.setStreamingParams(p);
        QVERIFY(!d.isModified());
    }

    void streamer_output_read_only()
    {
        StreamerOutputPropDialog d(193, true);
        Streaming::StreamingParams p;
        p.setProtocol(StreamingProtocol::Udp);
        d.setStreamingParams(p);
        QVERIFY(!d.paramsWidget()->protocolCombo()->isEnabled());
        QVERIFY(d.paramsWidget()->packetsBox()->isReadOnly());
        // A read-only spin box blocks the user but not setValue(), so the box really changes to 2.
        // Ok must not copy it back, and the parameters keep their 7 packets.
        d.paramsWidget()->packetsBox()->setValue(2);
        QCOMPARE(TestSupport::pressOk(d), u("<accepted>"));
        QVERIFY(!d.isModified());
        QCOMPARE(d.streamingParams().packetsInFrame(), 7u);
    }

    // Supplies the language column that shots() fetches; its values also end up in the screenshot
    // names.
    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        // Installed before the dialogs are built, because translated texts are looked up when the
        // widgets are filled. It lives to the end of the slot and so outlasts both dialogs.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        {
            OutputStreamIpPropDialog d(false);
            load(d);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            for (int tab = 0; tab < 3; ++tab) {
                d.tabs()->setCurrentIndex(tab);
                // Gives the event loop time to lay out and paint the page just selected; measuring
                // at once could use old sizes.
                QTest::qWait(30);
                const QStringList cut = TestSupport::clippedTexts(&d);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
                // under_xvfb() looks for these names, so the pattern and its list must change
                // together. Tab 1 in Russian gives output_stream_tab1_ru.png.
                QVERIFY(d.grab().save(shot_dir() + QStringLiteral("/output_stream_tab%1_%2.png").arg(tab).arg(language)));
            }
        }
        {
            StreamerOutputPropDialog d(193, false);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QTest::qWait(30);
            const QStringList cut = TestSupport::clippedTexts(&d);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
            QVERIFY(d.grab().save(shot_dir() + QStringLiteral("/streamer_output_%1.png").arg(language)));
        }
    }

    // Runs the tests again on a virtual X server, where windows are handled by a real display
    // connection. If that cannot be done, the reason is reported as a skip and not as a failure.
    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // A successful exit alone does not prove that pictures were written, so three of the names
        // from shots() are checked as a sample covering both dialogs and two languages.
        const QStringList missing = run.missing({"output_stream_tab1_ru", "output_stream_tab2_en", "streamer_output_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

// The moc include has to follow the class, since the Q_OBJECT type is defined in this .cpp file.
QTEST_MAIN(TestOutputStreamDialogs)
#include "test_output_stream_dialogs.moc"
