// The modulation parameter sets: nodes, menu texts and comparisons.

#include <QtTest>

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "oem/modulation/modulation_params.h"
#include "oem/textmenu/modulator_strings.h"

using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;

namespace {

// A parser result other than zero becomes a null pointer, so a malformed literal shows up at the
// caller's check. On success the returned tree_ptr owns the tree and frees it when the test ends.
tree_ptr parse(const char* text)
{
    tree_node* first = nullptr;
    if (tree_parse_text(text, &first) != 0)
        return nullptr;
    return tree_ptr(first);
}

// Builds a DVB-S2 set with all six of its parameters filled from text, so it is complete enough to
// pass isValid(). Each call makes a new set, which lets the tests compare two results by value
// instead of comparing one object with itself. Only the pilots value varies, "1" or "0".
ModulationParamsPtr dvbS2(bool pilots)
{
    ModulationParamsPtr s = ModulationParams::create(3);
    s->param(ModulationParams::ConstellationId)->fromString(QStringLiteral("8-PSK"));
    s->param(ModulationParams::SymbRateId)->fromString(QStringLiteral("27500"));
    s->param(ModulationParams::FrameSizeId)->fromString(QStringLiteral("short (16200)"));
    s->param(ModulationParams::FecId)->fromString(QStringLiteral("3/5"));
    s->param(ModulationParams::RolloffId)->fromString(QStringLiteral("0.25"));
    s->param(ModulationParams::PilotsId)->fromString(pilots ? QStringLiteral("1")
                                                            : QStringLiteral("0"));
    return s;
}

}  // namespace

// Most checks here go round a loop: a set is turned into a node or into menu texts, built again
// from that, and compared with the first one. Functions ending in _data supply rows, and Qt Test
// runs the function of the same name once per row. No state is kept between the tests.
class TestModulationParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void create_data()
    {
        QTest::addColumn<int>("modulation");
        QTest::addColumn<int>("expected");
        // The number of parameters the set must hold, which depends on the standard: 5 for DVB-T,
        // 3 for DVB-S, 6 for DVB-S2.
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("DVB-T") << 1 << 1 << 5;
        QTest::newRow("DVB-S") << 2 << 2 << 3;
        QTest::newRow("DVB-S2") << 3 << 3 << 6;
        // Number 4 still yields a set object, but one that reports modulation 0 and holds no
        // parameters, exactly as number 0 does.
        QTest::newRow("DVB-C has no set") << 4 << 0 << 0;
    }
    void create()
    {
        QFETCH(int, modulation);
        QFETCH(int, expected);
        QFETCH(int, count);
        const ModulationParamsPtr set = ModulationParams::create(modulation);
        // create() must give a usable object for each row, including those without a standard, so
        // the lines below can dereference it.
        QVERIFY(set);
        QCOMPARE(set->modulation(), expected);
        QCOMPARE(set->count(), count);
        QCOMPARE(QByteArray(set->typeId()), QByteArray("mod-params"));
        // A fresh standard set misses its enumerated values.
        QVERIFY(!set->isValid());
    }

    void empty_set_never_valid()
    {
        const ModulationParamsPtr none = ModulationParams::create(0);
        // Both outputs start with values isValid() should not leave behind. The test can then tell
        // that the call really reset them: the text to empty, and the id to -1, since an empty set
        // has no parameter to point at.
        QString error = QStringLiteral("x");
        int id = 5;
        QVERIFY(!none->isValid(&error, &id));
        QVERIFY(error.isEmpty());
        QCOMPARE(id, -1);
    }

    void node_round_trip()
    {
        const ModulationParamsPtr s2 = dvbS2(true);
        // toNode() hands over a new tree, and the tree_ptr takes care of freeing it.
        const tree_ptr node(s2->toNode());
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "modulation")), QByteArray("DVB-S2"));
        // The parameters sit one level down, under "values", while the standard's name is a direct
        // child of the node.
        const tree_node* values = tree_node_find_child(node.get(), "values");
        QCOMPARE(QByteArray(tree_node_child_value(values, "frameSize")),
                 QByteArray("short (16200)"));
        QCOMPARE(QByteArray(tree_node_child_value(values, "pilots")), QByteArray("1"));
        QCOMPARE(QByteArray(tree_node_child_value(values, "symbRate")), QByteArray("27500"));
        const ModulationParamsPtr back = ModulationParams::createFromNode(node.get());
        QCOMPARE(back->modulation(), 3);
        // Written as a negated != so that this operator is exercised too; comparisons() and
        // menu_values() cover ==.
        QVERIFY(!(*back != *s2));
        QVERIFY(back->isValid());
    }

    void empty_set_node()
    {
        // The set is a temporary that is gone after this statement, so the node has to stand on
        // its own without pointing into it.
        const tree_ptr node(ModulationParams::create(0)->toNode());
        QVERIFY(node);
        // Both children are written even without a standard: "modulation" is present and "values"
        // is there with nothing inside. Reading such a node back gives modulation 0 again.
        QVERIFY(tree_node_find_child(node.get(), "modulation"));
        const tree_node* values = tree_node_find_child(node.get(), "values");
        QVERIFY(values);
        QVERIFY(!tree_node_child(values));
        QCOMPARE(ModulationParams::createFromNode(node.get())->modulation(), 0);
    }

    // Nodes that must all end as the empty set. None of them may give a null pointer or keep a
    // value such as symbRate=100.
    void node_without_modulation_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("missing") << QByteArray("mod-params={ values={ symbRate=100 } }");
        QTest::newRow("empty") << QByteArray("mod-params={ modulation=; values={ symbRate=100 } }");
        // "DVB-SS" begins with the valid name "DVB-S", so this row fails if names are matched by
        // prefix instead of as a whole.
        QTest::newRow("misspelled")
            << QByteArray("mod-params={ modulation=DVB-SS values={ symbRate=100 } }");
        QTest::newRow("DVB-C") << QByteArray("mod-params={ modulation=DVB-C values={ fec=3/4 } }");
        // The standard is valid here but the node has another name, so createFromNode() has to
        // look at the node's own name as well as its children.
        QTest::newRow("other node") << QByteArray("hf_out_params={ modulation=DVB-S }");
    }
    void node_without_modulation()
    {
        QFETCH(QByteArray, text);
        const tree_ptr node = parse(text.constData());
        QVERIFY(node);
        const ModulationParamsPtr set = ModulationParams::createFromNode(node.get());
        QVERIFY(set);
        QCOMPARE(set->modulation(), 0);
        QCOMPARE(set->count(), 0);
    }

    void unknown_and_missing_keys()
    {
        // "colour" belongs to no parameter and is skipped without spoiling the rest: fec still
        // arrives as 3/4. The absent symbRate reads as "0", and the count stays at the 3
        // parameters of DVB-S, whatever keys the node had.
        const tree_ptr node = parse(
            "mod-params={ modulation=DVB-S values={ colour=red fec=3/4 } }");
        const ModulationParamsPtr set = ModulationParams::createFromNode(node.get());
        QCOMPARE(set->modulation(), 2);
        QCOMPARE(set->constParam(ModulationParams::FecId)->toString(), QStringLiteral("3/4"));
        QCOMPARE(set->constParam(ModulationParams::SymbRateId)->toString(), QStringLiteral("0"));
        QCOMPARE(set->count(), 3);
    }

    void comparisons()
    {
        // Two separate empty sets are equal, so the comparison goes by content and not by address.
        QVERIFY(!(*ModulationParams::create(0) != *ModulationParams::create(0)));
        // Equal common values, other standards.
        ModulationParamsPtr s = ModulationParams::create(2);
        ModulationParamsPtr s2 = ModulationParams::create(3);
        QVERIFY(*s != *s2);
        // These two differ in the pilots value alone, which is enough to make them unequal.
        QVERIFY(*dvbS2(true) != *dvbS2(false));
        QVERIFY(*dvbS2(true) == *dvbS2(true));
    }

    void menu_values()
    {
        const ModulatorOem::ModulatorDvbSStrings strings;
        const QMap<QString, QString> s2 = dvbS2(true)->menuValues(strings);
        // The map has one entry per parameter plus "Standard", seven here. The values are the
        // parameter texts, except that pilots "1" is shown as "enabled" and "0" as "disabled".
        QCOMPARE(s2, (QMap<QString, QString>{{"Standard", "DVB-S2"}, {"Constellation", "8-PSK"},
                                             {"Symbolrate", "27500"},
                                             {"Framesize", "short (16200)"}, {"Coderate", "3/5"},
                                             {"Rolloff", "0.25"}, {"Pilots", "enabled"}}));
        QCOMPARE(dvbS2(false)->menuValues(strings).value("Pilots"), QStringLiteral("disabled"));
        // An empty set still prints the "Standard" key, with an empty text, rather than an empty
        // map.
        QCOMPARE(ModulationParams::create(0)->menuValues(strings),
                 (QMap<QString, QString>{{"Standard", ""}}));
        // Only four of the five DVB-T parameters are set below. The bandwidth is left alone, so
        // the "8 MHz" in the expected map is its default.
        ModulationParamsPtr t = ModulationParams::create(1);
        t->param(ModulationParams::ConstellationId)->fromString(QStringLiteral("QAM64"));
        t->param(ModulationParams::FecId)->fromString(QStringLiteral("2/3"));
        t->param(ModulationParams::GuardIntervalId)->fromString(QStringLiteral("1/32"));
        t->param(ModulationParams::IfftId)->fromString(QStringLiteral("8K mode"));
        QCOMPARE(t->menuValues(strings),
                 (QMap<QString, QString>{{"Standard", "DVB-T"}, {"Constellation", "QAM64"},
                                         {"Bandwidth", "8 MHz"}, {"Coderate", "2/3"},
                                         {"Guard Interval", "1/32"},
                                         {"Carrier Mode", "8K mode"}}));
        // Back from the menu texts it printed.
        QVERIFY(*ModulationParams::fromMenuValues(s2, strings) == *dvbS2(true));
        QVERIFY(*ModulationParams::fromMenuValues(t->menuValues(strings), strings) == *t);
    }

    void from_menu_values_data()
    {
        // Keys and values in turn, flattened into one list; from_menu_values() pairs them up
        // again.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("modulation");
        // An empty expected text means the set has no such parameter, while "0" means it is there
        // with that value.
        QTest::addColumn<QString>("symbRate");
        QTest::addColumn<QString>("pilots");
        QTest::newRow("no standard") << QStringList{"Symbolrate", "27500"} << 0 << "" << "";
        QTest::newRow("unknown standard") << QStringList{"Standard", "DVB-X"} << 0 << "" << "";
        QTest::newRow("DVB-C") << QStringList{"Standard", "DVB-C"} << 0 << "" << "";
        QTest::newRow("rate with unit")
            << QStringList{"Standard", "DVB-S", "Symbolrate", "27500 kS/s"} << 2 << "27500" << "";
        QTest::newRow("rate without word")
            << QStringList{"Standard", "DVB-S", "Symbolrate", "  "} << 2 << "0" << "";
        QTest::newRow("rate not a number")
            << QStringList{"Standard", "DVB-S2", "Symbolrate", "fast"} << 3 << "0" << "0";
        QTest::newRow("pilots on")
            << QStringList{"Standard", "DVB-S2", "Pilots", "enabled"} << 3 << "0" << "1";
        // Only "enabled" is shown to turn pilots on; an unknown word such as "maybe" gives "0".
        QTest::newRow("pilots odd")
            << QStringList{"Standard", "DVB-S2", "Pilots", "maybe"} << 3 << "0" << "0";
    }
    void from_menu_values()
    {
        QFETCH(QStringList, items);
        QFETCH(int, modulation);
        QFETCH(QString, symbRate);
        QFETCH(QString, pilots);
        QMap<QString, QString> values;
        // Stops while a full pair remains, so a stray last key without a value is ignored and
        // items[i + 1] stays in range. Four items give the pairs at 0 and 2.
        for (int i = 0; i + 1 < items.size(); i += 2)
            values.insert(items[i], items[i + 1]);
        const ModulatorOem::ModulatorDvbSStrings strings;
        const ModulationParamsPtr set = ModulationParams::fromMenuValues(values, strings);
        QVERIFY(set);
        QCOMPARE(set->modulation(), modulation);
        // constParam() may return null when the standard lacks the parameter, as with pilots in
        // DVB-S. The null is turned into an empty text to match the rows.
        const IoParam* rate = set->constParam(ModulationParams::SymbRateId);
        QCOMPARE(rate ? rate->toString() : QString(), symbRate);
        const IoParam* pilot = set->constParam(ModulationParams::PilotsId);
        QCOMPARE(pilot ? pilot->toString() : QString(), pilots);
    }
};

// Runs without a GUI application, as nothing here opens a window. The moc include that follows is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestModulationParams)
#include "test_modulation_params.moc"
