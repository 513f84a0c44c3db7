// The multiplexer's base settings: the record's tree form and reader, and what "Общие
// настройки" makes of its controls.

#include <QtTest>

#include <memory>

#include "support/box_script.h"

#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/model/device_factory.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "muxer/device/tmuxer_settings.h"
#include "muxer/pages/tmuxer_settings_page.h"
#include "muxer/tmuxer.h"

namespace {

using S = tmuxer_settings;

QByteArray valueOf(const tree_node* chain, const char* name)
{
    for (const tree_node* n = chain; n; n = tree_node_next(n))
        if (QByteArray(tree_node_name(n)) == name)
            return QByteArray(tree_node_value(n));
    return QByteArray("<none>");
}

// Parses text into a node chain that the caller owns and must release with tree_free. A parse
// error gives null, which the reader test checks before using the chain.
tree_node* chainOf(const char* text)
{
    tree_node* first = nullptr;
    if (tree_parse_text(text, &first) != 0)
        return nullptr;
    return first;
}

}  // namespace

// Runs without any box: one device object serves the whole run, while each test function or data
// row gets a fresh page. The record tests use tmuxer_settings directly, the page tests go through
// impl()'s controls.
class TestMuxerSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> device;
    // Built on the raw pointer from device, so it is declared after device and therefore destroyed
    // before it.
    std::unique_ptr<tmuxer_settings_page> page;
    tmuxer_settings_page_impl* impl() { return page->impl(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The creators are registered before the factory is asked for type 65.
        registerMuxerCreators();
        device.reset(DeviceFactory::instance().create(65, 77));
    }
    void init()
    {
        // A new page each time, because the tests edit the controls and one row's values must not
        // reach the next.
        page = std::make_unique<tmuxer_settings_page>(device.get());
        page->loadFromModel();
        page->setChanged(false);
    }
    void cleanup() { page.reset(); }

    void flags_data();
    void flags();
    void tdtSeconds();
    void reader_data();
    void reader();
    void neverPolled();
    void refusals_data();
    void refusals();
    void defaults();
};

void TestMuxerSettings::flags_data()
{
    // A bit in tables_forbidden_flags is set when a table departs from its default state, not
    // simply when it is left out. PAT is in by default, so taking it out sets bit 0; CAT is out by
    // default, so putting it in sets bit 3. Both together give 0x1 + 0x8 = 0x9.
    QTest::addColumn<bool>("pat");
    QTest::addColumn<bool>("cat");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("defaults") << true << false << QByteArray("0x0");
    QTest::newRow("CAT in") << true << true << QByteArray("0x8");
    QTest::newRow("PAT out, CAT in") << false << true << QByteArray("0x9");
}

void TestMuxerSettings::flags()
{
    QFETCH(bool, pat);
    QFETCH(bool, cat);
    QFETCH(QByteArray, text);
    S record(128);
    record.inserted[S::PAT] = pat;
    record.inserted[S::CAT] = cat;
    tree_node* chain = record.toNode();
    QCOMPARE(valueOf(chain, "tables_forbidden_flags"), text);
    // Reading into a second record proves that fromNodes undoes the mixed polarity of the flags
    // for the whole inserted array, not just for PAT and CAT.
    S back(64);
    back.fromNodes(chain);
    QCOMPARE(back.inserted, record.inserted);
    tree_free(chain);
}

void TestMuxerSettings::tdtSeconds()
{
    S record(128);
    // The TDT period is written in milliseconds and again in whole seconds: 5000 ms gives "5" in
    // tdt_cycle_time_s, next to tdt_in_stream, which is "1" while TDT is inserted.
    record.period_ms[S::TDT] = 5000;
    tree_node* chain = record.toNode();
    QCOMPARE(valueOf(chain, "tdt_cycle_time_s"), QByteArray("5"));
    QCOMPARE(valueOf(chain, "tdt_in_stream"), QByteArray("1"));
    // The settings node keeps the chain as its children.
    tree_node* node = record.settingsNode();
    QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("muxer_base_settings"));
    QCOMPARE(valueOf(tree_node_child(node), "tdt_cycle_time_ms"), QByteArray("5000"));
    // settingsNode builds a tree of its own, separate from the chain made by toNode, so both are
    // released.
    tree_free(node);
    tree_free(chain);
}

void TestMuxerSettings::reader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("tdtIn");
    QTest::addColumn<bool>("totIn");
    // With no tot_cycle_time_ms in the text, TDT comes from the seconds node, 7 * 1000 = 7000 ms,
    // its insertion from tdt_in_stream, and TOT reads as not inserted.
    QTest::newRow("older device") << QByteArray("tdt_cycle_time_s=7\ntdt_in_stream=1\n")
                                  << int(S::TDT) << 7000 << true << false;
    QTest::newRow("older device, TDT out") << QByteArray("tdt_cycle_time_s=7\n") << int(S::TDT)
                                           << 7000 << false << false;
    // 600 lies outside PAT's 25-500 range, so the period is read as 0 instead of being clamped to
    // 500.
    QTest::newRow("PAT 600") << QByteArray("pat_cycle_time_ms=600\ntot_cycle_time_ms=5000\n")
                             << int(S::PAT) << 0 << true << true;
    // A repeated name is not an error: 60 is replaced by 70. TOT counts as inserted here although
    // its period is only 1.
    QTest::newRow("later node wins")
        << QByteArray("pmt_cycle_time_ms=60\npmt_cycle_time_ms=70\ntot_cycle_time_ms=1\n")
        << int(S::PMT) << 70 << true << true;
    // The flags are accepted in decimal as well as in the 0x form that toNode writes; 192 is 0xC0,
    // two bits, and both TDT and TOT read as out.
    QTest::newRow("flags in decimal")
        << QByteArray("tables_forbidden_flags=192\ntdt_cycle_time_ms=1000\n") << int(S::TDT)
        << 1000 << false << false;
}

void TestMuxerSettings::reader()
{
    QFETCH(QByteArray, text);
    QFETCH(int, table);
    QFETCH(int, period);
    QFETCH(bool, tdtIn);
    QFETCH(bool, totIn);
    tree_node* chain = chainOf(text.constData());
    QVERIFY(chain);
    S record(64);
    // A stale value, there to show that fromNodes resets what the text does not mention: the
    // bitrate must come back as -1 and the mode as 4, one past the combo's indexes 0 to 3.
    record.bitrate = 5;
    record.fromNodes(chain);
    tree_free(chain);
    QCOMPARE(record.period_ms[table], period);
    QCOMPARE(record.inserted[S::TDT], tdtIn);
    QCOMPARE(record.inserted[S::TOT], totIn);
    QCOMPARE(record.bitrate, -1);
    QCOMPARE(record.out_mode, 4);
}

void TestMuxerSettings::neverPolled()
{
    // With nothing polled the page shows no mode, an empty bitrate and zero periods, while the
    // check boxes already show the default tables, those up to TOT.
    QCOMPARE(impl()->mode_combo()->currentIndex(), -1);
    QCOMPARE(impl()->mode_combo()->count(), 4);
    QVERIFY(impl()->bitrate_edit()->text().isEmpty());
    for (int t = 0; t < S::TABLE_COUNT; ++t) {
        QCOMPARE(impl()->table_spin(t)->value(), 0);
        QCOMPARE(impl()->table_check(t)->isChecked(), t <= S::TOT);
    }
    QString error;
    QWidget* focus = nullptr;
    // The bitrate is empty and the checked tables stand at 0, yet the message is about the mode,
    // so the mode is tested first. No control is offered for focus in this case.
    QVERIFY(!page->createAction(128, &error, &focus));
    QCOMPARE(error, QString::fromUtf8("Выберите режим выхода"));
    QVERIFY(!focus);
    QCOMPARE(impl()->table_check(S::PAT)->text(), QString::fromUtf8("PAT с периодом, ms (25-500)"));
}

void TestMuxerSettings::refusals_data()
{
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<bool>("catChecked");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("catWritten");
    const QString none;
    // The limit itself is accepted, and the spaces between digit groups are ignored. CAT stands at
    // 0 but is unchecked, so its period is not refused and the record carries the default 500
    // instead.
    QTest::newRow("mode 3 at its top") << 3 << QString("197 000 000") << false << 128 << none << 500;
    QTest::newRow("mode 3 above") << 3 << QString("197 000 001") << false << 128
                                  << QString::fromUtf8("Недопустимый битрейт 197 000 001 для данного "
                                                       "режима входа.\nВведите число в диапазоне "
                                                       "от 1 до 197 000 000")
                                  << 0;
    // The upper limit depends on the mode: 213 700 000 for index 0, 197 000 000 for index 3. Text
    // that is no number gets the same message as one out of range, with the typed text quoted.
    // Type 129 is validated like 128.
    QTest::newRow("mode 0 not a number") << 0 << QString("abc") << false << 129
                                         << QString::fromUtf8("Недопустимый битрейт abc для данного "
                                                              "режима входа.\nВведите число в "
                                                              "диапазоне от 1 до 213 700 000")
                                         << 0;
    // The same 0 that passes for an unchecked CAT is refused once CAT is checked, because its
    // range starts at 50.
    QTest::newRow("checked CAT at 0") << 1 << QString("1000") << true << 128
                                      << QString::fromUtf8("Введите число в диапазоне от 50 до 2000")
                                      << 0;
    // The controls are valid here, so the refusal comes from the action type alone.
    QTest::newRow("another type") << 1 << QString("1000") << false << 130
                                  << internalErrorText(5834) << 0;
}

void TestMuxerSettings::refusals()
{
    QFETCH(int, modeIndex);
    QFETCH(QString, bitrate);
    QFETCH(bool, catChecked);
    QFETCH(int, type);
    QFETCH(QString, error);
    QFETCH(int, catWritten);
    // Every other table valid, CAT at 0.
    for (int t = 0; t < S::TABLE_COUNT; ++t)
        impl()->table_spin(t)->setValue(S::table(t).default_ms);
    // Set after the loop, which has just given CAT its default like the other tables.
    impl()->table_spin(S::CAT)->setValue(0);
    impl()->table_check(S::CAT)->setChecked(catChecked);
    impl()->mode_combo()->setCurrentIndex(modeIndex);
    impl()->bitrate_edit()->setText(bitrate);
    QString text;
    QWidget* focus = nullptr;
    std::unique_ptr<DeviceAction> action(page->createAction(type, &text, &focus));
    if (!error.isEmpty()) {
        QVERIFY(!action);
        QCOMPARE(text, error);
        // The opening word picks out the bitrate rows, where focus must go to the bitrate field. A
        // checked CAT expects its own spin box, and for the unknown type focus is not examined.
        if (error.startsWith(QString::fromUtf8("Недопустимый")))
            QCOMPARE(focus, static_cast<QWidget*>(impl()->bitrate_edit()));
        if (catChecked)
            QCOMPARE(focus, static_cast<QWidget*>(impl()->table_spin(S::CAT)));
        return;
    }
    QVERIFY(action);
    auto* record = static_cast<S*>(action.get());
    QCOMPARE(record->type(), type);
    QCOMPARE(record->out_mode, 3);
    QCOMPARE(record->bitrate, 197000000);
    // 500 although the spin box shows 0: the page substitutes the default period for a table that
    // is not inserted.
    QCOMPARE(record->period_ms[S::CAT], catWritten);
    QCOMPARE(record->inserted[S::CAT], false);
}

void TestMuxerSettings::defaults()
{
    impl()->mode_combo()->setCurrentIndex(2);
    impl()->bitrate_edit()->setText("1 000");
    // Cleared after the edits above, so that the flag seen below can only come from action 5.
    page->setChanged(false);
    page->handleAction(5);
    QVERIFY(page->isChanged());
    QCOMPARE(impl()->mode_combo()->currentIndex(), 2);
    QCOMPARE(impl()->bitrate_edit()->text(), QString("1 000"));
    // Default periods in ms, in the order of the table indexes. Action 5 fills in all eight, even
    // for tables it leaves unchecked.
    const int expected[] = {100, 200, 1000, 5000, 5000, 500, 500, 500};
    for (int t = 0; t < S::TABLE_COUNT; ++t) {
        QCOMPARE(impl()->table_spin(t)->value(), expected[t]);
        QCOMPARE(impl()->table_check(t)->isChecked(), t <= S::TOT);
    }
}

QTEST_MAIN(TestMuxerSettings)
#include "test_muxer_settings.moc"
