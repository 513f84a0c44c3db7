/*
 * Keeps node trees in gzip buffers and files, and converts between nodes and Qt strings, numbers
 * and string maps. tree_save_file packs through tree_to_gzip and replaces the target in one step;
 * tree_load_file looks at the first bytes and either unpacks through tree_from_gzip or parses
 * plain text. Results are hek_err codes, and the file functions add a message for the user. A tree
 * handed out belongs to the caller. Maps are filtered by tree_map_key_name both when written and
 * when read as saveable, so both directions agree on which names can be kept.
 */
#include "core/tree_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cstdlib>
#include <cstring>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "core/byte_stream.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"
#include "core/number_text.h"
#include "core/regular_file.h"
#include "core/tree_values.h"

namespace {

// tree_load_file compares the first three bytes of a file with these to choose between unpacking
// it and parsing it as plain text.
constexpr uint8_t GZIP_HEAD[3] = {0x1F, 0x8B, 0x08};
// Longest name or value taken from a string map (a NUL must still fit the reader's buffer).
constexpr qsizetype MAP_TEXT_MAX = qsizetype(TREE_TEXT_MAX) - 1;

bool valid(const tree_node* n) { return n && n->magic == TREE_NODE_MAGIC; }

// The translation context of this file's messages (TREE_FILE_TR_CONTEXT).
struct tree_file_text
{
    Q_DECLARE_TR_FUNCTIONS(tree_file)
};

QString open_error(const QString& path)
{
    return tree_file_text::tr("Ошибка при открытии файла %1").arg(path);
}

QString read_error(const QString& path)
{
    return tree_file_text::tr("Ошибка при чтении файла %1").arg(path);
}

QString write_error(const QString& path)
{
    return tree_file_text::tr("Ошибка при записи в файл %1").arg(path);
}

// Outside Unix nothing is flushed here and the result is true, so the caller then relies on
// commit() alone.
bool sync_to_disk(QFileDevice& file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(file);
    return true;
#endif
}

QString format_error(const QString& path)
{
    return QStringLiteral("%1 %2").arg(deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT), path);
}

// A per cent sign and two hexadecimal digits stand for that byte; anything else is kept.
QByteArray percent_decoded(const char* text)
{
    QByteArray out;
    for (const char* p = text; *p; ++p) {
        int hi = -1;
        int lo = -1;
        // p[2] is looked at only after p[1] proved to be a hexadecimal digit, so a per cent sign
        // at the end does not lead past the NUL. In a%20b the digits 2 and 0 give 2 << 4 | 0 = 32,
        // a space; %4 stays as it is.
        if (*p == '%' && (hi = hex_digit_value(p[1])) >= 0 && (lo = hex_digit_value(p[2])) >= 0) {
            out += char(hi << 4 | lo);
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

// Sets the message and hands the code back, so an error path is a single return.
int fail(QString& error, int code, const QString& text)
{
    error = text;
    return code;
}

}  // namespace

// The buffer and *code are separate answers: a value that was cut still gives a buffer, but with a
// code other than OK. A caller has to look at both.
uint8_t* tree_to_gzip(const tree_node* first, int flags, size_t* length, int* code, int level)
{
    if (length)
        *length = 0;
    size_t packed_len = 0;
    uint8_t* packed = nullptr;
    const int rc = tree_with_text(first, flags, [&](const char* text, size_t text_len) {
        packed = gzip_compress(text, text_len, &packed_len, level);
    });
    // Set before the buffer is checked, so the reason is known even when the result is null.
    if (code)
        *code = rc;
    if (!packed || packed_len == 0) {
        std::free(packed);
        return nullptr;
    }
    if (length)
        *length = packed_len;
    return packed;
}

int tree_from_gzip(const void* data, size_t length, tree_node** first, bool* cut)
{
    if (first)
        *first = nullptr;
    if (cut)
        *cut = false;
    if (!data || length == 0 || !first)
        return hek_err::BAD_ARGUMENT;
    size_t text_len = 0;
    uint8_t* text = gzip_decompress(data, length, &text_len);
    if (!text || text_len == 0) {
        std::free(text);
        return hek_err::NO_UNPACK;
    }
    // The stream reads from text, which therefore has to stay until bstream_free; each path from
    // here on frees it once.
    byte_stream* s = bstream_new_memory(text, uint32_t(text_len), false);
    if (!s) {
        std::free(text);
        return hek_err::BSTREAM_NO_STREAM;
    }
    tree_node* tree = nullptr;
    int rc = tree_read(s, &tree, cut);
    bstream_free(s);
    std::free(text);
    // A failed read may leave a partial tree behind, which is freed and not handed out.
    if (rc != hek_err::OK) {
        tree_free(tree);
        return rc;
    }
    if (!tree)
        return hek_err::TREE_BAD_ESCAPE;  // no tree in the text
    *first = tree;
    return hek_err::OK;
}

int tree_save_file(const tree_node* first, const QString& path, QString& error)
{
    error.clear();
    if (!valid(first) || path.isEmpty())
        return fail(error, hek_err::BAD_ARGUMENT, deviceErrorText(hek_err::BAD_ARGUMENT));
    size_t len = 0;
    int written_code = hek_err::OK;
    uint8_t* data = tree_to_gzip(first, TREE_WRITE_CRLF | TREE_WRITE_BOM, &len, &written_code);
    // Excessive depth gets a message of its own with the limit; the other cases without a buffer
    // are reported as NO_COMPRESS.
    if (!data && written_code == hek_err::TREE_TOO_DEEP)
        return fail(error, written_code,
                    QCoreApplication::translate(
                        "tree_file", "Файл %1 не записан: вложенность узлов превышает %2 уровней")
                        .arg(path, QString::number(TREE_MAX_DEPTH)));
    if (!data)
        return fail(error, hek_err::NO_COMPRESS, deviceErrorText(hek_err::NO_COMPRESS));

    // A file that could not be opened for writing in place is not replaced either.
    QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        std::free(data);
        return fail(error, hek_err::OPEN_FAILED, open_error(path));
    }
    // The new content goes to a temporary file beside the old one and is renamed over it only
    // when complete, so a failed write never leaves a truncated file. Unbuffered: a buffered
    // write only reaches the file when commit() flushes it, and commit() does not see a short
    // flush (full disk, size limit) and would rename the cut file into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        std::free(data);
        return fail(error, hek_err::OPEN_FAILED, open_error(path));
    }
    qint64 done = file.write(reinterpret_cast<const char*>(data), qint64(len));
    std::free(data);
    // commit() syncs too but ignores the result; a late write error (delayed allocation,
    // network file systems) shows only here.
    if (done != qint64(len) || file.error() != QFileDevice::NoError || !sync_to_disk(file)) {
        file.cancelWriting();  // the temporary file is discarded, the old file stays
        return fail(error, hek_err::WRITE_FAILED, write_error(path));
    }
    if (!file.commit())
        return fail(error, hek_err::WRITE_FAILED, write_error(path));
    // The file is already in place at this point, so TREE_TEXT_CUT is a warning: unlike the other
    // codes, it does not mean that the old file was kept.
    if (written_code == hek_err::TREE_TEXT_CUT)
        return fail(error, hek_err::TREE_TEXT_CUT,
                    tree_file_text::tr(
                        "Файл %1 записан, но значение длиннее 4096 байт было обрезано")
                        .arg(path));
    return hek_err::OK;
}

int tree_load_file(const QString& path, tree_node** first, QString& error, bool* cut)
{
    error.clear();
    if (cut)
        *cut = false;
    if (path.isEmpty() || !first)
        return fail(error, hek_err::BAD_ARGUMENT, deviceErrorText(hek_err::BAD_ARGUMENT));
    *first = nullptr;
    // Tested before open(), because opening a named pipe for reading can block until a writer
    // appears.
    if (is_special_file(path))
        return fail(error, hek_err::READ_FAILED, read_error(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, hek_err::OPEN_FAILED, open_error(path));
    qint64 size = file.size();
    // Checked before the buffer is allocated, so the limits also bound the memory taken for a
    // file.
    if (size < TREE_FILE_MIN_SIZE || size > TREE_FILE_MAX_SIZE)
        return fail(error, hek_err::UNKNOWN_FILE_FORMAT, format_error(path));
    QByteArray data(size, '\0');  // QByteArray keeps a NUL after its bytes
    qint64 got = file.read(data.data(), size);
    file.close();
    if (got != size)
        return fail(error, hek_err::READ_FAILED, read_error(path));

    tree_node* tree = nullptr;
    int rc;
    // The plain text parser gets no length and depends on the NUL behind the bytes.
    if (std::memcmp(data.constData(), GZIP_HEAD, sizeof GZIP_HEAD) == 0)
        rc = tree_from_gzip(data.constData(), size_t(size), &tree, cut);
    else
        rc = tree_parse_text(data.constData(), &tree, cut);
    // Whatever the reader's own code was, the caller sees UNKNOWN_FILE_FORMAT, and *first stays
    // null.
    if (rc != hek_err::OK || !tree) {
        tree_free(tree);
        return fail(error, hek_err::UNKNOWN_FILE_FORMAT, format_error(path));
    }
    *first = tree;
    return hek_err::OK;
}

QString tree_file_cut_on_load_text(const QString& path)
{
    return tree_file_text::tr("Файл %1 прочитан, но значение длиннее 4096 байт было обрезано")
        .arg(path);
}

QString tree_file_names_dropped_on_load_text(const QString& path, int count)
{
    return tree_file_text::tr("Файл %1 прочитан, но записей с именами, которые нельзя "
                              "сохранить, пропущено: %2")
        .arg(path, QString::number(count));
}

tree_node* tree_node_new_qstring(const QString& text, const char* name)
{
    return tree_node_new(name, text.trimmed().toUtf8().constData());
}

// Numbers are written on the stack: a device's settings tree makes thousands of them.
tree_node* tree_node_new_int(int32_t value, const char* name)
{
    // 16 characters hold the longest value, -2147483648, with its 11. std::to_chars writes no NUL,
    // so the length is passed along.
    char text[16];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return tree_node_new_sized(name, name ? std::strlen(name) : 0, text, size_t(end - text));
}

tree_node* tree_node_new_number(uint32_t value, const char* name, int base)
{
    // std::to_chars accepts only bases 2 to 36; another base falls back to decimal. 40 characters
    // hold the 32 digits of base 2, and base 16 puts 0x in front, so 255 becomes 0xff.
    if (base < 2 || base > 36)
        base = 10;
    char text[40];
    char* digits = text;
    if (base == 16) {
        *digits++ = '0';
        *digits++ = 'x';
    }
    const char* end = std::to_chars(digits, text + sizeof text, value, base).ptr;
    return tree_node_new_sized(name, name ? std::strlen(name) : 0, text, size_t(end - text));
}

tree_node* tree_node_new_string_map(const char* name, const QMap<QString, QString>& map,
                                    bool trim, bool simplify)
{
    if (!name || !*name)
        return nullptr;
    // A map without a single usable entry gives null, not an empty node.
    tree_node* children = tree_nodes_from_string_map(map, trim, simplify);
    if (!children)
        return nullptr;
    tree_node* node = tree_node_new(name, nullptr);
    // Until tree_node_set_children succeeds the children are not part of node, so both have to be
    // freed.
    if (!node || tree_node_set_children(node, children) != hek_err::OK) {
        tree_free(children);
        tree_free(node);
        return nullptr;
    }
    return node;
}

// The result is the last argument of the next call, so a loop such as the one in descs_node can
// append children without an appender of its own. An invalid last counts as none; with no node
// either, the result is null.
tree_node* tree_link_node(tree_node* last, tree_node* parent, tree_node* node)
{
    tree_child_appender out{parent, valid(last) ? last : nullptr};
    if (!out.last && !node)
        return nullptr;
    out.add_node(node);
    return out.last;
}

QString tree_node_qstring(const tree_node* node) { return QString::fromUtf8(tree_node_value(node)); }

// The limit counts UTF-8 bytes, not characters, so a Cyrillic letter uses two of them. An empty
// result means that the key cannot be saved.
QByteArray tree_map_key_name(const QString& key)
{
    const QByteArray name = key.simplified().toUtf8();
    if (name.size() > MAP_TEXT_MAX || !tree_name_valid(name.constData(), size_t(name.size())))
        return {};
    return name;
}

tree_node* tree_nodes_from_string_map(const QMap<QString, QString>& map, bool trim, bool simplify)
{
    // A chain of siblings without a parent, in the map's key order; null when no entry qualifies.
    // simplify takes precedence over trim.
    tree_child_appender out = tree_child_appender::chain();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QByteArray name = tree_map_key_name(it.key());
        QString value = it.value();
        if (simplify)
            value = value.simplified();
        else if (trim)
            value = value.trimmed();
        // Measured after trimming and conversion, so a value of spaces alone is left out when
        // either option is set. Entries too long are skipped whole instead of being cut.
        QByteArray text = value.toUtf8();
        if (name.isEmpty() || text.isEmpty() || text.size() > MAP_TEXT_MAX)
            continue;
        out.add_node(tree_node_new(name.constData(), text.constData()));
    }
    return out.first;
}

void tree_node_read_string_map(const tree_node* node, QMap<QString, QString>& map)
{
    // Earlier entries are dropped. Of several children with the same name the last one wins.
    map.clear();
    for (tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (*tree_node_name(c))
            map.insert(QString::fromUtf8(tree_node_name(c)), QString::fromUtf8(tree_node_value(c)));
    }
}

namespace {

// A name that would not be saved again is left out here already, as an empty one is.
int read_saveable_map(const tree_node* node, QMap<QString, QString>& map, bool encoded)
{
    map.clear();
    int dropped = 0;
    for (tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const char* name = tree_node_name(c);
        if (!*name)
            continue;
        // Decoded before the checks, so these judge the real key and not its encoded spelling.
        const QString key = QString::fromUtf8(encoded ? percent_decoded(name) : QByteArray(name));
        if (key.isEmpty())
            continue;
        // Only names refused here are counted; empty ones are passed over silently. The test works
        // on the simplified key, but the map gets the key as it was read.
        if (tree_map_key_name(key).isEmpty()) {
            ++dropped;
            continue;
        }
        map.insert(key, QString::fromUtf8(tree_node_value(c)));
    }
    return dropped;
}

}  // namespace

int tree_node_read_saveable_map(const tree_node* node, QMap<QString, QString>& map)
{
    return read_saveable_map(node, map, false);
}

int tree_node_read_encoded_map(QMap<QString, QString>& map, const tree_node* node)
{
    return read_saveable_map(node, map, true);
}

// Adds to the map without clearing it. The pointers lead into the tree and hold only while its
// nodes exist; for a repeated name the last child stays.
void tree_node_index_children(const tree_node* node, QMap<QString, tree_node*>& map)
{
    for (tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (*tree_node_name(c))
            map.insert(QString::fromUtf8(tree_node_name(c)), c);
    }
}
