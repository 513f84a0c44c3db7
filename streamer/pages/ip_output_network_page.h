#pragma once

#include <memory>

#include "device/widgets/device_page.h"

class IgmpQuerierWidget;
class tlabel;
class tpushbutton;
class tspinbox;

namespace Streaming {
class ProtocolParams;
}

namespace StreamingUi {
class ProtocolParamsEditWidget;
class StreamingProtocolCombo;
}

namespace IpOutputBoardUi {

// "Настройки вещания": the output port's protocol, its packets per frame and its IGMP querier.
class IpOutputNetworkPage : public DevicePage
{
    Q_OBJECT

public:
    static constexpr const char* kKey = "ipoutput_network_page";

    explicit IpOutputNetworkPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return kKey; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    tspinbox* packetsBox() const { return m_packets; }
    StreamingUi::StreamingProtocolCombo* protocolCombo() const { return m_protocol; }
    StreamingUi::ProtocolParamsEditWidget* protocolEditor() const { return m_editor; }
    IgmpQuerierWidget* igmpEditor() const { return m_igmp; }
    // Read, defaults, write.
    tpushbutton* igmpButton(int index) const { return m_igmpButtons[index]; }
    bool streamingChanged() const { return m_streamingChanged; }
    bool igmpChanged() const { return m_igmpChanged; }

public slots:
    void readIgmp();
    void writeIgmp();
    void setIgmpDefaults();
    void setStreamingChanged();
    void setIgmpChanged();

private:
    void setStreamingDefaults();
    // The set in the selector and the editor; the default set for none or for a protocol the
    // selector does not offer.
    void showStreamingSet(const std::shared_ptr<Streaming::ProtocolParams>& set);
    void clearFlags();

    tlabel* m_packetsLabel;
    tlabel* m_protocolLabel;
    tspinbox* m_packets;
    StreamingUi::StreamingProtocolCombo* m_protocol;
    StreamingUi::ProtocolParamsEditWidget* m_editor;
    IgmpQuerierWidget* m_igmp;
    tpushbutton* m_igmpButtons[3];
    bool m_streamingChanged = false;
    bool m_igmpChanged = false;
    // The program fills the editors; their signals are no edits then.
    bool m_filling = false;
};

}  // namespace IpOutputBoardUi
