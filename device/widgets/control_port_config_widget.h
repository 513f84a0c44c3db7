/*
 * A form for editing one ControlPortConfig: setConfig fills the fields, getConfig reads them back,
 * and the changed signal lets the owning page track edits. The constants name the outcomes of the
 * configuration check, with zero for success.
 */
#pragma once

#include <QWidget>

#include "device/commands/control_port_config.h"

class QLabel;
class tip_edit;
class tmac_edit;
class tspinbox;

// Results of ControlPortConfig::check.
namespace ControlPortCheck {
constexpr int Ok = 0;
constexpr int BadMask = 1;
constexpr int BadIp = 2;
constexpr int BadGateway = 3;
}  // namespace ControlPortCheck

// The editor of a control-port configuration.
class ControlPortConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ControlPortConfigWidget(QWidget* parent = nullptr);

    void setConfig(const ControlPortConfig& config);
    // False with the message and the editor that holds the fault.
    bool getConfig(ControlPortConfig& config, QString& error, QWidget*& focus) const;
    void relang();

    tip_edit* ipEdit() const { return m_ip; }
    tspinbox* portBox() const { return m_port; }
    tip_edit* maskEdit() const { return m_mask; }
    tip_edit* gatewayEdit() const { return m_gw; }
    tmac_edit* macEdit() const { return m_mac; }

public slots:
    void setMacReadOnly(bool readOnly);
    void reset();

signals:
    // DeviceNetworkPage connects this to its setChanged, so the page's unsaved mark depends on it.
    void changed();

private:
    // Sized by hand: a further caption needs a larger array.
    QLabel* m_captions[5];
    tip_edit* m_ip;
    tspinbox* m_port;
    tip_edit* m_mask;
    tip_edit* m_gw;
    tmac_edit* m_mac;
};
