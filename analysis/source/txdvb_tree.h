#pragma once

#include <QList>
#include <QObject>

#include <vector>

#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "gui_base/ttreewidget.h"

class QMenu;
class QMimeData;
class taction;
class txdvb_item_src_root_input;
class txdvb_tree;
struct svc_list;

// Does the work of the source-stream tree: its actions, their slots and its input rows.
class txdvb_tree_impl : public QObject
{
    Q_OBJECT

public:
    txdvb_tree_impl(txdvb_tree* tree, int input_count, bool epg_actions);

    void set_texts();
    // The menu for the row under the pointer (selected first), or null; the caller owns it.
    QMenu* context_menu(QTreeWidgetItem* row);
    QMimeData* mime_data(const QList<QTreeWidgetItem*>& rows) const;

    txdvb_tree* tree;
    taction* a_descriptor_properties;
    taction* a_sdt_service_properties;
    taction* a_scan_services_input;
    taction* a_scan_epg_input = nullptr;
    taction* a_scan_selected_services_epg = nullptr;
    taction* a_scan_epg_input_services = nullptr;
    QList<txdvb_item_src_root_input*> inputs;

public slots:
    void on_a_descriptor_properties();
    void on_a_sdt_service_properties();
    void on_a_scan_services_input();
    void on_a_scan_epg_input();
    void on_a_scan_selected_services_epg();
    void on_a_scan_epg_input_services();
    void on_double_clicked(QTreeWidgetItem* row, int column);
};

// The inputs of a multiplexer or streamer as the last scans found them, one top-level row per
// input. Caption and bitrate columns; programmes, streams, descriptors and PIDs are dragged out
// as list images. The scans themselves are the page's: the tree only asks for them.
class txdvb_tree : public ttreewidget
{
    Q_OBJECT

public:
    txdvb_tree(int input_count, bool epg_actions, QWidget* parent = nullptr);
    ~txdvb_tree() override;

    // All texts again, and every input's captions and bitrate texts.
    void refresh();
    // False for an index at or beyond the input count.
    bool set_input_services(int input, const svc_list* list);
    // A new list of the input (svc_list_free), or null for an index out of range.
    svc_list* input_services(int input) const;
    // One new list per input, in input order; the caller frees them.
    std::vector<svc_list*> all_input_services() const;
    // Empties the input and blanks its bitrates; the caller refreshes the captions.
    bool clear_input(int input);
    int input_count() const;
    txdvb_item_src_root_input* input_item(int input) const;
    // The units of every input; a row's first unit wins.
    void collect_baud_units(Baudrates::BaudUnitsMap& units) const;
    void clear_baudrates();

    txdvb_tree_impl* impl() const { return m_impl; }

signals:
    void sgn_services_scan(int input);
    void sgn_epg_scan(int input);
    void sgn_scan_epg_services(Epg::tepg_scan_service_queries queries);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    txdvb_tree_impl* m_impl;
};
