// Tree-text reader on arbitrary bytes. Besides sanitizer findings it checks that the in-place
// reader and the byte-at-a-time reader agree, and that what was read writes and reads back to
// the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/byte_stream.h"
#include "core/tree_text.h"

namespace {

// Parses each input twice from a memory stream, once directly and once with the stream's read
// callback swapped for a forwarder, and traps unless code, end position and written text agree.
// The forwarder finds the real callback through this global, which read_tree sets before parsing.
// The first run's text must then survive another parse and write unchanged.
uint32_t (*g_memory_read)(byte_stream*, void*, uint32_t, int*) = nullptr;

uint32_t opaque_read(byte_stream* s, void* buf, uint32_t len, int* code)
{
    return g_memory_read(s, buf, len, code);
}

int read_tree(const uint8_t* data, size_t size, bool opaque, tree_node** tree, int* position)
{
    byte_stream* s = bstream_new_memory(data, uint32_t(size), false);
    if (opaque) {
        g_memory_read = s->read;
        s->read = opaque_read;
    }
    // Bytes the parser pushed back count as unread, so they are taken off the position, which must
    // be read before the stream is freed.
    int rc = tree_read(s, tree);
    *position = bstream_size(s) - int(s->pushback_count);
    bstream_free(s);
    return rc;
}

char* text_of(const tree_node* tree, size_t* len)
{
    // Starts as a failure, so a writer that returns text without setting the code traps too.
    int code = -1;
    char* text = tree_to_text(tree, TREE_WRITE_CRLF, len, &code);
    if (!text || code != 0)
        __builtin_trap();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    tree_node* fast = nullptr;
    tree_node* slow = nullptr;
    int fast_pos = 0;
    int slow_pos = 0;
    int rc = read_tree(data, size, false, &fast, &fast_pos);
    int rc_slow = read_tree(data, size, true, &slow, &slow_pos);
    // A tree must exist exactly when the code is 0; a failure that leaves a partial tree traps.
    if (rc != rc_slow || fast_pos != slow_pos || (rc == 0) != (fast != nullptr))
        __builtin_trap();
    if (rc == 0) {
        size_t len = 0;
        size_t len_slow = 0;
        char* text = text_of(fast, &len);
        char* text_slow = text_of(slow, &len_slow);
        if (len != len_slow || std::memcmp(text, text_slow, len) != 0)
            __builtin_trap();
        tree_node* again = nullptr;
        if (tree_parse_text(text, &again) != 0)
            __builtin_trap();
        size_t len2 = 0;
        char* text2 = text_of(again, &len2);
        if (len2 != len || std::memcmp(text, text2, len) != 0)
            __builtin_trap();
        std::free(text2);
        std::free(text_slow);
        std::free(text);
        tree_free(again);
    }
    tree_free(fast);
    tree_free(slow);
    return 0;
}
