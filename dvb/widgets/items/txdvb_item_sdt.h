#pragma once

#include "dvb/widgets/items/txdvb_item_xdesc.h"

// The SDT descriptor loop of a programme (txdvb_type_sdt, context 16), made by the programme row.
class txdvb_item_sdt : public txdvb_item_xdesc_parent
{
public:
    explicit txdvb_item_sdt(const txdvb_tree_context* context);

    void update_caption() override;
    void on_reset() override;
};
