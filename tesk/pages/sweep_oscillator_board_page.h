#pragma once

#include <QList>
#include <QStringList>

#include "device/widgets/device_page.h"
#include "tesk/units/board_params.h"

class GraphicStatusWidget;
class QSpinBox;
class tgroupbox;
class tlabel;
class tradiobutton;

namespace TeskUi {

// Sets the sweep oscillator's centre frequency and its sweep: on or off, range, step, dwell
// time and shape.
class SweepOscillatorBoardPage : public DevicePage
{
    Q_OBJECT

public:
    static constexpr int ShapeCount = 5;
    // Stored "active_page" values name the page by this key, spelling and all.
    static constexpr char kKey[] = "sweep_ocs_page";

    explicit SweepOscillatorBoardPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return kKey; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    // The sweep shapes, in index order.
    static QStringList algorithmNames();

    Tesk::SweepOscillatorBoardIoParams paramsFromWidgets() const;
    void showParams(const Tesk::SweepOscillatorBoardIoParams& params);
    void showAlarmState(int alarmState);

    GraphicStatusWidget* lamp() const { return m_lamp; }
    QSpinBox* frequency() const { return m_freq; }
    tgroupbox* sweepBox() const { return m_sweepBox; }
    QSpinBox* range() const { return m_range; }
    QSpinBox* step() const { return m_step; }
    QSpinBox* dwell() const { return m_dwell; }
    QList<tradiobutton*> shapes() const { return m_shapes; }

private:
    GraphicStatusWidget* m_lamp;
    tlabel* m_freqLabel;
    QSpinBox* m_freq;
    tgroupbox* m_sweepBox;
    tlabel* m_rangeLabel;
    QSpinBox* m_range;
    tlabel* m_stepLabel;
    QSpinBox* m_step;
    tlabel* m_dwellLabel;
    QSpinBox* m_dwell;
    tgroupbox* m_shapeBox;
    QList<tradiobutton*> m_shapes;
};

}  // namespace TeskUi
