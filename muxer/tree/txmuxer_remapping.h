#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "output/s_remapping_params.h"

class QTreeWidgetItem;
class txmuxer_item_program;
class txmuxer_tree_impl;

// Programme-number and PID remapping of the multiplexer's output. The generations only queue
// and draw; the tree changes in the apply steps, which run after both generations succeeded,
// so a failed pass leaves it as it was.

// One programme that may be renumbered.
struct txmuxer_program_entry
{
    txmuxer_item_program* item = nullptr;
    int32_t in = 0;
    uint16_t ipn = 0;
    uint16_t pn = 0;
    uint16_t new_pn = 0;  // 0: none yet
};

// One output PID that may be reassigned: of a CA descriptor, a stream, a PCR or a PMT line.
struct txmuxer_pid_entry
{
    QTreeWidgetItem* item = nullptr;
    uint16_t ipid = 0;
    int32_t in = 0;
    uint16_t pid = 0;
    uint16_t new_pid = 0;
    uint8_t pmt = 0;

    // False for a row that holds no remappable PID.
    static bool from_item(QTreeWidgetItem* item, txmuxer_pid_entry* entry);
    // Writes the new PID; the row that shows it, or null when nothing changed.
    QTreeWidgetItem* apply();
};

bool generate_program_numbers(const s_remapping_params& options, const txmuxer_tree_impl& tree,
                              QList<txmuxer_program_entry>& queue, QString* error);
// On failure the rows at fault are in *items.
bool generate_pids(const s_remapping_params& options, const txmuxer_tree_impl& tree,
                   QList<txmuxer_pid_entry>& queue, QString* error,
                   QList<QTreeWidgetItem*>* items);
// "Переназначено номеров программ %1".
void apply_program_numbers(QList<txmuxer_program_entry>& queue, QList<QTreeWidgetItem*>& changed,
                           QStringList& lines);
// "Переназначено PID-ов %1": the distinct new PIDs.
void apply_pids(QList<txmuxer_pid_entry>& queue, QList<QTreeWidgetItem*>& changed,
                QStringList& lines);
