#pragma once

#include <QList>
#include <QWidget>

#include "device/commands/combined_port_config.h"

class QLabel;
class QLineEdit;
class tcheckbox;
class tcombobox;
class tip_edit;
class tmac_edit;
class tpushbutton;
class tspinbox;

// The editor of a combined port's configuration, with the link state the device reports.
class CombinedPortConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CombinedPortConfigWidget(QWidget* parent = nullptr);

    void setConfig(const CombinedPortConfig& config);
    // False with the message and the editor that holds the fault.
    bool getConfig(CombinedPortConfig& config, QString& error, QWidget*& focus) const;
    void setLinkState(const LinkState& state);
    // Keeps the selected mode when the list has it, else selects the first; emits nothing.
    void setLinkModes(const QList<int>& modes);
    // CombinedPortPageControl bits: 1 the link state (the reload button stays), 2 ICMP.
    void setFieldsVisible(int flags);
    void relang();

    tip_edit* ipEdit() const { return m_ip; }
    tip_edit* maskEdit() const { return m_mask; }
    tip_edit* gatewayEdit() const { return m_gw; }
    tspinbox* portBox() const { return m_port; }
    tmac_edit* macEdit() const { return m_mac; }
    tcombobox* linkBox() const { return m_link; }
    QLineEdit* linkStateEdit() const { return m_state; }
    tpushbutton* reloadButton() const { return m_reload; }
    tcheckbox* icmpBox() const { return m_icmp; }

public slots:
    void clearLinkState();

signals:
    void changed();
    void needUpdateLinkState();

private:
    QLabel* m_captions[7];
    tip_edit* m_ip;
    tip_edit* m_mask;
    tip_edit* m_gw;
    tspinbox* m_port;
    tmac_edit* m_mac;
    tcombobox* m_link;
    QLineEdit* m_state;
    tpushbutton* m_reload;
    tcheckbox* m_icmp;
};
