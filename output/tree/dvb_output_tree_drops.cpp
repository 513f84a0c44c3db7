/*
 * Turns a payload dropped on the output tree into new output items and inserts them at the drop
 * position. The drop handlers for pids, descriptors and streams share one path: find the root and
 * anchor row from the target, read the matching mime format into temporary entries, convert those
 * into output items, insert them and refresh the branch. Programmes split this path into reading
 * and inserting, with ownership passing between the steps. CA descriptors that travel with a
 * payload are merged into the output stream's CAT, except when the CAT is itself the drop target.
 * Nothing is inserted until reading and conversion have yielded at least one item.
 */
#include "output/tree/dvb_output_tree.h"

#include <QDropEvent>
#include <QMimeData>

#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"

namespace {

// The list image of the format, or nothing.
QByteArray dropData(const QDropEvent* event, const char* format)
{
    // A null event, missing mime data and an absent format all give an empty array, so callers
    // need a single isEmpty test for them.
    const QMimeData* mime = event ? event->mimeData() : nullptr;
    return mime && mime->hasFormat(QLatin1String(format)) ? mime->data(QLatin1String(format)) : QByteArray();
}

// The pointer refers to the array's own buffer, so the array has to outlive the read call that
// uses it.
const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

// Widens a typed item list to the base pointer type that insertChildren takes. Only the pointers
// are copied, so both lists refer to the same items.
template <class T>
QList<QTreeWidgetItem*> rows(const QList<T*>& items)
{
    return QList<QTreeWidgetItem*>(items.cbegin(), items.cend());
}

// Output rows made from read entries; the entries are freed either way.
template <class Entry, class Make>
QList<QTreeWidgetItem*> takeEntries(QList<Entry*>& entries, Make make)
{
    // An entry for which make returns null is left out, so three entries with one of a foreign
    // type give two rows. The source list is cleared after the deletion so that no caller keeps
    // dangling pointers.
    QList<QTreeWidgetItem*> made;
    for (Entry* e : entries) {
        if (QTreeWidgetItem* item = make(e))
            made.append(item);
    }
    qDeleteAll(entries);
    entries.clear();
    return made;
}

}  // namespace

// The type id is tested before the cast, and an entry that carries no descriptor also gives null.
// The item receives a copy because the callers here free the entry soon after.
DescriptorItem* DvbOutputTree::newDescriptorItem(const QTreeWidgetItem* entry)
{
    const auto* desc = entry && entry->type() == txdvb_type_xdesc ? dynamic_cast<const txdvb_item_xdesc*>(entry) : nullptr;
    if (!desc || !desc->descriptor())
        return nullptr;
    auto* item = new DescriptorItem;
    item->setDescriptorCopy(desc->descriptor(), false);
    return item;
}

// Needs both the pair type id and the image interface behind it; the new item takes over only the
// parameters the entry was read with.
ExpairItem* DvbOutputTree::newExpairItem(const QTreeWidgetItem* entry)
{
    const txdvb_image_pair* pair = entry && entry->type() == txmuxer_type_expair ? txdvb_image_pair_of(entry) : nullptr;
    if (!pair)
        return nullptr;
    auto* item = new ExpairItem(true);
    item->setParams(pair->image_params(), false);
    return item;
}

ElementaryStreamItem* DvbOutputTree::newStreamItem(const QTreeWidgetItem* entry)
{
    const txdvb_image_stream* stream = entry && entry->type() == txmuxer_type_stream ? txdvb_image_stream_of(entry) : nullptr;
    if (!stream)
        return nullptr;
    // Only these four fields are carried over. The rest of the parameters keep the values a fresh
    // s_stream_params has, so nothing else from the source stream reaches the output item.
    const s_stream_params read = stream->image_params();
    s_stream_params params;
    params.in = read.in;
    params.ipid = read.ipid;
    params.pid = read.pid;
    params.tp = read.tp;
    auto* item = new ElementaryStreamItem;
    item->setParams(params, false);
    QList<QTreeWidgetItem*> descriptors;
    // Children that are not descriptors give null and are skipped. The others keep their order and
    // are added in one call.
    for (int i = 0; i < entry->childCount(); ++i) {
        if (DescriptorItem* d = newDescriptorItem(entry->child(i)))
            descriptors.append(d);
    }
    item->addChildren(descriptors);
    return item;
}

// Builds a complete programme subtree that has no parent yet, so the caller owns it until it is
// inserted. The source entry is only read and still has to be freed by its owner.
OutputProgrammeItem* DvbOutputTree::newProgrammeItem(const QTreeWidgetItem* entry)
{
    const txdvb_image_programme* source = entry && entry->type() == txdvb_type_program ? txdvb_image_programme_of(entry) : nullptr;
    if (!source)
        return nullptr;
    auto* programme = new OutputProgrammeItem;
    // The SDT, PMT and streams branches are filled further down, so they have to exist before
    // that.
    programme->ensureChildren();
    programme->setParams(source->image_params(), false);
    // Shared by the SDT and PMT branches: each source descriptor is copied into a new item, and
    // the source lists are left untouched.
    const auto copyInto = [](DvbTreeItem* root, const QList<txdvb_item_xdesc*>& entries) {
        QList<QTreeWidgetItem*> copies;
        for (const txdvb_item_xdesc* e : entries) {
            if (DescriptorItem* d = newDescriptorItem(e))
                copies.append(d);
        }
        root->addChildren(copies);
    };
    copyInto(programme->sdtItem(), source->image_sdt_descriptors());
    copyInto(programme->pmtItem(), source->image_pmt_descriptors());
    QList<QTreeWidgetItem*> streams;
    for (const txdvb_item* e : source->image_streams()) {
        if (ElementaryStreamItem* s = newStreamItem(e))
            streams.append(s);
    }
    programme->streamsItem()->addChildren(streams);
    return programme;
}

// Takes ownership of the items in every case, also when no output stream or CAT is found, so
// callers must not touch them afterwards.
void DvbOutputTree::mergeCaDescriptors(DvbTreeItem* target, const QList<QTreeWidgetItem*>& items)
{
    OutputStreamItem* stream = nullptr;
    // The target may be the output stream itself or something below it; a null target leaves the
    // stream null and the merge is skipped.
    if (target)
        stream = target->type() == OutputStreamType ? dynamic_cast<OutputStreamItem*>(target) : target->nearestOutputStream();
    DvbTreeItem* cat = stream ? stream->findChildOfType(CatRootType) : nullptr;
    if (cat) {
        // These pointers still belong to the items, which is why the items are deleted only at the
        // very end, after the CAT has worked through the list.
        QList<const txdvb_desc*> descriptors;
        for (QTreeWidgetItem* item : items) {
            const auto* d = item && item->type() == DescriptorType ? dynamic_cast<const DescriptorItem*>(item) : nullptr;
            if (d && d->descriptor())
                descriptors.append(d->descriptor());
        }
        if (!descriptors.isEmpty()) {
            // Has to be read before the descriptors are added, since the child count afterwards no
            // longer tells whether the CAT was empty.
            const bool wasEmpty = cat->childCount() == 0;
            const QList<DescriptorItem*> added = cat->addMissingCaDescriptors(descriptors);
            cat->refreshTree(true, true);
            // A CAT the user already filled keeps its look; a new one is shown.
            if (wasEmpty) {
                if (QTreeWidgetItem* up = cat->parent())
                    up->setExpanded(true);
                cat->setExpanded(true);
                for (DescriptorItem* item : added)
                    item->setSelected(true);
            }
        }
    }
    qDeleteAll(items);
}

void DvbOutputTree::insertDropped(DvbTreeItem* root, QTreeWidgetItem* after, const QList<QTreeWidgetItem*>& items)
{
    // Dropping on the row at index 2 inserts from index 3 on. Without an anchor the index is 0,
    // and the same happens when the anchor is not a direct child, since indexOfChild then gives
    // -1.
    const int at = after ? root->indexOfChild(after) + 1 : 0;
    root->insertChildren(at < 0 ? 0 : at, items);
    // The old selection and current item go first, so that afterwards exactly the dropped rows are
    // selected.
    clearSelection();
    setCurrentItem(nullptr);
    for (QTreeWidgetItem* item : items)
        item->setSelected(true);
}

// Accepts a drop on an output stream, on its pair list or on a single pair. Only a drop on a pair
// sets the anchor, so the other two insert at the top.
void DvbOutputTree::dropPids(QDropEvent* event)
{
    DvbTreeItem* target = event ? DvbTreeItem::cast(itemAt(event->position().toPoint())) : nullptr;
    DvbTreeItem* root = nullptr;
    DvbTreeItem* after = nullptr;
    if (target) {
        switch (target->type()) {
        case OutputStreamType: root = target->findChildOfType(ExpairsRootType); break;
        case ExpairType:
            root = target->ancestorOfType(ExpairsRootType);
            after = target;
            break;
        case ExpairsRootType: root = target; break;
        default: break;
        }
    }
    // Without a root the data stays empty, so an unsuitable target and an unsuitable payload leave
    // through the same branch below.
    const QByteArray data = root ? dropData(event, xdvb_mime::pids_list) : QByteArray();
    QList<txdvb_item*> entries;
    int consumed = 0;
    if (data.isEmpty() || !read_pids_image(bytes(data), int(data.size()), &consumed, inputsCount(), entries,
                                           &txdvb_image_default_factory())) {
        if (event)
            event->ignore();
        return;
    }
    // A payload can read correctly and still yield no pair, because entries of other types are
    // dropped in the conversion. That counts as a refused drop.
    const QList<QTreeWidgetItem*> pairs = takeEntries(entries, &DvbOutputTree::newExpairItem);
    if (pairs.isEmpty()) {
        event->ignore();
        return;
    }
    // Repainting is held back until the rows are inserted, refreshed and expanded. The earlier
    // state is put back instead of a plain true, so a caller that already disabled updates keeps
    // them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    insertDropped(root, after, pairs);
    root->refreshTree(true, true);
    root->setExpanded(true);
    if (QTreeWidgetItem* up = root->parent())
        up->setExpanded(true);
    setUpdatesEnabled(updates);
    setChanged(true);
    accept_as_copy(event);
}

// The root depends on the target: a NIT or transponder row leads to its own descriptor root, a
// descriptor to the root it sits in, and otherwise the target must be a descriptor root itself.
void DvbOutputTree::dropDescriptors(QDropEvent* event)
{
    DvbTreeItem* target = event ? DvbTreeItem::cast(itemAt(event->position().toPoint())) : nullptr;
    DescriptorsRootBase* root = nullptr;
    DvbTreeItem* after = nullptr;
    if (target) {
        switch (target->type()) {
        case NitActualType:
        case NitOtherType:
            if (auto* nit = dynamic_cast<NitItem*>(target))
                root = nit->descRootItem();
            break;
        case DescriptorType:
            root = target->nearestDescriptorsRoot();
            after = target;
            break;
        case NitTransponderType:
            if (auto* transponder = dynamic_cast<NitTransponderItem*>(target))
                root = transponder->descRootItem();
            break;
        default: root = dynamic_cast<DescriptorsRootBase*>(target); break;
        }
    }
    const QByteArray data = root ? dropData(event, xdvb_mime::desc_list) : QByteArray();
    QList<txdvb_item_xdesc*> entries;
    QList<txdvb_item_xdesc*> catEntries;
    int consumed = 0;
    bool hasCa = false;
    // The order of the tests matters: a null root always means empty data, so the root is
    // dereferenced for its descriptor context only when it exists.
    if (data.isEmpty() || !read_descriptor_image(bytes(data), int(data.size()), &consumed, inputsCount(),
                                                 root->descriptorContext(), &hasCa, entries, catEntries)) {
        if (event)
            event->ignore();
        return;
    }
    const QList<QTreeWidgetItem*> items = takeEntries(entries, &DvbOutputTree::newDescriptorItem);
    const QList<QTreeWidgetItem*> cat = takeEntries(catEntries, &DvbOutputTree::newDescriptorItem);
    // CAT entries without any ordinary descriptor do not make a drop, so they are freed here and
    // the tree stays as it was.
    if (items.isEmpty()) {
        qDeleteAll(cat);
        event->ignore();
        return;
    }
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    insertDropped(root, after, items);
    // The CAT itself takes the descriptors as they are; elsewhere their CAT entries go to the
    // stream's CAT (after the insertion, which clears the selection the merge may add to).
    if (root->type() == CatRootType)
        qDeleteAll(cat);
    else
        mergeCaDescriptors(root, cat);
    root->refreshTree(true, true);
    root->setExpanded(true);
    // For NIT and transponder rows the descriptor root is nested one level down, so the target
    // must be opened to show it. Their descriptor roots need nothing more. Elsewhere the
    // descriptors may belong to a programme, whose whole branch is then refreshed.
    switch (target->type()) {
    case NitActualType:
    case NitOtherType:
    case NitTransponderType: target->setExpanded(true); break;
    case NitDescRootType:
    case NitTransponderDescRootType: break;
    default:
        if (DvbProgrammeItem* programme = root->programme())
            programme->refreshTree(true, true);
    }
    setUpdatesEnabled(updates);
    setChanged(true);
    accept_as_copy(event);
}

// A programme leads to its streams branch and inserts at the top, a stream inserts right behind
// itself, and any other target counts only if it is a streams root.
void DvbOutputTree::dropStreams(QDropEvent* event)
{
    DvbTreeItem* target = event ? DvbTreeItem::cast(itemAt(event->position().toPoint())) : nullptr;
    ElementaryStreamsRootItem* root = nullptr;
    DvbTreeItem* after = nullptr;
    if (target) {
        if (target->type() == ProgrammeType) {
            if (auto* programme = dynamic_cast<DvbProgrammeItem*>(target))
                root = programme->streamsItem();
        } else if (target->type() == ElementaryStreamType) {
            root = target->nearestStreamsRoot();
            after = target;
        } else {
            root = dynamic_cast<ElementaryStreamsRootItem*>(target);
        }
    }
    const QByteArray data = root ? dropData(event, xdvb_mime::streams_list) : QByteArray();
    QList<txdvb_item*> entries;
    QList<txdvb_item_xdesc*> catEntries;
    int consumed = 0;
    if (data.isEmpty() || !read_stream_image(bytes(data), int(data.size()), &consumed, inputsCount(), entries,
                                             catEntries, &txdvb_image_default_factory())) {
        if (event)
            event->ignore();
        return;
    }
    const QList<QTreeWidgetItem*> streams = takeEntries(entries, &DvbOutputTree::newStreamItem);
    const QList<QTreeWidgetItem*> cat = takeEntries(catEntries, &DvbOutputTree::newDescriptorItem);
    // CAT descriptors alone are no streams.
    if (streams.isEmpty()) {
        qDeleteAll(cat);
        event->ignore();
        return;
    }
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    insertDropped(root, after, streams);
    // Follows the insertion because insertDropped clears the selection, which would undo the
    // marking of descriptors put into a previously empty CAT. It also consumes the CAT items.
    mergeCaDescriptors(root, cat);
    root->refreshTree(true, true);
    root->setExpanded(true);
    if (QTreeWidgetItem* up = root->parent())
        up->setExpanded(true);
    setUpdatesEnabled(updates);
    setChanged(true);
    accept_as_copy(event);
}

// Success is judged by the programmes list after appending, so callers pass it in empty. The CAT
// list is overwritten, not extended.
bool DvbOutputTree::readDroppedProgrammes(const QDropEvent* event, QList<OutputProgrammeItem*>& programmes,
                                          QList<QTreeWidgetItem*>& cat)
{
    const QByteArray data = dropData(event, xdvb_mime::services_list);
    QList<txdvb_item*> entries;
    QList<txdvb_item_xdesc*> catEntries;
    int consumed = 0;
    if (data.isEmpty() || !read_programme_image(bytes(data), int(data.size()), &consumed, inputsCount(), entries,
                                                catEntries, &txdvb_image_default_factory())) {
        qDeleteAll(entries);
        qDeleteAll(catEntries);
        return false;
    }
    // This loop stands in for takeEntries because the result must stay typed as
    // OutputProgrammeItem; entries of another type are skipped and freed with the rest.
    for (txdvb_item* e : entries) {
        if (OutputProgrammeItem* p = newProgrammeItem(e))
            programmes.append(p);
    }
    qDeleteAll(entries);
    cat = takeEntries(catEntries, &DvbOutputTree::newDescriptorItem);
    if (programmes.isEmpty()) {
        qDeleteAll(cat);
        cat.clear();
        return false;
    }
    return true;
}

void DvbOutputTree::dropProgrammes(QDropEvent* event)
{
    QList<OutputProgrammeItem*> programmes;
    QList<QTreeWidgetItem*> cat;
    DvbTreeItem* target = DvbTreeItem::cast(itemAt(event->position().toPoint()));
    if (!target || !readDroppedProgrammes(event, programmes, cat)) {
        event->ignore();
        return;
    }
    setUpdatesEnabled(false);
    ProgrammesRootItem* list = insertProgrammes(programmes, cat, target);
    setUpdatesEnabled(true);
    // A null result means the target leads to no programme list. The programmes and CAT items then
    // still belong to this method and have to be freed here; after a success they must not be.
    if (!list) {
        qDeleteAll(programmes);
        qDeleteAll(cat);
        event->ignore();
        return;
    }
    select_items({list});
    accept_as_copy(event);
}

// The anchor is reset first, so it is defined on every return. It is set only for a programme
// target; an output stream gives its programme list, and any other item must be such a list or the
// result is null.
ProgrammesRootItem* DvbOutputTree::programmesTarget(DvbTreeItem* target, QTreeWidgetItem** after) const
{
    *after = nullptr;
    if (!target)
        return nullptr;
    if (target->type() == ProgrammeType) {
        *after = target;
        return target->nearestProgrammesRoot();
    }
    if (target->type() == OutputStreamType)
        return dynamic_cast<ProgrammesRootItem*>(target->findChildOfType(ProgrammesRootType));
    return dynamic_cast<ProgrammesRootItem*>(target);
}

ProgrammesRootItem* DvbOutputTree::insertProgrammes(const QList<OutputProgrammeItem*>& programmes,
                                                   const QList<QTreeWidgetItem*>& catItems, DvbTreeItem* target)
{
    QTreeWidgetItem* after = nullptr;
    ProgrammesRootItem* list = programmesTarget(target, &after);
    if (!list)
        return nullptr;
    // dropProgrammes calls this with updates already off; restoring the saved state keeps them off
    // until that caller turns them on again.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const int at = after ? list->indexOfChild(after) + 1 : 0;
    list->insertChildren(at < 0 ? 0 : at, rows(programmes));
    for (OutputProgrammeItem* p : programmes)
        p->setSelected(true);
    finishProgrammes(list, catItems, target);
    setUpdatesEnabled(updates);
    setChanged(true);
    return list;
}

ProgrammesRootItem* DvbOutputTree::insertProgramme(OutputProgrammeItem* programme,
                                                  const QList<QTreeWidgetItem*>& catItems, DvbTreeItem* target)
{
    QTreeWidgetItem* after = nullptr;
    // A null programme is treated like an unsuitable target, so the caller sees one failure result
    // and keeps whatever it passed in.
    ProgrammesRootItem* list = programme ? programmesTarget(target, &after) : nullptr;
    if (!list)
        return nullptr;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const int at = after ? list->indexOfChild(after) + 1 : 0;
    list->insertChild(at < 0 ? 0 : at, programme);
    programme->setSelected(true);
    finishProgrammes(list, catItems, target);
    setUpdatesEnabled(updates);
    setChanged(true);
    return list;
}

void DvbOutputTree::finishProgrammes(ProgrammesRootItem* list, const QList<QTreeWidgetItem*>& catItems,
                                     DvbTreeItem* target)
{
    // The merge is given the original target, from which it finds the output stream by itself, and
    // it deletes the CAT items. Both insert methods therefore come here only once the list is
    // known.
    mergeCaDescriptors(target, catItems);
    list->refreshTree(true, true);
    list->setExpanded(true);
    if (QTreeWidgetItem* up = list->parent())
        up->setExpanded(true);
}
