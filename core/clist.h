#pragma once

#include <cstdint>

struct byte_stream;
struct tree_node;

// A checked doubly linked list of records. A list is handed around as its first item; the
// list does not know its data's type, so callers pass the operations that free, write or read it.

constexpr uint32_t CLIST_ITEM_MAGIC = 0x295FDA74u;

struct clist_item {
    uint32_t magic;
    clist_item* prev;
    clist_item* next;
    void* data;
};

// Passed to the per-item callbacks of clist_write and clist_read.
struct clist_io {
    uint32_t count;      // set by the callback: bytes written or read for this item
    void* user;          // passed through
    byte_stream* stream;
    int user_value;      // passed through
    void* data;          // writing: the item's data; reading: set to the new record
};

using clist_free_fn = int (*)(void* data);
using clist_io_fn = int (*)(clist_io* io);
using clist_node_fn = tree_node* (*)(void* data, int user_value);

// A new unlinked item; a size above 0 also allocates an uninitialised data block of that size,
// released with std::free.
int clist_item_new(clist_item** out, uint32_t data_size);
int clist_insert_after(clist_item* item, clist_item* new_item);
// Links item (with its followers) after the list's last item; ignored for an invalid item, one
// that already has a previous item, or one whose chain holds that last item.
void clist_append(clist_item* list, clist_item* item);
clist_item* clist_last(clist_item* item);
clist_item* clist_next(const clist_item* item);
void* clist_item_data(const clist_item* item);
int clist_item_set_data(clist_item* item, void* data, clist_free_fn free_data);
int clist_free(clist_item* item, clist_free_fn free_data);
int clist_count(const clist_item* item);

tree_node* clist_to_tree(clist_item* list, clist_node_fn make_node, int user_value);
int clist_write(clist_item* list, byte_stream* stream, clist_io_fn write_item, uint32_t* total,
                void* user, int user_value);
int clist_write_size(clist_item* list, clist_io_fn write_item, uint32_t* total, void* user,
                     int user_value);
int clist_read(clist_item** list, byte_stream* stream, clist_io_fn read_item,
               clist_free_fn free_data, uint32_t byte_count, void* user, int user_value);
