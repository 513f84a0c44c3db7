// The stacked modulation editor and the modulator boards' modulation pages (offscreen): lists
// from the capability tables, refusals, change reports, defaults, polls and the changed mark.

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "device/model/device.h"
#include "device/params/dvb_modulation.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/pages/dvb_bitrate_calc_widget.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "oem/pages/modulator_mod_page.h"
#include "oem/textmenu/modulator_actions.h"

using namespace ModulationUi;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;
using ModulatorOemUi::ModulatorModulationPage;

namespace {

// Zero is left out because it means no modulation: the stack returns it for its empty page, and
// polls() builds a set with it.
constexpr int kDvbT = 1;
constexpr int kDvbS = 2;
constexpr int kDvbS2 = 3;
constexpr int kQpsk = 1;
constexpr int kPsk8 = 2;
constexpr int kApsk32 = 4;
constexpr int kQam64 = 7;

// The cast is unchecked, so the id must name an integer parameter that exists in this modulation's
// set. A frame size, for example, may be written to a DVB-S2 set as s2Set() does.
void setInt(ModulationParams& set, int id, int value)
{
    static_cast<IoParamT<int, 0>*>(set.param(id))->setValue(value);
}

// Read counterpart of setInt(), with the same demand on the id.
int intOf(const ModulationParams& set, int id)
{
    return static_cast<const IoParamT<int, 0>*>(set.constParam(id))->value();
}

// Pilots are not set and stay as create() leaves them. The round trips below compare whole sets,
// so they also need the editor's pilots box to be off.
ModulationParamsPtr s2Set(int constellation, int fec, int symbolRate = 27500)
{
    ModulationParamsPtr set = ModulationParams::create(kDvbS2);
    setInt(*set, ModulationParams::ConstellationId, constellation);
    setInt(*set, ModulationParams::SymbRateId, symbolRate);
    setInt(*set, ModulationParams::FrameSizeId, 64800);
    setInt(*set, ModulationParams::FecId, fec);
    setInt(*set, ModulationParams::RolloffId, 3);
    return set;
}

// Gives a value to the four choices made here and leaves the bandwidth as create() has it. The
// DVB-T editor must return an equal set after showing this one.
ModulationParamsPtr tSet()
{
    ModulationParamsPtr set = ModulationParams::create(kDvbT);
    setInt(*set, ModulationParams::ConstellationId, kQam64);
    setInt(*set, ModulationParams::FecId, 0x23);
    setInt(*set, ModulationParams::GuardIntervalId, 1);
    setInt(*set, ModulationParams::IfftId, 3);
    return set;
}

// Item data in display order, so comparing with a list checks both which codes are offered and how
// they are sorted.
QList<int> dataOf(const tcombobox* box)
{
    QList<int> out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toInt();
    return out;
}

// Two capability tables: the full one includes DVB-T, the small one does not. Each call makes a
// new object, so editors built from separate calls share no table.
DvbInfoPtr fullInfo() { return DvbInfoPtr(new ModulatorOem::ModulatorDvbSInfo); }
DvbInfoPtr smallInfo() { return DvbInfoPtr(new ModulatorOem::ModulatorDvbSModInfo); }

}  // namespace

class TestModulationPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> board;
    // Built on the board's pointer and declared after it, so it is destroyed before it.
    std::unique_ptr<ModulatorModulationPage> page;

    // Takes the page from the board's own createPages(), which means that the right table and
    // ranges for the type come with it. Tests that call this leave the tidying to cleanup().
    void openPage(int type)
    {
        registerOemCreators();
        board.reset(DeviceFactory::instance().create(type, 0));
        QVERIFY(board);
        // No parent is given, so nothing else deletes these pages. The first is deleted at once
        // and the second is handed to the unique_ptr.
        const QList<DevicePage*> pages = board->createPages(nullptr);
        QCOMPARE(pages.size(), 2);
        delete pages.at(0);
        page.reset(qobject_cast<ModulatorModulationPage*>(pages.at(1)));
        QVERIFY(page);
        page->loadFromModel();
    }
    // Valid after openPage() has run, since it casts the current board without a check.
    QSharedPointer<TextMenuStringSource> strings()
    {
        return static_cast<ModulatorOem::ModulatorDeviceBase*>(board.get())->createStringSource();
    }
    // Returns the base type; callers cast to the concrete editor that belongs to the number they
    // asked for.
    ModulationBaseWidget* editor(int modulation)
    {
        return page->paramsWidget()->modulationWidget(modulation);
    }

private Q_SLOTS:
    // Number text follows the default locale. Fixing it to C keeps formatting and parsing in the
    // spin boxes the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup()
    {
        // The page is dropped before its board. Tests that build bare editors leave both pointers
        // null, and then this does nothing.
        page.reset();
        board.reset();
    }

    // --- the editors

    void stack_of_a_board_without_dvb_t()
    {
        ModulationParamsWidget stack;
        for (int m : smallInfo()->standards())
            QVERIFY(stack.addModulation(m, smallInfo()));
        // Neither a modulation already in the stack nor an unknown number adds a page. The count
        // therefore stays at 3: two editors plus the page for no modulation.
        QVERIFY(!stack.addModulation(kDvbS, smallInfo()));
        QVERIFY(!stack.addModulation(5, smallInfo()));
        QCOMPARE(stack.count(), 3);
        // Asking for a system the stack lacks is not an error. It brings up the empty page, and
        // the current modulation becomes 0.
        stack.setCurrentModulationWidget(kDvbT);
        QCOMPARE(stack.currentModulation(), 0);
        QCOMPARE(stack.currentWidget()->findChild<tlabel*>()->text(),
                 QString::fromUtf8("Нет параметров"));
        // The caller gets a set with modulation 0 here, not a null pointer or an exception.
        QCOMPARE(stack.params(kDvbT)->modulation(), 0);
        stack.setCurrentModulationWidget(kDvbS2);
        QCOMPARE(stack.currentModulation(), kDvbS2);
        // The no-modulation page stays last.
        QCOMPARE(stack.indexOf(stack.currentWidget()), 1);
    }

    void lists_from_the_tables()
    {
        DvbSParamsWidget s(fullInfo());
        // DVB-S has a single constellation to offer, and its symbol rate stops at 32000, while the
        // DVB-S2 editor below goes up to 50000.
        QCOMPARE(dataOf(s.constellationBox()), (QList<int>{kQpsk}));
        QCOMPARE(dataOf(s.fecBox()), (QList<int>{0x12, 0x23, 0x34, 0x56, 0x78}));
        QCOMPARE(s.symbolRateSpin()->minimum(), 10);
        QCOMPARE(s.symbolRateSpin()->maximum(), 32000);
        // The hint repeats the spin box's own limits, 10 and 32000, so the two must change
        // together.
        QCOMPARE(s.symbolRateHint()->text(), QStringLiteral("[10 - 32000]"));

        DvbS2ParamsWidget s2(smallInfo());
        // The normal frame comes first and is therefore the one in effect for a new editor. The
        // code rates checked below are those for 64800.
        QCOMPARE(dataOf(s2.frameSizeBox()), (QList<int>{64800, 16200}));
        QCOMPARE(s2.frameSizeBox()->itemText(1), QStringLiteral("short (16200)"));
        QCOMPARE(dataOf(s2.rollOffBox()), (QList<int>{1, 2, 3}));
        // The first constellation's normal-frame rates, the first chosen.
        QCOMPARE(dataOf(s2.fecBox()), ModulatorOem::dvbS2FecRates(kQpsk, 64800));
        QCOMPARE(s2.fecBox()->currentIndex(), 0);
        QVERIFY(s2.fecBox()->isEnabled());
        QCOMPARE(s2.symbolRateSpin()->maximum(), 50000);

        DvbTParamsWidget t(fullInfo());
        QCOMPARE(dataOf(t.guardBox()), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(dataOf(t.ifftBox()), (QList<int>{1, 3}));
        QCOMPARE(t.bandwidthBox()->count(), 8);
        // Bandwidth starts at the entry with data 8 instead of the first one, whose text is "1
        // MHz".
        QCOMPARE(t.bandwidthBox()->currentData().toInt(), 8);
        QCOMPARE(t.bandwidthBox()->itemText(0), QStringLiteral("1 MHz"));

        // Not offered: every input disabled, the lists empty.
        DvbTParamsWidget none(smallInfo());
        // An editor can be built from a table without its system; it then has nothing to choose
        // and cannot be operated.
        QCOMPARE(none.constellationBox()->count(), 0);
        QVERIFY(!none.constellationBox()->isEnabled());
        QVERIFY(!none.ifftBox()->isEnabled());
    }

    // The rate list depends on constellation and frame size. When either changes, a rate that is
    // still offered stays chosen, and one that is gone gives way to another.
    void s2_code_rates_follow()
    {
        DvbS2ParamsWidget s2(fullInfo());
        s2.fecBox()->setCurrentIndex(s2.fecBox()->findData(0x23));
        // 32-APSK does not keep 0x23, so the choice moves to 0x34.
        s2.constellationBox()->setCurrentIndex(s2.constellationBox()->findData(kApsk32));
        QCOMPARE(s2.fecBox()->currentData().toInt(), 0x34);
        // QPSK offers 0x34 as well, so it stays. The earlier 0x23 is not brought back.
        s2.constellationBox()->setCurrentIndex(s2.constellationBox()->findData(kQpsk));
        QCOMPARE(s2.fecBox()->currentData().toInt(), 0x34);
        s2.fecBox()->setCurrentIndex(s2.fecBox()->findData(0x9A));
        // Index 1 is the short frame, 16200. Its list has no 0x9A, so the choice falls to the
        // first rate.
        s2.frameSizeBox()->setCurrentIndex(1);
        QCOMPARE(s2.fecBox()->currentIndex(), 0);
        QVERIFY(!dataOf(s2.fecBox()).contains(0x9A));
        // A set shown while 32-APSK is chosen keeps its own rate.
        s2.frameSizeBox()->setCurrentIndex(0);
        s2.constellationBox()->setCurrentIndex(s2.constellationBox()->findData(kApsk32));
        // The rate list has to be refilled for 8PSK before the rate is chosen. Done the other way
        // round, 0x23 would be looked up among the 32-APSK rates and lost.
        s2.setParams(s2Set(kPsk8, 0x23));
        QCOMPARE(s2.fecBox()->currentData().toInt(), 0x23);
        QCOMPARE(*s2.params(), *s2Set(kPsk8, 0x23));
    }

    // The signal's flag tells whether the editor now differs from the set it was last given, not
    // that something has just been touched.
    void change_reports()
    {
        DvbS2ParamsWidget s2(fullInfo());
        // takeFirst() removes one report at a time, so a step that emitted more than expected
        // would shift the later checks.
        QSignalSpy spy(&s2, &ModulationBaseWidget::changed);
        s2.setParams(s2Set(kPsk8, 0x23));
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);  // differs from the first set
        // The set shown above is now the reference: pilots on differs from it, and pilots off
        // equals it again and reports false.
        s2.pilotsCheck()->setChecked(true);
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);
        s2.pilotsCheck()->setChecked(false);
        QCOMPARE(spy.takeFirst().at(0).toBool(), false);
        // Showing an equal set still emits, this time with false, so a listener can clear its
        // mark.
        s2.setParams(s2Set(kPsk8, 0x23));
        QCOMPARE(spy.takeFirst().at(0).toBool(), false);

        // A set of another modulation changes nothing and says nothing.
        DvbSParamsWidget s(fullInfo());
        QSignalSpy quiet(&s, &ModulationBaseWidget::changed);
        // Taken before the foreign set is offered, to prove that the values stayed as well as that
        // no signal came.
        const ModulationParamsPtr before = s.params();
        s.setParams(tSet());
        QCOMPARE(quiet.count(), 0);
        QCOMPARE(*s.params(), *before);
        // An input refused reports a change.
        s.fecBox()->setCurrentIndex(-1);
        // Just the last report matters here, however many the index change caused. With no code
        // rate chosen there is no set to compare, and the editor counts that as changed.
        QCOMPARE(quiet.takeLast().at(0).toBool(), true);
    }

    // Every row empties one box and expects the message for that box. The box names are keys for
    // the lookup in refusals(), not object names.
    void refusals_data()
    {
        QTest::addColumn<int>("modulation");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("S constellation") << kDvbS << "constellation" << "Выберите Constellation!";
        QTest::newRow("S fec") << kDvbS << "fec" << "Выберите режим FEC!";
        QTest::newRow("S2 constellation") << kDvbS2 << "constellation" << "Выберите Constellation!";
        QTest::newRow("S2 frame") << kDvbS2 << "frame" << "Выберите Framesize!";
        QTest::newRow("S2 rolloff") << kDvbS2 << "rolloff" << "Выберите Roll-off-Factor!";
        QTest::newRow("T bandwidth") << kDvbT << "bandwidth" << "Выберите Bandwidth!";
        QTest::newRow("T fec") << kDvbT << "fec" << "Выберите режим FEC!";
        QTest::newRow("T guard") << kDvbT << "guard" << "Выберите Guard Interval!";
        QTest::newRow("T ifft") << kDvbT << "ifft" << "Выберите IFFT mode!";
    }
    void refusals()
    {
        QFETCH(int, modulation);
        QFETCH(QString, box);
        QFETCH(QString, message);
        ModulationParamsWidget stack;
        for (int m : fullInfo()->standards())
            stack.addModulation(m, fullInfo());
        // The constellation and code rate boxes belong to the common base, so one pointer serves
        // the three systems. The boxes special to DVB-S2 or DVB-T need the casts below.
        auto* editor = static_cast<StandardParamsWidget*>(stack.modulationWidget(modulation));
        // DVB-T is given a full set first; the two satellite editors are used as they were
        // constructed.
        if (modulation == kDvbT)
            editor->setParams(tSet());
        // Anything but "constellation" starts out as the code rate box and is replaced below when
        // the row names a special one.
        tcombobox* target = box == "constellation" ? editor->constellationBox() : editor->fecBox();
        if (auto* s2 = qobject_cast<DvbS2ParamsWidget*>(editor)) {
            if (box == "frame")
                target = s2->frameSizeBox();
            else if (box == "rolloff")
                target = s2->rollOffBox();
        } else if (auto* t = qobject_cast<DvbTParamsWidget*>(editor)) {
            if (box == "bandwidth")
                target = t->bandwidthBox();
            else if (box == "guard")
                target = t->guardBox();
            else if (box == "ifft")
                target = t->ifftBox();
        }
        // Shows that the editor is acceptable before the box is emptied, so the refusal that
        // follows can come from nothing else.
        QVERIFY(stack.params(modulation));
        // Index -1 is a combo box's state with nothing selected.
        target->setCurrentIndex(-1);
        try {
            stack.params(modulation);
            // Reached if params() returns normally; without it, an input wrongly accepted would
            // pass unnoticed.
            QFAIL("accepted");
        } catch (const GuiException& e) {
            QCOMPARE(e.message(), message);
            // The exception carries the box at fault, which the page passes on as the widget to
            // focus.
            QCOMPARE(e.widget, target);
        }
    }

    // --- the pages

    void defaults_data()
    {
        // The two boards differ in page key, start frequency, attenuation range and systems. Type
        // 769 goes from -44 to 3, type 577 from 0 to 36.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<int>("attMin");
        QTest::addColumn<int>("attMax");
        QTest::addColumn<QList<int>>("systems");
        QTest::newRow("769") << 769 << QByteArray("modulator-s-mod-page") << 70.0 << -44 << 3
                             << QList<int>{kDvbS, kDvbS2};
        QTest::newRow("577") << 577 << QByteArray("modulator-s-page") << 68.75 << 0 << 36
                             << QList<int>{kDvbS, kDvbS2, kDvbT};
    }
    void defaults()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, key);
        QFETCH(double, frequency);
        QFETCH(int, attMin);
        QFETCH(int, attMax);
        QFETCH(QList<int>, systems);
        openPage(type);
        QCOMPARE(QByteArray(page->key()), key);
        QCOMPARE(page->hfWidget()->attenuationSpin()->minimum(), attMin);
        QCOMPARE(page->hfWidget()->attenuationSpin()->maximum(), attMax);
        QList<int> shown;
        // A system the board lacks has no button, and the lookup then gives null.
        for (int m : {kDvbT, kDvbS, kDvbS2})
            if (page->modulationButton(m))
                shown << m;
        // Both lists are sorted so that order does not matter: the row for 577 reads 2, 3, 1 and
        // becomes 1, 2, 3.
        std::sort(shown.begin(), shown.end());
        std::sort(systems.begin(), systems.end());
        QCOMPARE(shown, systems);
        QCOMPARE(page->currentModulation(), kDvbS);
        QVERIFY(!page->isChanged());

        // Moves away from the start state first, so the checks after Defaults cannot pass merely
        // because nothing had moved.
        page->modulationButton(kDvbS2)->click();
        QVERIFY(page->isChanged());
        page->localAction(DeviceAction::Defaults);
        // Button and stack are separate widgets, and Defaults has to bring both back to DVB-S.
        QCOMPARE(page->currentModulation(), kDvbS);
        QCOMPARE(page->paramsWidget()->currentModulation(), kDvbS);
        const ModulationParamsPtr set = page->paramsWidget()->params(kDvbS);
        QCOMPARE(intOf(*set, ModulationParams::ConstellationId), kQpsk);
        QCOMPARE(intOf(*set, ModulationParams::FecId), 0x12);
        QCOMPARE(intOf(*set, ModulationParams::SymbRateId), 1000);
        QCOMPARE(page->hfWidget()->outFrequencySpin()->value(), frequency);
        QCOMPARE(page->hfWidget()->loFrequencySpin()->value(), 0.0);
        QVERIFY(page->hfWidget()->outputCheck()->isChecked());

        QString error;
        // As a device action Defaults is refused, with an internal error number that depends on
        // the board: 5655 for 769 and 5644 for 577.
        QVERIFY(!page->createAction(DeviceAction::Defaults, &error, nullptr));
        QCOMPARE(error, internalErrorText(type == 769 ? 5655 : 5644));
    }

    void actions()
    {
        openPage(577);
        QString error;
        std::unique_ptr<DeviceAction> poll(page->createAction(DeviceAction::Poll, &error, nullptr));
        QVERIFY(poll);
        QCOMPARE(QByteArray(poll->name()), QByteArray("mod-reader"));
        // Reading and writing both cover sections 2 and 3, in that order.
        QCOMPARE(static_cast<ModulatorOem::ModulatorStrActionBase*>(poll.get())->sections(),
                 (QList<int>{2, 3}));
        // Fills the DVB-T editor, and the click makes that system the chosen one. The write takes
        // its set from the chosen system, so both steps are needed.
        page->paramsWidget()->setParams(tSet());
        page->modulationButton(kDvbT)->click();
        // Lies inside the 0 to 36 range of this board, so the spin box does not clamp it.
        page->hfWidget()->attenuationSpin()->setValue(12);
        std::unique_ptr<DeviceAction> write(page->createAction(DeviceAction::Write, &error, nullptr));
        QVERIFY(write);
        auto* w = static_cast<ModulatorOem::ModulatorStrActionBase*>(write.get());
        QCOMPARE(QByteArray(write->name()), QByteArray("mod-writer"));
        QCOMPARE(w->sections(), (QList<int>{2, 3}));
        QCOMPARE(*w->modulationParams(), *tSet());
        QCOMPARE(w->hfOutputParams().attenuation(), 12);
        // Leaving a changed page writes the same.
        std::unique_ptr<DeviceAction> leave(
            page->createAction(DeviceAction::WriteOnLeave, &error, nullptr));
        QVERIFY(leave);
        QCOMPARE(*static_cast<ModulatorOem::ModulatorStrActionBase*>(leave.get())->modulationParams(),
                 *tSet());

        // A refused input builds nothing and names the control.
        auto* t = static_cast<DvbTParamsWidget*>(editor(kDvbT));
        t->guardBox()->setCurrentIndex(-1);
        QWidget* focus = nullptr;
        // Nothing is built when params() throws: the page turns the exception into the error text
        // and the focus widget.
        QVERIFY(!page->createAction(DeviceAction::Write, &error, &focus));
        QCOMPARE(error, QString::fromUtf8("Выберите Guard Interval!"));
        QCOMPARE(focus, t->guardBox());
        // The calculator clears its net rate when the input is refused, so no figure from the
        // previous settings remains on view.
        QCOMPARE(page->calcWidget()->field(DvbBitrateCalcWidget::NetRow)->text(), QString());
    }

    // The settings may hold a system that this board cannot produce. Type 769 has no DVB-T, so
    // loading such a set must fall back to DVB-S without marking the page.
    void stored_set_of_another_system()
    {
        openPage(769);
        QCOMPARE(board->putSettingsNode(tSet()->toNode()), 0);
        page->loadFromModel();
        QCOMPARE(page->currentModulation(), kDvbS);
        QCOMPARE(page->paramsWidget()->currentModulation(), kDvbS);
        QVERIFY(!page->isChanged());
        // A stored set of its own systems is shown and chosen.
        QCOMPARE(board->putSettingsNode(s2Set(kPsk8, 0x35)->toNode()), 0);
        // A stored DVB-S2 set is within the board's systems, so it decides both the chosen button
        // and the values shown.
        page->loadFromModel();
        QCOMPARE(page->currentModulation(), kDvbS2);
        QCOMPARE(*page->paramsWidget()->params(kDvbS2), *s2Set(kPsk8, 0x35));
        QVERIFY(!page->isChanged());
    }

    void polls()
    {
        openPage(577);
        // Starts from DVB-T, where the calculator labels the row as a symbol rate. The poll below
        // then has to change the label along with the system.
        page->modulationButton(kDvbT)->click();
        QCOMPARE(page->calcWidget()->label(DvbBitrateCalcWidget::SymbolRateRow)->text(),
                 QStringLiteral("Symbol rate, Msym/s"));
        ModulatorOem::ModulatorStrReadAction poll({2, 3}, strings());
        poll.setModulationParams(s2Set(kPsk8, 0x23, 30000));
        // Held in units a thousand times finer than the spin boxes: 10750000 is shown as 10750.0.
        ModulatorOem::HfOutputParams hf(10750000);
        hf.setLoFrequency(9750000);
        poll.setHfOutputParams(hf);
        // One finished poll moves the button, the stack, the calculator and the output settings
        // together, and leaves the page unmarked.
        page->actionDone(&poll);
        QVERIFY(page->modulationButton(kDvbS2)->isChecked());
        QCOMPARE(page->paramsWidget()->currentWidget(), editor(kDvbS2));
        QCOMPARE(page->calcWidget()->label(DvbBitrateCalcWidget::SymbolRateRow)->text(),
                 QStringLiteral("Satellite bandwidth, MHz"));
        QCOMPARE(page->calcWidget()->modulation(), kDvbS2);
        // The lowest output frequency shifts with the local oscillator: 9750.0 plus the board's
        // base of 68.75 gives 9818.75, and the polled 10750.0 lies above it.
        QCOMPARE(page->hfWidget()->outFrequencySpin()->minimum(), 9750.0 + 68.75);
        QCOMPARE(page->hfWidget()->outFrequencySpin()->value(), 10750.0);
        QVERIFY(!page->isChanged());

        // No standard in the reply: the editor and the choice stay.
        ModulatorOem::ModulatorStrReadAction empty({2, 3}, strings());
        // Modulation 0 means that the reply named no standard. Switching to it would show the
        // empty page and hide the last known values.
        empty.setModulationParams(ModulationParams::create(0));
        page->actionDone(&empty);
        QVERIFY(page->modulationButton(kDvbS2)->isChecked());
        QCOMPARE(page->paramsWidget()->currentModulation(), kDvbS2);
        QCOMPARE(*page->paramsWidget()->params(kDvbS2), *s2Set(kPsk8, 0x23, 30000));
        QVERIFY(!page->isChanged());
    }

    // The mark joins separate shares: output settings, editor values and the choice of system. The
    // page is unchanged only when none of them is set.
    void changed_mark()
    {
        openPage(769);
        ModulatorOemUi::HFSettingsWidget* hf = page->hfWidget();
        const int att = hf->attenuationSpin()->value();
        // The result has to lie within -44 to 3 for this board, or the spin box would clamp it.
        hf->attenuationSpin()->setValue(att - 5);
        QVERIFY(page->isChanged());
        hf->attenuationSpin()->setValue(att);
        QVERIFY(!page->isChanged());

        // The editor's false clears only its own share.
        auto* s = static_cast<DvbSParamsWidget*>(editor(kDvbS));
        // The value loaded at the start, which the editor must return to exactly before it reports
        // false.
        const int rate = s->symbolRateSpin()->value();
        hf->attenuationSpin()->setValue(att - 5);
        s->symbolRateSpin()->setValue(rate + 100);
        s->symbolRateSpin()->setValue(rate);
        // The editor has reported false by now, but the attenuation is still 5 lower than loaded.
        // A page that simply copied the latest report would wrongly be clean here.
        QVERIFY(page->isChanged());
        hf->attenuationSpin()->setValue(att);
        QVERIFY(!page->isChanged());

        // A system chosen keeps the mark until the next write.
        page->modulationButton(kDvbS2)->click();
        // The choice is back at DVB-S, yet the mark stays. Unlike the values above, a click on a
        // system is not compared with what was loaded.
        page->modulationButton(kDvbS)->click();
        QVERIFY(page->isChanged());
        // Carries no parameters at all: finishing a write is enough to clear the mark.
        ModulatorOem::ModulatorStrWriteAction write({2, 3}, strings());
        page->actionDone(&write);
        QVERIFY(!page->isChanged());
    }
};

// The editors and pages are widgets, so the test needs the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestModulationPages)
#include "test_modulation_pages.moc"
