#include "dvb/desc/tags/txdvb_desc_tags.h"

#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/widgets/desc/tags/txdvb_desc09_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc0A_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc40_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc48_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc49_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc58_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc5D_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc83_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_delivery_editors.h"
#include "dvb/desc/txdesc48.h"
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

// The logical channel editor picks programmes from the tree of the row owning the descriptor.
txdvb_desc_editor_widget* make_lcn_editor(int output_flag, int context, int input_count,
                                          txdvb_item* owner)
{
    return new txdvb_desc83_editor_widget(output_flag, context, input_count, owner);
}

QString txdesc48_description()
{
    return QCoreApplication::translate(
        "txdesc48", "Содержит тип программы (сервиса), название программы и провайдера.<br>"
                    "Используется в SDT.");
}

}  // namespace

void txdvb_desc_register_builtin_tags()
{
    txdvb_desc_register(0x09, {make_desc<txdesc09>, make_editor<txdvb_desc09_editor_widget>,
                               txdesc09_description});
    txdvb_desc_register(0x0A, {make_desc<txdesc0A>, make_editor<txdvb_desc0A_editor_widget>,
                               txdesc0A_description});
    txdvb_desc_register(0x40, {make_desc<txdesc40>, make_editor<txdvb_desc40_editor_widget>,
                               txdesc40_description});
    txdvb_desc_register(0x43, {make_desc<txdesc43>, make_editor<txdvb_desc43_editor_widget>,
                               txdesc43_description});
    txdvb_desc_register(0x44, {make_desc<txdesc44>, make_editor<txdvb_desc44_editor_widget>,
                               txdesc44_description});
    txdvb_desc_register(0x48, {make_desc<txdesc48>, make_editor<txdvb_desc48_editor_widget>,
                               txdesc48_description});
    txdvb_desc_register(0x49, {make_desc<txdesc49>, make_editor<txdvb_desc49_editor>,
                               txdesc49_description});
    txdvb_desc_register(0x58, {make_desc<txdesc58>, make_editor<txdvb_desc58_editor>, txdesc58_description});
    txdvb_desc_register(0x5A, {make_desc<txdesc5A>, make_editor<txdvb_desc5A_editor_widget>,
                               txdesc5A_description});
    txdvb_desc_register(0x5D, {make_desc<txdesc5D>, make_editor<txdvb_desc5D_editor>, txdesc5D_description});
    txdvb_desc_register(0x5F, {make_desc<txdesc5F>, make_editor<txdvb_desc5F_editor_widget>,
                               txdesc5F_description});
    txdvb_desc_register(0x83, {make_desc<txdesc83>, make_lcn_editor, txdesc83_description});
}
