#include "dvb/desc/tags/txdvb_desc_tags.h"

#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/desc/tags/txdvb_delivery_editors.h"
#include "dvb/desc/txdvb_desc_registry.h"

namespace {

template <typename D>
txdvb_desc* make_desc()
{
    return new D;
}

template <typename E>
txdvb_desc_editor_widget* make_editor(int output_flag, int context, int input_count, txdvb_item*)
{
    return new E(output_flag, context, input_count);
}

}  // namespace

void txdvb_desc_register_builtin_tags()
{
    txdvb_desc_register(0x43, {make_desc<txdesc43>, make_editor<txdvb_desc43_editor_widget>,
                               txdesc43_description});
    txdvb_desc_register(0x44, {make_desc<txdesc44>, make_editor<txdvb_desc44_editor_widget>,
                               txdesc44_description});
    txdvb_desc_register(0x5A, {make_desc<txdesc5A>, make_editor<txdvb_desc5A_editor_widget>,
                               txdesc5A_description});
}
