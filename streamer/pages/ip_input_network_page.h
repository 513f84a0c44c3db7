/*
 * Declares a device page that joins an editor for the receiving set, a state widget and a bitrate
 * measurement run by a thread object. Page-wide work comes in through the DevicePage overrides,
 * while the slots deal with the receiving set, IGMP and the measurement separately. Two flags keep
 * edits of the receiving set apart from edits of IGMP.
 */
#pragma once

#include "device/widgets/device_page.h"

class tgroupbox;
class tline_edit;
class tpushbutton;

namespace Receiving {
class ReceivingBaudMeasureThread;
}
namespace ReceivingUi {
class ProtocolParamsWidget2;
class ReceivingStatusWidget;
}

namespace IpInputBoardUi {

// "Настройки приёма": the receiving set of input port 0, its state and a running bitrate
// measurement. The measurement has no modal dialog: while it runs the page's other device work
// is disabled and the page cannot be left.
class IpInputNetworkPage : public DevicePage
{
    Q_OBJECT

public:
    static constexpr const char* kKey = "ipinput_network_page";

    explicit IpInputNetworkPage(Device* device, QWidget* parent = nullptr);
    ~IpInputNetworkPage() override;

    const char* key() const override { return kKey; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    bool canLeave() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    // The thread pointer is itself the state, with null meaning idle. Code that sets or clears
    // m_thread therefore also changes this answer.
    bool isMeasuring() const { return m_thread != nullptr; }
    ReceivingUi::ProtocolParamsWidget2* editor() const { return m_editor; }
    ReceivingUi::ReceivingStatusWidget* stateWidget() const { return m_state; }
    tpushbutton* reloadButton() const { return m_reload; }
    tpushbutton* measureButton() const { return m_measure; }
    tline_edit* infoEdit() const { return m_info; }
    Receiving::ReceivingBaudMeasureThread* measureThread() const { return m_thread; }

signals:
    void baudrateStarted(bool started);

public slots:
    void setReceivingChanged(bool changed);
    void setIgmpChanged();
    void setReceivingDefaults();
    void setIgmpDefaults();
    void measureBaudrates();
    void onBaudStart();
    void onBaudStop();
    void readBaudrate();
    void readReceivingState();
    void readIgmp();
    void writeIgmp();

private:
    // These pointers have no initialisers, so the constructor must set each one before an accessor
    // hands it out. The flags and the thread pointer below start as false and null.
    ReceivingUi::ProtocolParamsWidget2* m_editor;
    ReceivingUi::ReceivingStatusWidget* m_state;
    tgroupbox* m_inputBox;
    tgroupbox* m_infoBox;
    tpushbutton* m_reload;
    tpushbutton* m_measure;
    tline_edit* m_info;
    bool m_receivingChanged = false;
    bool m_igmpChanged = false;
    Receiving::ReceivingBaudMeasureThread* m_thread = nullptr;
};

}  // namespace IpInputBoardUi
