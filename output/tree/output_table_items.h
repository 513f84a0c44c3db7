/*
 * Declares the items that show and store an output's CAT, NITs and TDT/TOT/ST. The tables root
 * holds one item per table group, and the NIT branch goes on down to networks, transponders and
 * their descriptor lists. Single numbers sit in leaf items with a common base, while descriptor
 * lists share a base that does the reading and writing of descriptors. Saving and loading run
 * through the same tree, each parent calling its children. Fixed children must be created before a
 * load, because the tables root and the NITs pass over a part whose item is null.
 */
#pragma once

#include "core/service/svc_tree.h"
#include "output/model/output_records.h"
#include "output/tree/dvb_tree_item.h"

class CatRootItem;
class NitDescRootItem;
class NitItem;
class NitNetworkIdItem;
class NitRootItem;
class NitTransponderDescRootItem;
class NitTransponderOrigNetIdItem;
class NitTranspondersRootItem;
class Tables14RootItem;
class TotRootItem;

// The CAT, the NITs and the TDT/TOT/ST of an output stream.
class TablesRootItem : public PersistentContainerItem
{
public:
    // A new root is empty: ensureChildren has to run before loadNode can put anything into the
    // tables.
    TablesRootItem() : PersistentContainerItem(TablesRootType) {}
    QString title() const override { return DvbTreeItem::tr("Таблицы"); }
    void refreshCaption() override;

    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    // Creates the CAT, NIT and TDT/TOT/ST items that are missing, then refreshes.
    virtual void ensureChildren();

    CatRootItem* catItem() const { return m_cat; }
    NitRootItem* nitRootItem() const { return m_nit; }
    Tables14RootItem* tables14Item() const { return m_tables14; }

protected:
    // Adds the missing items without refreshing any caption; ensureChildren is this call plus the
    // refresh.
    void createTables();

private:
    // These three are shortcuts to child items that the tree owns, so they must be reset if the
    // children are ever deleted.
    CatRootItem* m_cat = nullptr;
    NitRootItem* m_nit = nullptr;
    Tables14RootItem* m_tables14 = nullptr;
};

// The descriptors are direct children, so childCount() is the number given to the caption.
class CatRootItem : public DescriptorsRootBase
{
public:
    CatRootItem() : DescriptorsRootBase(CatRootType) {}
    QString title() const override { return QStringLiteral("CAT"); }
    // DescriptorsRootBase::loadLoop hands this number to set_context for each descriptor it loads,
    // so it must fit the table the list belongs to.
    int descriptorContext() const override { return 4; }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;
};

class NitRootItem : public PersistentContainerItem
{
public:
    NitRootItem() : PersistentContainerItem(NitRootType) {}
    QString title() const override { return QStringLiteral("NIT"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    // Neither call looks for an existing item. An output has one NIT-actual, so addNitActual
    // belongs on a root that has none yet.
    NitItem* addNitActual();
    NitItem* addNitOther();
};

// A NIT-actual (its owner keeps it) or a NIT-other (the user may delete it).
class NitItem : public DvbTreeItem
{
public:
    // The item type is fixed here and decides the title, the role and the node name; a NIT cannot
    // change its kind later.
    explicit NitItem(bool actual) : DvbTreeItem(actual ? NitActualType : NitOtherType) {}
    int renameKind() const override { return 0; }
    int itemRole() const override { return isActual() ? PersistentContainerRole : RemovableContainerRole; }
    QString title() const override
    {
        return isActual() ? QStringLiteral("NIT-actual") : QStringLiteral("NIT-other");
    }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    // Must run before the accessors below return anything but null; the functions that add a NIT
    // call it themselves.
    void ensureChildren();
    bool isActual() const { return type() == NitActualType; }
    // 0 without a network_id item; setting it then does nothing.
    uint16_t networkId() const;
    void setNetworkId(uint16_t id, bool refresh);

    NitNetworkIdItem* networkIdItem() const { return m_networkId; }
    NitDescRootItem* descRootItem() const { return m_descs; }
    NitTranspondersRootItem* transpondersItem() const { return m_transponders; }

private:
    NitNetworkIdItem* m_networkId = nullptr;
    NitDescRootItem* m_descs = nullptr;
    NitTranspondersRootItem* m_transponders = nullptr;
};

// A 16-bit value shown by its caption builder.
class NitValueItem : public PersistentLeafItem
{
public:
    using PersistentLeafItem::PersistentLeafItem;
    uint16_t value() const { return m_value; }
    // With refresh false the caption keeps showing the earlier value until refreshCaption is
    // called, which suits loading many values in a row.
    void setValue(uint16_t value, bool refresh)
    {
        m_value = value;
        if (refresh)
            refreshCaption();
    }

private:
    uint16_t m_value = 0;
};

class NitNetworkIdItem : public NitValueItem
{
public:
    NitNetworkIdItem() : NitValueItem(NitNetworkIdType) {}
    void refreshCaption() override;
};

class NitTransponderOrigNetIdItem : public NitValueItem
{
public:
    NitTransponderOrigNetIdItem() : NitValueItem(NitTransponderOrigNetIdType) {}
    void refreshCaption() override;
};

class NitDescRootItem : public DescriptorsRootBase
{
public:
    NitDescRootItem() : DescriptorsRootBase(NitDescRootType) {}
    QString title() const override { return DvbTreeItem::tr("Глобальные дескрипторы таблицы"); }
    int descriptorContext() const override { return 8; }
    void refreshCaption() override;
    // The version flag is ignored because a descriptor list holds no version; an empty list gives
    // no node.
    tree_node* saveNode(bool) const override { return saveLoop(svc_node_names::d_list); }
    int loadNode(const tree_node* node) override;
};

class NitTransponderDescRootItem : public DescriptorsRootBase
{
public:
    NitTransponderDescRootItem() : DescriptorsRootBase(NitTransponderDescRootType) {}
    QString title() const override { return DvbTreeItem::tr("Дескрипторы транспондера"); }
    int descriptorContext() const override { return 8; }
    void refreshCaption() override;
    tree_node* saveNode(bool) const override { return saveLoop(svc_node_names::d_list); }
    int loadNode(const tree_node* node) override;
};

class NitTransponderItem : public RemovableContainerItem
{
public:
    NitTransponderItem() : RemovableContainerItem(NitTransponderType) {}
    QString title() const override { return DvbTreeItem::tr("Транспондер"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    void ensureChildren();
    // Joins two sources: the stream id kept in this item and the network id kept in its child, or
    // 0 when that child is missing.
    s_transponder_ids transponderIds() const;
    void setTransponderIds(const s_transponder_ids& ids, bool refresh);
    // Back to a new transponder, before a node is loaded into it.
    void clear();

    NitTransponderOrigNetIdItem* origNetIdItem() const { return m_origNetId; }
    NitTransponderDescRootItem* descRootItem() const { return m_descs; }

private:
    // Shown in this item's own caption, whereas original_network_id has a child item of its own.
    uint16_t m_tsId = 0;
    NitTransponderOrigNetIdItem* m_origNetId = nullptr;
    NitTransponderDescRootItem* m_descs = nullptr;
};

class NitTranspondersRootItem : public PersistentContainerItem
{
public:
    NitTranspondersRootItem() : PersistentContainerItem(NitTranspondersRootType) {}
    QString title() const override { return DvbTreeItem::tr("Список транспондеров"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    // The returned item is already in the list and has its fixed children, so it can be loaded or
    // filled at once.
    NitTransponderItem* addTransponder();
    NitTransponderItem* addTransponder(const s_transponder_ids& ids);
};

class TotRootItem : public DescriptorsRootBase
{
public:
    TotRootItem() : DescriptorsRootBase(TotRootType) {}
    int descriptorContext() const override { return 32; }
    void refreshCaption() override;
    tree_node* saveNode(bool) const override { return saveLoop(svc_node_names::tot); }
    int loadNode(const tree_node* node) override;
};

// A grouping level for display only: it saves as the TOT node itself and has no node of its own.
class Tables14RootItem : public PersistentContainerItem
{
public:
    Tables14RootItem();
    QString title() const override { return QStringLiteral("TDT/TOT/ST"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;
    TotRootItem* totItem() const { return m_tot; }

private:
    // Has no initialiser here because the only constructor sets it.
    TotRootItem* m_tot;
};
