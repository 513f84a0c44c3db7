#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/error_codes.h"

struct byte_stream;

// The tree-text format: a tree of named nodes, each holding a value or children, written as
//   name=value            bare value (backslashes doubled)
//   name='va lue\n'       quoted value with escapes
//   name='\FF\41'         hexadecimal form of a value that is not UTF-8
//   name=;                no value
//   name={ ... }          children
// with '#' comments. Nodes are heap records freed as a whole tree; names and values are copied.

constexpr uint32_t TREE_NODE_MAGIC = 0x4A7F0912u;

struct tree_node {
    uint32_t magic;    // TREE_NODE_MAGIC while alive, 0 once freed
    uint32_t storage;  // private: which texts share the record's allocation
    char* name;        // never empty
    char* value;       // null when the node has none; never empty
    tree_node* next;
    tree_node* child;
    void* block;       // private: the reader's shared allocation holding the record, if any
};

// Longest name or value stored or written, in bytes.
constexpr size_t TREE_TEXT_MAX = 4096;
// Bytes that tree_node_new_hex turns into text.
constexpr size_t TREE_HEX_MAX_BYTES = 2047;
// Brace levels the reader follows; deeper text is refused as an unterminated brace.
constexpr int TREE_MAX_DEPTH = 256;

// Write flags.
constexpr int TREE_WRITE_CRLF = 1;       // lines end in CR LF instead of LF
constexpr int TREE_WRITE_BOM = 2;        // the text begins with EF BB BF
constexpr int TREE_WRITE_NUL = 4;        // a NUL byte follows the text
constexpr int TREE_WRITE_NO_INDENT = 8;  // no blank per level

// Whether the bytes can name a node that tree_write writes: not empty, no NUL, no separator.
bool tree_name_valid(const char* name, size_t length);

// Creating, linking, freeing.
tree_node* tree_node_new(const char* name, const char* value);
// The same with the lengths known (without the NUL; 0 for no value): a save makes tens of
// thousands of nodes, most of them from names and numbers whose lengths the caller has.
tree_node* tree_node_new_sized(const char* name, size_t name_len, const char* value, size_t value_len);
tree_node* tree_node_new_hex(const char* name, const void* bytes, size_t count);
int tree_node_set_children(tree_node* parent, tree_node* node);
int tree_node_set_next(tree_node* node, tree_node* next);
tree_node* tree_node_new_next(tree_node* node, const char* name, const char* value);
tree_node* tree_node_new_child(tree_node* node, const char* name, const char* value);
void tree_node_free(tree_node* node);
void tree_free(tree_node* node);

// Reading; invalid or missing nodes read as "", none or 0.
const char* tree_node_name(const tree_node* node);
const char* tree_node_value(const tree_node* node);
tree_node* tree_node_next(const tree_node* node);
tree_node* tree_node_child(const tree_node* node);
tree_node* tree_node_last(tree_node* node);
tree_node* tree_node_last_child(const tree_node* node);
int32_t tree_node_int(const tree_node* node);
int32_t tree_node_dec_or_hex(const tree_node* node);
size_t tree_node_bytes(const tree_node* node, void* buf, size_t size);
tree_node* tree_node_find_child(const tree_node* node, const char* name);
// True for a node of that name; false for none.
bool tree_node_is(const tree_node* node, const char* name);
const char* tree_node_child_value(const tree_node* node, const char* name);

// Changing and copying.
void tree_node_rename(tree_node* node, const char* name);
int tree_node_put_child(tree_node* parent, tree_node* node);
int tree_node_put_value(tree_node* parent, const char* name, const char* value);
// True when a child of that name was unlinked and freed.
bool tree_node_remove_child(tree_node* parent, const char* name);
tree_node* tree_node_copy_child(const tree_node* node, const char* name);
tree_node* tree_copy(const tree_node* node);
tree_node* tree_node_copy(const tree_node* node);

// Text form. tree_write returns 0, a code, or hek_err::TREE_TEXT_CUT after a complete text in
// which something was cut. tree_read leaves the stream just after the last byte it used; on
// failure every node is freed and *first stays null. *cut (optional) tells whether a name or
// value longer than TREE_TEXT_MAX bytes was cut while reading.
int tree_write(const tree_node* first, byte_stream* stream, int flags);
int tree_read(byte_stream* stream, tree_node** first, bool* cut = nullptr);
int tree_parse_text(const char* text, tree_node** first, bool* cut = nullptr);
// A new malloc'd NUL-terminated text (length without the NUL), or null when the tree does not
// write or the text is empty. *code (optional) receives tree_write's result, so a cut is seen.
char* tree_to_text(const tree_node* first, int flags, size_t* length, int* code = nullptr);
// The text (never with the NUL flag's byte) handed to `use` while it lasts, in a buffer the
// calling thread keeps for its next text: for text that is packed or sent at once. `use` is
// not called when the tree does not write or the text is empty. Returns tree_write's result.
int tree_with_text(const tree_node* first, int flags, const std::function<void(const char*, size_t)>& use);
