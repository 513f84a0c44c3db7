#pragma once

#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <cstdint>

class DescriptorItem;
class QTreeWidget;
class QTreeWidgetItem;
class TreeWalkerProcessor;

// Walks an output tree in one order for a pass, keeping the output stream, the programme and the
// table descriptor context the current item lies in.
class TreeWalker
{
public:
    TreeWalker() = default;
    virtual ~TreeWalker() = default;
    TreeWalker(const TreeWalker&) = delete;
    TreeWalker& operator=(const TreeWalker&) = delete;

    // Children are visited only while the depth is below the limit; the first items are depth 1.
    void walkTree(QTreeWidget* tree, TreeWalkerProcessor* processor, uint8_t depthLimit);
    void walkItem(QTreeWidgetItem* item, TreeWalkerProcessor* processor, uint8_t depthLimit);

    QTreeWidgetItem* currentOutputStream() const { return m_stream; }
    QTreeWidgetItem* currentProgramme() const { return m_programme; }
    int currentContext() const { return m_context; }
    uint8_t depth() const { return m_depth; }

private:
    void reset(TreeWalkerProcessor* processor, uint8_t depthLimit);
    void visit(QTreeWidgetItem* item);

    TreeWalkerProcessor* m_processor = nullptr;
    QTreeWidgetItem* m_stream = nullptr;
    QTreeWidgetItem* m_programme = nullptr;
    int32_t m_context = 0;
    uint8_t m_depth = 0;
    uint8_t m_depthLimit = 0;
};

// A pass over an output tree: it overrides the enter and leave operations it needs.
class TreeWalkerProcessor : public QObject
{
    Q_OBJECT

public:
    explicit TreeWalkerProcessor(TreeWalker* walker) : m_walker(walker) {}

    TreeWalker* walker() const { return m_walker; }

    virtual void begin() {}
    virtual void end() {}
    virtual void enterOutputStream(QTreeWidgetItem*) {}
    virtual void leaveOutputStream() {}
    virtual void enterProgramme(QTreeWidgetItem*) {}
    virtual void leaveProgramme() {}
    virtual void enterDescriptor(QTreeWidgetItem*) {}
    virtual void leaveDescriptor() {}
    virtual void enterElementaryStream(QTreeWidgetItem*) {}
    virtual void leaveElementaryStream() {}
    virtual void enterExpair(QTreeWidgetItem*) {}
    virtual void leaveExpair() {}
    virtual void enterOther(QTreeWidgetItem*) {}
    virtual void leaveOther() {}

signals:
    void message(int code, const QString& text, const QList<QTreeWidgetItem*>& items);

private:
    TreeWalker* m_walker;
};

// Lists the descriptor items of a walk.
class DescCollector : public TreeWalkerProcessor
{
    Q_OBJECT

public:
    using TreeWalkerProcessor::TreeWalkerProcessor;

    void enterDescriptor(QTreeWidgetItem* item) override { m_items.append(item); }
    const QList<QTreeWidgetItem*>& items() const { return m_items; }

    // The ids the descriptors of one programme refer to (a CA_descriptor its CA_system_id), CAT
    // descriptors excepted; empty for anything but a programme.
    static QSet<quint16> collect(QTreeWidgetItem* programme);

    // Copies of descriptor items by (referenced id, input), the latest stored first.
    class Result
    {
    public:
        // Takes the items over: the list is emptied and every item in it deleted.
        explicit Result(QList<QTreeWidgetItem*>& items);
        ~Result();
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;

        // New copies for the caller to own.
        QList<DescriptorItem*> descriptorList(const QSet<quint16>& ids, int input) const;
        int size() const { return int(m_store.size()); }

    private:
        QMultiMap<QPair<quint16, int>, DescriptorItem*> m_store;
    };

private:
    QList<QTreeWidgetItem*> m_items;
};
