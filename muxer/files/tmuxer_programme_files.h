#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <vector>

struct svc_list;

// Programme-list files "*.mpr" of the multiplexer: the output list and the inputs' scans as
// a compressed tree-text file rooted at "muxer_services". The questions around them are the
// page's (muxer/pages/tmuxer_programme_file_questions.h).

// The translation context of the files' texts and of their questions.
class tmuxer_programme_files
{
    Q_DECLARE_TR_FUNCTIONS(tmuxer_programme_files)
};

// The file dialogs' filter.
QString programme_list_filter();

// The programmes of a list; 0 for a null list.
int programme_list_services(const svc_list* list);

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

// Writes the file: the output list when it has programmes and, with `with_scans`, the scans
// of the first eight inputs that are not null. 0, or the code with the user's text (a value
// cut while writing is hek_err::TREE_TEXT_CUT). The lists stay the caller's.
int writeProgrammeLists(const QString& path, const svc_list* out_list,
                        const std::vector<svc_list*>& scan_lists, bool with_scans,
                        QString* error);
// Reads a file into the result (cleared first): 0, or the code with the user's text. A value
// cut while reading sets *cut. A file without an output list or scans reads as an empty
// result.
int readProgrammeLists(const QString& path, tmuxer_import_result& result, QString* error,
                       bool* cut = nullptr);
