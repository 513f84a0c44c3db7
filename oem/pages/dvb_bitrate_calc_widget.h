#pragma once

#include <QWidget>

#include "oem/modulation/modulation_params.h"

class tgroupbox;
class tlabel;
class tline_edit;

namespace ModulationUi {

// The read-only panel of useful and gross bitrate, symbol rate and bandwidths that the
// modulator pages keep beside their modulation settings.
class DvbBitrateCalcWidget : public QWidget
{
    Q_OBJECT
public:
    enum Row { GrossRow, NetRow, SymbolRateRow, OccupiedRow, AllocatedRow, RowCount };

    explicit DvbBitrateCalcWidget(QWidget* parent = nullptr);

    void calculate(const Modulation::ModulationParamsPtr& params);
    int modulation() const { return m_modulation; }

    tgroupbox* groupBox() const { return m_group; }
    tlabel* label(int row) const { return m_labels[row]; }
    tline_edit* field(int row) const { return m_fields[row]; }

public Q_SLOTS:
    void relang();
    void clear();

private:
    void fitToGroup();

    int m_modulation = 0;
    tgroupbox* m_group;
    tlabel* m_labels[RowCount];
    tline_edit* m_fields[RowCount];
};

}  // namespace ModulationUi
