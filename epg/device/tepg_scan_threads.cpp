/*
 * Captures transport packets from the device, one input after another, and gathers EPG sections
 * from them. The base class owns the session, the timing, the stop checks and the order of the
 * hooks: set_filters, begin_input, then put_packet and statistics_lines in the polling loop, and
 * end_input when the time is up. The inputs scan gathers into collections of its own and copies
 * them to the result in end_input, so a stopped input adds nothing. The services scan writes each
 * section straight into the result, so what it found before a stop stays there.
 */
#include "epg/device/tepg_scan_threads.h"

#include "dvb/sections/section_reader.h"
#include "core/common_ops.h"
#include "core/error_codes.h"
#include "device/commands/capture_commands.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "dvb/text/html_caption.h"
#include "epg/settings/tepg_scan_params.h"

namespace Epg {

namespace {

constexpr int kNoSignalPauseMs = 500;
constexpr int kAfterPacketsPauseMs = 5;
constexpr int kStopPauseMs = 10;
// The statistics text walks the collections: rebuilt on every eighth read only.
constexpr int kStatisticsEvery = 8;
constexpr int kNoSignalColor = 0xC00000;
constexpr int kCountedColor = 0x006000;
constexpr int kEmptyColor = 0x404000;

uint16_t packet_pid(const uint8_t* packet)
{
    // The PID has 13 bits: the low five of byte 1, then byte 2. Bytes 0x40 0x12 give 0x0012, as
    // the mask drops the flag bits.
    return uint16_t((packet[1] & 0x1F) << 8 | packet[2]);
}

// Feeds a packet to a reader and hands on every complete section; bad packets, CRC errors and
// overlong sections are the reader's to drop.
template <class Sink>
void feed(tdvb_section_reader& reader, const uint8_t* packet, const Sink& sink)
{
    // One packet may complete more than one section, hence the loop. The list is emptied
    // afterwards so that a section is not handed to the sink again with the next packet.
    reader.put_packet(packet);
    for (const std::vector<uint8_t>& s : reader.sections)
        if (!s.empty())
            sink(s);
    reader.sections.clear();
}

std::set<uint16_t> query_inputs(const tepg_scan_service_queries* queries)
{
    // The set folds the services of one input into a single pass: three queries on input 0 and one
    // on input 2 give {0, 2}.
    std::set<uint16_t> inputs;
    for (auto it = queries->queries().cbegin(); it != queries->queries().cend(); ++it)
        inputs.insert(it.key().input);
    return inputs;
}

}  // namespace

QString tepg_scan_statistics_line(const QString& label, const QString& caption, int found,
                                  int complete, int sections)
{
    const int color = (found || complete || sections) ? kCountedColor : kEmptyColor;
    // Only the part after the label is coloured. Found 3, complete 2 and 17 sections read as "3/2"
    // and "17" after the caption. The caption is substituted first, so it must hold no %-number
    // mark of its own, which the later arg calls would fill.
    return label + font_color_tag(color) +
           QStringLiteral(" %1 %2/%3; %4 %5%6")
               .arg(caption)
               .arg(found)
               .arg(complete)
               .arg(tepg_scan_thread_base::tr("секций"))
               .arg(sections)
               .arg(QStringLiteral("</font>")) +
           QStringLiteral("<br>");
}

tepg_scan_thread_base::tepg_scan_thread_base(uint32_t serial, const std::set<uint16_t>& inputs,
                                             const tepg_scan_params* params)
    : m_serial(serial), m_inputs(inputs), m_params(params)
{
    m_progressState.dialogWidth = 440;
    // One progress step per input, counted up in run().
    m_progressState.progressRange = int(m_inputs.size());
    m_progressState.canCancel = true;
}

tepg_scan_thread_base::~tepg_scan_thread_base() = default;

QString tepg_scan_thread_base::no_signal_text(uint16_t input) const
{
    // Inputs are numbered from 0 inside and from 1 on screen, so input 0 is shown as 1.
    return tr("Нет сигнала на входе %1").arg(input + 1);
}

int tepg_scan_thread_base::check_capacity(DeviceCommandProcessor*, QString&)
{
    // Zero lets the scan go on; the base asks nothing of the device.
    return 0;
}

void tepg_scan_thread_base::run()
{
    if (!has_work())
        return;
    // Taken before the session is opened, so the total time shown includes the opening.
    m_scan_start = DeviceClock::current().nowMs();
    std::unique_ptr<DeviceProtocolV1> session = DeviceManager::openWorkerSession(m_serial, this);
    if (!session)
        return;
    QString error;
    if (isStopRequested())
        return;
    if (int code = check_capacity(session.get(), error)) {
        // The session is released before the error is recorded, here and in the loop below.
        session.reset();
        setError(code, error);
        return;
    }
    int done = 0;
    for (uint16_t input : m_inputs) {
        const int code = scan_input(session.get(), input, error);
        // Tested before the code, because a stop also makes scan_input return 0: only this flag
        // tells it from a finished input. A stop records no error and does not advance the
        // progress.
        if (m_stopped) {
            sleepMs(kStopPauseMs);
            return;
        }
        if (code != 0) {
            session.reset();
            setError(code, error);
            return;
        }
        // An input without signal counts as done too.
        setProgressValue(++done);
    }
}

int tepg_scan_thread_base::scan_input(DeviceCommandProcessor* session, uint16_t input,
                                      QString& error)
{
    setTitle(input_title(input));
    // Stores the answer as well as returning it, since run() reads m_stopped after scan_input has
    // returned.
    const auto stopped = [this] { return m_stopped = isStopRequested(); };
    if (int code = devCmdCaptureControl303(session, error))
        return code;
    if (stopped())
        return 0;
    if (int code = devCmdCaptureControl305(session, error))
        return code;
    if (stopped())
        return 0;
    bool signal = false;
    if (int code = devCmdInputHasSignal(session, input, &signal, error))
        return code;
    if (stopped())
        return 0;
    // The input ends here without begin_input or end_input, so it gets no entry in the result. The
    // pause keeps the message up before the next input replaces it.
    if (!signal) {
        show_no_signal(input);
        sleepMs(kNoSignalPauseMs);
        return 0;
    }
    if (int code = set_filters(session, error))
        return code;
    begin_input(input);

    DeviceClock& clock = DeviceClock::current();
    const qint64 input_start = clock.nowMs();
    // Widened before the multiplication so that a long wait cannot overflow: 30 seconds become
    // 30000 ms.
    const qint64 wait_ms = qint64(m_params->epg_wait_time) * 1000;
    for (int polls = 0;; ++polls) {
        const qint64 elapsed = clock.nowMs() - input_start;
        // A negative value means the clock was set back; the wait then ends normally instead of
        // lasting until the clock catches up. With a wait time of 0 nothing is read, but end_input
        // still runs.
        if (elapsed < 0 || elapsed >= wait_ms)
            break;
        if (stopped())
            return 0;
        // True on polls 0, 8, 16 and so on, so the text appears before the first read. Reads that
        // bring no records count as polls too.
        if (polls % kStatisticsEvery == 0)
            publish_statistics(input_start);
        QByteArray reply;
        uint32_t first = 0, second = 0, records = 0;
        if (int code = devCmdReadCapturedPackets(session, ReadCapturedPacketsCmd::MaxRecords,
                                                 &reply, &first, &second, &records, error))
            return code;
        // The command has refused a reply that is not whole records.
        if (records == 0)
            continue;
        // The records start after the reply's header and lie at a fixed step: record 2 begins at 2
        // * RecordSize from here.
        const auto* data = reinterpret_cast<const uint8_t*>(reply.constData()) +
                           ReadCapturedPacketsCmd::HeaderSize;
        for (uint32_t i = 0; i < records; ++i) {
            // The capture time of each record is not used here.
            const uint8_t* packet =
                CaptureRecord::packet(data + i * ReadCapturedPacketsCmd::RecordSize);
            put_packet(packet, packet_pid(packet));
        }
        sleepMs(kAfterPacketsPauseMs);
    }
    // Reached only when the wait has run out; a stop or a failed command returns earlier and skips
    // it.
    end_input(input);
    return 0;
}

void tepg_scan_thread_base::publish_statistics(qint64 input_start)
{
    // One reading of the clock serves both times. Five seconds into a second input, after 30
    // seconds on the first, they show about 5 and 35 seconds.
    const qint64 now = DeviceClock::current().nowMs();
    setProgressText(statistics_lines() + QStringLiteral("<br>") +
                    tr("Прошло времени: %1 (всего %2)")
                        .arg(format_elapsed_ms(now - input_start),
                             format_elapsed_ms(now - m_scan_start)));
}

// -- inputs ---------------------------------------------------------------------------------

tepg_scan_inputs_thread::tepg_scan_inputs_thread(uint32_t serial, const std::set<uint16_t>& inputs,
                                                 const tepg_scan_params* params,
                                                 tepg_scan_result* result)
    : tepg_scan_thread_base(serial, inputs, params), m_result(result)
{
    // Cleared on construction, so the previous result is gone even if the run fails to open a
    // session.
    m_result->clear();
}

tepg_scan_inputs_thread::~tepg_scan_inputs_thread() = default;

int tepg_scan_inputs_thread::check_capacity(DeviceCommandProcessor* session, QString& error)
{
    uint16_t capacity = 0;
    if (int code = devCmdGetPidFilterCapacity(session, &capacity, error))
        return code;
    // One filter for the SDT and one for the EIT. Two are required even when both PIDs are equal
    // and set_filters would use one.
    if (capacity < 2) {
        error = tr("Недопустимое количество фильтров PID-ов %1 для сканирования EPG").arg(capacity);
        return hek_err::UNSPECIFIED;
    }
    return 0;
}

QString tepg_scan_inputs_thread::input_title(uint16_t input) const
{
    return tr("Сканирование EPG входа %1").arg(input + 1);
}

void tepg_scan_inputs_thread::show_no_signal(uint16_t input)
{
    setProgressText(font_color_tag(kNoSignalColor) + QStringLiteral("<h3><center>") +
                    no_signal_text(input) + QStringLiteral("</h3></center></font>"));
}

int tepg_scan_inputs_thread::set_filters(DeviceCommandProcessor* session, QString& error)
{
    // Equal PIDs share filter 0; otherwise filter 0 takes the SDT and filter 1 the EIT.
    if (m_params->sdt_pid == m_params->epg_pid)
        return devCmdSetPidFiltersFromLists(session, {0}, {m_params->sdt_pid}, error);
    return devCmdSetPidFiltersFromLists(session, {0, 1}, {m_params->sdt_pid, m_params->epg_pid},
                                        error);
}

void tepg_scan_inputs_thread::begin_input(uint16_t)
{
    const bool others = m_params->scan_others != 0;
    // Everything is made anew for each input, so that neither counts nor a half-gathered section
    // of the previous input mix with this one.
    m_eit = std::make_unique<tdvb_epg_table_scan_collection>(true, others);
    m_sdt = std::make_unique<tdvb_sdt_table_scan_collection>(true, others);
    m_eit_reader = std::make_unique<tdvb_section_reader>(m_params->epg_pid, true);
    m_sdt_reader = std::make_unique<tdvb_section_reader>(m_params->sdt_pid, true);
}

void tepg_scan_inputs_thread::put_packet(const uint8_t* packet, uint16_t pid)
{
    // Two separate tests, not an else: with equal PIDs the same packet must reach both readers.
    if (pid == m_params->sdt_pid)
        feed(*m_sdt_reader, packet, [this](const dvb_section& s) { m_sdt->put_section(s); });
    if (pid == m_params->epg_pid)
        feed(*m_eit_reader, packet, [this](const dvb_section& s) { m_eit->put_section(s); });
}

QString tepg_scan_inputs_thread::statistics_lines() const
{
    // Six counts each: 0 to 2 are found, complete and sections of the actual tables, 3 to 5 the
    // same for the others.
    const std::vector<int> sdt = m_sdt ? m_sdt->statistics() : std::vector<int>(6, 0);
    const std::vector<int> eit = m_eit ? m_eit->statistics() : std::vector<int>(6, 0);
    const QString tables = tr("найдено таблиц");
    const QString programmes = tr("найдено таблиц (программ)");
    const bool others = m_params->scan_others != 0;
    QString text = tepg_scan_statistics_line(QStringLiteral("SDT-actual:"), tables, sdt[0], sdt[1], sdt[2]);
    if (others)
        text += tepg_scan_statistics_line(QStringLiteral("SDT-others:"), tables, sdt[3], sdt[4], sdt[5]);
    text += tepg_scan_statistics_line(QStringLiteral("EPG-actual:"), programmes, eit[0], eit[1], eit[2]);
    if (others)
        text += tepg_scan_statistics_line(QStringLiteral("EPG-others:"), programmes, eit[3], eit[4], eit[5]);
    return text;
}

void tepg_scan_inputs_thread::end_input(uint16_t input)
{
    // The EIT decides: an input with only SDT sections is left out, as there would be no events to
    // name.
    if (m_eit && !m_eit->is_empty() && !m_result->inputs.count(input))
        m_result->inputs.emplace(input, tepg_scan_result::collections(*m_eit, *m_sdt));
}

// -- services -------------------------------------------------------------------------------

tepg_scan_services_thread::tepg_scan_services_thread(uint32_t serial,
                                                     const tepg_scan_service_queries* queries,
                                                     const tepg_scan_params* params,
                                                     tepg_services_scan_result* result)
    : tepg_scan_thread_base(serial, query_inputs(queries), params),
      m_queries(queries),
      m_result(result)
{
    // The queries given here choose the inputs, while the result filters sections by the queries
    // it was built with. The two must agree, or captured sections are dropped.
    m_result->clear();
}

tepg_scan_services_thread::~tepg_scan_services_thread() = default;

QString tepg_scan_services_thread::input_title(uint16_t input) const
{
    return tr("Сканирование EPG выбранных программ входа %1").arg(input + 1);
}

void tepg_scan_services_thread::show_no_signal(uint16_t input)
{
    // Shown in the title, which leaves the counts of earlier inputs in the progress text.
    setTitle(no_signal_text(input));
}

int tepg_scan_services_thread::set_filters(DeviceCommandProcessor* session, QString& error)
{
    return devCmdSetPidFiltersFromLists(session, {0}, {m_params->epg_pid}, error);
}

void tepg_scan_services_thread::begin_input(uint16_t input)
{
    // Kept because put_packet is not told the input, and the result needs it to match the queries.
    m_input = input;
    m_eit_reader = std::make_unique<tdvb_section_reader>(m_params->epg_pid, true);
}

void tepg_scan_services_thread::put_packet(const uint8_t* packet, uint16_t pid)
{
    if (pid == m_params->epg_pid)
        feed(*m_eit_reader, packet,
             [this](const dvb_section& s) { m_result->put_section(s, m_input); });
}

QString tepg_scan_services_thread::statistics_lines() const
{
    int services = 0, complete = 0, sections = 0;
    // These counts run over all inputs scanned so far, unlike those of the inputs scan, which
    // start again for each input.
    m_result->actual_statistics(&services, &complete, &sections);
    return tepg_scan_statistics_line(QStringLiteral("EPG-actual:"), tr("найдено таблиц (программ)"),
                                     services, complete, sections);
}

}  // namespace Epg
