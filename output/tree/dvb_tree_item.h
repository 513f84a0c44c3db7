#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>

#include "analysis/model/s_program_params.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "core/service/svc_tree.h"
#include "dvb/model/tree_row_types.h"
#include "gui_base/ttreewidget.h"

class DescriptorItem;
class DescriptorsRootBase;
class DvbProgrammeItem;
class NitItem;
class OutputStreamItem;
class ElementaryStreamItem;
class ElementaryStreamsRootItem;
class PcrItem;
class PmtItem;
class PnItem;
class ProgrammesRootItem;
class SdtItem;
class txdvb_desc;
struct s_program_params_ex;
struct tree_node;

// Role bits: bit 0 set, the user may not delete the item; bit 1 set, it holds children.
enum DvbItemRole : int {
    PersistentLeafRole = 1,
    RemovableContainerRole = 10,
    PersistentContainerRole = 11,
    RemovableLeafRole = 12,
    ProgrammeRole = 14,
};

// Base of every row of an output tree: a type, a role, a title, an HTML caption in column 0 and
// an average/maximum bitrate pair in column 1. Captions and bitrate texts are written with the
// tree's signals blocked, so only user edits reach the tree's change tracking.
class DvbTreeItem : public ttreewidget_item
{
    Q_DECLARE_TR_FUNCTIONS(DvbTreeItem)

public:
    static constexpr int CaptionColumn = 0;
    static constexpr int BitrateColumn = 1;

    explicit DvbTreeItem(int type);

    // 0 none, 1 as an output stream, 2 as a programme.
    virtual int renameKind() const = 0;
    virtual int itemRole() const = 0;
    // 1 for the PIDs of a programme, 2 for the roots of table descriptor loops.
    virtual int componentKind() const { return 0; }
    virtual QString title() const { return {}; }
    // The item's own node; none when the item is not saved by itself.
    virtual tree_node* saveNode(bool) const { return nullptr; }
    virtual int loadNode(const tree_node*) { return 0; }
    virtual void setTitle(const QString&) {}
    virtual void stateChanged() {}
    virtual void refreshCaption() = 0;

    void setBitrates(int32_t average, int32_t maximum);
    int32_t averageBitrate() const { return m_average; }
    int32_t maximumBitrate() const { return m_maximum; }
    // The column 1 text stays; only updateBitrateText writes it.
    void resetBitrates(bool recursive);
    void updateBitrateText(bool recursive);
    void refreshCaptions(bool recursive);
    void refreshTree(bool recursive, bool bitrates);
    // Each direct child's bitrate text, caption and state, then the item's.
    void refreshWithChildren();
    void renameTo(const QString& text);

    // Depth-first over the children.
    DvbTreeItem* findChildOfType(int type) const;
    DvbTreeItem* ancestorOfType(int type) const;
    ProgrammesRootItem* findProgrammesRoot() const;
    // The nearest ancestor of the class, never the item itself; the search stops at the first
    // ancestor that is no output-tree item.
    DvbProgrammeItem* nearestProgramme() const;
    NitItem* nearestNitItem() const;
    ProgrammesRootItem* nearestProgrammesRoot() const;
    DescriptorsRootBase* nearestDescriptorsRoot() const;
    ElementaryStreamsRootItem* nearestStreamsRoot() const;
    OutputStreamItem* nearestOutputStream() const;
    // Depth-first from the item itself.
    txdvb_desc* findDescriptor(uint8_t tag, bool nativeOnly) const;
    DescriptorItem* findDescriptorItem(uint8_t tag, bool nativeOnly) const;
    // The CA_descriptors of the direct descriptor children, in order.
    QList<txdvb_desc*> caDescriptors() const;
    // Copies of those of the list not already among caDescriptors, appended in one step.
    QList<DescriptorItem*> addMissingCaDescriptors(const QList<const txdvb_desc*>& descriptors);

    // The nearest programme: the item itself or an ancestor of type ProgrammeType.
    class DvbProgrammeItem* programme() const;
    // The tree's number of inputs; 1 outside a tree.
    int treeInputCount() const;

    static DvbTreeItem* cast(QTreeWidgetItem* item) { return dynamic_cast<DvbTreeItem*>(item); }

private:
    int32_t m_average = -1;
    int32_t m_maximum = -1;
};

class PersistentContainerItem : public DvbTreeItem
{
public:
    using DvbTreeItem::DvbTreeItem;
    int renameKind() const override { return 0; }
    int itemRole() const override { return PersistentContainerRole; }
};

class RemovableContainerItem : public DvbTreeItem
{
public:
    using DvbTreeItem::DvbTreeItem;
    int renameKind() const override { return 0; }
    int itemRole() const override { return RemovableContainerRole; }
};

class PersistentLeafItem : public DvbTreeItem
{
public:
    using DvbTreeItem::DvbTreeItem;
    int renameKind() const override { return 0; }
    int itemRole() const override { return PersistentLeafRole; }
};

class RemovableLeafItem : public DvbTreeItem
{
public:
    using DvbTreeItem::DvbTreeItem;
    int renameKind() const override { return 0; }
    int itemRole() const override { return RemovableLeafRole; }
};

// An item that owns a descriptor loop; its descriptors get its context.
class DescriptorsRootBase : public PersistentContainerItem
{
public:
    using PersistentContainerItem::PersistentContainerItem;
    int componentKind() const override { return 2; }
    virtual int descriptorContext() const = 0;

    // A new item holding a copy of the descriptor (context kept), appended.
    DescriptorItem* addDescriptorCopy(const txdvb_desc* desc);
    // A new item taking the descriptor itself, appended.
    DescriptorItem* addDescriptor(txdvb_desc* desc);

    // The loop under its node name: "uf" when expanded (unless the owner keeps its expansion
    // elsewhere), then one "desc" per descriptor; none for an empty loop.
    tree_node* saveLoop(const char* name, bool withExpansion = true) const;
    // Adds the descriptors of the node's valid "desc" children with the loop's context.
    void loadLoop(const tree_node* node);
};

// One descriptor; its detail rows are the fields its class shows.
class DescriptorItem : public RemovableContainerItem, public txdvb_descriptor_holder
{
public:
    DescriptorItem();
    // A copy of the other's descriptor, context kept.
    explicit DescriptorItem(const DescriptorItem& other);
    ~DescriptorItem() override;
    DescriptorItem& operator=(const DescriptorItem&) = delete;

    QString title() const override { return DvbTreeItem::tr("Дескриптор"); }
    void refreshCaption() override;

    txdvb_desc* descriptor() const { return m_desc; }
    txdvb_desc* held_descriptor() const override { return m_desc; }
    // The context kept is the held descriptor's, or the given one's when none is held.
    void setDescriptorCopy(const txdvb_desc* desc, bool refreshDetails);
    void setDescriptor(txdvb_desc* desc, bool refreshDetails);
    void rebuildDetails(bool refresh);

private:
    void take(txdvb_desc* desc, bool refreshDetails);

    txdvb_desc* m_desc = nullptr;
};

class SdtItem : public DescriptorsRootBase
{
public:
    SdtItem() : DescriptorsRootBase(SdtType) {}
    tree_node* saveNode(bool) const override { return saveLoop(svc_node_names::sdt_d); }
    int loadNode(const tree_node* node) override;
    QString title() const override { return DvbTreeItem::tr("Информация из SDT"); }
    int descriptorContext() const override { return 16; }
    void refreshCaption() override;
};

class PmtItem : public DescriptorsRootBase
{
public:
    PmtItem() : DescriptorsRootBase(PmtType) {}
    tree_node* saveNode(bool) const override { return saveLoop(svc_node_names::pmt_d); }
    int loadNode(const tree_node* node) override;
    QString title() const override { return QStringLiteral("PMT"); }
    int componentKind() const override { return 1; }
    int descriptorContext() const override { return 1; }
    void refreshCaption() override;
};

class PnItem : public PersistentLeafItem
{
public:
    PnItem() : PersistentLeafItem(PnType) {}
    void refreshCaption() override;
};

class PcrItem : public PersistentLeafItem
{
public:
    PcrItem() : PersistentLeafItem(PcrType) {}
    QString title() const override { return QStringLiteral("PCR"); }
    int componentKind() const override { return 1; }
    void refreshCaption() override;
};

class ElementaryStreamItem : public DescriptorsRootBase
{
public:
    ElementaryStreamItem();
    int itemRole() const override { return ProgrammeRole; }
    int componentKind() const override { return 1; }
    int descriptorContext() const override { return 2; }
    QString title() const override { return DvbTreeItem::tr("Элементарный поток"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    const s_stream_params& params() const { return m_params; }
    void setParams(const s_stream_params& params, bool refresh);

private:
    s_stream_params m_params;
};

class ElementaryStreamsRootItem : public PersistentContainerItem
{
public:
    ElementaryStreamsRootItem() : PersistentContainerItem(ElementaryStreamsRootType) {}
    QString title() const override { return DvbTreeItem::tr("Элементарные потоки"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    ElementaryStreamItem* addStream();
    ElementaryStreamItem* addStream(const s_stream_params& params);
};

// A programme: its SDT information, number, PMT, PCR and streams.
class DvbServiceItem : public DvbTreeItem
{
public:
    explicit DvbServiceItem(int type);
    ~DvbServiceItem() override;

    int renameKind() const override { return 2; }
    int itemRole() const override { return ProgrammeRole; }
    void setTitle(const QString& text) override { m_name = text; }
    QString storedName() const { return m_name; }
    SdtItem* sdtItem() const { return m_sdt; }

    virtual void ensureChildren() = 0;
    virtual void resetContent() = 0;
    virtual uint16_t programmeNumber() const = 0;

protected:
    SdtItem* m_sdt;

private:
    QString m_name;
};

class DvbProgrammeItem : public DvbServiceItem
{
public:
    DvbProgrammeItem();

    void refreshCaption() override;
    void ensureChildren() override;
    void resetContent() override;
    uint16_t programmeNumber() const override { return m_params.pn; }

    const s_program_params& params() const { return m_params; }
    PnItem* pnItem() const { return m_pn; }
    PcrItem* pcrItem() const { return m_pcr; }
    PmtItem* pmtItem() const { return m_pmt; }
    ElementaryStreamsRootItem* streamsItem() const { return m_streams; }

    void incrementPmtVersion();
    void setProgrammeNumber(uint16_t number, bool refresh);
    void setParams(const s_program_params& params, bool refresh);
    // On the nearest programme of any item inside it.
    s_sdt_service_params sdtFlags() const;
    void setSdtFlags(const s_sdt_service_params& flags, bool refresh);
    bool isScrambled() const;
    bool hasCaDescriptor() const;
    // From the first registered service descriptor: its type, -1 when it does not parse, 0
    // without one.
    int serviceType() const;
    // False with type -1 and the name "Pn %1" without a readable service descriptor.
    bool serviceDescriptorInfo(int* type, QString* name, QString* provider) const;
    bool serviceDescriptorBytes(int* type, QByteArray* name, QByteArray* provider) const;
    QString serviceName() const;
    QByteArray serviceNameBytes() const;
    QByteArray providerNameBytes() const;
    // The service name under (input, input programme number).
    void addToProgrammeMap(QMap<QPair<int, uint16_t>, QString>& map) const;
    void fillParamsEx(s_program_params_ex& ex) const;
    void setParamsEx(const s_program_params_ex& ex, bool refresh);
    void setServiceDescriptor(const txdvb_desc* desc, bool refresh);
    bool ensureServiceDescriptor(bool refresh);

protected:
    // The creation of the fixed children, for subclasses that add their own.
    void createMissingChildren(QList<QTreeWidgetItem*>& added);

    s_program_params m_params;
    PnItem* m_pn = nullptr;
    PcrItem* m_pcr = nullptr;
    PmtItem* m_pmt = nullptr;
    ElementaryStreamsRootItem* m_streams = nullptr;

private:
    QString fallbackName() const;
    const txdvb_desc* nativeServiceDescriptor() const;
};
