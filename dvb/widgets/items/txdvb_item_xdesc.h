#pragma once

#include <QList>
#include <QSet>

#include <cstdint>

#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/widgets/items/txdvb_item.h"

struct clist_item;
struct svc_cat;
struct svc_desc;
struct svc_service;
struct svc_tot;

// A row outside the SI rows that stands for one descriptor (the output tree's descriptor row,
// DescriptorType) implements it, so the detail rows below it find the descriptor they show.
class txdvb_descriptor_holder
{
public:
    virtual ~txdvb_descriptor_holder() = default;
    virtual txdvb_desc* held_descriptor() const = 0;
};

// One descriptor of a loop. The row owns its copy of the descriptor; a registered type shows
// its fields as detail rows below it.
class txdvb_item_xdesc : public txdvb_item
{
public:
    explicit txdvb_item_xdesc(const txdvb_tree_context* context);
    ~txdvb_item_xdesc() override;

    // A new row with a copy of the descriptor, which keeps its own context.
    static txdvb_item_xdesc* create(const txdvb_desc* desc, const txdvb_tree_context* context);
    // A row for a record of the service model, or null when the record makes no descriptor. On
    // the source side the descriptor's input is the tree's input, on the output side the
    // record's own.
    static txdvb_item_xdesc* create_from_record(const svc_desc* record, int desc_context,
                                                const txdvb_tree_context* context);

    txdvb_desc* descriptor() const { return m_desc; }
    // Holds a fresh copy of the descriptor (of its tag's class); the context of the descriptor
    // held before is kept. Rebuilds the detail rows; the caption is the caller's to refresh.
    void set_desc(const txdvb_desc* desc);
    void set_desc_context(int context);
    void set_desc_output_flag(int flag);
    // Rebuilds the detail rows; an expanded row that has details again stays expanded.
    void refresh_details();

    void update_caption() override;
    // The tool tip is built when a view asks for it (data()), not for each of a list's rows.
    void update_tooltip() override {}
    QVariant data(int column, int role) const override;

private:
    txdvb_desc* m_desc = nullptr;
};

// Base of the per-tag detail rows; each writes its own caption from descriptor().
class txdvb_item_xdesc_detail : public txdvb_item
{
public:
    txdvb_item_xdesc_detail(uint8_t tag, int kind, const txdvb_tree_context* context);

    // The descriptor of the row above that stands for one (a descriptor row, or the output
    // tree's descriptor row), when it is of a registered type with this row's tag.
    txdvb_desc* descriptor() const;
    uint8_t detail_tag() const { return m_tag; }
    int detail_kind() const { return m_kind; }

private:
    uint8_t m_tag;
    int32_t m_kind;
};

// Base of every row that owns a descriptor loop; its children are the loop's rows in order.
class txdvb_item_xdesc_parent : public txdvb_item
{
public:
    txdvb_item_xdesc_parent(int type, int desc_context, const txdvb_tree_context* context);

    int desc_context() const { return m_desc_context; }

    // Replaces the children by one row per record of the list.
    void add_desc_items(const clist_item* list);
    // Rows for the records up to the first item that holds no descriptor record; records that
    // make no descriptor are skipped.
    static QList<txdvb_item_xdesc*> desc_items_from_list(const clist_item* list, int desc_context,
                                                         const txdvb_tree_context* context);
    // The PIDs the loop's descriptors refer to (a CA_descriptor its CA_PID when usable).
    virtual void add_desc_pids(QSet<uint16_t>& pids) const;
    void collect_pids(Baudrates::BaudUnitsMap& units);

    // The table version a versioned loop (the CAT) keeps; 8 bits, stored as read.
    uint8_t version() const { return m_version; }
    void set_version(uint8_t version) { m_version = version; }

    // Reloads a CAT: children, bitrates and version cleared, then the record's version and
    // descriptors when it is one.
    void load_table(const svc_cat* record);
    // Reloads a TOT's descriptors (none without a valid record).
    void load_desc_loop(const svc_tot* record);
    // A new TOT record of the rows (svc_tot_free); null when memory runs out.
    svc_tot* desc_loop_record() const;
    // Reloads a programme's SDT descriptors.
    void load_service(const svc_service* record);

private:
    int32_t m_desc_context;
    uint8_t m_version = 0;
};

// The descriptor a row stands for: a descriptor row's own, a detail row's that of the
// descriptor row above; otherwise null.
txdvb_desc* txdvb_item_descriptor(const QTreeWidgetItem* item);
// At most one unit, on the CA detail row (the first child) of a CA_descriptor row, keyed
// (input, 0, PID): on the source side the CA_PID of the payload and the row's input, on the
// output side the PID and input the descriptor comes from. The map is cleared first.
void txdvb_item_ca_pid_unit(const txdvb_item_xdesc* row, Baudrates::BaudUnitsMap& units);
