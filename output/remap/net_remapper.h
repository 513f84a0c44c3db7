#pragma once

#include <QList>

#include "core/exception.h"
#include "device/params/io_param.h"
#include "output/net_remap_params.h"
#include "output/tree/tree_walker.h"

class OutputStreamItem;
class QTreeWidgetItem;

namespace Remap {

// Ends a network remapping walk; names the items concerned (not owned).
class NetRemapException : public Exception
{
public:
    NetRemapException(const QString& message, const QList<QTreeWidgetItem*>& items)
        : Exception(message), m_items(items)
    {
    }
    const QList<QTreeWidgetItem*>& items() const { return m_items; }

private:
    QList<QTreeWidgetItem*> m_items;
};

// Assigns destination MAC, IP and ports to the output streams of a walk, in tree order. Nothing
// is written into the streams before changedItems.
class NetRemapper : public TreeWalkerProcessor
{
    Q_OBJECT

public:
    NetRemapper(const NetRemapParams& params, TreeWalker* walker);

    void enterOutputStream(QTreeWidgetItem* item) override;
    // Throws NetRemapException for a new IP that gives no multicast MAC.
    void end() override;

    bool isEmpty() const { return m_entries.isEmpty(); }
    // Writes the new values into the streams' own parameters and refreshes them.
    QList<QTreeWidgetItem*> changedItems();

    struct Values
    {
        qulonglong mac = 0;
        uint ip = 0;
        ushort dstPort = 0;
        ushort srcPort = 0;
        bool operator==(const Values& o) const = default;
    };
    struct Entry
    {
        Values current;
        Values fresh;
        bool changed = false;
        OutputStreamItem* item = nullptr;
    };
    const QList<Entry>& entries() const { return m_entries; }

private:
    NetRemapParams m_params;
    QList<Values> m_seen;
    QList<Entry> m_entries;
};

}  // namespace Remap
