/*
 * Carries out the property, add and remove commands of the output tree by filling a dialog from
 * the item concerned and writing an accepted result back. Property requests go through one switch
 * on the item type to a matching editor, which returns true when it stored something and false
 * when the dialog was cancelled or the item was unsuitable. The add commands start from the
 * current item, create the new row after the dialog is accepted, then select it and mark the tree
 * as changed. Removal works with the parent passed beside the item, because the item no longer
 * exists when the rows above it are refreshed.
 */
#include "output/tree/dvb_output_tree.h"

#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "output/dialogs/ex_pidpair_dialog.h"
#include "output/dialogs/output_stream_dialogs.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/dialogs/txmuxer_stream_dlg.h"
#include "output/dialogs/txmuxer_table_dlgs.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"

namespace {

// The programme a descriptor root belongs to: the root's parent or a farther ancestor.
DvbProgrammeItem* programmeAbove(const DvbTreeItem* root)
{
    return dynamic_cast<DvbProgrammeItem*>(root->ancestorOfType(ProgrammeType));
}

// The NIT of a transponder list or of a transponder: its parent when that is a NIT, else the
// nearest one above.
NitItem* nitAbove(const DvbTreeItem* item)
{
    // The cast also yields null for a parent that is missing or of another kind, and the wider
    // search then takes over. The item itself must not be null.
    if (auto* nit = dynamic_cast<NitItem*>(item->parent()))
        return nit;
    return item->nearestNitItem();
}

// Gives null when no output stream lies above the item, which its callers treat as a reason to
// stop. The item itself must not be null.
OutputStreamItem* outputStreamAbove(const DvbTreeItem* item)
{
    return dynamic_cast<OutputStreamItem*>(item->ancestorOfType(OutputStreamType));
}

// Returns a reference into the caller's tables, so one helper serves both reading and writing the
// version. There is one slot for the actual NIT and one for the others, so all other NITs of a
// stream share a version number. Callers pass a local copy, and a new version reaches the stream
// when that copy goes to setTablesParams.
uint8_t& nitVersion(s_tables_params& tables, bool actual)
{
    return tables.tables[actual ? s_tables_params::nit_actual : s_tables_params::nit_other].vn;
}

}  // namespace

DvbOutputTree::DvbOutputTree(Device* device, QWidget* parent) : DvbTreeBase(device, parent)
{
    // Drops only: the tree starts no drags of its own.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Must follow setDragDropMode, since NoDragDrop also turns the accepting of drops off. In the
    // opposite order the tree would refuse every drop.
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

// A programme without a service descriptor can be named here too: the dialog then starts with type
// 0 and empty texts, and accepting it unchanged still stores the descriptor.
void DvbOutputTree::renameProgramme(DvbTreeItem* item)
{
    auto* programme = item ? dynamic_cast<DvbProgrammeItem*>(item) : nullptr;
    if (!programme)
        return;
    int type = 0;
    QByteArray name;
    QByteArray provider;
    const bool had = programme->serviceDescriptorBytes(&type, &name, &provider);
    // The type is narrowed to uint8_t below, where a value outside 0..255 would wrap into a
    // different type: 300 would turn into 44. Such a value is replaced by 0 instead.
    if (!had || type < 0 || type > 255)
        type = 0;
    txmuxer_service_rename_dlg dlg(uint8_t(type), name, provider, this);
    // With an existing descriptor, an accepted dialog without changes ends here and the tree is
    // not marked as changed.
    if (dlg.exec() != QDialog::Accepted || !dlg.descriptor() || (had && !dlg.changed()))
        return;
    programme->setServiceDescriptor(dlg.descriptor(), true);
    // The descriptor is new under the SDT, so the row is opened to show it.
    if (!had)
        programme->sdtItem()->setExpanded(true);
    programme->refreshCaptions(false);
    setChanged(true);
}

bool DvbOutputTree::showOtherItemProperties(QTreeWidgetItem* item)
{
    // Detail rows inside a descriptor have no dialog of their own; the request climbs to the
    // enclosing descriptor and opens that one's properties.
    if (!item || item->type() != txdvb_type_xdesc_detail)
        return false;
    DvbTreeItem* desc = DvbTreeItem::cast(find_ancestor(item, DescriptorType));
    return desc && showItemProperties(desc);
}

bool DvbOutputTree::showItemProperties(DvbTreeItem* item)
{
    if (!item)
        return false;
    // The casts and ancestor lookups below may give null. Each editor checks its argument first
    // and returns false for null, so no case needs its own test; a new editor has to keep to that.
    switch (item->type()) {
    case ProgrammeType:
        return editProgramme(dynamic_cast<DvbProgrammeItem*>(item));
    // These rows show parts of a programme, so they all open the dialog of the programme above
    // them.
    case PnType:
    case PmtType:
    case PcrType:
    case SrcType:
        return editProgramme(dynamic_cast<DvbProgrammeItem*>(item->ancestorOfType(ProgrammeType)));
    case SdtType:
        return editSdtFlags(dynamic_cast<SdtItem*>(item));
    case NitActualType:
    case NitOtherType:
        return editNit(dynamic_cast<NitItem*>(item));
    case NitNetworkIdType:
        return editNit(dynamic_cast<NitItem*>(item->parent()));
    case ElementaryStreamType:
        return editStream(dynamic_cast<ElementaryStreamItem*>(item));
    case DescriptorType:
        return editDescriptor(dynamic_cast<DescriptorItem*>(item));
    case NitTransponderType:
        return editTransponder(dynamic_cast<NitTransponderItem*>(item));
    case NitTransponderOrigNetIdType:
        return editTransponder(dynamic_cast<NitTransponderItem*>(item->ancestorOfType(NitTransponderType)));
    case OutputStreamType:
        return editOutputStream(dynamic_cast<OutputStreamItem*>(item));
    case ExpairType:
        return editExpair(dynamic_cast<ExpairItem*>(item));
    default:
        return false;
    }
}

bool DvbOutputTree::editProgramme(DvbProgrammeItem* programme)
{
    if (!programme)
        return false;
    s_program_params_ex old;
    programme->fillParamsEx(old);
    txmuxer_service_dlg dlg(old, false, inputsCount(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    s_program_params_ex edited;
    dlg.get_params(edited);
    if (!edited.equals(old)) {
        programme->setParamsEx(edited, true);
        // Not every difference concerns the bitrates: a compare result of 5 has them invalidated,
        // while other differences are just stored.
        if (edited.compare(old) == 5)
            invalidateBitrates(programme, nullptr, false);
        return true;
    }
    // An unchanged record still gives a programme without a service descriptor its own.
    if (!programme->ensureServiceDescriptor(true))
        return false;
    programme->sdtItem()->setExpanded(true);
    return true;
}

// The flags belong to the programme, not to the SDT row, so they are read from and written to the
// programme that the row names.
bool DvbOutputTree::editSdtFlags(SdtItem* sdt)
{
    DvbProgrammeItem* programme = sdt ? sdt->programme() : nullptr;
    if (!programme)
        return false;
    const s_sdt_service_params old = programme->sdtFlags();
    SdtServiceParamDialog dlg(true, this);
    dlg.setParams(old);
    if (dlg.exec() != QDialog::Accepted || !dlg.params().differs(old))
        return false;
    programme->setSdtFlags(dlg.params(), true);
    return true;
}

bool DvbOutputTree::editStream(ElementaryStreamItem* stream)
{
    if (!stream)
        return false;
    const s_stream_params old = stream->params();
    txmuxer_stream_dlg dlg(inputsCount(), false, old, this);
    if (dlg.exec() != QDialog::Accepted || !dlg.stream_params().differs(old))
        return false;
    const s_stream_params edited = dlg.stream_params();
    stream->setParams(edited, true);
    // The same rule as for a programme: the edit is stored in any case, and the bitrates are
    // invalidated just for this compare result.
    if (edited.compare(old) == 5)
        invalidateBitrates(stream, nullptr, false);
    return true;
}

// The dialog joins values from two owners: the version comes from the stream's table parameters,
// the network id from the NIT row. Both are put back separately, and without an output stream
// above there is nothing to edit.
bool DvbOutputTree::editNit(NitItem* nit)
{
    OutputStreamItem* stream = nit ? outputStreamAbove(nit) : nullptr;
    if (!stream)
        return false;
    s_tables_params tables = stream->tablesParams();
    s_nit_params old;
    old.vn = nitVersion(tables, nit->isActual());
    old.network_id = nit->networkId();
    txmuxer_nit_properties_dlg dlg(old, inputsCount(), nit->isActual(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    s_nit_params edited;
    dlg.get_params(edited);
    if (!edited.differs(old))
        return false;
    // This changes the local copy; the next line hands it to the stream. For a NIT that is not the
    // actual one, the new version applies to the stream's other such NITs as well.
    nitVersion(tables, nit->isActual()) = edited.vn;
    stream->setTablesParams(tables);
    nit->setNetworkId(edited.network_id, true);
    return true;
}

bool DvbOutputTree::editTransponder(NitTransponderItem* transponder)
{
    // The enclosing NIT is needed because the dialog is told whether the transponder belongs to
    // the actual NIT. A transponder outside a NIT cannot be edited.
    NitItem* nit = transponder ? nitAbove(transponder) : nullptr;
    if (!nit)
        return false;
    const s_transponder_ids old = transponder->transponderIds();
    txmuxer_nit_transponder_dlg dlg(old, inputsCount(), nit->isActual(), false, this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    s_transponder_ids edited;
    dlg.get_params(edited);
    if (!edited.differs(old))
        return false;
    transponder->setTransponderIds(edited, true);
    return true;
}

bool DvbOutputTree::editExpair(ExpairItem* pair)
{
    if (!pair)
        return false;
    const s_ex_pidpair old = pair->params();
    ExPidpairDialog dlg(inputsCount(), false, old, this);
    if (dlg.exec() != QDialog::Accepted || !dlg.params().differs(old))
        return false;
    pair->setParams(dlg.params(), true);
    return true;
}

// The editor returns a separate descriptor, or null when there is nothing to store. After the swap
// the item goes through the same refresh as a newly added descriptor, with the CA flag reported by
// the editor.
bool DvbOutputTree::editDescriptor(DescriptorItem* item)
{
    if (!item || !item->descriptor())
        return false;
    bool ca = false;
    txdvb_desc* copy = xDvbDescUi::edit_descriptor(inputsCount(), item->descriptor(), nullptr, &ca, this);
    if (!copy)
        return false;
    item->setDescriptor(copy, false);
    descriptorAdded(item, DvbTreeItem::cast(item->parent()), ca);
    return true;
}

bool DvbOutputTree::editOutputStream(OutputStreamItem* stream)
{
    if (!stream)
        return false;
    OutputStreamIpPropDialog dlg(isReadOnly(), this);
    dlg.setName(stream->title());
    dlg.setGeneralParams(stream->generalParams());
    dlg.setTablesParams(stream->tablesParams());
    // The dialog edits a copy: a cancelled dialog leaves the stream's own parameters alone.
    if (const ProtocolParamsPtr own = stream->protocolParams())
        dlg.setProtocolParams(ProtocolParamsPtr(own->clone()));
    // Over the main window, as the program's other boxes; a tree outside the shell has only its own.
    QWidget* over = AppWindow::get();
    dlg.center_over(over ? over : window());
    if (dlg.exec() != QDialog::Accepted || !dlg.isModified())
        return false;
    // From here on the stream itself is changed, part by part. A getter that returns false leaves
    // the stream's own general or table parameters as they were.
    stream->renameTo(dlg.name());
    s_output_general_params general;
    if (dlg.getGeneralParams(general))
        stream->setGeneralParams(general);
    s_tables_params tables;
    if (dlg.getTablesParams(tables))
        stream->setTablesParams(tables);
    stream->setProtocolParams(dlg.protocolParams(), false);
    stream->refreshCaptions(false);
    return true;
}

// Brings the tree up to date after a descriptor was added or replaced: the programme first, then
// the bitrates, then the item and its root. A root without a programme above it skips the first
// step.
void DvbOutputTree::descriptorAdded(DescriptorItem* item, DvbTreeItem* root, bool ca)
{
    if (!item || !root)
        return;
    if (DvbProgrammeItem* programme = programmeAbove(root)) {
        if (root->type() == PmtType || root->type() == ElementaryStreamType)
            programme->refreshTree(false, false);
        else if (root->type() == SdtType)
            programme->refreshWithChildren();
    }
    // Bitrates are touched for CA descriptors alone; the item's own are reset before the
    // invalidation starts from it.
    if (ca) {
        item->resetBitrates(true);
        invalidateBitrates(item, root, false);
    }
    item->refreshTree(true, ca);
    root->refreshTree(false, true);
}

// Runs after the descriptor was deleted, so it works from the root, and the caller must have found
// out beforehand whether it was a CA descriptor.
void DvbOutputTree::descriptorRemoved(DvbTreeItem* root, bool ca)
{
    if (!root)
        return;
    if (DvbProgrammeItem* programme = root->nearestProgramme()) {
        if (root->type() == PmtType || root->type() == ElementaryStreamType)
            programme->refreshTree(false, true);
        else if (root->type() == SdtType)
            programme->refreshWithChildren();
    }
    root->refreshTree(false, false);
    if (ca)
        invalidateBitrates(root, nullptr, false);
}

void DvbOutputTree::deleteItem(QTreeWidgetItem* item, DvbTreeItem* parent)
{
    if (!item)
        return;
    switch (item->type()) {
    case ProgrammeType:
    case ElementaryStreamType:
    case OutputStreamType:
    case ExpairType: {
        // Read before the delete, which destroys the item with its children and detaches it from
        // its parent. Removing an unchecked item leaves the bitrates alone.
        const bool checked = item->checkState(0) == Qt::Checked;
        delete item;
        if (parent) {
            parent->refreshTree(false, false);
            if (checked)
                invalidateBitrates(parent, nullptr, false);
        }
        return;
    }
    case DescriptorType: {
        const auto* desc = dynamic_cast<DescriptorItem*>(item);
        // The tag has to be read while the item still exists, because the refresh after the delete
        // depends on it.
        const bool ca = desc && desc->descriptor() && dvb_tag_is_ca(desc->descriptor()->tag());
        delete item;
        descriptorRemoved(parent, ca);
        return;
    }
    case NitTransponderType:
        delete item;
        // The refresh goes upwards, first the list that held the transponder and then the row
        // above it.
        if (parent) {
            parent->refreshTree(false, true);
            if (DvbTreeItem* up = DvbTreeItem::cast(parent->parent()))
                up->refreshTree(false, true);
        }
        return;
    default:
        DvbTreeBase::deleteItem(item, parent);
    }
}

void DvbOutputTree::addProgramme()
{
    auto* list = dynamic_cast<ProgrammesRootItem*>(currentItem());
    if (!list)
        return;
    txmuxer_service_dlg dlg(s_program_params_ex(), true, inputsCount(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    s_program_params_ex params;
    dlg.get_params(params);
    // The row is created after the dialog was accepted, so cancelling leaves nothing to undo. It
    // is in place before the parameters are written to it.
    OutputProgrammeItem* programme = list->addProgramme();
    programme->refreshWithChildren();
    programme->setParamsEx(params, true);
    programme->setExpanded(true);
    invalidateBitrates(list, nullptr, false);
    list->refreshTree(false, false);
    list->setExpanded(true);
    setCurrentItem(programme);
    setChanged(true);
}

void DvbOutputTree::addDescriptor()
{
    auto* root = dynamic_cast<DescriptorsRootBase*>(currentItem());
    if (!root)
        return;
    const DvbProgrammeItem* programme = programmeAbove(root);
    // The programme's input is offered as the starting one; descriptors outside a programme, such
    // as those of a NIT, start with input 0.
    txdvb_desc* desc = xDvbDescUi::select_new_descriptor(inputsCount(), programme ? programme->params().in : 0,
                                                         root->descriptorContext(), nullptr, this);
    if (!desc)
        return;
    const bool ca = dvb_tag_is_ca(desc->tag());
    DescriptorItem* item = root->addDescriptor(desc);
    root->refreshTree(false, true);
    root->setExpanded(true);
    setCurrentItem(item);
    descriptorAdded(item, root, ca);
    setChanged(true);
}

void DvbOutputTree::addElementaryStream()
{
    QTreeWidgetItem* current = currentItem();
    ElementaryStreamsRootItem* list = nullptr;
    DvbProgrammeItem* programme = nullptr;
    // Works from the stream list or from the programme's own row. In the second case the list is
    // looked up among the programme's children, and the command does nothing when there is none.
    if ((list = dynamic_cast<ElementaryStreamsRootItem*>(current))) {
        programme = programmeAbove(list);
    } else if (current && current->type() == ProgrammeType) {
        programme = dynamic_cast<DvbProgrammeItem*>(current);
        list = programme ? dynamic_cast<ElementaryStreamsRootItem*>(programme->findChildOfType(ElementaryStreamsRootType))
                         : nullptr;
    }
    if (!list)
        return;
    s_stream_params params;
    params.in = programme ? programme->params().in : 0;
    txmuxer_stream_dlg dlg(inputsCount(), true, params, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    ElementaryStreamItem* stream = list->addStream(dlg.stream_params());
    stream->refreshTree(true, false);
    invalidateBitrates(list, nullptr, false);
    list->refreshTree(false, false);
    list->setExpanded(true);
    if (programme)
        programme->setExpanded(true);
    setCurrentItem(stream);
    setChanged(true);
}

void DvbOutputTree::addNitOther()
{
    auto* root = dynamic_cast<NitRootItem*>(currentItem());
    OutputStreamItem* stream = root ? outputStreamAbove(root) : nullptr;
    if (!stream)
        return;
    s_tables_params tables = stream->tablesParams();
    s_nit_params params;
    // The dialog starts from the version that the stream's other NITs already share, not from a
    // fresh default.
    params.vn = nitVersion(tables, false);
    txmuxer_nit_properties_dlg dlg(params, inputsCount(), false, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    s_nit_params edited;
    dlg.get_params(edited);
    NitItem* nit = root->addNitOther();
    nit->setNetworkId(edited.network_id, false);
    nit->refreshTree(true, true);
    // The stream is written when the version differs: with 3 stored, accepting 3 skips this block,
    // while entering 4 stores 4 for the NITs already there too.
    if (edited.vn != params.vn) {
        nitVersion(tables, false) = edited.vn;
        stream->setTablesParams(tables);
        stream->refreshTree(false, true);
    }
    root->refreshTree(false, true);
    root->setExpanded(true);
    setCurrentItem(nit);
    setChanged(true);
}

void DvbOutputTree::addTransponder()
{
    QTreeWidgetItem* current = currentItem();
    NitTranspondersRootItem* list = nullptr;
    NitItem* nit = nullptr;
    // When the current row is not the transponder list, this leaves list null and the next branch
    // fills it from a selected NIT. Both pointers are needed below, so either one missing ends the
    // command.
    if ((list = dynamic_cast<NitTranspondersRootItem*>(current)))
        nit = nitAbove(list);
    else if ((nit = dynamic_cast<NitItem*>(current)))
        list = nit->transpondersItem();
    if (!list || !nit)
        return;
    txmuxer_nit_transponder_dlg dlg(s_transponder_ids(), inputsCount(), nit->isActual(), true, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    s_transponder_ids ids;
    dlg.get_params(ids);
    NitTransponderItem* transponder = list->addTransponder(ids);
    // The refresh runs from the new row upwards: transponder, list, NIT.
    transponder->refreshTree(true, true);
    list->refreshTree(false, true);
    nit->refreshTree(false, true);
    list->setExpanded(true);
    nit->setExpanded(true);
    setCurrentItem(transponder);
    setChanged(true);
}

void DvbOutputTree::addExPidpair()
{
    auto* list = dynamic_cast<ExpairsRootItem*>(currentItem());
    if (!list)
        return;
    ExPidpairDialog dlg(inputsCount(), true, s_ex_pidpair(1), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    ExpairItem* pair = list->addExpair(dlg.params(), true);
    invalidateBitrates(list, nullptr, false);
    list->refreshTree(false, false);
    list->setExpanded(true);
    setCurrentItem(pair);
    setChanged(true);
}

void DvbOutputTree::removeAllChildren(const QString& question)
{
    DvbTreeItem* item = DvbTreeItem::cast(currentItem());
    if (!item || item->childCount() == 0)
        return;
    // The preset answer is No, and the question comes before anything is detached, so a refusal
    // leaves the tree as it was.
    if (MsgBox::questionYesNo(this, question, MsgBox::ResultNo, true) != MsgBox::ResultYes)
        return;
    // Takes all rows out at once, so the loop walks a list that removals cannot alter. Qt hands
    // ownership of the taken rows to the caller, and they no longer know their parent, which is
    // why it is passed to removeItem along with each one.
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    for (QTreeWidgetItem* child : children)
        removeItem(child, item);
}

// This and the three commands below differ in their question alone. What gets removed is decided
// by the current item, so the matching root must be current when one is called.
void DvbOutputTree::removeAllOStreams()
{
    removeAllChildren(tr("Вы действительно хотите удалить все выходные потоки?"));
}

void DvbOutputTree::removeAllServices()
{
    removeAllChildren(tr("Вы действительно хотите удалить все программы?"));
}

void DvbOutputTree::removeAllDescriptors()
{
    removeAllChildren(tr("Вы действительно хотите удалить все дескрипторы?"));
}

void DvbOutputTree::removeAllExPairs()
{
    removeAllChildren(tr("Вы действительно хотите удалить все дополнительные PID'ы?"));
}
