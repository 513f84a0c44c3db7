// Board 897's page (offscreen): its pages, what a new board shows, stored sets, defaults, the
// actions it builds, the HF share of the changed mark, and the editors' display flag.

#include <QDoubleSpinBox>
#include <QtTest>

#include <memory>

#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/widgets/device_firmware_page.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/twidget.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/modulation/modulator_s2_actions.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "oem/pages/modulator_s2_page.h"

using namespace ModulationUi;
using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;
using ModulatorOemUi::ModulatorS2Page;

namespace {

// The numbers that ModulationParams::create() and modulationWidget() take, not the codes of tag
// 178.
constexpr int kDvbT = 1;
constexpr int kDvbS = 2;
constexpr int kDvbS2 = 3;

// No null check here, so the id must be one that the set's modulation has.
QString text(const ModulationParams& set, int id) { return set.constParam(id)->toString(); }

// Parameters left out of texts keep the values create() gives them, which matters where whole sets
// are compared.
ModulationParamsPtr parsed(int modulation, const QMap<int, QString>& texts)
{
    ModulationParamsPtr s = ModulationParams::create(modulation);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        s->param(it.key())->fromString(it.value());
    return s;
}

}  // namespace

// Each test opens its own page on its own new board through openPage(), then works the editors
// directly or feeds the board nodes and finished actions. No device answers: results are put into
// actions by hand and given to actionDone(). The thread through the tests is the changed mark,
// which has to follow user edits in both halves, modulation and HF, and stay off when the page
// merely shows what it was given.
class TestModulatorS2Page : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> board;
    // Declared after board, so that it is destroyed before the device it shows.
    std::unique_ptr<ModulatorS2Page> page;

    // The pages are made without a parent, so the test owns both: the firmware page is checked for
    // its class and deleted at once, and the settings page goes to the unique_ptr. loadFromModel()
    // comes last, for the tests expect a page that already shows the board.
    void openPage()
    {
        registerOemCreators();
        board.reset(DeviceFactory::instance().create(897, 77));
        QVERIFY(board);
        QList<DevicePage*> pages = board->createPages(nullptr);
        QCOMPARE(pages.size(), 2);
        QVERIFY(qobject_cast<DeviceFirmwarePage2*>(pages.at(1)));
        delete pages.at(1);
        page.reset(qobject_cast<ModulatorS2Page*>(pages.at(0)));
        QVERIFY(page);
        page->loadFromModel();
    }
    DvbS2ParamsWidget* s2Editor()
    {
        return qobject_cast<DvbS2ParamsWidget*>(page->paramsWidget()->modulationWidget(kDvbS2));
    }

private Q_SLOTS:
    // The frequency editors work with decimals, so the locale is fixed before the first widget is
    // made and the machine's own decimal sign cannot matter.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // The page goes first, while its board still exists.
    void cleanup()
    {
        page.reset();
        board.reset();
    }

    // Nothing is stored in the board yet, so this is what the page falls back to: DVB-S and the HF
    // set's own default of 2000000 kHz. The editor works in MHz, so the limits 68750 and 2200000
    // kHz appear as 68.75 and 2200.
    void new_board()
    {
        openPage();
        QCOMPARE(QByteArray(page->key()), QByteArray("modulator-s2-page"));
        QCOMPARE(page->title(), QString::fromUtf8("Настройки модулятора"));
        QCOMPARE(page->currentModulation(), kDvbS);
        QCOMPARE(page->paramsWidget()->currentModulation(), kDvbS);
        QDoubleSpinBox* freq = page->hfWidget2()->outFrequencySpin();
        QVERIFY(freq->isEnabled());
        QCOMPARE(freq->minimum(), 68.75);
        QCOMPARE(freq->maximum(), 2200.0);
        QCOMPARE(freq->value(), 2000.0);
        QCOMPARE(page->hfWidget2()->attenuationSpin()->maximum(), 36);
        // The page hides the symbol-rate hints.
        for (int m : {kDvbS, kDvbS2}) {
            auto* e = static_cast<StandardParamsWidget*>(page->paramsWidget()->modulationWidget(m));
            QVERIFY(e->symbolRateHint()->isHidden());
            QCOMPARE(e->displayFlags(), 1);
        }
        // Showing fallback values is no edit, even though the board holds no such settings.
        QVERIFY(!page->isChanged());
    }

    // Uses the bare stack without the page, as the page sets the flag itself. With flags 0 the
    // hint is shown, with 1 it is hidden in each editor that has a symbol rate.
    void display_flags()
    {
        ModulationParamsWidget stack;
        const DvbInfoPtr info(new ModulatorDvbS2Info);
        for (int m : info->standards())
            stack.addModulation(m, info);
        auto* s = static_cast<StandardParamsWidget*>(stack.modulationWidget(kDvbS));
        // The stack is never shown on screen, so isVisible() would be false for any child.
        // isHidden() tells only whether the widget itself was hidden.
        QVERIFY(!s->symbolRateHint()->isHidden());
        // The text comes from symbolRateRange(), whose bounds for DVB-S are 10 and 50000.
        QCOMPARE(s->symbolRateHint()->text(), QStringLiteral("[10 - 50000]"));
        stack.setDisplayFlags(1);
        for (int m : {kDvbS, kDvbS2})
            QVERIFY(static_cast<StandardParamsWidget*>(stack.modulationWidget(m))
                        ->symbolRateHint()->isHidden());
        // The flag works both ways: clearing it brings the hint back.
        stack.setDisplayFlags(0);
        QVERIFY(!s->symbolRateHint()->isHidden());
    }

    void stored_sets()
    {
        openPage();
        // DVB-C has no set: nothing changes.
        tree_node* node = nullptr;
        // The text parses and the board stores it, so it is the page that passes over a modulation
        // it has no editor for. It keeps DVB-S and sets no mark.
        QCOMPARE(tree_parse_text("mod-params={ modulation=DVB-C values={ fec=3/4 } }", &node), 0);
        QCOMPARE(board->putSettingsNode(node), 0);
        page->loadFromModel();
        QCOMPARE(page->currentModulation(), kDvbS);
        QVERIFY(!page->isChanged());

        // No bandwidth is given. The whole set is compared further down, so the editor must show
        // and return the default bandwidth unchanged as well.
        const ModulationParamsPtr t = parsed(kDvbT, {{ModulationParams::ConstellationId, "QAM16"},
                                                     {ModulationParams::FecId, "5/6"},
                                                     {ModulationParams::GuardIntervalId, "1/8"},
                                                     {ModulationParams::IfftId, "2K mode"}});
        // Takes the place of the DVB-C node, and the next loadFromModel() has to switch the editor
        // from DVB-S to DVB-T. The node is passed on directly and not freed here.
        QCOMPARE(board->putSettingsNode(t->toNode()), 0);
        HfOutputParams2 hf(1500000);
        hf.setAttenuation(9);
        hf.setOutputEnabled(false);
        QCOMPARE(board->putSettingsNode(hf.toNode()), 0);
        page->loadFromModel();
        QCOMPARE(page->currentModulation(), kDvbT);
        QVERIFY(*page->paramsWidget()->params(kDvbT) == *t);
        QVERIFY(page->hfWidget2()->params() == hf);
        QVERIFY(!page->isChanged());
    }

    void defaults()
    {
        openPage();
        // Handled in the page alone, without an action for the board. actions() shows the other
        // side: createAction() refuses this type.
        page->localAction(DeviceAction::Defaults);
        QCOMPARE(page->currentModulation(), kDvbS2);
        QCOMPARE(page->paramsWidget()->currentModulation(), kDvbS2);
        const ModulationParamsPtr set = page->paramsWidget()->params(kDvbS2);
        QCOMPARE(text(*set, ModulationParams::ConstellationId), QStringLiteral("QPSK"));
        QCOMPARE(text(*set, ModulationParams::FecId), QStringLiteral("1/4"));
        QCOMPARE(text(*set, ModulationParams::SymbRateId), QStringLiteral("1000"));
        QCOMPARE(text(*set, ModulationParams::FrameSizeId), QStringLiteral("normal (64800)"));
        QCOMPARE(text(*set, ModulationParams::RolloffId), QStringLiteral("0.20"));
        QCOMPARE(text(*set, ModulationParams::PilotsId), QStringLiteral("0"));
        const HfOutputParams2 hf = page->hfWidget2()->params();
        // The page's default is the lower end of the board's range, 68.75 MHz, and not the 2000000
        // kHz of a new HfOutputParams2.
        QCOMPARE(hf.frequency(), 68750u);
        QVERIFY(hf.outputEnabled() && !hf.spectrumInverted() && !hf.carrierOnly());
        QCOMPARE(hf.attenuation(), 0);
        // The defaults are only in the editors and not yet in the board, so they count as an
        // unsaved change.
        QVERIFY(page->isChanged());
    }

    void actions()
    {
        openPage();
        QString error;
        std::unique_ptr<DeviceAction> poll(page->createAction(DeviceAction::Poll, &error, nullptr));
        QVERIFY(poll);
        QCOMPARE(QByteArray(poll->name()), QByteArray("mod-s2-reader"));
        // A poll asks for both parts, whichever modulation the page is showing.
        QCOMPARE(static_cast<ModulatorS2ActionBase*>(poll.get())->parts(), (QSet<int>{0, 1}));

        // Clicking the button switches the editor, and the write below has to take its set from
        // the newly chosen one.
        page->modulationButton(kDvbS2)->click();
        // 1024.004 MHz times 1000 lies just below a whole kHz in binary.
        page->hfWidget2()->outFrequencySpin()->setValue(1024.004);
        std::unique_ptr<DeviceAction> write(page->createAction(DeviceAction::Write, &error, nullptr));
        QVERIFY(write);
        auto* w = static_cast<ModulatorS2ActionBase*>(write.get());
        QCOMPARE(QByteArray(write->name()), QByteArray("mod-s2-writer"));
        QCOMPARE(w->type(), int(DeviceAction::Write));
        QCOMPARE(w->parts(), (QSet<int>{0, 1}));
        QCOMPARE(w->modulationParams()->modulation(), kDvbS2);
        // The product has to be rounded: cutting off the fraction would give 1024003, one kHz less
        // than what was entered.
        QCOMPARE(w->hfParams().frequency(), 1024004u);
        // A second value, taken by an action of the other write type, so that both ways of writing
        // are seen to read the editor afresh.
        page->hfWidget2()->outFrequencySpin()->setValue(1234.567);
        std::unique_ptr<DeviceAction> leave(
            page->createAction(DeviceAction::WriteOnLeave, &error, nullptr));
        QCOMPARE(static_cast<ModulatorS2ActionBase*>(leave.get())->hfParams().frequency(), 1234567u);

        // No constellation chosen: no action, the editor's refusal.
        s2Editor()->constellationBox()->setCurrentIndex(-1);
        // On refusal createAction() points this at the widget to be corrected. The other calls
        // pass nullptr, so it is optional.
        QWidget* focus = nullptr;
        QVERIFY(!page->createAction(DeviceAction::Write, &error, &focus));
        QCOMPARE(error, QString::fromUtf8("Выберите Constellation!"));
        QCOMPARE(focus, s2Editor()->constellationBox());

        QVERIFY(!page->createAction(DeviceAction::Defaults, &error, nullptr));
        QCOMPARE(error, QString::fromUtf8("Внутренняя ошибка программы 5650"));
    }

    // The mark has two sources, the modulation editor and the HF editors. Putting a value back
    // clears the share of its own source only.
    void hf_share_of_the_mark()
    {
        openPage();
        ModulatorOemUi::HFSettingsWidget2* hf = page->hfWidget2();
        hf->carrierOnlyCheck()->setChecked(true);
        QVERIFY(page->isChanged());
        hf->carrierOnlyCheck()->setChecked(false);
        QVERIFY(!page->isChanged());

        // The editor's undo leaves the HF edit marked.
        auto* s = static_cast<StandardParamsWidget*>(page->paramsWidget()->modulationWidget(kDvbS));
        const int rate = s->symbolRateSpin()->value();
        // Only after this HF edit is the rate changed and restored. The modulation side then has
        // nothing left to report, and the mark has to stay for the inversion alone.
        hf->inversionCheck()->setChecked(true);
        s->symbolRateSpin()->setValue(rate + 100);
        s->symbolRateSpin()->setValue(rate);
        QVERIFY(page->isChanged());

        // A poll shows the board and clears the mark.
        ModulatorDvbS2ReadAction read({0, 1});
        read.setModulationParams(parsed(kDvbS2, {{ModulationParams::ConstellationId, "16-APSK"},
                                                 {ModulationParams::FrameSizeId, "short (16200)"},
                                                 {ModulationParams::FecId, "8/9"},
                                                 {ModulationParams::RolloffId, "0.25"},
                                                 {ModulationParams::SymbRateId, "30000"}}));
        read.setHfParams(HfOutputParams2(1100000));
        page->actionDone(&read);
        QCOMPARE(page->currentModulation(), kDvbS2);
        QCOMPARE(text(*page->paramsWidget()->params(kDvbS2), ModulationParams::FecId),
                 QStringLiteral("8/9"));
        QCOMPARE(hf->params().frequency(), 1100000u);
        // The edit made before the poll is overwritten by what the board reported.
        QVERIFY(!hf->inversionCheck()->isChecked());
        QVERIFY(!page->isChanged());
        hf->attenuationSpin()->setValue(3);
        QVERIFY(page->isChanged());
        // The action is empty on purpose: finishing a write clears the mark without looking at the
        // parts it carried.
        ModulatorDvbS2WriteAction write(DeviceAction::Write);
        page->actionDone(&write);
        QVERIFY(!page->isChanged());
    }
};

QTEST_MAIN(TestModulatorS2Page)
#include "test_modulator_s2_page.moc"
