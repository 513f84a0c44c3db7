#pragma once

#include "epg/model/tepg_records.h"
#include "gui_base/twidget.h"

#include <QString>

class QWidget;
class tcheckbox;
class tcombobox;
class tiso_639_2_edit;
class tline_edit;
class tpushbutton;
class tradiobutton;
class tepg_src_table;

namespace Epg {
class tepg_src_params;
struct tepg_save_options;
}  // namespace Epg

namespace EpgUi {

// The load options below the open dialog's grid; highlighting a file shows what is stored for
// its pattern.
class tepg_open_file_ex_widget : public tgroupbox
{
    Q_OBJECT

public:
    explicit tepg_open_file_ex_widget(Epg::tepg_src_params* params, QWidget* parent = nullptr);

    void setOptions(const Epg::tepg_load_options& options);
    void options(Epg::tepg_load_options* out) const;

    tline_edit* titleLimitEdit() const { return m_title_limit; }

public slots:
    void on_default();
    void on_file_changed(const QString& file_name);

private:
    Epg::tepg_src_params* m_params;
    tcheckbox* m_ignore_incorrect;
    tcheckbox* m_automatic_durations;
    tradiobutton* m_mode_all;
    tradiobutton* m_mode_ignore;
    tline_edit* m_title_limit;
    tcheckbox* m_load_sub_titles;
    tline_edit* m_sub_title_limit;
    tcheckbox* m_load_annotations;
    tline_edit* m_annotation_limit;
    tpushbutton* m_language_button;
    tiso_639_2_edit* m_language;
    tpushbutton* m_default;
};

// The hour offset of the written times below the save dialog's grid.
class tepg_save_file_ex_widget : public tgroupbox
{
    Q_OBJECT

public:
    explicit tepg_save_file_ex_widget(QWidget* parent = nullptr);

    int hours() const;
    tcombobox* offsetBox() const { return m_offset; }

public slots:
    void on_default();

private:
    tcombobox* m_offset;
    tpushbutton* m_default;
};

// The file chosen (empty when cancelled) and the load options set for it.
QString open_epg_file_dialog(Epg::tepg_src_params* params, Epg::tepg_load_options* options,
                             QWidget* parent);
// True when a file was chosen; the options then hold it and the offset, and are stored as the
// application's save options.
bool save_epg_file_dialog(Epg::tepg_save_options* options, QWidget* parent);
// Asks for a file and writes the table there as XMLTV; errors are shown.
bool export_xmltv_file(const tepg_src_table* table, QWidget* parent);

}  // namespace EpgUi
