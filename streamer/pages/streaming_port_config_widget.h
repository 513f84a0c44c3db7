#pragma once

#include <QWidget>

#include "device/commands/streaming_port_config.h"

class QLineEdit;
class tcheckbox;
class tcombobox;
class tip_edit;
class tlabel;
class tmac_edit;
class tpushbutton;
class LinkState;

namespace StreamingUi {

// The editor of a streamer data port's settings, with the link state it reports.
class StreamingPortConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StreamingPortConfigWidget(bool withLinkState, QWidget* parent = nullptr);

    // A link code the list lacks leaves no entry selected; the link state is cleared.
    void setConfig(const Streaming::StreamingPortConfig& config);
    void setConfigAndLinkState(const Streaming::StreamingPortConfig& config, const LinkState& state);
    void setLinkState(const LinkState& state);
    // Throws GuiException with the control to focus.
    Streaming::StreamingPortConfig config() const;
    void relang();

    tip_edit* ipEdit() const { return m_ip; }
    tip_edit* maskEdit() const { return m_mask; }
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
    void fitLinkState();

    tlabel* m_labels[5] = {};
    tip_edit* m_ip;
    tip_edit* m_mask;
    tmac_edit* m_mac;
    tcombobox* m_link;
    QLineEdit* m_state = nullptr;
    tpushbutton* m_reload = nullptr;
    tcheckbox* m_icmp;
};

}  // namespace StreamingUi
