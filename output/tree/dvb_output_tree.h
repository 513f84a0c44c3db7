#pragma once

#include "output/tree/dvb_tree_base.h"

class QDropEvent;

class DescriptorItem;
class DescriptorsRootBase;
class DvbProgrammeItem;
class ElementaryStreamItem;
class ExpairItem;
class NitItem;
class NitTransponderItem;
class OutputProgrammeItem;
class OutputStreamItem;
class ProgrammesRootItem;
class SdtItem;

// The editable tree of a device's DVB output: one property dialog per item type, the add and
// remove-all operations and the follow-up work after a deletion. Subclasses read and write the
// node form, build the context menu from these operations and decide which drops they take.
class DvbOutputTree : public DvbTreeBase
{
    Q_OBJECT

public:
    explicit DvbOutputTree(Device* device, QWidget* parent = nullptr);

    void renameProgramme(DvbTreeItem* item) override;
    // A descriptor detail line stands for its descriptor.
    bool showOtherItemProperties(QTreeWidgetItem* item) override;
    bool showItemProperties(DvbTreeItem* item) override;
    void deleteItem(QTreeWidgetItem* item, DvbTreeItem* parent) override;
    // After the device took the tree; the streamer's tree advances its table versions here.
    virtual void servicesWritten() {}

    // After a descriptor item was added to or changed under the root.
    void descriptorAdded(DescriptorItem* item, DvbTreeItem* root, bool ca);
    // After a descriptor was deleted from the root.
    void descriptorRemoved(DvbTreeItem* root, bool ca);

    // The drop handlers, for a subclass that took the drop at the event's position: each
    // accepts the event, or ignores it and leaves the tree as it was.
    void dropPids(QDropEvent* event);
    void dropDescriptors(QDropEvent* event);
    void dropStreams(QDropEvent* event);
    // A programme list dropped onto an item: its programmes go into the list the item leads to.
    virtual void dropProgrammes(QDropEvent* event);
    // The dropped list's programmes and its CAT's descriptors as new items the caller owns;
    // false, with nothing made, when the list does not read or holds no programme.
    bool readDroppedProgrammes(const QDropEvent* event, QList<OutputProgrammeItem*>& programmes,
                               QList<QTreeWidgetItem*>& cat);
    // The programme list that took the programmes, or null: then nothing was done and the
    // caller keeps the programmes and the CAT items. Otherwise the CAT items are deleted.
    ProgrammesRootItem* insertProgrammes(const QList<OutputProgrammeItem*>& programmes,
                                         const QList<QTreeWidgetItem*>& catItems, DvbTreeItem* target);
    ProgrammesRootItem* insertProgramme(OutputProgrammeItem* programme, const QList<QTreeWidgetItem*>& catItems,
                                        DvbTreeItem* target);
    // Gives the target's output stream CAT the CA descriptors it lacks; deletes the items.
    void mergeCaDescriptors(DvbTreeItem* target, const QList<QTreeWidgetItem*>& items);

    // Output-tree copies of the entries the list-image readers make; null for another type.
    static DescriptorItem* newDescriptorItem(const QTreeWidgetItem* entry);
    static ExpairItem* newExpairItem(const QTreeWidgetItem* entry);
    static ElementaryStreamItem* newStreamItem(const QTreeWidgetItem* entry);
    static OutputProgrammeItem* newProgrammeItem(const QTreeWidgetItem* entry);

public slots:
    virtual void addProgramme();
    virtual void addDescriptor();
    virtual void addElementaryStream();
    virtual void addNitOther();
    virtual void addTransponder();
    virtual void addExPidpair();

    void removeAllOStreams();
    void removeAllServices();
    void removeAllDescriptors();
    void removeAllExPairs();

protected:
    bool editProgramme(DvbProgrammeItem* programme);
    bool editSdtFlags(SdtItem* sdt);
    bool editStream(ElementaryStreamItem* stream);
    bool editNit(NitItem* nit);
    bool editTransponder(NitTransponderItem* transponder);
    bool editExpair(ExpairItem* pair);
    bool editDescriptor(DescriptorItem* item);
    bool editOutputStream(OutputStreamItem* stream);

private:
    void removeAllChildren(const QString& question);
    // Dropped items go right after the item they were dropped on, else to the top.
    void insertDropped(DvbTreeItem* root, QTreeWidgetItem* after, const QList<QTreeWidgetItem*>& items);
    ProgrammesRootItem* programmesTarget(DvbTreeItem* target, QTreeWidgetItem** after) const;
    void finishProgrammes(ProgrammesRootItem* list, const QList<QTreeWidgetItem*>& catItems, DvbTreeItem* target);
};
