// The read and write actions of the text-menu modulator boards and what they store.

#include <QtTest>

#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "oem/oem_creators.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/textmenu/modulator_strings.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;

namespace {

// Makes a new string source for each call, so no two actions in these tests share one.
QSharedPointer<TextMenuStringSource> strings()
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSStrings);
}

// The creators are registered before the factory is asked for type 577. This happens on each call,
// so registering repeatedly has to be harmless. The caller owns the device, which has no manager
// or master here.
std::unique_ptr<Device> board()
{
    registerOemCreators();
    return std::unique_ptr<Device>(DeviceFactory::instance().create(577, 0));
}

// Reads back one setting as text: the node's own value, or that of a named child. The node comes
// as a copy, freed on return.
QByteArray stored(const Device& device, const char* name, const char* child = nullptr)
{
    const tree_ptr node(device.copySettingsNode(name));
    if (!node)
        return "<none>";
    return QByteArray(child ? tree_node_child_value(node.get(), child) : tree_node_value(node.get()));
}

}  // namespace

// The actions are filled by hand and applied with applyToDevice(), without any menu being walked.
// Each test then looks at the settings nodes of a fresh device. The section numbers given to an
// action decide which nodes it touches: 1 the input and tuner, 2 the HF output, 3 the modulation
// set.
class TestModulatorActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names_and_defaults()
    {
        // No type is passed, so the defaults show: 64 for the reader and 128 for the writer.
        const ModulatorStrReadAction read({0, 3}, strings());
        const ModulatorStrWriteAction write({2}, strings());
        QCOMPARE(QByteArray(read.name()), QByteArray("mod-reader"));
        QCOMPARE(read.type(), 64);
        QCOMPARE(QByteArray(write.name()), QByteArray("mod-writer"));
        QCOMPARE(write.type(), 128);
        QVERIFY(read.hasSection(3) && !read.hasSection(1));
        QCOMPARE(read.sections(), (QList<int>{0, 3}));
        QCOMPARE(read.inputMode(), 0);
        // A new action has no modulation set at all, a null pointer, whereas its HF set exists
        // from the start with a frequency of 2000000.
        QVERIFY(!read.modulationParams());
        QCOMPARE(read.hfOutputParams().frequency(), 2000000u);
        QVERIFY(read.text().isEmpty());
        QVERIFY(read.stringSource());
    }

    void status_only_stores_nothing()
    {
        auto device = board();
        // Section 0 carries only the status text, which stays in the action; none of the four
        // settings nodes may appear.
        ModulatorStrReadAction read({0}, strings());
        read.appendText(QStringLiteral("Status\n"));
        QCOMPARE(read.applyToDevice(device.get()), 0);
        QCOMPARE(read.text(), QStringLiteral("Status\n"));
        for (const char* name : {"input", "tuner_oem_params", "mod-params", "hf_out_params"})
            QCOMPARE(stored(*device, name), QByteArray("<none>"));
    }

    void input_modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("tuner");
        QTest::newRow("disabled") << 1 << QByteArray("Disabled") << false;
        QTest::newRow("external clock") << 2 << QByteArray("External CLK") << false;
        QTest::newRow("tuner") << 3 << QByteArray("Tuner") << true;
        QTest::newRow("none") << 0 << QByteArray("") << false;
    }
    void input_modes()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, input);
        QFETCH(bool, tuner);
        auto device = board();
        // A tuner node left from before.
        QCOMPARE(device->putSettingsNode(TunerOem::TunerParams().toNode()), 0);
        // The device starts as a tuner board with a stored tuner node. The rows for other modes
        // thus prove that the old node is removed, not merely that no new one is written.
        QCOMPARE(device->setSettingsValue("input", "Tuner"), 0);
        ModulatorStrWriteAction write({1}, strings());
        TunerOem::TunerParams set;
        set.setFrequency(1200000);
        write.setInput(mode, set);
        write.applyToDevice(device.get());
        QCOMPARE(stored(*device, "input"), input);
        const QByteArray freq = stored(*device, "tuner_oem_params", "freq");
        if (tuner)
            QVERIFY(freq != "<none>" && freq.contains("1200000"));
        else
            QCOMPARE(freq, QByteArray("<none>"));
    }

    void untouched_hf_set()
    {
        auto device = board();
        // No HF set is assigned, so applying section 2 has to store the defaults of the action's
        // own set.
        ModulatorStrWriteAction write({2}, strings());
        write.applyToDevice(device.get());
        const tree_ptr node(device->copySettingsNode("hf_out_params"));
        QVERIFY(node);
        // The set is filled from a second copy that is freed at once, before the checks, so it
        // must not keep pointers into that tree.
        tree_node* copy = tree_copy(node.get());
        HfOutputParams back(0);
        back.fromNode(copy);
        tree_free(copy);
        QCOMPARE(back.frequency(), 2000000u);
        QCOMPARE(back.loFrequency(), 0u);
        QCOMPARE(back.attenuation(), 0);
        QVERIFY(!back.spectrumInverted());
        QVERIFY(!back.carrierOnly());
        QVERIFY(back.outputEnabled());
    }

    void any_section_order_data()
    {
        QTest::addColumn<QList<int>>("sections");
        // Each row holds sections 1, 2 and 3. Some add 0, which must make no difference to the
        // settings.
        QTest::newRow("2 0 3 1") << QList<int>{2, 0, 3, 1};
        QTest::newRow("3 2 1") << QList<int>{3, 2, 1};
        QTest::newRow("1 3 2 0") << QList<int>{1, 3, 2, 0};
    }
    void any_section_order()
    {
        QFETCH(QList<int>, sections);
        // Applies one order of sections to a new board and returns the whole device tree as text.
        // Since the texts are compared in full, the order of the nodes counts as well as their
        // values.
        const auto settingsAfter = [](const QList<int>& list) {
            auto device = board();
            ModulatorStrReadAction read(list, strings());
            read.setInput(2, TunerOem::TunerParams());
            read.setModulationParams(ModulationParams::create(2));
            read.applyToDevice(device.get());
            const tree_ptr all(device->toNode());
            // The text is a C buffer to be released with free(), so it is copied into the
            // QByteArray first. A null result becomes an empty text.
            char* text = tree_to_text(all.get(), 0, nullptr);
            const QByteArray out(text ? text : "");
            free(text);
            return out;
        };
        const QByteArray expected = settingsAfter({1, 3, 2});
        // Makes sure the reference holds something from each of the three sections; otherwise two
        // empty texts would pass as equal.
        QVERIFY(expected.contains("External CLK") && expected.contains("DVB-S") &&
                expected.contains("hf_out_params"));
        QCOMPARE(settingsAfter(sections), expected);
    }

    void modulator_without_set_keeps_stored()
    {
        auto device = board();
        ModulatorStrWriteAction first({3}, strings());
        first.setModulationParams(ModulationParams::create(3));
        first.applyToDevice(device.get());
        QCOMPARE(stored(*device, "mod-params", "modulation"), QByteArray("DVB-S2"));
        // The second writer covers section 3 but was given no set. Its null pointer must leave the
        // stored DVB-S2 node as it was, neither removing nor emptying it.
        ModulatorStrWriteAction second({3}, strings());
        second.applyToDevice(device.get());
        QCOMPARE(stored(*device, "mod-params", "modulation"), QByteArray("DVB-S2"));
    }

    void shared_set_and_assigned_hf()
    {
        ModulatorStrWriteAction write({2, 3}, strings());
        const Modulation::ModulationParamsPtr set = ModulationParams::create(1);
        write.setModulationParams(set);
        // The action keeps the very set it was given, not a copy, so later changes through either
        // pointer are seen by both. The HF set below is checked by its values instead.
        QCOMPARE(write.modulationParams().data(), set.data());
        HfOutputParams hf;
        hf.setFrequency(950000);
        hf.setAttenuation(7);
        write.setHfOutputParams(hf);
        QCOMPARE(write.hfOutputParams().frequency(), 950000u);
        QCOMPARE(write.hfOutputParams().attenuation(), 7);
    }
};

// Needs no GUI application: applying actions to a device opens no dialog.
QTEST_GUILESS_MAIN(TestModulatorActions)
#include "test_modulator_actions.moc"
