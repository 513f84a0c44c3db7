/*
 * Keeps records in a heap-allocated doubly linked list and moves whole lists to and from byte
 * streams or into a tree of nodes. The list treats record data as opaque: reading, writing,
 * converting and freeing it go through callbacks, with clist_io carrying the stream and the byte
 * count for one record. Items are checked by their magic before their links are followed, so a
 * broken item ends an operation with an error, null or 0. An item in the middle of a list may
 * stand for the part from there onwards, since most walks go forward only.
 */
#include "core/clist.h"

#include <cstdlib>

#include "core/byte_stream.h"
#include "core/error_codes.h"
#include "core/tree_text.h"

namespace {

// Null counts as invalid, so callers need no separate null test before reading a field.
bool valid(const clist_item* item) { return item && item->magic == CLIST_ITEM_MAGIC; }

}  // namespace

int clist_item_new(clist_item** out, uint32_t data_size)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    // Zeroed memory gives the new item null links and null data, which clist_insert_after and
    // clist_append rely on.
    auto* item = static_cast<clist_item*>(std::calloc(1, sizeof(clist_item)));
    if (!item)
        return hek_err::OUT_OF_MEMORY;
    if (data_size > 0) {
        item->data = std::malloc(data_size);
        if (!item->data) {
            std::free(item);
            return hek_err::OUT_OF_MEMORY;
        }
    }
    item->magic = CLIST_ITEM_MAGIC;
    *out = item;
    return hek_err::OK;
}

int clist_insert_after(clist_item* item, clist_item* new_item)
{
    if (!item || !new_item || item == new_item)
        return hek_err::BAD_ARGUMENT;
    if (!valid(item) || !valid(new_item))
        return hek_err::LIST_BROKEN_ITEM;
    // Only a wholly unlinked item may go in here; a chain is joined with clist_append instead.
    if (new_item->prev || new_item->next)
        return hek_err::BAD_ARGUMENT;
    new_item->prev = item;
    // The old follower must be saved in new_item before item->next is overwritten, or the rest of
    // the list would be lost.
    new_item->next = item->next;
    if (item->next)
        item->next->prev = new_item;
    item->next = new_item;
    return hek_err::OK;
}

void clist_append(clist_item* list, clist_item* item)
{
    if (!valid(item) || item->prev)
        return;
    clist_item* last = clist_last(list);
    if (!last)
        return;
    // Linking a chain after an item of its own would make a ring.
    for (clist_item* i = item; i; i = i->next) {
        if (i == last || !valid(i))
            return;
    }
    last->next = item;
    item->prev = last;
}

clist_item* clist_last(clist_item* item)
{
    if (!valid(item))
        return nullptr;
    // Each follower is checked before its own next is read; one broken item makes the result null
    // rather than the last good item.
    while (item->next) {
        item = item->next;
        if (!valid(item))
            return nullptr;
    }
    return item;
}

clist_item* clist_next(const clist_item* item) { return valid(item) ? item->next : nullptr; }

void* clist_item_data(const clist_item* item) { return valid(item) ? item->data : nullptr; }

int clist_item_set_data(clist_item* item, void* data, clist_free_fn free_data)
{
    if (!valid(item))
        return hek_err::BAD_ARGUMENT;
    // Setting the same pointer again must not free it. When the callback fails, the old data stays
    // attached; without a callback the old pointer is simply replaced.
    if (item->data && free_data && item->data != data) {
        int rc = free_data(item->data);
        if (rc != hek_err::OK)
            return rc;
    }
    item->data = data;
    return hek_err::OK;
}

// Frees from item to the end and leaves its predecessors alive. Without free_data the records
// themselves are not released and remain the caller's concern.
int clist_free(clist_item* item, clist_free_fn free_data)
{
    if (!valid(item))
        return hek_err::BAD_ARGUMENT;
    clist_item* first = item;
    while (item) {
        if (!valid(item))
            return hek_err::BAD_ARGUMENT;
        if (free_data && item->data) {
            int rc = free_data(item->data);
            if (rc != hek_err::OK) {
                // The failing item and its followers survive as a shorter list, so the link to its
                // freed predecessor has to go.
                if (item != first)
                    item->prev = nullptr;  // its predecessors are gone
                return rc;
            }
            item->data = nullptr;
        }
        // When freeing starts inside a list, the part that stays must end before the first freed
        // item.
        if (item == first && item->prev)
            item->prev->next = nullptr;
        clist_item* next = item->next;
        item->magic = 0;
        std::free(item);
        item = next;
    }
    return hek_err::OK;
}

int clist_count(const clist_item* item)
{
    int n = 0;
    for (; item; item = item->next) {
        // A broken item gives 0, not the count reached so far.
        if (!valid(item))
            return 0;
        ++n;
    }
    return n;
}

tree_node* clist_to_tree(clist_item* list, clist_node_fn make_node, int user_value)
{
    if (!valid(list) || !make_node)
        return nullptr;
    tree_node* first = nullptr;
    tree_node* last = nullptr;
    for (clist_item* item = list; item; item = item->next) {
        if (!valid(item)) {
            tree_free(first);
            return nullptr;
        }
        // Items without data, and those for which make_node returns null, add no node and do not
        // stop the conversion.
        if (!item->data)
            continue;
        tree_node* node = make_node(item->data, user_value);
        if (!node)
            continue;
        if (!first) {
            if (node->magic != TREE_NODE_MAGIC)
                return nullptr;
            first = node;
        } else if (tree_node_set_next(last, node) != hek_err::OK) {
            tree_free(first);
            return nullptr;
        }
        last = tree_node_last(node);
    }
    return first;
}

int clist_write(clist_item* list, byte_stream* stream, clist_io_fn write_item, uint32_t* total,
                void* user, int user_value)
{
    if (total)
        *total = 0;
    if (!list || !stream || !write_item)
        return hek_err::BAD_ARGUMENT;
    uint32_t sum = 0;
    for (clist_item* item = list; item; item = item->next) {
        if (!valid(item))
            return hek_err::BAD_ARGUMENT;
        clist_io io{0, user, stream, user_value, item->data};
        int rc = write_item(&io);
        if (rc != hek_err::OK)
            return rc;
        sum += io.count;
        // Updated after each item, so after a failure it holds the bytes of the items that were
        // written completely.
        if (total)
            *total = sum;
    }
    return hek_err::OK;
}

// Runs the real write callbacks against a counting stream, so the size follows the same code as
// the output. The total is summed from the counts the callbacks report in io.count.
int clist_write_size(clist_item* list, clist_io_fn write_item, uint32_t* total, void* user,
                     int user_value)
{
    if (total)
        *total = 0;
    byte_stream* counter = bstream_new_counter();
    if (!counter)
        return hek_err::UNSPECIFIED;
    int rc = clist_write(list, counter, write_item, total, user, user_value);
    bstream_free(counter);
    return rc;
}

int clist_read(clist_item** list, byte_stream* stream, clist_io_fn read_item,
               clist_free_fn free_data, uint32_t byte_count, void* user, int user_value)
{
    if (list)
        *list = nullptr;
    if (!stream || !list || !read_item || byte_count == 0)
        return hek_err::BAD_ARGUMENT;
    clist_item* first = nullptr;
    clist_item* last = nullptr;
    // Wider than byte_count, so a large count from the callback cannot wrap the sum and hide an
    // overrun.
    uint64_t sum = 0;
    auto fail = [&](int rc) {
        if (first)
            clist_free(first, free_data);
        return rc;
    };
    while (sum < byte_count) {
        clist_io io{0, user, stream, user_value, nullptr};
        int rc = read_item(&io);
        // A record of 0 bytes would never advance the sum and the loop would not end, so it is an
        // error. Its data is not in the list yet and must be freed separately.
        if (rc != hek_err::OK || io.count == 0) {
            if (io.data && free_data)
                free_data(io.data);
            return fail(rc != hek_err::OK ? rc : hek_err::LIST_EMPTY_ITEM);
        }
        clist_item* item = nullptr;
        rc = clist_item_new(&item, 0);
        if (rc != hek_err::OK) {
            if (io.data && free_data)
                free_data(io.data);
            return fail(rc);
        }
        item->data = io.data;
        if (last)
            clist_insert_after(last, item);
        else
            first = item;
        last = item;
        sum += io.count;
    }
    // Records must fill byte_count exactly: with 10 bytes and records of 4, the sums are 4, 8 and
    // 12, so the whole list is freed and LIST_OVERRUN returned.
    if (sum > byte_count)
        return fail(hek_err::LIST_OVERRUN);
    *list = first;
    return hek_err::OK;
}
