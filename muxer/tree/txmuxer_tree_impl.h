#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "dvb/widgets/bitrate/baud_units.h"
#include "gui_base/ttreewidget.h"

class QMenu;
class QMimeData;
class QTreeWidgetItem;
class taction;
class txdvb_desc;
class txdvb_item;
class txdvb_item_xdesc;
class txdvb_item_root_nit;
class txmuxer_item_program;
class txmuxer_item_root;
class txmuxer_item_root_expairs;
class txmuxer_item_root_programms;
class txmuxer_item_root_tables;
class txmuxer_tree;
struct s_remapping_params;
struct svc_list;

namespace Epg {
class tepg_scan_service_queries;
}

// Change kinds passed from edits to the notifications.
enum txmuxer_change_kind : int {
    txmuxer_change_none = 0,
    txmuxer_change_added = 1,
    txmuxer_change_checked_removed = 2,
    txmuxer_change_unchecked_removed = 3,
    txmuxer_change_descriptive = 4,
    txmuxer_change_rates = 5,
};

// The engine of the multiplexer's output tree: its skeleton, actions and menus, check-box and
// double-click reactions, change notifications, and the list of the whole output.
class txmuxer_tree_impl : public QObject
{
    Q_OBJECT
public:
    // The editing actions, in slot order.
    enum Action {
        a_summary_out_properties,
        a_services_delete_selected,
        a_services_delete_all,
        a_service_append,
        a_service_properties,
        a_service_rename,
        a_service_delete,
        a_stream_append,
        a_stream_properties,
        a_stream_delete,
        a_sdt_service_properties,
        a_descriptor_pmt_service_append,
        a_descriptor_pmt_stream_append,
        a_descriptor_cat_append,
        a_descriptor_nit_root_append,
        a_descriptor_nit_transponder_append,
        a_descriptor_sdt_service_append,
        a_descriptor_tot_append,
        a_descriptor_properties,
        a_descriptor_delete,
        a_ex_pidpairs_delete_selected,
        a_ex_pidpairs_delete_all,
        a_ex_pidpair_append,
        a_ex_pidpair_properties,
        a_ex_pidpair_delete,
        a_cat_properties,
        a_nit_properties,
        a_nit_transponder_append,
        a_nit_transponder_properties,
        a_nit_transponder_delete,
        a_scan_epg_all_output_services,
        a_scan_epg_selected_output_services,
        action_count
    };

    txmuxer_tree_impl(txmuxer_tree* tree, int input_count, int programme_limit, int pcr_pid_limit,
                      int input_pid_limit);
    ~txmuxer_tree_impl() override;

    txmuxer_tree* tree() const { return m_tree; }
    txmuxer_item_root* output_root() const { return m_root; }
    txmuxer_item_root_programms* programmes_root() const { return m_programmes; }
    txmuxer_item_root_tables* tables_root() const { return m_tables; }
    txmuxer_item_root_expairs* expairs_root() const { return m_expairs; }
    taction* action(Action a) const { return m_actions[a]; }

    int input_count() const { return m_input_count; }
    int programme_limit() const { return m_programme_limit; }
    int pcr_pid_limit() const { return m_pcr_pid_limit; }
    int input_pid_limit() const { return m_input_pid_limit; }

    // Header labels, action texts and captions; the rate column too when asked.
    void retranslate(bool bitrates);

    // The menu of one selected item, or null (the caller shows and deletes it).
    QMenu* context_menu(QTreeWidgetItem* item);
    // The menu of several selected items, by the type of the first; or null.
    QMenu* selection_menu(const QList<QTreeWidgetItem*>& items);

    // Notifications of the edits; each emits the tree's tree_changed() first, kind 0 nothing.
    void expairs_changed(int kind, QTreeWidgetItem* item);
    void programs_changed(int kind, QTreeWidgetItem* item);
    void program_changed(int kind, QTreeWidgetItem* stream, txmuxer_item_program* programme);
    void item_desc_changed(bool rates_affected, QTreeWidgetItem* item);
    void notify_changed();

    txmuxer_item_program* program_of(const QTreeWidgetItem* item) const;
    int input_of(const QTreeWidgetItem* item) const;
    // The single selected NIT actual, else NIT other; *actual tells which.
    txdvb_item_root_nit* selected_nit_root(bool* actual) const;
    // Change kind 2 when the item was checked, 3 otherwise, 0 for none.
    int delete_item(QTreeWidgetItem* item);
    int delete_items(const QList<QTreeWidgetItem*>& items);
    // The whole output as a services list (svc_list_free); with next versions the table
    // versions are advanced.
    svc_list* services_list(bool next_versions) const;

    // Replaces the content below the skeleton by the list's (null: the defaults).
    void set_services(const svc_list* list);
    // The checked list for an upload with next versions (svc_list_free), or null with the error
    // text and, where it can, the rows at fault. The tree does not change.
    svc_list* collect_services(ttreewidget::item_range* range, QString* error,
                               QStringList* warnings) const;
    // Programmes by display name, case-insensitive, equal names in their order.
    void sort_programmes(bool descending);
    // The table versions of the tree, each to its next.
    void increment_versions();

    // The measurement units of the whole tree; the map is emptied first.
    void baud_units(Baudrates::BaudUnitsMap& units) const;
    void set_epg_pids(const QList<uint16_t>& pids);
    // Both rates of every row to none, the rate column blank.
    void clear_bitrates();

    // Drops from the source-stream tree; each answers whether it changed the tree.
    static bool accepts_drop_anywhere(const QMimeData* data);
    static bool is_pid_drop_target(const QTreeWidgetItem* item);
    static bool is_descriptor_owner(const QTreeWidgetItem* item);
    static int descriptor_context_of(const QTreeWidgetItem* owner);
    static QTreeWidgetItem* descriptor_item_of(QTreeWidgetItem* item);
    bool drop_pids(const QMimeData* data, QTreeWidgetItem* target);
    bool drop_streams(const QMimeData* data, QTreeWidgetItem* target);
    bool drop_services(const QMimeData* data, QTreeWidgetItem* target);
    bool drop_descriptors(const QMimeData* data, QTreeWidgetItem* target);
    // The CA descriptors not yet in the CAT join it; the rest are deleted.
    void add_cat_descriptors(const QList<txdvb_item_xdesc*>& items);

    struct sort_entry
    {
        txmuxer_item_program* programme = nullptr;
        QString name;
    };
    static sort_entry txmuxer_sort_entry(QTreeWidgetItem* item);
    bool collect_all_programs(Epg::tepg_scan_service_queries& queries, QString* error) const;
    bool collect_selected_programs(Epg::tepg_scan_service_queries& queries, QString* error) const;

    // Resets an item's rates and those above that add it up.
    void reset_rates(txdvb_item* item);

    // False stops a walk; the visitor gives the text and the rows at fault.
    using item_visitor =
        std::function<bool(QTreeWidgetItem* item, QString* error, ttreewidget::item_range* range)>;
    // Every programme's PMT and PCR lines, its SDT and PMT descriptors, each stream and its
    // descriptors; then the CAT's, the two NITs' and their transport streams' descriptors; the
    // unmapped pairs when asked. The range is cleared first.
    bool visit_descriptors(const item_visitor& visitor, QString* error,
                           ttreewidget::item_range* range, bool with_expairs) const;
    bool visit_desc_children(QTreeWidgetItem* item, const item_visitor& visitor, QString* error,
                             ttreewidget::item_range* range) const;
    // Programme numbers and output PIDs reassigned by the options, with the report lines; on
    // failure the text, the rows at fault selected and the tree as it was.
    bool remap(const s_remapping_params& options, QStringList* lines, QString* error);

public slots:
    void on_item_check_changed(QTreeWidgetItem* item, int column);
    void on_item_double_clicked(QTreeWidgetItem* item, int column);

    void on_a_summary_out_properties();
    void on_a_services_delete_selected();
    void on_a_services_delete_all();
    void on_a_service_append();
    void on_a_service_properties();
    void on_a_service_rename();
    void on_a_service_delete();
    void on_a_stream_append();
    void on_a_stream_properties();
    void on_a_stream_delete();
    void on_a_sdt_service_properties();
    void on_a_descriptor_pmt_service_append();
    void on_a_descriptor_pmt_stream_append();
    void on_a_descriptor_cat_append();
    void on_a_descriptor_nit_root_append();
    void on_a_descriptor_nit_transponder_append();
    void on_a_descriptor_sdt_service_append();
    void on_a_descriptor_tot_append();
    void on_a_descriptor_properties();
    void on_a_descriptor_delete();
    void on_a_ex_pidpairs_delete_selected();
    void on_a_ex_pidpairs_delete_all();
    void on_a_ex_pidpair_append();
    void on_a_ex_pidpair_properties();
    void on_a_ex_pidpair_delete();
    void on_a_cat_properties();
    void on_a_nit_properties();
    void on_a_nit_transponder_append();
    void on_a_nit_transponder_properties();
    void on_a_nit_transponder_delete();
    void on_a_scan_epg_all_output_services();
    void on_a_scan_epg_selected_output_services();

private:
    // The menu's actions by number, -1 for a separator; empty when the item has no menu. Sets
    // what the item's state decides (an entry's text or whether it is enabled).
    QList<int> menu_entries(QTreeWidgetItem* item);

    template <typename T>
    T* selected(int type) const;
    void delete_programmes(const QList<QTreeWidgetItem*>& items, const QString& question);
    void delete_pairs(const QList<QTreeWidgetItem*>& items, const QString& question);
    // Replaces or appends the programme's service descriptor and tells the SDT loop.
    void put_service_descriptor(txmuxer_item_program* programme, const txdvb_desc* desc,
                                bool expand);
    // A new descriptor of the user's choice at the end of the loop.
    void append_descriptor(QTreeWidgetItem* parent, int context);
    txdvb_item_root_nit* nit_of(const QTreeWidgetItem* item, bool* actual) const;
    void scan_epg(bool all);
    void create_actions();
    void retranslate_actions();
    void check_changed(QTreeWidgetItem* item);
    // The tables' units, and every id of them for the output root.
    void tables_units(Baudrates::BaudUnitsMap& units, Baudrates::BaudUnitIds& ids) const;
    void roots_changed(txdvb_item* root, int kind, QTreeWidgetItem* item, bool whole_subtree);

    std::array<taction*, action_count> m_actions{};
    txmuxer_tree* m_tree;
    txmuxer_item_root* m_root = nullptr;
    txmuxer_item_root_programms* m_programmes = nullptr;
    txmuxer_item_root_tables* m_tables = nullptr;
    txmuxer_item_root_expairs* m_expairs = nullptr;
    int m_input_count;
    int m_programme_limit;
    int m_pcr_pid_limit;
    int m_input_pid_limit;
};
