#pragma once

#include "output/tree/dvb_tree_base.h"

class DescriptorItem;
class DescriptorsRootBase;
class DvbProgrammeItem;
class ElementaryStreamItem;
class ExpairItem;
class NitItem;
class NitTransponderItem;
class OutputStreamItem;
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
};
