/*
 * Provides the logical channel descriptor editor and the two list models behind its right-hand
 * side. StreamsListModel feeds the chooser with stream names, and PnListModel holds the programmes
 * of the streams but exposes those of one current stream at a time. PnListModel also implements
 * txdvb_pn_names, through which the table of assigned entries can get programme names and icons.
 * The public slots are the user's actions, which move rows from the programme list to the table or
 * delete them there.
 */
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/widgets/desc/tags/lcn_table_model.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QTableView;
class QTreeWidgetItem;
class tpushbutton;
class txdvb_item;

// The programmes that exist in each stream of the tree holding the descriptor.
class PnListModel : public QAbstractListModel, public txdvb_pn_names
{
    Q_OBJECT

public:
    explicit PnListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int currentStream() const { return m_current; }
    // Appends to the current stream; a number it knows keeps its place, its values are replaced.
    void addProgramme(uint16_t number, const QIcon& icon, const QString& name, bool checked);
    // The programme number at a row of the current stream, or -1.
    int numberAt(int row) const;
    // Looks in the current stream only, as do isChecked(), pn_text() and pn_icon(); the same
    // number can give another answer after the stream is switched.
    bool knows(uint16_t number) const;
    bool isChecked(uint16_t number) const;

    QString pn_text(uint16_t programme_number) const override;
    QIcon pn_icon(uint16_t programme_number) const override;

public slots:
    void setCurrentStream(int index);

private:
    struct Programme
    {
        QIcon icon;
        QString name;
        // Also the value isChecked() gives for a number that the current stream does not know.
        bool checked = true;
    };
    struct Stream
    {
        // Gives the row order, while the hash gives the details. A number must be in both or in
        // neither, or rows would lose their names.
        QList<uint16_t> numbers;
        QHash<uint16_t, Programme> programmes;
    };
    const Stream* current() const;

    // Keyed by stream index. Negative indexes are not inserted, so looking up m_current finds
    // nothing while it is -1.
    QMap<int, Stream> m_streams;
    int m_current = -1;
};

// A flat list of names and icons that can only grow; it is filled while the editor is constructed.
class StreamsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit StreamsListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void addStream(const QString& name, const QIcon& icon);

private:
    QList<QPair<QString, QIcon>> m_streams;
};

// The programmes root that holds the programmes of the owner's stream, or none.
QTreeWidgetItem* lcn_programmes_root(const QTreeWidgetItem* owner);

class txdvb_desc83_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    // The owner is used during construction and not stored. The programme lists are a snapshot, so
    // later changes in the tree do not appear in an open editor.
    txdvb_desc83_editor_widget(int output_flag, int context, int input_count, txdvb_item* owner,
                               QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    uint8_t tag() const override { return dvb_tag::logical_channel; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    LcnTableModel* lcn_model() const { return m_lcn; }
    PnListModel* pn_model() const { return m_pn; }
    StreamsListModel* streams_model() const { return m_streams; }
    QTableView* table() const { return m_table; }
    QTableView* programmes_view() const { return m_programmes; }
    QComboBox* chooser() const { return m_chooser; }
    QCheckBox* show_existing() const { return m_show; }
    QAction* create_action() const { return m_create; }
    QAction* add_action() const { return m_add; }
    QAction* add_all_action() const { return m_add_all; }
    QAction* delete_action() const { return m_delete; }
    QAction* delete_all_action() const { return m_delete_all; }
    tpushbutton* add_button() const { return m_add_button; }

signals:
    void usePnRefChanged(bool use);
    // Emitted from within the constructor, so a connection made by the code that creates the
    // editor comes too late to receive it.
    void singleOutputDeviceDetected(bool single);

public slots:
    void setUsePnReference(bool use);
    void onCurrentStreamIndexChange(int index);
    void addManual();
    void addSelected();
    void addAll();
    void delSelected();
    void delAll();

private:
    void loadStreams(txdvb_item* owner);
    void fillProgrammes(QTreeWidgetItem* root, int stream);
    void updateAddActions();
    void updateDeleteActions();
    // To be called after changes that can widen a column, since it sets the table's minimum width
    // from the current contents.
    void fitTable();
    // The parts of the editor, left to right, then the notes and the models.
    tpushbutton* buildButtons(QGridLayout* grid);
    QList<QWidget*> buildExistingColumn(QGridLayout* grid, int output_flag);
    void buildNotes(QGridLayout* grid);
    void setUpModels(txdvb_item* owner);
    void addNumbers(const QList<int>& rows);

    // The three models are children of the widget, which deletes them. They are null until
    // setUpModels(), the last step of the constructor, so slots that use them must not run
    // earlier.
    LcnTableModel* m_lcn = nullptr;
    PnListModel* m_pn = nullptr;
    StreamsListModel* m_streams = nullptr;
    QTableView* m_table = nullptr;
    QTableView* m_programmes = nullptr;
    QComboBox* m_chooser = nullptr;
    QCheckBox* m_show = nullptr;
    QAction* m_create = nullptr;
    QAction* m_add = nullptr;
    QAction* m_add_all = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_delete_all = nullptr;
    // Kept apart from its action because visibility is switched on the button, whereas enabling is
    // done on the action.
    tpushbutton* m_add_button = nullptr;
};
