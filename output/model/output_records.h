#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "analysis/model/s_program_params.h"

class QTreeWidgetItem;
class txdvb_desc;
struct tree_node;

// A programme with the names and type its service_descriptor is made from.
struct s_program_params_ex : s_program_params
{
    QByteArray service_name;   // DVB-coded, selector bytes included
    QByteArray provider_name;  // DVB-coded
    int32_t service_type = -1;  // none chosen

    s_program_params_ex() = default;
    // The names stay empty and the type unchosen.
    explicit s_program_params_ex(const s_program_params& base) : s_program_params(base) {}

    void clear() override;
    bool equals(const s_program_params_ex& o) const;
    int compare(const s_program_params_ex& old) const;
    // The caller owns the result; null with the reason when the names are too long.
    txdvb_desc* makeServiceDescriptor(QString* error) const;
};

// Identifiers of one output stream.
struct s_output_general_params
{
    uint16_t ts_id = 0;
    uint16_t org_net_id = 0;

    virtual ~s_output_general_params() = default;
    virtual void clear() { *this = s_output_general_params(); }
    bool differs(const s_output_general_params& o) const
    {
        return ts_id != o.ts_id || org_net_id != o.org_net_id;
    }
};

// Identifiers and table versions of the multiplexer output.
struct s_summary_out_params
{
    uint16_t ts_id = 0;
    uint16_t org_net_id = 0;
    uint8_t pat_vn = 0;
    uint8_t sdt_vn = 0;

    s_summary_out_params() = default;
    s_summary_out_params(const s_summary_out_params&) = default;
    s_summary_out_params& operator=(const s_summary_out_params&) = default;
    virtual ~s_summary_out_params() = default;
    virtual void clear();
};

struct s_summary_out_params_ex : s_summary_out_params
{
    uint8_t cat_vn = 0;
    uint8_t nit_actual_vn = 0;
    uint8_t nit_other_vn = 0;

    s_summary_out_params_ex() = default;
    explicit s_summary_out_params_ex(const s_summary_out_params& base)
        : s_summary_out_params(base)
    {
    }
    void clear() override;
    bool differs(const s_summary_out_params_ex& o) const;
};

struct s_cat_params
{
    uint8_t vn = 0;

    s_cat_params() = default;
    explicit s_cat_params(uint8_t version) : vn(version) {}
    void clear() { vn = 0; }
    bool differs(const s_cat_params& o) const { return vn != o.vn; }
};

struct s_nit_params
{
    uint8_t vn = 0;
    uint16_t network_id = 0;

    s_nit_params() = default;
    s_nit_params(uint8_t version, uint16_t id) : vn(version), network_id(id) {}
    void clear() { *this = s_nit_params(); }
    bool differs(const s_nit_params& o) const
    {
        return vn != o.vn || network_id != o.network_id;
    }
};

// One transport stream described in the NIT.
struct s_transponder_ids
{
    uint16_t ts_id = 0;
    uint16_t org_net_id = 0;

    void clear() { *this = s_transponder_ids(); }
    bool differs(const s_transponder_ids& o) const
    {
        return ts_id != o.ts_id || org_net_id != o.org_net_id;
    }
};

// A PID or programme number with the row it belongs to (not owned). Ordered by the value only.
struct s_pid_key
{
    uint16_t value = 0;
    QTreeWidgetItem* item = nullptr;

    s_pid_key(uint16_t v, QTreeWidgetItem* it) : value(v), item(it) {}
    bool operator<(const s_pid_key& o) const { return value < o.value; }
};

// How one table is emitted into an output stream.
struct s_table_param
{
    uint8_t en = 1;
    int32_t cycle_tm = 0;  // ms between repetitions
    uint8_t vn = 0;

    bool differs(const s_table_param& o) const
    {
        return en != o.en || cycle_tm != o.cycle_tm || vn != o.vn;
    }
    void normalize(int32_t min_ms, int32_t max_ms, int32_t default_ms);
};

// The tables of one output stream, in node order.
struct s_tables_params
{
    enum table { pat, pmt, sdt_actual, tdt, tot, cat, nit_actual, nit_other, count };
    static constexpr const char* node_name = "table_parm";

    s_table_param tables[count];

    // What an output stream starts with.
    void set_defaults();
    // A new node "table_parm"; the caller owns it. None when it cannot be made.
    tree_node* saveNode() const;
    // The owner finds the node by name, so its name is not checked here.
    void loadNode(const tree_node* node);
};

// Limits the checks enforce; 2147483647 means none.
struct s_check_limits
{
    int32_t maxInputs = 2147483647;
    int32_t maxOutputStreams = 2147483647;
    int32_t maxProgrammesPerStream = 2147483647;
    int32_t maxProgrammes = 2147483647;
    int32_t reserved = 2147483647;  // read by no check
    int32_t maxPidsPerInput = 2147483647;
    int32_t maxPidsPerStream = 2147483647;
    int32_t maxPids = 2147483647;
    int32_t maxFecStreams = 2147483647;
};
