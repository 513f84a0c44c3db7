/*
 * Finds the widgets of a descriptor by its tag in one registry, a function-local static that is
 * constructed on first use and is given the built-in list. Lookups call the function pointers of
 * the record found and answer null or an empty list when there is none.
 */
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"

#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_tag_registry.h"
#include "dvb/widgets/desc/tags/txdvb_desc_editor_tags.h"

namespace {

txdvb_tag_registry<txdvb_desc_editor_type>& reg()
{
    static txdvb_tag_registry<txdvb_desc_editor_type> r(txdvb_desc_register_builtin_editors);
    return r;
}

}  // namespace

bool txdvb_desc_editor_register(uint8_t tag, const txdvb_desc_editor_type& type)
{
    if (!type.create_editor)
        return false;
    return reg().add(tag, type);
}

txdvb_desc_editor_widget* txdvb_desc_editor_create(uint8_t tag, int output_flag, int context,
                                                   int input_count, txdvb_item* owner)
{
    const txdvb_desc_editor_type* type = reg().find(tag);
    return type ? type->create_editor(output_flag, context, input_count, owner) : nullptr;
}

QList<txdvb_item*> txdvb_desc_detail_items(const txdvb_desc* desc,
                                           const txdvb_tree_context& context)
{
    // The null test must come first; row makers thus receive only native descriptors that have
    // details.
    if (!desc || !desc->is_native() || !desc->has_details())
        return {};
    const txdvb_desc_editor_type* type = reg().find(desc->tag());
    return type && type->detail_items ? type->detail_items(*desc, context) : QList<txdvb_item*>();
}
