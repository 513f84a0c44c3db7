/*
 * Declares a dialog that keeps its own NetRemapParams record: setParams hands one in, the check
 * boxes, address fields and spin boxes stand for its parts, and params() gives the record back.
 */
#pragma once

#include "gui_base/tdialog.h"
#include "output/net_remap_params.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;
class tip_edit;
class tmac_edit;

namespace Remap {

// Chooses what network remapping assigns; the accepted values are in params().
class NetRemapDialog : public txdialog
{
    Q_OBJECT

public:
    explicit NetRemapDialog(QWidget* parent = nullptr);

    void setParams(const NetRemapParams& params);
    // The reference points into the dialog, so copy the record if it has to outlive the dialog.
    const NetRemapParams& params() const { return m_params; }

    QLayout* main_layout() override;

public slots:
    void accept() override;
    void changeMacChecked(bool checked);
    void makeMcastMac();

private:
    bool refuse(const QString& text, QWidget* widget);

    NetRemapParams m_params;
    QCheckBox* m_mac;
    tmac_edit* m_macEdit;
    QCheckBox* m_mcast;
    QCheckBox* m_ip;
    tip_edit* m_ipEdit;
    QRadioButton* m_ipKeep;
    QRadioButton* m_ipUp;
    QRadioButton* m_ipDown;
    QCheckBox* m_dst;
    QSpinBox* m_dstPort;
    QCheckBox* m_dstStepBox;
    QSpinBox* m_dstStep;
    QCheckBox* m_src;
    QSpinBox* m_srcPort;
    QCheckBox* m_srcStepBox;
    QSpinBox* m_srcStep;
    QRadioButton* m_conflicting;
    QRadioButton* m_all;
};

}  // namespace Remap
