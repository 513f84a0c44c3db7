#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include "output/epg/epg_services_interface.h"

namespace StreamingUi {
class StreamerOutputTree;
}

namespace Epg {

// How the EPG reaches the streamer's output programmes: over the tree (not owned), with the
// programmes it offers by (input, input programme number); filled by the EPG functions.
class StreamerEpgServicesInterface : public EpgServicesInterfaceBase
{
    Q_OBJECT

public:
    explicit StreamerEpgServicesInterface(StreamingUi::StreamerOutputTree* tree) : m_tree(tree) {}

    StreamingUi::StreamerOutputTree* tree() const { return m_tree; }
    const QMap<QPair<int, quint16>, QString>& programmes() const { return m_programmes; }

private:
    StreamingUi::StreamerOutputTree* m_tree;
    QMap<QPair<int, quint16>, QString> m_programmes;
};

}  // namespace Epg
