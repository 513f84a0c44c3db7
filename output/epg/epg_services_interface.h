#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace Epg {

// How the EPG reaches the output programmes of a device with several output streams, each with
// its own EIT location; the device kinds implement it over their own trees. Outputs are keyed
// by their position, services by their position in their output, both from 0.
class EpgServicesInterfaceBase : public QObject
{
    Q_OBJECT

public:
    ~EpgServicesInterfaceBase() override;

    // Rebuilds what the interface knows from the tree and tells what changed.
    virtual void updateOutputs() = 0;
    // Replaced by output key -> output name.
    virtual void outputs(QMap<quint32, QString>& out) const = 0;
    // False for an unknown output; each output pointer may be null.
    virtual bool outputEitIds(quint32 output, quint16* eit_pid, quint16* ts_id,
                              quint16* org_net_id) const = 0;
    // Replaced by service index -> programme name; empty for an unknown output.
    virtual void services(QMap<quint32, QString>& out, quint32 output) const = 0;
    // False for an unknown output or service; each output pointer may be null.
    virtual bool serviceInfo(quint32 output, quint32 service, quint16* number, QString* name,
                             int* service_type, quint8* scrambled) const = 0;

signals:
    void outputsChanged();
    void outputCountChanged(int count);
    void outputReplaced(quint32 output);

protected:
    explicit EpgServicesInterfaceBase(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace Epg
