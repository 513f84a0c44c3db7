// IGMP querier and client settings: the version 3 code form against tshark's decoding of
// IGMPv3 queries, the sets' copies, commands 25, 26, 37 and 38 on the wire (Python's struct)
// and the querier editor.

#include <QtTest>

#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "streamer/pages/igmp_widgets.h"
#include "streamer/streaming/igmp.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Evaluates a Python bytes expression and returns its value. The bytes travel as hex, so zero
// bytes and line ends survive the text output. When Python fails, a readable text comes back in
// their place and shows up in a failed payload comparison.
QByteArray py(const QString& expr)
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral("import struct, sys\nsys.stdout.write((%1).hex())").arg(expr), {}, &ok);
    return ok ? QByteArray::fromHex(out) : QByteArray("python failed");
}

// Each code of stdin (one a line) as the Max Resp Code of an IGMPv3 query in a raw-IP capture;
// prints what tshark decodes, one a line.
const char* kTsharkMaxResp = R"(
import os, struct, subprocess, sys, tempfile
def csum(b):
    s = sum((b[i] << 8) + b[i + 1] for i in range(0, len(b), 2))
    while s >> 16:
        s = (s & 0xFFFF) + (s >> 16)
    return ~s & 0xFFFF
codes = [int(x) for x in sys.stdin.read().split()]
fd, path = tempfile.mkstemp(suffix='.pcap')
with os.fdopen(fd, 'wb') as out:
    out.write(struct.pack('<IHHiIII', 0xA1B2C3D4, 2, 4, 0, 0, 65535, 101))
    for code in codes:
        igmp = bytearray(struct.pack('>BBH4sBBH', 0x11, code, 0, bytes(4), 2, 125, 0))
        igmp[2:4] = struct.pack('>H', csum(igmp))
        ip = bytearray(struct.pack('>BBHHHBBH4s4s', 0x45, 0, 20 + len(igmp), 0, 0, 1, 2, 0,
                                   bytes([10, 0, 0, 1]), bytes([224, 0, 0, 1])))
        ip[10:12] = struct.pack('>H', csum(ip))
        pkt = bytes(ip + igmp)
        out.write(struct.pack('<IIII', 0, 0, len(pkt), len(pkt)) + pkt)
try:
    r = subprocess.run(['tshark', '-r', path, '-T', 'fields', '-e', 'igmp.max_resp'],
                       capture_output=True, text=True, check=True)
    sys.stdout.write(r.stdout)
finally:
    os.unlink(path)
)";

// Returns one decoded value per code, in the order given. The list is empty when Python or tshark
// fails, which cannot equal the non-empty lists the callers expect.
QList<uint> tsharkValues(const QList<uint>& codes)
{
    QByteArray input;
    for (uint c : codes)
        input += QByteArray::number(c) + '\n';
    bool ok = false;
    const QByteArray out = TestSupport::runPython(QString::fromLatin1(kTsharkMaxResp), input, &ok);
    QList<uint> values;
    if (!ok)
        return values;
    // The output ends with a newline, so split() leaves an empty last piece, which is skipped. A
    // code for which tshark printed no value would be skipped too and shift the rest, making the
    // comparison fail.
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            values << line.trimmed().toUInt();
    return values;
}

}  // namespace

class TestIgmpCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeForm_data();
    void codeForm();
    void allCodesAgainstTshark();
    void encodedAgainstTshark();
    void otherVersions();

    void querierCopy();
    void querierPayload_data();
    void querierPayload();
    void invalidQuerierNotSent();
    void querierReply_data();
    void querierReply();
    void clientWire();

    void editorVersionSwitch();
    void editorLabels_data();
    void editorLabels();
    void editorRoundTrip();
    void editorNoVersion();
};

// Codes below 0x80 are the value itself; above that, the low four bits plus 16 are shifted left by
// the three bits before them plus 3. So 0x89 is 25 << 3 = 200. For 130, the neighbours are 0x80 =
// 128 and 0x81 = 136: encoding takes the lower one and rounding up the higher. 0xFF, which is 31
// << 10 = 31744, is the ceiling for larger values.
void TestIgmpCodes::codeForm_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("decoded");
    QTest::addColumn<uint>("roundUp");
    QTest::newRow("200") << 200u << 0x89u << 200u << 200u;
    QTest::newRow("130") << 130u << 0x80u << 128u << 136u;
    QTest::newRow("127 is itself") << 127u << 127u << 127u << 127u;
    QTest::newRow("31744") << 31744u << 0xFFu << 31744u << 31744u;
    QTest::newRow("40000") << 40000u << 0xFFu << 31744u << 31744u;
    QTest::newRow("3073") << 3073u << 0xC8u << 3072u << 3200u;
}

void TestIgmpCodes::codeForm()
{
    QFETCH(uint, value);
    QFETCH(uint, code);
    QFETCH(uint, decoded);
    QFETCH(uint, roundUp);
    uint out = 0;
    // The encoder returns the code and passes back, through the pointer, the value this code
    // really stands for, which may be lower than the one asked for.
    QCOMPARE(igmpValueToCode(value, 3, &out), code);
    QCOMPARE(out, decoded);
    QCOMPARE(igmpCodeToValue(code, 3), decoded);
    QCOMPARE(igmpRoundUp(value, 3), roundUp);
}

// A code is one byte, so 256 comparisons cover the decoder completely.
void TestIgmpCodes::allCodesAgainstTshark()
{
    QList<uint> codes;
    QList<uint> ours;
    for (uint c = 0; c < 256; ++c) {
        codes << c;
        ours << igmpCodeToValue(c, 3);
    }
    QCOMPARE(tsharkValues(codes), ours);
    // Frozen from the same run: tshark 4.0 of Debian 12.
    const QList<QPair<uint, uint>> frozen{{0x7F, 127}, {0x80, 128}, {0x89, 200}, {0xC8, 3072}, {0xFF, 31744}};
    // These pairs check the decoder against fixed numbers, apart from what the tshark at hand
    // prints.
    for (const auto& [code, value] : frozen)
        QCOMPARE(igmpCodeToValue(code, 3), value);
}

void TestIgmpCodes::encodedAgainstTshark()
{
    QList<uint> codes;
    QList<uint> decoded;
    // The values sit where the form changes: 127 and 128 around the end of the plain range, 31743
    // to 40000 around the ceiling. 31743 falls back to 30 << 10 = 30720, the last step before the
    // top.
    for (uint value : {1u, 127u, 128u, 130u, 200u, 1000u, 3073u, 10000u, 31743u, 31744u, 40000u}) {
        uint d = 0;
        // The call fills d, so it has to come before d is appended. tshark is compared with this
        // decoded value and not with the input, since encoding may round down.
        codes << igmpValueToCode(value, 3, &d);
        decoded << d;
    }
    QCOMPARE(tsharkValues(codes), decoded);
}

// Versions 1 and 2 have no exponent form: the code is just the low byte. 31744 is 0x7C00 and gives
// code 0, yet the decoded value stays 31744, so the caller gets no sign of the loss. Likewise 0x89
// decodes to 137 here, not to 200.
void TestIgmpCodes::otherVersions()
{
    for (int version : {1, 2}) {
        for (uint value : {1u, 130u, 255u, 31744u}) {
            uint d = 0;
            QCOMPARE(igmpValueToCode(value, version, &d), value & 0xFF);
            QCOMPARE(d, value);
            QCOMPARE(igmpRoundUp(value, version), value);
        }
        QCOMPARE(igmpCodeToValue(0x89, version), 0x89u);
    }
}

void TestIgmpCodes::querierCopy()
{
    IgmpQuerierParams odd;
    odd.setVersion(7);
    odd.setRobustness(1);
    odd.setInterval(0);
    IgmpQuerierParams copy;
    // Assignment repairs what it copies: version 7 becomes 2 and robustness 1 becomes 2. An
    // interval of 0 is carried over as it is, and this alone leaves the copy invalid.
    copy = odd;
    QCOMPARE(copy.version(), 2);
    QCOMPARE(copy.robustness(), 2u);
    QCOMPARE(copy.interval(), 0u);
    QVERIFY(!copy.isValid());
    const IgmpQuerierParams defaults;
    QCOMPARE(defaults.ids(), (QList<int>{50, 51, 52, 53, 54}));
    QCOMPARE(QByteArray(defaults.typeId()), QByteArray("igmp_params"));
    QCOMPARE(defaults.interval(), 125u);
    QCOMPARE(defaults.maxResponse(), 10000u);
    QVERIFY(defaults.isValid());
    IgmpClientParams client;
    QCOMPARE(QByteArray(client.typeId()), QByteArray("igmp_client_params"));
    QCOMPARE(client.ids(), (QList<int>{70, 71}));
}

// The frozen bytes read: port 0, on, version 3, robustness 2, then 0x0001E848 = 125000 ms and
// 0x2710 = 10000 ms. The second row takes the largest interval and response time; an empty array
// means there are no frozen bytes to compare.
void TestIgmpCodes::querierPayload_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("version");
    QTest::addColumn<uint>("interval");
    QTest::addColumn<uint>("response");
    QTest::addColumn<QByteArray>("frozen");
    QTest::newRow("on, v3, 125 s, 10000 ms")
        << true << 3 << 125u << 10000u << QByteArray::fromHex("000103020001E84800002710");
    QTest::newRow("off, v2, 31744 s") << false << 2 << 31744u << 3174400u << QByteArray();
}

void TestIgmpCodes::querierPayload()
{
    QFETCH(bool, on);
    QFETCH(int, version);
    QFETCH(uint, interval);
    QFETCH(uint, response);
    QFETCH(QByteArray, frozen);
    IgmpQuerierParams p;
    p.setQuerier(on);
    p.setVersion(version);
    p.setInterval(interval);
    p.setMaxResponse(response);
    const QByteArray payload = IgmpQuerierWriteCmd(0, p).request();
    // The interval is kept in seconds but sent in milliseconds, hence the factor of 1000; the
    // response time is in milliseconds in both places. The fixed 2 in the expression is the
    // default robustness, which the test leaves untouched.
    QCOMPARE(payload.toHex(),
             py(QString("struct.pack('>BBBBII', 0, %1, %2, 2, %3 * 1000, %4)")
                    .arg(on ? 1 : 0).arg(version).arg(interval).arg(response)).toHex());
    if (!frozen.isEmpty())
        QCOMPARE(payload.toHex(), frozen.toHex());
}

void TestIgmpCodes::invalidQuerierNotSent()
{
    IgmpQuerierParams p;
    // Such a set can come from a real reply, as the division to seconds turns anything below 1000
    // ms into 0. Writing it back would send a zero interval, so request() throws before a payload
    // exists.
    p.setInterval(0);  // a board's 500 ms read as whole seconds
    try {
        (void)IgmpQuerierWriteCmd(0, p).request();
        // QFAIL returns from the test and does not throw, so the handler below cannot swallow the
        // failure.
        QFAIL("an invalid set made a payload");
    } catch (const CodeException& e) {
        QCOMPARE(e.code, int(hek_err::BAD_ARGUMENT));
        QCOMPARE(e.message(), QStringLiteral("Неверные параметры функции"));
    }
}

// A reply has 3 + 4 + 4 = 11 bytes, without the port byte that starts a write. Milliseconds are
// cut to whole seconds: 125500 gives 125 and 999 gives 0. The first byte counts as on for 3 as
// well as for 1. In the rows with an error code the remaining columns are only fillers.
void TestIgmpCodes::querierReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("version");
    QTest::addColumn<uint>("robustness");
    QTest::addColumn<uint>("interval");
    QTest::addColumn<uint>("response");
    QTest::newRow("version 7, robustness 1") << "struct.pack('>BBBII', 3, 7, 1, 125500, 10000)" << 0
                                             << true << 2 << 2u << 125u << 10000u;
    QTest::newRow("v3, robustness 9") << "struct.pack('>BBBII', 0, 3, 9, 999, 3174400)" << 0 << false << 3
                                      << 9u << 0u << 3174400u;
    QTest::newRow("10 bytes") << "struct.pack('>BBBII', 0, 3, 9, 999, 1)[:10]" << int(hek_err::BAD_REPLY)
                              << false << 0 << 0u << 0u << 0u;
    QTest::newRow("12 bytes") << "struct.pack('>BBBII', 0, 3, 9, 999, 1) + b'x'" << int(hek_err::BAD_REPLY)
                              << false << 0 << 0u << 0u << 0u;
    QTest::newRow("empty") << "b''" << int(hek_err::BAD_REPLY) << false << 0 << 0u << 0u << 0u;
}

void TestIgmpCodes::querierReply()
{
    QFETCH(QString, reply);
    QFETCH(int, code);
    QFETCH(bool, on);
    QFETCH(int, version);
    QFETCH(uint, robustness);
    QFETCH(uint, interval);
    QFETCH(uint, response);
    IgmpQuerierReadCmd command(0);
    QVERIFY(command.requiresData());
    int got = 0;
    try {
        command.parseReply(py(reply));
    } catch (const CodeException& e) {
        got = e.code;
    }
    QCOMPARE(got, code);
    // After a refused reply the parameters mean nothing, so they are not compared.
    if (code)
        return;
    QCOMPARE(command.params.querier(), on);
    QCOMPARE(command.params.version(), version);
    QCOMPARE(command.params.robustness(), robustness);
    QCOMPARE(command.params.interval(), interval);
    QCOMPARE(command.params.maxResponse(), response);
}

void TestIgmpCodes::clientWire()
{
    IgmpClientParams p;
    p.setClient(true);
    p.setVersion(3);
    // Eight bytes go out: port 2, on, version 3 and five zeros. The reply is eight bytes long too,
    // but starts with the on flag and has no port.
    QCOMPARE(IgmpClientWriteCmd(2, p).request().toHex(),
             py("struct.pack('>BBB5s', 2, 1, 3, bytes(5))").toHex());
    IgmpClientReadCmd command(2);
    // Any doubt in the reply is settled as in the querier's: 0xFF reads as on, and the unknown
    // version 9 becomes 2.
    command.parseReply(py("struct.pack('>BB6s', 0xFF, 9, bytes(6))"));
    QVERIFY(command.params.client());
    QCOMPARE(command.params.version(), 2);
    // No data, one byte too few and one too many. The filler of ones would make a plausible set,
    // so only the length can be the reason for the refusal.
    for (const QByteArray& bad : {QByteArray(), QByteArray(7, '\1'), QByteArray(9, '\1')}) {
        try {
            IgmpClientReadCmd(2).parseReply(bad);
            QFAIL("accepted");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, int(hek_err::BAD_REPLY));
        }
    }
}

void TestIgmpCodes::editorVersionSwitch()
{
    IgmpQuerierWidget w;
    auto* combo = w.findChild<QComboBox*>();
    // findChild() returns the first match, so the test relies on the interval being the first spin
    // box of this type inside the widget.
    auto* interval = w.findChild<IgmpSpinBox2*>();
    QCOMPARE(combo->currentData().toInt(), 2);
    interval->setValue(130u);
    QCOMPARE(interval->text(), QStringLiteral("130"));
    // Version 3 cannot express 130, so the editor moves up to the next value it can, 136. The user
    // thus never gets a shorter interval than the one entered. Going back to version 2 does not
    // restore 130, because the rounded number has replaced it.
    combo->setCurrentIndex(combo->findData(3));
    QCOMPARE(interval->text(), QStringLiteral("136"));
    QCOMPARE(interval->decodedValue(), 136u);
    combo->setCurrentIndex(combo->findData(2));
    QCOMPARE(interval->text(), QStringLiteral("136"));
    QCOMPARE(w.params().interval(), 136u);
}

// The upper limit of the response time follows the code: one plain byte in steps of 100 ms gives
// 255 * 100 = 25500, and the version 3 form gives 31744 * 100 = 3174400. The interval keeps one
// range for the three versions.
void TestIgmpCodes::editorLabels_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("response");
    QTest::newRow("IGMPv1") << 1 << "Интервал опроса, сек (1-31744)" << "Макс. время ответа, мсек (100-25500)";
    QTest::newRow("IGMPv2") << 2 << "Интервал опроса, сек (1-31744)" << "Макс. время ответа, мсек (100-25500)";
    QTest::newRow("IGMPv3") << 3 << "Интервал опроса, сек (1-31744)" << "Макс. время ответа, мсек (100-3174400)";
}

void TestIgmpCodes::editorLabels()
{
    QFETCH(int, version);
    QFETCH(QString, interval);
    QFETCH(QString, response);
    IgmpQuerierWidget w;
    auto* combo = w.findChild<QComboBox*>();
    combo->setCurrentIndex(combo->findData(version));
    QCOMPARE(w.intervalLabelText(), interval);
    QCOMPARE(w.responseLabelText(), response);
    QStringList labels;
    // Looks for the texts in real labels as well, since the two accessors alone would not prove
    // that the user sees them.
    for (QLabel* l : w.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains(interval));
    QVERIFY(labels.contains(response));
    QVERIFY(labels.contains(QStringLiteral("Robustness (2-255)")));
}

void TestIgmpCodes::editorRoundTrip()
{
    IgmpQuerierWidget w;
    // The spy is connected before setParams(), so it catches the signals given while the fields
    // are filled.
    QSignalSpy changed(&w, &IgmpQuerierWidget::changed);
    IgmpQuerierParams p;
    p.setQuerier(false);
    p.setVersion(3);
    p.setRobustness(7);
    p.setInterval(130);
    p.setMaxResponse(13000);
    w.setParams(p);
    QVERIFY(!changed.isEmpty());
    const IgmpQuerierParams back = w.params();
    QCOMPARE(back.querier(), false);
    QCOMPARE(back.version(), 3);
    QCOMPARE(back.robustness(), 7u);
    QCOMPARE(back.interval(), 136u);     // the next representable value
    // The response time is coded in steps of 100 ms: 13000 ms is 130 steps, which go up to 136, or
    // 13600 ms.
    QCOMPARE(back.maxResponse(), 13600u);
    p.setVersion(2);
    // p still holds 130 and 13000, so setting it again under version 2 shows that the earlier
    // rounding does not stick to the fields.
    w.setParams(p);
    QCOMPARE(w.params().interval(), 130u);
    QCOMPARE(w.params().maxResponse(), 13000u);
}

// Version 7 reaches the editor unrepaired, unlike in an assigned set, and matches no row of the
// list. With no version selected, params() throws a message together with the widget to focus, and
// makes up no default.
void TestIgmpCodes::editorNoVersion()
{
    IgmpQuerierWidget w;
    IgmpQuerierParams p;
    p.setVersion(7);
    w.setParams(p);
    auto* combo = w.findChild<QComboBox*>();
    QCOMPARE(combo->currentIndex(), -1);
    try {
        (void)w.params();
        QFAIL("accepted");
    } catch (const GuiException& e) {
        QCOMPARE(e.message(), QStringLiteral("Выберите версию IGMP!"));
        QCOMPARE(e.widget, static_cast<QWidget*>(combo));
    }
}

QTEST_MAIN(TestIgmpCodes)
#include "test_igmp_codes.moc"
