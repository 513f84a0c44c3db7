/*
 * Builds small trees in memory, sends them through the tree text writer and reader, and compares
 * the bytes, result codes and stream positions with golden values. The helpers turn trees, written
 * text and read results into plain values, because a failing QCOMPARE returns from the function it
 * stands in and so belongs in the test slots. Data slots fill tables and the slot of the same name
 * runs once per row, often on both the memory stream's own read function and a wrapped one. The
 * only state shared between tests is the saved read function pointer. Later tests cover size and
 * depth limits, refused arguments, and the node operations on their own.
 */
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/byte_stream.h"
#include "core/error_codes.h"
#include "core/tree_text.h"

namespace {

// A compact, unambiguous picture of a tree: name=value, name; or name{...}, blank-separated;
// bytes outside printable ASCII as \xHH.
QByteArray dump(const tree_node* n)
{
    // Siblings are walked in a loop but children by recursion, one frame a level, so this suits
    // trees of a few hundred levels and not the 200000-level one below. A null tree gives an empty
    // array.
    QByteArray out;
    for (; n; n = tree_node_next(n)) {
        if (!out.isEmpty())
            out += ' ';
        // Names go out raw, so a golden picture holds the name's own bytes; only values are
        // escaped.
        out += tree_node_name(n);
        // Children are looked at first, so a node that has both children and a value shows only
        // the children, the same choice the writer makes.
        if (tree_node_child(n)) {
            out += '{' + dump(tree_node_child(n)) + '}';
        } else if (*tree_node_value(n)) {
            out += '=';
            for (const char* p = tree_node_value(n); *p; ++p) {
                // The cast to unsigned keeps bytes from 0x80 up out of the negative range, where
                // the comparison and the hexadecimal conversion would go wrong.
                auto c = uint8_t(*p);
                // The backslash is escaped as well, so a value holding the four characters \x41
                // cannot look like an escaped byte. A blank is 0x20 and stays as it is.
                if (c >= 0x20 && c < 0x7F && c != '\\')
                    out += char(c);
                else
                    out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
            }
        } else {
            out += ';';
        }
    }
    return out;
}

// An empty result means tree_to_text returned null. A non-empty one can still come with a non-zero
// code, as when a long value is cut, so callers that care must check both.
QByteArray write_text(const tree_node* tree, int flags, int* code = nullptr)
{
    size_t len = 0;
    char* text = tree_to_text(tree, flags, &len, code);
    if (!text)
        return {};
    // The copy goes by the reported length rather than up to a NUL, so a wrong length shows in the
    // comparison. The buffer belongs to the caller and is released with free.
    QByteArray out(text, qsizetype(len));
    std::free(text);
    return out;
}

// Reads through the memory fast path or, with `generic`, through a stream the reader does not
// recognise, one backend call per byte.
uint32_t (*g_memory_read)(byte_stream*, void*, uint32_t, int*) = nullptr;
// A plain function pointer carries no context, so the real function has to sit in a global. It
// must be saved before s->read is replaced; the other way round this function would call itself
// without end.
uint32_t opaque_read(byte_stream* s, void* buf, uint32_t len, int* code)
{
    return g_memory_read(s, buf, len, code);
}

// No row expects a position of -1, so a stream that could not be made shows up as a mismatch.
struct ReadResult {
    int code = -1;
    int position = -1;
    QByteArray tree;
};

// Gives the code, the number of bytes used up and a picture of the tree. The tree and the stream
// are both freed here, so the result holds nothing that needs releasing.
ReadResult read_text(const QByteArray& text, bool generic)
{
    ReadResult r;
    byte_stream* s = bstream_new_memory(text.constData(), uint32_t(text.size()), false);
    if (!s)
        return r;
    if (generic) {
        g_memory_read = s->read;
        s->read = opaque_read;
    }
    // Starts as a non-null junk pointer, so a reader that fails without clearing the output is
    // noticed.
    tree_node* tree = reinterpret_cast<tree_node*>(1);
    r.code = tree_read(s, &tree);
    // For a='x' "y" the answer is 6: five bytes for a='x', one for the blank, and the double quote
    // counts as unread.
    r.position = bstream_size(s) - int(s->pushback_count);  // bytes waiting count as unread
    // Golden trees for errors are empty, which is also what dump gives for null, so this marker
    // makes a tree left behind by a failed read break the comparison.
    if (r.code != 0 && tree)
        r.tree = "(not null)";
    else
        r.tree = dump(tree);
    tree_free(tree);
    bstream_free(s);
    return r;
}

// Gives a{b=1 c;} d=x y: one parent, one plain value, one empty value and one value with a blank
// that needs quotes. The caller frees it with tree_free on the returned node, which is the head of
// the top-level list.
tree_node* sample_tree()
{
    tree_node* a = tree_node_new("a", nullptr);
    tree_node* b = tree_node_new_child(a, "b", "1");
    tree_node_new_next(b, "c", "");
    tree_node_new_next(a, "d", "x y");
    return a;
}

// The depth counts opening braces and must be at least 1: nested(1) is a={c=1} and nested(2) is
// a={b={c=1}}. The length is 4 * depth + 3, so 1027 bytes for 256.
QByteArray nested(int depth)
{
    return QByteArray("a=") + QByteArray("{b=").repeated(depth - 1) + "{c=1" +
           QByteArray("}").repeated(depth);
}

}  // namespace

// Qt Test calls the private slots as tests, except that a slot ending in _data only fills the
// table for its namesake. A failed check leaves the slot at once, skipping the frees after it.
class TestTreeText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Nodes come from per-thread blocks: a tree made on a thread that has ended, freed on
    // another, and records large and small side by side read back whole (the sanitizers see
    // a block freed twice or never).
    void nodes_outlive_their_thread()
    {
        tree_node* root = nullptr;
        const std::string big(3000, 'v');
        std::thread maker([&] {
            root = tree_node_new("root", nullptr);
            tree_node* last = nullptr;
            for (int i = 0; i < 20000; ++i) {
                // Records 0, 1000, 2000 and so on carry 3000 bytes, 20 of the 20000 in all; the
                // others carry their own index as text, so a lost or swapped record can be named
                // by its place.
                const std::string value = i % 1000 == 0 ? big : std::to_string(i);
                tree_node* n = tree_node_new("n", value.c_str());
                if (last)
                    tree_node_set_next(last, n);
                else
                    tree_node_set_children(root, n);
                // Keeping the last record makes the append a single link, with no walk down a list
                // of up to 20000.
                last = n;
            }
        });
        // The join comes before the first look at root, which the other thread writes; it also
        // ends the thread whose blocks hold the nodes.
        maker.join();
        int count = 0;
        bool same = true;
        // The count doubles as the expected index. The results are gathered in one flag so that
        // the check runs once after the loop.
        for (const tree_node* n = tree_node_child(root); n; n = tree_node_next(n), ++count)
            same = same && tree_node_value(n) == (count % 1000 == 0 ? big : std::to_string(count));
        QCOMPARE(count, 20000);
        QVERIFY(same);
        // Half freed here, half on a thread of its own.
        tree_node* half = tree_node_child(root);
        // From record 0, 9999 steps lead to record 9999, so 10000 records stay under root and the
        // rest begin at record 10000.
        for (int i = 1; i < 10000; ++i)
            half = tree_node_next(half);
        tree_node* rest = tree_node_next(half);
        // The link has to be cut before either free starts, or freeing root would also reach the
        // records that the other thread is freeing.
        tree_node_set_next(half, nullptr);
        std::thread freer([rest] { tree_free(rest); });
        // Runs while the other thread may still be freeing its half, so the two frees can overlap
        // on blocks that came from the same ended thread.
        tree_free(root);
        freer.join();
    }

    void writer_flags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("golden");
        // Shows the basic layout: one node a line, one blank of indent a level, c=; for an empty
        // value, and quotes round a value with a blank.
        QTest::newRow("plain") << 0 << QByteArray("a={\n b=1\n c=;\n}\nd='x y'\n");
        QTest::newRow("crlf") << TREE_WRITE_CRLF
                              << QByteArray("a={\r\n b=1\r\n c=;\r\n}\r\nd='x y'\r\n");
        // The literal is split after the mark because a is a hexadecimal digit and would otherwise
        // be taken into the \xBF escape.
        QTest::newRow("bom") << TREE_WRITE_BOM
                             << QByteArray("\xEF\xBB\xBF" "a={\n b=1\n c=;\n}\nd='x y'\n");
        // The NUL is appended separately, since a QByteArray made from a C string stops at the
        // first NUL and would lose one written inside the literal.
        QTest::newRow("nul") << TREE_WRITE_NUL
                             << QByteArray("a={\n b=1\n c=;\n}\nd='x y'\n") + '\0';
        QTest::newRow("no indent") << TREE_WRITE_NO_INDENT
                                   << QByteArray("a={\nb=1\nc=;\n}\nd='x y'\n");
        QTest::newRow("all") << (TREE_WRITE_CRLF | TREE_WRITE_BOM | TREE_WRITE_NUL |
                                 TREE_WRITE_NO_INDENT)
                             << QByteArray("\xEF\xBB\xBF" "a={\r\nb=1\r\nc=;\r\n}\r\nd='x y'\r\n") + '\0';
    }

    void writer_flags()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, golden);
        tree_node* tree = sample_tree();
        // Eight spare bytes let a writer that runs long be seen in the stream size. The filler is
        // not zero, so a missing NUL terminator cannot pass by luck.
        QByteArray buf(golden.size() + 8, '\x7E');
        byte_stream* s = bstream_new_memory(buf.data(), uint32_t(buf.size()), true);
        QCOMPARE(tree_write(tree, s, flags), 0);
        QCOMPARE(bstream_size(s), int(golden.size()));
        QCOMPARE(buf.left(golden.size()), golden);
        bstream_free(s);

        // tree_to_text gives the same text, NUL-terminated but counted without it, and so
        // does tree_with_text, whose buffer is kept: a second text, one written inside the
        // first's use and a longer one come out whole.
        QByteArray text = write_text(tree, flags);
        // With the NUL flag the golden text ends in a counted NUL, which tree_write sends to the
        // stream but the two text functions leave out of their length.
        const QByteArray unterminated = (flags & TREE_WRITE_NUL) ? golden.chopped(1) : golden;
        QCOMPARE(text, unterminated);
        for (int round = 0; round < 2; ++round) {
            QByteArray outer, inner;
            QCOMPARE(tree_with_text(tree, flags, [&](const char* t, size_t n) {
                         // Copied inside the callback, and the inner text likewise. The inner
                         // call's code is not compared, but if its callback did not run, inner
                         // would stay empty and fail below.
                         outer = QByteArray(t, qsizetype(n));
                         tree_with_text(tree, flags, [&](const char* u, size_t m) {
                             inner = QByteArray(u, qsizetype(m));
                         });
                     }),
                     0);
            QCOMPARE(outer, unterminated);
            QCOMPARE(inner, unterminated);
        }
        const QByteArray longValue(1000, 'v');
        // Works on a copy, so the sample tree is unchanged for the reads at the end.
        tree_node* big = tree_copy(tree);
        for (int i = 0; i < 300; ++i)
            tree_node_new_next(big, "long", longValue.constData());
        QByteArray bigText;
        QCOMPARE(tree_with_text(big, flags,
                                [&](const char* t, size_t n) { bigText = QByteArray(t, qsizetype(n)); }),
                 0);
        // Each added node writes long= and 1000 bytes and a line end, at least 1006 bytes, so 300
        // of them give at least 301800.
        QVERIFY(bigText.size() > 300000);
        QCOMPARE(bigText, write_text(big, flags & ~TREE_WRITE_NUL));
        tree_free(big);
        // On a bad argument the callback must not run at all, as there is no text to hand it.
        bool used = false;
        QCOMPARE(tree_with_text(nullptr, flags, [&](const char*, size_t) { used = true; }),
                 hek_err::BAD_ARGUMENT);
        QVERIFY(!used);

        // Reads the golden text of each row back, so the mark, CRLF line ends, lack of indent and
        // trailing NUL must all lead to the same tree.
        for (bool generic : {false, true}) {
            ReadResult r = read_text(golden, generic);
            QCOMPARE(r.code, 0);
            QCOMPARE(r.tree, QByteArray("a{b=1 c;} d=x y"));
        }
        tree_free(tree);
    }

    // The rows cover three forms: bare text, quoted text with escapes, and quoted text with every
    // byte in hexadecimal for a value that is not valid UTF-8.
    void value_forms_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("bare") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("bare specials") << QByteArray("a,b/c|d!-+*&%$@~`^_<>?")
                                       << QByteArray("a,b/c|d!-+*&%$@~`^_<>?");
        // A backslash does not force quotes, but it is doubled in both forms because the reader
        // takes escapes in bare values too.
        QTest::newRow("bare backslash") << QByteArray("a\\b") << QByteArray("a\\\\b");
        QTest::newRow("bare utf8") << QByteArray("\xC3\xA9t\xC3\xA9") << QByteArray("\xC3\xA9t\xC3\xA9");
        QTest::newRow("bare 4-byte") << QByteArray("\xF0\x9F\x93\xBA") << QByteArray("\xF0\x9F\x93\xBA");
        // The colon forces the quotes. Without the doubled backslash the reader would take \12 as
        // the single byte 0x12.
        QTest::newRow("colon backslash 12") << QByteArray(":\\12") << QByteArray("':\\\\12'");
        QTest::newRow("blank") << QByteArray("x y") << QByteArray("'x y'");
        QTest::newRow("esc BS") << QByteArray("\b") << QByteArray("'\\b'");
        QTest::newRow("esc TAB") << QByteArray("\t") << QByteArray("'\\t'");
        QTest::newRow("esc LF") << QByteArray("a\nb") << QByteArray("'a\\nb'");
        QTest::newRow("esc CR") << QByteArray("\r") << QByteArray("'\\r'");
        QTest::newRow("esc dquote") << QByteArray("\"") << QByteArray("'\\\"'");
        QTest::newRow("esc apostrophe") << QByteArray("'") << QByteArray("'\\''");
        // If the last backslash were not doubled, it would escape the closing quote.
        QTest::newRow("esc backslash quoted") << QByteArray("x y\\") << QByteArray("'x y\\\\'");
        // Eleven characters that force quotes but need no escape inside them.
        for (char c : QByteArray("{};#[]()=:."))
            QTest::newRow(qPrintable(QStringLiteral("quoting %1").arg(QChar(c))))
                << QByteArray(1, c) << QByteArray("'") + c + "'";
        QTest::newRow("utf8 quoted raw") << QByteArray("\xC3\xA9 x") << QByteArray("'\xC3\xA9 x'");
        // One invalid byte switches the whole value to hexadecimal, so the A after 0xFF is written
        // as \41.
        QTest::newRow("hex FF 41") << QByteArray("\xFF\x41") << QByteArray("'\\FF\\41'");
        // The digits are upper case for a reason: the reader takes \b as a backspace, so a byte
        // such as 0xBF written in lower case would come back as a backspace and an f.
        QTest::newRow("hex upper digits") << QByteArray("\xAB\xCD\xEF")
                                          << QByteArray("'\\AB\\CD\\EF'");
        // 0xC3 opens a two-byte character, but 0x41 is not a continuation byte.
        QTest::newRow("hex missing continuation") << QByteArray("\xC3\x41")
                                                  << QByteArray("'\\C3\\41'");
        QTest::newRow("hex stray continuation") << QByteArray("a\x80z")
                                                << QByteArray("'\\61\\80\\7A'");
        // The valid two-byte character before the stray 0xBF is written in hexadecimal too, as the
        // form is chosen for the value as a whole.
        QTest::newRow("hex stray after text") << QByteArray("ok\xC3\xA9\xBF")
                                              << QByteArray("'\\6F\\6B\\C3\\A9\\BF'");
        QTest::newRow("hex FE") << QByteArray("x\xFE") << QByteArray("'\\78\\FE'");
        // 0xE2 opens a three-byte character and only one byte follows it.
        QTest::newRow("hex truncated at end") << QByteArray("ab\xE2\x82")
                                              << QByteArray("'\\61\\62\\E2\\82'");
        // Control bytes without a letter escape go out raw, and on their own they do not force
        // quotes.
        QTest::newRow("control byte bare") << QByteArray("a\x01\x7F") << QByteArray("a\x01\x7F");
    }

    void value_forms()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        tree_node* n = tree_node_new("v", value.constData());
        // Starts at -1, so the writer has to store the 0 itself.
        int code = -1;
        QByteArray text = write_text(n, 0, &code);
        QCOMPARE(code, 0);
        QCOMPARE(text, QByteArray("v=") + written + "\n");
        tree_free(n);

        // The written text must give back the exact value, so a change to the writer's escapes has
        // to be matched in the reader on both read paths.
        for (bool generic : {false, true}) {
            byte_stream* s = bstream_new_memory(text.constData(), uint32_t(text.size()), false);
            if (generic) {
                g_memory_read = s->read;
                s->read = opaque_read;
            }
            tree_node* back = nullptr;
            QCOMPARE(tree_read(s, &back), 0);
            QCOMPARE(QByteArray(tree_node_name(back)), QByteArray("v"));
            QCOMPARE(QByteArray(tree_node_value(back)), value);
            tree_free(back);
            bstream_free(s);
        }
    }

    // The position column counts the bytes used up. A byte that merely ends the tree is given back
    // and not counted, while a byte that causes an error is counted.
    void reader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("tree");

        // Accepted forms.
        QTest::newRow("comment after value") << QByteArray("a=1 # one\nb=2") << 0 << 13
                                             << QByteArray("a=1 b=2");
        QTest::newRow("comment first") << QByteArray("# head\r\n#x\na=1") << 0 << 14
                                       << QByteArray("a=1");
        // A comment and a line end between two quoted pieces do not stop them from joining into
        // one value.
        QTest::newRow("comment between pieces") << QByteArray("a='x' # c\n 'y'") << 0 << 14
                                                << QByteArray("a=xy");
        QTest::newRow("joined pieces") << QByteArray("a='x'  'y'\tb=1") << 0 << 14
                                       << QByteArray("a=xy b=1");
        QTest::newRow("joined double quotes") << QByteArray("a=\"x\" \"y'\"") << 0 << 10
                                              << QByteArray("a=xy'");
        // Pieces join only when they use the same kind of quote. The double quote cannot start a
        // name either, so the read ends there with success and leaves it unread.
        QTest::newRow("other quote ends") << QByteArray("a='x' \"y\"") << 0 << 6
                                          << QByteArray("a=x");
        QTest::newRow("empty braces") << QByteArray("a={}") << 0 << 4 << QByteArray("a;");
        // No blank is needed between a closing brace and the next name.
        QTest::newRow("nested") << QByteArray("a={ b=1 c=; d={e=x}}f=2") << 0 << 23
                                << QByteArray("a{b=1 c; d{e=x}} f=2");
        // Inside a bare value the semicolon and the # are ordinary bytes; a # starts a comment
        // only where a new piece could begin.
        QTest::newRow("semicolon in bare") << QByteArray("a=x;y b=z#") << 0 << 10
                                           << QByteArray("a=x;y b=z#");
        // The closing quote ends the value, so the semicolon stands where a name would start. That
        // ends the tree at byte 5 and b=2 is left in the stream.
        QTest::newRow("semicolon after quote") << QByteArray("a='1';b=2") << 0 << 5
                                               << QByteArray("a=1");
        // With no open brace to match, a closing brace ends the tree and stays unread.
        QTest::newRow("stray brace") << QByteArray("a=1 } b=2") << 0 << 4 << QByteArray("a=1");
        // An empty name ends the read with code 0 even inside braces, whereas running out of data
        // there is an error, as the rows further down show.
        QTest::newRow("empty name in braces") << QByteArray("a={b=1 ;c=2}") << 0 << 7
                                              << QByteArray("a{b=1}");
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "a=1") << 0 << 6 << QByteArray("a=1");
        QTest::newRow("crlf") << QByteArray("a=1\r\nb=2\r\n") << 0 << 10 << QByteArray("a=1 b=2");
        // The end of the data closes an open quote without an error.
        QTest::newRow("unterminated quote") << QByteArray("a='ab c") << 0 << 7
                                            << QByteArray("a=ab c");
        QTest::newRow("line end in quotes") << QByteArray("a='x\r\ny'") << 0 << 8
                                            << QByteArray("a=x\\x0d\\x0ay");
        QTest::newRow("blanks round equals") << QByteArray("a = 1") << 0 << 5 << QByteArray("a=1");
        // Only the first equals sign separates; the second belongs to the value.
        QTest::newRow("value starts with equals") << QByteArray("a==b") << 0 << 4
                                                  << QByteArray("a==b");
        QTest::newRow("bare ends at brace") << QByteArray("a={b=1}") << 0 << 7
                                            << QByteArray("a{b=1}");
        QTest::newRow("high name bytes") << QByteArray("\xC3\xA9=1") << 0 << 4
                                         << QByteArray("\xC3\xA9=1");
        // The length of 8 is given because the C string form would stop at the NUL. The NUL ends
        // the text and counts as read, hence 5 for four bytes and the NUL.
        QTest::newRow("nul ends data") << QByteArray("a=1 \0b=2", 8) << 0 << 5
                                       << QByteArray("a=1");
        // Escapes.
        QTest::newRow("esc letters") << QByteArray("a=\\b\\n\\r\\t") << 0 << 10
                                     << QByteArray("a=\\x08\\x0a\\x0d\\x09");
        QTest::newRow("esc hex both cases") << QByteArray("a=\\41\\4a\\4A") << 0 << 11
                                            << QByteArray("a=AJJ");
        // Lower-case b is the backspace letter, so F follows as plain text; compare the next row,
        // where \BF is one byte.
        QTest::newRow("esc lower b is BS") << QByteArray("a=\\bF") << 0 << 5
                                           << QByteArray("a=\\x08F");
        QTest::newRow("esc upper B is hex") << QByteArray("a='\\BF'") << 0 << 7
                                            << QByteArray("a=\\xbf");
        // A backslash before a byte that is neither an escape letter nor a hexadecimal digit
        // stands for that byte itself.
        QTest::newRow("esc other bytes") << QByteArray("a='\\q\\\\\\'\\\"'") << 0 << 12
                                         << QByteArray("a=q\\x5c'\"");
        QTest::newRow("esc brace in bare") << QByteArray("a=x\\}y") << 0 << 6
                                           << QByteArray("a=x}y");
        // The decoded zero byte cuts the value to x, but reading goes on in step and b=1 is still
        // found.
        QTest::newRow("esc 00 ends bare") << QByteArray("a=x\\00 b=1") << 0 << 10
                                          << QByteArray("a=x b=1");
        // A lone backslash at the end of the data is dropped, while an escape that has its first
        // digit but no second one is an error.
        QTest::newRow("esc at end") << QByteArray("a=x\\") << 0 << 4 << QByteArray("a=x");
        QTest::newRow("esc only") << QByteArray("a=\\") << 0 << 3 << QByteArray("a;");
        // Errors, with the position just after the byte that failed.
        QTest::newRow("too short") << QByteArray("a=") << hek_err::BSTREAM_END_OF_DATA << 2
                                   << QByteArray();
        QTest::newRow("blank text") << QByteArray("   \r\n") << hek_err::BSTREAM_END_OF_DATA << 5
                                    << QByteArray();
        QTest::newRow("comment only") << QByteArray("# just this\n")
                                      << hek_err::BSTREAM_END_OF_DATA << 12 << QByteArray();
        // The two blanks and the equals sign make 3, since the byte that failed counts as read.
        QTest::newRow("starts with separator") << QByteArray("  =a=1") << hek_err::TREE_BAD_NAME
                                               << 3 << QByteArray();
        // The same brace that quietly ends a tree after a node is an error before the first one.
        QTest::newRow("starts with brace") << QByteArray("}a=1") << hek_err::TREE_BAD_NAME << 1
                                           << QByteArray();
        QTest::newRow("name to end") << QByteArray("abc") << hek_err::TREE_NO_EQUALS << 3
                                     << QByteArray();
        // After bc and a blank the reader needs an equals sign; the d it finds is byte 8.
        QTest::newRow("no equals") << QByteArray("a=1 bc d=2") << hek_err::TREE_NO_EQUALS << 8
                                   << QByteArray();
        QTest::newRow("end after equals") << QByteArray("a=1 b=  ")
                                          << hek_err::TREE_END_AFTER_EQUALS << 8 << QByteArray();
        // The comment is skipped like blanks, so the end of the data comes where a value was due.
        QTest::newRow("end after equals comment") << QByteArray("ab= #x")
                                                  << hek_err::TREE_END_AFTER_EQUALS << 6
                                                  << QByteArray();
        QTest::newRow("end in braces") << QByteArray("a={b=1") << hek_err::TREE_NO_CLOSING_BRACE
                                       << 6 << QByteArray();
        QTest::newRow("end in inner braces") << QByteArray("a={b={c=1} ")
                                             << hek_err::TREE_NO_CLOSING_BRACE << 11 << QByteArray();
        // The digit 4 commits the escape to two digits, and x, the fifth byte, is not one.
        QTest::newRow("bad escape bare") << QByteArray("a=\\4x b=1") << hek_err::TREE_BAD_ESCAPE
                                         << 5 << QByteArray();
        QTest::newRow("bad escape at end") << QByteArray("a='\\4") << hek_err::TREE_BAD_ESCAPE
                                           << 5 << QByteArray();
        QTest::newRow("bad escape in braces") << QByteArray("x={a='\\fg'}")
                                              << hek_err::TREE_BAD_ESCAPE << 9 << QByteArray();
        // Nesting is followed to a fixed depth.
        QTest::newRow("depth 256") << nested(256) << 0 << int(nested(256).size())
                                   << QByteArray("a{") + QByteArray("b{").repeated(255) + "c=1" +
                                          QByteArray("}").repeated(256);
        // The position is the refused brace itself: 2 bytes for a=, 256 times 3 for {b= and 1 for
        // brace number 257, which makes 771. The code is the one for a missing brace, unlike the
        // writer's own code for depth.
        QTest::newRow("depth 257") << nested(257) << hek_err::TREE_NO_CLOSING_BRACE
                                   << 2 + 3 * 256 + 1 << QByteArray();
    }

    void reader()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        QFETCH(int, position);
        QFETCH(QByteArray, tree);
        // Both paths must agree on the position as well, so a fast path that takes bytes in bulk
        // has to account for what it did not use.
        for (bool generic : {false, true}) {
            ReadResult r = read_text(text, generic);
            QCOMPARE(r.code, code);
            QCOMPARE(r.position, position);
            QCOMPARE(r.tree, tree);
        }
    }

    void reader_deep_payload()
    {
        // Far deeper than the limit: refused without running out of stack.
        QByteArray deep = QByteArray("a=") + QByteArray("{b=").repeated(200000);
        QCOMPARE(read_text(deep, false).code, hek_err::TREE_NO_CLOSING_BRACE);
    }

    void reader_arguments()
    {
        // The junk value shows that the reader clears the output even when it refuses the stream.
        tree_node* t = reinterpret_cast<tree_node*>(1);
        QCOMPARE(tree_read(nullptr, &t), hek_err::BAD_ARGUMENT);
        QVERIFY(!t);
        QCOMPARE(tree_parse_text(nullptr, &t), hek_err::BAD_ARGUMENT);
        // An empty string is a valid argument with no data in it, so it gets a different code from
        // null.
        QCOMPARE(tree_parse_text("", &t), hek_err::BSTREAM_END_OF_DATA);
        QCOMPARE(tree_parse_text("a=1", nullptr), hek_err::BAD_ARGUMENT);
        QCOMPARE(tree_parse_text("a=1 b={c=\"q\"}", &t), 0);
        QCOMPARE(dump(t), QByteArray("a=1 b{c=q}"));
        tree_free(t);
    }

    void reader_pushback_first()
    {
        // Bytes already waiting in the push-back are read first; unread bytes are given back.
        const char text[] = "=1 rest";
        // The length of 7 leaves the literal's terminating NUL out of the stream.
        byte_stream* s = bstream_new_memory(text, 7, false);
        bstream_unread(s, "ab", 2);
        tree_node* t = nullptr;
        QCOMPARE(tree_read(s, &t), hek_err::TREE_NO_EQUALS);  // "ab=1 rest" ends in a name
        bstream_free(s);

        const char text2[] = "1 ;tail";
        s = bstream_new_memory(text2, 7, false);
        // Together the two sources read ab=1 ;tail, so the name and equals sign come from the
        // push-back and the value from the memory behind it.
        bstream_unread(s, "ab=", 3);
        QCOMPARE(tree_read(s, &t), 0);
        QCOMPARE(dump(t), QByteArray("ab=1"));
        tree_free(t);
        char rest[8] = {};
        // The blank after the value is used up but the semicolon is given back, so 5 of the 8
        // bytes asked for are left.
        QCOMPARE(bstream_read(s, rest, 8, nullptr), 5u);
        QCOMPARE(QByteArray(rest), QByteArray(";tail"));
        bstream_free(s);
    }

    void long_texts()
    {
        // Values and names are kept to 4096 bytes by both sides; a cut is reported.
        QByteArray v5000(5000, 'v');
        tree_node* n = tree_node_new("a", v5000.constData());
        int code = -1;
        QByteArray text = write_text(n, 0, &code);
        // A cut is a warning more than a failure: the text is still returned, with the first 4096
        // bytes of the value.
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        QCOMPARE(text, QByteArray("a=") + QByteArray(4096, 'v') + "\n");
        QByteArray buf(8192, '\0');
        byte_stream* s = bstream_new_memory(buf.data(), uint32_t(buf.size()), true);
        QCOMPARE(tree_write(n, s, 0), hek_err::TREE_TEXT_CUT);
        // The stream writer stores the same 4099 bytes: a=, 4096 bytes of value and the line end.
        QCOMPARE(bstream_size(s), int(text.size()));
        bstream_free(s);
        tree_free(n);

        // A name too: a leaf's and a parent's.
        const QByteArray n5000(5000, 'n');
        n = tree_node_new(n5000.constData(), "1");
        QCOMPARE(write_text(n, 0, &code), QByteArray(4096, 'n') + "=1\n");
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        tree_node_new_child(n, "c", "2");
        QCOMPARE(write_text(n, 0, &code), QByteArray(4096, 'n') + "={\n c=2\n}\n");
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        tree_free(n);

        // Exactly 4096 bytes is within the limit, so nothing is cut. The other 3 bytes are a= and
        // the line end.
        QByteArray exact(4096, 'x');
        n = tree_node_new("a", exact.constData());
        QCOMPARE(write_text(n, 0, &code).size(), 4096 + 3);
        QCOMPARE(code, 0);
        tree_free(n);

        // The cut never splits a character.
        QByteArray utf = QByteArray(4095, 'u') + "\xC3\xA9" + "tail";
        n = tree_node_new("a", utf.constData());
        text = write_text(n, 0, &code);
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        // Byte 4096 would be the first half of the two-byte character, so the cut moves back to
        // 4095.
        QCOMPARE(text, QByteArray("a=") + QByteArray(4095, 'u') + "\n");
        tree_free(n);
        // Here 4 bytes would end at 4098, so the whole character goes and two bytes of the limit
        // stay unused.
        QByteArray utf4 = QByteArray(4094, 'u') + "\xF0\x9F\x93\xBA";
        n = tree_node_new("a", utf4.constData());
        text = write_text(n, 0, &code);
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        QCOMPARE(text, QByteArray("a=") + QByteArray(4094, 'u') + "\n");
        tree_free(n);

        // Not text: cut by bytes in the hexadecimal form.
        QByteArray bin = QByteArray(4200, '\xFF');
        n = tree_node_new("a", bin.constData());
        text = write_text(n, 0, &code);
        QCOMPARE(code, hek_err::TREE_TEXT_CUT);
        // The limit counts bytes of the value and not of the output: 2 for a=, 2 quotes, 3
        // characters for each of 4096 bytes and a line end make 12293.
        QCOMPARE(text.size(), 2 + 2 + 3 * 4096 + 1);
        tree_node* back = nullptr;
        QCOMPARE(tree_parse_text(text.constData(), &back), 0);
        QCOMPARE(QByteArray(tree_node_value(back)), bin.left(4096));
        tree_free(back);
        tree_free(n);

        // The reader keeps 4096 bytes of a name or value and drops the rest.
        QByteArray longText = QByteArray(5000, 'n') + "='" + QByteArray(3000, 'p') + "' '" +
                              QByteArray(3000, 'q') + "' b=" + QByteArray(5000, 'r');
        // Unlike the writer, the reader returns 0 although it drops bytes.
        QCOMPARE(tree_parse_text(longText.constData(), &back), 0);
        QCOMPARE(QByteArray(tree_node_name(back)), QByteArray(4096, 'n'));
        // The limit covers the joined value, so 3000 bytes of the first piece leave room for 1096
        // of the second. The dropped bytes are still read, or b would not be found.
        QCOMPARE(QByteArray(tree_node_value(back)),
                 QByteArray(3000, 'p') + QByteArray(1096, 'q'));
        QCOMPARE(QByteArray(tree_node_value(tree_node_next(back))), QByteArray(4096, 'r'));
        tree_free(back);
    }

    void writer_refusals()
    {
        // Nodes with such names can be made; it is the writer that refuses them, because the
        // reader would take these characters as separators or a comment.
        for (const char* bad : {"a b", "a.b", "a=b", "x{", "#"}) {
            tree_node* n = tree_node_new(bad, "1");
            QByteArray buf(64, '\0');
            byte_stream* s = bstream_new_memory(buf.data(), 64, true);
            QCOMPARE(tree_write(n, s, 0), hek_err::TREE_BAD_NAME);
            bstream_free(s);
            tree_free(n);
        }
        // An empty name only arises in a damaged record.
        tree_node* n = tree_node_new("ok", "1");
        tree_node* e = tree_node_new_next(n, "e", "2");
        // Writes into the record directly, since tree_node_new and tree_node_rename both turn down
        // an empty name.
        e->name[0] = 0;
        int code = 0;
        // The first node is sound, yet no text comes back: a bad name anywhere in the list gives
        // null, unlike a cut.
        QVERIFY(!tree_to_text(n, 0, nullptr, &code));
        QCOMPARE(code, hek_err::TREE_BAD_NAME);
        e->name[0] = 'e';
        e->magic = 0;
        QVERIFY(!tree_to_text(n, 0, nullptr, &code));
        QCOMPARE(code, hek_err::BAD_ARGUMENT);
        // The record is made whole again because the list is written and freed below.
        e->magic = TREE_NODE_MAGIC;

        // A stream that fills up: the bytes that fit, and its code.
        char small[5];
        byte_stream* s = bstream_new_memory(small, 5, true);
        // The line ok=1 with its line end fills the 5 bytes exactly, and the next node finds no
        // room.
        QCOMPARE(tree_write(n, s, 0), hek_err::BSTREAM_END_OF_DATA);
        QCOMPARE(QByteArray(small, 5), QByteArray("ok=1\n"));
        bstream_free(s);
        // The false flag makes a stream for reading only, so a write is refused with a code of its
        // own.
        byte_stream* ro = bstream_new_memory(small, 5, false);
        QCOMPARE(tree_write(n, ro, 0), hek_err::BSTREAM_NO_OPERATION);
        QCOMPARE(tree_write(nullptr, ro, 0), hek_err::BAD_ARGUMENT);
        QCOMPARE(tree_write(n, nullptr, 0), hek_err::BAD_ARGUMENT);
        bstream_free(ro);
        tree_free(n);
    }

    void name_starting_with_bom()
    {
        // The reader drops a leading mark, so the writer puts one in front of such a name.
        tree_node* n = tree_node_new("\xEF\xBB\xBF" "x", "1");
        QByteArray text = write_text(n, 0);
        // Two marks appear although no flag was set: the reader drops the first and keeps the
        // second as part of the name.
        QCOMPARE(text, QByteArray("\xEF\xBB\xBF" "\xEF\xBB\xBF" "x=1\n"));
        tree_node* back = nullptr;
        QCOMPARE(tree_parse_text(text.constData(), &back), 0);
        QCOMPARE(QByteArray(tree_node_name(back)), QByteArray("\xEF\xBB\xBF" "x"));
        tree_free(back);
        tree_free(n);
    }

    void value_and_children()
    {
        // A node with both writes only its children.
        tree_node* p = tree_node_new("p", "lost");
        tree_node* c = tree_node_new("c", "1");
        // Sets the field by hand because tree_node_set_children frees the parent's value, which
        // would remove the case under test.
        p->child = c;
        QCOMPARE(write_text(p, 0), QByteArray("p={\n c=1\n}\n"));
        tree_free(p);

        // a={} reads as a node without value and is written back with a semicolon.
        tree_node* t = nullptr;
        QCOMPARE(tree_parse_text("a={}", &t), 0);
        QCOMPARE(write_text(t, 0), QByteArray("a=;\n"));
        tree_free(t);
    }

    void node_operations()
    {
        QVERIFY(!tree_node_new("", "x"));
        QVERIFY(!tree_node_new(nullptr, "x"));
        tree_node* root = tree_node_new("root", "value");
        QCOMPARE(QByteArray(tree_node_value(root)), QByteArray("value"));
        tree_node* empty = tree_node_new("e", "");
        // An empty value is stored as a null pointer. tree_node_value hides this by giving an
        // empty string, which is why dump can look at its first byte.
        QVERIFY(empty && !empty->value);
        tree_free(empty);
        // With the lengths given: only those bytes, no value for a length of 0.
        tree_node* sized = tree_node_new_sized("name", 2, "value", 3);
        QCOMPARE(QByteArray(tree_node_name(sized)), QByteArray("na"));
        QCOMPARE(QByteArray(tree_node_value(sized)), QByteArray("val"));
        tree_free(sized);
        // The length decides and not the pointer, so a length of 0 means no value even with text
        // behind it.
        sized = tree_node_new_sized("n", 1, "v", 0);
        QVERIFY(sized && !sized->value);
        tree_free(sized);
        QVERIFY(!tree_node_new_sized("n", 0, "v", 1));
        QVERIFY(!tree_node_new_sized(nullptr, 1, "v", 1));

        const uint8_t bytes[] = {0x0A, 0xBC};
        tree_node* hex = tree_node_new_hex("h", bytes, 2);
        QCOMPARE(QByteArray(tree_node_value(hex)), QByteArray("0x0ABC"));
        uint8_t out[4] = {};
        QCOMPARE(tree_node_bytes(hex, out, 4), size_t(2));
        QCOMPARE(out[1], 0xBC);
        QVERIFY(!tree_node_new_hex("h", bytes, 0));
        QByteArray many(3000, '\x11');
        tree_node* big = tree_node_new_hex("h", many.constData(), 3000);
        // The 3000 bytes are cut to 2047, since 0x and two digits a byte make 4096 characters, the
        // most the text format keeps.
        QCOMPARE(std::strlen(tree_node_value(big)), size_t(2 + 2 * 2047));
        tree_free(big);

        // The root takes over the hex node, so from here on freeing the root frees it.
        QCOMPARE(tree_node_set_children(root, hex), 0);
        QCOMPARE(QByteArray(tree_node_value(root)), QByteArray());  // value freed
        QCOMPARE(tree_node_put_value(root, "n", "42"), 0);
        QCOMPARE(tree_node_put_value(root, "x", "0x7f"), 0);
        // New children go to the front, so the order is the reverse of adding.
        QCOMPARE(dump(tree_node_child(root)), QByteArray("x=0x7f n=42 h=0x0ABC"));
        QCOMPARE(tree_node_int(tree_node_find_child(root, "n")), 42);
        QCOMPARE(tree_node_dec_or_hex(tree_node_find_child(root, "x")), 127);
        // A missing child is found as null and reads as 0, so the number alone does not tell it
        // from a stored 0.
        QCOMPARE(tree_node_int(tree_node_find_child(root, "missing")), 0);
        QCOMPARE(QByteArray(tree_node_child_value(root, "n")), QByteArray("42"));
        // Child names are compared with regard to case.
        QCOMPARE(QByteArray(tree_node_child_value(root, "N")), QByteArray());
        QVERIFY(!tree_node_find_child(root, ""));
        QCOMPARE(QByteArray(tree_node_name(tree_node_last_child(root))), QByteArray("h"));

        // put_value replaces a child's subtree and value.
        tree_node* n = tree_node_find_child(root, "n");
        tree_node_new_child(n, "sub", "1");
        // The record itself stays, with its place in the list, so n may still be used afterwards;
        // only its child and value go.
        QCOMPARE(tree_node_put_value(root, "n", ""), 0);
        QCOMPARE(dump(n), QByteArray("n; h=0x0ABC"));
        QCOMPARE(tree_node_put_value(root, "", "1"), hek_err::BAD_ARGUMENT);

        // put_child takes the place of a namesake.
        tree_node* repl = tree_node_new("x", nullptr);
        tree_node_new_child(repl, "deep", "d");
        // The new x takes the old one's place between its neighbours, whereas fresh, having no
        // namesake, goes to the front.
        QCOMPARE(tree_node_put_child(root, repl), 0);
        QCOMPARE(tree_node_put_child(root, repl), hek_err::BAD_ARGUMENT);  // already there
        tree_node* fresh = tree_node_new("f", "1");
        QCOMPARE(tree_node_put_child(root, fresh), 0);
        QCOMPARE(dump(tree_node_child(root)), QByteArray("f=1 x{deep=d} n; h=0x0ABC"));
        tree_node* chained = tree_node_new("g", "1");
        tree_node_new_next(chained, "g2", "2");
        QCOMPARE(tree_node_put_child(root, chained), hek_err::BAD_ARGUMENT);
        // A node that already has a sibling after it is refused and still belongs to the caller,
        // who must free it.
        tree_free(chained);

        // Copies.
        tree_node* cx = tree_node_copy_child(root, "x");
        QCOMPARE(dump(cx), QByteArray("x{deep=d}"));
        tree_free(cx);
        tree_node* whole = tree_copy(tree_node_child(root));
        // tree_copy takes the siblings that follow as well, while tree_node_copy further down
        // gives a single node without them.
        QCOMPARE(dump(whole), dump(tree_node_child(root)));
        tree_free(whole);
        tree_node* one = tree_node_copy(tree_node_child(root));
        QCOMPARE(dump(one), QByteArray("f=1"));
        tree_free(one);

        QVERIFY(tree_node_remove_child(root, "x"));
        QVERIFY(!tree_node_remove_child(root, "x"));
        QCOMPARE(dump(tree_node_child(root)), QByteArray("f=1 n; h=0x0ABC"));

        tree_node_rename(root, "renamed");
        // An empty name is ignored and the earlier one kept.
        tree_node_rename(root, "");
        QCOMPARE(QByteArray(tree_node_name(root)), QByteArray("renamed"));

        // new_next inserts, keeping what followed.
        tree_node* f = tree_node_child(root);
        // Null is refused here while an empty string makes a node without a value, so the two are
        // not interchangeable.
        QVERIFY(!tree_node_new_next(f, "y", nullptr));
        tree_node_new_next(f, "y", "");
        QCOMPARE(dump(tree_node_child(root)), QByteArray("f=1 y; n; h=0x0ABC"));
        // Linking a node to itself would make the list endless.
        QCOMPARE(tree_node_set_next(f, f), hek_err::BAD_ARGUMENT);

        // A record whose magic is gone reads as missing.
        tree_node* last = tree_node_last_child(root);
        last->magic = 0;
        QCOMPARE(QByteArray(tree_node_name(last)), QByteArray());
        QCOMPARE(tree_node_put_value(last, "a", "1"), hek_err::BAD_ARGUMENT);
        // The search for the last child stops before the damaged record and gives the one in front
        // of it.
        QCOMPARE(QByteArray(tree_node_name(tree_node_last_child(root))), QByteArray("n"));
        // Restored before the free, so the root is released with its records whole.
        last->magic = TREE_NODE_MAGIC;
        tree_free(root);
        tree_node_free(nullptr);
    }

    void deep_trees_without_recursion()
    {
        // Built in memory far beyond what any stack would hold one frame a level.
        const int depth = 200000;
        tree_node* root = tree_node_new("n", nullptr);
        tree_node* p = root;
        // Makes 200000 nodes in a single chain, of which only the last has a value. The dump
        // helper is left out here, as it recurses once a level.
        for (int i = 1; i < depth; ++i)
            p = tree_node_new_child(p, "n", i + 1 == depth ? "leaf" : nullptr);
        tree_node* copy = tree_copy(root);
        QVERIFY(copy);
        // Deeper than the reader follows: not written, so no file is made that cannot load.
        int code = -1;
        // The text must be empty and not merely cut short, since a partial file would lack its
        // closing braces.
        QVERIFY(write_text(copy, TREE_WRITE_NO_INDENT, &code).isEmpty());
        QCOMPARE(code, hek_err::TREE_TOO_DEEP);
        tree_free(copy);
        tree_free(root);
    }

    void writer_depth_matches_reader_data()
    {
        QTest::addColumn<int>("braces");
        QTest::addColumn<int>("code");
        QTest::newRow("255 levels") << 255 << 0;
        // The limit counts braces and is inclusive: 256 is written and read back, 257 is refused.
        QTest::newRow("256 levels") << TREE_MAX_DEPTH << 0;
        QTest::newRow("257 levels") << TREE_MAX_DEPTH + 1 << hek_err::TREE_TOO_DEEP;
    }
    void writer_depth_matches_reader()
    {
        QFETCH(int, braces);
        QFETCH(int, code);
        // A chain of braces + 1 nodes, each the child of the one before, as nested() reads.
        tree_node* root = tree_node_new("a", nullptr);
        tree_node* p = root;
        // With braces set to 2 this makes a, b and c=1, so the text has the shape a={b={c=1}}.
        for (int i = 0; i < braces; ++i)
            p = tree_node_new_child(p, i + 1 == braces ? "c" : "b", i + 1 == braces ? "1" : nullptr);
        int written = -1;
        const QByteArray text = write_text(root, TREE_WRITE_NO_INDENT, &written);
        QCOMPARE(written, code);
        if (code == 0) {
            tree_node* back = nullptr;
            QCOMPARE(tree_parse_text(text.constData(), &back), 0);
            // At no more than 256 braces the recursion in dump is shallow enough to compare the
            // whole trees.
            QCOMPARE(dump(back), dump(root));
            tree_free(back);
        } else {
            QVERIFY(text.isEmpty());
        }
        tree_free(root);
    }
};

// Supplies a main without a GUI application object. The moc output is included after it because
// the Q_OBJECT class is defined in this source file and has no header that moc could process.
QTEST_GUILESS_MAIN(TestTreeText)
#include "test_tree_text.moc"
