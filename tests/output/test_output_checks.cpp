// The check base, its PID records and every message of the check family.
#include <QtTest>

#include <memory>

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/checks/check_messages.h"
#include "output/checks/checking_proc.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"
#include "support/desc_fixtures.h"

namespace {

// Records what the base hands to the three operations.
class Recorder : public Checks::CheckingProc
{
public:
    using CheckingProc::CheckingProc;
    // One list for the three operations, so that the order between different kinds of check can be
    // compared as well.
    QStringList calls;
    void checkProgramme(uint16_t number, QTreeWidgetItem*) override { calls << QStringLiteral("pn %1").arg(number); }
    void checkPid(const s_output_pid& p, bool pmt) override
    {
        // Reads as input:input PID->output PID, then the item type; "pmt 1:100->200 t1509" is a
        // PMT from input 1. Type 0 stands for a record without an item.
        calls << QStringLiteral("%1 %2:%3->%4 t%5").arg(pmt ? "pmt" : "pid").arg(p.in).arg(p.ipid).arg(p.pid).arg(
                     p.item ? p.item->type() : 0);
    }
    void checkExpair(const s_output_pid& p) override
    {
        calls << QStringLiteral("pair %1:%2->%3").arg(p.in).arg(p.ipid).arg(p.pid);
    }
};

// A detail row of a CA descriptor row.
class DetailRow : public QTreeWidgetItem
{
public:
    // This type turns up as t1002 in handedOver(), which shows that a CA PID is reported with the
    // detail row as its item, not with the descriptor row.
    DetailRow() : QTreeWidgetItem(1002) {}
};

// Builds a CA descriptor row whose output PID is the 256 inside the bytes, while source and input
// say where that PID comes from. The item has no parent yet; the caller hands it over with
// addChild().
DescriptorItem* caItem(uint16_t source, int input, int context, bool detail)
{
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    QByteArray raw("\x09\x04\x05\x00\xE1\x00", 6);  // CA system 0x0500, CA_PID 256
    auto* d = new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()), context);
    d->set_pid_ref({source, input});
    auto* item = new DescriptorItem;
    item->setDescriptor(d, false);
    if (detail)
        item->addChild(new DetailRow);
    return item;
}

// Expected texts use the program's own formatter, so these tests pin the wording around a PID and
// not the number format.
QString pid(int p)
{
    return xdvb_format_pid(uint16_t(p));
}

}  // namespace

class TestOutputChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        auto& f = Streaming::ProtocolParamsFactory::instance();
        f.registerCreator(1, new Streaming::UdpParamsCreator, true);
        f.setSupportedProtocols(193, {1});
    }

    void handedOver()
    {
        OutputStreamItem stream(193);
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        s_program_params params;
        params.pn = 7;
        params.in = 1;
        params.ipmt_p = 100;
        params.pmt_p = 200;
        p->setParams(params, false);  // both PCR PIDs 0x1FFF: no PCR check
        OutputProgrammeItem* q = stream.programmesRoot()->addProgramme();
        // The other fields keep their values, so the second programme repeats number 7 and PMT
        // 100->200. Both are expected in the call list: the base passes duplicates on and leaves
        // judging them to the derived class.
        params.ipcr_p = 300;  // only the input PCR set
        // One PCR PID other than 8191 is enough for a PCR call, which then carries the missing
        // side as it is: 300->8191.
        q->setParams(params, false);
        // Of the three CA rows only this one leads to a call. It has a detail row to report and a
        // real source PID, and the two rows after it each lack one of these.
        p->pmtItem()->addChild(caItem(400, 1, 1, true));
        p->pmtItem()->addChild(caItem(400, 1, 1, false));  // no detail row
        p->pmtItem()->addChild(caItem(8191, 1, 1, true));  // typed in
        s_stream_params es;
        es.pid = 31;
        // The input PID is left at 8191, yet the stream is handed over as 0:8191->31. The
        // exception made for CA rows with that source does not hold for elementary streams.
        p->streamsItem()->addStream(es);
        s_ex_pidpair pair(1);
        pair.pid = 0;
        stream.expairsRoot()->addExpair(pair, false);
        TreeWalker walker;
        Recorder r(&walker);
        walker.walkItem(&stream, &r, 255);
        // The order is programme number, its PMT, its CA PIDs or PCR, then its streams; the next
        // programme follows, and the extra pairs come last.
        QCOMPARE(r.calls, (QStringList{"pn 7", "pmt 1:100->200 t1509", "pid 1:400->256 t1002", "pid 0:8191->31 t1514",
                                       "pn 7", "pmt 1:100->200 t1509", "pid 1:300->8191 t1513", "pair 0:8191->0"}));
    }

    void validation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("ipid");
        QTest::addColumn<int>("opid");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("code");
        // The missing item is reported although the input and both PIDs are in order.
        QTest::newRow("no item") << 0 << 0 << 100 << 100 << 9 << 2;
        // Output PIDs of programme parts must lie in 32..8190, so 8191 here and 31 in the next row
        // fall just outside at either end.
        QTest::newRow("pcr out 8191") << int(PcrType) << 0 << 300 << 8191 << 9 << 18;
        QTest::newRow("stream out 31") << int(ElementaryStreamType) << 0 << 100 << 31 << 9 << 18;
        // Extra pairs have the wider range 0..8190: output PID 0 passes, and 8191 in the next row
        // still fails.
        QTest::newRow("pair out 0") << int(ExpairType) << 0 << 100 << 0 << 9 << 0;
        QTest::newRow("pair out 8191") << int(ExpairType) << 0 << 100 << 8191 << 9 << 18;
        // The highest index is one below the largest int, as it would be with no limit on inputs.
        // A negative input has to be refused even then.
        QTest::newRow("input -1") << int(ElementaryStreamType) << -1 << 100 << 100 << 2147483646 << 4;
        // The last argument of validate() is the highest valid index, not a count. With 10 inputs
        // it is 9, so input 10 fails and input 9 in the next row passes.
        QTest::newRow("input 10 of 10") << int(ElementaryStreamType) << 10 << 100 << 100 << 9 << 4;
        QTest::newRow("input 9 of 10") << int(ElementaryStreamType) << 9 << 100 << 100 << 9 << 0;
        // An input PID out of range has its own code, 17, where an output PID gives 18. For pairs
        // the input range starts at 0 too, as the next row shows.
        QTest::newRow("input PID 8191") << int(ElementaryStreamType) << 0 << 8191 << 100 << 9 << 17;
        QTest::newRow("pair input PID 0") << int(ExpairType) << 0 << 0 << 100 << 9 << 0;
    }
    void validation()
    {
        QFETCH(int, type);
        QFETCH(int, input);
        QFETCH(int, ipid);
        QFETCH(int, opid);
        QFETCH(int, highest);
        QFETCH(int, code);
        // A plain item with the right type number is enough, because the range is chosen by type()
        // and not by the item's class. The record holds a bare pointer, so the item is kept alive
        // here.
        std::unique_ptr<QTreeWidgetItem> item(type ? new QTreeWidgetItem(type) : nullptr);
        // The members are filled by position: input PID, input, item, output PID. Swapping the two
        // PIDs would still compile.
        const s_output_pid p{uint16_t(ipid), input, item.get(), uint16_t(opid)};
        QCOMPARE(p.validate(highest), code);
    }

    void fallbackTexts()
    {
        QCOMPARE(CheckErrorMessage(0).text(), QStringLiteral("Операция завершена успешно."));
        // Code 23 normally describes two items. With both null there is nothing to describe, and
        // the general failure text is used instead.
        QCOMPARE(CheckPidErrorMessage::fromItemPair(23, nullptr, nullptr).text(),
                 QStringLiteral("Операция завершена с ошибкой."));
        // Code 11 has no PID text, so the message field stays empty; text() is what supplies a
        // fallback.
        QCOMPARE(CheckPidErrorMessage::fromItem(11, nullptr).message, QString());
    }

    void severities()
    {
        // The severity goes with the advice: 2 asks for a remapping of programmes, 3 for a
        // remapping of PIDs, and 1 and 4 just say to fix the error. Code 0 has severity 0 and no
        // advice.
        const QMap<int, int> expected{{0, 0}, {4, 1}, {13, 4}, {14, 2}, {15, 2}, {16, 2}, {17, 1},
                                      {18, 3}, {19, 3}, {20, 1}, {21, 3}, {22, 1}, {23, 1}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(Checks::errorSeverity(it.key()), it.value());
        QCOMPARE(Checks::errorAdvice(0), QString());
        QCOMPARE(Checks::errorAdvice(15), QStringLiteral("Выполните переназначение программ."));
        QCOMPARE(Checks::errorAdvice(21), QStringLiteral("Выполните переназначение PID-ов."));
        QCOMPARE(Checks::errorAdvice(13), QStringLiteral("Исправьте ошибку."));
    }

    void texts()
    {
        OutputStreamItem stream(193);
        // The titles contain markup on purpose: the expected texts below hold it character for
        // character, so the messages neither drop nor escape it.
        stream.setTitle("<b>x</b>");
        OutputProgrammeItem* a = stream.programmesRoot()->addProgramme();
        OutputProgrammeItem* b = stream.programmesRoot()->addProgramme();
        QString error;
        // The unique_ptr keeps the descriptor, and the programme is only given a pointer to it.
        std::unique_ptr<txdvb_desc> name(txdesc48_build(1, "<b>x</b>", "", &error));
        a->setServiceDescriptor(name.get(), false);
        s_program_params params;
        params.pn = 0;
        params.in = 1;
        params.ipmt_p = 100;
        params.pmt_p = 20;
        params.ipcr_p = 101;
        params.pcr_p = 21;
        a->setParams(params, false);
        // The second programme has no service descriptor, so its name is asked of the item rather
        // than written out here.
        const QString bName = b->serviceName();
        s_stream_params es;
        // Inputs count from 0 in the data and from 1 in the texts: 2 is shown as input 3, and the
        // pair's 0 as input 1.
        es.in = 2;
        es.ipid = 300;
        es.pid = 301;
        ElementaryStreamItem* stream1 = a->streamsItem()->addStream(es);
        s_ex_pidpair pair(1);
        pair.in = 0;
        pair.ipid = 400;
        // The same output PID as the stream above, which gives codes 19 and 23 one shared number
        // to print.
        pair.pid = 301;
        ExpairItem* expair = stream.expairsRoot()->addExpair(pair, false);
        s_check_limits ten;
        // Limits that are not set stay at 2147483647, which is the figure the FEC message prints
        // for this object.
        ten.maxInputs = 10;
        ten.maxProgrammes = 3;
        s_check_limits one;
        // With a single input the message names the bad input but leaves out the sentence about
        // the range.
        one.maxInputs = 1;

        const QString fix = "\nИсправьте ошибку.";
        const QString pn = "\nВыполните переназначение программ.";
        const QString pids = "\nВыполните переназначение PID-ов.";
        // The bounds match those of validate(): 32 for parts of a programme and 0 for extra pairs,
        // both up to 8190.
        const QString range32 = QStringLiteral("Допустимые значения для PID-ов - диапазон [%1..%2].").arg(pid(32), pid(8190));
        const QString range0 = QStringLiteral("Допустимые значения для PID-ов - диапазон [%1..%2].").arg(pid(0), pid(8190));
        // This is how a message locates an item: programme name, kind, input and input PID. A pair
        // belongs to no programme, so its line has no name in front.
        const QString located1 = QStringLiteral("\"<b>x</b>\": элементарный поток, вход 3, входной PID %1").arg(pid(300));
        const QString locatedPair = QStringLiteral("Unmapped-PID, вход 1, входной PID %1").arg(pid(400));
        // Each expected text ends with the advice for its code. Codes 19 and 23 share their
        // wording and differ only there. For code 21 the input is printed once and taken from the
        // first item, input 3 and PID 300, although the PMT passed as second item has input 2 and
        // PID 100.
        const QList<std::pair<CheckErrorMessage, QString>> cases = {
            {CheckLimitsErrorMessage::make(4, one, 3), "Недопустимый номер входа 4." + fix},
            {CheckLimitsErrorMessage::make(4, ten, 10),
             "Недопустимый номер входа 11.\nНомер входа должен быть в диапазоне [1..10]." + fix},
            {CheckLimitsErrorMessage::make(5, ten, 4),
             "Превышено ограничение на максимальное количество программ:\nразрешено: 3, найдено: 4" + fix},
            {CheckLimitsErrorMessage::make(12, ten, 4),
             "Превышено ограничение на максимальное количество выходных потоков с включённым FEC:\nразрешено: "
             "2147483647, найдено: 4" + fix},
            {CheckOutputStreamErrorMessage::fromOutputStream(13, &stream),
             "Выходной поток \"<b>x</b>\" не сконфигурирован.\nИсправьте ошибку."},
            {CheckProgrammeErrorMessage::fromProgramme(14, a),
             QStringLiteral("Недопустимый номер программы %1.\nДопустимые значения для номеров программ - диапазон "
                            "[%2..%3].")
                     .arg(xdvb_format_prg_num(0), xdvb_format_prg_num(1), xdvb_format_prg_num(65535)) + pn},
            {CheckProgrammeErrorMessage::fromProgrammePair(16, a, b),
             QStringLiteral("Программам\n\"<b>x</b>\"\nи\n\"%1\"\nназначен один и тот же номер %2.")
                     .arg(bName, xdvb_format_prg_num(0)) + pn},
            {CheckPidErrorMessage::fromItem(17, a->pmtItem()),
             "Недопустимый входной PID PMT программы \"<b>x</b>\".\n" + range32 + fix},
            {CheckPidErrorMessage::fromItem(18, expair), "Недопустимый выходной Unmapped-PID.\n" + range0 + pids},
            {CheckPidErrorMessage::fromItemPair(19, stream1, expair),
             QStringLiteral("Нескольким составляющим выходного потока\n%1\n%2\nне может быть назначен один и тот же "
                            "выходной PID %3.")
                     .arg(located1, locatedPair, pid(301)) + pids},
            {CheckPidErrorMessage::fromItemPair(20, stream1, a->pcrItem()),
             QStringLiteral("Обнаружено дублирование потоков: \n%1 :=> %2\n%3 :=> %4.")
                     .arg(located1, pid(301),
                          QStringLiteral("\"<b>x</b>\": PCR, вход 2, входной PID %1").arg(pid(101)), pid(21)) + fix},
            {CheckPidErrorMessage::fromItemPair(21, stream1, a->pmtItem()),
             QStringLiteral("Входной поток (вход 3, входной PID %1)\nне может быть преобразован в несколько.\n%2\n%3")
                     .arg(pid(300), QStringLiteral("\"<b>x</b>\": элементарный поток :=> %1").arg(pid(301)),
                          QStringLiteral("\"<b>x</b>\": PMT :=> %1").arg(pid(20))) + pids},
            {CheckPidErrorMessage::fromItem(22, stream1),
             QStringLiteral("Элементарный поток (вход 3, входной PID %1)\nне может одновременно входить в список "
                            "unmapped-PID-ов\nи в основную структуру выходного потока.")
                     .arg(pid(300)) + fix},
            {CheckPidErrorMessage::fromItemPair(23, expair, stream1),
             QStringLiteral("Нескольким составляющим выходного потока\n%1\n%2\nне может быть назначен один и тот же "
                            "выходной PID %3.")
                     .arg(locatedPair, located1, pid(301)) + fix},
        };
        // QCOMPARE leaves the function at the first mismatch, so one wrong text hides the cases
        // after it.
        for (const auto& [message, text] : cases)
            QCOMPARE(message.text(), text);
    }

    void caOrigin()
    {
        OutputStreamItem stream(193);
        // Context 4 together with the place under the CAT item makes this an EMM PID.
        DescriptorItem* cat = caItem(400, 1, 4, true);
        stream.tablesRoot()->catItem()->addChild(cat);
        // The origin is made from the detail row, as the checks report it, and has to climb to the
        // descriptor row, which becomes the owner.
        const s_pid_origin o(cat->child(0));
        QCOMPARE(o.shortText(), QStringLiteral("CAT: EMM"));
        // The PID shown is the 256 held in the descriptor, not the source PID 400 it is mapped
        // from.
        QCOMPARE(o.originText(), QStringLiteral("PID EMM %1").arg(pid(256)));
        // The CAT belongs to the stream as a whole, so there is no programme to name.
        QCOMPARE(o.programmeName, QStringLiteral("Неизвестная программа"));
        QCOMPARE(o.owner, cat);
        QCOMPARE(s_pid_origin(nullptr).mappingText(), QStringLiteral("Неизвестно"));
    }

    void inputKeys()
    {
        // The input is compared before the PID, and -1 sorts behind input 5, where a plain signed
        // comparison would put it first. With equal inputs, as in the next check, the PID decides.
        QVERIFY(s_input_pid_key(200, 5) < s_input_pid_key(100, -1));
        QVERIFY(s_input_pid_key(100, 3) < s_input_pid_key(200, 3));
        // The default key equals PID 8191 on input -1. Changing the input alone gives 1 in the
        // next check.
        QCOMPARE(s_input_pid_key().differs(s_input_pid_key(8191, -1)), 0);
        QCOMPARE(s_input_pid_key().differs(s_input_pid_key(8191, 0)), 1);
    }
};

QTEST_MAIN(TestOutputChecks)
#include "test_output_checks.moc"
