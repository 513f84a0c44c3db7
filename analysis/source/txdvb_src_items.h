#pragma once

// The rows of the source-stream tree: per device input what the last scan found there, its
// programmes with their PIDs and descriptors, its CAT and NIT tables, and every PID seen on the
// input grouped by its role. The rows are read-only: they are built from a service list and
// turned back into one.

#include <QSet>
#include <QString>

#include <cstdint>

#include "dvb/widgets/bitrate/baud_units.h"
#include "core/dvb_pid.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/items/txdvb_programme_node.h"
#include "dvb/model/s_sdt_service_params.h"
#include "dvb/model/svc_pid_usage.h"
#include "dvb/model/tree_row_types.h"

struct svc_list;
struct svc_service;
class txdvb_item_root_cat;
class txdvb_item_table10_parent;

class txdvb_src_item : public txdvb_item
{
public:
    using txdvb_item::txdvb_item;
};

// Base of the three PID rows.
class txdvb_item_src_main_pid : public txdvb_src_item
{
public:
    txdvb_item_src_main_pid(uint16_t pid, const txdvb_tree_context* context);

    uint16_t pid() const { return m_pid; }

private:
    uint16_t m_pid;
};

class txdvb_item_src_pn : public txdvb_src_item
{
public:
    explicit txdvb_item_src_pn(const txdvb_tree_context* context);
    void update_caption() override;
};

class txdvb_item_src_pmt : public txdvb_item_xdesc_parent
{
public:
    explicit txdvb_item_src_pmt(const txdvb_tree_context* context);
    void update_caption() override;
    void on_reset() override;
};

class txdvb_item_src_pcr : public txdvb_src_item
{
public:
    explicit txdvb_item_src_pcr(const txdvb_tree_context* context);
    void update_caption() override;
};

class txdvb_item_src_stream : public txdvb_item_xdesc_parent
{
public:
    // The descriptor list is the service model's (not taken over).
    txdvb_item_src_stream(uint8_t stream_type, uint16_t pid, const clist_item* descs,
                          const txdvb_tree_context* context);

    uint8_t stream_type() const { return m_stream_type; }
    uint16_t pid() const { return m_pid; }

    void update_caption() override;
    void update_tooltip() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;

private:
    uint8_t m_stream_type = 1;
    uint16_t m_pid = dvb_null_pid;
};

class txdvb_item_src_stream_parent : public txdvb_src_item
{
public:
    explicit txdvb_item_src_stream_parent(const txdvb_tree_context* context);
    void update_caption() override;
    void on_reset() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;
};

// One programme: number row, SDT loop, PMT, PCR and elementary streams, in that order.
class txdvb_item_src_program : public txdvb_item_program_base
{
public:
    explicit txdvb_item_src_program(const txdvb_tree_context* context);

    // Fills the row from a service record (one of another kind leaves it empty).
    void load(const svc_service* service);
    // A new service record of the row (svc_service_free).
    svc_service* service_record() const;

    uint16_t programme_number() const override { return m_pn; }
    bool is_scrambled() const override;
    void add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const override;

    uint16_t pmt_pid() const { return m_pmt_pid; }
    uint16_t pcr_pid() const { return m_pcr_pid; }
    const s_sdt_service_params& sdt_params() const { return m_sdt; }
    txdvb_item_src_pmt* pmt_item() const { return m_pmt; }
    txdvb_item_src_pcr* pcr_item() const { return m_pcr; }
    txdvb_item_src_pn* pn_item() const { return m_pn_item; }
    txdvb_item_src_stream_parent* streams_item() const { return m_streams; }
    // The distinct PIDs the programme uses: PMT, PCR, those its descriptors name, its streams.
    QSet<uint16_t> pids() const;
    // What the programmes row sorts by.
    const QString& sort_key() const { return m_sort_key; }

    void update_caption() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;

private:
    uint16_t m_pn = 0;
    uint16_t m_pmt_pid = dvb_null_pid;
    uint16_t m_pcr_pid = dvb_null_pid;
    s_sdt_service_params m_sdt;
    txdvb_item_src_pmt* m_pmt;
    txdvb_item_src_stream_parent* m_streams;
    txdvb_item_src_pn* m_pn_item;
    txdvb_item_src_pcr* m_pcr;
    QString m_sort_key;
};

class txdvb_item_src_root_programs : public txdvb_src_item
{
public:
    explicit txdvb_item_src_root_programs(const txdvb_tree_context* context);

    // Replaces the programmes by those of the list, sorted by name.
    void load(const svc_list* list);
    // Every programme row's query, in child order.
    void add_epg_scan_queries(Epg::tepg_scan_service_queries& queries) const;

    void update_caption() override;
    void on_reset() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;
};

class txdvb_item_src_root_tables : public txdvb_src_item
{
public:
    explicit txdvb_item_src_root_tables(const txdvb_tree_context* context);

    void load(const svc_list* list);
    // Gives the list the CAT and NITs of the rows (current versions).
    void add_tables(svc_list* list) const;
    // Either may be null.
    txdvb_item_root_cat* cat_item() const { return m_cat; }
    QTreeWidgetItem* cat_row() const;
    txdvb_item_table10_parent* pid10_item() const { return m_pid10; }

    void update_caption() override;
    void on_reset() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;

private:
    txdvb_item_root_cat* m_cat = nullptr;
    txdvb_item_table10_parent* m_pid10 = nullptr;
};

// A group of PID rows: reserved, referenced by SI/PSI, or without reference.
class txdvb_item_src_pids_group : public txdvb_src_item
{
public:
    txdvb_item_src_pids_group(int type, const txdvb_tree_context* context);
    void update_caption() override;
    // A unit for every PID row below.
    void collect_units(Baudrates::BaudUnitsMap& units) const;
};

class txdvb_item_src_stdpids_parent : public txdvb_item_src_pids_group
{
public:
    explicit txdvb_item_src_stdpids_parent(const txdvb_tree_context* context)
        : txdvb_item_src_pids_group(txdvb_type_src_stdpids_parent, context)
    {
    }
};

class txdvb_item_src_tablespids_parent : public txdvb_item_src_pids_group
{
public:
    explicit txdvb_item_src_tablespids_parent(const txdvb_tree_context* context)
        : txdvb_item_src_pids_group(txdvb_type_src_tablespids_parent, context)
    {
    }
};

class txdvb_item_src_unmappids_parent : public txdvb_item_src_pids_group
{
public:
    explicit txdvb_item_src_unmappids_parent(const txdvb_tree_context* context)
        : txdvb_item_src_pids_group(txdvb_type_src_unmappids_parent, context)
    {
    }
};

class txdvb_item_src_stdpid : public txdvb_item_src_main_pid
{
public:
    using txdvb_item_src_main_pid::txdvb_item_src_main_pid;
    void update_caption() override;
};

class txdvb_item_src_unmap_pid : public txdvb_item_src_main_pid
{
public:
    using txdvb_item_src_main_pid::txdvb_item_src_main_pid;
    void update_caption() override;
};

// A PID the tables refer to, with its uses below it.
class txdvb_item_tablepid : public txdvb_item_src_main_pid
{
public:
    using txdvb_item_src_main_pid::txdvb_item_src_main_pid;

    // One use: it goes into the row itself; more: one use row each.
    void set_uses(const QList<svc_pid_usage>& uses);
    bool single_use() const { return m_single; }
    const svc_pid_usage& use() const { return m_use; }

    void update_caption() override;

private:
    bool m_single = false;
    svc_pid_usage m_use;
};

// One use of a referenced PID, or the details of a use.
class txdvb_item_src_tablepid_detail : public txdvb_src_item
{
public:
    txdvb_item_src_tablepid_detail(uint16_t pid, const svc_pid_usage& use, bool detail,
                                   const txdvb_tree_context* context);

    uint16_t pid() const { return m_pid; }
    const svc_pid_usage& use() const { return m_use; }
    bool is_detail() const { return m_detail; }

    void update_caption() override;

private:
    uint16_t m_pid;
    svc_pid_usage m_use;
    bool m_detail;
};

class txdvb_item_src_root_pids : public txdvb_src_item
{
public:
    explicit txdvb_item_src_root_pids(const txdvb_tree_context* context);

    void load(const svc_list* list);
    int pid_count() const { return m_pid_count; }
    txdvb_item_src_stdpids_parent* reserved_item() const { return m_reserved; }
    txdvb_item_src_tablespids_parent* referenced_item() const { return m_referenced; }
    txdvb_item_src_unmappids_parent* unreferenced_item() const { return m_unreferenced; }

    void update_caption() override;
    void on_reset() override;
    void collect_units(Baudrates::BaudUnitsMap& units) const;

private:
    int32_t m_pid_count = 0;
    txdvb_item_src_stdpids_parent* m_reserved;
    txdvb_item_src_tablespids_parent* m_referenced;
    txdvb_item_src_unmappids_parent* m_unreferenced;
};

// The null packets.
class txdvb_item_src_void_pid : public txdvb_src_item
{
public:
    explicit txdvb_item_src_void_pid(const txdvb_tree_context* context);

    bool present() const { return m_present; }
    void set_present(bool present) { m_present = present; }

    void update_caption() override;
    void on_reset() override;

private:
    bool m_present = false;
};

// One device input.
class txdvb_item_src_root_input : public txdvb_src_item, public txdvb_programme_node
{
public:
    explicit txdvb_item_src_root_input(const txdvb_tree_context* context);

    // Fills the input from a scan result; an invalid list leaves it empty.
    void load(const svc_list* list);
    // A new service list of the input (svc_list_free).
    svc_list* services() const;
    void collect_units(Baudrates::BaudUnitsMap& units) const;

    uint16_t transport_stream_id() const { return m_ts_id; }
    uint16_t original_network_id() const { return m_onid; }
    txdvb_item_src_root_programs* programs_item() const { return m_programs; }
    txdvb_item_src_root_tables* tables_item() const { return m_tables; }
    txdvb_item_src_root_pids* pids_item() const { return m_pids; }
    txdvb_item_src_void_pid* void_item() const { return m_void; }

    void update_caption() override;
    void on_reset() override;

    QTreeWidgetItem* programmes_root() const override;
    QString caption_key() const override;
    QIcon caption_icon() const override;

private:
    uint16_t m_ts_id = 0;
    uint16_t m_onid = 0;
    txdvb_item_src_root_programs* m_programs;
    txdvb_item_src_root_tables* m_tables;
    txdvb_item_src_root_pids* m_pids;
    txdvb_item_src_void_pid* m_void;
};

// The programme row a row of a programme's subtree belongs to, or null.
txdvb_item_src_program* txdvb_src_program_of(const QTreeWidgetItem* row);
