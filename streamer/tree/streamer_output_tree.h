#pragma once

#include <QList>
#include <QPoint>

#include "output/tree/dvb_output_tree.h"

class OutputStreamItem;
class StreamerOutputItem;
class taction;

namespace StreamingUi {

// The streamer's output configuration as a tree: one output root with the common streaming
// parameters, under it the output streams. Adds output streams, keeps the FEC rule of the
// limits (position 8: 0 no stream may send FEC, 1 exactly one may), sorts, asks for remapping,
// takes dropped programmes and reads and writes the "out_services" node.
class StreamerOutputTree : public DvbOutputTree
{
    Q_OBJECT

public:
    StreamerOutputTree(Device* device, QWidget* parent = nullptr);

    // Replaces the content from an "out_services" node; any other node is ignored.
    void loadFromNode(const tree_node* node) override;
    // "out_services" holding the root's "streams" (table versions advanced for the upload).
    tree_node* saveToNode(bool bumpVersions) override;
    QList<QAction*> contextActions(const QList<QTreeWidgetItem*>& items) override;
    QStringList acceptedMimeTypes() const override;
    bool canDrop(QTreeWidgetItem* item, const QMimeData* mime) const override;
    bool showItemProperties(DvbTreeItem* item) override;
    void servicesWritten() override { advanceTableVersions(); }
    void advanceTableVersions();

    StreamerOutputItem* rootItem() const;
    StreamerOutputItem* ensureRootItem();
    void retranslate();
    // The choice of the one FEC stream among those that send FEC; the number of streams whose
    // FEC was switched off.
    int limitFecStreams(OutputStreamItem* preferred);
    // Gives the stream default parameters of the root's protocol when it has another.
    void matchCommonProtocol(OutputStreamItem* stream);

    taction* propertiesAction() const { return m_properties; }
    taction* addStreamAction() const { return m_addStream; }
    taction* addProgrammeAction() const { return m_addProgramme; }
    taction* addExpairAction() const { return m_addExpair; }
    taction* removeStreamsAction() const { return m_removeStreams; }
    taction* removeProgrammesAction() const { return m_removeProgrammes; }
    taction* removeDescriptorsAction() const { return m_removeDescriptors; }
    taction* removeExpairsAction() const { return m_removeExpairs; }
    taction* remapAction() const { return m_remap; }
    taction* sortAction() const { return m_sort; }

signals:
    void needRemap(OutputStreamItem* stream);

public slots:
    virtual void addOutputStream();
    void sortServices();
    void sortAllServices();
    void fixFecStreamsCount();
    void requestRemap();

protected:
    void dropEvent(QDropEvent* event) override;
    // Where programmes dropped on the root or on empty space go: 0 nowhere, 1 one new
    // stream, 2 a new stream each.
    virtual int askDropChoice(int programmes, const QPoint& globalPosition);
    bool fecRuleAllowsOne() const { return checkLimits().maxFecStreams == 1; }

private:
    // Onto a list item as the base does; onto the output root or no item, into new streams.
    void dropProgrammes(QDropEvent* event) override;
    // The drop choices: all programmes in one new stream (1), or a new stream each (2).
    void addStreamOfProgrammes(StreamerOutputItem* root, const QList<OutputProgrammeItem*>& programmes,
                               const QList<QTreeWidgetItem*>& cat);
    void addStreamPerProgramme(StreamerOutputItem* root, const QList<OutputProgrammeItem*>& programmes,
                               QList<QTreeWidgetItem*>& cat);
    void addDescriptorEntries(QList<QAction*>& out, QTreeWidgetItem* item);

    taction* m_properties;
    taction* m_addStream;
    taction* m_addProgramme;
    taction* m_addDescriptor;
    taction* m_addPmtDescriptor;
    taction* m_addSdtDescriptor;
    taction* m_addCatDescriptor;
    taction* m_addTotDescriptor;
    taction* m_addStreamEntry;
    taction* m_addNitOther;
    taction* m_addTransponder;
    taction* m_addExpair;
    taction* m_removeStreams;
    taction* m_removeProgrammes;
    taction* m_removeDescriptors;
    taction* m_removeExpairs;
    taction* m_remap;
    taction* m_sort;
};

// The 10-input streamer's tree: its unmapped-PID pairs offer no PCR correction.
class Streamer10OutputTree : public StreamerOutputTree
{
    Q_OBJECT

public:
    explicit Streamer10OutputTree(Device* device) : StreamerOutputTree(device, nullptr) {}

    bool showItemProperties(DvbTreeItem* item) override;

public slots:
    void addExPidpair() override;
};

}  // namespace StreamingUi
