#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <cstdint>
#include <set>

#include "output/muxcheck/tcheck_translate_pids.h"
#include "output/s_remapping_params.h"

// New output PIDs by the allocation rule: the source PID when allowed and free, else the hash
// position when allowed and free, else the first free PID from the bottom of the range. The PIDs
// of the unmapped pairs are never given out.
class txpids_generator
{
    Q_DECLARE_TR_FUNCTIONS(txpids_generator)

public:
    using assignments_map = QMap<tcheck_pidkey, uint16_t>;

    txpids_generator(const s_remapping_params& options,
                     const tcheck_translate_pids::inputs_map& sources,
                     const std::set<uint16_t>& taken, const assignments_map& assignments,
                     int input_count);

    // "Автоматическое переназначение PID-ов невозможно" and ":\n", before the reason.
    static QString impossible_message();

    // Whether the component's input stream may be given a new PID; the offending item first.
    bool check_source(const tcheck_pidkey& key, titem_pair* items, QString* message) const;
    bool is_free(uint16_t pid) const;
    void take(uint16_t pid);
    bool can_assign(const tcheck_pidkey& key, uint16_t pid) const;
    void assign(const tcheck_pidkey& key, uint16_t pid);
    // For a component without an input stream (the PMT); 0 with the reason on failure.
    uint16_t generate(int32_t input, uint16_t source_pid, QString* message);
    // The same key always gets the same PID within one pass.
    uint16_t generate_for_key(const tcheck_pidkey& key, QString* message);
    uint16_t hash(int32_t input, uint16_t value) const;

private:
    bool range_valid(QString* message) const;
    QString exhausted_text() const;

    s_remapping_params m_options;
    tcheck_translate_pids::inputs_map m_sources;
    QMap<uint16_t, tcheck_pidkey> m_reserved;
    std::set<uint16_t> m_taken;
    assignments_map m_assignments;
    QMap<uint16_t, tcheck_pidkey> m_assigned;
    int32_t m_input_count;
    // No PID below it is free: PIDs are only ever taken during a pass, so the search for the
    // first free one resumes here instead of rescanning the range for every PID.
    uint32_t m_bottom;
};

class txpn_generator
{
    Q_DECLARE_TR_FUNCTIONS(txpn_generator)

public:
    txpn_generator(const s_remapping_params& options, const std::set<uint16_t>& taken);

    bool is_free(uint16_t number) const;
    // 0 with the reason on failure; the number given out is taken.
    uint16_t generate(int32_t input, uint16_t source_number, QString* message);
    uint16_t hash(int32_t input, uint16_t value) const;

private:
    std::set<uint16_t> m_taken;
    s_remapping_params m_options;
    uint32_t m_bottom;  // as txpids_generator's
};

// The hash position of (input << 16 | value) in low..high, by CRC-32/MPEG-2 over the four bytes.
uint16_t remap_hash(int32_t input, uint16_t value, uint16_t low, uint16_t high);
