// The cable (0x44), satellite (0x43) and terrestrial (0x5A) delivery system descriptors: payloads,
// detail captions, structure editors and the registry; pinned against tshark's decoding of a NIT
// that carries what the editors build, and Python's decimal module for the BCD captions. The
// three editors are saved, loaded, in Russian and English under <build>/screenshots/<platform>/.
#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/attrs/dvb_bcd.h"
#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/widgets/desc/tags/txdvb_delivery_editors.h"
#include "dvb/widgets/desc/tags/txdvb_desc_rows.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tpushbutton.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"
#include "support/ts_tools.h"

namespace {

// Expected texts hold Cyrillic letters, degree signs and Greek alpha, so the literals are decoded
// as UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', ""));
}

// The markup a caption puts around its value. Captions are compared with it included, so a change
// of colour or weight fails the tests as well.
QString navy(const QString& v)
{
    return u("<font color=\"#000080\"><b>%1</b></font>").arg(v);
}

// A null payload keeps the defaults the registry gives the descriptor. Any other is forced in,
// even with a wrong length, which is how the tests get invalid descriptors. The caller owns the
// result. With a payload, the tag has to be a registered one, because the new descriptor is used
// at once.
std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload = QByteArray())
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    if (!payload.isNull())
        d->set_payload(payload, true);
    return d;
}

// A row that stands for a descriptor it can swap, as the output tree's descriptor row does.
class swap_row : public txdvb_item, public txdvb_descriptor_holder
{
public:
    swap_row() : txdvb_item(DescriptorType, nullptr) {}
    // Hands out a borrowed pointer, null when no descriptor is held. Detail rows ask for it again
    // on refresh, so replacing desc changes their captions without rebuilding them.
    txdvb_desc* held_descriptor() const override { return desc.get(); }
    // The holder's own caption plays no part in these tests; they look at its children.
    void update_caption() override {}
    std::unique_ptr<txdvb_desc> desc;
};

// Detail rows of the descriptor under a holder row, captions refreshed.
struct detail_tree
{
    swap_row row;
    // The descriptor is stored in the row before the detail rows are made, since their captions
    // are read through the holder. The refresh comes last, once all children are attached.
    explicit detail_tree(std::unique_ptr<txdvb_desc> d)
    {
        row.desc = std::move(d);
        for (txdvb_item* child : txdvb_desc_detail_items(row.desc.get(), *row.tree_context()))
            row.addChild(child);
        ttreewidget_item_refresh(&row, true, false);
    }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < row.childCount(); ++i)
            out << row.child(i)->text(0);
        return out;
    }
    // The kinds of the rows in display order. The cast relies on the children coming solely from
    // txdvb_desc_detail_items; a child of another class under this row would break it.
    QList<int> ids() const
    {
        QList<int> out;
        for (int i = 0; i < row.childCount(); ++i)
            out << static_cast<txdvb_item_xdesc_detail*>(row.child(i))->detail_kind();
        return out;
    }
};

// A NIT (actual) whose one transport stream carries the descriptors given in hex on stdin, in
// 188-byte packets on PID 0x10; CRC-32/MPEG-2 from crcmod. Written from ISO/IEC 13818-1 and
// EN 300 468 alone.
const char* kNitWriter = R"(
import struct, sys
import crcmod.predefined
crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')
descs = b''.join(bytes.fromhex(h) for h in sys.stdin.read().split())
ts_loop = struct.pack('>HHH', 1, 1, 0xF000 | len(descs)) + descs
body = struct.pack('>H', 0xF000) + struct.pack('>H', 0xF000 | len(ts_loop)) + ts_loop
head = struct.pack('>BHHBBB', 0x40, 0xF000 | (5 + len(body) + 4), 1, 0xC1, 0, 0)
section = head + body
section += struct.pack('>I', crc(section))
payload = b'\x00' + section
out, cc, first = b'', 0, True
while payload:
    chunk, payload = payload[:184], payload[184:]
    out += struct.pack('>BHB', 0x47, (0x4000 if first else 0) | 0x10, 0x10 | cc)
    out += chunk + b'\xff' * (184 - len(chunk))
    cc, first = (cc + 1) & 15, False
# null packets after it: a file of one packet is not recognised as a transport stream
out += (struct.pack('>BHB', 0x47, 0x1FFF, 0x10) + b'\xff' * 184) * 3
open(sys.argv[1], 'wb').write(out)
)";

// One directory per platform plugin, so an offscreen run and a run under a real window system do
// not overwrite each other's pictures. The build has to define HEK_BINARY_DIR as a string literal,
// because it is joined to the path at compile time.
QString shot_dir()
{
    const QString dir =
        QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// An empty array means that the editor refused to encode. The error is written on success too, so
// a string reused from an earlier call never keeps its old text. Warnings are dropped.
QByteArray encoded(txdvb_desc_editor_widget* e, QString* error = nullptr)
{
    QString err;
    QString warning;
    std::unique_ptr<txdvb_desc> d(e->encode(&err, &warning));
    if (error)
        *error = err;
    return d ? d->payload_bytes() : QByteArray();
}

}  // namespace

// The payloads are linked between tests: the cable one with modulation 03 and the terrestrial one
// starting 02 D3 44 40 serve the captions, the tshark run and the screenshots alike. When a bit
// layout changes, all those places have to change together.
class TestDeliveryDescs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payload_check_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("null");
        QTest::addColumn<bool>("valid");
        // Four rows for each of the three tags: one byte short, exact, one byte long, and the
        // exact length with a null pointer.
        for (int tag : {0x43, 0x44, 0x5A}) {
            const QByteArray t = QByteArray::number(tag, 16);
            QTest::newRow(t + ": 10") << tag << 10 << false << false;
            QTest::newRow(t + ": 11") << tag << 11 << false << true;
            QTest::newRow(t + ": 12") << tag << 12 << false << false;
            QTest::newRow(t + ": null 11") << tag << 11 << true << false;
        }
    }
    void payload_check()
    {
        QFETCH(int, tag);
        QFETCH(int, length);
        QFETCH(bool, null);
        QFETCH(bool, valid);
        const QByteArray bytes(length, '\x11');
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(tag)));
        // Starts with old text to show that the check clears it. The text stays empty even when
        // the check fails, so the return value is the sole sign of a bad payload.
        QString error = u("old");
        QCOMPARE(d->check(null ? nullptr : reinterpret_cast<const uint8_t*>(bytes.constData()),
                          length, &error),
                 valid);
        QVERIFY(error.isEmpty());
        // The shared check must agree with the descriptor's own for all three tags, and it accepts
        // a null error pointer.
        QCOMPARE(txdvb_delivery_desc_check(
                     null ? nullptr : reinterpret_cast<const uint8_t*>(bytes.constData()), length,
                     nullptr),
                 valid);
        // The array itself still holds 11 good bytes, so the steps below would find a valid
        // descriptor where this row expects false.
        if (null)
            return;
        // Forced in, a wrong length gives no detail rows.
        d->set_payload(bytes, true);
        QCOMPARE(d->is_valid(), valid);
        const QList<txdvb_item*> items = txdvb_desc_detail_items(d.get(), txdvb_tree_context());
        QCOMPARE(items.isEmpty(), !valid);
        // These rows were never given a parent, so they are deleted here. The list keeps its size
        // afterwards, and the child count is compared with it below.
        qDeleteAll(items);
        // A descriptor row shows them as its children.
        std::unique_ptr<txdvb_item_xdesc> row(txdvb_item_xdesc::create(d.get(), nullptr));
        // A row is made even for an invalid descriptor; it just has no children.
        QVERIFY(row);
        QCOMPARE(row->childCount(), items.size());
    }

    void defaults_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("payload");
        // The first four bytes are the smallest frequency above zero, not zero. FF F0 has its
        // upper twelve bits set, matching how the editor writes reserved bits as ones.
        QTest::newRow("0x44") << 0x44 << hex("00 00 00 01 FF F0 00 00 00 00 10");
        // 80 is the east bit with all other choices zero, so the default position reads 0,0
        // degrees east.
        QTest::newRow("0x43") << 0x43 << hex("00 00 00 01 00 00 80 00 00 00 10");
        // The same bytes come from a fresh txdesc5A_params and from a cleared terrestrial editor;
        // the three have to stay equal.
        QTest::newRow("0x5A") << 0x5A << hex("00 00 00 01 1F 02 52 FF FF FF FF");
    }
    void defaults()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, payload);
        QVERIFY(txdvb_desc_is_registered(uint8_t(tag)));
        auto d = make(uint8_t(tag));
        QVERIFY(d->is_native());
        QVERIFY(d->has_details());
        QCOMPARE(d->tag(), uint8_t(tag));
        QCOMPARE(d->payload_bytes(), payload);
        QVERIFY(d->is_valid());
        QCOMPARE(d->context(), 0);
        QCOMPARE(d->output_flag(), 1);
        // 8191 is 0x1FFF, the PID the NIT writer above uses for its null packets.
        QCOMPARE(d->pid_ref().pid, uint16_t(8191));
        QVERIFY(txdvb_desc_description(uint8_t(tag)).contains(u("NIT")));
        // The editor of the registry shows the defaults and builds them again.
        std::unique_ptr<txdvb_desc_editor_widget> e(
            txdvb_desc_editor_create(uint8_t(tag), 1, txdvb_ctx_nit, 1, nullptr));
        QVERIFY(e);
        QCOMPARE(e->tag(), uint8_t(tag));
        // Loading the defaults and encoding them again must give the same bytes, reserved bits
        // included; otherwise opening and accepting an untouched descriptor would alter it.
        e->decode(d.get());
        QCOMPARE(encoded(e.get()), payload);
    }

    void terrestrial_params()
    {
        // A fresh record already holds the defaults, so encoding it without a parse gives the
        // default payload.
        txdesc5A_params p;
        uint8_t b[11];
        p.encode(b);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(b), 11), hex("00 00 00 01 1F 02 52 FF FF FF FF"));
        const QByteArray in = hex("00 0C 83 20 E0 00 00 00 00 00 00");
        p.parse(reinterpret_cast<const uint8_t*>(in.constData()));
        // 0x000C8320 is 820000. The editor shows the same bytes as 8,20000 MHz, so one unit is 10
        // Hz.
        QCOMPARE(p.centre_frequency, 820000u);
        // E0 is 111 0 0 0 00 in bits: bandwidth 7, then priority, time slicing and MPE-FEC at 0,
        // then two reserved bits.
        QCOMPARE(int(p.bandwidth), 7);
        QCOMPARE(int(p.priority), 0);
        QCOMPARE(int(p.time_slicing), 0);
        QCOMPARE(int(p.mpe_fec), 0);
        p.encode(b);
        // Encoding is not a plain copy: the reserved bits are written as ones, so E0 becomes E3
        // and the last four bytes become FF whatever was read.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(b), 11), hex("00 0C 83 20 E3 00 00 FF FF FF FF"));
        // A null payload resets the record, which is why the frequency goes from 820000 back to 1.
        p.parse(nullptr);
        QCOMPARE(p.centre_frequency, 1u);
        // Has nothing to write to; the call has to return without touching memory.
        p.encode(nullptr);
        // every bit of bytes 5 and 6 comes back
        const QByteArray all = hex("12 34 56 78 FF FF FF 00 00 00 00");
        p.parse(reinterpret_cast<const uint8_t*>(all.constData()));
        p.encode(b);
        // The trailing zeros of the input return as FF, since those four bytes are reserved and
        // not kept in the record.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(b), 11), hex("12 34 56 78 FF FF FF FF FF FF FF"));
    }

    // Every detail caption of one payload per tag, as the rich text the tree shows.
    void golden_captions_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("captions");
        // The digits of 03 12 00 00 read as decimal with four places: 0312,0000, shown without the
        // leading zero. The symbol rate is seven digits, 0069000, giving 6,9000; the last half
        // byte, 3, is the FEC.
        QTest::newRow("cable") << 0x44 << hex("03 12 00 00 FF F2 03 00 69 00 03")
                               << QStringList{
                                      u("Частота: %1 МГц").arg(navy(u("312,0000"))),
                                      u("FEC_outer: %1").arg(navy(u("RS (204/188)"))),
                                      u("Тип модуляции: %1").arg(navy(u("64-QAM"))),
                                      u("Символьная скорость: %1 Мсимв/сек").arg(navy(u("6,9000"))),
                                      u("FEC: %1").arg(navy(u("3/4")))};
        // The frequency has five decimals here, so 01175000 is 11,75000. 7F splits into 0 11 11 1
        // 11: west, polarization 3, roll-off 3, DVB-S2 and modulation type 3.
        QTest::newRow("satellite") << 0x43 << hex("01 17 50 00 01 92 7F 02 75 00 03")
                                   << QStringList{
                                          u("Частота: %1 ГГц").arg(navy(u("11,75000"))),
                                          u("Орбитальная позиция: %1° З.Д.").arg(navy(u("19,2"))),
                                          u("Поляризация: %1").arg(navy(u("круговая правая"))),
                                          u("Вид модуляции: %1").arg(navy(u("DVB-S2"))),
                                          u("DVB-S2 roll-off фактор: %1").arg(navy(u("reserved"))),
                                          u("Тип модуляции: %1").arg(navy(u("16-QAM"))),
                                          u("Символьная скорость: %1 Мсимв/сек").arg(navy(u("27,5000"))),
                                          u("FEC: %1").arg(navy(u("3/4")))};
        // 81 splits into 1 00 00 0 01: east, polarization 0 and DVB-S. Roll-off has no meaning
        // without DVB-S2, so its row shows plain dashes but stays in place, which keeps the
        // numbering of the rows after it.
        QTest::newRow("satellite east DVB-S") << 0x43 << hex("01 17 50 00 01 30 81 02 75 00 0F")
                                   << QStringList{
                                          u("Частота: %1 ГГц").arg(navy(u("11,75000"))),
                                          u("Орбитальная позиция: %1° В.Д.").arg(navy(u("13,0"))),
                                          u("Поляризация: %1").arg(navy(u("линейная горизонтальная"))),
                                          u("Вид модуляции: %1").arg(navy(u("DVB-S"))),
                                          u("DVB-S2 roll-off фактор: ---"),
                                          u("Тип модуляции: %1").arg(navy(u("QPSK"))),
                                          u("Символьная скорость: %1 Мсимв/сек").arg(navy(u("27,5000"))),
                                          u("FEC: %1").arg(navy(u("no conv. coding")))};
        // The terrestrial frequency is binary, not decimal digits: 0x02D34440 is 47400000 units of
        // 10 Hz, or 474 MHz. 4B splits into 010 0 1 0 11: bandwidth code 2 (6 MHz), priority 0,
        // time slicing 1, MPE-FEC 0 and the reserved bits.
        QTest::newRow("terrestrial") << 0x5A << hex("02 D3 44 40 4B 93 5D FF FF FF FF")
                                     << QStringList{
                                            u("Центральная частота: %1 МГц").arg(navy(u("474,00000"))),
                                            u("Ширина спектра: %1 МГц").arg(navy(u("6"))),
                                            u("Приоритет: %1").arg(navy(u("0"))),
                                            u("Временные интервалы: %1").arg(navy(u("1 (not used)"))),
                                            u("MPE-FEC: %1").arg(navy(u("0 (used)"))),
                                            u("Тип модуляции: %1").arg(navy(u("64-QAM"))),
                                            u("Режим иерархической модуляции: %1")
                                                .arg(navy(u("α = 2, native interleaver"))),
                                            u("FEC HP-потока: %1").arg(navy(u("5/6"))),
                                            u("FEC LP-потока: %1").arg(navy(u("3/4"))),
                                            u("Относительный защитный интервал: %1").arg(navy(u("1/4"))),
                                            u("Режим OFDM: %1").arg(navy(u("4k mode"))),
                                            u("Другие частоты: %1").arg(navy(u("1 (used)")))};
    }
    void golden_captions()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, captions);
        detail_tree t(make(uint8_t(tag), payload));
        QCOMPARE(t.captions(), captions);
        QList<int> ids;
        // A kind is the tag in the high byte and a row number from 1 in the low byte, so the first
        // cable row is 0x4401. Adding or moving a row shifts the kinds that follow it.
        for (int i = 1; i <= captions.size(); ++i)
            ids << (tag << 8 | i);
        QCOMPARE(t.ids(), ids);
    }

    void captions_follow_the_descriptor()
    {
        detail_tree t(make(0x5A));
        QVERIFY(!t.captions().first().isEmpty());
        // Ten bytes, one too few. The rows made for the valid descriptor remain, and their
        // captions turn empty instead of being read from a short payload.
        t.row.desc = make(0x5A, hex("00 00 00 01 1F 02 52 FF FF FF"));
        ttreewidget_item_refresh(&t.row, true, false);
        for (const QString& c : t.captions())
            QVERIFY(c.isEmpty());
        // a descriptor of another tag, or none, gives empty captions too
        t.row.desc = make(0x44);
        ttreewidget_item_refresh(&t.row, true, false);
        QVERIFY(t.captions().first().isEmpty());
        t.row.desc.reset();
        ttreewidget_item_refresh(&t.row, true, false);
        QVERIFY(t.captions().last().isEmpty());
        QVERIFY(txdesc43_detail_caption(nullptr, 11, 0x4301).isEmpty());
        const QByteArray p = hex("00 00 00 01 00 00 80 00 00 00 10");
        // The satellite tag has eight rows, so 0x4309 lies just past the last one. 0x4400 in the
        // next check lies just before the first cable row. Both must give an empty text.
        QVERIFY(txdesc43_detail_caption(reinterpret_cast<const uint8_t*>(p.constData()), 11, 0x4309)
                    .isEmpty());
        QVERIFY(txdesc44_detail_caption(reinterpret_cast<const uint8_t*>(p.constData()), 11, 0x4400)
                    .isEmpty());
    }

    void satellite_default_caption()
    {
        detail_tree t(make(0x43));
        // Row 1 is the orbital position. Zero degrees still needs a side, and it comes from the
        // east bit of the default payload.
        QCOMPARE(t.captions().at(1), u("Орбитальная позиция: %1° В.Д.").arg(navy(u("0,0"))));
    }

    // The BCD texts of the captions against Python's decimal module, over random payloads.
    void bcd_captions_against_decimal()
    {
        bool ok = false;
        // Each payload is 8 + 4 + 2 + 7 + 1 hex digits, 22 in all or 11 bytes. Just the digits
        // read as BCD are limited to 0..9; the byte of choices and the FEC half byte take any
        // value. The seed makes the sixty payloads the same on each run.
        const QByteArray out = TestSupport::runPython(QStringLiteral(R"(
import random
from decimal import Decimal
random.seed(468)
def bcd(n):
    return ''.join(random.choice('0123456789') for _ in range(n))
for _ in range(60):
    f, pos, sr = bcd(8), bcd(4), bcd(7)
    payload = f + pos + '%02X' % random.randrange(256) + sr + '%X' % random.randrange(16)
    print(payload, str(Decimal(f).scaleb(-5).quantize(Decimal('0.00001'))).replace('.', ','),
          str(Decimal(pos).scaleb(-1).quantize(Decimal('0.1'))).replace('.', ','),
          str(Decimal(sr).scaleb(-4).quantize(Decimal('0.0001'))).replace('.', ','),
          str(Decimal(f).scaleb(-4).quantize(Decimal('0.0001'))).replace('.', ','))
)"),
                                                      {}, &ok);
        QVERIFY(ok);
        int checked = 0;
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            QCOMPARE(f.size(), 5);
            const QByteArray payload = QByteArray::fromHex(f[0]);
            QCOMPARE(payload.size(), 11);
            const auto* p = reinterpret_cast<const uint8_t*>(payload.constData());
            // The value is searched for together with its markup, so both ends must match: 1,75000
            // would not be found inside 11,75000.
            QVERIFY(txdesc43_detail_caption(p, 11, 0x4301).contains(navy(QString::fromLatin1(f[1]))));
            QVERIFY(txdesc43_detail_caption(p, 11, 0x4302).contains(navy(QString::fromLatin1(f[2]))));
            QVERIFY(txdesc43_detail_caption(p, 11, 0x4307).contains(navy(QString::fromLatin1(f[3]))));
            // The same bytes are now read as a cable descriptor. Its frequency also fills the
            // first eight digits but has four decimals, so 01175000 would be 117,5000 here and
            // 11,75000 for the satellite.
            QVERIFY(txdesc44_detail_caption(p, 11, 0x4401).contains(navy(QString::fromLatin1(f[4]))));
            ++checked;
        }
        // Guards against the script printing fewer lines, which the loop alone would accept.
        QCOMPARE(checked, 60);
    }

    void cable_editor()
    {
        txdvb_desc44_editor_widget e(1, txdvb_ctx_nit, 1);
        e.show();
        // The reserved bits are zero here on purpose for the encoding check below, and 80 is a
        // modulation value without a name of its own.
        auto d = make(0x44, hex("03 12 00 00 00 02 80 00 69 00 03"));
        e.decode(d.get());
        QCOMPARE(e.frequency->text(), u("312,0000"));
        QCOMPARE(e.modulation->edit()->text(), u("0x80"));
        // An unnamed value selects the entry that covers its range, while the edit next to it
        // keeps the exact number. Encoding has to return 80 and not the start of the range.
        QCOMPARE(e.modulation->combo()->currentText(), u("reserved for future use    (0x06..0xFF)"));
        bool ok = false;
        QCOMPARE(int(e.fec_outer->fec_outer(&ok, nullptr)), 2);
        // reserved bits come back as ones, the rest unchanged
        QCOMPARE(encoded(&e), hex("03 12 00 00 FF F2 80 00 69 00 03"));
        // An empty number stops the encoding, names the field in the error and moves the focus to
        // it, so the user lands where the mistake is.
        e.symbol_rate->clear();
        QString error;
        QVERIFY(encoded(&e, &error).isEmpty());
        QVERIFY(error.startsWith(u("Недопустимая символьная скорость")));
        QCOMPARE(e.focusWidget(), static_cast<QWidget*>(e.symbol_rate));
        // a payload of another length clears the editor
        e.decode(make(0x44, QByteArray(10, 0)).get());
        QVERIFY(e.frequency->text().isEmpty());
        QCOMPARE(e.fec->combo()->currentIndex(), -1);
        e.decode(nullptr);
        QVERIFY(e.modulation->edit()->text().isEmpty());
    }

    void satellite_editor()
    {
        txdvb_desc43_editor_widget e(1, txdvb_ctx_nit, 1);
        e.show();
        // A new editor starts with DVB-S, for which roll-off does not apply.
        QVERIFY(!e.roll_off->isEnabled());
        // The descriptor is a temporary that is gone after this statement. The editor must have
        // taken what it needs by then, because it is encoded further down.
        e.decode(make(0x43, hex("01 17 50 00 01 92 7F 02 75 00 03")).get());
        QVERIFY(!e.orbital_position->east);
        QCOMPARE(e.orbital_position->direction_button()->text(), u(" ° З.Д. "));
        QCOMPARE(e.polarization->value(), 3);
        QVERIFY(e.roll_off->isEnabled());
        QCOMPARE(e.roll_off->value(), 3);
        QCOMPARE(e.modulation_type->value(), 3);
        QCOMPARE(encoded(&e), hex("01 17 50 00 01 92 7F 02 75 00 03"));
        // DVB-S: roll-off bits written 0 whatever the box shows
        e.decode(make(0x43, hex("01 17 50 00 01 92 7F 02 75 00 03")).get());
        e.roll_off->set_value(2);
        // Choosing DVB-S disables the roll-off box and also drops its choice, so the 2 set just
        // above is lost.
        e.modulation_system->setCurrentIndex(0);
        QVERIFY(!e.roll_off->isEnabled());
        QCOMPARE(e.roll_off->currentIndex(), -1);
        // 7F turns into 63, 0 11 00 0 11 in bits: the two roll-off bits and the DVB-S2 bit are
        // cleared, while polarization and modulation type are kept.
        QCOMPARE(encoded(&e), hex("01 17 50 00 01 92 63 02 75 00 03"));
        // back to DVB-S2: enabled without a choice, so encoding stops there
        e.modulation_system->setCurrentIndex(1);
        QVERIFY(e.roll_off->isEnabled());
        QCOMPARE(e.roll_off->currentIndex(), -1);
        QString error;
        QVERIFY(encoded(&e, &error).isEmpty());
        QCOMPARE(error, u("Выберите DVB-S2 roll_of фактор"));
        // an empty frequency: its range error and the focus
        e.frequency->clear();
        // The roll-off choice is still missing at this point, yet the frequency is what gets
        // reported, so it is checked earlier. Reordering the checks would change which field the
        // user is sent to.
        QVERIFY(encoded(&e, &error).isEmpty());
        QVERIFY(error.startsWith(u("Недопустимая частота транспондера")));
        QCOMPARE(e.focusWidget(), static_cast<QWidget*>(e.frequency));
        // Clearing returns to east and DVB-S, which disables the roll-off box again.
        e.clear();
        QVERIFY(e.orbital_position->east);
        QCOMPARE(e.modulation_system->value(), 0);
        QVERIFY(!e.roll_off->isEnabled());
        e.decode(make(0x43, QByteArray(12, 0)).get());
        QVERIFY(e.frequency->text().isEmpty());
    }

    void terrestrial_editor()
    {
        txdvb_desc5A_editor_widget e(1, txdvb_ctx_nit, 1);
        e.show();
        e.decode(make(0x5A, hex("00 0C 83 20 E0 00 00 00 00 00 00")).get());
        QCOMPARE(e.frequency->text(), u("8,20000"));
        QCOMPARE(e.priority->currentText(), u("LP (low priority) (0)"));
        QCOMPARE(encoded(&e), hex("00 0C 83 20 E3 00 00 FF FF FF FF"));
        // the typed frequency is read exactly
        e.frequency->setText(u("8,2"));
        QCOMPARE(encoded(&e).left(4), hex("00 0C 83 20"));
        e.decode(make(0x5A, hex("00 0C 83 20 1F 02 52 FF FF FF FF")).get());
        QCOMPARE(e.priority->currentText(), u("HP (high priority) (1)"));
        // Leaves the box without a choice; a missing choice has to stop the encoding with its own
        // message.
        e.priority->reset_index_silently();
        QString error;
        QVERIFY(encoded(&e, &error).isEmpty());
        QCOMPARE(error, u("Выберите приоритет потоков"));
        QCOMPARE(e.focusWidget(), static_cast<QWidget*>(e.priority));
        e.frequency->clear();
        QVERIFY(encoded(&e, &error).isEmpty());
        // The limits are those of an unsigned 32-bit count of 10 Hz units: 1 is 0,00001 MHz and
        // 4294967295 is 42949,67295 MHz. The priority is still unset, so this also shows that the
        // frequency is checked first.
        QCOMPARE(error, u("Введите число в диапазоне от 0,00001 до 42949,67295"));
        // a payload of another length shows the reset record
        e.decode(make(0x5A, QByteArray(12, 0)).get());
        // Unlike the cable and satellite editors, which go blank, this one falls back to the
        // defaults and can be encoded at once.
        QCOMPARE(encoded(&e), hex("00 00 00 01 1F 02 52 FF FF FF FF"));
        // The reset above filled in all other fields, so this missing choice is the one reported.
        e.other_frequency->reset_index_silently();
        QVERIFY(encoded(&e, &error).isEmpty());
        QCOMPARE(error, u("Выберите режим использования других частот"));
    }

    void editor_notes()
    {
        txdvb_desc44_editor_widget cable(1, txdvb_ctx_nit, 1);
        txdvb_desc43_editor_widget sat(1, txdvb_ctx_nit, 1);
        txdvb_desc5A_editor_widget ter(1, txdvb_ctx_nit, 1);
        // Joins the texts of all labels, so the checks below do not depend on which label holds a
        // note or where it sits in the layout.
        auto texts = [](QWidget* w) {
            QStringList out;
            for (QLabel* l : w->findChildren<QLabel*>())
                out << l->text();
            return out.join(QLatin1Char('\n'));
        };
        // The same raised number stands on the field's caption and in front of its note; both are
        // checked so that the pair stays matched.
        const QString sup1 = u("<sup><b>1</b></sup>");
        QVERIFY(texts(&cable).contains(sup1 + u(" Определяется с точностью до 4-x знаков после запятой "
                                                 "(сотни герц), например: 614,3468")));
        QVERIFY(texts(&cable).contains(u("Частота транспондера, МГц") + sup1));
        QVERIFY(texts(&sat).contains(sup1 + u(" Определяется с точностью до 5 знаков после запятой "
                                               "(десятки килогерц), например: 11,02344")));
        QVERIFY(texts(&sat).contains(u("<sup><b>3</b></sup> Требуется только для DVB-S2")));
        QVERIFY(texts(&sat).contains(u("например: 16,4")));
        QVERIFY(texts(&ter).contains(sup1 + u(" Определяется с точностью до 5 знаков после запятой "
                                               "(десятки герц), например: 510,45922")));
    }

    // The descriptor dialog makes each editor through the registry record and loads the
    // descriptor into it.
    void in_the_dialog()
    {
        for (int tag : {0x43, 0x44, 0x5A}) {
            auto d = make(uint8_t(tag));
            // The context matches the one given to the dialog, both being the NIT.
            d->set_context(txdvb_ctx_nit);
            const QByteArray before = d->payload_bytes();
            xDvbDescUi::txdvb_desc_edit_dlg dlg(xDvbDescUi::txdvb_desc_edit_dlg::mode_edit, 1,
                                                txdvb_ctx_nit, 1, d.get(), nullptr);
            QVERIFY(dlg.editor());
            QCOMPARE(dlg.editor()->tag(), uint8_t(tag));
            // The test itself never calls decode(), so equal bytes show that the dialog loaded the
            // descriptor into its editor.
            QCOMPARE(encoded(dlg.editor()), before);
        }
    }

    // tshark decodes a NIT with what the editors build, its CRC checked.
    void tshark_reads_the_editors()
    {
        txdvb_desc43_editor_widget sat(1, txdvb_ctx_nit, 1);
        sat.frequency->setText(u("11,75"));
        sat.orbital_position->setText(u("19,2"));
        sat.orbital_position->set_east(false);
        sat.polarization->set_value(3);
        // Must come before the roll-off choice: the box is disabled under DVB-S, and switching to
        // DVB-S2 enables it without a choice.
        sat.modulation_system->setCurrentIndex(1);
        sat.roll_off->set_value(1);
        sat.modulation_type->set_value(3);
        sat.symbol_rate->setText(u("27,5"));
        sat.fec->set_value_u8(3);
        const QByteArray s = encoded(&sat);
        // 6F is 0 11 01 1 11 in bits. It differs from the 7F of the caption test in the roll-off
        // alone, which is 1 here because 3 is a reserved value.
        QCOMPARE(s, hex("01 17 50 00 01 92 6F 02 75 00 03"));
        txdvb_desc44_editor_widget cable(1, txdvb_ctx_nit, 1);
        // Typed without decimals, the number is padded to the full eight digits, 03 12 00 00.
        cable.frequency->setText(u("312"));
        cable.fec_outer->set_value_u8(2);
        cable.modulation->set_value_u8(3);
        cable.symbol_rate->setText(u("6,9"));
        cable.fec->set_value_u8(3);
        const QByteArray c = encoded(&cable);
        QCOMPARE(c, hex("03 12 00 00 FF F2 03 00 69 00 03"));
        txdvb_desc5A_editor_widget ter(1, txdvb_ctx_nit, 1);
        ter.clear();
        // Two terrestrial payloads go into the same NIT: the reset record here and a loaded one
        // below, so most fields are seen with two different values.
        const QByteArray t0 = encoded(&ter);
        ter.decode(make(0x5A, hex("02 D3 44 40 4B 93 5D FF FF FF FF")).get());
        const QByteArray t1 = encoded(&ter);
        QCOMPARE(t1, hex("02 D3 44 40 4B 93 5D FF FF FF FF"));

        QTemporaryDir dir;
        const QString ts = dir.path() + QStringLiteral("/nit.ts");
        // A descriptor on the wire is its tag, one length byte and the payload: 13 bytes here,
        // with 11 as the length. The cast to char is enough for lengths up to 255.
        auto desc_hex = [](uint8_t tag, const QByteArray& p) {
            return QString::fromLatin1((QByteArray(1, char(tag)) + char(p.size()) + p).toHex());
        };
        bool ok = false;
        // The writer splits its input at spaces, hence the separators. Four descriptors make 52
        // bytes and the whole section 74, so it fits into one packet with its pointer byte.
        TestSupport::runPython(QString::fromLatin1(kNitWriter),
                               (desc_hex(0x43, s) + u(" ") + desc_hex(0x44, c) + u(" ") +
                                desc_hex(0x5A, t0) + u(" ") + desc_hex(0x5A, t1))
                                   .toLatin1(),
                               &ok, {ts});
        QVERIFY(ok);
        // The CRC check is switched on by the option; the status line looked for below depends on
        // it.
        const QString text = QString::fromUtf8(TestSupport::runTool(
            QStringLiteral("tshark"),
            {QStringLiteral("-o"), QStringLiteral("mpeg_sect.verify_crc:TRUE"), QStringLiteral("-r"),
             ts, QStringLiteral("-V")},
            &ok));
        QVERIFY(ok);
        QVERIFY2(text.contains(u("[CRC 32 Status: Good]")), qPrintable(text));
        // Plain substrings searched for in the whole output, so neither their order nor the
        // descriptor they belong to is checked. The reset frequency of 1 unit must show as
        // 0.000010 MHz, which confirms the 10 Hz step from outside this program.
        const char* expected[] = {
            "Frequency: 11.75", "Orbital Position: 19.2", "West East Flag: West (0x0)",
            "Polarization: Circular - Right (0x3)", "Roll Off: alpha = 0,25 (0x1)",
            "Modulation System: DVB-S2 (0x1)", "Modulation Type: 16-QAM", "Symbol Rate: 27.5000",
            "FEC Inner: 3/4 convolutional code rate (0x3)",
            "Frequency: 312.0000 MHz", "FEC Outer: RS(204/188) (0x2)", "Modulation: 64-QAM (0x03)",
            "Symbol Rate: 6.9000 MSymbol/s",
            // the reset record
            "Centre Frequency: 0.000010 MHz", "Bandwidth: 8 MHz (0x0)",
            "Priority: High Priority", "Time Slicing Indicator: Time Slicing not used (0x1)",
            "MPE-FEC Indicator: MPE-FEC not used (0x1)", "Constellation: QPSK (0x0)",
            "Hierarchy Information: Non-hierarchical, native interleaver (0x0)",
            "Code Rate High Priority Stream: 3/4 convolutional code rate (0x2)",
            "Code Rate Low Priority Stream: 3/4 convolutional code rate (0x2)",
            "Guard Interval: 1/8 (0x2)", "Transmission Mode: 8k mode (0x1)",
            "Other Frequency Flag: No other frequency is in use (0x0)", "Reserved: 0xffffffff",
            // the second terrestrial payload
            "Centre Frequency: 474.000000 MHz", "Bandwidth: 6 MHz (0x2)",
            "Priority: Low Priority (0x0)", "MPE-FEC Indicator: At least one elementary stream uses MPE-FEC (0x0)",
            "Constellation: 64-QAM (0x2)", "Hierarchy Information: alpha = 2, native interleaver",
            "Code Rate High Priority Stream: 5/6 convolutional code rate (0x3)",
            "Guard Interval: 1/4 (0x3)", "Transmission Mode: 4k mode (0x2)",
            "Other Frequency Flag: One or more frequencies are in use (0x1)"};
        // Gathers all missing texts before failing, so one run names them together with the full
        // output.
        QStringList missing;
        for (const char* e : expected)
            if (!text.contains(QString::fromLatin1(e)))
                missing << QString::fromLatin1(e);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u("\n")) + u("\n---\n") + text));
    }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        // Has to exist before the editors are created, since they take their texts while being
        // built, and it stays installed until the end of the test.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        struct
        {
            int tag;
            QByteArray payload;
        } cases[] = {{0x43, hex("01 17 50 00 01 92 6F 02 75 00 03")},
                     {0x44, hex("03 12 00 00 FF F2 03 00 69 00 03")},
                     {0x5A, hex("02 D3 44 40 4B 93 5D FF FF FF FF")}};
        for (const auto& c : cases) {
            std::unique_ptr<txdvb_desc_editor_widget> e(
                txdvb_desc_editor_create(uint8_t(c.tag), 1, txdvb_ctx_nit, 1, nullptr));
            e->decode(make(uint8_t(c.tag), c.payload).get());
            e->show();
            e->adjustSize();
            // The offscreen platform is not asked for a window exposure; the short wait after this
            // serves both cases and lets pending layout and paint events run.
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                QVERIFY(QTest::qWaitForWindowExposed(e.get()));
            QTest::qWait(30);
            // A text that fits in one language may be cut off in the other, so both are checked
            // before the picture is taken.
            const QStringList cut = TestSupport::clippedTexts(e.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
            // The tag is written as two lower-case hex digits, giving names such as
            // desc5a_editor_ru. The check in under_xvfb() uses the same names, so the two must
            // change together.
            const QString name = QStringLiteral("/desc%1_editor_%2.png")
                                     .arg(c.tag, 2, 16, QLatin1Char('0'))
                                     .arg(language);
            QVERIFY(e->grab().save(shot_dir() + name));
        }
    }

    void under_xvfb()
    {
        // Runs the tests again under a virtual X server. If that is not possible the test is
        // skipped with the reason given, not failed.
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing =
            run.missing({"desc43_editor_ru", "desc44_editor_en", "desc5a_editor_ru"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestDeliveryDescs)
#include "test_delivery_descs.moc"
