#pragma once

#include <QList>
#include <QSet>

#include "epg/model/tepg_program_numbers_interface.h"

class txmuxer_item_program;
class txmuxer_tree_impl;

// The multiplexer's output programmes for the EPG page: the programme rows as they were when
// the object was made. It owns no row; the EPG page makes a fresh one whenever it lists them.
class tepg_muxer_interface : public Epg::tepg_program_numbers_interface
{
public:
    explicit tepg_muxer_interface(txmuxer_tree_impl* tree);

    bool programs(QList<quintptr>& handles) const override;
    bool program_info(quintptr handle, quint16* number, QString* name, int* service_type,
                      quint8* scrambled) const override;
    void eit_ids(quint16* eit_pid, quint16* ts_id, quint16* org_net_id,
                 quint8* actual) const override;
    int program_count() const override;

    // The programme's output number; the same number changes nothing. False for an unknown
    // handle.
    bool set_program_number(quintptr handle, quint16 number);

private:
    txmuxer_item_program* programme(quintptr handle) const;

    txmuxer_tree_impl* m_tree;
    QList<quintptr> m_handles;
    QSet<quintptr> m_known;
};
