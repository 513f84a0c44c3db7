/*
 * Resets, compares and repairs the parameter records of programmes, streams and single PID pairs.
 * The compare methods grade a difference by how far it reaches, and the normalize methods replace
 * numbers outside their range.
 */
#include "analysis/model/s_program_params.h"

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"

void s_program_params::clear()
{
    pmt_vn = 0;
    utf8_src_name.clear();
    in = 0;
    ipn = 1;
    pn = 0;
    ipcr_p = pcr_p = ipmt_p = pmt_p = dvb_null_pid;
    sdt = s_sdt_service_params();
}

bool s_program_params::differs(const s_program_params& o) const
{
    return pmt_vn != o.pmt_vn || utf8_src_name != o.utf8_src_name || in != o.in ||
           ipn != o.ipn || pn != o.pn || ipcr_p != o.ipcr_p || pcr_p != o.pcr_p ||
           ipmt_p != o.ipmt_p || pmt_p != o.pmt_p || sdt.differs(o.sdt);
}

void s_program_params::normalize(int input_count)
{
    // Unsigned, so a negative input number is out of range too.
    if (uint32_t(in) >= uint32_t(input_count))
        in = 0;
    // The field has three bits in the SDT, so 7 is kept while 9 becomes 4, which stands for
    // running.
    if (sdt.running_status > 7)
        sdt.running_status = 4;
    pmt_vn = dvb_version_valid(pmt_vn);
}

bool s_stream_params::differs(const s_stream_params& o) const
{
    return in != o.in || ipid != o.ipid || pid != o.pid || tp != o.tp;
}

int s_stream_params::compare(const s_stream_params& old) const
{
    if (!differs(old))
        return s_change_none;
    // The source is tested first, as its code also covers the output: when both in and pid differ,
    // the answer is s_change_source.
    if (in != old.in || ipid != old.ipid)
        return s_change_source;
    return s_change_output;
}

void s_stream_params::normalize(int input_count)
{
    if (uint32_t(in) >= uint32_t(input_count))
        in = 0;
}

bool s_ex_pidpair::differs(const s_ex_pidpair& o) const
{
    return ipid != o.ipid || pid != o.pid || in != o.in || pcr_option != o.pcr_option ||
           is_pcr != o.is_pcr;
}

int s_ex_pidpair::compare(const s_ex_pidpair& old) const
{
    if (!differs(old))
        return s_change_none;
    if (ipid != old.ipid || in != old.in)
        return s_change_source;
    // Reached when only pid, pcr_option or is_pcr differ.
    return s_change_output;
}
