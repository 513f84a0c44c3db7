#pragma once

#include "epg/model/tepg_records.h"
#include "epg/pages/epg_channel_choices.h"
#include "gui_base/ttableview.h"

#include <QBrush>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

class tstring_list_delegate;

namespace Epg {
class tepg_program_numbers_interface;
class tepg_src_params;
}  // namespace Epg

namespace EpgUi {

// One linked row as the image request needs it. Rows are ordered, and conflict, by PID, other
// before actual, transport_stream_id, original_network_id and programme number.
struct tepg_link_row
{
    QString name;
    quint16 pid = SVC_PID_EIT;
    bool actual = true;
    quint16 transport_stream_id = 0;
    quint16 original_network_id = 0;
    quint16 programme_number = 0;
    quint32 source_channel = 0;
    bool scrambled = false;

    bool operator<(const tepg_link_row& o) const;
};

// The output programmes of the device and the extra ones, each linked to a channel of the
// loaded source or to none; every change goes into the source file's saved entry.
class EpgLinkWidget : public ttablewidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, ChannelColumn, PidColumn, TypeColumn, TsIdColumn, OnIdColumn, PnColumn, ColumnCount };
    static constexpr int value_role = Qt::UserRole;
    static constexpr int output_role = Qt::UserRole + 1;

    EpgLinkWidget(Epg::tepg_src_params* settings, QWidget* parent = nullptr);
    ~EpgLinkWidget() override;

    void setSourceFile(const QString& file_name);
    // Takes ownership; the interface held before is deleted.
    void setProgramInterface(Epg::tepg_program_numbers_interface* programs);
    void setSource(const QString& file_name, const QMap<QString, int>& channels);
    // The same with the channels made ready before, which it only shares.
    void setPreparedSource(const QString& file_name, EpgChannelChoices channels);
    // False when an output programme has number 0 or a number met before; those get no row.
    bool refreshRows(bool* repeated = nullptr, bool* zero = nullptr);
    void appendExtraProgram(const Epg::tepg_link& link);
    bool removeSelectedPrograms(QString* error);
    // The request's links in row order; false with the text (and the rows selected) on a
    // refusal.
    bool collectLinks(QList<Epg::tepg_image_link>* links, QString* error);

    // Headers, cells and tool tips in the current language.
    void retranslate();

    static QString warningText();
    const Epg::tepg_program_numbers_interface* programInterface() const { return m_programs; }

public slots:
    void onEpgLinkChanged(const QModelIndex& index, const QVariant& value);
    void onEpgComboDelgsChanged(const QModelIndex& index, const QVariant& value);
    void onEpgLinkDataChanged(const QModelIndex& index, quint32 old_value, quint32 new_value);

private:
    bool hasSource() const { return !m_file.isEmpty() && !m_channels.isEmpty(); }
    bool linkedCaption(const QString& caption, quint32* id) const;
    void fillOutputRow(int row, quintptr handle, const QVariant& link);
    void fillExtraRow(int row, const Epg::tepg_link& link);
    void setRowBackground(int row, bool output, bool linked);
    bool readRow(int row, tepg_link_row* record, int* column, QString* error) const;
    void storeLinks();
    void selectCell(int row, int column);
    void retranslateHeaders();
    void makeTypeDelegate();

    QString m_file;
    Epg::tepg_src_params* m_settings;
    EpgChannelChoices m_channels;
    Epg::tepg_program_numbers_interface* m_programs = nullptr;
    QTableWidgetItem* m_headers[ColumnCount];
    QBrush m_base;
    QBrush m_light_green;
    QBrush m_light_grey;
    QBrush m_pale_green;
    QIcon m_extra_icon;
    tstring_list_delegate* m_channel_delegate = nullptr;
    tstring_list_delegate* m_type_delegate = nullptr;
};

}  // namespace EpgUi
