/*
 * Offers the programme rows of the output tree to the EPG page as handles, each being the address
 * of a row. The constructor records the rows once, and the list and the count come from that
 * record, so they keep counting a row that has since gone. Calls that take a handle go through
 * programme(), which turns it back into a row or gives null. A new programme number is written
 * into the row and then reported to the tree.
 */
#include "muxer/tree/tepg_muxer_interface.h"

#include "core/dvb_pid.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/model/output_records.h"

tepg_muxer_interface::tepg_muxer_interface(txmuxer_tree_impl* tree) : m_tree(tree)
{
    const QTreeWidgetItem* root = tree ? tree->programmes_root() : nullptr;
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* row = root->child(i);
        if (row->type() != txdvb_type_program || !dynamic_cast<txmuxer_item_program*>(row))
            continue;
        const auto handle = reinterpret_cast<quintptr>(row);
        m_handles.append(handle);
        m_known.insert(handle);
    }
}

txmuxer_item_program* tepg_muxer_interface::programme(quintptr handle) const
{
    // The tree test must come first, as programmes_root() is called on it below. An address that
    // was not recorded by the constructor is refused.
    if (!handle || !m_tree || !m_known.contains(handle))
        return nullptr;
    // A row deleted since the snapshot is not looked at: the search compares addresses only.
    auto* row = reinterpret_cast<QTreeWidgetItem*>(handle);
    if (m_tree->programmes_root()->indexOfChild(row) < 0)
        return nullptr;
    return dynamic_cast<txmuxer_item_program*>(row);
}

bool tepg_muxer_interface::programs(QList<quintptr>& handles) const
{
    handles = m_handles;
    return true;
}

bool tepg_muxer_interface::program_info(quintptr handle, quint16* number, QString* name,
                                        int* service_type, quint8* scrambled) const
{
    // Every requested output gets its default before the lookup, so a false return leaves 0, an
    // empty name, -1 and 0 instead of old values.
    if (number)
        *number = 0;
    if (name)
        name->clear();
    if (service_type)
        *service_type = -1;
    if (scrambled)
        *scrambled = 0;
    const txmuxer_item_program* p = programme(handle);
    if (!p)
        return false;
    bool is_scrambled = false;
    p->service_name_strings(service_type, name, nullptr, &is_scrambled);
    if (number)
        *number = p->params().pn;
    if (scrambled)
        *scrambled = is_scrambled ? 1 : 0;
    return true;
}

void tepg_muxer_interface::eit_ids(quint16* pid, quint16* ts_id, quint16* org_net_id,
                                   quint8* actual) const
{
    // Without an output root both ids are 0, while the PID and the actual flag stay the same.
    const txmuxer_item_root* root = m_tree ? m_tree->output_root() : nullptr;
    if (pid)
        *pid = SVC_PID_EIT;
    if (ts_id)
        *ts_id = root ? root->params.ts_id : 0;
    if (org_net_id)
        *org_net_id = root ? root->params.org_net_id : 0;
    if (actual)
        *actual = 1;
}

int tepg_muxer_interface::program_count() const
{
    return m_tree ? int(m_handles.size()) : 0;
}

bool tepg_muxer_interface::set_program_number(quintptr handle, quint16 number)
{
    txmuxer_item_program* p = programme(handle);
    if (!p)
        return false;
    if (p->params().pn == number)
        return true;
    // Both states are needed for compare(), so the old parameters are copied out before the row's
    // number is overwritten.
    s_program_params_ex old;
    p->params_ex(&old);
    s_program_params_ex renumbered = old;
    renumbered.pn = number;
    // Only the number is written back: the programme's service descriptor stays as it is.
    p->params().pn = number;
    m_tree->programs_changed(renumbered.compare(old), p);
    p->setExpanded(true);
    m_tree->tree()->select_items({p->pn_item()});
    return true;
}
