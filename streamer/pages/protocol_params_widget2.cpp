/*
 * Shows one receiving set in a form and builds a checked set back from it. setParams fills the
 * controls and stores the set as m_reference, which later serves to detect changes and to supply
 * the values that have no field here. params reads the controls and throws GuiException, naming
 * the control at fault, when they do not form a valid set. Radio button clicks end in the changed
 * signal, which says whether the form differs from the reference.
 */
#include "streamer/pages/protocol_params_widget2.h"

#include <QGridLayout>

#include "core/exception.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "output/streaming_protocol.h"

namespace ReceivingUi {

using Receiving::ProtocolParams2;
using Streaming::StreamingProtocol;

ProtocolParamsWidget2::ProtocolParamsWidget2(int hardwareType, QWidget* parent)
    : QWidget(parent),
      m_protoLabel(new tlabel(this)),
      m_ipLabel(new tlabel(this)),
      m_portLabel(new tlabel(this)),
      m_refLabel(new tlabel(this)),
      m_bufLabel(new tlabel(this)),
      m_udp(new tradiobutton(this)),
      m_rtp(new tradiobutton(this)),
      m_cbr(new tradiobutton(this)),
      m_vbr(new tradiobutton(this)),
      m_protoGroup(new tbuttongroup(this)),
      m_vbrGroup(new tbuttongroup(this)),
      m_ip(new tip_edit(this)),
      m_port(new tspinbox(this)),
      m_ref(new LocalizedSpinBox(this)),
      m_buf(new tspinbox(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_protoLabel, 0, 0);
    grid->addWidget(m_udp, 0, 1);
    grid->addWidget(m_rtp, 0, 2);
    grid->addWidget(m_ipLabel, 1, 0);
    grid->addWidget(m_ip, 1, 1, 1, 2);
    grid->addWidget(m_portLabel, 2, 0);
    grid->addWidget(m_port, 2, 1, 1, 2);
    grid->setRowMinimumHeight(3, 6);
    grid->addWidget(m_cbr, 4, 1);
    grid->addWidget(m_vbr, 4, 2);
    grid->addWidget(m_refLabel, 5, 0);
    grid->addWidget(m_ref, 5, 1, 1, 2);
    grid->addWidget(m_bufLabel, 6, 0);
    grid->addWidget(m_buf, 6, 1, 1, 2);

    m_protoLabel->setBuddy(m_udp);
    m_ipLabel->setBuddy(m_ip);
    m_portLabel->setBuddy(m_port);
    m_refLabel->setBuddy(m_ref);
    m_bufLabel->setBuddy(m_buf);

    m_port->setRange(0, 65535);
    m_ref->setRange(0, int(Receiving::RefBitrate::maximum()));
    m_buf->setRange(int(Receiving::VbrBufferSize::minimum()), int(Receiving::VbrBufferSize::maximum()));
    m_buf->setSingleStep(100);

    // All four radio buttons share one parent, so without groups Qt would let only one of them be
    // checked. Two groups keep the protocol choice apart from CBR or VBR.
    m_protoGroup->addButton(m_udp);
    m_protoGroup->addButton(m_rtp);
    m_vbrGroup->addButton(m_cbr);
    m_vbrGroup->addButton(m_vbr);
    connect(m_protoGroup, &QButtonGroup::buttonClicked, this, &ProtocolParamsWidget2::protoClicked);
    connect(m_vbrGroup, &QButtonGroup::buttonClicked, this, &ProtocolParamsWidget2::vbrClicked);

    const QList<int> ids = Receiving::ProtocolParamsFactory::instance().supportedProtocols(hardwareType);
    m_udp->setEnabled(ids.contains(StreamingProtocol::Udp));
    // One button stands for RTP both with and without FEC, so support for either is enough to
    // enable it.
    m_rtp->setEnabled(ids.contains(StreamingProtocol::Rtp) || ids.contains(StreamingProtocol::RtpFec));

    relang();
    // setParams ends by emitting changed, and the blocker keeps that signal in during
    // construction.
    const QSignalBlocker block(this);
    setParams(ProtocolParams2());
}

// Loads a set and makes it the new reference. The signal compares it with the previous reference,
// so loading the same set twice emits changed(false) the second time.
void ProtocolParamsWidget2::setParams(const ProtocolParams2& params)
{
    const bool blocked = blockSignals(true);
    const bool rtp = params.protocol() == StreamingProtocol::Rtp
                     || params.protocol() == StreamingProtocol::RtpFec;
    (rtp ? m_rtp : m_udp)->setChecked(true);
    m_ip->set_address(params.destIp());
    m_port->setValue(params.destPort());
    (params.vbr() ? m_vbr : m_cbr)->setChecked(true);
    // Needed here because setChecked does not raise buttonClicked, so vbrClicked does not run.
    enableVbrFields(params.vbr());
    m_buf->setValue(int(params.bufferSize()));
    m_ref->setValue(int(qMin<uint>(params.refBitrate(), Receiving::RefBitrate::maximum())));
    const bool differs = params != m_reference;
    m_reference = params;
    // Restores the caller's state before emitting, so a caller that had already blocked signals,
    // such as clear, gets no signal.
    blockSignals(blocked);
    emit changed(differs);
}

// Maps a field id from a failed check to the control to blame. A radio pair is represented by its
// first button, and an unknown id gives null.
QWidget* ProtocolParamsWidget2::controlOf(int id) const
{
    switch (id) {
    case ProtocolParams2::DestIpAddr: return m_ip;
    case ProtocolParams2::DestPort: return m_port;
    case ProtocolParams2::Proto: return m_udp;
    case ProtocolParams2::Vbr: return m_cbr;
    case ProtocolParams2::BufSize: return m_buf;
    case ProtocolParams2::RefBitrateId: return m_ref;
    default: return nullptr;
    }
}

ProtocolParams2 ProtocolParamsWidget2::params() const
{
    bool ok = false;
    const quint32 ip = m_ip->address(&ok);
    // Address 0 is refused along with text that does not parse, before the other fields are read.
    if (!ok || ip == 0)
        throw GuiException(m_ip->invalid_address_text(), m_ip);
    ProtocolParams2 out;
    out.setDestIp(ip);
    out.setDestPort(ushort(m_port->value()));
    if (m_udp->isChecked()) {
        out.setProtocol(StreamingProtocol::Udp);
    } else if (m_reference.protocol() == StreamingProtocol::RtpFec) {
        // The editor has no FEC fields: a protocol-3 set keeps its FEC stream.
        out.setProtocol(StreamingProtocol::RtpFec);
        // These values come from the reference, as a click does not alter it. Going from RTP with
        // FEC to UDP and back to RTP therefore brings the same FEC address and ports back.
        out.setFecIp(m_reference.fecIp());
        out.setFecRowsPort(m_reference.fecRowsPort());
        out.setFecColsPort(m_reference.fecColsPort());
    } else {
        out.setProtocol(StreamingProtocol::Rtp);
    }
    out.setVbr(m_vbr->isChecked());
    const uint ref = uint(m_ref->value());
    // Both numbers are stored in CBR mode too, although their fields are disabled then. A value
    // out of range is replaced by the default instead of raising an error.
    out.setRefBitrate(ref > Receiving::RefBitrate::maximum() ? Receiving::RefBitrate::defaultValue() : ref);
    const uint buf = uint(m_buf->value());
    out.setBufferSize(Receiving::VbrBufferSize::inRange(buf) ? buf : Receiving::VbrBufferSize::defaultValue());
    QString error;
    int id = 0;
    if (!out.isValid(&error, &id))
        throw GuiException(error, controlOf(id));
    return out;
}

bool ProtocolParamsWidget2::isChanged() const
{
    try {
        return params() != m_reference;
    } catch (const Exception&) {
        // Input that forms no valid set, such as a half-typed address, counts as a change, so
        // callers need not handle the exception.
        return true;
    }
}

void ProtocolParamsWidget2::emitChanged()
{
    // The test also saves building and checking a set when nobody would hear the signal.
    if (!signalsBlocked())
        emit changed(isChanged());
}

void ProtocolParamsWidget2::protoClicked(QAbstractButton*)
{
    emitChanged();
}

void ProtocolParamsWidget2::vbrClicked(QAbstractButton* button)
{
    // The fields are switched before the signal goes out, so a listener sees them in their new
    // state.
    enableVbrFields(button == m_vbr);
    emitChanged();
}

void ProtocolParamsWidget2::enableVbrFields(bool vbr)
{
    m_ref->setEnabled(vbr);
    m_buf->setEnabled(vbr);
}

// Resets to the default set silently. The default also becomes the reference, so later changes are
// measured against it and the old FEC values are gone.
void ProtocolParamsWidget2::clear()
{
    const bool blocked = blockSignals(true);
    setParams(ProtocolParams2());
    blockSignals(blocked);
}

void ProtocolParamsWidget2::relang()
{
    m_protoLabel->setText(ProtocolParams2::fieldName(ProtocolParams2::Proto));
    m_ipLabel->setText(ProtocolParams2::fieldName(ProtocolParams2::DestIpAddr));
    m_portLabel->setText(ProtocolParams2::fieldName(ProtocolParams2::DestPort));
    m_refLabel->setText(ProtocolParams2::fieldName(ProtocolParams2::RefBitrateId));
    m_bufLabel->setText(ProtocolParams2::fieldName(ProtocolParams2::BufSize));
    m_udp->setText(StreamingProtocol::displayName(StreamingProtocol::Udp));
    m_rtp->setText(StreamingProtocol::displayName(StreamingProtocol::Rtp));
    m_cbr->setText(tr("CBR"));
    m_vbr->setText(tr("VBR"));
}

}  // namespace ReceivingUi
