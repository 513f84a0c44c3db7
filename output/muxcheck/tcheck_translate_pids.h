#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <cstdint>
#include <set>

#include "dvb/model/tree_row_types.h"
#include "output/model/output_records.h"

class QTreeWidgetItem;

// The multiplexer's output checks. They know the rows by item type only: the multiplexer's
// elementary stream, unmapped-PID pair, PCR, PMT and programme-number rows, and the descriptor
// rows with the descriptor they show.

using titem_pair = QPair<QTreeWidgetItem*, QTreeWidgetItem*>;

// One component on the output side.
struct tone_pid_out
{
    Q_DECLARE_TR_FUNCTIONS(tone_pid_out)

public:
    uint16_t pid = 0;
    QTreeWidgetItem* item = nullptr;  // not owned
    uint8_t pcr = 0;                  // carries the programme's PCR

    tone_pid_out() = default;
    tone_pid_out(uint16_t p, QTreeWidgetItem* it, uint8_t pcr_flag) : pid(p), item(it), pcr(pcr_flag) {}
    bool operator<(const tone_pid_out& o) const { return pid < o.pid; }

    // "<owner> :=> <PID>".
    QString description() const;
    // The offending item (null when valid); 0 is allowed for unmapped pairs, 32 for the rest.
    QTreeWidgetItem* check_range(QString* message) const;
};

// One input stream: input number (0-based) and input PID. Ordered by both; the item does not
// take part in the order.
struct tcheck_pidkey
{
    Q_DECLARE_TR_FUNCTIONS(tcheck_pidkey)

public:
    int32_t input = 0;
    uint16_t pid = 0;
    QTreeWidgetItem* item = nullptr;  // not owned

    tcheck_pidkey() = default;
    tcheck_pidkey(int32_t in, uint16_t p, QTreeWidgetItem* it) : input(in), pid(p), item(it) {}
    bool operator<(const tcheck_pidkey& o) const
    {
        return input != o.input ? input < o.input : pid < o.pid;
    }
    bool same_stream(const tcheck_pidkey& o) const { return input == o.input && pid == o.pid; }

    QString description() const;
    // The input number first (compared unsigned, so -1 fails), then the PID.
    QTreeWidgetItem* check_range(int input_count, QString* message) const;
};

// One component seen from both sides.
struct tout_pid_info
{
    Q_DECLARE_TR_FUNCTIONS(tout_pid_info)

public:
    tone_pid_out out;
    tcheck_pidkey in;

    tout_pid_info(const tone_pid_out& o, const tcheck_pidkey& i) : out(o), in(i) {}
    // A component without an input stream: input 0 and the same item.
    explicit tout_pid_info(const tone_pid_out& o) : out(o), in(0, 0, o.item) {}

    QString description() const;
};

// The translation register of one check run: which input streams go to which output PIDs.
class tcheck_translate_pids
{
    Q_DECLARE_TR_FUNCTIONS(tcheck_translate_pids)

public:
    using inputs_map = QMap<tcheck_pidkey, QList<tone_pid_out>>;

    // "Исправьте данную ошибку" when set (only unmapped pairs clash), else the remapping advice.
    static QString advice(bool fix_it);
    // An input stream that is both an unmapped pair and part of the main structure.
    static QString unmapped_conflict_text(int32_t input, uint16_t pid);

    // A component with an input stream; a key whose item is not the output's is not registered.
    bool add_stream(const tcheck_pidkey& in, const tone_pid_out& out, int input_count,
                    titem_pair* items, QString* message);
    // A component without an input stream (the PMT).
    bool add_output(const tone_pid_out& out, titem_pair* items, QString* message);
    // On the unmapped-pair register: true when the stream of the key is not one of its pairs.
    bool check_input_free(const tcheck_pidkey& in, titem_pair* items, QString* message) const;
    // Streams per input number, and how many of them carry a PCR.
    void pid_statistics(QMap<int32_t, int>& per_input, int& pcr_count) const;
    static QString check_duplicate_streams(const tcheck_pidkey& a, const tcheck_pidkey& b,
                                           uint16_t pid, bool fix_it);
    // The first output PID fed by more than one entry, with its first two entries.
    bool find_duplicate(tcheck_pidkey* a, tcheck_pidkey* b, uint16_t* pid) const;

    const inputs_map& inputs() const { return m_inputs; }

private:
    static QString shared_pid_text(const tout_pid_info& existing, const tout_pid_info& added,
                                   bool fix_it);

    inputs_map m_inputs;
    std::set<tone_pid_out> m_output_only;
    QMap<uint16_t, QList<tcheck_pidkey>> m_outputs;
};

class tcheck_prg_number
{
    Q_DECLARE_TR_FUNCTIONS(tcheck_prg_number)

public:
    static QString advice();
    // Programme number 0 is the only invalid one.
    static bool check_range(const s_pid_key& key, QString* message);
    static QString check_duplicates(QTreeWidgetItem* a, QTreeWidgetItem* b, uint16_t number);
};
