#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "gui_base/ttreewidget.h"

class QTreeWidgetItem;
class tcheck_translate_pids;
class txdvb_desc;
struct svc_list;

// The checks of the multiplexer's output before an upload that concern descriptors, the PID
// translation of CA descriptors and unmapped-PID pairs, and whether the tables can be built.
// Descriptor faults become messages; translation and table faults stop with an error text.

// "(тип %1, длина %2)"; empty without a descriptor.
QString txmuxer_desc_type_text(const txdvb_desc* desc);
// The descriptor of the row and where it sits, by its context.
QString txmuxer_desc_location_text(const QTreeWidgetItem* item);
// False with a message when the row's tag is forbidden in its context.
bool txmuxer_check_desc_context(const QTreeWidgetItem* item, QString* message);
// False with a message when the row's descriptor does not decode.
bool txmuxer_check_desc_valid(const QTreeWidgetItem* item, QString* message);

// Walks the descriptor rows among the children: context and validity faults are appended to
// the messages; the CA system ids found go into the set and the CA PIDs into the checks. A
// translation refusal stops it with false, the error text and the rows concerned.
bool check_item_descriptors(const QTreeWidgetItem* parent, tcheck_translate_pids& out_check,
                            tcheck_translate_pids& in_check, QSet<uint16_t>& ca_systems,
                            int input_count, ttreewidget::item_range* range, QString* error,
                            QStringList* messages);

// Registers every unmapped-PID pair under the root in the output check, then looks for an
// input stream that feeds more than one output.
bool check_expair_translation(const QTreeWidgetItem* expairs_root, tcheck_translate_pids& out_check,
                              int input_count, ttreewidget::item_range* range, QString* error);

// The TOT loop the device can still send in one section.
constexpr int txmuxer_tot_descs_limit = 1010;
constexpr int txmuxer_pcr_pid_limit = 128;
constexpr int txmuxer_input_pid_limit = 256;

// Whether every table of the list can be built and the PID limits of the device hold.
bool check_tables(const svc_list* list, int input_count, QString* error);

// Services with the enabled flag; 0 for null or another record.
int svc_list_enabled_services(const svc_list* list);
