// The node forms of the output-tree items in a device's settings subtree.
#include <QMap>

#include <charconv>
#include <cstring>
#include <typeinfo>

#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/protocol_params_factory.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"

namespace nn = svc_node_names;

namespace {

// The names of the output trees' own nodes; their programmes, tables and pairs take the
// service list's names.
namespace names {
constexpr char streams[] = "streams";
constexpr char osm[] = "osm";
constexpr char en[] = "en";
constexpr char name[] = "name";
constexpr char tables[] = "tables";
constexpr char cat[] = "cat";
constexpr char nit_ts[] = "nit_ts";
}  // namespace names

// Bit 31 of a "uf" value marks an expanded item. Where the item also has a check box, bit 0 holds
// its state, so a checked and expanded stream is written as 0x80000001.
constexpr uint32_t kExpanded = 0x80000000u;

// Table versions run from 0 to 31 and wrap: 30 gives 31, 31 gives 0, and a larger value also falls
// back to 0.
uint8_t nextVersion(uint8_t v)
{
    return v > 30 ? 0 : uint8_t(v + 1);
}

// "0x" and lower-case digits, decimal: the forms of the programme and pair nodes. Written
// into the object, without the heap or a format parser: a save makes several per programme.
struct HexText
{
    // The longest text is "0x" with eight digits and the terminator, 11 bytes, so to_chars cannot
    // run out of room. 0x1fff becomes "0x1fff" with len 6.
    char text[12];
    size_t len;
    explicit HexText(uint32_t v)
    {
        text[0] = '0';
        text[1] = 'x';
        // to_chars writes no terminator, so the last byte is kept out of its range for the line
        // below.
        char* end = std::to_chars(text + 2, text + sizeof text - 1, v, 16).ptr;
        *end = '\0';
        len = size_t(end - text);
    }
};

struct DecText
{
    // "-2147483648" has 11 characters and the terminator makes 12, so the array fits exactly and
    // must not shrink.
    char text[12];
    size_t len;
    explicit DecText(int32_t v)
    {
        char* end = std::to_chars(text, text + sizeof text - 1, v).ptr;
        *end = '\0';
        len = size_t(end - text);
    }
};

// Longest value a programme's name node takes; a longer name is left out, as the maps of these
// nodes always did.
constexpr qsizetype kMapValueMax = qsizetype(TREE_TEXT_MAX) - 1;

// Builds a node child by child; a child that is none is left out. Inline, with the lengths of
// the constant names known where they are written: a save makes tens of thousands of nodes.
struct NodeBuilder
{
    // Declared before the appender, which is initialised from it. There is no destructor: the
    // caller must return the node or free it. It is null if it could not be created, and then each
    // add does nothing but free what it was given.
    tree_node* node;
    tree_child_appender out;

    explicit NodeBuilder(const char* name)
        : node(tree_node_new_sized(name, std::strlen(name), nullptr, 0)), out{node}
    {
    }
    // Takes the child over in both cases, attached here or freed, so a caller must not touch it
    // afterwards.
    void add(tree_node* child)
    {
        if (node)
            out.add_node(child);
        else
            tree_free(child);
    }
    void addText(const char* name, const char* value, size_t length)
    {
        if (node)
            out.add_sized(name, std::strlen(name), value, length);
    }
    void addText(const char* name, const char* value) { addText(name, value, std::strlen(value)); }
    void addHex(const char* name, uint32_t v)
    {
        const HexText h(v);
        addText(name, h.text, h.len);
    }
    void addDec(const char* name, int32_t v)
    {
        const DecText d(v);
        addText(name, d.text, d.len);
    }
    // Only the expanded state is written; a node without "uf" stands for a collapsed item or for
    // one whose state was not recorded.
    void addExpansion(const QTreeWidgetItem* item)
    {
        if (item->isExpanded())
            addHex(nn::uf, kExpanded);
    }
    // Every child node of the item that it gives. The children are mostly of one class,
    // `Usual`, recognised by its type alone; a dynamic cast for each was a good part of a save.
    template <class Usual = DvbTreeItem>
    void addChildren(const QTreeWidgetItem* item, bool bump)
    {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            // typeid compares the exact class, which is what makes the static_cast valid. A child
            // of any other class, even one derived from Usual, takes the slower cast, and a null
            // result skips it.
            const DvbTreeItem* d =
                typeid(*c) == typeid(Usual) ? static_cast<const Usual*>(c) : DvbTreeItem::cast(c);
            if (d)
                add(d->saveNode(bump));
        }
    }
};

// Only bit 31 of "uf" is looked at. When the node has no "uf", collapseWithout decides between
// closing the item and leaving it as it stands.
void applyExpansion(QTreeWidgetItem* item, const tree_node* node, bool collapseWithout)
{
    const tree_node* uf = tree_node_find_child(node, nn::uf);
    if (uf)
        item->setExpanded(uint32_t(tree_node_dec_or_hex(uf)) & kExpanded);
    else if (collapseWithout)
        item->setExpanded(false);
}

// Base 16 with or without "0x"; 0 for a missing key or other text.
uint32_t mapHex(const QMap<QString, QString>& map, const char* key, bool* ok = nullptr)
{
    // The text is always taken as hexadecimal: "0x1F" gives 31 and "20" gives 32. More than 32
    // bits counts as a failure.
    QString text = map.value(QLatin1String(key)).trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool good = false;
    const uint32_t v = text.toUInt(&good, 16);
    // A caller that must tell a real 0 from a missing or unreadable value has to pass ok.
    if (ok)
        *ok = good;
    return good ? v : 0;
}

int32_t mapDec(const QMap<QString, QString>& map, const char* key, bool* ok = nullptr)
{
    // Base 10 is fixed, so "010" is 10, and "0x10" fails and gives 0.
    bool good = false;
    const int32_t v = map.value(QLatin1String(key)).trimmed().toInt(&good, 10);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

}  // namespace

// Returns null for an empty list, so the parent writes no node and the expanded state of an empty
// list is not kept. Otherwise the caller owns the result.
tree_node* DescriptorsRootBase::saveLoop(const char* name, bool withExpansion) const
{
    if (childCount() == 0)
        return nullptr;
    NodeBuilder b(name);
    if (withExpansion)
        b.addExpansion(this);
    for (int i = 0; i < childCount(); ++i) {
        // The type number is compared first, so the dynamic cast runs only for descriptor items.
        const auto* item = child(i)->type() == DescriptorType ? dynamic_cast<DescriptorItem*>(child(i)) : nullptr;
        if (!item || !item->descriptor())
            continue;
        // The record is a temporary form between descriptor and node; it is freed here once the
        // node has been made from it.
        svc_desc* record = item->descriptor()->to_si_record();
        b.add(record ? svc_desc_to_node(record) : nullptr);
        svc_desc_free(record);
    }
    return b.node;
}

// Appends to the children already there, so a caller that wants to replace them deletes them
// first, as SdtItem::loadNode does. Children with other names and descriptors that cannot be built
// are skipped, and the rest still load.
void DescriptorsRootBase::loadLoop(const tree_node* node)
{
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        svc_desc* record = tree_node_is(c, nn::desc) ? svc_desc_from_node(c) : nullptr;
        if (!record)
            continue;
        txdvb_desc* desc = txdvb_desc_from_si_record(record);
        // The record has served its purpose once the descriptor is built, so it is freed before
        // the null test and no path leaks it.
        svc_desc_free(record);
        if (!desc)
            continue;
        // Set before the item is built from the descriptor, and again below on the descriptor the
        // item then holds.
        desc->set_context(descriptorContext());
        DescriptorItem* item = addDescriptor(desc);
        item->descriptor()->set_context(descriptorContext());
    }
}

int SdtItem::loadNode(const tree_node* node)
{
    // The name is tested before anything is deleted, so a wrong node leaves the item and its
    // descriptors untouched.
    if (!tree_node_is(node, nn::sdt_d))
        return hek_err::WRONG_DVB_NODE_NAME;
    delete_children();
    loadLoop(node);
    applyExpansion(this, node, false);
    return 0;
}

int PmtItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::pmt_d))
        return hek_err::WRONG_DVB_NODE_NAME;
    delete_children();
    loadLoop(node);
    applyExpansion(this, node, false);
    return 0;
}

int NitDescRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::d_list))
        return hek_err::WRONG_DVB_NODE_NAME;
    // Nothing is deleted first: NitRootItem::loadNode fills NITs it has just created, whose lists
    // are still empty.
    loadLoop(node);
    applyExpansion(this, node, false);
    return 0;
}

int NitTransponderDescRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::d_list))
        return hek_err::WRONG_DVB_NODE_NAME;
    // The list is empty at this point, because NitTransponderItem::loadNode runs clear() before it
    // comes here.
    loadLoop(node);
    applyExpansion(this, node, false);
    return 0;
}

int TotRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::tot))
        return hek_err::WRONG_DVB_NODE_NAME;
    loadLoop(node);
    applyExpansion(this, node, false);
    return 0;
}

// The descriptors lie one level down, in a loop node inside "cat". A CAT without descriptors
// writes neither node.
tree_node* CatRootItem::saveNode(bool) const
{
    tree_node* loop = saveLoop(nn::cat_d);
    if (!loop)
        return nullptr;
    tree_node* node = tree_node_new(names::cat, nullptr);
    // If the outer node is missing or refuses the child, the loop still belongs to this function,
    // so both are freed on the way out.
    if (!node || tree_node_put_child(node, loop) != 0) {
        tree_free(loop);
        tree_free(node);
        return nullptr;
    }
    return node;
}

int CatRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::cat))
        return hek_err::WRONG_DVB_NODE_NAME;
    // Done even if no loop node follows, so a bare "cat" node loads as an empty CAT.
    delete_children();
    if (const tree_node* loop = tree_node_find_child(node, nn::cat_d)) {
        loadLoop(loop);
        // The state is read from the loop node and not from "cat", because saveLoop writes it
        // there.
        applyExpansion(this, loop, false);
    }
    return 0;
}

tree_node* ElementaryStreamItem::saveNode(bool) const
{
    NodeBuilder b(nn::sm);
    // One value carries both the check box and the expansion. It is written even when it is 0,
    // since a missing "uf" would load as checked.
    b.addHex(nn::uf, (is_checked() ? 1u : 0u) | (isExpanded() ? kExpanded : 0u));
    b.addDec(nn::tp, m_params.tp);
    b.addHex(nn::pid, m_params.pid);
    b.addDec(nn::in, m_params.in);
    b.addHex(nn::ipid, m_params.ipid);
    // The stream's own "uf" holds its expansion; its "pmt_d" holds the descriptors only.
    b.add(saveLoop(nn::pmt_d, false));
    return b.node;
}

int ElementaryStreamItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::sm))
        return hek_err::WRONG_DVB_NODE_NAME;
    const tree_node* uf = tree_node_find_child(node, nn::uf);
    // A stream without "uf" counts as 1: checked and collapsed.
    const uint32_t flags = uf ? uint32_t(tree_node_dec_or_hex(uf)) : 1u;
    // Each parameter is changed only if its node is present; a missing one keeps the value the
    // item already has.
    if (const tree_node* n = tree_node_find_child(node, nn::tp))
        m_params.tp = uint8_t(tree_node_int(n));
    if (const tree_node* n = tree_node_find_child(node, nn::pid))
        m_params.pid = uint16_t(tree_node_dec_or_hex(n));
    if (const tree_node* n = tree_node_find_child(node, nn::in))
        m_params.in = tree_node_int(n);
    if (const tree_node* n = tree_node_find_child(node, nn::ipid))
        m_params.ipid = uint16_t(tree_node_dec_or_hex(n));
    if (const tree_node* loop = tree_node_find_child(node, nn::pmt_d))
        loadLoop(loop);
    setCheckState(0, flags & 1u ? Qt::Checked : Qt::Unchecked);
    setExpanded(flags & kExpanded);
    return 0;
}

tree_node* ElementaryStreamsRootItem::saveNode(bool bump) const
{
    // A programme without streams gets no node at all, so its expanded state is not kept either.
    if (childCount() == 0)
        return nullptr;
    NodeBuilder b(names::streams);
    b.addExpansion(this);
    b.addChildren<ElementaryStreamItem>(this, bump);
    return b.node;
}

int ElementaryStreamsRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::streams))
        return hek_err::WRONG_DVB_NODE_NAME;
    delete_children();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // The name is checked before a stream is added, so a foreign node creates no empty item.
        if (tree_node_is(c, nn::sm))
            addStream()->loadNode(c);
    }
    applyExpansion(this, node, true);
    return 0;
}

tree_node* NitTransponderItem::saveNode(bool bump) const
{
    NodeBuilder b(nn::nit_trsp);
    // Written even when it is 0, whereas org_net_id depends on its item being there.
    b.addHex(nn::ts_id, m_tsId);
    if (m_origNetId)
        b.addHex(nn::org_net_id, m_origNetId->value());
    b.addExpansion(this);
    if (m_descs)
        b.add(m_descs->saveNode(bump));
    return b.node;
}

int NitTransponderItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::nit_trsp))
        return hek_err::WRONG_DVB_NODE_NAME;
    // Also makes both fixed children anew, which is why they are used below without a null test. A
    // missing ts_id then leaves 0.
    clear();
    if (const tree_node* n = tree_node_find_child(node, nn::ts_id))
        m_tsId = uint16_t(tree_node_dec_or_hex(n));
    if (const tree_node* n = tree_node_find_child(node, nn::org_net_id))
        m_origNetId->setValue(uint16_t(tree_node_dec_or_hex(n)), false);
    if (const tree_node* n = tree_node_find_child(node, nn::d_list))
        m_descs->loadNode(n);
    applyExpansion(this, node, true);
    return 0;
}

tree_node* NitTranspondersRootItem::saveNode(bool bump) const
{
    if (childCount() == 0)
        return nullptr;
    NodeBuilder b(nn::nit_transponders);
    b.addExpansion(this);
    // No usual class is named here, so the children are recognised through DvbTreeItem::cast.
    b.addChildren(this, bump);
    return b.node;
}

int NitTranspondersRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::nit_transponders))
        return hek_err::WRONG_DVB_NODE_NAME;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // addTransponder returns an item that is already in the list, and its loadNode then resets
        // and fills it.
        if (tree_node_is(c, nn::nit_trsp))
            addTransponder()->loadNode(c);
    }
    applyExpansion(this, node, true);
    return 0;
}

tree_node* NitItem::saveNode(bool bump) const
{
    NodeBuilder b(isActual() ? nn::nit_actual : nn::nit_other);
    // networkId() gives 0 when there is no value item, so the node has this key in either case.
    b.addHex(nn::net_id, networkId());
    b.addExpansion(this);
    if (m_descs)
        b.add(m_descs->saveNode(bump));
    if (m_transponders)
        b.add(m_transponders->saveNode(bump));
    return b.node;
}

int NitItem::loadNode(const tree_node* node)
{
    // The expected name follows the item's own kind, so a NIT-actual refuses the node of a
    // NIT-other and the reverse.
    if (!tree_node_is(node, isActual() ? nn::nit_actual : nn::nit_other))
        return hek_err::WRONG_DVB_NODE_NAME;
    if (const tree_node* n = tree_node_find_child(node, nn::net_id))
        setNetworkId(uint16_t(tree_node_dec_or_hex(n)), false);
    // Both the node and the item must exist; otherwise that part stays as it is.
    if (const tree_node* n = tree_node_find_child(node, nn::d_list); n && m_descs)
        m_descs->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, nn::nit_transponders); n && m_transponders)
        m_transponders->loadNode(n);
    applyExpansion(this, node, true);
    return 0;
}

tree_node* NitRootItem::saveNode(bool bump) const
{
    // Written even for a root without children, unlike the transponder list.
    NodeBuilder b(names::nit_ts);
    b.addExpansion(this);
    b.addChildren(this, bump);
    return b.node;
}

int NitRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::nit_ts))
        return hek_err::WRONG_DVB_NODE_NAME;
    delete_children();
    // Added before the nodes are read, so the root has a NIT-actual even if the node lists none,
    // and it stays ahead of the NIT-others whatever their order in the file.
    NitItem* actual = addNitActual();
    bool actualRead = false;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, nn::nit_actual)) {
            // Only the first: an output has one NIT-actual.
            if (!actualRead)
                actual->loadNode(c);
            actualRead = true;
        } else if (tree_node_is(c, nn::nit_other)) {
            // Each such node makes a new item, so several NIT-others load in file order.
            addNitOther()->loadNode(c);
        }
    }
    applyExpansion(this, node, true);
    return 0;
}

// Passes the TOT's node on unwrapped, so this item's own expansion is not stored and an empty TOT
// leaves nothing.
tree_node* Tables14RootItem::saveNode(bool bump) const
{
    return m_tot ? m_tot->saveNode(bump) : nullptr;
}

int Tables14RootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::tot))
        return hek_err::WRONG_DVB_NODE_NAME;
    if (!m_tot)
        return 0;
    // The same node goes on to the child, which tests for the same name.
    m_tot->loadNode(node);
    // Having no stored state of its own, the item opens when a child is expanded; it is not closed
    // otherwise.
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->isExpanded())
            setExpanded(true);
    }
    return 0;
}

tree_node* TablesRootItem::saveNode(bool bump) const
{
    NodeBuilder b(names::tables);
    b.addExpansion(this);
    // The casts give the list one element type, and its order is the order of the nodes. An empty
    // CAT or TOT returns null, which the builder leaves out.
    for (const DvbTreeItem* item : {static_cast<const DvbTreeItem*>(m_cat), static_cast<const DvbTreeItem*>(m_nit),
                                    static_cast<const DvbTreeItem*>(m_tables14)}) {
        if (item)
            b.add(item->saveNode(bump));
    }
    return b.node;
}

int TablesRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::tables))
        return hek_err::WRONG_DVB_NODE_NAME;
    // A table is loaded only into an existing item, so ensureChildren has to come before this.
    if (const tree_node* n = tree_node_find_child(node, names::cat); n && m_cat)
        m_cat->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, names::nit_ts); n && m_nit)
        m_nit->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, nn::tot); n && m_tables14)
        m_tables14->loadNode(n);
    applyExpansion(this, node, false);
    return 0;
}

tree_node* StreamerOutputItem::saveNode(bool bump) const
{
    // An elementary stream list uses this node name too; only the level in the tree tells them
    // apart.
    NodeBuilder b(names::streams);
    b.add(m_params.toNode());
    b.addChildren<OutputStreamItem>(this, bump);
    return b.node;
}

int StreamerOutputItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::streams))
        return hek_err::WRONG_NODE_NAME;
    delete_children();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // Parameters are recognised by the name of the type they hold now; if there is no such
        // node, they keep their values.
        if (tree_node_is(c, m_params.typeId()))
            m_params.fromNode(c, m_hardwareType);
        else if (tree_node_is(c, names::osm))
            addOutputStream({})->loadNode(c);
    }
    return 0;
}

tree_node* OutputStreamItem::saveNode(bool bump) const
{
    NodeBuilder b(names::osm);
    b.addText(names::en, is_checked() ? "1" : "0", 1);
    b.add(tree_node_new_qstring(m_name, names::name));
    b.addExpansion(this);
    b.addDec(nn::ts_id, m_general.ts_id);
    b.addDec(nn::org_net_id, m_general.org_net_id);
    // The versions are raised in a copy, so the item keeps its own: with PAT version 5 a bumped
    // save writes 6, and the item still holds 5 afterwards.
    s_tables_params tables = m_tablesParams;
    if (bump) {
        for (int t : {s_tables_params::pat, s_tables_params::sdt_actual, s_tables_params::cat,
                      s_tables_params::nit_actual, s_tables_params::nit_other})
            tables.tables[t].vn = nextVersion(tables.tables[t].vn);
    }
    b.add(tables.saveNode());
    if (m_protocol)
        b.add(m_protocol->toNode());
    // Null items are passed over, and a branch that returns no node, such as an empty programme
    // list, is left out.
    for (const DvbTreeItem* item : {static_cast<const DvbTreeItem*>(m_programmes),
                                    static_cast<const DvbTreeItem*>(m_tables),
                                    static_cast<const DvbTreeItem*>(m_expairs)}) {
        if (item)
            b.add(item->saveNode(bump));
    }
    return b.node;
}

int OutputStreamItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, names::osm))
        return hek_err::WRONG_NODE_NAME;
    const tree_node* en = tree_node_find_child(node, names::en);
    // Only a node that reads as 0 switches the stream off; without the node it is checked.
    setCheckState(0, en && tree_node_int(en) == 0 ? Qt::Unchecked : Qt::Checked);
    if (const tree_node* n = tree_node_find_child(node, names::name))
        renameTo(tree_node_qstring(n));
    // A value outside 0 to 65535 becomes 0 and is not cut to 16 bits: 65537 gives 0, where a plain
    // cast would give 1.
    const auto id = [node](const char* key) {
        const tree_node* n = tree_node_find_child(node, key);
        const int32_t v = n ? tree_node_int(n) : 0;
        return v < 0 || v > 0xFFFF ? uint16_t(0) : uint16_t(v);
    };
    m_general.ts_id = id(nn::ts_id);
    m_general.org_net_id = id(nn::org_net_id);
    if (const tree_node* n = tree_node_find_child(node, s_tables_params::node_name))
        m_tablesParams.loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, protocol_params_node))
        setProtocolParams(ProtocolParamsPtr(Streaming::ProtocolParamsFactory::instance().createFromNode(n, m_hardwareType)),
                          false);
    // A branch with no node in the file is not called at all, so it keeps whatever it held before
    // the load.
    if (const tree_node* n = tree_node_find_child(node, nn::servs); n && m_programmes)
        m_programmes->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, names::tables); n && m_tables)
        m_tables->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, nn::ex_pids); n && m_expairs)
        m_expairs->loadNode(n);
    applyExpansion(this, node, false);
    return 0;
}

tree_node* ProgrammesRootItem::saveNode(bool bump) const
{
    if (childCount() == 0)
        return nullptr;
    NodeBuilder b(nn::servs);
    b.addExpansion(this);
    b.addChildren<OutputProgrammeItem>(this, bump);
    return b.node;
}

int ProgrammesRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::servs))
        return hek_err::WRONG_NODE_NAME;
    // The old programmes go only after the name test has passed, then the new ones are added in
    // file order.
    delete_children();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, nn::serv))
            addProgramme()->loadNode(c);
    }
    applyExpansion(this, node, true);
    return 0;
}

tree_node* OutputProgrammeItem::saveNode(bool bump) const
{
    const s_program_params& p = m_params;
    NodeBuilder b(nn::serv);
    // The children in the byte order of their names, as the files have them.
    const auto addPid = [&b](const char* name, uint16_t pid) {
        // An unusable PID is left out of the node; on loading, the missing key comes back as the
        // null PID.
        if (dvb_pid_is_usable(pid))
            b.addHex(name, pid);
    };
    b.addDec(nn::in, p.in);
    addPid(nn::ipcr_p, p.ipcr_p);
    addPid(nn::ipmt_p, p.ipmt_p);
    b.addHex(nn::ipn, p.ipn);
    addPid(nn::pcr_p, p.pcr_p);
    addPid(nn::pmt_p, p.pmt_p);
    // The raised version goes into the node only, and m_params keeps the old one. With a bump, 31
    // is written as 0x0.
    b.addHex(nn::pmt_vn, bump ? nextVersion(p.pmt_vn) : p.pmt_vn);
    b.addHex(nn::pn, p.pn);
    // These flags are written only when set, as a missing key loads as false.
    if (p.sdt.free_ca_mode)
        b.addText(nn::sdt_f_cp, "1", 1);
    if (p.sdt.eit_present_following_flag)
        b.addText(nn::sdt_f_epf, "1", 1);
    if (p.sdt.eit_schedule_flag)
        b.addText(nn::sdt_f_esh, "1", 1);
    if (p.sdt.running_status != 4)
        b.addDec(nn::sdt_rst, p.sdt.running_status);
    // Bits 1 and 2 are set in every programme node, though loadNode below reads only bits 0 and
    // 31. A checked and expanded programme gives 0x80000007.
    b.addHex(nn::uf, (is_checked() ? 1u : 0u) | 6u | (isExpanded() ? kExpanded : 0u));
    if (!p.utf8_src_name.isEmpty()) {
        const QByteArray name = p.utf8_src_name.trimmed().toUtf8();
        // The limit applies to UTF-8 bytes and not to characters, so a Cyrillic letter counts as
        // two.
        if (!name.isEmpty() && name.size() <= kMapValueMax)
            b.addText(nn::utf8_src_name, name.constData());
    }
    for (const DvbTreeItem* item : {static_cast<const DvbTreeItem*>(m_sdt), static_cast<const DvbTreeItem*>(m_pmt),
                                    static_cast<const DvbTreeItem*>(m_streams)}) {
        if (item)
            b.add(item->saveNode(bump));
    }
    return b.node;
}

int OutputProgrammeItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::serv))
        return hek_err::WRONG_NODE_NAME;
    QMap<QString, QString> map;
    tree_node_read_string_map(node, map);
    // Starts from the current values and is stored in one step below, so fields with no key in the
    // node format survive.
    s_program_params p = m_params;
    p.in = mapDec(map, nn::in);
    p.ipn = uint16_t(mapHex(map, nn::ipn));
    p.pn = uint16_t(mapHex(map, nn::pn));
    p.utf8_src_name = map.value(nn::utf8_src_name);
    const auto pid = [&map](const char* key) {
        // No PID beyond 13 bits: cut to 16 bits it would come back as another PID, or as 0.
        const uint32_t v = mapHex(map, key);
        // 0 covers a missing or unreadable key as well as a written zero; all of them become the
        // null PID.
        return v == 0 || v > dvb_null_pid ? uint16_t(dvb_null_pid) : uint16_t(v);
    };
    p.ipcr_p = pid(nn::ipcr_p);
    p.pcr_p = pid(nn::pcr_p);
    p.ipmt_p = pid(nn::ipmt_p);
    p.pmt_p = pid(nn::pmt_p);
    // A version has five bits, so anything from 32 up restarts at 0.
    const uint32_t version = mapHex(map, nn::pmt_vn);
    p.pmt_vn = version >= 32 ? 0 : uint8_t(version);
    p.sdt.eit_schedule_flag = mapDec(map, nn::sdt_f_esh) != 0;
    p.sdt.eit_present_following_flag = mapDec(map, nn::sdt_f_epf) != 0;
    p.sdt.free_ca_mode = mapDec(map, nn::sdt_f_cp) != 0;
    // Without this key the status stays what it was in the item. A number outside 0 to 7 becomes
    // 4, the value that saveNode leaves out.
    if (map.contains(nn::sdt_rst)) {
        const int32_t status = mapDec(map, nn::sdt_rst);
        p.sdt.running_status = status < 0 || status > 7 ? 4 : uint8_t(status);
    }
    m_params = p;
    // A missing "uf" reads as 0 here, so the programme loads unchecked and collapsed, unlike an
    // elementary stream, which loads checked.
    const uint32_t flags = mapHex(map, nn::uf);
    if (const tree_node* n = tree_node_find_child(node, nn::sdt_d))
        m_sdt->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, nn::pmt_d); n && m_pmt)
        m_pmt->loadNode(n);
    if (const tree_node* n = tree_node_find_child(node, names::streams); n && m_streams)
        m_streams->loadNode(n);
    setCheckState(0, flags & 1u ? Qt::Checked : Qt::Unchecked);
    setExpanded(flags & kExpanded);
    return 0;
}

tree_node* ExpairsRootItem::saveNode(bool bump) const
{
    if (childCount() == 0)
        return nullptr;
    NodeBuilder b(nn::ex_pids);
    b.addExpansion(this);
    b.addChildren(this, bump);
    return b.node;
}

int ExpairsRootItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::ex_pids))
        return hek_err::WRONG_NODE_NAME;
    delete_children();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // The result of each load is not used: a pair with bad content stays in the list, set to
        // not running.
        if (tree_node_is(c, nn::ex_pidpair))
            newExpair()->loadNode(c);
    }
    applyExpansion(this, node, true);
    return 0;
}

tree_node* ExpairItem::saveNode(bool) const
{
    const s_ex_pidpair p = params();
    NodeBuilder b(nn::ex_pidpair);
    b.addDec(nn::in, p.in);
    b.addHex(nn::ipid, p.ipid);
    // The PCR mark is written only for pairs that have the option at all, and only when it is set.
    if (p.pcr_option && p.is_pcr)
        b.addText(nn::is_pcr, "1", 1);
    // Running is the default, so only a stopped pair gets this key.
    if (!p.is_runned)
        b.addText(nn::is_runned, "0", 1);
    b.addHex(nn::pid, p.pid);
    return b.node;
}

int ExpairItem::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nn::ex_pidpair))
        return hek_err::WRONG_NODE_NAME;
    QMap<QString, QString> map;
    tree_node_read_string_map(node, map);
    int result = 0;
    // Begins with null PIDs and a running pair, then overwrites what the node gives.
    s_ex_pidpair pair(m_pcrOption ? 1 : 0);
    pair.ipid = dvb_null_pid;
    pair.pid = dvb_null_pid;
    pair.is_runned = 1;
    pair.is_pcr = 0;
    bool ok = false;
    pair.in = mapDec(map, nn::in, &ok);
    // An error is noted but reading goes on, so the valid fields still reach the item. -1 marks
    // the missing input.
    if (!ok || pair.in < 0) {
        pair.in = -1;
        result = hek_err::INVALID_CONTENT;
    }
    for (auto [key, field] : {std::pair{nn::ipid, &pair.ipid}, {nn::pid, &pair.pid}}) {
        const uint32_t v = mapHex(map, key, &ok);
        // Here a missing or unreadable PID is an error, while a written 0 is accepted. 0x2000 is
        // above 13 bits, so it becomes the null PID with INVALID_CONTENT.
        if (!ok || v > dvb_null_pid) {
            *field = dvb_null_pid;
            result = hek_err::INVALID_CONTENT;
        } else {
            *field = uint16_t(v);
        }
    }
    // Kept apart from ok, so unreadable text in this key stops the pair without making the result
    // an error.
    bool runOk = true;
    int32_t run = 1;
    if (map.contains(nn::is_runned))
        run = mapDec(map, nn::is_runned, &runOk);
    if (map.contains(nn::is_pcr)) {
        const int32_t pcr = mapDec(map, nn::is_pcr, &ok);
        if (!ok)
            result = hek_err::INVALID_CONTENT;
        // Any number other than 0 counts as set, and unreadable text counts as not set.
        pair.is_pcr = ok && pcr != 0 ? 1 : 0;
    }
    // Decided last because it depends on all the checks above: one invalid field loads the pair
    // stopped, even if the node says it runs.
    pair.is_runned = result == 0 && runOk && run != 0 ? 1 : 0;
    // Stored even after an error, so the pair appears in the tree with its bad fields replaced,
    // and the caller learns of it from the result.
    setParams(pair, false);
    return result;
}
