#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class txdvb_desc;
class txdvb_item;
struct txdvb_tree_context;

// The detail rows the SI trees show below a descriptor row of a registered tag, one maker per
// tag (the editor registry carries them). Each answers new rows, owned by the caller, or none
// when the payload is not valid for its tag.
QList<txdvb_item*> txdesc09_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc0A_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc40_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc43_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc44_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc49_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc58_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc5A_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc5D_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);
QList<txdvb_item*> txdesc5F_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context);

// The caption of a delivery system descriptor's detail row; empty for another id or a payload
// that is not 11 bytes.
QString txdesc43_detail_caption(const uint8_t* payload, int length, int detail_id);
QString txdesc44_detail_caption(const uint8_t* payload, int length, int detail_id);
QString txdesc5A_detail_caption(const uint8_t* payload, int length, int detail_id);
