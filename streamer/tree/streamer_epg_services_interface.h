/*
 * Declares the snapshot that serves the EPG: one record per output stream and, under the same
 * output key, one record per programme. updateOutputs() fills both maps, and the const queries
 * read them by key.
 */
#pragma once

#include <QMap>
#include <QString>

#include "output/epg/epg_services_interface.h"

class DvbProgrammeItem;
class OutputStreamItem;

namespace StreamingUi {
class StreamerOutputTree;
}

namespace Epg {

// The streamer's output streams and their programmes for the EPG, as the tree (not owned)
// was at the last updateOutputs(); empty before the first.
class StreamerEpgServicesInterface : public EpgServicesInterfaceBase
{
    Q_OBJECT

public:
    explicit StreamerEpgServicesInterface(StreamingUi::StreamerOutputTree* tree,
                                          QObject* parent = nullptr);

    void updateOutputs() override;
    void outputs(QMap<quint32, QString>& out) const override;
    bool outputEitIds(quint32 output, quint16* pid, quint16* ts_id,
                      quint16* org_net_id) const override;
    void services(QMap<quint32, QString>& out, quint32 output) const override;
    bool serviceInfo(quint32 output, quint32 service, quint16* number, QString* name,
                     int* service_type, quint8* scrambled) const override;

    StreamingUi::StreamerOutputTree* tree() const { return m_tree; }

private:
    struct output_record
    {
        // Compared with the stream now at this key to notice a replacement. The text and ids are
        // copies, so queries need not touch the item.
        const OutputStreamItem* item = nullptr;
        QString name;
        quint16 ts_id = 0;
        quint16 org_net_id = 0;
    };
    struct service_record
    {
        const DvbProgrammeItem* item = nullptr;
        QString name;
        int service_type = 0;
        quint16 number = 0;
        quint8 scrambled = 0;
    };

    StreamingUi::StreamerOutputTree* m_tree;
    QMap<quint32, output_record> m_outputs;
    // Has an entry for each key of m_outputs, empty for a stream without programmes.
    QMap<quint32, QMap<quint32, service_record>> m_services;
};

}  // namespace Epg
