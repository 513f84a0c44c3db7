// The multiplexer's output before an upload: descriptor and table checks, the collection of the
// checked list with its refusals and warnings, and loading a list back (offscreen).

#include <QtTest>

#include "muxer_rows.h"

#include <functional>
#include <memory>

#include "support/svc_fixtures.h"
#include "support/ts_tools.h"

#include "core/device_error_text.h"
#include "core/service/svc_image.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/text/dvb_text.h"
#include "muxer/tree/txmuxer_checks.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/muxcheck/tcheck_translate_pids.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
using MuxerRows::descRow;
using MuxerRows::kContext;
using MuxerRows::kInputs;
// The last two bytes, e123, hold three reserved bits above the 13-bit PID: 0xE123 & 0x1FFF =
// 0x123. The tests below vary the final byte (e124, e125) to get further descriptors of the same
// system.
constexpr char kCaHex[] = "09040b00e123";  // CA_system_id 0x0B00, CA_PID 0x123

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Enabled services on the input with `pids` streams of their own, at most 64 a service so
// every PMT fits its section.
ListPtr streamsList(int input, int pids)
{
    // Input and output PIDs of the streams are equal and start at 0x100, clear of the PMT PIDs
    // from 0x20 up. With 257 streams there are five services, the fifth holding one stream on PID
    // 0x200.
    ListPtr list(svc_list_new(0, 0, nullptr));
    svc_service* s = nullptr;
    for (int i = 0; i < pids; ++i) {
        if (i % 64 == 0) {
            s = SvcFixtures::service(uint16_t(1 + i / 64), uint16_t(0x20 + i / 64), 0x1FFF, {});
            // The input is set on the service as well as on its streams, so nothing in the list
            // points at another input and the count for the one under test is exactly `pids`.
            s->in = int16_t(input);
            svc_list_append(&list->services, s);
        }
        svc_stream* st = SvcFixtures::stream(2, uint16_t(0x100 + i));
        st->in = input;
        st->ipid = uint16_t(0x100 + i);
        svc_list_append(&s->streams, st);
    }
    return list;
}

// "input:pid" of the unit's ids in order, the output side as -1; "none" without a unit.
QString unitText(const Baudrates::BaudUnitsMap& units, QTreeWidgetItem* row)
{
    auto it = units.find(row);
    if (it == units.end())
        return QStringLiteral("none");
    QStringList ids;
    // The cast to int32_t is what prints the output side as -1. PIDs are in hex without prefix or
    // padding, so PMT PID 0x20 of the output reads "-1:20".
    for (const Baudrates::BaudUnitId& id : it->ids)
        ids << QStringLiteral("%1:%2").arg(int32_t(id.input)).arg(id.pid, 0, 16);
    return ids.join(' ');
}

// The data rows of units() are built before that test has a tree, so they can't hold item
// pointers. They name the row with these values and the switch in units() turns the name into an
// item.
enum UnitRow { UncheckedProgramme, ProgrammesRoot, OutputRoot, NullPidStream, EpgItem, EpgFirstPid,
               TablesRoot, StreamList, EmptyStreamList };

}  // namespace

// Qt needs the metatype to pass UnitRow through addColumn and QFETCH. The macro specializes a Qt
// template, so it has to stand outside the anonymous namespace and ahead of the first use.
Q_DECLARE_METATYPE(UnitRow)

class TestMuxerCollect : public QObject
{
    Q_OBJECT

    std::unique_ptr<txmuxer_tree> tree;
    txmuxer_tree_impl* impl() { return tree->impl(); }

    // The defaults of 0x1FFF, the null PID, give a programme without PCR, which the collection
    // warns about but accepts. `ipcr` is the PID on the input and `pcr` the one on the output.
    txmuxer_item_program* addProgramme(uint16_t pn, uint16_t pmt, uint16_t ipcr = 0x1FFF,
                                       uint16_t pcr = 0x1FFF, int input = 0)
    {
        s_program_params p;
        p.pn = pn;
        p.pmt_p = pmt;
        p.ipcr_p = ipcr;
        p.pcr_p = pcr;
        p.in = input;
        return MuxerRows::addProgramme(impl(), p);
    }
    txmuxer_item_stream* addStream(txmuxer_item_program* p, uint16_t ipid, uint16_t pid)
    {
        return MuxerRows::addStream(p, ipid, pid);
    }
    // Takes ownership of the returned list. A null result means the collection refused the tree,
    // with the reason in `error` and the rows at fault in `range`; warnings alone still come with
    // a list.
    ListPtr collect(ttreewidget::item_range* range, QString* error, QStringList* warnings)
    {
        return ListPtr(tree->collect_services(range, error, warnings));
    }

private Q_SLOTS:
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }
    // Qt Test runs this before each data row too, so no row sees programmes left by another. The
    // limits after kInputs are the ones the tests below run into: 256 programmes, 128 PCR PIDs and
    // 256 PIDs per input.
    void init() { tree = std::make_unique<txmuxer_tree>(kInputs, 256, 128, 256); }
    void cleanup() { tree.reset(); }

    void descContext_data();
    void descContext();
    void caReference();
    void checkTables_data();
    void checkTables();
    void enabledServices();
    void programmeLimit_data();
    void programmeLimit();
    void duplicateNumber();
    void pcrWarnings();
    void caWarnings();
    void pcrLimit_data();
    void pcrLimit();
    void inputPidLimit();
    void emptyTree();
    void noEnabledService();
    void nextVersions();
    void pairConflict();
    void loadBack();
    void tablesAsLoaded_data();
    void tablesAsLoaded();
    void tablesReadByTshark();
    void units_data();
    void units();
};

void TestMuxerCollect::descContext_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("context_name");
    // Contexts are single bits. Below, 1 goes with the PMT, 2 with a stream, 4 with the CAT, 8
    // with the NIT and 32 with the TOT. The descriptor ff00 has tag 0xFF and no payload, and is
    // refused in all six.
    for (int context : {1, 2, 4, 8, 16, 32})
        QTest::addRow("0xFF in %d", context) << "ff00" << context << false
                                             << txdvb_desc_context_name(context);
    QTest::newRow("service in PMT") << QString::fromLatin1(SvcFixtures::serviceDescriptorHex("p", "n")) << 1 << false
                                    << "PMT";
    // The context name stays empty in the allowed rows because descContext() reads it only after a
    // refusal.
    QTest::newRow("0x83 in NIT") << "830400014001" << 8 << true << "";
    QTest::newRow("CA in CAT") << kCaHex << 4 << true << "";
}

void TestMuxerCollect::descContext()
{
    QFETCH(QString, hex);
    QFETCH(int, context);
    QFETCH(bool, allowed);
    QFETCH(QString, context_name);
    // This row never joins a tree, so the test owns it. Rows handed to addChild() elsewhere belong
    // to their parent item instead.
    std::unique_ptr<txdvb_item_xdesc> row(descRow(hex.toLatin1().constData(), context));
    QString message;
    QCOMPARE(txmuxer_check_desc_context(row.get(), &message), allowed);
    if (!allowed) {
        QVERIFY(message.startsWith(txmuxer_desc_location_text(row.get()) + QLatin1Char(' ')));
        QVERIFY(message.endsWith(text("недопустим в контексте %1").arg(context_name)));
    }
    // The generic checks take the location text from the same code that builds the message. This
    // row spells the location out, so a wrong tag, length or table name in it would show. 0x48 is
    // the tag of the service descriptor.
    if (QByteArray(QTest::currentDataTag()) == "service in PMT")
        QVERIFY(message.startsWith(text("Дескриптор (тип %1, длина %2) таблицы PMT программы")
                                       .arg(xdvb_format_desc_tag(0x48))
                                       .arg(row->descriptor()->total_length())));
}

void TestMuxerCollect::caReference()
{
    txmuxer_item_program* p = addProgramme(1, 0x20);
    // The PID reference is the first number of the pair, not the 0x123 inside kCaHex: the PID
    // registered below is 0x200. The other row refers to the null PID and must register nothing.
    for (uint16_t pid : {uint16_t(0x1FFF), uint16_t(0x200)})
        p->pmt_item()->addChild(descRow(kCaHex, 1, {pid, 0}));
    tcheck_translate_pids out;
    tcheck_translate_pids in;
    QSet<uint16_t> systems;
    ttreewidget::item_range range;
    QString error;
    QStringList messages;
    QVERIFY(check_item_descriptors(p->pmt_item(), out, in, systems, kInputs, &range, &error,
                                   &messages));
    // Both rows carry CA_system_id 0x0B00, so the set ends with a single entry.
    QCOMPARE(systems, QSet<uint16_t>{0x0B00});
    // Only the reference that names a PID is registered.
    QCOMPARE(out.inputs().size(), 1);
    QCOMPARE(int(out.inputs().firstKey().pid), 0x200);
    QVERIFY(messages.isEmpty());
}

void TestMuxerCollect::checkTables_data()
{
    QTest::addColumn<int>("tot_bytes");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("pids");
    QTest::addColumn<QString>("error");
    const QString tot = text("Суммарная длина дескрипторов TOT\nне должна превышать 1010 байт");
    // 1010 is what a 1024-byte section leaves: 3 header bytes, 5 of time, 2 of loop length and 4
    // of CRC make 14. Totals of 1011 to 1013 would fit if the CRC were forgotten, so they pin that
    // it is counted.
    QTest::newRow("TOT 1010") << 1010 << 0 << 1 << QString();
    QTest::newRow("TOT 1011") << 1011 << 0 << 1 << tot;
    QTest::newRow("TOT 1012") << 1012 << 0 << 1 << tot;
    QTest::newRow("TOT 1013") << 1013 << 0 << 1 << tot;
    // Inputs count from 0 in the list and from 1 in messages, so index 3 is reported as input 4. A
    // TOT size of 0 means the list gets no TOT.
    QTest::newRow("256 PIDs of input 4") << 0 << 3 << 256 << QString();
    QTest::newRow("257 PIDs of input 4")
        << 0 << 3 << 257 << text("Превышен лимит PID-ов для входа 4 (257/256)");
}

void TestMuxerCollect::checkTables()
{
    QFETCH(int, tot_bytes);
    QFETCH(int, input);
    QFETCH(int, pids);
    QFETCH(QString, error);
    ListPtr list = streamsList(input, pids);
    // With 0 the pointer stays null, so the PID rows also show that check_tables() accepts a list
    // without a TOT.
    if (tot_bytes) {
        list->tot = svc_tot_new();
        // Descriptors of 255 payload bytes, the last one making up the total.
        for (int left = tot_bytes; left > 0;) {
            // 257 is the largest descriptor: tag, length byte and 255 of payload. A total of 1010
            // splits into 257, 257, 257 and 239. The last part must be at least 2 bytes to hold
            // its header; the totals used here leave 239 to 242.
            const int take = std::min(left, 257);
            const int payload = take - 2;
            const QByteArray hex = (QByteArray(1, char(0x80)) + char(payload) +
                                    QByteArray(payload, 'x')).toHex();
            svc_list_append(&list->tot->descs, SvcFixtures::desc(hex.constData()));
            left -= take;
        }
    }
    QString message;
    // The message is compared in the accepted rows as well, so a successful check has to leave it
    // empty.
    QCOMPARE(check_tables(list.get(), kInputs, &message), error.isEmpty());
    QCOMPARE(message, error);
}

void TestMuxerCollect::enabledServices()
{
    QCOMPARE(svc_list_enabled_services(nullptr), 0);
    ListPtr list = streamsList(0, 1);
    QCOMPARE(svc_list_enabled_services(list.get()), 1);
    // The service stays in the list; the changed `uf` alone takes it out of the count, from 1 to
    // 0.
    svc_item_service(list->services)->uf = 6;
    QCOMPARE(svc_list_enabled_services(list.get()), 0);
    QString message;
    // A null list counts as zero services above, yet here it is refused with an internal error
    // rather than treated as an empty list.
    QVERIFY(!check_tables(nullptr, kInputs, &message));
    QCOMPARE(message, internalErrorText(30953));
}

void TestMuxerCollect::programmeLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("256") << 256;
    QTest::newRow("257") << 257;
}

void TestMuxerCollect::programmeLimit()
{
    QFETCH(int, count);
    // The last one's number 0 would be refused, but the count comes first.
    for (int i = 0; i < count; ++i)
        addProgramme(uint16_t(i + 1 < 257 ? i + 1 : 0), uint16_t(0x100 + i));
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QCOMPARE(bool(list), count <= 256);
    if (count > 256)
        QCOMPARE(error, text("Превышен лимит количества программ (max=256)"));
    else
        QCOMPARE(clist_count(list->services), 256);
}

// The two programmes numbered 5 have number 6 between them, so the reported range must run from
// the first holder to the second and not just join neighbours. It points at the number rows inside
// the programmes, not at the programme rows themselves.
void TestMuxerCollect::duplicateNumber()
{
    txmuxer_item_program* a = addProgramme(5, 0x100);
    addProgramme(6, 0x101);
    txmuxer_item_program* b = addProgramme(5, 0x102);
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    QVERIFY(!collect(&range, &error, &warnings));
    QCOMPARE(range.first, a->pn_item());
    QCOMPARE(range.last, b->pn_item());
    QCOMPARE(error, tcheck_prg_number::check_duplicates(a->pn_item(), b->pn_item(), 5));
}

void TestMuxerCollect::pcrWarnings()
{
    txmuxer_item_program* none = addProgramme(1, 0x100);
    // Input PCR, output PCR and the one stream share PID 0x200, so this programme has both a PCR
    // and a stream and adds no warning. Both expected warnings then belong to the first programme,
    // PCR before streams.
    txmuxer_item_program* own = addProgramme(2, 0x101, 0x200, 0x200);
    addStream(own, 0x200, 0x200);
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    QCOMPARE(warnings, QStringList({text("Программа %1 не содержит PCR").arg(none->service_name()),
                                    text("Программа %1 не содержит элементарных потоков")
                                        .arg(none->service_name())}));
}

void TestMuxerCollect::caWarnings()
{
    // Two CA descriptors of one system: the CAT warning once.
    txmuxer_item_program* flagged = addProgramme(1, 0x100);
    // The flag without a CA descriptor and, in the next programme, a CA descriptor without the
    // flag are the two mismatches the collection reports.
    flagged->params().sdt.free_ca_mode = 1;
    txmuxer_item_program* scrambled = addProgramme(2, 0x101);
    scrambled->pmt_item()->addChild(descRow(kCaHex, 1, {0x300, 0}));
    txmuxer_item_stream* s = addStream(scrambled, 0x210, 0x210);
    // The second descriptor sits on the stream and names the same system, so descriptors of both
    // levels feed the single CAT warning.
    s->addChild(descRow("09040b00e124", 2, {0x301, 0}));
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    // The order is part of the check: the warnings of one programme stay together, programmes
    // follow the tree, and the CAT warning comes last. The second programme has a stream, so it
    // lacks the warning about missing streams.
    const QStringList expected = {
        text("Программа %1 не содержит PCR").arg(flagged->service_name()),
        text("Программа %1 не содержит элементарных потоков").arg(flagged->service_name()),
        text("Флаг наличия кодированных потоков программы %1 установлен, но программа не "
             "содержит CA-дескрипторов")
            .arg(flagged->service_name()),
        text("Программа %1 не содержит PCR").arg(scrambled->service_name()),
        text("Программа %1 содержит CA-дескрипторы, но флаг наличия кодированных потоков не "
             "установлен")
            .arg(scrambled->service_name()),
        text("Программа %1 использует систему кодирования %2, но соответствующий(е) "
             "дескриптор(ы) в CAT не найдены")
            .arg(scrambled->service_name(), xdvb_format_ca_id(0x0B00)),
    };
    QCOMPARE(warnings, expected);
    // With the system in the CAT the warning goes.
    impl()->tables_root()->cat()->addChild(descRow("09040b00e125", 4, {0x302, 0}));
    list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    // The same list is passed to both collections. Its size is 5 here, not 6 + 5 = 11, so a
    // collection replaces earlier warnings instead of adding to them.
    QCOMPARE(warnings.size(), expected.size() - 1);
}

void TestMuxerCollect::pcrLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("128") << 128;
    QTest::newRow("129") << 129;
}

void TestMuxerCollect::pcrLimit()
{
    QFETCH(int, count);
    for (int i = 0; i < count; ++i) {
        const auto pid = uint16_t(0x200 + i);
        // Programmes alternate between inputs 0 and 1. With 129 of them, 65 PCR PIDs are on the
        // first input and 64 on the second, so the refusal proves the limit covers the whole
        // output. Neither input comes near its own limit of 256 PIDs.
        addStream(addProgramme(uint16_t(i + 1), uint16_t(0x100 + i), pid, pid, i % 2), pid, pid);
    }
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QCOMPARE(bool(list), count <= 128);
    if (count > 128)
        QCOMPARE(error, text("Превышен лимит PCR-PID-ов (129/128)"));
}

void TestMuxerCollect::inputPidLimit()
{
    txmuxer_item_program* p = nullptr;
    // Four programmes of 64 streams use input PIDs 0x100 to 0x1FF, exactly the limit. They have no
    // PCR, so nothing else adds to the count.
    for (int i = 0; i < 256; ++i) {
        if (i % 64 == 0)
            p = addProgramme(uint16_t(1 + i / 64), uint16_t(0x20 + i / 64));
        addStream(p, uint16_t(0x100 + i), uint16_t(0x100 + i));
    }
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    QVERIFY2(collect(&range, &error, &warnings), qPrintable(error));
    // `p` is still the fourth programme. Its new stream has an input PID not seen before, which
    // makes 257; the same tree that was accepted a moment ago is now refused.
    addStream(p, 0x1000, 0x1000);
    QVERIFY(!collect(&range, &error, &warnings));
    QCOMPARE(error, text("Превышен лимит PID-ов для входа 1 (257/256)"));
}

// An output without programmes is worth a warning but is not refused: the list exists and its
// service chain is null, so users of a collected list must cope with that.
void TestMuxerCollect::emptyTree()
{
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    QVERIFY(!list->services);
    QCOMPARE(warnings, QStringList{text("Выходной поток не содержит ни одной программы")});
}

void TestMuxerCollect::noEnabledService()
{
    addProgramme(1, 0x100)->setCheckState(0, Qt::Unchecked);
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    // Unchecking the sole programme does not make the collection fail. Whoever needs something to
    // broadcast has to ask svc_list_enabled_services(), as a non-null list says nothing about it.
    QCOMPARE(svc_list_enabled_services(list.get()), 0);
}

void TestMuxerCollect::nextVersions()
{
    txmuxer_item_program* p = addProgramme(1, 0x100);
    // Table versions have five bits, so 31 is followed by 0, while the PAT goes from 30 to 31
    // without wrapping.
    p->params().pmt_vn = 31;
    impl()->output_root()->params.pat_vn = 30;
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    QCOMPARE(int(svc_item_service(list->services)->pmt_vn), 0);
    QCOMPARE(int(list->pat_vn), 31);
    // The list already carries the next version but the tree keeps its 31. The tree moves on only
    // with increment_versions(), a separate call that then gives it the same numbers as the list.
    QCOMPARE(int(p->params().pmt_vn), 31);
    tree->increment_versions();
    QCOMPARE(int(p->params().pmt_vn), 0);
    QCOMPARE(int(impl()->output_root()->params.pat_vn), 31);
}

void TestMuxerCollect::pairConflict()
{
    // An unmapped pair and a stream of one input PID.
    ListPtr list(svc_list_new(0, 0, nullptr));
    svc_pidpair* pair = svc_pidpair_new();
    // The pair passes PID 0x300 of input 0 through unchanged, while the stream added below sends
    // the same input PID out as 0x301. One input PID can't be both, so the collection refuses.
    pair->in = 0;
    pair->ipid = 0x300;
    pair->pid = 0x300;
    svc_list_append(&list->pidpairs, pair);
    impl()->expairs_root()->load(list.get());
    addStream(addProgramme(1, 0x100), 0x300, 0x301);
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    QVERIFY(!collect(&range, &error, &warnings));
    QCOMPARE(error, tcheck_translate_pids::unmapped_conflict_text(0, 0x300));
    // The conflict must also point at rows in the tree, not just return a text.
    QVERIFY(range.is_set());
}

void TestMuxerCollect::loadBack()
{
    txmuxer_item_program* p = addProgramme(7, 0x100, 0x200, 0x200);
    addStream(p, 0x200, 0x200);
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));
    // Clearing the tree first shows that the collected list doesn't depend on the tree's items,
    // and that the programme found afterwards comes from the second load and not from the original
    // rows.
    tree->set_services(nullptr);
    QCOMPARE(impl()->programmes_root()->childCount(), 0);
    tree->set_services(list.get());
    QCOMPARE(impl()->programmes_root()->childCount(), 1);
    QVERIFY(impl()->programmes_root()->isExpanded());
    auto* back = dynamic_cast<txmuxer_item_program*>(impl()->programmes_root()->child(0));
    QCOMPARE(int(back->params().pn), 7);
    QCOMPARE(back->stream_count(), 1);
}

void TestMuxerCollect::tablesAsLoaded_data()
{
    QTest::addColumn<bool>("cat");
    QTest::addColumn<bool>("nitActual");
    QTest::addColumn<bool>("nitOther");
    QTest::addColumn<bool>("tot");
    QTest::newRow("no CAT, NIT or TOT") << false << false << false << false;
    // A table that is present but empty differs from a missing one: the pointer has to survive the
    // round trip even though the table has no descriptors.
    QTest::newRow("an empty CAT only") << true << false << false << false;
    QTest::newRow("NIT actual only") << false << true << false << false;
    QTest::newRow("an empty NIT other only") << false << false << true << false;
    QTest::newRow("an empty TOT only") << false << false << false << true;
    QTest::newRow("every table") << true << true << true << true;
}

// A list builds back from the tree as it was loaded: a table it lacks is not added as an empty
// one (a NIT of network 0 the device would send).
void TestMuxerCollect::tablesAsLoaded()
{
    QFETCH(bool, cat);
    QFETCH(bool, nitActual);
    QFETCH(bool, nitOther);
    QFETCH(bool, tot);
    ListPtr in(svc_list_new(3, 4, nullptr));
    in->ts_id = 0x0101;
    in->org_net_id = 0x2002;
    if (cat) {
        in->cat = svc_cat_new();
        in->cat->cat_vn = 2;
    }
    if (nitActual) {
        in->nit_actual = svc_nit_new();
        in->nit_actual->net_id = 0x3001;
        in->nit_actual->nit_vn = 5;
    }
    if (nitOther)
        in->nit_other = svc_nit_new();
    if (tot)
        in->tot = svc_tot_new();
    tree->set_services(in.get());
    ListPtr out(tree->services_list(false));
    QVERIFY(out);
    QCOMPARE(out->cat != nullptr, cat);
    QCOMPARE(out->nit_actual != nullptr, nitActual);
    QCOMPARE(out->nit_other != nullptr, nitOther);
    QCOMPARE(out->tot != nullptr, tot);
    // Inside this function the lambda hides the file's text() helper. Comparing the lists as
    // serialized text covers the fields written there without naming them one by one.
    auto text = [](const svc_list* list) {
        tree_node* node = svc_list_to_tree(list);
        size_t length = 0;
        char* bytes = tree_to_text(node, 0, &length);
        // The bytes are copied with an explicit length before the C buffer and the node tree are
        // released, each with its own function.
        const QByteArray copy(bytes, qsizetype(length));
        std::free(bytes);
        tree_free(node);
        return copy;
    };
    QCOMPARE(text(out.get()), text(in.get()));

    // Content the user gives a table the list lacked is sent.
    if (!cat) {
        // Runs in the four data rows without a CAT. The tree keeps a CAT row to add to even when
        // the loaded list had none; the descriptor is what makes the table appear in the built
        // list.
        impl()->tables_root()->cat()->addChild(descRow("09040b00e125", 4, {0x302, 0}));
        out.reset(tree->services_list(false));
        QVERIFY(out->cat);
    }
}

// The list collected from a tree with every table, as sections an independent decoder reads:
// each CRC good, the programme numbers and the TOT of 1010 descriptor bytes in one 1024-byte
// section.
void TestMuxerCollect::tablesReadByTshark()
{
    addStream(addProgramme(0x11, 0x100, 0x200, 0x200), 0x200, 0x200);
    txmuxer_item_program* scrambled = addProgramme(0x22, 0x101, 0x210, 0x210);
    addStream(scrambled, 0x210, 0x210);
    scrambled->params().sdt.free_ca_mode = 1;
    scrambled->pmt_item()->addChild(descRow(kCaHex, 1, {0x300, 0}));
    impl()->tables_root()->cat()->addChild(descRow("09040b00e125", 4, {0x302, 0}));
    // This list is just a holder that owns the NIT and frees it with its transport at the end of
    // the test. What the tree shows is taken over by load().
    ListPtr nit(svc_list_new(0, 0, nullptr));
    nit->nit_actual = svc_nit_new();
    nit->nit_actual->net_id = 0x3001;
    svc_transport* t = svc_transport_new();
    t->ts_id = 0x0201;
    svc_list_append(&nit->nit_actual->transports, t);
    impl()->tables_root()->nit_actual()->load(nit->nit_actual);
    txdvb_item_root_tot* tot = impl()->tables_root()->tot();
    // 257 * 3 + 239 = 1010, the largest TOT that check_tables() accepts. Two bytes of each size
    // are the header, so the payloads are 255, 255, 255 and 237 bytes.
    for (int size : {257, 257, 257, 239}) {
        const QByteArray hex = (QByteArray(1, char(0x80)) + char(size - 2) +
                                QByteArray(size - 2, 't')).toHex();
        tot->addChild(descRow(hex.constData(), 32));
    }
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    ListPtr list = collect(&range, &error, &warnings);
    QVERIFY2(list, qPrintable(error));

    const QByteArray ts = TestSupport::listTables(list.get());
    QVERIFY(!ts.isEmpty());
    bool ok = false;
    const auto fields = TestSupport::tsharkPackets(ts, &ok);
    QVERIFY(ok);
    const QStringList tables = TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.tid"));
    // In order: PAT, CAT, PMT, NIT of the actual network, SDT of the actual stream and TOT.
    for (const char* tid : {"0x00", "0x01", "0x02", "0x40", "0x42", "0x73"})
        QVERIFY2(tables.contains(QString::fromLatin1(tid)), qPrintable(tables.join(' ')));
    const QStringList crcs = TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status"));
    // One CRC status per table id means no section went without a CRC check. A status of 1 is a
    // good CRC, so the next comparison expects as many ones as there are sections.
    QCOMPARE(crcs.size(), tables.size());
    QCOMPARE(crcs, QStringList(QVector<QString>(tables.size(), QStringLiteral("1")).toList()));
    QVERIFY(TestSupport::fieldValues(fields, QStringLiteral("mpeg_pat.prog_num"))
                .contains(QStringLiteral("0x0022")));
    // The decoder's values come in section order, so the position of 0x73 among the table ids also
    // finds the TOT's length. The length field counts what follows it: 5 + 2 + 1010 + 4 = 1021,
    // and with the 3 bytes before that the section has 1024.
    const int tot_at = int(tables.indexOf(QStringLiteral("0x73")));
    QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.len")).value(tot_at),
             QStringLiteral("1021"));
}

// With Qt Widgets in the build this main creates a QApplication, which the tree widget needs. The
// slots defined below it still run, as the class above already declares them.
QTEST_MAIN(TestMuxerCollect)
void TestMuxerCollect::units_data()
{
    QTest::addColumn<UnitRow>("row");
    QTest::addColumn<QList<int>>("epg");
    QTest::addColumn<QString>("ids");
    // Programme 0x11 is checked (PMT 0x20, PCR and video 0x100 of input 0), 0x22 unchecked
    // (PMT 0x21, video 0x200 of input 1, a stream with no input PID).
    const QString checked = QStringLiteral("0:100 -1:20");
    // The null-PID stream leaves no id in the unit of its programme; the video and the PMT remain.
    QTest::newRow("unchecked programme: its own unit")
        << UncheckedProgramme << QList<int>{} << QStringLiteral("1:200 -1:21");
    QTest::newRow("programmes root: checked ones only") << ProgrammesRoot << QList<int>{} << checked;
    // Output PIDs 0, 1 and 11 are those of the PAT, CAT and SDT; the 11 is a PID in hex, not
    // programme 0x11. NIT and TOT are missing because units() takes their rows out first.
    QTest::newRow("output root: without the unchecked")
        << OutputRoot << QList<int>{} << QStringLiteral("0:100 -1:0 -1:1 -1:11 -1:20");
    QTest::newRow("stream of PID 8191: none") << NullPidStream << QList<int>{} << QStringLiteral("none");
    QTest::newRow("empty EPG list: none") << EpgItem << QList<int>{} << QStringLiteral("none");
    QTest::newRow("two EPG PIDs: one unit")
        << EpgItem << QList<int>{0x30, 0x31} << QStringLiteral("-1:30 -1:31");
    QTest::newRow("two EPG PIDs: a child each") << EpgFirstPid << QList<int>{0x30, 0x31} << QStringLiteral("-1:30");
    QTest::newRow("tables root without NIT and TOT: PAT, CAT, SDT, checked PMTs")
        << TablesRoot << QList<int>{} << QStringLiteral("-1:0 -1:1 -1:11 -1:20");
    QTest::newRow("stream list: its streams, not the PMT or PCR")
        << StreamList << QList<int>{} << QStringLiteral("0:100");
    QTest::newRow("stream list without streams: none")
        << EmptyStreamList << QList<int>{} << QStringLiteral("none");
}

void TestMuxerCollect::units()
{
    QFETCH(UnitRow, row);
    QFETCH(QList<int>, epg);
    QFETCH(QString, ids);
    // PCR and video share PID 0x100, so the unit lists that id once.
    txmuxer_item_program* on = addProgramme(0x11, 0x20, 0x100, 0x100);
    addStream(on, 0x100, 0x100);
    on->setCheckState(0, Qt::Checked);
    txmuxer_item_program* off = addProgramme(0x22, 0x21, 0x1FFF, 0x1FFF, 1);
    addStream(off, 0x200, 0x200);
    txmuxer_item_stream* none = addStream(off, 0x1FFF, 0x1FFF);
    off->setCheckState(0, Qt::Unchecked);
    // Unchecked, so it leaves the group rows alone.
    txmuxer_item_program* bare = addProgramme(0x33, 0x22, 0x300, 0x300, 1);
    bare->setCheckState(0, Qt::Unchecked);
    QList<uint16_t> pids;
    for (int pid : epg)
        pids << uint16_t(pid);
    tree->set_epg_pids(pids);
    // NIT and TOT taken out as the user deletes them; the tree frees them again at the end.
    txmuxer_item_root_tables* tables = impl()->tables_root();
    QList<QPair<QTreeWidgetItem*, QTreeWidgetItem*>> taken;
    for (QTreeWidgetItem* item : {static_cast<QTreeWidgetItem*>(tables->nit_actual()),
                                  static_cast<QTreeWidgetItem*>(tables->nit_other()),
                                  static_cast<QTreeWidgetItem*>(tables->tot())})
        if (QTreeWidgetItem* parent = item->parent()) {
            taken << qMakePair(parent, item);
            parent->removeChild(item);
        }
    Baudrates::BaudUnitsMap units;
    tree->baud_units(units);
    // Put back before the first comparison: a failing QCOMPARE returns at once and the detached
    // items would never be freed. They may land in another position, which doesn't matter as
    // `units` is already filled and keyed by pointer.
    for (const auto& [parent, item] : taken)
        parent->addChild(item);
    QTreeWidgetItem* target = nullptr;
    switch (row) {
    case UncheckedProgramme: target = off; break;
    case ProgrammesRoot: target = impl()->programmes_root(); break;
    case OutputRoot: target = impl()->output_root(); break;
    case NullPidStream: target = none; break;
    case EpgItem: target = tables->epg(); break;
    case EpgFirstPid:
        QCOMPARE(tables->epg()->childCount(), 2);
        // The second PID has a unit of its own too; the data row then checks the first child.
        QCOMPARE(unitText(units, tables->epg()->child(1)), QStringLiteral("-1:31"));
        target = tables->epg()->child(0);
        break;
    case TablesRoot: target = tables; break;
    case StreamList: target = on->stream_parent(); break;
    case EmptyStreamList:
        // Confirms that the programme does have a unit, so "none" for its stream list isn't just
        // the result of a programme that was skipped.
        QCOMPARE(unitText(units, bare), QStringLiteral("1:300 -1:22"));
        target = bare->stream_parent();
        break;
    }
    QCOMPARE(unitText(units, target), ids);
}

#include "test_muxer_collect.moc"
