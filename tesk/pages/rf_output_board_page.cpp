/*
 * Lets the user set the RF output board's carrier switches and group attenuation and exchange them
 * with the board. Values reach the widgets through showParams, from the settings tree, a finished
 * poll or the defaults, and leave through paramsFromWidgets when a write action is made.
 * Attenuation travels in tenths of a decibel and the carriers as one bit each. User edits mark the
 * page changed but values shown by code must not, which decides the signals connected and blocked
 * here. The output level has no widget and is carried along in m_outputLevel.
 */
#include "tesk/pages/rf_output_board_page.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/io/device_io.h"
#include "device/model/device.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "gui_base/wide_or_stacked_layout.h"
#include "tesk/pages/board_page_actions.h"
#include "tesk/pages/graphic_status_widget.h"
#include "tesk/units/tesk_devices.h"

namespace TeskDevices {

// The board's page is made here, beside its class.
QList<DevicePage*> RfOutputBoard::createPages(QWidget* parent)
{
    return {new TeskUi::RfOutputBoardPage(this, parent)};
}

}  // namespace TeskDevices

namespace TeskUi {

namespace {

// Internal-error number of the page.
constexpr int kUnknownAction = 8539;
constexpr double kMaxAttenDb = 31.5;
constexpr double kAttenStepDb = 0.5;

}  // namespace

RfOutputBoardPage::RfOutputBoardPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_lamp(new GraphicStatusWidget),
      m_carrierBox(new tgroupbox),
      m_attenBox(new tgroupbox),
      m_attenLabel(new tlabel),
      m_atten(new QDoubleSpinBox)
{
    auto* grid = new WideOrStackedLayout(this);
    grid->addWidget(m_lamp, 0, 0, 1, 2);
    auto* carriers = new QVBoxLayout(m_carrierBox);
    // The position in m_carriers is the carrier's bit in the enable mask, so the order must stay.
    for (int i = 0; i < CarrierCount; ++i) {
        auto* box = new tcheckbox;
        carriers->addWidget(box);
        m_carriers << box;
        // clicked comes from the user alone, so setChecked in showParams does not mark the page
        // changed.
        connect(box, &QCheckBox::clicked, this, qOverload<>(&DevicePage::setChanged));
    }
    grid->addWidget(m_carrierBox, 1, 0);
    auto* atten = new QHBoxLayout(m_attenBox);
    m_atten->setRange(0.0, kMaxAttenDb);
    // The step guides just the arrows; a typed 4.7 is kept, as the box has one decimal.
    m_atten->setSingleStep(kAttenStepDb);
    m_atten->setDecimals(1);
    m_attenLabel->setBuddy(m_atten);
    atten->addWidget(m_attenLabel);
    atten->addWidget(m_atten);
    // Beside the carriers when there is room; with its long title the group goes below them
    // in a page at the main window's smallest size.
    grid->addWidget(m_attenBox, 1, 1, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    // valueChanged also fires when code sets the value, which is why showParams blocks the box's
    // signals.
    connect(m_atten, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<>(&DevicePage::setChanged));
    addPageAction(DevicePageActionType::Poll);
    addPageAction(DevicePageActionType::Defaults);
    addPageAction(DevicePageActionType::Write);
    // Comes last because it writes into the widgets made above.
    relang();
}

QString RfOutputBoardPage::title() const
{
    return device() ? device()->typeName() : TeskDevices::RfOutputBoard::classTypeName();
}

void RfOutputBoardPage::relang()
{
    DevicePage::relang();
    m_carrierBox->setTitle(tr("Управление включением несущих"));
    for (int i = 0; i < m_carriers.size(); ++i)
        m_carriers[i]->setText(tr("Несущая %1").arg(i + 1));
    m_attenBox->setTitle(tr("Управление ослаблением группового выходного сигнала"));
    m_attenLabel->setText(tr("Ослабление, дБ"));
}

void RfOutputBoardPage::loadFromModel()
{
    if (!device())
        return;
    tree_node* node = device()->copySettingsNode(Tesk::RfOutputBoardIoParams::kTypeId);
    if (!node)
        return;
    Tesk::RfOutputBoardIoParams params;
    params.fromNode(node);
    // The node is a copy that this method has to free once it is read.
    tree_free(node);
    showParams(params);
}

Tesk::RfOutputBoardIoParams RfOutputBoardPage::paramsFromWidgets() const
{
    Tesk::RfOutputBoardIoParams params;
    // The spin box holds whole tenths; the margin keeps 4.7 from becoming 46.
    params.setOutputAtten(quint16(m_atten->value() * 10.0 + 1e-6));
    quint8 enable = 0;
    // Carriers 1 and 3 checked give 1 | 4 = 5.
    for (int i = 0; i < m_carriers.size(); ++i)
        if (m_carriers[i]->isChecked())
            enable |= quint8(1u << i);
    params.setOutputEnable(enable);
    params.setOutputLevel(m_outputLevel);
    return params;
}

void RfOutputBoardPage::showParams(const Tesk::RfOutputBoardIoParams& params)
{
    // The earlier blocking state is put back instead of plain false, so a block set by a caller
    // survives. A value of 47 shows as 4.7; one above 315 is held at 31.5 by the box.
    const bool blocked = m_atten->blockSignals(true);
    m_atten->setValue(params.outputAtten() / 10.0);
    m_atten->blockSignals(blocked);
    for (int i = 0; i < m_carriers.size(); ++i)
        m_carriers[i]->setChecked(params.outputEnable() & (1u << i));
    m_outputLevel = params.outputLevel();
}

void RfOutputBoardPage::showAlarmState(int alarmState)
{
    m_lamp->setStatus(GraphicStatusWidget::ofAlarmState(alarmState));
}

DeviceAction* RfOutputBoardPage::createAction(int type, QString* error, QWidget**)
{
    return boardPageAction<Tesk::RfOutputBoardAction>(*this, type, kUnknownAction, error);
}

void RfOutputBoardPage::localAction(int type)
{
    if (type != DevicePageActionType::Defaults)
        return;
    // The level is the board's, not a setting of the page: defaults leave it.
    Tesk::RfOutputBoardIoParams defaults;
    // showParams overwrites m_outputLevel with the level it is given, so the present one is passed
    // through.
    defaults.setOutputLevel(m_outputLevel);
    showParams(defaults);
}

void RfOutputBoardPage::actionDone(DeviceAction* action)
{
    boardPageActionDone<Tesk::RfOutputBoardAction>(*this, action);
}

}  // namespace TeskUi
