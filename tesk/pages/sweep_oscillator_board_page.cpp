/*
 * Shows and edits the sweep oscillator's centre frequency and sweep settings and exchanges them
 * with the board. showParams is the way in for values, whether from the settings tree, a finished
 * poll or the defaults, and brings each number within its spin box's limits; paramsFromWidgets is
 * the way out, used when a write action is made. Frequencies are whole kilohertz and the dwell
 * time whole microseconds, with no scaling between widget and record. User edits mark the page
 * changed, while values shown by code leave that mark alone.
 */
#include "tesk/pages/sweep_oscillator_board_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "tesk/pages/board_page_actions.h"
#include "tesk/pages/graphic_status_widget.h"
#include "tesk/pages/rf_output_board_page.h"
#include "tesk/units/tesk_devices.h"

namespace TeskDevices {

// The board's page is made here, beside its class.
QList<DevicePage*> SweepOscillatorV63Board::createPages(QWidget* parent)
{
    return {new TeskUi::SweepOscillatorBoardPage(this, parent)};
}

}  // namespace TeskDevices

namespace TeskUi {

namespace {

// Internal-error number of the page.
constexpr int kUnknownAction = 8540;

// The board's limits: the L band in kHz, and its sweep.
constexpr int kMinFrequencyKhz = 950000;
constexpr int kMaxFrequencyKhz = 2250000;
constexpr int kMinRangeKhz = 100;
constexpr int kMinStepKhz = 50;
constexpr int kMaxSweepKhz = 72000;
constexpr int kSweepSingleStepKhz = 50;
constexpr int kMinDwellUs = 200;
constexpr int kMaxDwellUs = 1000000;

using Params = Tesk::SweepOscillatorBoardIoParams;

// A fresh QSpinBox allows just 0 to 99, so the range is set before use; this also moves the value
// from 0 up to min. The box has no parent until a layout takes it.
QSpinBox* spinBox(int min, int max, int step)
{
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

// Shows a value within the box's limits without marking the page changed. The comparison is in 64
// bits because a quint32 above 2147483647 turns negative as int: 3000000000 in the frequency box
// gives 2250000, not the minimum.
void setClamped(QSpinBox* box, quint32 value)
{
    const bool blocked = box->blockSignals(true);
    box->setValue(int(qBound(qint64(box->minimum()), qint64(value), qint64(box->maximum()))));
    box->blockSignals(blocked);
}

}  // namespace

SweepOscillatorBoardPage::SweepOscillatorBoardPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_lamp(new GraphicStatusWidget),
      m_freqLabel(new tlabel),
      m_freq(spinBox(kMinFrequencyKhz, kMaxFrequencyKhz, 1)),
      m_sweepBox(new tgroupbox),
      m_rangeLabel(new tlabel),
      m_range(spinBox(kMinRangeKhz, kMaxSweepKhz, kSweepSingleStepKhz)),
      m_stepLabel(new tlabel),
      m_step(spinBox(kMinStepKhz, kMaxSweepKhz, kSweepSingleStepKhz)),
      m_dwellLabel(new tlabel),
      m_dwell(spinBox(kMinDwellUs, kMaxDwellUs, 1)),
      m_shapeBox(new tgroupbox)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lamp, 0, 0);
    auto* freq = new QHBoxLayout;
    m_freqLabel->setBuddy(m_freq);
    freq->addWidget(m_freqLabel);
    freq->addWidget(m_freq);
    // The inner layout has no parent before this call, which also makes its label and box children
    // of the page.
    grid->addLayout(freq, 1, 0);

    m_sweepBox->setCheckable(true);
    // setCheckable leaves the group checked, hence the explicit off. While it is off Qt disables
    // everything inside, but the values stay and are still read by paramsFromWidgets.
    m_sweepBox->setChecked(false);
    auto* sweep = new QGridLayout(m_sweepBox);
    const QList<QPair<tlabel*, QSpinBox*>> rows{
        {m_rangeLabel, m_range}, {m_stepLabel, m_step}, {m_dwellLabel, m_dwell}};
    // The list index is also the grid row, so the shape group below takes row 3.
    for (int row = 0; row < rows.size(); ++row) {
        rows[row].first->setBuddy(rows[row].second);
        sweep->addWidget(rows[row].first, row, 0);
        sweep->addWidget(rows[row].second, row, 1);
        connect(rows[row].second, qOverload<int>(&QSpinBox::valueChanged), this,
                qOverload<>(&DevicePage::setChanged));
    }
    auto* shapes = new QVBoxLayout(m_shapeBox);
    for (int i = 0; i < ShapeCount; ++i) {
        auto* button = new tradiobutton;
        shapes->addWidget(button);
        m_shapes << button;
        connect(button, &QRadioButton::clicked, this, qOverload<>(&DevicePage::setChanged));
    }
    // Radio buttons under one parent exclude each other, so from here on one shape is chosen.
    m_shapes.first()->setChecked(true);
    sweep->addWidget(m_shapeBox, 3, 0, 1, 2);
    grid->addWidget(m_sweepBox, 2, 0);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    // Row 4 is empty and takes the spare height, keeping the controls at the top.
    grid->setRowStretch(4, 1);
    connect(m_freq, qOverload<int>(&QSpinBox::valueChanged), this,
            qOverload<>(&DevicePage::setChanged));
    // Switching the group by code does not emit clicked, so showParams can set it freely.
    connect(m_sweepBox, &QGroupBox::clicked, this, qOverload<>(&DevicePage::setChanged));
    addPageAction(DevicePageActionType::Poll);
    addPageAction(DevicePageActionType::Defaults);
    addPageAction(DevicePageActionType::Write);
    relang();
}

QString SweepOscillatorBoardPage::title() const
{
    return device() ? device()->typeName() : TeskDevices::SweepOscillatorV63Board::classTypeName();
}

// The position of a name is the number stored as Algorithm, so the order is part of the data.
// ShapeCount names are needed for each button to get a text.
QStringList SweepOscillatorBoardPage::algorithmNames()
{
    return {tr("Треугольник"), tr("Прямая пила"), tr("Обратная пила"), tr("Алгоритм 4"),
            tr("Алгоритм 5")};
}

void SweepOscillatorBoardPage::relang()
{
    DevicePage::relang();
    m_freqLabel->setText(tr("Центральная частота, кГц"));
    m_sweepBox->setTitle(tr("Качание частоты"));
    m_rangeLabel->setText(tr("Диапазон качания, кГц"));
    m_stepLabel->setText(tr("Шаг качания, кГц"));
    m_dwellLabel->setText(tr("Время стояния на частоте, мкс"));
    m_shapeBox->setTitle(tr("Алгоритм качания"));
    const QStringList names = algorithmNames();
    for (int i = 0; i < m_shapes.size() && i < names.size(); ++i)
        m_shapes[i]->setText(names[i]);
}

void SweepOscillatorBoardPage::loadFromModel()
{
    if (!device())
        return;
    tree_node* node = device()->copySettingsNode(Params::kTypeId);
    if (!node)
        return;
    Params params;
    params.fromNode(node);
    tree_free(node);
    showParams(params);
}

Params SweepOscillatorBoardPage::paramsFromWidgets() const
{
    Params params;
    params.setU8(Params::Enable, m_sweepBox->isChecked() ? 1 : 0);
    params.setU32(Params::Frequency, quint32(m_freq->value()));
    params.setU32(Params::Range, quint32(m_range->value()));
    params.setU32(Params::Step, quint32(m_step->value()));
    params.setU32(Params::Time, quint32(m_dwell->value()));
    quint8 shape = 0;
    // The first checked button gives the number, so the third gives 2; with none checked it stays
    // 0.
    for (int i = 0; i < m_shapes.size(); ++i) {
        if (m_shapes[i]->isChecked()) {
            shape = quint8(i);
            break;
        }
    }
    params.setU8(Params::Algorithm, shape);
    return params;
}

void SweepOscillatorBoardPage::showParams(const Params& params)
{
    m_sweepBox->setChecked(params.u8(Params::Enable) != 0);
    setClamped(m_freq, params.u32(Params::Frequency));
    setClamped(m_range, params.u32(Params::Range));
    setClamped(m_step, params.u32(Params::Step));
    setClamped(m_dwell, params.u32(Params::Time));
    const int shape = params.u8(Params::Algorithm);
    // A number past the last shape, such as 7, selects the first; a later write then sends 0.
    m_shapes.value(shape < m_shapes.size() ? shape : 0)->setChecked(true);
}

void SweepOscillatorBoardPage::showAlarmState(int alarmState)
{
    m_lamp->setStatus(GraphicStatusWidget::ofAlarmState(alarmState));
}

DeviceAction* SweepOscillatorBoardPage::createAction(int type, QString* error, QWidget**)
{
    return boardPageAction<Tesk::SweepOscillatorBoardAction>(*this, type, kUnknownAction, error);
}

void SweepOscillatorBoardPage::localAction(int type)
{
    if (type != DevicePageActionType::Defaults)
        return;
    // Every spin box at its minimum, sweep off, the first shape.
    showParams(Params());
}

void SweepOscillatorBoardPage::actionDone(DeviceAction* action)
{
    boardPageActionDone<Tesk::SweepOscillatorBoardAction>(*this, action);
}

}  // namespace TeskUi
