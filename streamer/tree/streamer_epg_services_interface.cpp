/*
 * Gives the EPG side a copy of the output tree's streams and programmes and tells it what changed.
 * updateOutputs() rebuilds two maps from the tree, compares the outputs with the previous ones and
 * then emits signals. The query methods read just these maps, so their answers stay the same until
 * the next update, even if the tree has moved on.
 */
#include "streamer/tree/streamer_epg_services_interface.h"

#include "core/dvb_pid.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/tree/streamer_output_tree.h"

namespace Epg {

StreamerEpgServicesInterface::StreamerEpgServicesInterface(StreamingUi::StreamerOutputTree* tree,
                                                           QObject* parent)
    : EpgServicesInterfaceBase(parent), m_tree(tree)
{
}

void StreamerEpgServicesInterface::updateOutputs()
{
    // Kept for the comparison below, since m_outputs is refilled from empty.
    const QMap<quint32, output_record> old = m_outputs;
    m_outputs.clear();
    m_services.clear();
    bool changed = false;
    QList<quint32> replaced;
    const StreamerOutputItem* root = m_tree ? m_tree->rootItem() : nullptr;
    const QList<OutputStreamItem*> streams = root ? root->outputStreams() : QList<OutputStreamItem*>();
    for (const OutputStreamItem* stream : streams) {
        // Keys run from 0 in tree order without gaps. They name a position, not a stream: after a
        // removal the later streams move down by one.
        const quint32 key = m_outputs.isEmpty() ? 0 : m_outputs.lastKey() + 1;
        output_record out{stream, stream->title(), stream->generalParams().ts_id,
                          stream->generalParams().org_net_id};
        QMap<quint32, service_record>& services = m_services[key];
        if (const ProgrammesRootItem* programmes = stream->programmesRoot()) {
            for (int i = 0; i < programmes->childCount(); ++i) {
                const auto* p = dynamic_cast<const DvbProgrammeItem*>(programmes->child(i));
                if (!p)
                    continue;
                // The item's own name, not its service descriptor's: the EPG names the
                // programmes as the output tree does.
                services.insert(quint32(i), service_record{p, p->storedName(), p->serviceType(),
                                                           p->params().pn, quint8(p->isScrambled())});
            }
        }
        const auto before = old.find(key);
        if (before != old.end()) {
            // Another item at the same position counts as a replacement, even with equal name and
            // ids. If the first of three streams A, B, C is removed, B and C are now at 0 and 1,
            // and both keys are reported.
            if (before->item != stream)
                replaced << key;
            else if (before->name != out.name || before->ts_id != out.ts_id ||
                     before->org_net_id != out.org_net_id)
                changed = true;
        }
        m_outputs.insert(key, out);
    }
    if (m_outputs.size() != old.size()) {
        // Signals go out after both maps are complete, so a slot may query this object at once.
        // The order is count, replaced outputs, then one general signal.
        emit outputCountChanged(int(m_outputs.size()));
        changed = true;
    }
    for (quint32 key : replaced)
        emit outputReplaced(key);
    if (changed || !replaced.isEmpty())
        emit outputsChanged();
}

void StreamerEpgServicesInterface::outputs(QMap<quint32, QString>& out) const
{
    // The caller's map is emptied first. In services() an unknown output therefore yields an empty
    // map, not the old content.
    out.clear();
    for (auto it = m_outputs.begin(); it != m_outputs.end(); ++it)
        out.insert(it.key(), it->name);
}

bool StreamerEpgServicesInterface::outputEitIds(quint32 output, quint16* pid, quint16* ts_id,
                                                quint16* org_net_id) const
{
    const auto it = m_outputs.find(output);
    if (it == m_outputs.end())
        return false;
    // Null pointers are skipped, so a caller asks for just the values it needs. The EIT PID is the
    // same for the outputs here; the two ids come from the stream.
    if (pid)
        *pid = SVC_PID_EIT;
    if (ts_id)
        *ts_id = it->ts_id;
    if (org_net_id)
        *org_net_id = it->org_net_id;
    return true;
}

void StreamerEpgServicesInterface::services(QMap<quint32, QString>& out, quint32 output) const
{
    out.clear();
    const auto it = m_services.find(output);
    if (it == m_services.end())
        return;
    for (auto s = it->begin(); s != it->end(); ++s)
        out.insert(s.key(), s->name);
}

bool StreamerEpgServicesInterface::serviceInfo(quint32 output, quint32 service, quint16* number,
                                               QString* name, int* service_type,
                                               quint8* scrambled) const
{
    // Both keys must be known. On false the caller's variables are left untouched.
    const auto it = m_services.find(output);
    if (it == m_services.end())
        return false;
    const auto s = it->find(service);
    if (s == it->end())
        return false;
    if (number)
        *number = s->number;
    if (name)
        *name = s->name;
    if (service_type)
        *service_type = s->service_type;
    if (scrambled)
        *scrambled = s->scrambled;
    return true;
}

}  // namespace Epg
