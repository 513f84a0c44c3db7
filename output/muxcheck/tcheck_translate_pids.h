#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>

#include "output/model/output_records.h"

class QTreeWidgetItem;

// The multiplexer's output checks. They know the rows by item type only: 1211 elementary
// stream, 1215 unmapped-PID pair, 1216 PCR, 1217 PMT, 1218 programme number of a programme,
// and the descriptor rows 1001/1002 with the descriptor they show.
namespace muxcheck {
constexpr int stream_item = 1211;
constexpr int expair_item = 1215;
constexpr int pcr_item = 1216;
constexpr int pmt_item = 1217;
constexpr int pn_item = 1218;
constexpr uint16_t last_pid = 8190;
}  // namespace muxcheck

using titem_pair = QPair<QTreeWidgetItem*, QTreeWidgetItem*>;

// One component on the output side.
struct tone_pid_out
{
    uint16_t pid = 0;
    QTreeWidgetItem* item = nullptr;  // not owned
    uint8_t pcr = 0;                  // carries the programme's PCR

    tone_pid_out() = default;
    tone_pid_out(uint16_t p, QTreeWidgetItem* it, uint8_t pcr_flag) : pid(p), item(it), pcr(pcr_flag) {}
    bool operator<(const tone_pid_out& o) const { return pid < o.pid; }
};

// One input stream: input number (0-based) and input PID. Ordered by both; the item does not
// take part in the order.
struct tcheck_pidkey
{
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
};

class tcheck_prg_number
{
    Q_DECLARE_TR_FUNCTIONS(tcheck_prg_number)

public:
    static QString advice();
    // Programme number 0 is the only invalid one.
    static bool check_range(const s_pid_key& key, QString* message);
};
