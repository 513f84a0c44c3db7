#pragma once

#include <cstdint>

#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

struct clist_item;
struct svc_list;
struct svc_nit;
struct svc_transport;

// The network_id of a NIT (txdvb_type_nit_network_id).
class txdvb_item_nit_network_id : public txdvb_item
{
public:
    txdvb_item_nit_network_id(uint16_t network_id, const txdvb_tree_context* context);

    uint16_t network_id() const { return m_network_id; }
    void set_network_id(uint16_t id) { m_network_id = id; }

    void update_caption() override;

private:
    uint16_t m_network_id;
};

// The network descriptors of a NIT (txdvb_type_nit_root_desc, context 8).
class txdvb_item_nit_root_desc : public txdvb_item_xdesc_parent
{
public:
    txdvb_item_nit_root_desc(const clist_item* descs, const txdvb_tree_context* context);

    void update_caption() override;
};

// The original_network_id of a transponder (txdvb_type_nit_transponder_org_nw_id).
class txdvb_item_nit_transponder_org_nw_id : public txdvb_item
{
public:
    txdvb_item_nit_transponder_org_nw_id(uint16_t original_network_id,
                                         const txdvb_tree_context* context);

    uint16_t original_network_id() const { return m_id; }
    void set_original_network_id(uint16_t id) { m_id = id; }

    void update_caption() override;

private:
    uint16_t m_id;
};

// The descriptors of a transponder (txdvb_type_nit_transponder_root_desc, context 8).
class txdvb_item_nit_transponder_root_desc : public txdvb_item_xdesc_parent
{
public:
    explicit txdvb_item_nit_transponder_root_desc(const txdvb_tree_context* context);

    void update_caption() override;
};

// One transport stream of a NIT (txdvb_type_nit_transponder): its original_network_id row and
// descriptors.
class txdvb_item_nit_transponder : public txdvb_item
{
public:
    struct ids
    {
        uint16_t transport_stream_id = 0;
        uint16_t original_network_id = 0;
    };

    // Identifiers 0 and no descriptors unless the record is one.
    txdvb_item_nit_transponder(const svc_transport* record, const txdvb_tree_context* context);
    // With its captions written.
    txdvb_item_nit_transponder(const ids& ids, const txdvb_tree_context* context);

    uint16_t transport_stream_id() const { return m_ts_id; }
    ids get_ids() const;
    // With refresh, the subtree's captions are rewritten.
    void set_ids(const ids& ids, bool refresh);
    txdvb_item_nit_transponder_org_nw_id* org_nw_id_item() const { return m_org_nw_id; }
    txdvb_item_nit_transponder_root_desc* desc_root() const { return m_desc_root; }
    // A new record (svc_transport_free), or null when memory runs out.
    svc_transport* transport_record() const;

    void update_caption() override;

private:
    void create_children();

    uint16_t m_ts_id = 0;
    txdvb_item_nit_transponder_org_nw_id* m_org_nw_id = nullptr;
    txdvb_item_nit_transponder_root_desc* m_desc_root = nullptr;
};

// The transponder list of a NIT (txdvb_type_nit_root_transponders).
class txdvb_item_nit_root_transponders : public txdvb_item
{
public:
    txdvb_item_nit_root_transponders(const clist_item* transports,
                                     const txdvb_tree_context* context);

    // Replaces the rows by one per record, up to the first item that holds no transport record.
    void load(const clist_item* transports);
    // A new list (svc_transports_free) of the transponder rows in order; null without any.
    clist_item* transport_list() const;

    void update_caption() override;
};

// A NIT (txdvb_type_nit_actual, txdvb_type_nit_other): version, network_id, network descriptors
// and transponders. The three rows below it are fixed; reloading replaces what they hold.
class txdvb_item_root_nit : public txdvb_item
{
public:
    txdvb_item_root_nit(const svc_nit* record, bool actual, const txdvb_tree_context* context);

    // Version and identifiers 0 and the lists empty, then the record's when it is one.
    void load(const svc_nit* record);
    // A new record (svc_nit_free) with the current version, or the next one when asked; the
    // row's own version stays. Null when memory runs out.
    svc_nit* nit_record(bool next) const;
    // The CA PIDs of the network descriptors and of every transponder's descriptors.
    void collect_pids(Baudrates::BaudUnitsMap& units);

    uint8_t version() const { return m_version; }
    void set_version(uint8_t version) { m_version = version; }
    txdvb_item_nit_network_id* network_id_item() const { return m_network_id; }
    txdvb_item_nit_root_desc* desc_root() const { return m_desc_root; }
    txdvb_item_nit_root_transponders* transponders_root() const { return m_transponders; }

    void update_caption() override;
    void on_reset() override;

private:
    void create_children();
    void clear();

    uint8_t m_version = 0;
    txdvb_item_nit_network_id* m_network_id = nullptr;
    txdvb_item_nit_root_desc* m_desc_root = nullptr;
    txdvb_item_nit_root_transponders* m_transponders = nullptr;
};

// The tables on PID 0x10 (txdvb_type_table10_parent): the NIT actual and the NIT other, each when
// present, the actual first.
class txdvb_item_table10_parent : public txdvb_item
{
public:
    explicit txdvb_item_table10_parent(const txdvb_tree_context* context);

    // The group of the list's NITs; null when the list holds neither.
    static txdvb_item_table10_parent* create(const svc_list* list,
                                             const txdvb_tree_context* context);
    // The root of that NIT, or null.
    txdvb_item_root_nit* nit_root(bool actual) const;
    // A new record of that NIT with its current version, or null without one.
    svc_nit* nit_record(bool actual) const;
    // The units of both NITs and the group itself (PID 0x10), on the output side under
    // input -1.
    void collect_pids(Baudrates::BaudUnitsMap& units);

    void update_caption() override;
};
