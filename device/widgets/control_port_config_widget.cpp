/*
 * Edits the network settings of a control port and moves them between the input fields and a
 * ControlPortConfig. Fields are read one at a time, and the first unreadable one ends getConfig();
 * the values that were read are then checked together. Changes by the user are passed on as
 * changed(), which setConfig() suppresses and reset() does not.
 */
#include "device/widgets/control_port_config_widget.h"

#include <QGridLayout>
#include <QSignalBlocker>

#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"

ControlPortConfigWidget::ControlPortConfigWidget(QWidget* parent)
    : QWidget(parent),
      m_ip(new tip_edit(this)),
      m_port(new tspinbox(this)),
      m_mask(new tip_edit(this)),
      m_gw(new tip_edit(this)),
      m_mac(new tmac_edit(this))
{
    m_port->setRange(0, 65535);
    auto* grid = new QGridLayout(this);
    // Row order, shared with m_captions: relang() sets its texts by the same indexes 0 to 4.
    QWidget* editors[5] = {m_ip, m_port, m_mask, m_gw, m_mac};
    for (int row = 0; row < 5; ++row) {
        m_captions[row] = new tlabel(this);
        m_captions[row]->setBuddy(editors[row]);
        grid->addWidget(m_captions[row], row, 0);
        grid->addWidget(editors[row], row, 1);
    }
    for (tline_edit* edit : {static_cast<tline_edit*>(m_ip), static_cast<tline_edit*>(m_mask),
                             static_cast<tline_edit*>(m_gw), static_cast<tline_edit*>(m_mac)})
        connect(edit, &QLineEdit::textChanged, this, &ControlPortConfigWidget::changed);
    connect(m_port, qOverload<int>(&QSpinBox::valueChanged), this,
            &ControlPortConfigWidget::changed);
    relang();
}

void ControlPortConfigWidget::relang()
{
    m_captions[0]->setText(tr("IP-адрес устройства"));
    m_captions[1]->setText(tr("TCP-порт"));
    m_captions[2]->setText(tr("Маска подсети"));
    m_captions[3]->setText(tr("Основной шлюз"));
    m_captions[4]->setText(tr("MAC-адрес устройства"));
}

void ControlPortConfigWidget::setConfig(const ControlPortConfig& config)
{
    // The program fills the editors; that is no change by the user.
    const QSignalBlocker block(this);
    m_ip->set_address(config.ip.value());
    m_mask->set_address(config.mask.value());
    m_gw->set_address(config.gw.value());
    m_mac->set_mac(config.mac.value());
    // The blocker on this widget covers changed(); this one also silences the port box for
    // listeners connected to the box itself.
    const QSignalBlocker blockPort(m_port);
    m_port->setValue(config.port.value());
}

bool ControlPortConfigWidget::getConfig(ControlPortConfig& config, QString& error,
                                        QWidget*& focus) const
{
    error.clear();
    focus = nullptr;
    bool ok = false;
    const quint32 ip = m_ip->address(&ok);
    if (!ok) {
        error = m_ip->invalid_address_text();
        focus = m_ip;
        return false;
    }
    const quint32 mask = m_mask->address(&ok);
    if (!ok) {
        error = m_mask->invalid_mask_text();
        focus = m_mask;
        return false;
    }
    const quint32 gw = m_gw->address(&ok);
    if (!ok) {
        error = m_gw->invalid_address_text();
        focus = m_gw;
        return false;
    }
    const quint64 mac = m_mac->mac(&ok);
    if (!ok) {
        error = m_mac->invalid_mac_text();
        focus = m_mac;
        return false;
    }
    ControlPortConfig read;
    read.ip.setValue(ip);
    read.mask.setValue(mask);
    read.gw.setValue(gw);
    read.mac.setValue(mac);
    read.port.setValue(ushort(m_port->value()));
    // Assigned before the checks below, so config may hold refused values when the result is
    // false; a field that could not be read leaves it as it was.
    config = read;

    switch (read.check()) {
    case ControlPortCheck::BadMask:
        error = tr("Недопустимая маска подсети");
        focus = m_mask;
        return false;
    case ControlPortCheck::BadIp:
        error = tr("Недопустимый IP-адрес");
        focus = m_ip;
        return false;
    case ControlPortCheck::BadGateway:
        error = tr("Недопустимый адрес шлюза");
        focus = m_gw;
        return false;
    default:
        break;
    }
    // A device told to listen on port 0 can no longer be reached.
    if (!read.port.isValid()) {
        error = tr("Недопустимый номер порта!");
        focus = m_port;
        return false;
    }
    return true;
}

void ControlPortConfigWidget::setMacReadOnly(bool readOnly)
{
    // Stops typing only: setConfig() still shows the MAC it is given, while reset() takes this
    // flag as a sign to keep the shown one.
    m_mac->setReadOnly(readOnly);
}

void ControlPortConfigWidget::reset()
{
    // No signals are blocked here, so a field whose content changes makes the widget emit
    // changed().
    m_ip->set_address(0);
    m_mask->set_address(0);
    m_gw->set_address(0);
    m_port->setValue(0);
    // A read-only MAC cannot be typed in again by the user, so it survives the reset.
    if (!m_mac->isReadOnly())
        m_mac->set_mac(0);
}
