#pragma once

#include <QList>

#include <cstdint>

#include "analysis/model/s_program_params.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

// The entries that the list-image readers make take the multiplexer tree's row types
// (dvb/model/tree_row_types.h), so a drop side serves them and the multiplexer's rows alike.

// What a drop reads back from a programme entry (txdvb_type_program). The rows stay the entry's.
class txdvb_image_programme
{
public:
    virtual ~txdvb_image_programme() = default;

    virtual s_program_params image_params() const = 0;
    // Each in loop order.
    virtual QList<txdvb_item_xdesc*> image_pmt_descriptors() const = 0;
    virtual QList<txdvb_item_xdesc*> image_sdt_descriptors() const = 0;
    // Stream entries (txmuxer_type_stream).
    virtual QList<txdvb_item*> image_streams() const = 0;
};

// What a drop reads back from a stream entry (txmuxer_type_stream); its descriptors are its
// children.
class txdvb_image_stream
{
public:
    virtual ~txdvb_image_stream() = default;

    virtual s_stream_params image_params() const = 0;
    virtual QList<txdvb_item_xdesc*> image_descriptors() const = 0;
};

// What a drop reads back from an unmapped-PID pair entry (txmuxer_type_expair).
class txdvb_image_pair
{
public:
    virtual ~txdvb_image_pair() = default;

    virtual s_ex_pidpair image_params() const = 0;
};

// The reading side of an entry of the matching type, or null.
const txdvb_image_programme* txdvb_image_programme_of(const QTreeWidgetItem* entry);
const txdvb_image_stream* txdvb_image_stream_of(const QTreeWidgetItem* entry);
const txdvb_image_pair* txdvb_image_pair_of(const QTreeWidgetItem* entry);

// Makes the entries of the readers. The tree that reads an image passes the factory of its own
// rows; the default one makes the entries below, which a drop copies into its own items.
class txdvb_image_entry_factory
{
public:
    virtual ~txdvb_image_entry_factory() = default;

    // Each takes the rows handed to it, whatever it returns; every entry it returns implements
    // the reading side of its type.
    virtual txdvb_item* new_programme(const s_program_params& params,
                                      const txdvb_tree_context* context,
                                      const QList<txdvb_item_xdesc*>& pmt_descriptors,
                                      const QList<txdvb_item_xdesc*>& sdt_descriptors,
                                      const QList<txdvb_item*>& streams) const = 0;
    virtual txdvb_item* new_stream(const s_stream_params& params, const txdvb_tree_context* context,
                                   const QList<txdvb_item_xdesc*>& descriptors) const = 0;
    virtual txdvb_item* new_pair(const s_ex_pidpair& params,
                                 const txdvb_tree_context* context) const = 0;
};

const txdvb_image_entry_factory& txdvb_image_default_factory();

// A row below a programme entry: its SDT or PMT descriptor loop, or its stream list.
class txdvb_image_loop_item : public txdvb_item_xdesc_parent
{
public:
    txdvb_image_loop_item(int type, int desc_context, const txdvb_tree_context* context);

    void update_caption() override;
};

// A programme of an image: the record, and below it the SDT loop, the PMT loop and the
// stream list, in the multiplexer's order.
class txdvb_image_programme_entry : public txdvb_item_program_base, public txdvb_image_programme
{
public:
    txdvb_image_programme_entry(const s_program_params& params, const txdvb_tree_context* context);

    txdvb_item_xdesc_parent* sdt_loop() const { return sdt_item(); }
    txdvb_item_xdesc_parent* pmt_loop() const { return m_pmt; }
    txdvb_item* stream_parent() const { return m_streams; }

    int input_index() const override { return m_params.in; }
    bool is_scrambled() const override;
    uint16_t programme_number() const override { return m_params.pn; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const override;
    void update_caption() override;

    s_program_params image_params() const override { return m_params; }
    QList<txdvb_item_xdesc*> image_pmt_descriptors() const override;
    QList<txdvb_item_xdesc*> image_sdt_descriptors() const override;
    QList<txdvb_item*> image_streams() const override;

private:
    s_program_params m_params;
    txdvb_image_loop_item* m_pmt;
    txdvb_image_loop_item* m_streams;
};

// An elementary stream of an image; its descriptors are its children.
class txdvb_image_stream_entry : public txdvb_item_xdesc_parent, public txdvb_image_stream
{
public:
    txdvb_image_stream_entry(const s_stream_params& params, const txdvb_tree_context* context);

    void update_caption() override;

    s_stream_params image_params() const override { return m_params; }
    QList<txdvb_item_xdesc*> image_descriptors() const override;

private:
    s_stream_params m_params;
};

// An unmapped-PID pair of an image.
class txdvb_image_pair_entry : public txdvb_item, public txdvb_image_pair
{
public:
    txdvb_image_pair_entry(const s_ex_pidpair& params, const txdvb_tree_context* context);

    void update_caption() override;

    s_ex_pidpair image_params() const override { return m_params; }

private:
    s_ex_pidpair m_params;
};
