#pragma once

// Reads the PSI/SI tables of one device input through a read-stream driver: PAT, the PMTs it
// lists, SDT actual and, when asked, CAT and the NITs, each until complete or timed out.

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "dvb/sections/section_reader.h"
#include "core/dvb_pid.h"
#include "device/commands/capture_commands.h"

struct svc_list;
class treadstream_driver;

// The wait for one table.
struct scan_table_state
{
    int32_t table_id = 0;
    bool check_crc = true;
    std::map<uint8_t, std::vector<uint8_t>> sections;
    uint32_t start_time = 0;
    uint32_t completion_time = 0;
    bool timed_out = false;
    tdvb_section_reader reader{dvb_null_pid, true};
    bool active = false;
    uint16_t pid = dvb_null_pid;
    uint16_t programme_number = 0;

    // True when the table became complete with this section.
    bool add_section(const uint8_t* section, size_t length);
    // What add_section keeps is known on arrival, so this is one comparison.
    bool is_complete() const;
    // Feeds one record (capture time, packet) while active.
    void put_record(const uint8_t* record);
    // New table and PID; flags, times and sections cleared.
    void rearm(int32_t tid, uint16_t p);

private:
    // The checks of add_section but the CRC's, which the reader has made.
    bool usable(const uint8_t* section, size_t length) const;
    bool store(std::vector<uint8_t>&& section);
};

class tdvb_scanner
{
    Q_DECLARE_TR_FUNCTIONS(tdvb_scanner)

public:
    enum Fixed { PAT = 0, SDT = 1, CAT = 2, NIT_ACTUAL = 3, NIT_OTHER = 4, FIXED_COUNT = 5 };

    static constexpr uint32_t record_size = CaptureRecord::Size;
    static constexpr int min_slots = 12;

    tdvb_scanner(uint16_t capacity, treadstream_driver* driver, int packets_per_read,
                 bool scan_cat, bool scan_nit_actual, bool scan_nit_other);
    // Capture control 303 and, when that succeeds, 305.
    ~tdvb_scanner();
    tdvb_scanner(const tdvb_scanner&) = delete;
    tdvb_scanner& operator=(const tdvb_scanner&) = delete;

    // 0, the cancel code, or the failing command's code with its text.
    int32_t scan(QString& error);
    // A new list, never null; the caller owns it. `conversion` (optional) receives the code of
    // building the list from the tables: on a failure the list is empty.
    svc_list* results(int32_t* conversion = nullptr) const;

    int32_t open_pid(uint16_t pid, QString& error);
    int32_t close_pid(uint16_t pid, QString& error);
    QString status_html(uint32_t now) const;

    // Inspection (tests, status).
    const scan_table_state& fixed(int which) const { return m_fixed[which]; }
    const std::map<uint16_t, scan_table_state>& completed_pmts() const { return m_completed; }
    const std::map<uint16_t, uint16_t>& programmes() const { return m_programmes; }
    int packets_per_read() const { return m_per_read; }
    // Captured records the last scan read, whatever their PID.
    uint64_t records_read() const { return m_records; }
    // The last scan read records but completed no PAT: the input plays something that is not
    // a transport stream the scan can follow.
    bool records_without_pat() const { return m_records > 0 && !m_fixed[PAT].is_complete(); }
    int slot_count() const { return int(m_slots.size()); }
    static QString elapsed_text(uint32_t ms);

    // Time-outs in ms, in the order of Fixed, and of each PMT.
    static constexpr uint32_t pmt_timeout = 8000;
    static uint32_t fixed_timeout(int which);

private:
    struct slot
    {
        uint16_t pid = dvb_null_pid;
        int open_count = 0;
    };

    int32_t cancel_check(int32_t code) const;
    int32_t capture_restart(QString& error);
    void reset();
    void finish_scan();
    int32_t loop(QString& error);
    int32_t put_record(const uint8_t* record, QString& error);
    void index_fixed();
    std::vector<scan_table_state*>& add_to_index(uint16_t pid);
    void index_pmt(scan_table_state* state);
    void unindex(scan_table_state* state);
    void publish_status(uint32_t now);
    int32_t table_done(scan_table_state& state, uint32_t time, QString& error);
    int32_t begin_pending(uint32_t time, QString& error);
    int32_t check_timeouts(uint32_t now, int* expired, QString& error);
    bool all_done() const;
    bool scanned(int which) const;
    void read_programmes();

    scan_table_state m_fixed[FIXED_COUNT];
    std::map<uint16_t, scan_table_state> m_pmts;
    std::map<uint16_t, scan_table_state> m_completed;
    std::map<uint16_t, uint16_t> m_programmes;  // programme_number -> PMT PID
    std::vector<std::pair<uint16_t, uint16_t>> m_pending;
    int m_per_read;
    treadstream_driver* m_driver;
    std::vector<slot> m_slots;
    // Per PID: the slot open with it, and which of m_states (plus one; 0 for none) holds the
    // states fed by its packets, the fixed ones first, then the PMTs in programme_number order.
    static constexpr uint16_t no_slot = 0xFFFF;
    std::vector<uint16_t> m_slot_of;
    std::vector<uint16_t> m_states_at;
    std::vector<std::pair<uint16_t, std::vector<scan_table_state*>>> m_states;
    size_t m_free_slots = 0;
    // The status text is rebuilt when a table's state changed, else at most once per
    // status_period of device time: building it cost more than reading the packets.
    static constexpr uint32_t status_period = 250;
    QString m_status;
    bool m_status_built = false;
    uint32_t m_status_tick = 0;
    uint32_t m_changes = 0;
    uint32_t m_status_changes = 0;
    uint32_t m_loop_start = 0;
    bool m_scan_cat;
    bool m_scan_nit_actual;
    bool m_scan_nit_other;
    uint64_t m_records = 0;
};
