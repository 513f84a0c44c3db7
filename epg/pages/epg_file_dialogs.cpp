/*
 * Runs the file dialogs for opening and saving XMLTV, each with an extra options box placed inside
 * Qt's own file dialog. When opening, the box follows the highlighted file and shows the options
 * remembered for it, and the final settings are handed to the caller along with the path. When
 * saving, the last path and hour offset are read from shared settings under a lock, edited without
 * holding it, and written back on acceptance. Export joins the save dialog to the XMLTV writer and
 * reports its errors.
 */
#include "epg/pages/epg_file_dialogs.h"

#include "dvb/widgets/attrs/tiso_edits.h"
#include "epg/settings/epg_settings.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/settings/tepg_src_params.h"
#include "epg/xmltv/txmltv_writer.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMutexLocker>
#include <QPointer>

namespace EpgUi {

namespace {

// The validator belongs to the edit and is deleted with it. It restricts typing but still lets an
// unfinished number stand, such as 5 for a range of 10 to 250, so options() validates again after
// reading.
tline_edit* limit_edit(int low, int high, QWidget* parent)
{
    auto* edit = new tline_edit(0, parent);
    edit->setValidator(new QIntValidator(low, high, edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Empty or unparsable text becomes 0, which the caller passes on to validate() instead of treating
// it as an error here.
uint32_t limit_value(const tline_edit* edit)
{
    bool ok = false;
    const uint v = edit->text().trimmed().toUInt(&ok, 10);
    return ok ? v : 0;
}

// The options box goes into a new row under the dialog's grid, across all its columns.
void add_below(QFileDialog* dialog, QWidget* box)
{
    // rowCount() is one past the last row index, so the box lands below everything already there
    // and existing cells stay untouched.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(box);
}

// Texts are set explicitly so that they do not depend on which Qt translation is loaded.
void set_labels(QFileDialog* dialog, const QString& accept)
{
    dialog->setLabelText(QFileDialog::LookIn, QCoreApplication::translate("EpgFileDialog", "Каталог:"));
    dialog->setLabelText(QFileDialog::FileType, QCoreApplication::translate("EpgFileDialog", "Тип файла:"));
    dialog->setLabelText(QFileDialog::FileName, QCoreApplication::translate("EpgFileDialog", "Имя файла:"));
    dialog->setLabelText(QFileDialog::Accept, accept);
    dialog->setLabelText(QFileDialog::Reject, QCoreApplication::translate("EpgFileDialog", "Отмена"));
}

}  // namespace

// Keeps params without owning it, so it must outlive the box. Null is accepted and means that no
// file has remembered options.
tepg_open_file_ex_widget::tepg_open_file_ex_widget(Epg::tepg_src_params* params, QWidget* parent)
    : tgroupbox(QCoreApplication::translate("EpgFileDialog", "Дополнительные параметры"), parent), m_params(params)
{
    m_ignore_incorrect = new tcheckbox(QCoreApplication::translate("EpgFileDialog", "Игнорировать некорректные передачи"), this);
    m_automatic_durations = new tcheckbox(QCoreApplication::translate("EpgFileDialog", "Автоматически определять продолжительность передач"), this);
    m_mode_all = new tradiobutton(QCoreApplication::translate("EpgFileDialog", "Дополнять информацию о передаче для всех языков"), this);
    // With an exclusive group, checking one mode unchecks the other, so setOptions() only has to
    // check the one it wants.
    m_mode_ignore = new tradiobutton(QCoreApplication::translate("EpgFileDialog", "Игнорировать информацию о передаче для которой не задан язык"), this);
    auto* modes = new QButtonGroup(this);
    modes->setExclusive(true);
    modes->addButton(m_mode_all);
    modes->addButton(m_mode_ignore);
    m_title_limit = limit_edit(10, 250, this);
    m_load_sub_titles = new tcheckbox(QCoreApplication::translate("EpgFileDialog", "Загружать краткое описание передачи (sub-title) из файла"), this);
    m_sub_title_limit = limit_edit(10, 250, this);
    m_load_annotations = new tcheckbox(QCoreApplication::translate("EpgFileDialog", "Загружать аннотацию передачи из файла"), this);
    m_annotation_limit = limit_edit(10, 4000, this);
    m_language_button = new tpushbutton(false, this);
    m_language = new tiso_639_2_edit(m_language_button, this);
    m_default = new tpushbutton(true, ticon_store::instance().icon(QStringLiteral("default")),
                                tr("По умолчанию"), this);

    const auto limit_row = [this](const QString& label, tline_edit* edit) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new tlabel(label, this));
        row->addWidget(edit);
        row->addWidget(new tlabel(tr("символов"), this));
        row->addStretch(1);
        return row;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_ignore_incorrect, 0, 0);
    grid->addWidget(m_mode_all, 0, 1);
    grid->addWidget(m_automatic_durations, 1, 0);
    grid->addWidget(m_mode_ignore, 1, 1);
    grid->addLayout(limit_row(tr("Ограничивать название передачи до (%1-%2)").arg(10).arg(250), m_title_limit), 2, 1);
    grid->addWidget(m_load_sub_titles, 3, 0);
    grid->addLayout(limit_row(tr("Ограничивать sub-title передачи до (%1-%2)").arg(10).arg(250), m_sub_title_limit), 3, 1);
    grid->addWidget(m_load_annotations, 4, 0);
    grid->addLayout(limit_row(tr("Ограничивать аннотацию к передаче до (%1-%2)").arg(10).arg(4000), m_annotation_limit), 4, 1);
    auto* language_row = new QHBoxLayout;
    language_row->setContentsMargins(0, 0, 0, 0);
    language_row->addWidget(new tlabel(QCoreApplication::translate("EpgFileDialog", "Назначать названиям передач, для которых не задан язык:"), this));
    language_row->addWidget(m_language);
    language_row->addWidget(m_language_button);
    language_row->addStretch(1);
    grid->addLayout(language_row, 5, 0, 1, 2);
    auto* default_row = new QHBoxLayout;
    default_row->setContentsMargins(0, 0, 0, 0);
    default_row->addWidget(m_default);
    default_row->addStretch(1);
    grid->addLayout(default_row, 6, 0, 1, 2);

    connect(m_default, &QPushButton::clicked, this, &tepg_open_file_ex_widget::on_default);
    // Gives the fields a defined state before any file is highlighted; it has to come after all of
    // them are created.
    on_default();
}

// Works on a validated copy, so the caller's options stay as they were. Any language_mode other
// than 1 shows as the mode that adds to all languages.
void tepg_open_file_ex_widget::setOptions(const Epg::tepg_load_options& options)
{
    Epg::tepg_load_options o = options;
    o.validate();
    m_ignore_incorrect->setChecked(o.ignore_incorrect);
    m_automatic_durations->setChecked(o.automatic_durations);
    (o.language_mode == 1 ? m_mode_ignore : m_mode_all)->setChecked(true);
    // The boxes say load while the options say skip, so the value is inverted here and again in
    // options(): skip_sub_titles false shows as checked and reads back as false.
    m_load_sub_titles->setChecked(!o.skip_sub_titles);
    m_load_annotations->setChecked(!o.skip_annotations);
    tiso_edit_set_code(m_language, o.default_language);
    m_title_limit->setText(QString::number(o.title_limit));
    m_sub_title_limit->setText(QString::number(o.sub_title_limit));
    m_annotation_limit->setText(QString::number(o.annotation_limit));
}

// Starts from defaults, so a field of the record with no widget here keeps its default value. The
// closing validate() sees the numbers as typed, including a 0 from limit_value().
void tepg_open_file_ex_widget::options(Epg::tepg_load_options* out) const
{
    *out = Epg::tepg_load_options();
    out->ignore_incorrect = m_ignore_incorrect->isChecked();
    out->automatic_durations = m_automatic_durations->isChecked();
    out->language_mode = m_mode_ignore->isChecked() ? 1 : 0;
    out->skip_sub_titles = !m_load_sub_titles->isChecked();
    out->skip_annotations = !m_load_annotations->isChecked();
    QString hint, warning;
    out->default_language = m_language->check_code(&hint, &warning);
    out->title_limit = limit_value(m_title_limit);
    out->sub_title_limit = limit_value(m_sub_title_limit);
    out->annotation_limit = limit_value(m_annotation_limit);
    out->validate();
}

void tepg_open_file_ex_widget::on_default()
{
    setOptions(Epg::tepg_load_options());
}

// Replaces everything in the box each time the highlight moves. Edits made for one file are
// therefore dropped when another is highlighted, and a file without an entry gets the defaults.
void tepg_open_file_ex_widget::on_file_changed(const QString& file_name)
{
    Epg::tepg_load_options o;
    if (m_params && m_params->contains(file_name))
        o = m_params->entryFor(file_name).load_options;
    setOptions(o);
}

tepg_save_file_ex_widget::tepg_save_file_ex_widget(QWidget* parent)
    : tgroupbox(QCoreApplication::translate("EpgFileDialog", "Дополнительные параметры"), parent)
{
    m_offset = new tcombobox(this);
    // Gives 25 whole-hour choices whose data is the signed offset. Only positive ones need a sign
    // added: 3 becomes +3, while -3 already carries its minus and 0 has none.
    for (int i = -12; i <= 12; ++i)
        m_offset->addItem(QObject::tr("%1%2 ч.").arg(i > 0 ? QStringLiteral("+") : QString(),
                                                     QString::number(i)),
                          i);
    m_default = new tpushbutton(true, ticon_store::instance().icon(QStringLiteral("default")),
                                tr("По умолчанию"), this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_offset);
    row->addWidget(m_default);
    row->addStretch(1);
    connect(m_default, &QPushButton::clicked, this, &tepg_save_file_ex_widget::on_default);

    // The value is copied out so that the lock is held only for the read and not while the combo
    // box is updated.
    int stored = 0;
    {
        QMutexLocker locker(epg_settings_lock());
        stored = epg_save_options_bound()->hr_hours;
    }
    m_offset->reset_index_silently();
    m_offset->set_current_int_data(stored);
}

// Falls back to no shift when no item supplies data.
int tepg_save_file_ex_widget::hours() const
{
    const QVariant v = m_offset->current_data();
    return v.isValid() ? v.toInt() : 0;
}

void tepg_save_file_ex_widget::on_default()
{
    m_offset->set_current_int_data(0);
}

// Returns the chosen path, or an empty string on cancel, in which case options holds defaults.
// Nothing is stored in params here, so remembering the file and its options is left to the caller.
QString open_epg_file_dialog(Epg::tepg_src_params* params, Epg::tepg_load_options* options,
                             QWidget* parent)
{
    *options = Epg::tepg_load_options();
    QPointer<QFileDialog> dialog = new QFileDialog(
        parent, QCoreApplication::translate("EpgFileDialog", "Открыть EPG - файл"), QString(),
        QCoreApplication::translate("EpgFileDialog", "файлы XMLTV (*.xml *.xmltv)") + QStringLiteral(";;") + QCoreApplication::translate("EpgFileDialog", "Все файлы (*.*)"));
    // Qt's own dialog everywhere, so the options box has its grid to sit in.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the parent, so the box is deleted with it and its options must be read before
    // that.
    auto* box = new tepg_open_file_ex_widget(params, dialog);
    QObject::connect(dialog, &QFileDialog::currentChanged, box, &tepg_open_file_ex_widget::on_file_changed);
    // The box is updated by a direct call as well, so that the remembered options appear without
    // relying on selectFile() to emit currentChanged.
    if (params && !params->last_file.isEmpty()) {
        dialog->selectFile(params->last_file);
        box->on_file_changed(params->last_file);
    }
    set_labels(dialog, QCoreApplication::translate("EpgFileDialog", "Открыть"));
    add_below(dialog, box);
    dialog->setMinimumHeight(500);
    QString chosen;
    const int result = dialog->exec();
    // exec() runs a nested event loop in which the parent, and the dialog with it, may be
    // destroyed. QPointer turns null in that case, which avoids both reading the selection and
    // deleting twice.
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && files.size() == 1) {
            box->options(options);
            chosen = files.first();
        }
        delete dialog;
    }
    return chosen;
}

// Returns true only when a single file was accepted. On cancel the shared settings are left alone,
// although options has already received a copy of them.
bool save_epg_file_dialog(Epg::tepg_save_options* options, QWidget* parent)
{
    options->reset();
    {
        // The lock ends with this block because the options widget created below takes it again in
        // its constructor, and the modal loop should not run while it is held.
        QMutexLocker locker(epg_settings_lock());
        *options = *epg_save_options_bound();
    }
    QPointer<QFileDialog> dialog = new QFileDialog(
        parent, QCoreApplication::translate("EpgFileDialog", "Сохранить EPG - файл"), QString(),
        QCoreApplication::translate("EpgFileDialog", "файлы XMLTV (*.xml)") + QStringLiteral(";;") + QCoreApplication::translate("EpgFileDialog", "Все файлы (*.*)"));
    // Set before the other properties, since a native dialog would have no Qt layout for
    // add_below() to extend.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    set_labels(dialog, QCoreApplication::translate("EpgFileDialog", "Сохранить"));
    if (!options->file_name.isEmpty())
        dialog->selectFile(options->file_name);
    auto* box = new tepg_save_file_ex_widget(dialog);
    add_below(dialog, box);
    bool chosen = false;
    const int result = dialog->exec();
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && files.size() == 1) {
            options->hr_hours = box->hours();
            options->file_name = files.first();
            // Taken only for the write-back and released at the end of this block, before the
            // dialog is deleted. The path and offset are thus remembered for the next save.
            QMutexLocker locker(epg_settings_lock());
            *epg_save_options_bound() = *options;
            chosen = true;
        }
        delete dialog;
    }
    return chosen;
}

// False covers a null table, a cancelled dialog and a failed write, but only the last shows a
// message. The dialog stores the chosen path and offset before writing starts, so they are kept
// even if the write fails.
bool export_xmltv_file(const tepg_src_table* table, QWidget* parent)
{
    if (!table)
        return false;
    Epg::tepg_save_options options;
    if (!save_epg_file_dialog(&options, parent))
        return false;
    QString error;
    if (txmltv_writer::save(options, *table, &error))
        return true;
    MsgBox::error(parent, error);
    return false;
}

}  // namespace EpgUi
