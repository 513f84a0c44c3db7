// The tagged-protocol DVB-S/S2/T modulator board without a link: its capabilities, HF output
// settings, the groups its settings are coded into and read from, its actions' settings store
// and its kind.

#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/widgets/device_firmware_page.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/modulation/modulator_s2_actions.h"
#include "oem/modulation/modulator_s2_groups.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;
using Pairs = QList<DeviceTaggedRequest::Entry>;
using Texts = QMap<int, QString>;

// QTest::addColumn and QFETCH carry cells in a QVariant, which needs both types declared. The
// aliases also matter to the macro itself: QMap<int, QString> written out here would be split at
// its comma into two macro arguments.
Q_DECLARE_METATYPE(Pairs)
Q_DECLARE_METATYPE(Texts)

namespace {

// Made by Python's struct (Debian's /usr/bin/python3):
//   b'\0\0\0\0' + b''.join(struct.pack('>HI', t, v) for t, v in
//       [(179, 10), (181, 27500), (182, 1), (180, 0x34), (183, 2), (184, 1)])
const QByteArray kDvbS2Write = QByteArray::fromHex(
    "00000000" "00b30000000a" "00b500006b6c" "00b600000001" "00b400000034" "00b700000002"
    "00b800000001");

// Builds a set the way the program's text form would: create() makes the parameters of that
// modulation and each text is parsed into its own. The result of param() is used unchecked, so a
// row may name only parameters its modulation has. Parameters not named keep what create() gave
// them, which is how the rows below reach the codes for unset values.
ModulationParamsPtr set(int modulation, const QMap<int, QString>& texts)
{
    ModulationParamsPtr s = ModulationParams::create(modulation);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        s->param(it.key())->fromString(it.value());
    return s;
}

// A parameter the set lacks gives an empty string, so a wrong modulation shows as a failed
// comparison instead of a null dereference.
QString text(const ModulationParams& s, int id)
{
    const IoParam* p = s.constParam(id);
    return p ? p->toString() : QString();
}

// Makes up a board's answer. Pairs go in as listed, in their order and with repeats, because the
// reply rows depend on both: one puts the modulation tag third, another sends tag 179 twice.
DeviceTaggedRequest reply(int group, const Pairs& pairs)
{
    DeviceTaggedRequest r(group, 0);
    for (const auto& e : pairs)
        r.addTag(e.tag, e.value);
    return r;
}

// The creators have to be registered before the factory is asked for type 897. This runs for each
// board a test needs, so registration must bear being repeated. If the factory gives nothing or
// another class, the cast yields null and the caller's QVERIFY(board) stops the test.
std::unique_ptr<ModulatorDvbS2> newBoard()
{
    registerOemCreators();
    return std::unique_ptr<ModulatorDvbS2>(
        qobject_cast<ModulatorDvbS2*>(DeviceFactory::instance().create(897, 77)));
}

}  // namespace

// Works from the inside out, with no port opened: first the ranges and choices, then the HF set,
// then the coding of both sets into tagged groups and back, and last the board object that stores
// them. Two numberings meet here. The program counts DVB-T as 1, DVB-S as 2 and DVB-S2 as 3, while
// tag 178 of a reply uses 2, 0 and 1 for the same three. Actions name their parts by number too: 0
// is the HF output and 1 the modulation.
class TestModulatorS2 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A rateMax of 0 stands for a modulation without a symbol rate, so DVB-T has a frequency range
    // but no rate range. DVB-C and 0 get the empty range 0 to 0 for both instead of an error.
    void ranges_data()
    {
        QTest::addColumn<int>("modulation");
        QTest::addColumn<int>("freqMin");
        QTest::addColumn<int>("freqMax");
        QTest::addColumn<int>("rateMax");
        QTest::newRow("DVB-T") << 1 << 68750 << 2200000 << 0;
        QTest::newRow("DVB-S") << 2 << 68750 << 2200000 << 50000;
        QTest::newRow("DVB-S2") << 3 << 68750 << 2200000 << 50000;
        QTest::newRow("DVB-C") << 4 << 0 << 0 << 0;
        QTest::newRow("none") << 0 << 0 << 0 << 0;
    }
    void ranges()
    {
        QFETCH(int, modulation);
        QFETCH(int, freqMin);
        QFETCH(int, freqMax);
        QFETCH(int, rateMax);
        const ModulatorDvbS2Info info;
        QCOMPARE(info.frequencyRange(modulation), (ValueRange{freqMin, freqMax, ValueRange::Closed}));
        // The lower bound follows from the upper one: 50000 gives 10 to 50000, and 0 gives 0 to 0.
        QCOMPARE(info.symbolRateRange(modulation),
                 (ValueRange{rateMax ? 10 : 0, rateMax, ValueRange::Closed}));
    }

    // The lists are compared with their order, which is also the order in which a caller walking
    // standards() meets the modulations. Code rates are written so that their two hex digits read
    // as the fraction: 0x34 is 3/4 and 0x89 is 8/9. A combination the board does not offer gives
    // an empty list.
    void choices()
    {
        const ModulatorDvbS2Info info;
        QCOMPARE(info.standards(), (QList<int>{2, 3, 1}));
        QCOMPARE(info.fecRates(3, 3, 16200), (QList<int>{0x23, 0x34, 0x45, 0x56, 0x89}));
        QCOMPARE(info.fecRates(3, 5, 64800), QList<int>());
        QCOMPARE(info.fecRates(1, 0, 0), (QList<int>{0x12, 0x23, 0x34, 0x56, 0x78}));
        QCOMPARE(info.constellations(1), (QList<int>{1, 5, 7}));
        QCOMPARE(hfAttenuationRange, (ValueRange{0, 36, ValueRange::Closed}));
    }

    // Both limits belong to the range, 65000 and 33010000 kHz. A value outside it is not moved to
    // the nearer limit but replaced by 2000000, so 64999 and 33010001 end at the same frequency.
    // This range is wider than the 68750 to 2200000 that ModulatorDvbS2Info gives for the
    // modulations.
    void hf_frequency_data()
    {
        QTest::addColumn<uint>("kHz");
        QTest::addColumn<uint>("held");
        QTest::newRow("below") << 64999u << 2000000u;
        QTest::newRow("lowest") << 65000u << 65000u;
        QTest::newRow("highest") << 33010000u << 33010000u;
        QTest::newRow("above") << 33010001u << 2000000u;
        QTest::newRow("far above") << 40000000u << 2000000u;
    }
    void hf_frequency()
    {
        QFETCH(uint, kHz);
        QFETCH(uint, held);
        QCOMPARE(HfOutputParams2(kHz).frequency(), held);
        // Assignment clamps as the constructor does, from a set that holds the raw value.
        HfOutputParams2 raw;
        // Setting the parameter itself goes round the check in the constructor, so raw can hold
        // 64999 or 40000000 as they are.
        static_cast<OutFrequency*>(raw.param(HfOutputParams2::Freq))->setValue(kHz);
        // Starts from 1000000, which is in range and is no row's expected value, so an assignment
        // that did nothing would fail.
        HfOutputParams2 assigned(1000000);
        assigned = raw;
        QCOMPARE(assigned.frequency(), held);
    }

    // Each value differs from a new set's where it can show a loss: output is on by default
    // (hf_pairs sends 188 as 1), so it is switched off here. Otherwise the comparison after
    // reading back could pass on defaults alone.
    void hf_node()
    {
        HfOutputParams2 p(1234567);
        // Below hfAttenuationRange, which starts at 0, yet kept: the set stores the attenuation as
        // given and does not replace it as it does a frequency. The sign also has to survive the
        // text of the node.
        p.setAttenuation(-3);
        p.setCarrierOnly(true);
        p.setOutputEnabled(false);
        // toNode() hands over a new tree that the caller must free, hence the tree_ptr.
        const tree_ptr node(p.toNode());
        QCOMPARE(QByteArray(tree_node_name(node.get())), QByteArray("hf_out_params2"));
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "freq")), QByteArray("1234567"));
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "att")), QByteArray("-3"));
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "inv_spectr")), QByteArray("0"));
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "carr_only")), QByteArray("1"));
        QCOMPARE(QByteArray(tree_node_child_value(node.get(), "out_en")), QByteArray("0"));
        HfOutputParams2 back;
        back.readValues(node.get());
        QVERIFY(back == p);
        // The cast to the base selects the constructor that takes an IoParams, which plain copying
        // of p would not reach.
        QCOMPARE(HfOutputParams2(static_cast<const IoParams&>(p)).attenuation(), -3);
    }

    // Fixes the bytes on the wire, not just the pairs. Four zero bytes of header come first, then
    // six bytes for each pair: a 16-bit tag and a 32-bit value, both big-endian. The symbol rate,
    // for instance, is tag 181 (00b5) with 27500 (00006b6c). The group number is not part of these
    // bytes, so it is compared separately.
    void write_vector()
    {
        const ModulationParamsPtr s2 = set(3, {{ModulationParams::ConstellationId, "QPSK"},
                                               {ModulationParams::SymbRateId, "27500"},
                                               {ModulationParams::FecId, "3/4"},
                                               {ModulationParams::FrameSizeId, "normal (64800)"},
                                               {ModulationParams::RolloffId, "0.35"},
                                               {ModulationParams::PilotsId, "1"}});
        const DeviceTaggedRequest r = modulationWriteRequest(*s2);
        QCOMPARE(r.code(), 1008);
        QCOMPARE(DeviceTaggedWriteCommand(r, ReplyKind::ReplyAndAck).request(), kDvbS2Write);
    }

    // One modulation goes to one group: DVB-S to 1007, DVB-S2 to 1008, DVB-T to 1009. The pairs
    // are compared as a list, so their order counts, for example rate (181) before code rate (180)
    // in DVB-S. Code rates are sent with the hex digits of the fraction, 7/8 as 0x78.
    void write_pairs_data()
    {
        using P = ModulationParams;
        QTest::addColumn<ModulationParamsPtr>("params");
        QTest::addColumn<int>("group");
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("DVB-S")
            << set(2, {{P::ConstellationId, "QPSK"}, {P::SymbRateId, "1000"}, {P::FecId, "7/8"}})
            << 1007 << Pairs{{179, 10}, {181, 1000}, {180, 0x78}};
        // No bandwidth is named, yet 185 carries 8: that is what a new DVB-T set holds. The guard
        // interval 1/4 has code 0 and 8K has code 1.
        QTest::newRow("DVB-T 1/4 8K")
            << set(1, {{P::ConstellationId, "QAM64"}, {P::FecId, "2/3"},
                       {P::GuardIntervalId, "1/4"}, {P::IfftId, "8K mode"}})
            << 1009 << Pairs{{179, 41}, {185, 8}, {180, 0x23}, {186, 0}, {187, 1}};
        // The code rate is not set here and goes out as 0, so tag 180 is sent even without a
        // value. Guard 1/32 is code 3 and 2K is code 0.
        QTest::newRow("DVB-T 1/32 2K QAM16")
            << set(1, {{P::ConstellationId, "QAM16"}, {P::BandwidthId, "6"},
                       {P::GuardIntervalId, "1/32"}, {P::IfftId, "2K mode"}})
            << 1009 << Pairs{{179, 40}, {185, 6}, {180, 0}, {186, 3}, {187, 0}};
        // Values without a code: kept as the board's tables send them.
        QTest::newRow("DVB-T 4K, no guard") << set(1, {{P::IfftId, "4K mode"}})
                                            << 1009 << Pairs{{179, 10}, {185, 8}, {180, 0},
                                                             {186, 0}, {187, 1}};
        // The short frame is code 0 and roll-off 0.20 is code 0, so a 0 in these tags is a real
        // choice and not a missing one.
        QTest::newRow("DVB-S2 short 0.20 8-PSK")
            << set(3, {{P::ConstellationId, "8-PSK"}, {P::FrameSizeId, "short (16200)"},
                       {P::RolloffId, "0.20"}, {P::FecId, "3/5"}})
            << 1008 << Pairs{{179, 20}, {181, 0}, {182, 0}, {180, 0x35}, {183, 0}, {184, 0}};
        // A frame size that was not set is sent as 1, the code of the normal frame, not as 0,
        // which would mean the short one.
        QTest::newRow("DVB-S2 no frame, 0.25, 32-APSK")
            << set(3, {{P::ConstellationId, "32-APSK"}, {P::RolloffId, "0.25"}})
            << 1008 << Pairs{{179, 31}, {181, 0}, {182, 1}, {180, 0}, {183, 1}, {184, 0}};
        // A missing roll-off goes out as 2, the same code as 0.35 in write_vector, so the board
        // cannot tell the two apart.
        QTest::newRow("DVB-S2 16-APSK, no roll-off")
            << set(3, {{P::ConstellationId, "16-APSK"}}) << 1008
            << Pairs{{179, 30}, {181, 0}, {182, 1}, {180, 0}, {183, 2}, {184, 0}};
        // These constellations have no code in DVB-S, and each is sent as 10, the code of QPSK.
        // The request is still built and nothing is thrown.
        for (const char* c : {"QAM32", "QAM128", "QAM256"})
            QTest::addRow("DVB-S %s", c) << set(2, {{P::ConstellationId, c}}) << 1007
                                         << Pairs{{179, 10}, {181, 0}, {180, 0}};
    }
    void write_pairs()
    {
        QFETCH(ModulationParamsPtr, params);
        QFETCH(int, group);
        QFETCH(Pairs, pairs);
        const DeviceTaggedRequest r = modulationWriteRequest(*params);
        QCOMPARE(r.code(), group);
        // The header is 0 for each group, which gives the four leading zero bytes of write_vector.
        QCOMPARE(r.headerValue(), 0u);
        QCOMPARE(r.tags(), pairs);
    }

    void write_other_modulation()
    {
        // DVB-C and the rest have no set of their own: they arrive as the empty one.
        QString message;
        // If nothing is thrown, message stays empty and the comparison below fails, so the test
        // needs no separate check for the exception. The text names NONE because create(4) yields
        // a set whose own modulation is 0.
        try {
            modulationWriteRequest(*ModulationParams::create(4));
        } catch (const Exception& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Модуляция NONE не поддерживается!"));
    }

    // A negative attenuation travels as the 32-bit two's complement, so -2 becomes 0xFFFFFFFE.
    // Output enable (188) comes last although its tag is the lowest. The two read requests carry
    // no tags: the group number alone says what is wanted.
    void hf_pairs()
    {
        HfOutputParams2 p(1500000);
        p.setAttenuation(-2);
        p.setSpectrumInverted(true);
        const DeviceTaggedRequest r = hfOutputWriteRequest(p);
        QCOMPARE(r.code(), 1010);
        QCOMPARE(r.tags(), (Pairs{{190, 1500000}, {191, 0xFFFFFFFEu}, {193, 1}, {194, 0}, {188, 1}}));
        QCOMPARE(modulationReadRequest().code(), 1020);
        QCOMPARE(hfOutputReadRequest().code(), 1021);
        QVERIFY(modulationReadRequest().tags().isEmpty() && hfOutputReadRequest().tags().isEmpty());
    }

    // Tag 178 decides which set is made, and the other tags are then read by that set's rules.
    // Without it, or with a code that is none of 0, 1 and 2, the result is the empty set with
    // modulation 0, whatever else the reply holds.
    void modulation_reply_data()
    {
        using P = ModulationParams;
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<int>("modulation");
        QTest::addColumn<Texts>("texts");
        QTest::newRow("no 178") << Pairs{{179, 10}, {181, 27500}} << 0 << Texts{};
        QTest::newRow("foreign modulation code") << Pairs{{178, 3}, {179, 10}} << 0
                                                 << Texts{};
        // The modulation comes third, after a code rate that must not be lost: the order of tags
        // in a reply has no meaning.
        QTest::newRow("DVB-S ignores 182 and 999")
            << Pairs{{180, 0x34}, {182, 0}, {178, 0}, {999, 1}, {179, 10}, {181, 27500}} << 2
            << Texts{{P::ConstellationId, "QPSK"}, {P::FecId, "3/4"},
                                  {P::SymbRateId, "27500"}};
        // Tag 179 comes twice, 30 and then 31, and the last one counts. A pilots value of 5 reads
        // as 1, and the missing symbol rate reads as 0.
        QTest::newRow("DVB-S2, later pair wins")
            << Pairs{{178, 1}, {179, 30}, {182, 0}, {183, 1}, {184, 5}, {179, 31}} << 3
            << Texts{{P::ConstellationId, "32-APSK"},
                                  {P::FrameSizeId, "short (16200)"}, {P::RolloffId, "0.25"},
                                  {P::PilotsId, "1"}, {P::SymbRateId, "0"}};
        // A code outside the tables does not reject the reply: the modulation stays DVB-S2 and the
        // parameter shows NONE or INVALID.
        QTest::newRow("DVB-S2 unknown codes")
            << Pairs{{178, 1}, {179, 50}, {182, 2}, {183, 3}} << 3
            << Texts{{P::ConstellationId, "NONE"}, {P::RolloffId, "INVALID"}};
        QTest::newRow("DVB-T")
            << Pairs{{178, 2}, {179, 40}, {185, 7}, {186, 3}, {187, 0}, {181, 5}} << 1
            << Texts{{P::ConstellationId, "QAM16"}, {P::BandwidthId, "7 MHz"},
                                  {P::GuardIntervalId, "1/32"}, {P::IfftId, "2K mode"}};
        // Bandwidth 0 is read as 8 MHz, not as 0.
        QTest::newRow("DVB-T bandwidth 0, 8K")
            << Pairs{{178, 2}, {185, 0}, {186, 0}, {187, 1}} << 1
            << Texts{{P::BandwidthId, "8 MHz"}, {P::GuardIntervalId, "1/4"},
                                  {P::IfftId, "8K mode"}};
    }
    void modulation_reply()
    {
        QFETCH(Pairs, pairs);
        QFETCH(int, modulation);
        QFETCH(Texts, texts);
        const ModulationParamsPtr s = modulationFromReply(reply(1020, pairs));
        QCOMPARE(s->modulation(), modulation);
        // Only the parameters named in the row are compared, so the two rows of modulation 0 check
        // nothing but the number.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            QCOMPARE(text(*s, it.key()), it.value());
    }

    // The tags come out of order and with awkward values: 50000 kHz is below 65000 and becomes
    // 2000000, 0xFFFFFFFD is read back as -3, and an inversion of 2 counts as on.
    void hf_reply()
    {
        const HfOutputParams2 p = hfOutputFromReply(
            reply(1021, {{194, 1}, {190, 50000}, {191, 0xFFFFFFFDu}, {188, 0}, {193, 2}}));
        QCOMPARE(p.frequency(), 2000000u);
        QCOMPARE(p.attenuation(), -3);
        QVERIFY(!p.outputEnabled() && p.spectrumInverted() && p.carrierOnly());
        QCOMPARE(hfOutputFromReply(reply(1021, {{190, 1234567}})).frequency(), 1234567u);
    }

    // The steps build on each other's nodes on one board, so their order matters. Storing puts
    // each part the action has and removes the node of each part it lacks.
    void store_to_device()
    {
        const auto board = newBoard();
        QVERIFY(board);
        ModulatorDvbS2ReadAction read({0, 1});
        // Without tag 178 this is the empty set. It is stored all the same, as a node whose
        // modulation is empty, which differs from having no node.
        read.setModulationParams(modulationFromReply(reply(1020, {{179, 10}})));
        read.setHfParams(HfOutputParams2(1000000));
        QCOMPARE(read.storeToDevice(board.get()), 0);
        const tree_ptr mod(board->copySettingsNode("mod-params"));
        QVERIFY(mod);
        QCOMPARE(QByteArray(tree_node_child_value(mod.get(), "modulation")), QByteArray());
        const tree_ptr hf(board->copySettingsNode("hf_out_params2"));
        QCOMPARE(QByteArray(tree_node_child_value(hf.get(), "freq")), QByteArray("1000000"));

        // A part the action lacks goes.
        ModulatorDvbS2WriteAction write(DeviceAction::Write);
        // A write action starts without parts, and each setter adds its own: after this call the
        // parts are {0}.
        write.setHfParams(HfOutputParams2(1500000));
        QCOMPARE(write.parts(), (QSet<int>{0}));
        QCOMPARE(write.storeToDevice(board.get()), 0);
        QVERIFY(!tree_ptr(board->copySettingsNode("mod-params")));
        QVERIFY(tree_ptr(board->copySettingsNode("hf_out_params2")));
        ModulatorDvbS2WriteAction other(DeviceAction::Write);
        other.setModulationParams(ModulationParams::create(2));
        QCOMPARE(other.parts(), (QSet<int>{1}));
        QCOMPARE(other.storeToDevice(board.get()), 0);
        QVERIFY(tree_ptr(board->copySettingsNode("mod-params")));
        QVERIFY(!tree_ptr(board->copySettingsNode("hf_out_params2")));
        // A failed write the user keeps in the program is stored all the same.
        ModulatorDvbS2WriteAction kept(DeviceAction::Write);
        kept.setModulationParams(ModulationParams::create(3));
        kept.setHfParams(HfOutputParams2(1700000));
        // The return value is false although both nodes were written, so it must not be taken as a
        // sign of whether the store took place.
        QVERIFY(!board->actionFinished(&kept, false));
        // The copied node is a temporary that lives until the comparison ends, so its text reaches
        // the QByteArray before the node is freed.
        QCOMPARE(QByteArray(tree_node_child_value(tree_ptr(board->copySettingsNode("mod-params")).get(),
                                                  "modulation")),
                 QByteArray("DVB-S2"));
        QCOMPARE(QByteArray(tree_node_child_value(
                     tree_ptr(board->copySettingsNode("hf_out_params2")).get(), "freq")),
                 QByteArray("1700000"));
        // Other types are not stored (a store of no parts would remove both nodes).
        ModulatorDvbS2ReadAction defaults({}, DeviceAction::Defaults);
        QVERIFY(!board->actionFinished(&defaults, true));
        QVERIFY(tree_ptr(board->copySettingsNode("hf_out_params2")));
        QVERIFY(tree_ptr(board->copySettingsNode("mod-params")));

        // The base's setters leave the parts alone.
        ModulatorDvbS2ReadAction none({});
        // The qualified name ties the call to the base's setter. The write action's setHfParams
        // above did add part 0, and this one must not.
        none.ModulatorS2ActionBase::setHfParams(HfOutputParams2());
        QVERIFY(none.parts().isEmpty());
        // A new action holds an empty set and no null pointer, so its modulation can be asked for
        // before any read.
        QCOMPARE(none.modulationParams()->modulation(), 0);
    }

    // The type is looked at before the parts: Defaults is not handled even with both parts,
    // whereas a read or write without parts is a bad argument.
    void actions_refused()
    {
        const auto board = newBoard();
        ModulatorDvbS2ReadAction defaults({0, 1}, DeviceAction::Defaults);
        QCOMPARE(board->runAction(&defaults), int(hek_err::ACTION_NOT_HANDLED));
        ModulatorDvbS2ReadAction empty({});
        QCOMPARE(board->runAction(&empty), int(hek_err::BAD_ARGUMENT));
        ModulatorDvbS2WriteAction nothing(DeviceAction::Write);
        QCOMPARE(board->runAction(&nothing), int(hek_err::BAD_ARGUMENT));
        // No command can go out for a set of no modulation: it never reaches a worker.
        ModulatorDvbS2WriteAction none(DeviceAction::Write);
        // This action does have part 1, so it is not refused as empty. The exception comes out of
        // runAction itself, and callers have to be ready for it besides the returned codes.
        none.setModulationParams(ModulationParams::create(0));
        QVERIFY_THROWS_EXCEPTION(Exception, board->runAction(&none));
    }

    // The same facts are asked of the board and of its creator, since the creator has to answer
    // before any board exists. As a slave the board takes its port number as text, 2 becoming "2",
    // and keeps the rate of 115200.
    void kind()
    {
        const auto board = newBoard();
        QVERIFY(board);
        QCOMPARE(QByteArray(board->typeId()), QByteArray("modulator-dvb-s2"));
        QCOMPARE(board->typeName(), QStringLiteral("Модулятор DVB-S/S2/T Qir (OEM)"));
        QVERIFY(board->hasSerialNumber() && board->canBeSlave() && !board->isMaster());
        const DeviceCreator* creator = DeviceFactory::instance().creator(897);
        QVERIFY(creator->hasSerialNumber() && creator->canBeSlave() && !creator->canBeMaster());
        const auto io = board->createIoInfo();
        QCOMPARE(io->ioTypes(), DeviceIoInfo::TypeSet{"rs232"});
        QCOMPARE(io->slaveIoTypes(), DeviceIoInfo::TypeSet{"rs232_brd"});
        QCOMPARE(io->defaultIoParams("rs232"),
                 (IoParamMap{{"io_type", "rs232"}, {"rate", "115200"}, {"bits", "8"},
                             {"parity", "none"}, {"stop", "1"}}));
        QCOMPARE(io->defaultSlaveIoParams("rs232_brd", 2),
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "115200"}}));
        QVERIFY(board->createInfo().dynamicCast<ModulatorDvbS2Info>());
        QVERIFY(board->createStringSource());
        // The cast checks the class of the updater and not just that there is one.
        QVERIFY(board->createFirmwareUpdater().dynamicCast<ModulatorDvbS2Updater>());
    }
};

QTEST_MAIN(TestModulatorS2)
#include "test_modulator_s2.moc"
