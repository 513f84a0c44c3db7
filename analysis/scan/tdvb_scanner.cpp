/*
 * Collects the tables of one input by reading captured packets in a loop and sorting them by PID
 * into table states, which assemble sections until the table is complete or its time runs out. A
 * complete PAT queues one PMT wait per programme, and waits begin as filter slots allow. Filters
 * are counted per PID, so tables on the same PID share a slot. The loop checks time-outs after
 * each read and ends when no table is left to wait for. Afterwards the fixed states and the copies
 * of finished PMTs remain, and the service list is built from them.
 */
#include "analysis/scan/tdvb_scanner.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>

#include "analysis/scan/readstream_driver.h"
#include "core/crc32.h"
#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_sections.h"
#include "core/ts_packet.h"
#include "core/xdvb_io_params.h"
#include "device/io/sleep.h"

namespace {

QString run(uint32_t rgb, const QString& text)
{
    // The colour is cut to 24 bits and padded to six hex digits: 0x006000 gives "#006000", not
    // "#6000".
    return QStringLiteral("<font color=\"#%1\">%2</font>")
        .arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(text);
}

constexpr uint32_t kWaiting = 0x404000;
constexpr uint32_t kFailed = 0xc00000;
constexpr uint32_t kFound = 0x006000;
constexpr uint32_t kUnknown = 0x404040;

// This array and the three after it are indexed by tdvb_scanner::Fixed, so their order must follow
// that enum.
constexpr int32_t kTableIds[tdvb_scanner::FIXED_COUNT] = {
    SVC_TID_PAT, SVC_TID_SDT_ACTUAL, SVC_TID_CAT, SVC_TID_NIT_ACTUAL, SVC_TID_NIT_OTHER};
constexpr uint16_t kPids[tdvb_scanner::FIXED_COUNT] = {SVC_PID_PAT, SVC_PID_SDT, SVC_PID_CAT,
                                                      SVC_PID_NIT, SVC_PID_NIT};
constexpr uint32_t kTimeouts[tdvb_scanner::FIXED_COUNT] = {8000, 8000, 8000, 20000, 20000};
const char* const kNames[tdvb_scanner::FIXED_COUNT] = {"PAT", "SDT-actual", "CAT", "NIT-actual",
                                                        "NIT-other"};

// The 12-bit section_length counts the bytes after itself, hence the 3 added for the header before
// it: bytes 1 and 2 of B0 0D give 13 + 3 = 16.
uint32_t section_total(const uint8_t* s) { return (uint32_t(s[1] & 0x0F) << 8 | s[2]) + 3; }
uint8_t section_version(const uint8_t* s) { return (s[5] >> 1) & 0x1F; }

QString pid_text(uint16_t pid) { return xdvb_format_pid(pid); }

}  // namespace

bool scan_table_state::usable(const uint8_t* s, size_t length) const
{
    // The length test comes before the reads of bytes 5 to 7. A section must fill the buffer
    // exactly, be marked as currently applicable (bit 0 of byte 5) and have a number no greater
    // than last_section_number.
    return s && length > 7 && int32_t(s[0]) == table_id && length == section_total(s)
           && (s[5] & 1) && s[7] >= s[6];
}

// Every stored section passed usable() and shares the first one's last_section_number and
// version_number: a section that differs restarts the table.
bool scan_table_state::store(std::vector<uint8_t>&& s)
{
    if (!sections.empty()) {
        const std::vector<uint8_t>& first = sections.begin()->second;
        if (first[7] != s[7] || section_version(first.data()) != section_version(s.data()))
            sections.clear();
    }
    // Read before the move below, which may leave `s` empty.
    const uint8_t last = s[7];
    // A repeated section number keeps the copy already stored.
    sections.try_emplace(s[6], std::move(s));
    // Numbers run from 0 to `last` and the map holds each once, so the count alone proves
    // completeness: with last = 2, three entries are 0, 1 and 2.
    return sections.size() == size_t(last) + 1;
}

bool scan_table_state::add_section(const uint8_t* s, size_t length)
{
    // The CRC runs over the whole section including its own CRC field, which leaves 0 when the
    // data is intact.
    if (!usable(s, length) || crc32_mpeg2(s, length, CRC32_MPEG2_INIT) != 0)
        return false;
    return store(std::vector<uint8_t>(s, s + length));
}

bool scan_table_state::is_complete() const
{
    // The stored sections agree on last_section_number, so the first one in the map can speak for
    // all.
    return !sections.empty() && sections.size() == size_t(sections.begin()->second[7]) + 1;
}

void scan_table_state::put_record(const uint8_t* record)
{
    if (!active || !dvb_pid_is_usable(pid))
        return;
    // What was lost shows as a table that times out.
    reader.put_packet(CaptureRecord::packet(record));
    // Capture time of the packet that delivered the section, so completion_time does not depend on
    // when the host got round to reading it.
    const uint32_t time = CaptureRecord::time(record);
    // The reader has checked the CRC.
    for (std::vector<uint8_t>& s : reader.sections)
        if (usable(s.data(), s.size()) && store(std::move(s)))
            completion_time = time;
    // The accepted sections were moved from and the others are not wanted; without this they would
    // be examined again with the next packet.
    reader.sections.clear();
}

// Leaves the state inactive, so the caller must set start_time and active to begin a wait.
// programme_number is not touched; begin_pending sets it for a PMT.
void scan_table_state::rearm(int32_t tid, uint16_t p)
{
    table_id = tid;
    pid = p;
    reader.set_pid(p);
    reader.sections.clear();
    sections.clear();
    active = false;
    timed_out = false;
    start_time = 0;
    completion_time = 0;
}

uint32_t tdvb_scanner::fixed_timeout(int which) { return kTimeouts[which]; }

tdvb_scanner::tdvb_scanner(uint16_t capacity, treadstream_driver* driver, int packets_per_read,
                           bool scan_cat, bool scan_nit_actual, bool scan_nit_other)
    : m_per_read(packets_per_read >= 1 && packets_per_read <= 340 ? packets_per_read : 32),
      m_driver(driver),
      m_slots(std::max<size_t>(capacity, min_slots)),
      m_slot_of(8192, no_slot),
      m_states_at(8192, 0),
      m_free_slots(m_slots.size()),
      m_scan_cat(scan_cat),
      m_scan_nit_actual(scan_nit_actual),
      m_scan_nit_other(scan_nit_other)
{
    for (int i = 0; i < FIXED_COUNT; ++i)
        m_fixed[i].rearm(kTableIds[i], kPids[i]);
    index_fixed();
}

tdvb_scanner::~tdvb_scanner()
{
    // Errors are dropped here, as a destructor has no one to report them to.
    if (!m_driver)
        return;
    QString error;
    if (m_driver->capture_control_303(error) == 0)
        m_driver->capture_control_305(error);
}

bool tdvb_scanner::scanned(int which) const
{
    switch (which) {
    case CAT:
        return m_scan_cat;
    case NIT_ACTUAL:
        return m_scan_nit_actual;
    case NIT_OTHER:
        return m_scan_nit_other;
    // PAT and SDT are scanned whatever the options say.
    default:
        return true;
    }
}

// A command's own failure wins over a cancel; the driver is asked about cancelling just when the
// command succeeded.
int32_t tdvb_scanner::cancel_check(int32_t code) const
{
    if (code != 0)
        return code;
    return m_driver->is_interrupted() ? hek_err::CANCELLED : 0;
}

int32_t tdvb_scanner::capture_restart(QString& error)
{
    if (int32_t code = cancel_check(m_driver->capture_control_303(error)))
        return code;
    return cancel_check(m_driver->capture_control_305(error));
}

// Takes one use of the filter for `pid`. A PID that is already open merely gains a count and sends
// no command, as with NIT-actual and NIT-other, which wait on the same PID. Each success must be
// matched by one close_pid while the scan runs.
int32_t tdvb_scanner::open_pid(uint16_t pid, QString& error)
{
    if (!dvb_pid_is_usable(pid)) {
        error = tr("Недопустимый PID ") + pid_text(pid);
        return hek_err::BAD_ARGUMENT;
    }
    if (const uint16_t at = m_slot_of[pid]; at != no_slot) {
        ++m_slots[at].open_count;
        return 0;
    }
    for (size_t i = 0; i < m_slots.size() && m_free_slots > 0; ++i) {
        slot& s = m_slots[i];
        if (s.open_count > 0)
            continue;
        // The slot is marked as taken after the command succeeds, so a failure leaves the
        // bookkeeping as it was.
        if (int32_t code = m_driver->open_filter(uint16_t(i), pid, error))
            return code;
        s.pid = pid;
        s.open_count = 1;
        m_slot_of[pid] = uint16_t(i);
        --m_free_slots;
        return 0;
    }
    error = tr("Не хватает ресурсов для открытия фильтра PIDа ") + pid_text(pid);
    return hek_err::UNSPECIFIED;
}

int32_t tdvb_scanner::close_pid(uint16_t pid, QString& error)
{
    if (!dvb_pid_is_usable(pid)) {
        error = tr("Недопустимый PID ") + pid_text(pid);
        return hek_err::BAD_ARGUMENT;
    }
    const uint16_t at = m_slot_of[pid];
    if (at == no_slot) {
        error = tr("Фильтр PID-а %1 не был открыт").arg(pid_text(pid));
        return hek_err::BAD_ARGUMENT;
    }
    slot& s = m_slots[at];
    // The filter goes when its last user does: with both NITs open the count is 2, the first to
    // finish makes it 1, and packets keep coming for the other.
    if (--s.open_count == 0) {
        s.pid = dvb_null_pid;
        m_slot_of[pid] = no_slot;
        ++m_free_slots;
        if (int32_t code = m_driver->close_filter(at, error))
            return code;
    }
    return 0;
}

// Rebuilds the PID index with the fixed states alone. It must run whenever m_pmts is emptied,
// because the index holds raw pointers into that map.
void tdvb_scanner::index_fixed()
{
    // Clears just the entries in use instead of all 8192.
    for (const auto& entry : m_states)
        m_states_at[entry.first] = 0;
    m_states.clear();
    for (scan_table_state& state : m_fixed)
        add_to_index(state.pid).push_back(&state);
}

// Finds or creates the list of states for a PID. The reference lasts until another PID is added,
// since growing m_states may move its elements.
std::vector<scan_table_state*>& tdvb_scanner::add_to_index(uint16_t pid)
{
    if (m_states_at[pid] == 0) {
        m_states.emplace_back(pid, std::vector<scan_table_state*>());
        // Stored after the append, so the value is the position plus one and 0 stays free to mean
        // none.
        m_states_at[pid] = uint16_t(m_states.size());
    }
    return m_states[m_states_at[pid] - 1u].second;
}

void tdvb_scanner::index_pmt(scan_table_state* state)
{
    std::vector<scan_table_state*>& states = add_to_index(state->pid);
    // A fixed table is never "later", so PMTs are placed after it. With programmes 1 and 5 listed,
    // 3 goes in before 5.
    auto later = [state](const scan_table_state* other) {
        return other->table_id == SVC_TID_PMT && other->programme_number > state->programme_number;
    };
    // Waits begin in programme_number order, so this is nearly always the end.
    if (states.empty() || !later(states.back()))
        states.push_back(state);
    else
        states.insert(std::find_if(states.begin(), states.end(), later), state);
}

void tdvb_scanner::unindex(scan_table_state* state)
{
    std::vector<scan_table_state*>& states = add_to_index(state->pid);
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
}

void tdvb_scanner::reset()
{
    for (slot& s : m_slots)
        s = slot();
    std::fill(m_slot_of.begin(), m_slot_of.end(), no_slot);
    m_free_slots = m_slots.size();
    for (int i = 0; i < FIXED_COUNT; ++i)
        m_fixed[i].rearm(kTableIds[i], kPids[i]);
    // Drops the old PMT pointers without following them, just before the map that owns those
    // states is cleared.
    index_fixed();
    m_status_built = false;
    m_pmts.clear();
    m_completed.clear();
    m_programmes.clear();
    m_pending.clear();
    m_records = 0;
}

// Ends the waits but keeps the sections, times and timed_out flags of the fixed tables, along with
// m_completed and m_programmes, because results() and status_html() read them after the scan. The
// slot bookkeeping is cleared here without sending any command.
void tdvb_scanner::finish_scan()
{
    m_pending.clear();
    for (int i = 0; i < FIXED_COUNT; ++i) {
        m_fixed[i].active = false;
        m_fixed[i].table_id = kTableIds[i];
        m_fixed[i].pid = kPids[i];
        m_fixed[i].reader.set_pid(kPids[i]);
    }
    m_pmts.clear();
    index_fixed();
    for (slot& s : m_slots)
        s = slot();
    std::fill(m_slot_of.begin(), m_slot_of.end(), no_slot);
    m_free_slots = m_slots.size();
}

int32_t tdvb_scanner::scan(QString& error)
{
    if (int32_t code = capture_restart(error))
        return code;
    reset();
    const int32_t code = loop(error);
    // Runs whether the loop succeeded or not, so no wait or slot count outlives the scan. The
    // loop's code is returned ahead of the closing capture restart.
    finish_scan();
    if (code)
        return code;
    return capture_restart(error);
}

int32_t tdvb_scanner::loop(QString& error)
{
    // Waits are timed by the device clock: this value is later subtracted from the clock that
    // arrives with each read.
    uint32_t start = 0;
    if (int32_t code = m_driver->current_time(&start, error))
        return code;
    m_loop_start = start;
    m_driver->set_info(tr("Сканирование таблиц"));
    for (int i = 0; i < FIXED_COUNT; ++i) {
        if (!scanned(i))
            continue;
        // All the fixed waits are armed with the same start before the first filter opens.
        m_fixed[i].active = true;
        m_fixed[i].timed_out = false;
        m_fixed[i].start_time = start;
    }
    for (int i = 0; i < FIXED_COUNT; ++i) {
        if (!scanned(i))
            continue;
        if (int32_t code = cancel_check(open_pid(kPids[i], error)))
            return code;
    }
    QByteArray reply;
    for (;;) {
        uint32_t first = 0, now = 0, records = 0;
        if (int32_t code = m_driver->read_packets(uint32_t(m_per_read), &reply, &first, &now,
                                                  &records, error))
            return code;
        if (m_driver->is_interrupted())
            return hek_err::CANCELLED;
        if (records > 0) {
            constexpr qsizetype head = ReadCapturedPacketsCmd::HeaderSize;
            // The record count must account for the reply's exact size, or the walk below could
            // run past the buffer.
            if (reply.size() != head + qsizetype(record_size) * qsizetype(records)) {
                error = deviceErrorText(hek_err::BAD_REPLY);
                return hek_err::BAD_REPLY;
            }
            const auto* p = reinterpret_cast<const uint8_t*>(reply.constData()) + head;
            m_records += records;
            for (uint32_t i = 0; i < records; ++i, p += record_size)
                if (int32_t code = put_record(p, error))
                    return code;
        }
        // Time-outs come after the records, so a table completed by this very reply is no longer
        // active and cannot expire.
        int expired = 0;
        if (int32_t code = check_timeouts(now, &expired, error))
            return code;
        // An expired table gives back its use of a filter, which may let waiting programmes start.
        // Completed tables do this themselves in table_done.
        if (expired > 0)
            if (int32_t code = begin_pending(now, error))
                return code;
        publish_status(now);
        if (all_done()) {
            publish_status(now);
            sleepMs(500);
            return 0;
        }
        sleepMs(5);
    }
}

int32_t tdvb_scanner::put_record(const uint8_t* record, QString& error)
{
    const uint8_t* packet = CaptureRecord::packet(record);
    if (packet[0] != TS_SYNC_BYTE)
        return 0;
    // The PID is the low 5 bits of byte 1 followed by byte 2: 41 00 gives 0x0100.
    const uint16_t pid = uint16_t((packet[1] & 0x1F) << 8 | packet[2]);
    // Bit 0x80 is the transport error flag, so damaged packets are dropped. Packets still arriving
    // for a closed filter are dropped too.
    if (pid == dvb_null_pid || (packet[1] & 0x80) || m_slot_of[pid] == no_slot || !m_states_at[pid])
        return 0;
    // Only the states of this PID take the packet, so only they can have become complete:
    // a state found complete is finished (or emptied) at once.
    const std::vector<scan_table_state*>& states = m_states[m_states_at[pid] - 1u].second;
    for (scan_table_state* state : states)
        state->put_record(record);

    // The pointers are copied out first because table_done can start new PMT waits, which may grow
    // or move the list being walked here.
    std::vector<scan_table_state*> finished;
    for (scan_table_state* state : states) {
        if (!state->active || !state->is_complete())
            continue;
        const std::vector<uint8_t>& first = state->sections.begin()->second;
        if (first.size() >= 5 && first[0] == SVC_TID_PMT) {
            // Bytes 3 and 4 of a PMT section carry the programme number. Programmes may share a
            // PMT PID, so a state waiting for 1 can assemble the table of 2; it is then emptied
            // and goes on waiting, with its start time unchanged.
            const uint16_t found = uint16_t(first[3] << 8 | first[4]);
            const bool same = found == state->programme_number;
            qDebug(same ? "PMT OK %i %i" : "PMT FAILURE %i %i", int(state->programme_number),
                   int(found));
            if (!same) {
                state->sections.clear();
                state->reader.sections.clear();
                continue;
            }
        }
        finished.push_back(state);
    }
    const uint32_t time = CaptureRecord::time(record);
    // table_done may add PMT states; std::map keeps the pointers valid.
    for (scan_table_state* state : finished)
        if (int32_t code = table_done(*state, time, error))
            return code;
    return 0;
}

void tdvb_scanner::read_programmes()
{
    m_programmes.clear();
    for (const auto& [number, s] : m_fixed[PAT].sections) {
        // A section is 8 header bytes, 4 per programme and 4 of CRC, so its size is a multiple of
        // 4 and at least 16 when it lists something.
        if (s.size() < 13 || s.size() % 4)
            continue;
        // Stops before the CRC: a 20-byte section has entries at 8 and 12, while 16 is already the
        // CRC.
        for (size_t at = 8; at + 4 <= s.size() - 4; at += 4) {
            const uint16_t pn = uint16_t(s[at] << 8 | s[at + 1]);
            const uint16_t pid = uint16_t((s[at + 2] & 0x1F) << 8 | s[at + 3]);
            // Programme number 0 announces the network PID and has no PMT.
            if (pn == 0 || pid == dvb_null_pid)
                continue;
            // If a programme number is repeated, the first entry stays.
            m_programmes.emplace(pn, pid);
        }
    }
}

int32_t tdvb_scanner::table_done(scan_table_state& state, uint32_t time, QString& error)
{
    if (!state.is_complete() || !state.active)
        return 0;
    // Closed before begin_pending below, so the slot this frees can serve a waiting programme at
    // once.
    if (int32_t code = close_pid(state.pid, error))
        return code;
    state.active = false;
    // Makes publish_status rebuild its text on the next pass.
    ++m_changes;
    if (&state == &m_fixed[PAT]) {
        read_programmes();
        m_pending.assign(m_programmes.begin(), m_programmes.end());
    } else if (state.table_id == SVC_TID_PMT) {
        // A copy, because finish_scan empties m_pmts while results() still needs the sections. The
        // original keeps its sections too, which lets all_done see it as complete.
        m_completed.insert_or_assign(state.programme_number, state);
    }
    return begin_pending(time, error);
}

// Starts the PMT waits that can have a filter now and keeps the rest in order for the next call,
// which follows a completed or expired table.
int32_t tdvb_scanner::begin_pending(uint32_t time, QString& error)
{
    std::vector<std::pair<uint16_t, uint16_t>> left;
    for (const auto& entry : m_pending) {
        const uint16_t pn = entry.first;
        const uint16_t pid = entry.second;
        // A programme whose PID is already open needs no free slot, so it can start even when all
        // slots are taken.
        if (m_slot_of[pid] == no_slot && m_free_slots == 0) {
            left.emplace_back(pn, pid);
            continue;
        }
        if (int32_t code = open_pid(pid, error))
            return code;
        scan_table_state state;
        state.rearm(SVC_TID_PMT, pid);
        state.programme_number = pn;
        // The wait is timed from here, so time spent queuing for a slot does not count towards
        // pmt_timeout.
        state.start_time = time;
        state.active = true;
        // A new state for the same programme reuses the map node, so the old pointer must leave
        // its PID's list before the assignment changes the state's pid.
        if (auto old = m_pmts.find(pn); old != m_pmts.end())
            unindex(&old->second);
        index_pmt(&m_pmts.insert_or_assign(pn, std::move(state)).first->second);
    }
    m_pending = std::move(left);
    return 0;
}

int32_t tdvb_scanner::check_timeouts(uint32_t now, int* expired, QString& error)
{
    *expired = 0;
    auto expire = [&](scan_table_state& state, uint32_t limit) -> int32_t {
        // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is
        // 512 ms. A wait of exactly the limit is still allowed; with 8000, expiry begins at 8001.
        if (!state.active || state.timed_out || now - state.start_time <= limit)
            return 0;
        state.timed_out = true;
        state.active = false;
        // Sections of a partly received table are discarded, so a timed-out state does not count
        // as complete and results() leaves it out.
        state.sections.clear();
        state.reader.sections.clear();
        ++*expired;
        ++m_changes;
        return close_pid(state.pid, error);
    };
    for (int i = 0; i < FIXED_COUNT; ++i)
        if (scanned(i))
            if (int32_t code = expire(m_fixed[i], kTimeouts[i]))
                return code;
    for (auto& [pn, state] : m_pmts)
        if (int32_t code = expire(state, pmt_timeout))
            return code;
    return 0;
}

bool tdvb_scanner::all_done() const
{
    auto done = [](const scan_table_state& s) { return s.timed_out || s.is_complete(); };
    if (!done(m_fixed[PAT]) || !done(m_fixed[SDT]))
        return false;
    for (int i = CAT; i <= NIT_OTHER; ++i)
        if (scanned(i) && !done(m_fixed[i]))
            return false;
    // Without a PAT there is no programme list, so there are no PMTs to wait for.
    if (m_fixed[PAT].timed_out)
        return true;
    // Also true when the PAT lists no programmes, as both counts are 0.
    if (m_completed.size() == m_programmes.size())
        return true;
    // Programmes still waiting for a slot keep the scan going.
    if (!m_pending.empty())
        return false;
    // Reached when some PMT is not found: with 3 programmes, 2 found and 1 timed out, the counts
    // differ but every wait is over, so the scan ends.
    return std::all_of(m_pmts.begin(), m_pmts.end(),
                       [&done](const auto& entry) { return done(entry.second); });
}

QString tdvb_scanner::elapsed_text(uint32_t ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 msec").arg(ms);
    // The remainder is padded to three digits: 1050 ms gives "1.050 sec", not "1.50 sec".
    return QStringLiteral("%1.%2 sec").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void tdvb_scanner::publish_status(uint32_t now)
{
    // Numbers the status periods since the loop began: 260 ms falls in period 1, which lasts until
    // 499 ms. The text is rebuilt when this number changes, but the driver receives the current
    // text on every call.
    const uint32_t tick = (now - m_loop_start) / status_period;
    if (!m_status_built || m_changes != m_status_changes || tick != m_status_tick) {
        m_status = status_html(now);
        m_status_built = true;
        m_status_changes = m_changes;
        m_status_tick = tick;
    }
    m_driver->set_info(m_status);
}

QString tdvb_scanner::status_html(uint32_t now) const
{
    QString text = tr("Сканирование таблиц:") + QStringLiteral("<br><br>");
    for (int i = 0; i < FIXED_COUNT; ++i) {
        const scan_table_state& s = m_fixed[i];
        text += QLatin1String(kNames[i]);
        // The order of the tests matters: a table not asked for is reported first, and a running
        // wait comes before its outcome. A wait cut short by a cancel or an error matches none of
        // them and shows as unknown.
        if (!scanned(i))
            text += run(kUnknown, tr(": не сканируется"));
        else if (s.active)
            text += run(kWaiting, tr(": ожидается %1").arg(elapsed_text(now - s.start_time)));
        else if (s.timed_out)
            text += run(kFailed, tr(": истёк таймаут ожидания таблицы"));
        else if (s.is_complete()) {
            text += run(kFound, tr(": найдена %1").arg(elapsed_text(s.completion_time
                                                                     - s.start_time)));
            if (i == PAT)
                text += tr(" (программ %1)").arg(m_programmes.size());
        } else
            text += run(kUnknown, tr(": неизвестно"));
        text += QStringLiteral("<br>");
    }
    text += QStringLiteral("PMT");
    const scan_table_state& pat = m_fixed[PAT];
    if (pat.active)
        text += run(kWaiting, tr(": ожидается %1").arg(QStringLiteral("PAT")));
    else if (pat.timed_out)
        text += run(kFailed, tr(": истёкло время ожидания %1").arg(QStringLiteral("PAT")));
    else if (pat.is_complete())
        text += run(m_completed.size() == m_programmes.size() ? kFound : kWaiting,
                    tr(": найдено %1 из %2 программ")
                        .arg(m_completed.size())
                        .arg(m_programmes.size()));
    else
        text += run(kUnknown, tr(": неизвестно"));
    return text;
}

// Builds the list from what the last scan kept, without the device. Incomplete tables are left
// out, so a partial scan can still give services.
svc_list* tdvb_scanner::results(int32_t* conversion) const
{
    svc_tables* tables = svc_tables_new();
    if (tables) {
        svc_sections** targets[FIXED_COUNT] = {&tables->pat, &tables->sdt, &tables->cat,
                                               &tables->nit_actual, &tables->nit_other};
        for (int i = 0; i < FIXED_COUNT; ++i) {
            const scan_table_state& s = m_fixed[i];
            if (!s.is_complete())
                continue;
            svc_sections* c = svc_sections_new(uint8_t(kTableIds[i]));
            bool complete = false;
            for (const auto& [number, bytes] : s.sections) {
                // The size must exceed 11 bytes and agree with the section's own length field
                // before the bytes are passed on.
                if (bytes.size() <= 11 || bytes.size() != section_total(bytes.data()))
                    continue;
                // A true result ends the feeding and marks the collection as complete; one that
                // never gets there is freed below instead of being handed to `tables`.
                if (svc_sections_add(c, bytes.data(), bytes.size())) {
                    complete = true;
                    break;
                }
            }
            if (complete && c) {
                if (*targets[i])
                    svc_sections_free(*targets[i]);
                *targets[i] = c;
            } else if (c) {
                svc_sections_free(c);
            }
        }
        for (const auto& [pn, s] : m_completed) {
            if (!s.is_complete())
                continue;
            // One section is passed on for each programme: the lowest-numbered one stored.
            const std::vector<uint8_t>& first = s.sections.begin()->second;
            if (first.size() > 11)
                svc_tables_add_pmt(tables, first.data(), first.size());
        }
    }
    svc_list* list = nullptr;
    int32_t code = tables ? svc_list_from_tables(tables, &list) : hek_err::OUT_OF_MEMORY;
    if (tables)
        svc_tables_free(tables);
    if (code != 0 || !list) {
        if (list)
            svc_list_free(list);
        // A success code without a list still counts as a failure, so the caller can tell the
        // empty replacement list from a real result.
        if (code == 0)
            code = hek_err::SVC_NOT_MADE;
        list = svc_list_new(0, 0, nullptr);
    }
    if (conversion)
        *conversion = code;
    return list;
}
