#pragma once

#include <QWidget>

#include "streamer/receiving/receiving_protocol.h"

class QAbstractButton;
class tbuttongroup;
class tip_edit;
class tlabel;
class tradiobutton;
class tspinbox;
class LocalizedSpinBox;

namespace ReceivingUi {

// The editor of an input port's receiving set: UDP or RTP, destination, CBR or VBR with the
// buffer and the reference bitrate.
class ProtocolParamsWidget2 : public QWidget
{
    Q_OBJECT
public:
    ProtocolParamsWidget2(int hardwareType, QWidget* parent = nullptr);

    // Shows the set and keeps it as the reference of isChanged.
    void setParams(const Receiving::ProtocolParams2& params);
    // Throws GuiException with the control to focus. A reference set of protocol 3 stays
    // protocol 3 with its FEC values while RTP is checked, so a loaded set reads back unchanged.
    Receiving::ProtocolParams2 params() const;
    // params() refused or differs from the reference.
    bool isChanged() const;
    void relang();

signals:
    void changed(bool changed);

public slots:
    void clear();
    void emitChanged();
    void protoClicked(QAbstractButton* button);
    void vbrClicked(QAbstractButton* button);

private:
    void enableVbrFields(bool vbr);
    QWidget* controlOf(int id) const;

    tlabel* m_protoLabel;
    tlabel* m_ipLabel;
    tlabel* m_portLabel;
    tlabel* m_refLabel;
    tlabel* m_bufLabel;
    tradiobutton* m_udp;
    tradiobutton* m_rtp;
    tradiobutton* m_cbr;
    tradiobutton* m_vbr;
    tbuttongroup* m_protoGroup;
    tbuttongroup* m_vbrGroup;
    tip_edit* m_ip;
    tspinbox* m_port;
    LocalizedSpinBox* m_ref;
    tspinbox* m_buf;
    Receiving::ProtocolParams2 m_reference;
};

}  // namespace ReceivingUi
