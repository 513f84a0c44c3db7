/*
 * Walks a tree of output rows depth first, telling a processor when it enters and leaves a row,
 * and gathers the CA system ids found in descriptors. While walking, it tracks the current stream,
 * programme and descriptor context, set before the enter call so that the processor works with
 * current values. DescCollector::collect runs such a walk over one programme and returns a set of
 * ids. Result instead takes over a list of rows, stores descriptor copies by id and input, and
 * hands out further copies.
 */
#include "output/tree/tree_walker.h"

#include <QTreeWidget>

#include "dvb/desc/txdvb_desc.h"
#include "output/tree/dvb_tree_item.h"

void TreeWalker::reset(TreeWalkerProcessor* processor, uint8_t depthLimit)
{
    m_depth = 0;
    m_depthLimit = depthLimit;
    m_processor = processor;
    m_stream = nullptr;
    m_programme = nullptr;
    m_context = 0;
}

// begin() and end() run even when the tree is null or empty, so a processor can rely on the pair.
void TreeWalker::walkTree(QTreeWidget* tree, TreeWalkerProcessor* processor, uint8_t depthLimit)
{
    reset(processor, depthLimit);
    if (m_processor)
        m_processor->begin();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        visit(tree->topLevelItem(i));
    if (m_processor)
        m_processor->end();
}

// Tracking starts at this item: when it is a programme, no stream is known, because its ancestors
// are not looked at.
void TreeWalker::walkItem(QTreeWidgetItem* item, TreeWalkerProcessor* processor, uint8_t depthLimit)
{
    reset(processor, depthLimit);
    if (m_processor)
        m_processor->begin();
    if (item)
        visit(item);
    if (m_processor)
        m_processor->end();
}

// The given row has depth 1. A limit of 1 therefore visits it without its children, and a limit of
// 2 adds the children. An enter callback must keep the row itself alive, as its childCount() is
// read right afterwards.
void TreeWalker::visit(QTreeWidgetItem* item)
{
    ++m_depth;
    const int type = item->type();
    if (is_output_row(type)) {
        const auto* root = dynamic_cast<const DescriptorsRootBase*>(item);
        if (root && root->componentKind() == 2)
            m_context = root->descriptorContext();
    }
    if (type == ProgrammeType)
        m_programme = item;
    else if (type == OutputStreamType)
        m_stream = item;
    if (m_processor) {
        switch (type) {
        case OutputStreamType: m_processor->enterOutputStream(item); break;
        case ProgrammeType: m_processor->enterProgramme(item); break;
        case DescriptorType: m_processor->enterDescriptor(item); break;
        case ElementaryStreamType: m_processor->enterElementaryStream(item); break;
        case ExpairType: m_processor->enterExpair(item); break;
        default: m_processor->enterOther(item); break;
        }
    }
    if (item->childCount() > 0 && m_depth < m_depthLimit) {
        // Saved after this row has set its own values, so the leave call sees those again,
        // whatever the rows below changed.
        QTreeWidgetItem* const stream = m_stream;
        QTreeWidgetItem* const programme = m_programme;
        const int32_t context = m_context;
        // By index, so that children a pass adds or removes are followed.
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
        m_stream = stream;
        m_programme = programme;
        m_context = context;
    }
    if (m_processor) {
        switch (type) {
        case OutputStreamType: m_processor->leaveOutputStream(); break;
        case ProgrammeType:
            m_programme = item;
            m_processor->leaveProgramme();
            break;
        case DescriptorType: m_processor->leaveDescriptor(); break;
        case ElementaryStreamType: m_processor->leaveElementaryStream(); break;
        case ExpairType: m_processor->leaveExpair(); break;
        default: m_processor->leaveOther(); break;
        }
    } else if (type == ProgrammeType) {
        m_programme = item;
    }
    --m_depth;
}

QSet<quint16> DescCollector::collect(QTreeWidgetItem* programme)
{
    QSet<quint16> out;
    // Anything but a programme row gives an empty set.
    if (!programme || programme->type() != ProgrammeType)
        return out;
    TreeWalker walker;
    DescCollector collector(&walker);
    walker.walkItem(programme, &collector, 255);
    for (QTreeWidgetItem* item : collector.items()) {
        const auto* d = item->type() == DescriptorType ? dynamic_cast<DescriptorItem*>(item) : nullptr;
        const txdvb_desc* desc = d ? d->descriptor() : nullptr;
        // Descriptors of context 4 do not contribute. Ids shared by several descriptors appear
        // once: {1, 2} and {2} give {1, 2}.
        if (!desc || desc->context() == 4)
            continue;
        QSet<uint16_t> ids;
        if (desc->ca_system_ids(ids)) {
            for (uint16_t id : ids)
                out.insert(id);
        }
    }
    return out;
}

// Takes ownership of the rows: they are deleted, whether descriptors or not, and the caller's list
// is emptied. No row may be listed twice or together with one of its ancestors, since deleting a
// row deletes its children.
DescCollector::Result::Result(QList<QTreeWidgetItem*>& items)
{
    for (QTreeWidgetItem* item : items) {
        if (!item)
            continue;
        const auto* d = item->type() == DescriptorType ? dynamic_cast<DescriptorItem*>(item) : nullptr;
        const txdvb_desc* desc = d ? d->descriptor() : nullptr;
        QSet<uint16_t> ids;
        if (desc && desc->ca_system_ids(ids)) {
            const int input = desc->pid_ref().input_index;
            // One copy per id: a descriptor with two ids on input 3 is stored under {id1, 3} and
            // {id2, 3}.
            for (uint16_t id : ids)
                m_store.insert({id, input}, new DescriptorItem(*d));
        }
        // Must come last, because d and desc point into this row.
        delete item;
    }
    items.clear();
}

DescCollector::Result::~Result()
{
    qDeleteAll(m_store);
}

// Returns new copies that the caller owns and that outlive this Result. Ids come in the set's
// unspecified order, and an id without an entry for this input adds nothing.
QList<DescriptorItem*> DescCollector::Result::descriptorList(const QSet<quint16>& ids, int input) const
{
    QList<DescriptorItem*> out;
    for (quint16 id : ids) {
        // QMultiMap keeps the latest insertion first among equal keys.
        for (auto it = m_store.constFind({id, input}); it != m_store.cend() && it.key() == qMakePair(id, input); ++it)
            out.append(new DescriptorItem(**it));
    }
    return out;
}
