/*
 * Builds and fills a read-only panel that shows how an input port is receiving. showState picks
 * the picture from the reception flag, then either fills the protocol, packet and bitrate fields
 * or blanks them through clearFields. Both bitrates pass through showBox, which turns zero into a
 * blank box. The pictures come from setPixmaps, so that has to run before showState for one to
 * appear.
 */
#include "streamer/pages/receiving_status_widget.h"

#include <QGridLayout>

#include <limits>

#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "output/streaming_protocol.h"

namespace ReceivingUi {

namespace {

LocalizedSpinBox* bitrateBox(QWidget* parent)
{
    auto* box = new LocalizedSpinBox(parent);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without this range a spin box's small default maximum would cut bitrates down.
    box->setRange(0, std::numeric_limits<int>::max());
    return box;
}

// An empty text stands for "no value": the special-value text at the minimum.
void clearBox(LocalizedSpinBox* box)
{
    box->setSpecialValueText(QStringLiteral(" "));
    box->setValue(0);
}

// Zero counts as no value and is blanked. Values above the int maximum are capped, so 3000000000
// shows as 2147483647 instead of turning negative.
void showBox(LocalizedSpinBox* box, uint value)
{
    if (value == 0) {
        clearBox(box);
        return;
    }
    box->setValue(int(qMin<uint>(value, uint(std::numeric_limits<int>::max()))));
}

}  // namespace

ReceivingStatusWidget::ReceivingStatusWidget(QWidget* parent)
    : QWidget(parent),
      m_receptionLabel(new tlabel(this)),
      m_picture(new tlabel(this)),
      m_protoLabel(new tlabel(this)),
      m_proto(new tline_edit(this)),
      m_avgLabel(new tlabel(this)),
      m_avg(bitrateBox(this)),
      m_maxLabel(new tlabel(this)),
      m_max(bitrateBox(this)),
      m_ppfLabel(new tlabel(this)),
      m_ppf(new tline_edit(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_receptionLabel, 0, 0);
    grid->addWidget(m_picture, 0, 1);
    grid->addWidget(m_protoLabel, 1, 0);
    grid->addWidget(m_proto, 1, 1);
    grid->addWidget(m_avgLabel, 2, 0);
    grid->addWidget(m_avg, 2, 1);
    grid->addWidget(m_maxLabel, 3, 0);
    grid->addWidget(m_max, 3, 1);
    grid->addWidget(m_ppfLabel, 4, 0);
    grid->addWidget(m_ppf, 4, 1);
    m_proto->setReadOnly(true);
    m_ppf->setReadOnly(true);
    relang();
    clear();
}

void ReceivingStatusWidget::setPixmaps(const QPixmap& receiving, const QPixmap& notReceiving)
{
    m_receiving = receiving;
    m_notReceiving = notReceiving;
    // The label keeps this size while it is blank, so the grid does not move when a picture comes
    // or goes.
    m_picture->setFixedSize(notReceiving.size());
}

void ReceivingStatusWidget::showState(const Receiving::ReceivingState& state)
{
    m_picture->setPixmap(state.receives() ? m_receiving : m_notReceiving);
    // An incomplete state can still have chosen the receiving picture above, but its fields are
    // blanked so that values of an earlier state do not linger.
    if (!state.isComplete() || !state.receives()) {
        clearFields();
        return;
    }
    m_proto->setText(Streaming::StreamingProtocol::displayName(state.protocol.id()));
    m_ppf->setText(QString::number(state.packetsPerFrame.value()));
    showBox(m_avg, state.avgBitrate.value());
    showBox(m_max, state.maxBitrate.value());
}

void ReceivingStatusWidget::clearFields()
{
    m_proto->clear();
    m_ppf->clear();
    clearBox(m_avg);
    clearBox(m_max);
}

// Drops the picture as well, unlike clearFields, which showState calls after setting one.
void ReceivingStatusWidget::clear()
{
    m_picture->clear();
    clearFields();
}

void ReceivingStatusWidget::relang()
{
    m_receptionLabel->setText(tr("Приём вещания"));
    m_protoLabel->setText(Streaming::StreamingParams::fieldName(Streaming::StreamingParams::Proto));
    m_avgLabel->setText(QCoreApplication::translate("IoParamStr", "Средний битрейт, бит/с"));
    m_maxLabel->setText(QCoreApplication::translate("IoParamStr", "Максимальный битрейт, бит/с"));
    m_ppfLabel->setText(Streaming::StreamingParams::fieldName(Streaming::StreamingParams::PacketsInFrame));
}

}  // namespace ReceivingUi
