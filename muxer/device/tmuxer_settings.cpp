/*
 * Converts the multiplexer's base settings between the record's fields and a chain of named tree
 * nodes. The rows of kTables drive both directions: they give the period keys, the valid ranges
 * and the bit that carries each table's insertion state. toPayload() and settingsNode() both build
 * on toNode(), so the compressed bytes and the stored node have the same keys. fromNodes() goes
 * the other way; it starts from reset(), collects what the chain holds and corrects the values
 * only after the last node, so the order of different keys does not matter.
 */
#include "muxer/device/tmuxer_settings.h"

#include <QCoreApplication>

#include <cstdlib>

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace {

// Node names of the tree form ("out_boudrate" as the devices spell it).
constexpr char kBitrate[] = "out_boudrate";
constexpr char kMode[] = "out_mode";
constexpr char kTdtSeconds[] = "tdt_cycle_time_s";
constexpr char kTdtInStream[] = "tdt_in_stream";
constexpr char kFlags[] = "tables_forbidden_flags";

// Indexed by the Table enum, so the rows must stay in its order. The last column is independent of
// that order: TDT is row 3 but has bit 6, CAT is row 5 but has bit 3.
const tmuxer_settings::TableInfo kTables[tmuxer_settings::TABLE_COUNT] = {
    {"PAT", "pat_cycle_time_ms", 25, 500, 100, 5, true, 0},
    {"PMT", "pmt_cycle_time_ms", 50, 500, 200, 10, true, 1},
    {"SDT", "sdt_cycle_time_ms", 250, 2000, 1000, 10, true, 2},
    {"TDT", "tdt_cycle_time_ms", 1000, 30000, 5000, 1000, true, 6},
    {"TOT", "tot_cycle_time_ms", 1000, 30000, 5000, 1000, true, 7},
    {"CAT", "cat_cycle_time_ms", 50, 2000, 500, 10, false, 3},
    {"NIT-actual", "nit_actual_cycle_time_ms", 100, 10000, 500, 10, false, 4},
    {"NIT-other", "nit_other_cycle_time_ms", 100, 10000, 500, 10, false, 5},
};

// mode() takes a position and find_mode() a value; here the two coincide. The reset value 4
// matches no row, so find_mode() returns null for it.
const tmuxer_settings::Mode kModes[tmuxer_settings::kModeCount] = {
    {0, 213700000},
    {1, 213700000},
    {2, 197000000},
    {3, 197000000},
};

}  // namespace

const tmuxer_settings::TableInfo& tmuxer_settings::table(int t)
{
    // No range check: t must be from 0 to TABLE_COUNT - 1.
    return kTables[t];
}

const tmuxer_settings::Mode& tmuxer_settings::mode(int index)
{
    return kModes[index];
}

const tmuxer_settings::Mode* tmuxer_settings::find_mode(int value)
{
    for (const Mode& m : kModes)
        if (m.value == value)
            return &m;
    return nullptr;
}

QString tmuxer_settings::mode_text(int index)
{
    switch (index) {
    case 0:
        return QCoreApplication::translate("tmuxer_settings_page_impl", "188 байт");
    case 1:
        return QCoreApplication::translate("tmuxer_settings_page_impl", "188 байт, пакетный");
    case 2:
        return QCoreApplication::translate("tmuxer_settings_page_impl", "204 байта");
    default:
        return QCoreApplication::translate("tmuxer_settings_page_impl", "204 байта, пакетный");
    }
}

tmuxer_settings::tmuxer_settings(int32_t type) : DeviceAction(type)
{
    reset();
}

void tmuxer_settings::reset()
{
    bitrate = -1;
    out_mode = 4;
    for (int t = 0; t < TABLE_COUNT; ++t) {
        // Zero lies below each row's min_ms, so it means "no valid period", the same value
        // fromNodes() gives to a period out of range.
        period_ms[t] = 0;
        inserted[t] = kTables[t].inserted_by_default;
    }
}

uint8_t tmuxer_settings::forbidden_flags() const
{
    uint8_t flags = 0;
    // A bit marks a departure from the table's default, not the insertion itself. Leaving out PAT
    // sets bit 0 and inserting CAT sets bit 3, which together give 0x09; a record fresh from
    // reset() gives 0.
    for (int t = 0; t < TABLE_COUNT; ++t)
        if (inserted[t] != kTables[t].inserted_by_default)
            flags |= uint8_t(1u << kTables[t].flag_bit);
    return flags;
}

void tmuxer_settings::set_forbidden_flags(uint32_t flags)
{
    // The inverse of forbidden_flags(): 0x09 switches PAT off and CAT on and puts the other six
    // back to their defaults. Bits above 7 belong to no row and are ignored.
    for (int t = 0; t < TABLE_COUNT; ++t) {
        const bool bit = flags & (1u << kTables[t].flag_bit);
        inserted[t] = kTables[t].inserted_by_default ? !bit : bit;
    }
}

tree_node* tmuxer_settings::toNode() const
{
    tree_child_appender out = tree_child_appender::chain();
    out.add_int(kBitrate, bitrate);
    out.add_int(kMode, out_mode);
    // The periods are written in two groups so that the two extra TDT keys follow directly after
    // the TDT period.
    for (int t : {PAT, PMT, SDT, TDT})
        out.add_int(kTables[t].period_key, period_ms[t]);
    // Whole seconds only, the rest is dropped: 5000 ms gives 5, 1500 ms gives 1. A negative period
    // is written as 0.
    const int tdt_s = period_ms[TDT] / 1000;
    out.add_int(kTdtSeconds, tdt_s > 0 ? tdt_s : 0);
    out.add_int(kTdtInStream, inserted[TDT] ? 1 : 0);
    for (int t : {TOT, CAT, NIT_ACTUAL, NIT_OTHER})
        out.add_int(kTables[t].period_key, period_ms[t]);
    out.add_hex(kFlags, uint32_t(forbidden_flags()));
    return out.finish();
}

QByteArray tmuxer_settings::toPayload() const
{
    tree_node* chain = toNode();
    size_t length = 0;
    uint8_t* packed = chain ? tree_to_gzip(chain, 0, &length) : nullptr;
    tree_free(chain);
    // QByteArray copies the bytes, so the packed buffer can be released right after. Without a
    // chain or packed bytes the result stays empty.
    QByteArray out;
    if (packed)
        out = QByteArray(reinterpret_cast<const char*>(packed), qsizetype(length));
    std::free(packed);
    return out;
}

void tmuxer_settings::fromNodes(const tree_node* first)
{
    reset();
    // Presence is remembered apart from the value, because a key written with 0 must not look like
    // a missing one.
    bool has_tdt_ms = false;
    bool has_tot_ms = false;
    int tdt_s = 0;
    bool has_tdt_in_stream = false;
    int tdt_in_stream = 0;
    for (const tree_node* n = first; n; n = tree_node_next(n)) {
        const char* name = tree_node_name(n);
        if (!name)
            continue;
        // Wrapped so that == compares the text and not the pointers.
        const QByteArray key(name);
        if (key == kBitrate) {
            bitrate = tree_node_int(n);
        } else if (key == kMode) {
            out_mode = tree_node_int(n);
        } else if (key == kFlags) {
            set_forbidden_flags(uint32_t(tree_node_dec_or_hex(n)));
        } else if (key == kTdtSeconds) {
            tdt_s = tree_node_int(n);
        } else if (key == kTdtInStream) {
            has_tdt_in_stream = true;
            tdt_in_stream = tree_node_int(n);
        } else {
            for (int t = 0; t < TABLE_COUNT; ++t) {
                if (key == kTables[t].period_key) {
                    period_ms[t] = tree_node_int(n);
                    has_tdt_ms = has_tdt_ms || t == TDT;
                    has_tot_ms = has_tot_ms || t == TOT;
                }
            }
        }
    }
    // Decided after the loop, so it overrides what the flags said about TDT and TOT wherever they
    // stood in the chain. An empty chain lands here too and ends with both tables left out, unlike
    // a plain reset().
    if (!has_tdt_ms && !has_tot_ms) {
        // An older device keeps the TDT in seconds and has no TOT.
        const qint64 ms = qint64(tdt_s) * 1000;
        // Computed in 64 bits because the product can leave the int range: 3000000 s would be
        // 3000000000 ms, above INT32_MAX, and becomes 0.
        period_ms[TDT] = ms > INT32_MAX || ms < INT32_MIN ? 0 : int(ms);
        inserted[TDT] = has_tdt_in_stream && tdt_in_stream != 0;
        inserted[TOT] = false;
    }
    // Runs last so that it also covers a TDT period taken from seconds: 5 s gives 5000 and stays,
    // 40 s gives 40000, above the maximum of 30000, and becomes 0.
    for (int t = 0; t < TABLE_COUNT; ++t)
        if (period_ms[t] < kTables[t].min_ms || period_ms[t] > kTables[t].max_ms)
            period_ms[t] = 0;
}

tree_node* tmuxer_settings::settingsNode() const
{
    tree_node* node = tree_node_new(kName, nullptr);
    if (!node)
        return nullptr;
    // The chain is not freed here: it goes with the node to the caller. Without a chain the node
    // is returned childless.
    if (tree_node* chain = toNode())
        tree_node_set_children(node, chain);
    return node;
}
