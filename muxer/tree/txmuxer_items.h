#pragma once

#include <QList>

#include <cstdint>

#include "analysis/images/image_entries.h"
#include "analysis/model/s_program_params.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/items/txdvb_item_root_nit.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/items/txdvb_programme_node.h"
#include "output/model/output_records.h"

struct clist_item;
struct svc_list;
struct svc_pidpair;
struct svc_service;
struct svc_stream;
class txdvb_desc;

// The rows of the multiplexer's output tree. Every row gets the tree context
// {inputs, 0, output side}; its first word is read back as the input count.

// Base of the multiplexer's own rows (not the programme, stream and PMT rows): nothing is
// dropped onto them.
class txmuxer_item : public txdvb_item
{
public:
    txmuxer_item(int type, const txdvb_tree_context* context);
    ~txmuxer_item() override;
};

class txmuxer_item_root_programms;
class txmuxer_item_root_tables;
class txmuxer_item_root_expairs;

// The output root: identifiers and PAT/SDT versions of the output.
class txmuxer_item_root : public txmuxer_item, public txdvb_programme_node
{
public:
    explicit txmuxer_item_root(const txdvb_tree_context* context);

    s_summary_out_params params;

    // From a services list, else the defaults.
    void load(const svc_list* list);
    QTreeWidgetItem* programmes_root() const override;
    void update_caption() override;
};

class txmuxer_item_program;

class txmuxer_item_root_programms : public txmuxer_item, public txdvb_programme_node
{
public:
    explicit txmuxer_item_root_programms(const txdvb_tree_context* context);

    // One programme per service record, up to the first entry that is not one.
    void load(const svc_list* list);
    // One service record per programme, in order (svc_services_free).
    clist_item* to_records(uint16_t ts_id, uint16_t org_net_id, bool next_versions) const;
    int checked_count() const;
    QTreeWidgetItem* programmes_root() const override;
    void update_caption() override;
};

class txmuxer_item_expair;

class txmuxer_item_root_expairs : public txmuxer_item
{
public:
    explicit txmuxer_item_root_expairs(const txdvb_tree_context* context);

    void load(const svc_list* list);
    // The check box is the pair's enabled flag on the way out (svc_pidpairs_free).
    clist_item* to_records() const;
    int checked_count() const;
    void update_caption() override;
};

class txmuxer_item_tables10_parent : public txmuxer_item
{
public:
    explicit txmuxer_item_tables10_parent(const txdvb_tree_context* context);
    void update_caption() override;
};

class txmuxer_item_tables14_parent : public txmuxer_item
{
public:
    explicit txmuxer_item_tables14_parent(const txdvb_tree_context* context);
    void update_caption() override;
};

// A table measured only for its rate (PAT, PMT summary, SDT, EPG).
class txmuxer_item_bitrate_only : public txmuxer_item
{
public:
    txmuxer_item_bitrate_only(int type, const txdvb_tree_context* context);
    void update_caption() override;
};

class txmuxer_item_epg_boudrate_one_pid : public txmuxer_item
{
public:
    txmuxer_item_epg_boudrate_one_pid(uint16_t pid, const txdvb_tree_context* context);
    uint16_t pid() const { return m_pid; }
    void update_caption() override;

private:
    uint16_t m_pid;
};

class txmuxer_item_epg_boudrate : public txmuxer_item_bitrate_only
{
public:
    explicit txmuxer_item_epg_boudrate(const txdvb_tree_context* context);
    QList<uint16_t> pids() const { return m_pids; }
    void set_pids(const QList<uint16_t>& pids);
    // One child per PID, in order; expanded when there is any.
    void rebuild();

private:
    QList<uint16_t> m_pids;
};

// The tables: CAT, the PID 0x10 group (NIT actual, NIT other), PAT, PMT, SDT and EPG rates,
// the PID 0x14 group (TOT), in this order.
class txmuxer_item_root_tables : public txmuxer_item
{
public:
    explicit txmuxer_item_root_tables(const txdvb_tree_context* context);

    void load(const svc_list* list);
    void set_epg_pids(const QList<uint16_t>& pids);
    void update_caption() override;

    // Whether the output carries the table: the loaded list held it, or it was given content
    // since (a version alone is none). A table the list lacked is not made up as an empty one.
    bool carries_cat() const;
    bool carries_nit(bool actual) const;
    bool carries_tot() const;

    txdvb_item_root_cat* cat() const { return m_cat; }
    txmuxer_item_tables10_parent* tables10() const { return m_tables10; }
    txdvb_item_root_nit* nit_actual() const { return m_nit_actual; }
    txdvb_item_root_nit* nit_other() const { return m_nit_other; }
    txmuxer_item_bitrate_only* pat() const { return m_pat; }
    txmuxer_item_bitrate_only* pmt() const { return m_pmt; }
    txmuxer_item_bitrate_only* sdt() const { return m_sdt; }
    txmuxer_item_epg_boudrate* epg() const { return m_epg; }
    txmuxer_item_tables14_parent* tables14() const { return m_tables14; }
    txdvb_item_root_tot* tot() const { return m_tot; }

private:
    txdvb_item_root_cat* m_cat;
    txmuxer_item_tables10_parent* m_tables10;
    txdvb_item_root_nit* m_nit_actual;
    txdvb_item_root_nit* m_nit_other;
    txmuxer_item_bitrate_only* m_pat;
    txmuxer_item_bitrate_only* m_pmt;
    txmuxer_item_bitrate_only* m_sdt;
    txmuxer_item_epg_boudrate* m_epg;
    txmuxer_item_tables14_parent* m_tables14;
    txdvb_item_root_tot* m_tot;
    bool m_had_cat = false;
    bool m_had_nit_actual = false;
    bool m_had_nit_other = false;
    bool m_had_tot = false;
};

// The lines below a programme, which find it with find_ancestor.
class txmuxer_item_src : public txmuxer_item
{
public:
    explicit txmuxer_item_src(const txdvb_tree_context* context);
    void update_caption() override;
};

class txmuxer_item_pn : public txmuxer_item
{
public:
    explicit txmuxer_item_pn(const txdvb_tree_context* context);
    void update_caption() override;
};

class txmuxer_item_pcr : public txmuxer_item
{
public:
    explicit txmuxer_item_pcr(const txdvb_tree_context* context);
    void update_caption() override;
};

// The PMT's programme descriptor loop (context 1).
class txmuxer_item_pmt : public txdvb_item_xdesc_parent
{
public:
    explicit txmuxer_item_pmt(const txdvb_tree_context* context);
    void update_caption() override;
};

// One elementary stream (context 2 for its descriptors).
class txmuxer_item_stream : public txdvb_item_xdesc_parent, public txdvb_image_stream
{
public:
    txmuxer_item_stream(const s_stream_params& key, const txdvb_tree_context* context);

    s_stream_params pid_key() const { return m_key; }
    void set_key(const s_stream_params& key) { m_key = key; }
    int input_index() const override { return m_key.in; }
    // A new stream record (svc_stream_free); flags 1 when checked, else 0.
    svc_stream* to_record() const;
    void update_caption() override;

    s_stream_params image_params() const override { return m_key; }
    QList<txdvb_item_xdesc*> image_descriptors() const override;

private:
    s_stream_params m_key;
};

// A stream row of a record, or null for another record. An input the tree does not have
// (compared unsigned, so -1 too) becomes 0.
txmuxer_item_stream* txmuxer_item_stream_from_record(const svc_stream* record,
                                                     const txdvb_tree_context* context);
// Rows of the stream records up to the first entry that is not one.
QList<txmuxer_item_stream*> txmuxer_streams_from_records(const clist_item* list,
                                                         const txdvb_tree_context* context);

class txmuxer_item_stream_parent : public txmuxer_item
{
public:
    explicit txmuxer_item_stream_parent(const txdvb_tree_context* context);

    void load(const clist_item* streams);
    // Records of the stream rows in order (svc_streams_free).
    clist_item* to_records() const;
    void update_caption() override;
};

// One output programme with its six lines: source, number, SDT loop, PMT, PCR, streams.
class txmuxer_item_program : public txdvb_item_program_base,
                             public txdvb_programme_node,
                             public txdvb_image_programme
{
public:
    txmuxer_item_program(const s_program_params& params, const txdvb_tree_context* context);

    const s_program_params& params() const { return m_params; }
    s_program_params& params() { return m_params; }
    void params_ex(s_program_params_ex* out) const;
    void set_params_ex(const s_program_params_ex& params);
    // Only a service_descriptor; its copy replaces the loop's one or is appended.
    bool set_service_descriptor(const txdvb_desc* desc);
    bool has_service_descriptor() const;
    bool edit_sdt_flags(QWidget* parent);

    int stream_count() const;
    void refresh_streams();
    void expand_streams(bool expand);
    // A new service record (svc_service_free).
    svc_service* to_record(uint16_t ts_id, uint16_t org_net_id, bool next_versions) const;
    // Replaces the SDT and PMT loops and the streams by a service record's.
    void load_descriptors(const svc_service* record);

    txmuxer_item_src* src_item() const { return m_src; }
    txmuxer_item_pn* pn_item() const { return m_pn; }
    txmuxer_item_pmt* pmt_item() const { return m_pmt; }
    txmuxer_item_pcr* pcr_item() const { return m_pcr; }
    txmuxer_item_stream_parent* stream_parent() const { return m_streams; }

    int input_index() const override { return m_params.in; }
    bool is_scrambled() const override;
    uint16_t programme_number() const override { return m_params.pn; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const override;
    void update_caption() override;

    uint16_t node_programme_number() const override { return m_params.pn; }
    void node_service_info(int* service_type, QString* service_name,
                           QString* provider_name) const override;
    bool node_scrambled() const override { return is_scrambled(); }

    s_program_params image_params() const override { return m_params; }
    QList<txdvb_item_xdesc*> image_pmt_descriptors() const override;
    QList<txdvb_item_xdesc*> image_sdt_descriptors() const override;
    QList<txdvb_item*> image_streams() const override;

private:
    void build_children();

    s_program_params m_params;
    txmuxer_item_src* m_src = nullptr;
    txmuxer_item_pn* m_pn = nullptr;
    txmuxer_item_pmt* m_pmt = nullptr;
    txmuxer_item_pcr* m_pcr = nullptr;
    txmuxer_item_stream_parent* m_streams = nullptr;
};

// A programme row of a service record, or null for another record.
txmuxer_item_program* txmuxer_item_program_from_record(const svc_service* record,
                                                       const txdvb_tree_context* context);

// An unmapped-PID pair; its check box shows, and sets, its enabled flag.
class txmuxer_item_expair : public txmuxer_item, public txdvb_image_pair
{
public:
    explicit txmuxer_item_expair(const txdvb_tree_context* context,
                                 const svc_pidpair* record = nullptr);

    s_ex_pidpair pair;

    void set_pair(const svc_pidpair* record);
    int input_index() const override { return pair.in; }
    void update_caption() override;

    s_ex_pidpair image_params() const override { return pair; }
};

// Takes and deletes every child: 0 for none, 2 when a checked one went, else 3.
int txmuxer_item_clear_children(QTreeWidgetItem* item);
// The item's children of the type.
int txmuxer_item_count_children(const QTreeWidgetItem* item, int type);

// The list-image entries as the multiplexer's own rows, so a drop takes them as they are.
class txmuxer_image_entry_factory : public txdvb_image_entry_factory
{
public:
    txdvb_item* new_programme(const s_program_params& params, const txdvb_tree_context* context,
                              const QList<txdvb_item_xdesc*>& pmt_descriptors,
                              const QList<txdvb_item_xdesc*>& sdt_descriptors,
                              const QList<txdvb_item*>& streams) const override;
    txdvb_item* new_stream(const s_stream_params& params, const txdvb_tree_context* context,
                           const QList<txdvb_item_xdesc*>& descriptors) const override;
    txdvb_item* new_pair(const s_ex_pidpair& params,
                         const txdvb_tree_context* context) const override;

    static const txmuxer_image_entry_factory& instance();
};
