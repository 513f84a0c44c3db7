#pragma once

#include <QString>
#include <cstdint>

#include "core/dvb_pid.h"
#include "dvb/model/s_sdt_service_params.h"

// How far an edit reaches: nothing, the output side only, or also the source side.
enum s_change_code : int {
    s_change_none = 0,
    s_change_output = 4,
    s_change_source = 5,
};

// One output programme. Input numbers are 0-based; the null PID means none.
struct s_program_params
{
    uint8_t pmt_vn = 0;
    QString utf8_src_name;  // the name in the input; informative only
    int32_t in = 0;
    uint16_t ipn = 1;
    uint16_t pn = 0;
    uint16_t ipcr_p = dvb_null_pid;
    uint16_t pcr_p = dvb_null_pid;
    uint16_t ipmt_p = dvb_null_pid;
    uint16_t pmt_p = dvb_null_pid;
    s_sdt_service_params sdt;

    s_program_params() = default;
    s_program_params(const s_program_params&) = default;
    s_program_params& operator=(const s_program_params&) = default;
    virtual ~s_program_params() = default;

    virtual void clear();
    bool differs(const s_program_params& o) const;
    // Values a device or file may hold that the output cannot use fall back to defaults.
    void normalize(int input_count);
};

// One elementary stream of a programme.
struct s_stream_params
{
    int32_t in = 0;
    uint16_t ipid = dvb_null_pid;
    uint16_t pid = dvb_null_pid;
    uint8_t tp = 1;

    bool differs(const s_stream_params& o) const;
    // Change code against the record before the edit.
    int compare(const s_stream_params& old) const;
    void normalize(int input_count);
};

// A PID sent from an input to the output outside any programme.
struct s_ex_pidpair
{
    uint16_t ipid = dvb_null_pid;
    uint16_t pid = dvb_null_pid;
    int32_t in = 0;
    uint8_t is_runned = 1;
    uint8_t is_pcr = 0;
    // Whether the owning device offers PCR correction for such PIDs.
    uint8_t pcr_option;

    explicit s_ex_pidpair(uint8_t pcr_option_flag) : pcr_option(pcr_option_flag) {}

    // The running flag is the item's check box, not part of the pair.
    bool differs(const s_ex_pidpair& o) const;
    int compare(const s_ex_pidpair& old) const;
};
