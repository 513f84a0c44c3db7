#pragma once

#include <QPixmap>
#include <QWidget>

#include "streamer/receiving/receiving_status.h"

class LocalizedSpinBox;
class tlabel;
class tline_edit;

namespace ReceivingUi {

// An input port's reception: a picture, the protocol, both bitrates and the packets per frame.
class ReceivingStatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReceivingStatusWidget(QWidget* parent = nullptr);

    // The fields only for a complete state that receives; the picture by the protocol.
    void showState(const Receiving::ReceivingState& state);
    void setPixmaps(const QPixmap& receiving, const QPixmap& notReceiving);

public slots:
    void relang();
    void clear();

private:
    void clearFields();

    tlabel* m_receptionLabel;
    tlabel* m_picture;
    tlabel* m_protoLabel;
    tline_edit* m_proto;
    tlabel* m_avgLabel;
    LocalizedSpinBox* m_avg;
    tlabel* m_maxLabel;
    LocalizedSpinBox* m_max;
    tlabel* m_ppfLabel;
    tline_edit* m_ppf;
    QPixmap m_receiving;
    QPixmap m_notReceiving;
};

}  // namespace ReceivingUi
