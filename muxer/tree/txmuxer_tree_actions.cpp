// The editing actions of the output tree: each acts on the selection and ends quietly when the
// selection does not fit, a dialog is cancelled or a question is answered No.

#include <QTreeWidgetItem>

#include <memory>

#include "dvb/desc/txdvb_desc.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/ex_pidpair_dialog.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/dialogs/txmuxer_stream_dlg.h"
#include "output/dialogs/txmuxer_table_dlgs.h"

namespace {

// Builds a dialog and hands it back as a unique_ptr, so every early return in an action frees it.
// The m_tree passed as parent would also delete it, but only when the tree itself goes, and until
// then each opened dialog would stay in memory.
template <typename Dialog, typename... Args>
std::unique_ptr<Dialog> dialog(Args&&... args)
{
    return std::make_unique<Dialog>(std::forward<Args>(args)...);
}

// Runs the dialog modally and returns once the user closes it. The actions read the entered values
// only after this gives true, so a cancel leaves the tree as it was.
bool accepted(QDialog* d)
{
    return d->exec() == QDialog::Accepted;
}

}  // namespace

// Finds the row by its type number, then checks its class with dynamic_cast. Null comes back when
// either does not fit, so one test in the caller covers both. As a member template defined in a
// .cpp, it can be instantiated implicitly only from this file.
template <typename T>
T* txmuxer_tree_impl::selected(int type) const
{
    return dynamic_cast<T*>(m_tree->selected_item_of_type(type));
}

void txmuxer_tree_impl::on_a_summary_out_properties()
{
    auto* root = selected<txmuxer_item_root>(txmuxer_type_root);
    if (!root)
        return;
    s_summary_out_params_ex params(root->params);
    // The CAT and NIT version numbers live in the table rows, not in the root's params, so they
    // are copied in before the dialog opens and written back row by row after it.
    params.cat_vn = m_tables->cat()->version();
    params.nit_actual_vn = m_tables->nit_actual()->version();
    params.nit_other_vn = m_tables->nit_other()->version();
    auto d = dialog<txmuxer_summary_out_dlg>(params, m_input_count, m_tree);
    if (!accepted(d.get()))
        return;
    s_summary_out_params_ex edited = params;
    d->get_params(edited);
    // Compared with the values the dialog was given, table versions included, so pressing OK
    // without an edit does not mark the configuration as changed.
    if (!edited.differs(params))
        return;
    root->params = edited;
    m_tables->cat()->set_version(edited.cat_vn);
    m_tables->nit_actual()->set_version(edited.nit_actual_vn);
    m_tables->nit_other()->set_version(edited.nit_other_vn);
    ttreewidget_item_refresh(root, false, false);
    ttreewidget_item_refresh(m_tables, true, false);
    notify_changed();
}

// Shared end of both programme deletions. An empty list asks nothing. The third argument of
// confirm_twice is true only for two or more rows. delete_items yields the kind of change that
// programs_changed reports, and the programme is null because the rows no longer exist.
void txmuxer_tree_impl::delete_programmes(const QList<QTreeWidgetItem*>& items,
                                          const QString& question)
{
    if (items.isEmpty() || !txuser_io::confirm_twice(m_tree, question, items.size() > 1))
        return;
    programs_changed(delete_items(items), nullptr);
}

void txmuxer_tree_impl::on_a_services_delete_selected()
{
    delete_programmes(m_tree->selected_items_of_type(txdvb_type_program),
                      tr("Вы действительно хотите удалить выбранные программы?"));
}

void txmuxer_tree_impl::on_a_services_delete_all()
{
    // The rows are gathered first and deleted afterwards: deleting a child shifts the indexes of
    // those after it, so deleting inside this loop would skip rows.
    QList<QTreeWidgetItem*> all;
    for (int i = 0; i < m_programmes->childCount(); ++i)
        all << m_programmes->child(i);
    delete_programmes(all, tr("Вы действительно хотите удалить все программы?"));
}

void txmuxer_tree_impl::on_a_service_append()
{
    // The limit is tested before the dialog opens, so nobody fills in a programme that cannot be
    // added. With a limit of 20 and 20 programmes present, the action ends here.
    if (m_programmes->childCount() >= m_programme_limit)
        return;
    s_program_params_ex params;
    auto d = dialog<txmuxer_service_dlg>(params, true, m_input_count, m_tree);
    if (!accepted(d.get()))
        return;
    d->get_params(params);
    const txdvb_tree_context context{m_input_count, 0, 1};
    auto* programme = new txmuxer_item_program(params, &context);
    programme->set_params_ex(params);
    // From here on m_programmes owns the row and deletes it with itself. The change is reported
    // only once the programme is in the tree.
    m_programmes->addChild(programme);
    programs_changed(txmuxer_change_added, programme);
}

// Common path for writing a programme's service descriptor, used by the properties and rename
// actions. When set_service_descriptor returns false nothing is reported. The false given to
// item_desc_changed says that no PID is affected. Callers ask for expansion only when the
// descriptor is new, so an SDT row the user has collapsed stays so on a plain edit.
void txmuxer_tree_impl::put_service_descriptor(txmuxer_item_program* programme,
                                               const txdvb_desc* desc, bool expand)
{
    if (!programme->set_service_descriptor(desc))
        return;
    item_desc_changed(false, programme->sdt_item());
    if (expand)
        programme->sdt_item()->setExpanded(true);
}

void txmuxer_tree_impl::on_a_service_properties()
{
    auto* programme = selected<txmuxer_item_program>(txdvb_type_program);
    if (!programme)
        return;
    s_program_params_ex params;
    programme->params_ex(&params);
    // Without a service descriptor the dialog offers the type one would get.
    if (params.service_type < 0 || params.service_type > 255)
        params.service_type = 1;
    auto d = dialog<txmuxer_service_dlg>(params, false, m_input_count, m_tree);
    if (!accepted(d.get()))
        return;
    s_program_params_ex edited = params;
    d->get_params(edited);
    if (!edited.equals(params)) {
        // The kind tells programs_changed what sort of edit took place. It is worked out from the
        // two parameter sets, the edited one against the one shown in the dialog.
        const int kind = edited.compare(params);
        programme->set_params_ex(edited);
        // Nothing was edited, yet the user accepted the dialog for a programme without a service
        // descriptor: one is built from the shown values. makeServiceDescriptor may return null,
        // and then the programme stays without it.
        programs_changed(kind, programme);
    } else if (!programme->has_service_descriptor()) {
        std::unique_ptr<txdvb_desc> desc(edited.makeServiceDescriptor(nullptr));
        if (desc)
            put_service_descriptor(programme, desc.get(), true);
    }
}

void txmuxer_tree_impl::on_a_service_rename()
{
    auto* programme = selected<txmuxer_item_program>(txdvb_type_program);
    if (!programme)
        return;
    // Remembered before anything is written, because afterwards the programme does have a
    // descriptor and the question of whether it is new could not be answered.
    const bool had = programme->has_service_descriptor();
    int type = -1;
    QByteArray name;
    QByteArray provider;
    programme->service_name_bytes(&type, &name, &provider);
    // Keeps the cast to uint8_t below in range. Without this, a type of -1 would reach the dialog
    // as 255.
    if (!had || type < 0 || type > 255)
        type = 0;
    auto d = dialog<txmuxer_service_rename_dlg>(uint8_t(type), name, provider, m_tree);
    if (!accepted(d.get()) || !d->descriptor())
        return;
    // A missing descriptor is created even if the user changed nothing; an existing one is
    // rewritten only after a real change. The dialog must still be alive here, since the
    // descriptor is reached through it.
    if (!had || d->changed())
        put_service_descriptor(programme, d->descriptor(), !had);
}

void txmuxer_tree_impl::on_a_service_delete()
{
    auto* programme = selected<txmuxer_item_program>(txdvb_type_program);
    if (!programme ||
        !txuser_io::confirm_twice(m_tree, tr("Удалить программу %1?").arg(programme->service_name()),
                                  false))
        return;
    programs_changed(delete_item(programme), nullptr);
}

void txmuxer_tree_impl::on_a_stream_append()
{
    // Works from the programme row or from its stream list row; program_of then leads from either
    // one to the programme.
    QTreeWidgetItem* item = m_tree->selected_item_of_type(txdvb_type_program);
    if (!item)
        item = m_tree->selected_item_of_type(txmuxer_type_stream_parent);
    txmuxer_item_program* programme = program_of(item);
    if (!programme)
        return;
    s_stream_params params;
    // Presets the dialog with the programme's own input, so a new stream starts on the same source
    // as the programme.
    params.in = programme->params().in;
    auto d = dialog<txmuxer_stream_dlg>(m_input_count, true, params, m_tree);
    if (!accepted(d.get()))
        return;
    const txdvb_tree_context context{m_input_count, 0, 1};
    auto* stream = new txmuxer_item_stream(d->stream_params(), &context);
    stream->set_checked_silently(true);
    programme->stream_parent()->addChild(stream);
    // Reported once, after the row has been placed under the programme, with both the new stream
    // and its owner.
    program_changed(txmuxer_change_added, stream, programme);
}

void txmuxer_tree_impl::on_a_stream_properties()
{
    auto* stream = selected<txmuxer_item_stream>(txmuxer_type_stream);
    if (!stream)
        return;
    const s_stream_params old = stream->pid_key();
    auto d = dialog<txmuxer_stream_dlg>(m_input_count, false, old, m_tree);
    if (!accepted(d.get()))
        return;
    const s_stream_params edited = d->stream_params();
    // Equal keys give txmuxer_change_none without calling compare; otherwise compare names the
    // kind of change. With txmuxer_change_none the stream keeps its old key and no change is
    // reported.
    const int kind = edited.differs(old) ? edited.compare(old) : txmuxer_change_none;
    if (kind == txmuxer_change_none)
        return;
    stream->set_key(edited);
    program_changed(kind, stream, program_of(stream));
}

void txmuxer_tree_impl::on_a_stream_delete()
{
    auto* stream = selected<txmuxer_item_stream>(txmuxer_type_stream);
    if (!stream ||
        !txuser_io::confirm_twice(m_tree, tr("Вы действительно хотите удалить данный поток?"), false))
        return;
    // Must be looked up before the deletion: the way to the programme leads through the stream
    // row, which is gone afterwards.
    txmuxer_item_program* programme = program_of(stream);
    program_changed(delete_item(stream), nullptr, programme);
}

void txmuxer_tree_impl::on_a_sdt_service_properties()
{
    QTreeWidgetItem* sdt = m_tree->selected_item_of_type(txdvb_type_sdt);
    txmuxer_item_program* programme = program_of(sdt);
    // edit_sdt_flags runs the whole edit on the programme and returns false when there is nothing
    // to report, in which case no row is refreshed.
    if (!programme || !programme->edit_sdt_flags(m_tree))
        return;
    ttreewidget_item_refresh(programme, true, false);
    notify_changed();
}

void txmuxer_tree_impl::on_a_descriptor_properties()
{
    QTreeWidgetItem* item = m_tree->selected_item_of_type(txdvb_type_xdesc);
    // A detail line below a descriptor counts as the descriptor itself: the search climbs from the
    // line to the enclosing descriptor row.
    if (!item)
        item = descriptor_item_of(m_tree->selected_item_of_type(txdvb_type_xdesc_detail));
    auto* row = dynamic_cast<txdvb_item_xdesc*>(item);
    if (!row || !row->descriptor())
        return;
    bool pid_changed = false;
    // The editor returns a separate descriptor, or null to end the action, and sets pid_changed by
    // itself. The old descriptor stays in the row until set_desc replaces it.
    std::unique_ptr<txdvb_desc> edited(
        xDvbDescUi::edit_descriptor(m_input_count, row->descriptor(), row, &pid_changed, m_tree));
    if (!edited)
        return;
    // The unique_ptr keeps ownership and frees the descriptor on return, so the row must not hold
    // on to this pointer.
    row->set_desc(edited.get());
    // Rates measured on the old PID say nothing about the new one, so they are dropped before the
    // row's text is rebuilt. An edit that leaves the PID alone keeps them.
    if (pid_changed)
        ttreewidget_item_clear_bitrates(row, true, true);
    ttreewidget_item_refresh(row, true, pid_changed);
    item_desc_changed(pid_changed, row->parent());
}

void txmuxer_tree_impl::on_a_descriptor_delete()
{
    auto* row = selected<txdvb_item_xdesc>(txdvb_type_xdesc);
    if (!row || MsgBox::questionYesNo(m_tree, tr("Вы действительно хотите удалить данный дескриптор?"),
                                      MsgBox::ResultNo) != MsgBox::ResultYes)
        return;
    // Both the CA flag and the parent are read before the delete, since they come from the row. A
    // CA descriptor carries a PID, so removing one is reported as a PID change. Deleting a
    // QTreeWidgetItem also takes it out of its parent.
    const bool ca = row->descriptor() && dvb_tag_is_ca(row->descriptor()->tag());
    QTreeWidgetItem* parent = row->parent();
    delete row;
    item_desc_changed(ca, parent);
}

// Common path of all the append actions for descriptors. The callers pass the selected row
// unchecked: a null parent fails the dynamic_cast and ends the action. The context, one of the
// txdvb_ctx values, tells the editor which table or loop the descriptor is meant for.
void txmuxer_tree_impl::append_descriptor(QTreeWidgetItem* parent, int context)
{
    auto* owner = dynamic_cast<txdvb_item*>(parent);
    if (!owner)
        return;
    const txdvb_tree_context tree_context{m_input_count, 0, 1};
    // Returns a row that is not in the tree yet, or null to end the action. Adding it to the
    // parent below passes ownership to the tree.
    txdvb_item_xdesc* row = xDvbDescUi::add_descriptor_item(tree_context, input_of(parent), context,
                                                            owner, m_tree);
    if (!row)
        return;
    parent->addChild(row);
    ttreewidget_item_refresh(row, true, false);
    // The first argument is true for a CA descriptor only, because it brings a PID with it.
    // Deleting and dropping descriptors follow the same rule.
    item_desc_changed(row->descriptor() && row->descriptor()->is_ca(), parent);
    // A count of 1 right after the insertion means the parent was empty before, so it is opened to
    // show the new row. A parent that already had children keeps the state the user gave it.
    if (parent->childCount() == 1)
        parent->setExpanded(true);
}

void txmuxer_tree_impl::on_a_descriptor_pmt_service_append()
{
    append_descriptor(m_tree->selected_item_of_type(txmuxer_type_pmt), txdvb_ctx_pmt_program);
}

void txmuxer_tree_impl::on_a_descriptor_pmt_stream_append()
{
    append_descriptor(m_tree->selected_item_of_type(txmuxer_type_stream), txdvb_ctx_pmt_es);
}

void txmuxer_tree_impl::on_a_descriptor_cat_append()
{
    append_descriptor(m_tree->selected_item_of_type(txdvb_type_root_cat), txdvb_ctx_cat);
}

void txmuxer_tree_impl::on_a_descriptor_nit_root_append()
{
    append_descriptor(m_tree->selected_item_of_type(txdvb_type_nit_root_desc), txdvb_ctx_nit);
}

void txmuxer_tree_impl::on_a_descriptor_nit_transponder_append()
{
    // Either the descriptor loop or the transponder row may be selected. A selected transponder
    // stands for its own loop, so the descriptor never lands directly under the transponder.
    QTreeWidgetItem* loop = m_tree->selected_item_of_type(txdvb_type_nit_transponder_root_desc);
    if (auto* ts = selected<txdvb_item_nit_transponder>(txdvb_type_nit_transponder))
        loop = ts->desc_root();
    if (!loop)
        return;
    append_descriptor(loop, txdvb_ctx_nit);
    // Reached after a cancelled dialog too, since append_descriptor does not tell whether a row
    // was added.
    if (auto* row = dynamic_cast<txdvb_item*>(loop))
        ttreewidget_item_refresh(row, false, false);
}

void txmuxer_tree_impl::on_a_descriptor_sdt_service_append()
{
    append_descriptor(m_tree->selected_item_of_type(txdvb_type_sdt), txdvb_ctx_sdt);
}

void txmuxer_tree_impl::on_a_descriptor_tot_append()
{
    append_descriptor(m_tree->selected_item_of_type(txdvb_type_root_tot), txdvb_ctx_tot);
}

// The counterpart of delete_programmes for PID pairs: the same question and the same empty-list
// rule, but the result goes to expairs_changed.
void txmuxer_tree_impl::delete_pairs(const QList<QTreeWidgetItem*>& items, const QString& question)
{
    if (items.isEmpty() || !txuser_io::confirm_twice(m_tree, question, items.size() > 1))
        return;
    expairs_changed(delete_items(items), nullptr);
}

void txmuxer_tree_impl::on_a_ex_pidpairs_delete_selected()
{
    delete_pairs(m_tree->selected_items_of_type(txmuxer_type_expair),
                 tr("Вы действительно хотите удалить выделенные unmapped-PID-ы?"));
}

void txmuxer_tree_impl::on_a_ex_pidpairs_delete_all()
{
    // Collected before deletion for the same reason as the programmes: the child indexes shift as
    // rows go.
    QList<QTreeWidgetItem*> all;
    for (int i = 0; i < m_expairs->childCount(); ++i)
        all << m_expairs->child(i);
    delete_pairs(all, tr("Вы действительно хотите удалить все unmapped-PID-ы?"));
}

void txmuxer_tree_impl::on_a_ex_pidpair_append()
{
    // The selection only decides whether the action applies; the new pair is added at the end of
    // m_expairs.
    if (!m_tree->selected_item_of_type(txmuxer_type_root_expairs))
        return;
    auto d = dialog<ExPidpairDialog>(m_input_count, true, s_ex_pidpair(1), m_tree);
    if (!accepted(d.get()))
        return;
    const txdvb_tree_context context{m_input_count, 0, 1};
    auto* pair = new txmuxer_item_expair(&context);
    // The pair is filled before the row joins the tree, so expairs_changed already finds its final
    // values.
    pair->pair = d->params();
    m_expairs->addChild(pair);
    expairs_changed(txmuxer_change_added, pair);
}

void txmuxer_tree_impl::on_a_ex_pidpair_properties()
{
    auto* pair = selected<txmuxer_item_expair>(txmuxer_type_expair);
    if (!pair)
        return;
    const s_ex_pidpair old = pair->pair;
    auto d = dialog<ExPidpairDialog>(m_input_count, false, old, m_tree);
    if (!accepted(d.get()))
        return;
    const s_ex_pidpair edited = d->params();
    // Same test as for streams: the pair is stored and reported only if compare names a change.
    const int kind = edited.differs(old) ? edited.compare(old) : txmuxer_change_none;
    if (kind == txmuxer_change_none)
        return;
    pair->pair = edited;
    expairs_changed(kind, pair);
}

void txmuxer_tree_impl::on_a_ex_pidpair_delete()
{
    auto* pair = selected<txmuxer_item_expair>(txmuxer_type_expair);
    if (!pair || !txuser_io::confirm_twice(
                     m_tree, tr("Вы действительно хотите удалить выбранный unmapped-PID?"), false))
        return;
    expairs_changed(delete_item(pair), nullptr);
}

void txmuxer_tree_impl::on_a_cat_properties()
{
    auto* cat = selected<txdvb_item_root_cat>(txdvb_type_root_cat);
    if (!cat)
        return;
    auto d = dialog<txmuxer_cat_properties_dlg>(cat->version(), m_input_count, m_tree);
    if (!accepted(d.get()))
        return;
    // Starts from the current number, so if get_version leaves it untouched the comparison below
    // sees no change.
    uint8_t version = cat->version();
    d->get_version(version);
    if (version == cat->version())
        return;
    cat->set_version(version);
    ttreewidget_item_refresh(cat, false, false);
    notify_changed();
}

void txmuxer_tree_impl::on_a_nit_properties()
{
    bool actual = true;
    txdvb_item_root_nit* nit = selected_nit_root(&actual);
    if (!nit)
        return;
    // The two values live in different rows: the version in the NIT row, the network id in a row
    // of its own. That is why both are set and both refreshed below.
    const s_nit_params old(nit->version(), nit->network_id_item()->network_id());
    auto d = dialog<txmuxer_nit_properties_dlg>(old, m_input_count, actual, m_tree);
    if (!accepted(d.get()))
        return;
    s_nit_params edited = old;
    d->get_params(edited);
    if (!edited.differs(old))
        return;
    nit->set_version(edited.vn);
    nit->network_id_item()->set_network_id(edited.network_id);
    ttreewidget_item_refresh(nit->network_id_item(), false, false);
    ttreewidget_item_refresh(nit, false, false);
    notify_changed();
}

// Climbs from the row, itself included, to the NIT that holds it. actual is written only on a
// match, so callers set it beforehand. The const_cast lets a search over const rows return a table
// the caller may edit. Rows outside a NIT give null.
txdvb_item_root_nit* txmuxer_tree_impl::nit_of(const QTreeWidgetItem* item, bool* actual) const
{
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        if (at->type() == txdvb_type_nit_actual || at->type() == txdvb_type_nit_other) {
            *actual = at->type() == txdvb_type_nit_actual;
            return dynamic_cast<txdvb_item_root_nit*>(const_cast<QTreeWidgetItem*>(at));
        }
    }
    return nullptr;
}

void txmuxer_tree_impl::on_a_nit_transponder_append()
{
    // With the transponder list selected, its NIT is found by climbing; otherwise the selected NIT
    // itself is taken.
    QTreeWidgetItem* item = m_tree->selected_item_of_type(txdvb_type_nit_root_transponders);
    bool actual = true;
    txdvb_item_root_nit* nit = item ? nit_of(item, &actual) : selected_nit_root(&actual);
    if (!nit)
        return;
    s_transponder_ids ids;
    auto d = dialog<txmuxer_nit_transponder_dlg>(ids, m_input_count, actual, true, m_tree);
    if (!accepted(d.get()))
        return;
    d->get_params(ids);
    const txdvb_tree_context context{m_input_count, 0, 1};
    txdvb_item_nit_transponder::ids values;
    values.transport_stream_id = ids.ts_id;
    values.original_network_id = ids.org_net_id;
    auto* ts = new txdvb_item_nit_transponder(values, &context);
    txdvb_item_nit_root_transponders* list = nit->transponders_root();
    // Must be read before addChild, after which the list is no longer empty. Only the first
    // transponder opens the list.
    const bool was_empty = list->childCount() == 0;
    list->addChild(ts);
    ttreewidget_item_refresh(ts, true, false);
    if (was_empty)
        list->setExpanded(true);
    ttreewidget_item_refresh(list, false, false);
    ttreewidget_item_refresh(nit, false, false);
    notify_changed();
}

void txmuxer_tree_impl::on_a_nit_transponder_properties()
{
    auto* ts = selected<txdvb_item_nit_transponder>(txdvb_type_nit_transponder);
    bool actual = true;
    // The NIT itself is not needed here: the call checks that the transponder sits in one and
    // learns whether it is the actual NIT, which the dialog is told.
    if (!ts || !nit_of(ts, &actual))
        return;
    const txdvb_item_nit_transponder::ids old = ts->get_ids();
    s_transponder_ids ids;
    ids.ts_id = old.transport_stream_id;
    ids.org_net_id = old.original_network_id;
    auto d = dialog<txmuxer_nit_transponder_dlg>(ids, m_input_count, actual, false, m_tree);
    if (!accepted(d.get()))
        return;
    d->get_params(ids);
    // The dialog and the row use different structures for the same two ids, so they are copied
    // field by field in each direction.
    txdvb_item_nit_transponder::ids values;
    values.transport_stream_id = ids.ts_id;
    values.original_network_id = ids.org_net_id;
    ts->set_ids(values, true);
    notify_changed();
}

void txmuxer_tree_impl::on_a_nit_transponder_delete()
{
    auto* ts = selected<txdvb_item_nit_transponder>(txdvb_type_nit_transponder);
    bool actual = true;
    // The NIT and the list are found while the transponder still exists, because both are reached
    // through its parent and both are refreshed after the delete.
    txdvb_item_root_nit* nit = ts ? nit_of(ts, &actual) : nullptr;
    auto* list = ts ? dynamic_cast<txdvb_item*>(ts->parent()) : nullptr;
    if (!nit || !list || !txuser_io::confirm_twice(m_tree, tr("Удалить данный транспондер?"), false))
        return;
    delete ts;
    ttreewidget_item_refresh(list, false, false);
    ttreewidget_item_refresh(nit, false, false);
    notify_changed();
}

// Gathers the queries for all or for the selected programmes and emits them; the scan itself is
// left to the receiver of the signal. If gathering fails, the user sees the error text and nothing
// is emitted.
void txmuxer_tree_impl::scan_epg(bool all)
{
    Epg::tepg_scan_service_queries queries;
    QString error;
    const bool ok = all ? collect_all_programs(queries, &error)
                        : collect_selected_programs(queries, &error);
    if (!ok) {
        MsgBox::error(m_tree, error);
        return;
    }
    emit m_tree->sgn_scan_epg_services(queries);
}

void txmuxer_tree_impl::on_a_scan_epg_all_output_services()
{
    scan_epg(true);
}

void txmuxer_tree_impl::on_a_scan_epg_selected_output_services()
{
    scan_epg(false);
}
