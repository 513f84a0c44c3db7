/*
 * Runs DVB text decoding and encoding over rows of bytes, text and table id, then holds the
 * character tables against two outside references, Python's codecs and glibc's iconv. The tables
 * are shared by the whole process: initTestCase creates them before the first slot, and the
 * lookups, decoders and encoders of the later slots rely on them. The last slot frees them, checks
 * what the calls do without them and creates them again, so a slot added behind it still finds
 * them.
 */
#include <QtTest>


#include <iconv.h>

#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Keeps combining marks apart: "e\xcc\x81" gives two characters, e and U+0301, not the single é.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The byte of the 8859 parts that an 8859 page encodes to ASCII before the table is read.
bool ascii_replaced(char16_t c)
{
    // These do not survive a round trip byte for byte: « is encoded as 0x22 and ’ as 0x27, so a
    // byte that decodes to one of them comes back as another byte.
    switch (c) {
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E:
    case 0x00B0: case 0x2018: case 0x2019: case 0x201B:
    case 0x2013: case 0x2014: case 0x2026:
        return true;
    default:
        return false;
    }
}

// glibc's ISO_6937 conversion of some bytes to UTF-8; empty when it refuses them.
QString iconv_6937(const QByteArray& in)
{
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open("UTF-8", "ISO_6937");
    // Failure is reported as the value -1, not as a null pointer.
    if (cd == iconv_t(-1))
        return {};
    // iconv wants a pointer to writable input, so it gets a copy of its own.
    QByteArray inbuf = in;
    char* ip = inbuf.data();
    size_t il = size_t(inbuf.size());
    char out[64];
    char* op = out;
    size_t ol = sizeof out;
    // iconv moves op forward as it writes, so op - out is the length of the result. It also counts
    // il down, and a value left in il means that some input was not converted.
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    // Closed before the result is judged, so the refusing path releases the descriptor too.
    iconv_close(cd);
    if (r == size_t(-1) || il != 0)
        return {};
    return QString::fromUtf8(out, int(op - out));
}

}  // namespace

class TestDvbText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dvb_cp_create_all(); }

    void decode_data()
    {
        // The id column is what the decoder reports, which is the default table 0 when the leading
        // bytes select nothing it knows.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::newRow("empty") << QByteArray() << QString() << 0;
        // An unsupported selector is not skipped. Table 0 decodes its three bytes as text, each to
        // a question mark, and then the A.
        QTest::newRow("8859-2 selector is not ours") << hex("10000241") << u("???A") << 0;
        QTest::newRow("8859-1 long selector") << hex("100001E9") << u("é") << 1;
        QTest::newRow("8859-5") << hex("01B0") << u("А") << 5;
        QTest::newRow("8859-15 euro") << hex("0BA4") << u("€") << 15;
        QTest::newRow("8859-13") << hex("09C0") << u("Ą") << 13;
        // Two bytes are too few for the three-byte selector, so both are read as text by table 0.
        QTest::newRow("10 00 short") << hex("1000") << u("??") << 0;
        // The text is empty, but the id still tells which table was selected.
        QTest::newRow("selector only") << hex("01") << QString() << 5;
        // The bytes put the accent C2 before its letter 65, while the text has the letter first
        // and the combining mark after it.
        QTest::newRow("6937 pair") << hex("C265") << u("e\xcc\x81") << 0;
        // C2 finds no letter behind it and becomes a question mark. 8A is then dropped as a
        // control byte and 41 is read as usual.
        QTest::newRow("6937 pair without letter") << hex("C28A41") << u("?A") << 0;
        QTest::newRow("6937 diacritic last") << hex("41C2") << u("A?") << 0;
        QTest::newRow("6937 bar") << hex("D0") << u("\xe2\x80\x95") << 0;
        QTest::newRow("6937 unassigned") << hex("A6C0C9") << u("???") << 0;
        QTest::newRow("control byte dropped") << hex("418A42") << u("AB") << 0;
        // 00, 0B and 7F turn into question marks, while tab, line feed and carriage return pass
        // unchanged.
        QTest::newRow("ASCII controls") << hex("41000B7F090A0D") << u("A???\t\n\r") << 0;
        QTest::newRow("reserved selector 0x1F") << hex("1F41") << u("?A") << 0;
        QTest::newRow("UTF-8") << hex("15D09F") << u("П") << 0xFF01;
        QTest::newRow("UTF-16") << hex("11041F") << u("П") << 0xFF00;
        // 04 1F makes one character, and the last 04 has no partner, so it leaves no trace in the
        // text.
        QTest::newRow("UTF-16 odd byte dropped") << hex("11041F04") << u("П") << 0xFF00;
        QTest::newRow("UTF-16 one byte") << hex("1104") << QString() << 0xFF00;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, id);
        // Starts at a value that no row expects, so a decoder that fails to set it is noticed,
        // also for empty input.
        int got_id = -1;
        QCOMPARE(dvb_text_decode(bytes, &got_id), text);
        QCOMPARE(got_id, id);
    }

    void encode_data()
    {
        // Here id is the table asked for, with 0xFFFF leaving the choice to the encoder, and
        // id_used is the table it reports. On success the two fail columns are 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("id_used");
        QTest::addColumn<int>("fail_pos");
        QTest::addColumn<uint>("fail_char");
        QTest::newRow("empty fixed") << QString() << 5 << true << QByteArray() << 5 << 0 << 0u;
        QTest::newRow("empty auto") << QString() << 0xFFFF << true << QByteArray() << 0 << 0 << 0u;
        QTest::newRow("6937 pair") << u("e\xcc\x81") << 0 << true << hex("C265") << 0 << 0 << 0u;
        // Table 0 takes é only as letter plus mark. The x at position 0 is written as 78, then the
        // é at position 1 stops the encoder.
        QTest::newRow("6937 precomposed refused")
            << u("xé") << 0 << false << hex("78") << 0 << 1 << 0xE9u;
        // The same é that table 0 refuses is taken by 8859-1, so the automatic choice moves on to
        // it and writes its selector 10 00 01.
        QTest::newRow("auto precomposed") << u("é") << 0xFFFF << true << hex("100001E9") << 1 << 0
                                          << 0u;
        QTest::newRow("6937 bar") << u("\xe2\x80\x95") << 0 << true << hex("D0") << 0 << 0 << 0u;
        QTest::newRow("quotes to ASCII") << u("«x»") << 1 << true << hex("100001227822") << 1 << 0
                                         << 0u;
        // One character may grow: the ellipsis becomes three full stops.
        QTest::newRow("ellipsis") << u("…") << 0 << true << hex("2E2E2E") << 0 << 0 << 0u;
        QTest::newRow("dashes and degree") << u("–—°’") << 5 << true << hex("012D2D2727") << 5
                                           << 0 << 0u;
        QTest::newRow("auto Cyrillic") << u("Ж") << 0xFFFF << true << hex("01B6") << 5 << 0 << 0u;
        QTest::newRow("auto CJK") << u("中") << 0xFFFF << true << hex("15E4B8AD") << 0xFF01 << 0
                                  << 0u;
        QTest::newRow("UTF-16") << u("П") << 0xFF00 << true << hex("11041F") << 0xFF00 << 0 << 0u;
        // Table 2 does not exist, so table 0 does the work and is the one reported.
        QTest::newRow("unknown id is 6937") << u("A") << 2 << true << hex("41") << 0 << 0 << 0u;
        // A first byte below 0x20 would read as a selector: the default table is passed over.
        QTest::newRow("auto line end first") << u("\nA") << 0xFFFF << true << hex("1000010A41") << 1 << 0 << 0u;
        QTest::newRow("auto tab first") << u("\tA") << 0xFFFF << true << hex("1000010941") << 1 << 0 << 0u;
        // The first byte is 41, which cannot pass for a selector, so table 0 can stay.
        QTest::newRow("auto line end later") << u("A\n") << 0xFFFF << true << hex("410A") << 0 << 0 << 0u;
        QTest::newRow("fixed 8859-1 Cyrillic")
            << u("aЖ") << 1 << false << hex("61") << 1 << 1 << 0x416u;
        // The character takes two QChars, a surrogate pair. The failure gives the position of the
        // first, 1, and the joined code point, not half of it.
        QTest::newRow("astral char reported whole")
            << u("a\xf0\x9f\x98\x80") << 5 << false << hex("61") << 5 << 1 << 0x1F600u;
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        QFETCH(int, id_used);
        QFETCH(int, fail_pos);
        QFETCH(uint, fail_char);
        // None of these start values is expected by a row, so an output left unset fails the
        // comparison.
        int used = -1, pos = -1;
        char32_t ch = 0xFFFFFFFF;
        // Old content must be replaced on success, not added to.
        QByteArray out("stale");
        const bool got = dvb_text_encode(text, id, &used, &pos, &ch, &out);
        QCOMPARE(got, ok);
        if (ok)
            QCOMPARE(out.toHex(), bytes.toHex());
        QCOMPARE(used, id_used);
        QCOMPARE(pos, fail_pos);
        QCOMPARE(uint(ch), fail_char);
        if (!ok) {
            // what was written before the refused character
            out.clear();
            // Goes straight to the table, which writes no selector: for "aЖ" on 8859-1 the result
            // is 61 alone, without 10 00 01 before it.
            dvb_cp_by_id(id)->encode(text.constData(), int(text.size()), &pos, &ch, &out);
            QCOMPARE(out.toHex(), bytes.toHex());
        }
    }

    void limited_data()
    {
        // max limits the whole output, selector included, and rest is the text still to be sent.
        // Status 0 means that the call succeeded, 1 that the text cannot be encoded, and 2 that
        // not even the first character fits.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("max");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("status");
        // The selector uses 3 of the 5 bytes, which leaves room for A and B.
        QTest::newRow("fits part") << u("ABCD") << 1 << 5 << hex("1000014142") << u("CD") << 0;
        QTest::newRow("all fits") << u("ABCD") << 1 << 7 << hex("10000141424344") << QString()
                                  << 0;
        QTest::newRow("selector only room") << u("ABCD") << 1 << 3 << QByteArray() << u("ABCD")
                                            << 2;
        QTest::newRow("empty") << QString() << 1 << 0 << QByteArray() << QString() << 0;
        // The whole text is refused, so the A is not written although it could be encoded.
        QTest::newRow("unencodable") << u("AЖ") << 1 << 10 << QByteArray() << u("AЖ") << 1;
        // After the A 2 bytes remain, but the three full stops of the ellipsis stay together, so
        // it goes to the rest.
        QTest::newRow("ellipsis whole") << u("A…") << 0 << 3 << hex("41") << u("…") << 0;
        QTest::newRow("pair whole or not") << u("e\xcc\x81") << 0 << 1 << QByteArray()
                                           << u("e\xcc\x81") << 2;
        QTest::newRow("pair then letter") << u("e\xcc\x81""e") << 0 << 2 << hex("C265") << u("e")
                                          << 0;
        QTest::newRow("UTF-8 astral fits") << u("\xf0\x9f\x98\x80") << 0xFF01 << 5
                                           << hex("15F09F9880") << QString() << 0;
        QTest::newRow("UTF-8 astral no room") << u("\xf0\x9f\x98\x80") << 0xFF01 << 4
                                              << QByteArray() << u("\xf0\x9f\x98\x80") << 2;
        // The selector and the A take 3 bytes. The surrogate pair needs 4 more, and 7 exceeds 5,
        // so neither half is written.
        QTest::newRow("UTF-16 surrogates whole") << u("A\xf0\x9f\x98\x80") << 0xFF00 << 5
                                                 << hex("110041") << u("\xf0\x9f\x98\x80") << 0;
        // On the default table the rest may not begin with a tab or a line end either.
        QTest::newRow("cut moves before a line end") << u("ABC\nD") << 0 << 3 << hex("4142") << u("C\nD") << 0;
        // Four bytes would hold AB, the line end and the tab, but the rest would then start with a
        // line end. Going back past the tab and the first line end still leaves a bad start, so
        // the cut lands before the B.
        QTest::newRow("cut moves before a run") << u("AB\n\t\nD") << 0 << 4 << hex("41") << u("B\n\t\nD") << 0;
        // Moving the cut before the A would leave nothing to send, so here the rest does begin
        // with a line end.
        QTest::newRow("a lone letter stays") << u("A\n\nB") << 0 << 2 << hex("410A") << u("\nB") << 0;
        // Each part encoded on this table begins with its own selector, so a line end may open the
        // rest: 3 selector bytes and ABC fill the 6.
        QTest::newRow("selector page cuts anywhere") << u("ABC\nD") << 1 << 6 << hex("100001414243") << u("\nD") << 0;
        // The selector, a and e would fit in 3 bytes, but the mark needs 2 more. The e goes to the
        // rest with its mark.
        QTest::newRow("UTF-8 mark stays with letter")
            << u("ae\xcc\x81") << 0xFF01 << 3 << hex("1561") << u("e\xcc\x81") << 0;
    }
    void limited()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        QFETCH(int, max);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rest);
        QFETCH(int, status);
        QByteArray out("stale");
        int st = -1;
        QCOMPARE(dvb_text_encode_limited(max, id, text, &out, &st), rest);
        QCOMPARE(st, status);
        QCOMPARE(out.toHex(), bytes.toHex());
    }

    void detect_and_lookup()
    {
        // The list order is checked as well as its content.
        const QList<int> ids = {0, 1, 5, 6, 7, 8, 9, 10, 13, 14, 15, 0xFF01, 0xFF00};
        QCOMPARE(dvb_cp_list().size(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(dvb_cp_list()[i]->id(), ids[i]);
            QCOMPARE(dvb_cp_by_id(ids[i]), dvb_cp_list()[i]);
        }
        // Unknown ids, also negative ones, give table 0 and not a null pointer.
        for (int other : {2, 3, 4, 11, 12, 16, 0xFFFF, -1})
            QCOMPARE(dvb_cp_by_id(other)->id(), 0);
        // every page's own selector selects it again
        for (const tdvb_cp* cp : dvb_cp_list()) {
            const QByteArray s = cp->selector_bytes() + "A";
            int n = -1;
            QCOMPARE(dvb_cp_detect(reinterpret_cast<const uint8_t*>(s.constData()),
                                   int(s.size()), &n), cp);
            QCOMPARE(n, int(cp->selector_bytes().size()));
        }
        // 0x10 with each of the 8859 parts
        for (int part = 0; part < 20; ++part) {
            const uint8_t b[3] = {0x10, 0, uint8_t(part)};
            int n = -1;
            const tdvb_cp* cp = dvb_cp_detect(b, 3, &n);
            // For the other parts the result is table 0 with length 0, so the three bytes stay in
            // the text, as the 8859-2 row of decode_data shows.
            const bool ours = part == 1 || (part >= 5 && part <= 10) || (part >= 13 && part <= 15);
            QCOMPARE(cp->id(), ours ? part : 0);
            QCOMPARE(n, ours ? 3 : 0);
        }
    }

    // Python's codecs, with the cells of the 1987/1988 editions of 8859-7 and 8859-8 masked.
    void iso8859_against_python_data()
    {
        QTest::addColumn<int>("part");
        for (int p : {1, 5, 6, 7, 8, 9, 10, 13, 14, 15})
            QTest::newRow(qPrintable(QString("8859-%1").arg(p))) << p;
    }
    void iso8859_against_python()
    {
        QFETCH(int, part);
        bool ok = false;
        // The script prints 96 lines, one code point for each byte from A0 to FF, with 0 where
        // Python has no character.
        const QByteArray out = TestSupport::runPython(
            "import sys\n"
            "p = int(sys.argv[1])\n"
            "for b in range(0xA0, 0x100):\n"
            "    try: print(ord(bytes([b]).decode('iso8859_%d' % p)))\n"
            "    except UnicodeDecodeError: print(0)\n",
            {}, &ok, {QString::number(part)});
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), 96);
        const tdvb_cp* cp = dvb_cp_by_id(part);
        QCOMPARE(cp->id(), part);
        // Bytes left out of the comparison with Python. They have fixed expectations instead:
        // U+203E for AF of part 8, a question mark for the others.
        QSet<int> masked;
        if (part == 7)
            masked = {0xA4, 0xA5, 0xAA};
        if (part == 8)
            masked = {0xAF, 0xFD, 0xFE};
        for (int i = 0; i < 96; ++i) {
            const uint8_t b = uint8_t(0xA0 + i);
            const QString got = cp->decode(&b, 1);
            if (masked.contains(b)) {
                QCOMPARE(got, b == 0xAF ? QString(QChar(0x203E)) : u("?"));
                continue;
            }
            const char16_t c = char16_t(lines[i].toInt());
            QCOMPARE(got, c ? QString(QChar(c)) : u("?"));
            if (!c)
                continue;
            QByteArray enc;
            int pos = 0;
            char32_t ch = 0;
            QVERIFY(cp->encode(got.constData(), 1, &pos, &ch, &enc));
            // A replaced character must still encode, but to an ASCII byte, so only the success is
            // checked for it.
            if (!ascii_replaced(c))
                QCOMPARE(enc.toHex(), QByteArray(1, char(b)).toHex());
        }
        // In 8859-1 the code point equals the byte, which gives a check that does not depend on
        // Python.
        if (part == 1)
            for (int b = 0xA0; b < 0x100; ++b) {
                const uint8_t byte = uint8_t(b);
                QCOMPARE(cp->decode(&byte, 1), QString(QChar(b)));
            }
    }

    // glibc's ISO_6937 after NFD, but for the three cells where DVB's table differs.
    void iso6937_against_iconv()
    {
        const tdvb_cp* cp = dvb_cp_by_id(0);
        int compared = 0;
        for (int b = 0xA0; b < 0x100; ++b) {
            // These are the accents, which need a letter behind them. The second loop covers them.
            if (b >= 0xC1 && b <= 0xCF)
                continue;
            const uint8_t byte = uint8_t(b);
            const QString ours = cp->decode(&byte, 1);
            if (b == 0xA4 || b == 0xD0 || b == 0xE2) {
                QCOMPARE(ours.at(0).unicode(),
                         char16_t(b == 0xA4 ? 0x20AC : b == 0xD0 ? 0x2015 : 0x0110));
                continue;
            }
            const QString ref = iconv_6937(QByteArray(1, char(b)));
            if (ref.isEmpty()) {
                QCOMPARE(ours, u("?"));
                continue;
            }
            // NFD on both sides: the ohm sign decomposes to omega
            QCOMPARE(ours.normalized(QString::NormalizationForm_D),
                     ref.normalized(QString::NormalizationForm_D));
            ++compared;
        }
        // 96 bytes less 15 accents and 3 differing cells leave 78, so this passes only if iconv
        // refuses at most 7 of them.
        QVERIFY(compared > 70);
        int pairs = 0;
        for (int d = 0xC1; d <= 0xCF; ++d)
            for (char letter : QByteArray("AaCcEeGgIiLlNnOoRrSsUuYyZz")) {
                const QByteArray in = QByteArray(1, char(d)) + letter;
                const QString ref = iconv_6937(in);
                // A single character means that iconv joined accent and letter into one.
                if (ref.isEmpty() || ref.size() != 1)
                    continue;  // no precomposed form
                const QString ours = cp->decode(reinterpret_cast<const uint8_t*>(in.constData()), 2);
                // Our decoder keeps letter and mark apart, so the reference is decomposed first:
                // C2 65 is é for iconv and e with U+0301 here.
                QCOMPARE(ours, ref.normalized(QString::NormalizationForm_D));
                QByteArray back;
                int pos = 0;
                char32_t ch = 0;
                // Encoding has to put the mark back before its letter to give the two input bytes
                // again.
                QVERIFY(cp->encode(ours.constData(), int(ours.size()), &pos, &ch, &back));
                QCOMPARE(back.toHex(), in.toHex());
                ++pairs;
            }
        QVERIFY(pairs > 100);
    }

    void free_all()
    {
        dvb_cp_free_all();
        QVERIFY(dvb_cp_list().isEmpty());
        // Without tables even the fallback to table 0 is gone, and the lookup returns null.
        QVERIFY(!dvb_cp_by_id(5));
        int id = -1;
        QCOMPARE(dvb_text_decode(hex("01B0"), &id), QString());
        QByteArray out;
        // The three result pointers may be null, and the call still returns its verdict.
        QVERIFY(!dvb_text_encode(u("A"), 0, nullptr, nullptr, nullptr, &out));
        int st = -1;
        dvb_text_encode_limited(10, 0, u("A"), &out, &st);
        QCOMPARE(st, 1);
        // The second call must not add the tables again: the list holds 13 afterwards, not 26.
        dvb_cp_create_all();
        dvb_cp_create_all();
        QCOMPARE(dvb_cp_list().size(), 13);
        QCOMPARE(dvb_text_decode(hex("01B0"), &id), u("А"));
    }
};

QTEST_MAIN(TestDvbText)
#include "test_dvb_text.moc"
