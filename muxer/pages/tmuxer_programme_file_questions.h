#pragma once

#include <vector>

#include "muxer/files/tmuxer_programme_files.h"

class QWidget;
struct svc_list;

// The multiplexer page's questions around its programme-list files.

// Asks what goes into the file and its name, and writes it; the lists stay the caller's
// (`out_list` and entries of `scan_lists` may be null).
void exportProgrammeLists(const svc_list* out_list, const std::vector<svc_list*>& scan_lists,
                          QWidget* parent);
// Asks for a file and reads it into the result (cleared first); true when it holds something
// to apply. With `ask_before_replacing` an output list replaces the page's only once the
// user agreed.
bool importProgrammeLists(tmuxer_import_result& result, bool ask_before_replacing,
                          QWidget* parent);
