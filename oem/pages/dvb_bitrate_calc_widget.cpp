/*
 * Shows the bitrate and bandwidth figures that follow from a set of modulation parameters, as a
 * grid of captions and read-only fields indexed by Row. calculate() stores the set's system, has
 * relang() caption the rows for it, blanks the fields and then fills them from the calculator for
 * that system. The stored system also lets a later relang() call pick the same captions again.
 */
#include "oem/pages/dvb_bitrate_calc_widget.h"
#include "device/params/dvb_modulation.h"

#include <QGridLayout>

#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "oem/modulation/dvb_bitrate_calc.h"

namespace ModulationUi {

namespace {


QString number(double value)
{
    return QString::number(value, 'f', 3);
}

}  // namespace

DvbBitrateCalcWidget::DvbBitrateCalcWidget(QWidget* parent)
    : QWidget(parent), m_group(new tgroupbox(this))
{
    // The group box is the only child, at the top-left corner; the widget follows its size.
    auto* grid = new QGridLayout(m_group);
    for (int row = 0; row < RowCount; ++row) {
        m_labels[row] = new tlabel(m_group);
        m_fields[row] = new tline_edit(m_group);
        m_fields[row]->setReadOnly(true);
        m_labels[row]->setBuddy(m_fields[row]);
        grid->addWidget(m_labels[row], row, 0);
        grid->addWidget(m_fields[row], row, 1);
    }
    grid->setColumnStretch(1, 1);
    m_group->move(0, 0);
    // No system is stored yet, so this first call captions just the gross and net rows.
    relang();
}

void DvbBitrateCalcWidget::relang()
{
    m_group->setTitle(tr("Калькулятор битрейтов"));
    // The figures' names stay in English in every language.
    m_labels[GrossRow]->setText(QStringLiteral("Brutto data rate, Mbit/s"));
    m_labels[NetRow]->setText(QStringLiteral("Netto data rate, Mbit/s"));
    // A system that sets no text here blanks the caption, so none survives from the system shown
    // before.
    QString symbol, occupied, allocated;
    if (m_modulation == dvb::Modulation::DvbS || m_modulation == dvb::Modulation::DvbS2) {
        symbol = QStringLiteral("Satellite bandwidth, MHz");
        occupied = QStringLiteral("Occupied bandwidth, MHz");
        allocated = QStringLiteral("Allocated bandwidth, MHz");
    } else if (m_modulation == dvb::Modulation::DvbT) {
        symbol = QStringLiteral("Symbol rate, Msym/s");
        occupied = QStringLiteral("RF bandwidth (ideal), MHz");
    }
    m_labels[SymbolRateRow]->setText(symbol);
    m_labels[OccupiedRow]->setText(occupied);
    m_labels[AllocatedRow]->setText(allocated);
    // New caption lengths change the size the group box needs.
    fitToGroup();
}

void DvbBitrateCalcWidget::clear()
{
    for (tline_edit* field : m_fields)
        field->clear();
}

void DvbBitrateCalcWidget::calculate(const Modulation::ModulationParamsPtr& params)
{
    m_modulation = params ? params->modulation() : 0;
    // Runs after m_modulation is stored, because the captions depend on it.
    relang();
    // Blanked ahead of the early returns below, so a null set or an unsupported system leaves no
    // old figures standing.
    clear();
    if (!params)
        return;
    Modulation::BitrateCalcResult r;
    switch (m_modulation) {
    case dvb::Modulation::DvbT:
        r = Modulation::calcDvbTBitrate(*params);
        // A mode the tables lack (4K) has no figures to show.
        if (r.symbolRate <= 0)
            return;
        break;
    case dvb::Modulation::DvbS:
        r = Modulation::calcDvbSBitrate(*params);
        break;
    case dvb::Modulation::DvbS2:
        r = Modulation::calcDvbS2Bitrate(*params);
        break;
    default:
        return;
    }
    m_fields[GrossRow]->setText(number(r.gross));
    m_fields[NetRow]->setText(number(r.net));
    m_fields[SymbolRateRow]->setText(number(r.symbolRate));
    m_fields[OccupiedRow]->setText(number(r.occupiedBandwidth));
    if (m_modulation != dvb::Modulation::DvbT)
        m_fields[AllocatedRow]->setText(number(r.allocatedBandwidth));
}

void DvbBitrateCalcWidget::fitToGroup()
{
    // No layout of this widget manages the group box, so it must be resized by hand.
    m_group->adjustSize();
    setMinimumSize(m_group->size());
}

}  // namespace ModulationUi
