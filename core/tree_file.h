#pragma once

#include <QMap>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/gzip_mem.h"
#include "core/tree_text.h"

// Trees as compressed buffers and files, and nodes built from and read into Qt values. Between
// Qt strings and node texts the conversion is UTF-8 both ways.

// Translation context of the texts below.
#define TREE_FILE_TR_CONTEXT "tree_file"

// Largest tree file read (the gzip member's own limit is the same).
constexpr qint64 TREE_FILE_MAX_SIZE = 8 * 1024 * 1024;
constexpr qint64 TREE_FILE_MIN_SIZE = 3;

// The tree's text (without NUL) packed into one gzip member, malloc'd; null with *length 0 when
// the tree does not write or packing fails. *code (optional) gets tree_write's result, so a
// cut value (hek_err::TREE_TEXT_CUT) is seen although a buffer is returned. `level` as for
// gzip_compress.
uint8_t* tree_to_gzip(const tree_node* first, int flags, size_t* length, int* code = nullptr,
                      int level = GZIP_LEVEL_BEST);
// 0 and the tree; hek_err::NO_UNPACK for a member that does not unpack, or the parser's code.
// *cut (optional): a name or value longer than TREE_TEXT_MAX bytes was cut while reading.
int tree_from_gzip(const void* data, size_t length, tree_node** first, bool* cut = nullptr);

// Saves the tree compressed, with BOM and CR LF lines. The file is replaced only once the whole
// new content is on disk: a failed save leaves the old file as it was. On failure `error` gets
// the user's text. hek_err::TREE_TEXT_CUT: the file was saved, but a value longer than
// TREE_TEXT_MAX bytes was cut.
int tree_save_file(const tree_node* first, const QString& path, QString& error);
// Loads a compressed or plain tree file of 3 bytes to 8 MB. On failure *first stays null.
// *cut (optional): the tree loaded, but a name or value longer than TREE_TEXT_MAX was cut.
int tree_load_file(const QString& path, tree_node** first, QString& error, bool* cut = nullptr);
// What the user is told, once, when tree_load_file reported a cut value.
QString tree_file_cut_on_load_text(const QString& path);
// What the user is told, once, when a loaded file's map entries were left out for their names.
QString tree_file_names_dropped_on_load_text(const QString& path, int count);

// Nodes from Qt values; null when the name is empty.
tree_node* tree_node_new_qstring(const QString& text, const char* name);
tree_node* tree_node_new_int(int32_t value, const char* name);
// Lower-case digits in the given base (2 to 36); base 16 is written with "0x" in front.
tree_node* tree_node_new_number(uint32_t value, const char* name, int base);
tree_node* tree_node_new_string_map(const char* name, const QMap<QString, QString>& map,
                                    bool trim, bool simplify);

// Builds a chain one node at a time: after `last`, else as `parent`'s children, else the node
// is freed. Returns the new last node.
tree_node* tree_link_node(tree_node* last, tree_node* parent, tree_node* node);
QString tree_node_qstring(const tree_node* node);
// The node name a string map's key is saved under: the key with its white space simplified, as
// UTF-8; empty when that cannot name a node (empty, a NUL or a separator, over 4095 bytes).
// Such an entry is left out wherever a map is saved or read back, so one key can never fail
// the save of a whole tree.
QByteArray tree_map_key_name(const QString& key);
tree_node* tree_nodes_from_string_map(const QMap<QString, QString>& map, bool trim,
                                      bool simplify);
void tree_node_read_string_map(const tree_node* node, QMap<QString, QString>& map);
// As tree_node_read_string_map for a map that is saved again: a child whose name
// tree_map_key_name refuses is left out. Returns how many were left out.
int tree_node_read_saveable_map(const tree_node* node, QMap<QString, QString>& map);
// As tree_node_read_saveable_map, with each child's name percent-decoded first.
int tree_node_read_encoded_map(QMap<QString, QString>& map, const tree_node* node);
void tree_node_index_children(const tree_node* node, QMap<QString, tree_node*>& map);
