#pragma once

#include <QMap>
#include <QString>

#include <vector>

class QWidget;
struct svc_list;

// Programme-list files "*.mpr" of the multiplexer: the output list and the inputs' scans as
// a compressed tree-text file rooted at "muxer_services".

// The file dialogs' filter.
QString programme_list_filter();

// What an import brought: the output list (may be null) and the scans by input number as
// written in the file (not range-checked). It owns the lists.
struct tmuxer_import_result
{
    svc_list* output = nullptr;
    QMap<int, svc_list*> scans;

    tmuxer_import_result() = default;
    ~tmuxer_import_result() { clear(); }
    tmuxer_import_result(const tmuxer_import_result&) = delete;
    tmuxer_import_result& operator=(const tmuxer_import_result&) = delete;

    void clear();
};

// Asks what goes into the file and its name, and writes it; the lists stay the caller's
// (`out_list` and entries of `scan_lists` may be null).
void exportProgrammeLists(const svc_list* out_list, const std::vector<svc_list*>& scan_lists,
                          QWidget* parent);
// Reads a file into the result (cleared first): 0, or the code with the user's text. A value
// cut while reading sets *cut. A file without an output list or scans reads as an empty
// result.
int readProgrammeLists(const QString& path, tmuxer_import_result& result, QString* error,
                       bool* cut = nullptr);

// Asks for a file and reads it into the result (cleared first); true when it holds something
// to apply. With `ask_before_replacing` an output list replaces the page's only once the
// user agreed.
bool importProgrammeLists(tmuxer_import_result& result, bool ask_before_replacing,
                          QWidget* parent);
