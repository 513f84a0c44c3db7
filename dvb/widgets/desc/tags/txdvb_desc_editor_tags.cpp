/*
 * Fills the descriptor editor registry with the built-in records, pairing a descriptor tag with a
 * function that creates its structure editor and, for most tags, with a function that makes its
 * detail rows. The creators share one signature that ends in the owner row: plain editors go
 * through a template that drops the owner, while the logical channel editor has a creator of its
 * own that passes it on. The records go in through the same public add function that other callers
 * use.
 */
#include "dvb/widgets/desc/tags/txdvb_desc_editor_tags.h"

#include "core/dvb_tag.h"
#include "dvb/widgets/desc/tags/txdvb_delivery_editors.h"
#include "dvb/widgets/desc/tags/txdvb_desc09_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc0A_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc40_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc48_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc49_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc58_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc5D_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc83_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc_rows.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"

namespace {

// E must be constructible from the three ints alone. The fourth parameter stays unnamed, yet it
// has to be there for the address of the instance to fit create_editor.
template <typename E>
txdvb_desc_editor_widget* make_editor(int output_flag, int context, int input_count, txdvb_item*)
{
    return new E(output_flag, context, input_count);
}

// The logical channel editor picks programmes from the tree of the row owning the descriptor.
txdvb_desc_editor_widget* make_lcn_editor(int output_flag, int context, int input_count,
                                          txdvb_item* owner)
{
    return new txdvb_desc83_editor_widget(output_flag, context, input_count, owner);
}

}  // namespace

// List a tag once only: a second record for it is refused, and the result is not looked at here,
// so the first record would stand.
void txdvb_desc_register_builtin_editors()
{
    txdvb_desc_editor_register(dvb_tag::ca,
                               {make_editor<txdvb_desc09_editor_widget>, txdesc09_detail_items});
    txdvb_desc_editor_register(dvb_tag::iso_639_language,
                               {make_editor<txdvb_desc0A_editor_widget>, txdesc0A_detail_items});
    txdvb_desc_editor_register(dvb_tag::network_name,
                               {make_editor<txdvb_desc40_editor_widget>, txdesc40_detail_items});
    txdvb_desc_editor_register(dvb_tag::satellite_delivery_system,
                               {make_editor<txdvb_desc43_editor_widget>, txdesc43_detail_items});
    txdvb_desc_editor_register(dvb_tag::cable_delivery_system,
                               {make_editor<txdvb_desc44_editor_widget>, txdesc44_detail_items});
    // With a null row maker txdvb_desc_detail_items answers an empty list for this tag, while its
    // editor still works.
    txdvb_desc_editor_register(dvb_tag::service,
                               {make_editor<txdvb_desc48_editor_widget>, nullptr});
    txdvb_desc_editor_register(dvb_tag::country_availability,
                               {make_editor<txdvb_desc49_editor>, txdesc49_detail_items});
    txdvb_desc_editor_register(dvb_tag::local_time_offset,
                               {make_editor<txdvb_desc58_editor>, txdesc58_detail_items});
    txdvb_desc_editor_register(dvb_tag::terrestrial_delivery_system,
                               {make_editor<txdvb_desc5A_editor_widget>, txdesc5A_detail_items});
    txdvb_desc_editor_register(dvb_tag::multilingual_service_name,
                               {make_editor<txdvb_desc5D_editor>, txdesc5D_detail_items});
    txdvb_desc_editor_register(dvb_tag::private_data_specifier,
                               {make_editor<txdvb_desc5F_editor_widget>, txdesc5F_detail_items});
    txdvb_desc_editor_register(dvb_tag::logical_channel, {make_lcn_editor, nullptr});
}
