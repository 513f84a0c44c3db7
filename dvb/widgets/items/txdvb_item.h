#pragma once

#include <cstdint>

#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/model/tree_row_types.h"
#include "gui_base/ttreewidget.h"

class txdvb_desc;
struct clist_item;
struct svc_desc;

// Where a row sits: how many inputs the device has, which one the row belongs to, and whether
// the tree shows an input (0) or what the device emits (1). A subtree carries one context.
struct txdvb_tree_context
{
    int32_t input_count = 1;
    int32_t input_index = 0;
    int32_t output_side = 0;
};

// Base of the rows of the source-stream and multiplexer trees and of the descriptor detail rows
// of every tree. Column 0 holds the HTML caption, column 1 the bitrate text; both are written
// with the tree's signals blocked, so only user edits reach the tree's change handling.
class txdvb_item : public ttreewidget_item
{
public:
    static constexpr int caption_column = 0;
    static constexpr int bitrate_column = 1;

    // A null context is the default {1, 0, 0}.
    txdvb_item(int type, const txdvb_tree_context* context);
    ~txdvb_item() override;

    // For the constructors of the rows this one makes.
    const txdvb_tree_context* tree_context() const { return &m_context; }

    // Rows that know their own source input answer it.
    virtual int input_index() const;
    virtual void update_caption() = 0;
    virtual void update_tooltip();
    // Empties the row's content before it is loaded again.
    virtual void on_reset();

    bool is_nit_actual() const;
    // The nearest descriptor row above, never this one.
    txdvb_item* owning_desc_item() const;
    // Depth-first from this row: the first descriptor row whose descriptor has the tag (and is
    // of a registered type, when asked), or its descriptor.
    txdvb_item* find_desc_item(uint8_t tag, bool native_only);
    txdvb_desc* find_desc(uint8_t tag, bool native_only);

    // A new record of a descriptor row's descriptor (svc_desc_free), or null.
    static svc_desc* desc_record(const QTreeWidgetItem* row);
    // A new list of the records of the descriptor rows among the children (svc_descs_free);
    // null when none could be made.
    static clist_item* desc_list_record(const QTreeWidgetItem* item);
    // The CA PID units of the descriptor rows among the children; the map is cleared first.
    static void collect_desc_pids(const QTreeWidgetItem* item, Baudrates::BaudUnitsMap& units);

    int32_t average_bitrate = -1;  // bit/s; -1 = none
    int32_t maximum_bitrate = -1;

private:
    txdvb_tree_context m_context;
};

// Subtree operations: with recurse set, every child first (in child order), the item last, so a
// parent caption that counts its children sees them final. Rows below that are not SI rows are
// skipped with their subtrees.
void ttreewidget_item_reset_bitrates(txdvb_item* item, bool recurse);
// With blank set, also empties the bitrate column.
void ttreewidget_item_clear_bitrates(txdvb_item* item, bool recurse, bool blank);
void ttreewidget_item_show_bitrates(txdvb_item* item, bool recurse);
void ttreewidget_item_update_captions(txdvb_item* item, bool recurse);
// Children completely first; then the item's bitrate text (when asked), caption and tooltip.
void ttreewidget_item_refresh(txdvb_item* item, bool recurse, bool bitrates);
