/*
 * Drives the editable tree of output streams: actions, dialogs, context menus, drops, and loading
 * from and saving to nodes. The tree has one root item that holds the streams, and the editing
 * methods create or look it up first. A typical edit changes the items, refreshes the affected
 * branch and ends with setChanged(true). Wherever a stream is added or edited through a dialog,
 * the rule on FEC streams is applied afterwards, since the edit may have switched on a second one.
 * Cases this class does not handle go to DvbOutputTree.
 */
#include "streamer/tree/streamer_output_tree.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStyle>

#include <cstring>

#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/selection_dialog.h"
#include "gui_base/taction.h"
#include "output/dialogs/ex_pidpair_dialog.h"
#include "output/dialogs/output_stream_dialogs.h"
#include "output/dialogs/services_choice.h"
#include "output/protocol_params_factory.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "output/tree/tree_walker.h"
#include "streamer/device/services_actions.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/tree/streamer_fec.h"

namespace StreamingUi {

namespace {

// The child of the services node under which loadFromNode() looks for the streams.
constexpr char kStreamsNode[] = "streams";

// Centres a dialog over the application window, or over the given widget while there is no such
// window.
template <class Dialog>
void centre(Dialog& dialog, QWidget* fallback)
{
    QWidget* over = AppWindow::get();
    dialog.center_over(over ? over : fallback);
}

}  // namespace

// The actions are children of the tree and go with it. They get their texts in retranslate(), and
// contextActions() picks the ones that fit the clicked row.
StreamerOutputTree::StreamerOutputTree(Device* device, QWidget* parent)
    : DvbOutputTree(device, parent),
      m_properties(new taction(this)),
      m_addStream(new taction(this)),
      m_addProgramme(new taction(this)),
      m_addDescriptor(new taction(this)),
      m_addPmtDescriptor(new taction(this)),
      m_addSdtDescriptor(new taction(this)),
      m_addCatDescriptor(new taction(this)),
      m_addTotDescriptor(new taction(this)),
      m_addStreamEntry(new taction(this)),
      m_addNitOther(new taction(this)),
      m_addTransponder(new taction(this)),
      m_addExpair(new taction(this)),
      m_removeStreams(new taction(this)),
      m_removeProgrammes(new taction(this)),
      m_removeDescriptors(new taction(this)),
      m_removeExpairs(new taction(this)),
      m_remap(new taction(this)),
      m_sort(new taction(this))
{
    // The widget context makes F4 work just while the tree itself has the focus. For that the
    // action must be added to the tree; being offered in a menu is not enough.
    m_properties->setShortcut(QKeySequence(Qt::Key_F4));
    m_properties->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_properties);
    connect(m_properties, &QAction::triggered, this, &DvbTreeBase::showSelectedProperties);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &DvbTreeBase::showSelectedProperties);
    connect(m_addStream, &QAction::triggered, this, &StreamerOutputTree::addOutputStream);
    connect(m_addProgramme, &QAction::triggered, this, &DvbOutputTree::addProgramme);
    // Five actions lead to one slot. They differ here in their texts, and the menu offers the one
    // that suits the row.
    for (taction* a : {m_addDescriptor, m_addPmtDescriptor, m_addSdtDescriptor, m_addCatDescriptor,
                       m_addTotDescriptor})
        connect(a, &QAction::triggered, this, &DvbOutputTree::addDescriptor);
    connect(m_addStreamEntry, &QAction::triggered, this, &DvbOutputTree::addElementaryStream);
    connect(m_addNitOther, &QAction::triggered, this, &DvbOutputTree::addNitOther);
    connect(m_addTransponder, &QAction::triggered, this, &DvbOutputTree::addTransponder);
    connect(m_addExpair, &QAction::triggered, this, &DvbOutputTree::addExPidpair);
    connect(m_removeStreams, &QAction::triggered, this, &DvbOutputTree::removeAllOStreams);
    connect(m_removeProgrammes, &QAction::triggered, this, &DvbOutputTree::removeAllServices);
    connect(m_removeDescriptors, &QAction::triggered, this, &DvbOutputTree::removeAllDescriptors);
    connect(m_removeExpairs, &QAction::triggered, this, &DvbOutputTree::removeAllExPairs);
    connect(m_remap, &QAction::triggered, this, &StreamerOutputTree::requestRemap);
    connect(m_sort, &QAction::triggered, this, &StreamerOutputTree::sortServices);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Called last, when the actions exist. Inside a constructor the call reaches this class's
    // version, not one of a derived class.
    retranslate();
}

void StreamerOutputTree::retranslate()
{
    DvbTreeBase::retranslate();
    m_properties->setText(tr("Свойства"));
    m_addStream->setText(tr("Добавить выходной поток..."));
    m_addProgramme->setText(tr("Добавить программу..."));
    m_addDescriptor->setText(tr("Добавить дескриптор..."));
    m_addPmtDescriptor->setText(tr("Добавить PMT дескриптор..."));
    m_addSdtDescriptor->setText(tr("Добавить SDT дескриптор..."));
    m_addCatDescriptor->setText(tr("Добавить дескриптор в таблицу CAT..."));
    m_addTotDescriptor->setText(tr("Добавить дескриптор в таблицу TOT..."));
    m_addStreamEntry->setText(tr("Добавить элементарный поток..."));
    m_addNitOther->setText(tr("Добавить таблицу NIT-other..."));
    m_addTransponder->setText(tr("Добавить транспондер..."));
    m_addExpair->setText(tr("Добавить unmapped-PID..."));
    // The "e" of "всe" is a Latin letter in these four texts, as the device's users know them.
    m_removeStreams->setText(tr("Удалить всe выходные потоки"));
    m_removeProgrammes->setText(tr("Удалить всe программы"));
    m_removeDescriptors->setText(tr("Удалить всe дескрипторы"));
    m_removeExpairs->setText(tr("Удалить всe дополнительные PID'ы"));
    m_remap->setText(tr("Переназначение PID-ов / номеров программ"));
    m_sort->setText(tr("Сортировать программы"));
    // The constructor also comes through here, when there may be no root item yet.
    if (StreamerOutputItem* root = rootItem())
        root->refreshCaptions(true);
}

StreamerOutputItem* StreamerOutputTree::rootItem() const
{
    // Null for an empty tree and also when the first top item is of another class.
    return topLevelItemCount() > 0 ? dynamic_cast<StreamerOutputItem*>(topLevelItem(0)) : nullptr;
}

StreamerOutputItem* StreamerOutputTree::ensureRootItem()
{
    if (topLevelItemCount() == 0) {
        // The hardware type is taken from the device when the root is created, or is that of the
        // 10-input streamer without a device. An existing root keeps the type it has.
        const int type = device() ? device()->hardwareType() : Streaming::Streamer10Asi::kHardwareType;
        addTopLevelItem(new StreamerOutputItem(type));
    }
    StreamerOutputItem* root = rootItem();
    if (root)
        root->refreshTree(true, false);
    return root;
}

// ---- Node form ----

void StreamerOutputTree::loadFromNode(const tree_node* node)
{
    // A node of another name is ignored and the present tree stays as it is.
    if (!node || std::strcmp(tree_node_name(node), svc_node_names::out_services) != 0)
        return;
    setUpdatesEnabled(false);
    StreamerOutputItem* root = ensureRootItem();
    // The old streams are removed before loading, so the node's content replaces them and is not
    // appended. This also happens when the node has no streams child.
    qDeleteAll(root->takeChildren());
    if (const tree_node* streams = tree_node_find_child(node, kStreamsNode))
        root->loadNode(streams);
    root->refreshTree(true, false);
    root->setExpanded(true);
    setUpdatesEnabled(true);
    // A caller that blocks the tree's signals can load without marking it as changed.
    if (!signalsBlocked())
        setChanged(true);
}

tree_node* StreamerOutputTree::saveToNode(bool bumpVersions)
{
    // Null means that there was nothing to save or that building the node failed. Otherwise the
    // caller gets the new node, with the streams hanging under it.
    StreamerOutputItem* root = rootItem();
    tree_node* streams = root ? root->saveNode(bumpVersions) : nullptr;
    if (!streams)
        return nullptr;
    tree_node* out = tree_node_new(svc_node_names::out_services, "");
    // Until the streams are attached they do not belong to the outer node, so a failure has to
    // free the two separately.
    if (!out || tree_node_set_children(out, streams) != 0) {
        tree_free(out);
        tree_free(streams);
        return nullptr;
    }
    return out;
}

void StreamerOutputTree::advanceTableVersions()
{
    if (StreamerOutputItem* root = rootItem()) {
        for (OutputStreamItem* stream : root->outputStreams()) {
            stream->incrementTableVersions();
            stream->refreshCaptions(true);
        }
    }
}

// ---- Output streams and FEC ----

void StreamerOutputTree::addOutputStream()
{
    StreamerOutputItem* root = ensureRootItem();
    const int count = int(root->outputStreams().size());
    // The menu disables its entry at the same limit. This check covers calls that come by another
    // way.
    if (count >= checkLimits().maxOutputStreams)
        return;
    // The proposed name counts on from the present streams: with two of them it ends in 3. The
    // user may change it in the dialog.
    const QString name = QStringLiteral("%1 %2").arg(OutputStreamItem::defaultName()).arg(count + 1);
    OutputStreamIpPropDialog dialog(name, root->protocol(), this);
    centre(dialog, window());
    // The stream is created after the dialog is accepted, so cancelling leaves no half-made stream
    // behind.
    if (dialog.exec() != QDialog::Accepted)
        return;
    OutputStreamItem* stream = root->addOutputStream(dialog.name());
    s_output_general_params general;
    // When the dialog gives no general parameters the new stream keeps those it was created with.
    // The same goes for the table parameters below.
    if (dialog.getGeneralParams(general))
        stream->setGeneralParams(general);
    s_tables_params tables;
    if (dialog.getTablesParams(tables))
        stream->setTablesParams(tables);
    stream->setProtocolParams(dialog.protocolParams(), false);
    // Comes after the protocol parameters are set, because they decide whether the new stream
    // generates FEC. The new stream is the one preselected in the question.
    if (fecRuleAllowsOne())
        limitFecStreams(stream);
    stream->refreshTree(true, false);
    stream->setExpanded(true);
    root->resetBitrates(false);
    root->refreshTree(false, false);
    root->setExpanded(true);
    setCurrentItem(stream);
    setChanged(true);
}

// Asks which one of several FEC streams may keep FEC and switches it off in the others. Returns
// how many were switched off; marking the tree as changed is left to the caller.
int StreamerOutputTree::limitFecStreams(OutputStreamItem* preferred)
{
    StreamerOutputItem* root = rootItem();
    if (!root)
        return 0;
    QList<OutputStreamItem*> competing;
    for (OutputStreamItem* stream : root->outputStreams()) {
        if (Streaming::generatesFec(stream))
            competing.append(stream);
    }
    // One FEC stream or none breaks no rule, so the user is not asked.
    if (competing.size() < 2)
        return 0;
    const QPixmap icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32);
    const QString text = tr("Генерация FEC может быть включена только для одного выходного потока.\n"
                            "Выберите выходной поток.\nНажатие кнопки \"Отмена\" приведёт к отключению "
                            "FEC для всех потоков.");
    SelectionDialog dialog(&icon, &text, tr("Список выходных потоков"), tr("Выбор выходного потока"), this);
    dialog.setRowCount(int(competing.size()));
    // The first row is preselected if the preferred stream is null or not among the competing
    // ones.
    int preselected = 0;
    for (int row = 0; row < competing.size(); ++row) {
        OutputStreamItem* stream = competing.at(row);
        const ProtocolParamsPtr params = stream->protocolParams();
        // Plain text rows: a stream's name is shown as typed.
        dialog.setItem(row, QStringLiteral("%1 (%2)").arg(stream->title(), params ? params->describe(false) : QString()),
                       row);
        // A row's data is its index in the competing list, so the dialog's answer can be used
        // directly as an index below.
        if (stream == preferred)
            preselected = row;
    }
    dialog.setSelectedData(preselected);
    centre(dialog, window());
    // Stays -1 when the dialog is cancelled or nothing is selected. It then matches no row and FEC
    // goes off everywhere, as the text announces. With three streams, keeping row 1 returns 2 and
    // cancelling returns 3.
    int keep = -1;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedData().isEmpty())
        keep = dialog.selectedData().first().toInt();
    int changed = 0;
    for (int row = 0; row < competing.size(); ++row) {
        if (row == keep)
            continue;
        if (Streaming::setFec(competing.at(row), false)) {
            competing.at(row)->refreshCaptions(false);
            ++changed;
        }
    }
    return changed;
}

void StreamerOutputTree::fixFecStreamsCount()
{
    StreamerOutputItem* root = rootItem();
    // With a limit above one there is nothing to correct here.
    if (!root || checkLimits().maxFecStreams > 1)
        return;
    setUpdatesEnabled(false);
    for (OutputStreamItem* stream : root->outputStreams()) {
        if (!Streaming::generatesFec(stream))
            continue;
        // The first FEC stream found starts the question, which covers the competing streams in
        // one go, so the loop ends after it. When the rule does not allow one, the loop goes on
        // and switches FEC off in each such stream without asking.
        if (fecRuleAllowsOne()) {
            if (limitFecStreams(stream) > 0) {
                stream->refreshCaptions(false);
                setChanged(true);
            }
            break;
        }
        Streaming::setFec(stream, false);
        stream->refreshCaptions(false);
        setChanged(true);
    }
    setUpdatesEnabled(true);
}

void StreamerOutputTree::matchCommonProtocol(OutputStreamItem* stream)
{
    StreamerOutputItem* root = rootItem();
    if (!stream || !root)
        return;
    const ProtocolParamsPtr own = stream->protocolParams();
    // A stream that already has the root's protocol keeps its parameters, with the values set in
    // them. Another protocol, or no parameters, is replaced by a fresh set from the factory.
    if (own && own->protocolId() == root->protocol())
        return;
    stream->setProtocolParams(ProtocolParamsPtr(Streaming::ProtocolParamsFactory::instance().create(root->protocol())),
                              false);
}

// ---- Properties, sorting, remapping ----

bool StreamerOutputTree::showItemProperties(DvbTreeItem* item)
{
    if (!item)
        return false;
    // The result tells the caller whether something changed. For the root, accepting the dialog
    // without a modification counts as no change.
    if (item->type() == StreamerOutputType) {
        auto* root = static_cast<StreamerOutputItem*>(item);
        StreamerOutputPropDialog dialog(root->hardwareType(), isReadOnly(), this);
        dialog.setStreamingParams(root->streamingParams());
        centre(dialog, window());
        if (dialog.exec() != QDialog::Accepted || !dialog.isModified())
            return false;
        root->setStreamingParams(dialog.streamingParams(), true);
        return true;
    }
    if (item->type() == OutputStreamType) {
        auto* stream = static_cast<OutputStreamItem*>(item);
        if (!editOutputStream(stream))
            return false;
        // Editing may have turned FEC on in this stream, so the rule is checked after the edit has
        // succeeded, with this stream preselected.
        if (fecRuleAllowsOne())
            limitFecStreams(stream);
        return true;
    }
    return DvbOutputTree::showItemProperties(item);
}

void StreamerOutputTree::sortServices()
{
    // Works on the programme list that is the current item. With another item selected nothing
    // happens.
    auto* list = dynamic_cast<ProgrammesRootItem*>(currentItem());
    if (list && list->sortProgrammes()) {
        list->setExpanded(true);
        setChanged(true);
    }
}

void StreamerOutputTree::sortAllServices()
{
    StreamerOutputItem* root = rootItem();
    if (!root)
        return;
    // Collects the outcome over the streams, so that the tree is marked as changed once at the
    // end, and not at all when the order was already right.
    bool any = false;
    setUpdatesEnabled(false);
    for (OutputStreamItem* stream : root->outputStreams()) {
        ProgrammesRootItem* list = stream->programmesRoot();
        if (list && list->sortProgrammes()) {
            stream->setExpanded(true);
            list->setExpanded(true);
            any = true;
        }
    }
    setUpdatesEnabled(true);
    if (any)
        setChanged(true);
}

void StreamerOutputTree::requestRemap()
{
    // The tree does not remap anything itself. It names the stream, and whoever is connected to
    // the signal does the work.
    if (auto* stream = dynamic_cast<OutputStreamItem*>(currentItem()))
        emit needRemap(stream);
}

// ---- Context menu ----

void StreamerOutputTree::addDescriptorEntries(QList<QAction*>& out, QTreeWidgetItem* item)
{
    // The remove action is shared by several kinds of row, so its state is set anew from the row
    // for which the menu opens.
    m_removeDescriptors->setEnabled(item->childCount() > 0);
    out << m_removeDescriptors;
}

QList<QAction*> StreamerOutputTree::contextActions(const QList<QTreeWidgetItem*>& items)
{
    QList<QAction*> own;
    // The entries of this class need exactly one selected row and a writable tree. Otherwise the
    // menu consists of the base class's entries.
    QTreeWidgetItem* item = items.size() == 1 ? items.first() : nullptr;
    if (item && !isReadOnly()) {
        // The actions outlive the menu, and an earlier call may have disabled them for another
        // row. They start enabled, and the cases below disable what does not fit.
        for (taction* a : {m_addStream, m_addProgramme, m_removeStreams, m_removeProgrammes, m_removeDescriptors,
                           m_removeExpairs, m_sort})
            a->setEnabled(true);
        StreamerOutputItem* root = rootItem();
        const s_check_limits& limits = checkLimits();
        switch (item->type()) {
        case ElementaryStreamsRootType: own << m_addStreamEntry; break;
        case CatRootType:
            own << m_addCatDescriptor;
            addDescriptorEntries(own, item);
            break;
        case NitRootType: own << m_addNitOther; break;
        case TotRootType:
            own << m_addTotDescriptor;
            addDescriptorEntries(own, item);
            break;
        case ProgrammeType: own << m_properties << m_addStreamEntry; break;
        case PmtType:
            own << m_addPmtDescriptor;
            addDescriptorEntries(own, item);
            break;
        case SdtType:
            own << m_properties << m_addSdtDescriptor;
            addDescriptorEntries(own, item);
            break;
        case NitActualType:
        case NitOtherType: own << m_properties << m_addTransponder; break;
        case ElementaryStreamType:
            own << m_properties << m_addPmtDescriptor;
            addDescriptorEntries(own, item);
            break;
        case DescriptorType:
        case ExpairType:
        case NitTransponderType: own << m_properties; break;
        case NitDescRootType:
        case NitTransponderDescRootType:
            own << m_addDescriptor;
            addDescriptorEntries(own, item);
            break;
        case NitTranspondersRootType: own << m_addTransponder; break;
        case StreamerOutputType: {
            const int streams = root ? int(root->outputStreams().size()) : 0;
            // Adding is possible below the limit: with a limit of 4 the entry is active at 3
            // streams and disabled at 4. A null in the list separates groups of entries.
            m_addStream->setEnabled(streams < limits.maxOutputStreams);
            m_removeStreams->setEnabled(streams > 0);
            own << m_properties << m_addStream << nullptr << m_removeStreams;
            break;
        }
        case OutputStreamType: own << m_properties << m_remap; break;
        case ProgrammesRootType: {
            const int all = root ? root->programmeCount() : 0;
            const int here = item->childCount();
            // Two limits apply, one for the whole tree and one for the stream. With 10 in all and
            // 4 per stream, a stream with 2 programmes cannot take another once the tree holds 10.
            m_addProgramme->setEnabled(all < limits.maxProgrammes && here < limits.maxProgrammesPerStream);
            // A list of one programme or none has no order to change.
            m_sort->setEnabled(here > 1);
            m_removeProgrammes->setEnabled(here > 0);
            own << m_addProgramme << m_sort << m_removeProgrammes;
            break;
        }
        case ExpairsRootType:
            m_removeExpairs->setEnabled(item->childCount() > 0);
            own << m_addExpair << m_removeExpairs;
            break;
        default: break;
        }
    }
    const QList<QAction*> base = DvbOutputTree::contextActions(items);
    // The separator is added just when there are entries on both sides of it.
    if (!own.isEmpty() && !base.isEmpty())
        own << nullptr;
    return own + base;
}

// ---- Drops ----

QStringList StreamerOutputTree::acceptedMimeTypes() const
{
    return {xdvb_mime::desc_list, xdvb_mime::streams_list, xdvb_mime::services_list, xdvb_mime::pids_list,
            xdvb_mime::nit_transponders_list, xdvb_mime::nit_table, xdvb_mime::cat_table};
}

bool StreamerOutputTree::canDrop(QTreeWidgetItem* item, const QMimeData* mime) const
{
    if (!mime)
        return false;
    const bool services = mime->hasFormat(xdvb_mime::services_list);
    // Over empty space there is no row to add to. Only programmes are taken there, since
    // dropProgrammes() can make new streams for them.
    if (!item)
        return services;
    const DvbTreeItem* row = DvbTreeItem::cast(item);
    // The row's role decides first: without this bit the row takes no drop, whatever the data
    // holds.
    if (!row || !(row->itemRole() & 8))
        return false;
    const bool streams = mime->hasFormat(xdvb_mime::streams_list);
    const bool desc = mime->hasFormat(xdvb_mime::desc_list);
    const bool pids = mime->hasFormat(xdvb_mime::pids_list);
    // The kind of row decides which formats fit. Two formats are accepted where either can be
    // placed, for instance programmes or PIDs on an output stream.
    switch (item->type()) {
    case ElementaryStreamsRootType: return streams;
    case CatRootType:
    case TotRootType:
    case PmtType:
    case SdtType:
    case DescriptorType:
    case NitActualType:
    case NitOtherType:
    case NitDescRootType:
    case NitTransponderDescRootType:
    case NitTransponderType: return desc;
    case ProgrammeType: return services || streams;
    case ElementaryStreamType: return desc || streams;
    case StreamerOutputType:
    case ProgrammesRootType: return services;
    case OutputStreamType: return services || pids;
    case ExpairType:
    case ExpairsRootType: return pids;
    default: return false;
    }
}

void StreamerOutputTree::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // The order of the tests matters when the data offers several formats. Descriptors come first,
    // then elementary streams, programmes and PIDs, so data with both streams and programmes is
    // handled as streams.
    if (mime->hasFormat(xdvb_mime::desc_list))
        dropDescriptors(event);
    else if (mime->hasFormat(xdvb_mime::streams_list))
        dropStreams(event);
    else if (mime->hasFormat(xdvb_mime::services_list))
        dropProgrammes(event);
    else if (mime->hasFormat(xdvb_mime::pids_list))
        dropPids(event);
    else
        event->ignore();
}

int StreamerOutputTree::askDropChoice(int programmes, const QPoint& globalPosition)
{
    // The answers that dropProgrammes() acts on are 1 for one common stream and 2 for a stream per
    // programme. Other values cancel the drop.
    DropServicesMenu menu(programmes, this);
    return menu.exec(globalPosition);
}

void StreamerOutputTree::dropProgrammes(QDropEvent* event)
{
    const QPoint position = event->position().toPoint();
    DvbTreeItem* target = DvbTreeItem::cast(itemAt(position));
    // A drop on a row inside a stream adds to what is there and is left to the base class. A drop
    // on the root or on empty space makes new streams here.
    if (target && target->type() != StreamerOutputType) {
        DvbOutputTree::dropProgrammes(event);
        return;
    }
    QList<OutputProgrammeItem*> programmes;
    QList<QTreeWidgetItem*> cat;
    if (!readDroppedProgrammes(event, programmes, cat)) {
        event->ignore();
        return;
    }
    // The drop position is relative to the viewport, as itemAt() expects, while a menu needs
    // screen coordinates.
    const int choice = askDropChoice(int(programmes.size()), viewport()->mapToGlobal(position));
    if (choice != 1 && choice != 2) {
        // The programmes and CAT items read from the data have no parent yet, so a cancelled drop
        // must delete them here.
        qDeleteAll(programmes);
        qDeleteAll(cat);
        event->ignore();
        return;
    }
    // The root is created after the choice, so a cancelled drop leaves an empty tree empty.
    StreamerOutputItem* root = ensureRootItem();
    setUpdatesEnabled(false);
    if (choice == 1)
        addStreamOfProgrammes(root, programmes, cat);
    else
        addStreamPerProgramme(root, programmes, cat);
    root->resetBitrates(false);
    root->refreshTree(false, false);
    root->setExpanded(true);
    setUpdatesEnabled(true);
    setChanged(true);
    accept_as_copy(event);
}

void StreamerOutputTree::addStreamOfProgrammes(StreamerOutputItem* root,
                                               const QList<OutputProgrammeItem*>& programmes,
                                               const QList<QTreeWidgetItem*>& cat)
{
    OutputStreamItem* stream = root->addOutputStream(QString());
    // Makes the stream's fixed child rows, which must be there before programmes are inserted
    // under them.
    stream->ensureChildren();
    // On success the items belong to the tree. On failure they are still held here and are
    // deleted, while the new stream itself stays.
    if (!insertProgrammes(programmes, cat, stream)) {
        qDeleteAll(programmes);
        qDeleteAll(cat);
    }
    // No dialog was shown for this stream, so it takes the protocol common to the root.
    matchCommonProtocol(stream);
    stream->refreshTree(true, false);
}

void StreamerOutputTree::addStreamPerProgramme(StreamerOutputItem* root,
                                               const QList<OutputProgrammeItem*>& programmes,
                                               QList<QTreeWidgetItem*>& cat)
{
    // Each programme takes the CA descriptors of the CAT that name its CA systems.
    DescCollector::Result catStore(cat);
    for (OutputProgrammeItem* programme : programmes) {
        // The match uses what was collected from the programme and the input it comes from, so CAT
        // descriptors are chosen per input. Three dropped programmes give three streams, each with
        // its own selection.
        const QList<DescriptorItem*> own =
            catStore.descriptorList(DescCollector::collect(programme), programme->params().in);
        QList<QTreeWidgetItem*> ownItems(own.cbegin(), own.cend());
        OutputStreamItem* stream = root->addOutputStream(QString());
        stream->ensureChildren();
        // If the insertion fails, the programme and the descriptors picked for it are deleted
        // here. The loop then goes on with the next programme.
        if (!insertProgramme(programme, ownItems, stream)) {
            delete programme;
            qDeleteAll(ownItems);
        }
        matchCommonProtocol(stream);
        stream->refreshTree(true, false);
    }
}

// ---- The 10-input tree ----

bool Streamer10OutputTree::showItemProperties(DvbTreeItem* item)
{
    if (item && item->type() == ExpairType) {
        auto* pair = static_cast<ExpairItem*>(item);
        const s_ex_pidpair old = pair->params();
        ExPidpairDialog dialog(inputsCount(), false, old, this);
        // Accepting the dialog with unchanged values counts as no edit, so the caller is told that
        // nothing changed.
        if (dialog.exec() != QDialog::Accepted || !dialog.params().differs(old))
            return false;
        pair->setParams(dialog.params(), true);
        return true;
    }
    return StreamerOutputTree::showItemProperties(item);
}

void Streamer10OutputTree::addExPidpair()
{
    // A new pair can be added only while the list of pairs is the current item.
    auto* list = dynamic_cast<ExpairsRootItem*>(currentItem());
    if (!list)
        return;
    ExPidpairDialog dialog(inputsCount(), true, s_ex_pidpair(0), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Created after the dialog is accepted, so cancelling leaves nothing to free. From addChild()
    // on the list owns the pair.
    auto* pair = new ExpairItem(false);
    pair->setParams(dialog.params(), true);
    list->addChild(pair);
    select_items({list});
    list->refreshTree(false, false);
    list->setExpanded(true);
    setCurrentItem(pair);
    setChanged(true);
}

}  // namespace StreamingUi
