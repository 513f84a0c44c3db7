/*
 * Gives out new PIDs and programme numbers within a configured range, trying the source value,
 * then a hash position, then the lowest free value. Components with an input stream go through
 * generate_for_key, which remembers the PID per stream; those without one go through generate,
 * which only marks the PID as taken. Both draw on the same reserved, taken and assigned sets and
 * the same search position, so their results do not collide. The caller runs check_source itself,
 * as the generate calls do not. A result of 0 means failure.
 */
#include "output/muxcheck/txpids_generator.h"

#include <QTreeWidgetItem>

#include <algorithm>

#include "core/crc32.h"
#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

namespace {

QString remap_frame(const QString& reason)
{
    return txpids_generator::impossible_message() + reason;
}

// The row the operator must fix: a CA descriptor row points at its CA PID detail row.
QTreeWidgetItem* row_to_select(QTreeWidgetItem* item)
{
    // The child count is tested first because child(0) of a childless row is null, which would
    // lose the row. Other rows are returned unchanged.
    if (item && item->type() == txdvb_type_xdesc && item->childCount() > 0) {
        if (const txdvb_desc* d = txdvb_item_descriptor(item); d && d->tag() == dvb_tag::ca)
            return item->child(0);
    }
    return item;
}

}  // namespace

// Input 1 and value 0x0100 give the word 0x00010100; only the low 16 bits of the input survive the
// shift. The bytes are laid out most significant first, so the result does not depend on the
// host's byte order.
uint16_t remap_hash(int32_t input, uint16_t value, uint16_t low, uint16_t high)
{
    const uint32_t word = (uint32_t(input) << 16) | value;
    const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8),
                              uint8_t(word)};
    const uint32_t crc = crc32_mpeg2(bytes, sizeof bytes, CRC32_MPEG2_INIT);
    // 32-bit arithmetic keeps the full range 0..65535 at 65536 instead of wrapping to 0. For
    // 32..8191 the span is 8160, so a CRC of 8165 gives 32 + 5 = 37. high must not be below low:
    // one less makes the span 0 and the modulo a division by zero. Both generate methods check the
    // range before hashing.
    const uint32_t span = uint32_t(high) - uint32_t(low) + 1;
    return uint16_t(uint32_t(low) + crc % span);
}

QString txpids_generator::impossible_message()
{
    return tr("Автоматическое переназначение PID-ов невозможно") + QStringLiteral(":\n");
}

txpids_generator::txpids_generator(const s_remapping_params& options,
                                   const tcheck_translate_pids::inputs_map& sources,
                                   const std::set<uint16_t>& taken,
                                   const assignments_map& assignments, int input_count)
    : m_options(options), m_sources(sources), m_taken(taken), m_assignments(assignments),
      m_input_count(input_count), m_bottom(options.min_pid)
{
    // Turns the pair register round, from output PID to input key. The first output stands for
    // all, since add_stream refuses a second output PID for the same input.
    for (auto it = m_sources.constBegin(); it != m_sources.constEnd(); ++it)
        m_reserved.insert(it->isEmpty() ? 0 : it->first().pid, it.key());
    for (auto it = m_assignments.constBegin(); it != m_assignments.constEnd(); ++it)
        m_assigned.insert(it.value(), it.key());
}

// The first failing test decides the message: input number, then PID, then use of the stream by an
// unmapped pair. Only the last fills the second item, with the pair's row.
bool txpids_generator::check_source(const tcheck_pidkey& key, titem_pair* items,
                                    QString* message) const
{
    if (items)
        *items = {};
    QString reason;
    QTreeWidgetItem* second = nullptr;
    if (uint32_t(key.input) >= uint32_t(m_input_count)) {
        reason = tr("недопустимый номер входа %1").arg(int64_t(key.input) + 1) + QLatin1Char('\n') +
                 QCoreApplication::translate("QObject", "Исправьте данную ошибку");
    } else if (!dvb_pid_is_assignable(key.pid)) {
        reason = tr("недопустимый входной PID %1").arg(xdvb_format_pid(key.pid)) +
                 QLatin1Char('\n') +
                 QCoreApplication::translate("QObject", "Исправьте данную ошибку");
    } else {
        const auto it = m_sources.constFind(key);
        if (it == m_sources.constEnd())
            return true;
        reason = tcheck_translate_pids::unmapped_conflict_text(key.input, key.pid);
        second = it.key().item;
    }
    if (message)
        *message = remap_frame(reason);
    if (items)
        *items = {row_to_select(key.item), second};
    return false;
}

bool txpids_generator::is_free(uint16_t pid) const
{
    // m_assigned counts here without exception, so a component without an input never receives a
    // stream's PID.
    return pid >= m_options.min_pid && pid <= m_options.max_pid && !m_taken.count(pid) &&
           !m_reserved.contains(pid) && !m_assigned.contains(pid);
}

void txpids_generator::take(uint16_t pid)
{
    m_taken.insert(pid);
}

// A stream may get its own PID again but no other. With (0, 100) assigned to 300, that key passes
// for 300 and fails for 301, and (1, 100) fails for 300.
bool txpids_generator::can_assign(const tcheck_pidkey& key, uint16_t pid) const
{
    if (pid < m_options.min_pid || pid > m_options.max_pid || m_taken.count(pid) ||
        m_reserved.contains(pid))
        return false;
    const auto own = m_assignments.constFind(key);
    if (own != m_assignments.constEnd() && *own != pid)
        return false;
    const auto holder = m_assigned.constFind(pid);
    return holder == m_assigned.constEnd() || holder->same_stream(key);
}

// Existing entries are not overwritten, so call can_assign first; otherwise the two maps could
// stop mirroring each other.
void txpids_generator::assign(const tcheck_pidkey& key, uint16_t pid)
{
    if (!m_assignments.contains(key))
        m_assignments.insert(key, pid);
    if (!m_assigned.contains(pid))
        m_assigned.insert(pid, key);
}

bool txpids_generator::range_valid(QString* message) const
{
    const uint16_t low = m_options.min_pid;
    const uint16_t high = m_options.max_pid;
    if (low <= high && low >= dvb_lowest_free_pid && high <= dvb_highest_pid)
        return true;
    if (message)
        *message = tr("Недопустимый диапазон PID-ов [%1..%2]\nВыберите другой диапазон.")
                       .arg(xdvb_format_pid(low), xdvb_format_pid(high));
    return false;
}

QString txpids_generator::exhausted_text() const
{
    return tr("Исчерпан лимит PID-ов в диапазоне [%1..%2]\nРасширьте диапазон PID-ов")
        .arg(xdvb_format_pid(m_options.min_pid), xdvb_format_pid(m_options.max_pid));
}

uint16_t txpids_generator::hash(int32_t input, uint16_t value) const
{
    return remap_hash(input, value, m_options.min_pid, m_options.max_pid);
}

uint16_t txpids_generator::generate(int32_t input, uint16_t source_pid, QString* message)
{
    if (!range_valid(message))
        return 0;
    if (m_options.pid_use_source && is_free(source_pid)) {
        take(source_pid);
        return source_pid;
    }
    if (m_options.pid_use_hash) {
        const uint16_t h = hash(input, source_pid);
        if (is_free(h)) {
            take(h);
            return h;
        }
    }
    // The position stays on the PID just given out, and the next call steps over it as taken. With
    // range 100..102 and 100 taken, the calls return 101, then 102, then fail.
    for (; m_bottom <= m_options.max_pid; ++m_bottom) {
        if (is_free(uint16_t(m_bottom))) {
            take(uint16_t(m_bottom));
            return uint16_t(m_bottom);
        }
    }
    if (message)
        *message = exhausted_text();
    return 0;
}

uint16_t txpids_generator::generate_for_key(const tcheck_pidkey& key, QString* message)
{
    if (!range_valid(message))
        return 0;
    // A known stream gets its PID back before any option is considered, including one passed to
    // the constructor. It is not checked again against the range or the taken set.
    const auto own = m_assignments.constFind(key);
    if (own != m_assignments.constEnd())
        return *own;
    if (m_options.pid_use_source && can_assign(key, key.pid)) {
        assign(key, key.pid);
        return key.pid;
    }
    if (m_options.pid_use_hash) {
        const uint16_t h = hash(key.input, key.pid);
        if (can_assign(key, h)) {
            assign(key, h);
            return h;
        }
    }
    // Below the bottom nothing is free, and a PID held by the key's own stream would have been
    // its assignment above: can_assign and is_free agree there.
    for (; m_bottom <= m_options.max_pid; ++m_bottom) {
        if (can_assign(key, uint16_t(m_bottom))) {
            assign(key, uint16_t(m_bottom));
            return uint16_t(m_bottom);
        }
    }
    if (message)
        *message = exhausted_text();
    return 0;
}

txpn_generator::txpn_generator(const s_remapping_params& options, const std::set<uint16_t>& taken)
    : m_taken(taken), m_options(options), m_bottom(options.min_pn)
{
}

bool txpn_generator::is_free(uint16_t number) const
{
    return number >= m_options.min_pn && number <= m_options.max_pn && !m_taken.count(number);
}

uint16_t txpn_generator::hash(int32_t input, uint16_t value) const
{
    return remap_hash(input, value, m_options.min_pn, m_options.max_pn);
}

uint16_t txpn_generator::generate(int32_t input, uint16_t source_number, QString* message)
{
    const uint16_t low = m_options.min_pn;
    const uint16_t high = m_options.max_pn;
    // 0 is no valid programme number and also signals failure, so a range starting there is
    // refused. This test also protects the hash below from an inverted range.
    if (low == 0 || low > high) {
        if (message)
            *message = tr("Недопустимый диапазон номеров программ [%1..%2]\nВыберите другой диапазон.")
                           .arg(xdvb_format_prg_num(low), xdvb_format_prg_num(high));
        return 0;
    }
    // When two programmes have source number 5, the first keeps it; the second finds it taken and
    // moves on to the hash, if enabled, or the scan.
    if (m_options.pn_use_source && is_free(source_number)) {
        m_taken.insert(source_number);
        return source_number;
    }
    if (m_options.pn_use_hash) {
        const uint16_t h = hash(input, source_number);
        if (is_free(h)) {
            m_taken.insert(h);
            return h;
        }
    }
    // a 32-bit counter, so a range ending at 65535 ends the scan instead of wrapping
    for (m_bottom = std::max<uint32_t>(m_bottom, low); m_bottom <= high; ++m_bottom) {
        if (is_free(uint16_t(m_bottom))) {
            m_taken.insert(uint16_t(m_bottom));
            return uint16_t(m_bottom);
        }
    }
    if (message)
        *message = tr("Исчерпан лимит номеров программ в диапазоне [%1..%2]\nРасширьте диапазон номеров программ")
                       .arg(xdvb_format_prg_num(low), xdvb_format_prg_num(high));
    return 0;
}
