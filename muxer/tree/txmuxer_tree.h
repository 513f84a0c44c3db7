#pragma once

#include <QStringList>

#include <memory>

#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/bitrate/baud_units.h"
#include "gui_base/ttreewidget.h"

class txmuxer_tree_impl;
struct s_remapping_params;
struct svc_list;

// The multiplexer's output tree; its engine (txmuxer_tree_impl) builds and drives it.
class txmuxer_tree : public ttreewidget
{
    Q_OBJECT
public:
    txmuxer_tree(int input_count, int programme_limit, int pcr_pid_limit, int input_pid_limit,
                 QWidget* parent = nullptr);
    ~txmuxer_tree() override;

    txmuxer_tree_impl* impl() const { return m_impl.get(); }

    // Captions after a language change; refresh() rebuilds the rate texts too.
    void retranslate();
    void refresh();
    void set_services(const svc_list* list);
    svc_list* collect_services(item_range* range, QString* error, QStringList* warnings) const;
    // The current content without checks (svc_list_free).
    svc_list* services_list(bool next_versions) const;
    bool epg_scan_queries(Epg::tepg_scan_service_queries& queries, QString* error) const;
    void sort_programmes(bool descending);
    // Programme numbers and PIDs reassigned: the report lines, or false with the text.
    bool remap(const s_remapping_params& options, QStringList* lines, QString* error);
    void increment_versions();
    // Measurement units of every row (the map is emptied first), the EPG PIDs to measure, and
    // all rates cleared.
    void baud_units(Baudrates::BaudUnitsMap& units) const;
    void set_epg_pids(const QList<uint16_t>& pids);
    void clear_bitrates();

    // Nothing is dragged out of the output.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

    // Public so a drop can be played without a drag.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

signals:
    // Any change the user or the program made to the configuration.
    void tree_changed();
    // The input EPG of these output programmes is to be scanned.
    void sgn_scan_epg_services(Epg::tepg_scan_service_queries queries);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<txmuxer_tree_impl> m_impl;
};
