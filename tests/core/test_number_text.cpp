/*
 * Pins the exact results of the helpers that turn text into numbers and bytes, format numbers and
 * bytes as text, convert BCD, count UTF-8 characters and read or write integers in a fixed byte
 * order. Most checks are table driven: Qt Test runs a slot once for each row made by the slot of
 * the same name plus _data, and QFETCH reads the columns by name and type. The slots share no
 * state, so they can run alone or in another order. Malformed input and null pointers are tested
 * as ordinary cases with defined results.
 */
#include <QtTest>

#include "core/byte_order.h"
#include "core/number_text.h"

// Several slots carry the name of the function they test, so inside the class the plain name finds
// the slot. The :: prefix is what reaches the global function, and dropping it breaks the build.
class TestNumberText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The base follows from the characters: "123" is read as decimal, while the letter in "7f"
    // makes it hex, 7 * 16 + 15 = 127, with or without the 0x prefix.
    void parse_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("123") << false << QByteArray("123") << 123;
        QTest::newRow("7f") << false << QByteArray("7f") << 127;
        QTest::newRow("0x7F") << false << QByteArray("0x7F") << 127;
        // One bad character spoils a hex text as a whole: the result is 0, not the 7 read before
        // the G.
        QTest::newRow("0x7G") << false << QByteArray("0x7G") << 0;
        // Decimal text is more lenient than hex: reading ends at the inner blank and keeps the 12.
        QTest::newRow("12 34") << false << QByteArray("12 34") << 12;
        QTest::newRow("-5") << false << QByteArray("-5") << -5;
        // All 32 bits set read back as a signed int, hence -1.
        QTest::newRow("0xFFFFFFFF") << false << QByteArray("0xFFFFFFFF") << -1;
        QTest::newRow("missing") << true << QByteArray() << 0;
        QTest::newRow("empty") << false << QByteArray("") << 0;
        QTest::newRow("blanks") << false << QByteArray(" \t ") << 0;
        QTest::newRow("lead blank dec") << false << QByteArray("  42") << 42;
        QTest::newRow("lead blank hex") << false << QByteArray("  ff") << 255;
        // The letters make this hex, and there a trailing blank counts as a bad character, so the
        // result is 0 although leading blanks are accepted.
        QTest::newRow("hex trailing blank") << false << QByteArray("ff ") << 0;
        QTest::newRow("upper hex") << false << QByteArray("ABCD") << 0xABCD;
        // 4294967295 is 2^32 - 1, which keeps its bit pattern in 32 bits and so compares equal to
        // -1.
        QTest::newRow("4294967295 wraps") << false << QByteArray("4294967295") << -1;
        QTest::newRow("minus only") << false << QByteArray("-") << 0;
    }
    void parse()
    {
        QFETCH(bool, missing);
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        // constData() of a default QByteArray still points to an empty string, so a null pointer
        // needs the separate missing flag.
        const char* t = missing ? nullptr : text.constData();
        // Both parsers have to give the same result for each row, null and malformed text
        // included.
        QCOMPARE(parse_dec_or_hex(t), value);
        QCOMPARE(parse_int_text(t), value);
    }

    void is_decimal_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("decimal");
        // Null and empty text count as decimal, since neither holds a character that speaks
        // against it.
        QTest::newRow("missing") << true << QByteArray() << true;
        QTest::newRow("empty") << false << QByteArray("") << true;
        // Blank, tab and minus are accepted at any position, so this tells which base to use and
        // not whether the text is a well-formed number.
        QTest::newRow("digits blank tab minus") << false << QByteArray("1 2\t-3") << true;
        QTest::newRow("hex letter") << false << QByteArray("12a") << false;
        QTest::newRow("plus") << false << QByteArray("+1") << false;
    }
    void is_decimal()
    {
        QFETCH(bool, missing);
        QFETCH(QByteArray, text);
        QFETCH(bool, decimal);
        QCOMPARE(is_decimal_text(missing ? nullptr : text.constData()), decimal);
    }

    void hex_text_to_bytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QByteArray>("bytes");
        // After the prefix come 0A, 0B and a lone 0; the half pair at the end is dropped, which
        // leaves two bytes.
        QTest::newRow("0x0A0B0") << QByteArray("0x0A0B0") << 8 << QByteArray("\x0A\x0B", 2);
        // An x in second place is a prefix only after a 0. Here "1x" is taken as a pair, fails,
        // and nothing is written.
        QTest::newRow("1x2") << QByteArray("1x2") << 8 << QByteArray();
        // The explicit length is needed because the expected bytes contain a zero, where
        // QByteArray would otherwise end the literal.
        QTest::newRow("no prefix") << QByteArray("7f00Ab") << 8 << QByteArray("\x7F\x00\xAB", 3);
        QTest::newRow("0X prefix") << QByteArray("0X12") << 8 << QByteArray("\x12");
        QTest::newRow("prefix only") << QByteArray("0x") << 8 << QByteArray();
        QTest::newRow("one digit") << QByteArray("7") << 8 << QByteArray();
        QTest::newRow("bad second") << QByteArray("7g12") << 8 << QByteArray();
        QTest::newRow("bad first") << QByteArray("g712") << 8 << QByteArray();
        QTest::newRow("empty") << QByteArray("") << 8 << QByteArray();
        // Pairs ahead of the bad one are kept: 11 and 22 are written, then "z3" ends the
        // conversion with a count of 2.
        QTest::newRow("stops at bad pair") << QByteArray("0x1122z344") << 8
                                           << QByteArray("\x11\x22", 2);
        // max counts output bytes, not digits, so 3 takes six digits and leaves the 44 unread.
        QTest::newRow("max reached") << QByteArray("0x11223344") << 3
                                     << QByteArray("\x11\x22\x33", 3);
        QTest::newRow("max 1 no prefix") << QByteArray("1122") << 1 << QByteArray("\x11");
        QTest::newRow("max 0") << QByteArray("1122") << 0 << QByteArray();
    }
    void hex_text_to_bytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, max);
        QFETCH(QByteArray, bytes);
        // The 0xEE filling makes stray writes visible: after n converted bytes the other 16 - n
        // must still hold it, also when a pair fails halfway.
        QByteArray buf(16, char(0xEE));
        const size_t n = ::hex_text_to_bytes(text.constData(), buf.data(), size_t(max));
        QCOMPARE(buf.left(int(n)), bytes);
        QCOMPARE(buf.mid(int(n)), QByteArray(16 - int(n), char(0xEE)));
    }

    void hex_text_to_bytes_missing()
    {
        uint8_t b[4];
        QCOMPARE(::hex_text_to_bytes(nullptr, b, 4), size_t(0));
        QCOMPARE(::hex_text_to_bytes("0x11", nullptr, 4), size_t(0));
    }

    void bytes_to_hex_text()
    {
        const uint8_t b[] = {0x00, 0xAB, 0x7F};
        char buf[16];
        // Three bytes need 2 characters for 0x, 6 digits and the terminator, 9 in all. With no
        // bytes the prefix is not counted either, which leaves 1.
        QCOMPARE(hex_text_size(3), size_t(9));
        QCOMPARE(hex_text_size(0), size_t(1));
        QCOMPARE(::bytes_to_hex_text(b, 3, buf), buf);
        QCOMPARE(QByteArray(buf), QByteArray("0x00AB7F"));
        QCOMPARE(qstrlen(buf) + 1, uint(hex_text_size(3)));
        // A length of zero is refused with null just like a missing pointer, so callers can't
        // expect an empty string in the buffer.
        QVERIFY(!::bytes_to_hex_text(b, 0, buf));
        QVERIFY(!::bytes_to_hex_text(nullptr, 3, buf));
        QVERIFY(!::bytes_to_hex_text(b, 3, nullptr));
        // round trip
        uint8_t back[3];
        char text[16];
        ::bytes_to_hex_text(b, 3, text);
        // The text still carries its 0x prefix, which the reader skips, so three bytes come back
        // from eight characters.
        QCOMPARE(::hex_text_to_bytes(text, back, 3), size_t(3));
        QCOMPARE(memcmp(b, back, 3), 0);
    }

    // digit is the value of the first character alone and byte that of the first two; -1 marks
    // what isn't hex. "0g" therefore has a digit but no byte.
    void hex_digits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("byte");
        QTest::newRow("09") << QByteArray("09") << 0 << 0x09;
        QTest::newRow("af") << QByteArray("af") << 10 << 0xAF;
        QTest::newRow("FA") << QByteArray("FA") << 15 << 0xFA;
        QTest::newRow("g0") << QByteArray("g0") << -1 << -1;
        QTest::newRow("0g") << QByteArray("0g") << 0 << -1;
        QTest::newRow("one digit") << QByteArray("5") << 5 << -1;
        QTest::newRow("empty") << QByteArray("") << -1 << -1;
    }
    void hex_digits()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, digit);
        QFETCH(int, byte);
        // For the empty row index 0 reads the terminating zero that QByteArray keeps behind its
        // data.
        QCOMPARE(hex_digit_value(text.constData()[0]), digit);
        QCOMPARE(hex_byte_value(text.constData()), byte);
    }

    void utf8_char_count_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("ascii") << QByteArray("abc") << 3;
        // The literal is split because \x80b would be read as one longer hex escape. Neither the
        // stray continuation byte nor the b behind it is counted.
        QTest::newRow("a 80 b") << QByteArray("a\x80" "b") << 1;
        // C3 announces a second byte, and 41 is no continuation byte, so the whole text gives -1
        // instead of a partial count.
        QTest::newRow("C3 41") << QByteArray("\xC3\x41") << -1;
        QTest::newRow("C3 at end") << QByteArray("a\xC3") << -1;
        QTest::newRow("cyrillic") << QByteArray("\xD0\x9F\xD1\x80") << 2;
        QTest::newRow("3 byte") << QByteArray("\xE2\x82\xAC") << 1;
        QTest::newRow("4 byte") << QByteArray("\xF0\x9F\x98\x80x") << 2;
        // Lead bytes of the old five and six byte forms are accepted and count as one character
        // each.
        QTest::newRow("5 byte") << QByteArray("\xF8\x88\x80\x80\x80") << 1;
        QTest::newRow("6 byte") << QByteArray("\xFC\x84\x80\x80\x80\x80") << 1;
        // FE can't start a sequence of any length. It ends the count at 2 and is not reported as
        // an error, unlike a sequence cut short.
        QTest::newRow("FE stops") << QByteArray("ab\xFE" "cd") << 2;
        QTest::newRow("FF stops") << QByteArray("\xFF") << 0;
        QTest::newRow("3 byte short") << QByteArray("\xE2\x82") << -1;
    }
    void utf8_char_count()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QCOMPARE(::utf8_char_count(text.constData()), count);
    }
    void utf8_char_count_missing() { QCOMPARE(::utf8_char_count(nullptr), -1); }

    void fmt_dotted_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<char>("sep");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("ip") << 0xC0A80001u << '.' << QByteArray("192.168.0.1");
        QTest::newRow("version") << 0x020801u << '.' << QByteArray("2.8.1");
        QTest::newRow("zero") << 0u << '.' << QByteArray("0.0.0");
        // The top byte is left out when it is zero, so values up to 0xFFFFFF have three parts and
        // 0x1000000 is the first with four.
        QTest::newRow("below 1000000") << 0xFFFFFFu << '-' << QByteArray("255-255-255");
        QTest::newRow("1000000") << 0x1000000u << '.' << QByteArray("1.0.0.0");
        QTest::newRow("max") << 0xFFFFFFFFu << ':' << QByteArray("255:255:255:255");
    }
    void fmt_dotted()
    {
        QFETCH(uint, value);
        QFETCH(char, sep);
        QFETCH(QByteArray, text);
        char buf[NUMBER_TEXT_SIZE];
        QCOMPARE(::fmt_dotted(value, buf, sep), buf);
        QCOMPARE(QByteArray(buf), text);
    }

    void fmt_hex_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("text");
        // Fixed-width forms keep only the low bits: 0x1234 in 8 bits is 0x34.
        QTest::newRow("hex8 0x1234") << 8 << 0x1234u << QByteArray("0x34");
        QTest::newRow("hex8 5") << 8 << 5u << QByteArray("0x05");
        QTest::newRow("hex8 ff") << 8 << 0xFFu << QByteArray("0xFF");
        QTest::newRow("hex16") << 16 << 0x12345u << QByteArray("0x2345");
        QTest::newRow("hex16 small") << 16 << 0xAu << QByteArray("0x000A");
        QTest::newRow("hex32") << 32 << 0xABCu << QByteArray("0x00000ABC");
        QTest::newRow("hex32 max") << 32 << 0xFFFFFFFFu << QByteArray("0xFFFFFFFF");
        QTest::newRow("hex") << 0 << 0xABCu << QByteArray("0xABC");
        QTest::newRow("hex 0") << 0 << 0u << QByteArray("0x0");
        QTest::newRow("int") << 1 << 123u << QByteArray("123");
        QTest::newRow("int negative") << 1 << 0xFFFFFFFFu << QByteArray("-1");
        QTest::newRow("int min") << 1 << 0x80000000u << QByteArray("-2147483648");
    }
    void fmt_hex()
    {
        QFETCH(int, kind);
        QFETCH(uint, value);
        QFETCH(QByteArray, text);
        char buf[NUMBER_TEXT_SIZE];
        char* r = nullptr;
        switch (kind) {
        case 8: r = fmt_hex8(value, buf); break;
        case 16: r = fmt_hex16(value, buf); break;
        case 32: r = fmt_hex32(value, buf); break;
        case 0: r = ::fmt_hex(value, buf); break;
        default: r = fmt_int(int32_t(value), buf); break;
        }
        QCOMPARE(r, buf);
        QCOMPARE(QByteArray(buf), text);
    }

    void fmt_missing_buffer()
    {
        QVERIFY(!::fmt_dotted(1, nullptr, '.'));
        QVERIFY(!::fmt_hex(1, nullptr));
        QVERIFY(!fmt_hex8(1, nullptr));
        QVERIFY(!fmt_hex16(1, nullptr));
        QVERIFY(!fmt_hex32(1, nullptr));
        QVERIFY(!fmt_int(1, nullptr));
    }

    void bcd_data()
    {
        QTest::addColumn<bool>("toInt");
        QTest::addColumn<uint>("in");
        QTest::addColumn<uint>("out");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bcd 0x59") << true << 0x59u << 59u << true;
        // The low nibble is 10, no decimal digit, so the result is 0 with the flag false. The flag
        // is what tells this from a real 0x00.
        QTest::newRow("bcd 0x5A") << true << 0x5Au << 0u << false;
        QTest::newRow("bcd 0xA5") << true << 0xA5u << 0u << false;
        QTest::newRow("bcd 0x00") << true << 0x00u << 0u << true;
        QTest::newRow("bcd 0x99") << true << 0x99u << 99u << true;
        QTest::newRow("int 59") << false << 59u << 0x59u << true;
        QTest::newRow("int 0") << false << 0u << 0x00u << true;
        QTest::newRow("int 99") << false << 99u << 0x99u << true;
        // Two BCD digits end at 99, so 100 is refused rather than cut.
        QTest::newRow("int 100") << false << 100u << 0u << false;
        QTest::newRow("int 255") << false << 255u << 0u << false;
    }
    void bcd()
    {
        QFETCH(bool, toInt);
        QFETCH(uint, in);
        QFETCH(uint, out);
        QFETCH(bool, valid);
        // int_to_bcd leaves the flag alone on success, bcd_to_int always writes it.
        bool flag = !valid || !toInt;
        // The flag starts opposite to the expected value where a write is due: true for refused
        // input, false for valid BCD. For a valid integer it starts true and must stay so.
        const uint r = toInt ? uint(bcd_to_int(uint8_t(in), &flag)) : int_to_bcd(in, &flag);
        QCOMPARE(r, out);
        QCOMPARE(flag, valid);
        QCOMPARE(toInt ? uint(bcd_to_int(uint8_t(in))) : int_to_bcd(in), out);
    }

    void byte_order()
    {
        // Seven bytes leave room around the four in use: odd covers buf[1] to buf[4], and buf[0]
        // and buf[5] must still be zero at the end.
        uint8_t buf[7] = {};
        uint8_t* odd = buf + 1;  // any alignment
        QCOMPARE(put_u32_be(odd, 0x11223344u), odd);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(odd), 4), QByteArray("\x11\x22\x33\x44"));
        QCOMPARE(get_u32_be(odd), 0x11223344u);
        QCOMPARE(get_u32_le(odd), 0x44332211u);
        QCOMPARE(get_u16_be(odd), uint16_t(0x1122));
        QCOMPARE(get_u16_le(odd), uint16_t(0x2211));
        put_u32_le(odd, 0xA1B2C3D4u);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(odd), 4), QByteArray("\xD4\xC3\xB2\xA1"));
        QCOMPARE(get_u32_le(odd), 0xA1B2C3D4u);
        put_u16_le(odd, 0xBEEF);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(odd), 2), QByteArray("\xEF\xBE"));
        put_u16_be(odd, 0xBEEF);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(odd), 2), QByteArray("\xBE\xEF"));
        QCOMPARE(get_u16_be(odd), uint16_t(0xBEEF));
        QCOMPARE(buf[0], uint8_t(0));
        QCOMPARE(buf[5], uint8_t(0));
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
