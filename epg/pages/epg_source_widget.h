#pragma once

#include "epg/model/tepg_records.h"
#include "epg/pages/epg_channel_choices.h"
#include "gui_base/tdialog.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;

#include <memory>

class QCloseEvent;
class QTimer;
class tbutt_edit;
class tepg_src_table;
class tlabel;
class tpicturebutton;
class tpushbutton;
class tsemaphore_label;

namespace Epg {
class tepg_load_file_thread;
class tepg_src_params;
}  // namespace Epg

namespace EpgUi {

// Shows the elapsed time while one XMLTV file loads on its thread; it cannot be closed before
// the thread has finished. The thread also makes the channels' choices of the loaded file, in
// the font of the dialog's parent.
class tepg_src_load_processing_dlg : public tdialog
{
    Q_OBJECT

public:
    tepg_src_load_processing_dlg(const QString& file_name, Epg::tepg_load_options* options,
                                 QString* report, QString* error, QWidget* parent = nullptr);
    ~tepg_src_load_processing_dlg() override;

    // The loaded table, none when the load failed; once the dialog has ended.
    std::unique_ptr<tepg_src_table> takeTable();
    EpgChannelChoices takeChoices() { return std::move(m_choices); }
    QString progressText() const;

public slots:
    void on_timer();
    void on_thread_finished();
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_file_name;
    bool m_busy = true;
    QElapsedTimer m_started;
    QTimer* m_timer;
    tlabel* m_progress;
    EpgChannelChoices m_choices;
    std::unique_ptr<Epg::tepg_load_file_thread> m_thread;
};

// The row of the EPG page that chooses, loads and reloads the XMLTV source and shows its load
// report; it owns the table of the loaded file.
class EpgSourceWidget : public QWidget
{
    Q_OBJECT

public:
    EpgSourceWidget(Epg::tepg_src_params* params, QWidget* parent = nullptr);
    ~EpgSourceWidget() override;

    void setFileName(const QString& file_name);
    const tepg_src_table* table() const { return m_table.get(); }
    const QMap<QString, int>& channelCaptions() const { return m_choices.captions(); }
    // The loaded file's channels as the link table offers them.
    const EpgChannelChoices& channelChoices() const { return m_choices; }
    void focusFileName();
    void retranslate();

    const QString& fileName() const { return m_file_name; }
    const QString& reportText() const { return m_report; }
    tbutt_edit* fileEdit() const { return m_edit; }
    tpushbutton* reportButton() const { return m_report_button; }
    tpicturebutton* reloadButton() const { return m_reload; }
    tsemaphore_label* lamp() const { return m_lamp; }

signals:
    void sourceReady(bool ready);

public slots:
    void openFile();
    void reloadFile();
    void showReport();
    void onEditFilename(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loadFile(const QString& file_name, Epg::tepg_load_options& options);
    void updateState(bool set_edit);
    void dropTable();
    void placeReport(bool below);

    Epg::tepg_src_params* m_params;
    std::unique_ptr<tepg_src_table> m_table;
    EpgChannelChoices m_choices;
    QString m_file_name;
    QString m_report;
    tlabel* m_label;
    tpicturebutton* m_reload;
    tbutt_edit* m_edit;
    tpushbutton* m_report_button;
    tsemaphore_label* m_lamp;
    QGridLayout* m_grid;
    QHBoxLayout* m_report_row;
    bool m_report_below = false;
};

}  // namespace EpgUi
