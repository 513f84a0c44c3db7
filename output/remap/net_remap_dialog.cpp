/*
 * Lets the user edit one set of network remapping parameters. The constructor builds the widgets
 * and connects them so that fields follow their check boxes, setParams fills them from a record,
 * and accept checks the input and writes it back. The record in m_params is replaced after all
 * checks have passed, so a refused entry leaves it as it was and the dialog open.
 */
#include "output/remap/net_remap_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "output/streaming_protocol.h"

namespace Remap {

namespace {

// The upper limit is the largest 16-bit value, so ports and steps fit their fields. Ports start at
// 0, which accept refuses for a port that is to be assigned; steps start at 1. The widget has no
// parent until the layout gives it one.
QSpinBox* spin(int minimum)
{
    auto* s = new QSpinBox;
    s->setRange(minimum, 65535);
    return s;
}

}  // namespace

NetRemapDialog::NetRemapDialog(QWidget* parent)
    : txdialog(parent),
      m_mac(new QCheckBox(Streaming::ProtocolParams::fieldName(301))),
      m_macEdit(new tmac_edit),
      m_mcast(new QCheckBox(tr("Multicast MAC"))),
      m_ip(new QCheckBox(Streaming::ProtocolParams::fieldName(300))),
      m_ipEdit(new tip_edit),
      m_ipKeep(new QRadioButton(tr("Не менять"))),
      m_ipUp(new QRadioButton(tr("Увеличивать на 1"))),
      m_ipDown(new QRadioButton(tr("Уменьшать на 1"))),
      m_dst(new QCheckBox(Streaming::ProtocolParams::fieldName(302))),
      m_dstPort(spin(0)),
      m_dstStepBox(new QCheckBox(tr("менять с шагом"))),
      m_dstStep(spin(1)),
      m_src(new QCheckBox(Streaming::ProtocolParams::fieldName(303))),
      m_srcPort(spin(0)),
      m_srcStepBox(new QCheckBox(tr("менять с шагом"))),
      m_srcStep(spin(1)),
      m_conflicting(new QRadioButton(tr("Применить для ненастроенных/конфликтующих"))),
      m_all(new QRadioButton(tr("Применить для всех")))
{
    setWindowTitle(tr("Переназначение сетевых параметров"));
    setMinimumWidth(450);
    // The starting states are set before the connections exist, so they trigger none of the
    // handlers below.
    for (QCheckBox* b : {m_mac, m_ip, m_dst, m_src})
        b->setChecked(true);
    m_macEdit->set_mac(0);
    m_ipEdit->set_address(0);
    m_ipKeep->setChecked(true);
    m_conflicting->setChecked(true);
    // Qt treats radio buttons with the same parent as one exclusive set. Without separate groups,
    // choosing an address step would clear the choice of streams.
    auto* ipGroup = new QButtonGroup(this);
    for (QRadioButton* b : {m_ipKeep, m_ipUp, m_ipDown})
        ipGroup->addButton(b);
    auto* applyGroup = new QButtonGroup(this);
    applyGroup->addButton(m_conflicting);
    applyGroup->addButton(m_all);

    connect(m_mac, &QCheckBox::toggled, this, &NetRemapDialog::changeMacChecked);
    connect(m_mac, &QCheckBox::toggled, m_mcast, &QWidget::setEnabled);
    // The MAC field is closed while the address comes from the IP. Turning that off opens it again
    // if the MAC is to be assigned at all.
    connect(m_mcast, &QCheckBox::toggled, m_macEdit, [this](bool on) { m_macEdit->setEnabled(!on && m_mac->isChecked()); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_ipEdit, m_ipKeep, m_ipUp, m_ipDown})
        connect(m_ip, &QCheckBox::toggled, w, &QWidget::setEnabled);
    // The inner lambda copies the pointers, so it stays valid after wirePort and its arguments are
    // gone.
    const auto wirePort = [](QCheckBox* box, QSpinBox* port, QCheckBox* stepBox, QSpinBox* step) {
        QObject::connect(box, &QCheckBox::toggled, port, &QWidget::setEnabled);
        QObject::connect(box, &QCheckBox::toggled, stepBox, &QWidget::setEnabled);
        QObject::connect(box, &QCheckBox::toggled, step, [box, stepBox, step] {
            step->setEnabled(box->isChecked() && stepBox->isChecked());
        });
        // clicked comes from the user and not from setChecked, so setParams sets the step fields'
        // state itself. The port box needs no test here, because the step box cannot be clicked
        // while it is disabled.
        QObject::connect(stepBox, &QCheckBox::clicked, step, &QWidget::setEnabled);
        step->setEnabled(stepBox->isChecked());
    };
    wirePort(m_dst, m_dstPort, m_dstStepBox, m_dstStep);
    wirePort(m_src, m_srcPort, m_srcStepBox, m_srcStep);
    create_layout();
}

QLayout* NetRemapDialog::main_layout()
{
    auto* grid = new QGridLayout;
    grid->addWidget(m_mac, 0, 0);
    grid->addWidget(m_macEdit, 0, 1);
    grid->addWidget(m_mcast, 0, 2);
    grid->addWidget(m_ip, 1, 0);
    grid->addWidget(m_ipEdit, 1, 1);
    auto* ipRow = new QHBoxLayout;
    for (QRadioButton* b : {m_ipKeep, m_ipUp, m_ipDown})
        ipRow->addWidget(b);
    // Spans columns 2 to 4, so the three buttons do not widen the column of the step boxes.
    grid->addLayout(ipRow, 1, 2, 1, 3);
    grid->addWidget(m_dst, 2, 0);
    grid->addWidget(m_dstPort, 2, 1);
    grid->addWidget(m_dstStepBox, 2, 2);
    grid->addWidget(m_dstStep, 2, 3);
    grid->addWidget(m_src, 3, 0);
    grid->addWidget(m_srcPort, 3, 1);
    grid->addWidget(m_srcStepBox, 3, 2);
    grid->addWidget(m_srcStep, 3, 3);
    // Row 4 holds no widget and serves as a gap before the choice of streams.
    grid->setRowMinimumHeight(4, 11);
    grid->addWidget(m_conflicting, 5, 0, 1, 2);
    grid->addWidget(m_all, 6, 0, 1, 2);
    return grid;
}

void NetRemapDialog::setParams(const NetRemapParams& p)
{
    // Kept whole because accept starts from this copy and leaves alone the addresses whose fields
    // are not in use.
    m_params = p;
    m_mac->setChecked(p.assignMac);
    m_macEdit->set_mac(p.destMacAddr.value());
    m_mcast->setChecked(p.macFromIp);
    m_ip->setChecked(p.assignIp);
    m_ipEdit->set_address(p.destIpAddr.value());
    (p.ipStep == 0 ? m_ipKeep : p.ipStep < 0 ? m_ipDown : m_ipUp)->setChecked(true);
    m_dst->setChecked(p.assignDstPort);
    m_dstPort->setValue(p.destPort.value());
    m_dstStepBox->setChecked(p.stepDstPort);
    // The field's minimum is 1, so a stored step of 0 is shown as 1 and accept then saves 1.
    m_dstStep->setValue(p.dstStep);
    m_src->setChecked(p.assignSrcPort);
    m_srcPort->setValue(p.sourcePort.value());
    m_srcStepBox->setChecked(p.stepSrcPort);
    m_srcStep->setValue(p.srcStep);
    (p.allStreams ? m_all : m_conflicting)->setChecked(true);
    // toggled is not emitted when a box already has the requested state, so the connections alone
    // could leave this field in the wrong state.
    m_macEdit->setEnabled(m_mac->isChecked() && !m_mcast->isChecked());
    m_dstStep->setEnabled(m_dstStepBox->isChecked());
    m_srcStep->setEnabled(m_srcStepBox->isChecked());
}

void NetRemapDialog::changeMacChecked(bool checked)
{
    // While the MAC is taken from the IP the field stays disabled, whichever way the box is
    // switched.
    if (!m_mcast->isChecked())
        m_macEdit->setEnabled(checked);
}

void NetRemapDialog::makeMcastMac()
{
    bool ok = false;
    const IpAddr ip(m_ipEdit->address(&ok));
    if (!ok) {
        m_ipEdit->setFocus();
        return;
    }
    // Any other address leaves the MAC field unchanged and is named in the warning.
    if (ip.isMulticast())
        m_macEdit->set_mac(MacAddr(ip).value());
    else
        MsgBox::warningMessage(this, IoParamStr::notMulticast(ip));
}

// The message box is modal, so the focus moves to the faulty field once the user has closed it.
// accept ignores the result and returns by itself.
bool NetRemapDialog::refuse(const QString& text, QWidget* widget)
{
    MsgBox::error(this, text);
    widget->setFocus();
    return false;
}

void NetRemapDialog::accept()
{
    // Edits go into a copy, so a return halfway through loses nothing of the old record.
    NetRemapParams p = m_params;
    bool ok = false;
    // Tests the field and not the box: it is also disabled when the MAC comes from the IP. The
    // earlier address is then kept.
    if (m_macEdit->isEnabled()) {
        const quint64 mac = m_macEdit->mac(&ok);
        if (!ok) {
            refuse(m_macEdit->invalid_mac_text(), m_macEdit);
            return;
        }
        p.destMacAddr.setValue(mac);
        if (!p.destMacAddr.isValid()) {
            refuse(tr("Недопустимый MAC-адрес."), m_macEdit);
            return;
        }
    }
    if (m_ip->isChecked()) {
        const quint32 ip = m_ipEdit->address(&ok);
        if (!ok) {
            refuse(m_ipEdit->invalid_address_text(), m_ipEdit);
            return;
        }
        p.destIpAddr.setValue(ip);
        if (ip == 0) {
            refuse(tr("Недопустимый IP-адрес."), m_ipEdit);
            return;
        }
        if (m_mac->isChecked() && m_mcast->isChecked() && !p.destIpAddr.isMulticast()) {
            refuse(IoParamStr::notMulticast(p.destIpAddr), m_ipEdit);
            return;
        }
    }
    p.ipStep = m_ipUp->isChecked() ? 1 : m_ipDown->isChecked() ? -1 : 0;
    // Port 0 matters only when the port is to be assigned; with the box off it is stored as it is.
    if (m_dst->isChecked() && m_dstPort->value() == 0) {
        refuse(tr("Недопустимый порт назначения."), m_dstPort);
        return;
    }
    if (m_src->isChecked() && m_srcPort->value() == 0) {
        refuse(tr("Недопустимый порт источника."), m_srcPort);
        return;
    }
    p.assignMac = m_mac->isChecked();
    p.macFromIp = m_mcast->isChecked();
    p.assignIp = m_ip->isChecked();
    p.assignDstPort = m_dst->isChecked();
    p.assignSrcPort = m_src->isChecked();
    p.stepDstPort = m_dstStepBox->isChecked();
    p.stepSrcPort = m_srcStepBox->isChecked();
    // Ports and steps are saved even when their boxes are off, so the numbers are there again the
    // next time the dialog is filled.
    p.destPort.setValue(ushort(m_dstPort->value()));
    p.sourcePort.setValue(ushort(m_srcPort->value()));
    p.dstStep = uint16_t(m_dstStep->value());
    p.srcStep = uint16_t(m_srcStep->value());
    p.allStreams = m_all->isChecked();
    // Must come before the base call, which ends exec, since the caller then reads the parameters.
    m_params = p;
    txdialog::accept();
}

}  // namespace Remap
