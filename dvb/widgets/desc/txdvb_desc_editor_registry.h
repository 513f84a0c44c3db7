#pragma once

#include <QList>

#include <cstdint>

class txdvb_desc;
class txdvb_desc_editor_widget;
class txdvb_item;
struct txdvb_tree_context;

// The widgets of one registered descriptor tag: its structure editor and the detail rows the
// SI trees show below its descriptor rows. The tag's class and description are the byte
// library's (txdvb_desc_registry.h).
struct txdvb_desc_editor_type
{
    txdvb_desc_editor_widget* (*create_editor)(int output_flag, int context, int input_count,
                                               txdvb_item* owner) = nullptr;
    // Null for a tag without detail rows.
    QList<txdvb_item*> (*detail_items)(const txdvb_desc& desc,
                                       const txdvb_tree_context& context) = nullptr;
};

// Adds the record of a tag before the registry is first used (the registry's own list calls it
// once per tag; tests add their own). Refused, with false, once the registry is built, for a
// tag already there or for a record without an editor.
bool txdvb_desc_editor_register(uint8_t tag, const txdvb_desc_editor_type& type);

// The tag's structure editor; null for a tag without one.
txdvb_desc_editor_widget* txdvb_desc_editor_create(uint8_t tag, int output_flag, int context,
                                                   int input_count, txdvb_item* owner);
// New detail rows of a descriptor of a registered class that has details, owned by the caller;
// none for any other descriptor, for null, or for a tag without a row maker.
QList<txdvb_item*> txdvb_desc_detail_items(const txdvb_desc* desc,
                                           const txdvb_tree_context& context);
