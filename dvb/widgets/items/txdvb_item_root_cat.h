#pragma once

#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

struct svc_cat;
struct svc_list;
struct svc_tot;

// The CAT (txdvb_type_root_cat, context 4): its version and descriptor rows.
class txdvb_item_root_cat : public txdvb_item_xdesc_parent
{
public:
    explicit txdvb_item_root_cat(const txdvb_tree_context* context);

    // A CAT row of the list's CAT record; null when the list or the record is not one.
    static txdvb_item_root_cat* create(const svc_list* list, const txdvb_tree_context* context);
    // A new record (svc_cat_free) with the current version, or the next one when asked; the
    // row's own version stays. Null when memory runs out.
    svc_cat* cat_record(bool next) const;
    // The CA PIDs of the descriptors and the CAT itself (PID 1), on the output side under
    // input -1.
    void collect_pids(Baudrates::BaudUnitsMap& units);

    void update_caption() override;
    void on_reset() override;
};

// The TOT (txdvb_type_root_tot, context 32): its descriptor rows; the time is not kept.
class txdvb_item_root_tot : public txdvb_item_xdesc_parent
{
public:
    txdvb_item_root_tot(const svc_tot* record, const txdvb_tree_context* context);

    void update_caption() override;
};

// The input a table row's own unit is measured on: -1 on the output side.
int txdvb_item_table_unit_input(const txdvb_item* row);
