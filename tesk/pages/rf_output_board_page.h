#pragma once

#include <QList>

#include "device/widgets/device_page.h"
#include "tesk/units/board_params.h"

class GraphicStatusWidget;
class QDoubleSpinBox;
class tcheckbox;
class tgroupbox;
class tlabel;

namespace TeskUi {

// Switches the RF output board's seven carriers and sets the group attenuation.
class RfOutputBoardPage : public DevicePage
{
    Q_OBJECT

public:
    static constexpr int CarrierCount = 7;
    static constexpr char kKey[] = "rf_output_page";

    explicit RfOutputBoardPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return kKey; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    Tesk::RfOutputBoardIoParams paramsFromWidgets() const;
    void showParams(const Tesk::RfOutputBoardIoParams& params);
    void showAlarmState(int alarmState);

    GraphicStatusWidget* lamp() const { return m_lamp; }
    QList<tcheckbox*> carriers() const { return m_carriers; }
    QDoubleSpinBox* attenuation() const { return m_atten; }

private:
    GraphicStatusWidget* m_lamp;
    QList<tcheckbox*> m_carriers;
    tgroupbox* m_carrierBox;
    tgroupbox* m_attenBox;
    tlabel* m_attenLabel;
    QDoubleSpinBox* m_atten;
    // Not shown: the level the board reported last goes back unchanged with a write.
    quint16 m_outputLevel = 0;
};

}  // namespace TeskUi
