/*
 * Gives tests a concrete output tree that holds one streamer output as its first top-level item,
 * and a fixture that puts one stream with programmes into it. Loading rebuilds that output, and
 * saving and the fixture reach it through output(). Drops are routed by their MIME format to the
 * base class's handlers. Bitrate invalidations are recorded before they are passed on, and the
 * fixture empties the record once it is built, so a test sees just what it caused itself. The free
 * functions make descriptors and turn items or HTML into short text for comparison.
 */
#pragma once

// The output-tree tests' minimal streamer-like tree and its fixture.

#include <QtTest>

#include <QDropEvent>
#include <QMimeData>
#include <QTextDocument>

#include <memory>

#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_output_tree.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"

namespace OutputTreeTest {

using namespace Streaming;

// fill() sets the supported protocols under this number and TestTree creates its output with it,
// so both must use the same one.
constexpr int kHardware = 193;

inline void fill(ProtocolParamsFactory& f)
{
    f.registerCreator(StreamingProtocol::NoProto, new EmptyParamsCreator, false);
    f.registerCreator(StreamingProtocol::Udp, new UdpParamsCreator, true);
    f.registerCreator(StreamingProtocol::Rtp, new RtpParamsCreator, false);
    f.setSupportedProtocols(kHardware, {1, 2});
}

// The least a concrete output tree does: one streamer output read from and written to its node,
// and the counting of bitrate invalidations.
class TestTree : public DvbOutputTree
{
public:
    TestTree() : DvbOutputTree(nullptr)
    {
        s_check_limits limits;
        limits.maxInputs = 4;
        setCheckLimits(limits);
    }

    void loadFromNode(const tree_node* node) override
    {
        // Clearing first keeps the new output at index 0, where output() looks. It deletes the old
        // items, so pointers to them, including those in invalidated, must not be followed
        // afterwards.
        clear();
        auto* out = new StreamerOutputItem(kHardware);
        addTopLevelItem(out);
        // Without a node the output stays as constructed, which is how Fixture gets an empty tree.
        if (node)
            out->loadNode(node);
        out->refreshTree(true, false);
        // Comes last, so a freshly loaded tree counts as unchanged whatever the building above
        // did.
        setChanged(false);
    }
    // Before the first load there is no output, and the result is null.
    tree_node* saveToNode(bool bump) override { return output() ? output()->saveNode(bump) : nullptr; }
    void invalidateBitrates(QTreeWidgetItem* item, QTreeWidgetItem* parent, bool force) override
    {
        // Records the item and then calls the base, so the usual effect of an invalidation is
        // kept.
        invalidated.append(item);
        DvbOutputTree::invalidateBitrates(item, parent, force);
    }

    QStringList acceptedMimeTypes() const override
    {
        return {xdvb_mime::pids_list, xdvb_mime::desc_list, xdvb_mime::streams_list, xdvb_mime::services_list};
    }
    // Which target takes which list.
    bool canDrop(QTreeWidgetItem* item, const QMimeData* mime) const override
    {
        // A drop on the empty area has no item and gets type 0. The first matching format decides,
        // in the same order as in dropEvent, so data with several formats is judged and dropped as
        // the same kind; keep the two in step.
        const int type = item ? item->type() : 0;
        if (mime->hasFormat(xdvb_mime::pids_list))
            return type == OutputStreamType || type == ExpairType || type == ExpairsRootType;
        // The roots of descriptor lists are recognised by their base class, the other targets by
        // item type. The cast gives null for a null item, so it needs no check.
        if (mime->hasFormat(xdvb_mime::desc_list))
            return dynamic_cast<DescriptorsRootBase*>(item) || type == DescriptorType || type == NitActualType ||
                   type == NitOtherType || type == NitTransponderType;
        if (mime->hasFormat(xdvb_mime::streams_list))
            return type == ProgrammeType || type == ElementaryStreamType || type == ElementaryStreamsRootType;
        if (mime->hasFormat(xdvb_mime::services_list))
            return type == OutputStreamType || type == ProgrammesRootType || type == ProgrammeType;
        return false;
    }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* mime = event->mimeData();
        if (mime->hasFormat(xdvb_mime::pids_list))
            dropPids(event);
        else if (mime->hasFormat(xdvb_mime::desc_list))
            dropDescriptors(event);
        else if (mime->hasFormat(xdvb_mime::streams_list))
            dropStreams(event);
        else if (mime->hasFormat(xdvb_mime::services_list))
            dropProgrammes(event);
        else
            event->ignore();
    }
    // Null while the tree is empty or if the first item is of another class.
    StreamerOutputItem* output() const { return dynamic_cast<StreamerOutputItem*>(topLevelItem(0)); }

    QList<QTreeWidgetItem*> invalidated;
};

inline txdvb_desc* rawDesc(const QByteArray& raw)
{
    // The descriptor comes from new, so the caller has to delete it.
    return new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()));
}

inline txdvb_desc* serviceDesc(const QByteArray& name)
{
    QString error;
    // The error text is dropped, so a failure can be seen only in the returned pointer. The caller
    // owns the result, as addProgramme shows.
    return txdesc48_build(1, name, "Prov", &error);
}

inline QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// A tree with one output stream; the stream's programmes are named, unnamed ones get no
// service descriptor.
struct Fixture
{
    TestTree tree;
    // Belongs to the tree and is valid until the tree is loaded or cleared again.
    OutputStreamItem* stream = nullptr;

    explicit Fixture(const QList<QByteArray>& names = {})
    {
        // The load creates the output that addOutputStream is called on, so it has to come first.
        tree.loadFromNode(nullptr);
        stream = tree.output()->addOutputStream(QStringLiteral("Поток"));
        for (const QByteArray& name : names)
            addProgramme(name);
        tree.output()->refreshTree(true, false);
        tree.invalidated.clear();
    }

    OutputProgrammeItem* addProgramme(const QByteArray& name)
    {
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        if (!name.isEmpty()) {
            // The local pointer keeps ownership and deletes the descriptor at the end of this
            // block.
            std::unique_ptr<txdvb_desc> d(serviceDesc(name));
            p->setServiceDescriptor(d.get(), true);
        }
        p->refreshTree(true, false);
        return p;
    }
    ProgrammesRootItem* programmes() const { return stream->programmesRoot(); }
};


// Descriptor children as tags, CA descriptors as their CA system.
inline QString tags(const QTreeWidgetItem* root)
{
    QStringList out;
    for (int i = 0; i < root->childCount(); ++i) {
        // Children that are not descriptor items, or that hold no descriptor, are left out of the
        // text.
        const auto* d = dynamic_cast<const DescriptorItem*>(root->child(i));
        if (!d || !d->descriptor())
            continue;
        uint16_t system = 0;
        // A CA descriptor gives four hex digits, such as "0500" for system 0x0500, and others give
        // two, such as "48" for tag 0x48. A CA descriptor that can't be parsed shows as "09".
        if (d->descriptor()->tag() == 0x09 && d->descriptor()->parse_ca(&system, nullptr, nullptr))
            out << QStringLiteral("%1").arg(system, 4, 16, QLatin1Char('0')).toUpper();
        else
            out << QStringLiteral("%1").arg(d->descriptor()->tag(), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out.join(',');
}

}  // namespace OutputTreeTest
