/*
 * Shows a tuner's parameter set in controls and reads it back, in a short form and a long form
 * that adds the DiSEqC port. The shared base builds the controls and converts between them and
 * TunerParams; the derived classes keep a baseline set and decide what counts as changed. A
 * control's signal runs checkChanged, which reads the controls through params(), compares the
 * result with the baseline and emits changed. Reading can throw a GuiException when a choice is
 * missing, so the comparing code catches it, while other callers of params() must handle it.
 */
#include "oem/pages/tuner_settings_widgets.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/exception.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/pages/range_text.h"

namespace TunerOemUi {

namespace {

}  // namespace

// The radio buttons and the tone box take m_lnbGroup as parent, so the class must declare it
// before them: members are initialised in declaration order, whatever the order of this list.
TunerSettingsWidgetBase::TunerSettingsWidgetBase(bool withDiseqc, QWidget* parent)
    : QWidget(parent),
      m_freqLabel(new tlabel(this)),
      m_freqSpin(new QDoubleSpinBox(this)),
      m_freqRange(new tlabel(this)),
      m_symbLabel(new tlabel(this)),
      m_symbSpin(new tspinbox(this)),
      m_symbRange(new tlabel(this)),
      m_lnbGroup(new tgroupbox(this)),
      m_powerGroup(new tbuttongroup(this)),
      m_vertical(new tradiobutton(m_lnbGroup)),
      m_horizontal(new tradiobutton(m_lnbGroup)),
      m_tone(new tcheckbox(m_lnbGroup))
{
    m_freqSpin->setDecimals(3);
    m_freqSpin->setSingleStep(0.001);
    // Both spin boxes stay disabled until a range is applied; applyFrequencyRange and
    // applySymbolRateRange enable them.
    m_freqSpin->setEnabled(false);
    m_symbSpin->setEnabled(false);
    m_freqLabel->setBuddy(m_freqSpin);
    m_symbLabel->setBuddy(m_symbSpin);
    m_lnbGroup->setCheckable(true);
    m_lnbGroup->setChecked(false);
    m_lnbGroup->setObjectName(QStringLiteral("lnb_power"));
    m_powerGroup->addButton(m_vertical, TunerOem::LnbPower::Vertical);
    m_powerGroup->addButton(m_horizontal, TunerOem::LnbPower::Horizontal);
    m_vertical->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_freqLabel, 0, 0);
    grid->addWidget(m_freqSpin, 0, 1);
    grid->addWidget(m_freqRange, 0, 2);
    grid->addWidget(m_symbLabel, 1, 0);
    grid->addWidget(m_symbSpin, 1, 1);
    grid->addWidget(m_symbRange, 1, 2);
    grid->addWidget(m_lnbGroup, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto* inner = new QVBoxLayout(m_lnbGroup);
    auto* power = new QHBoxLayout;
    power->addWidget(m_vertical);
    power->addWidget(m_horizontal);
    power->addStretch(1);
    inner->addLayout(power);
    inner->addWidget(m_tone);
    if (withDiseqc) {
        m_diseqcGroup = new tbuttongroup(this);
        m_diseqcLabel = new tlabel(m_lnbGroup);
        auto* ports = new QHBoxLayout;
        ports->addWidget(m_diseqcLabel);
        for (int port = 1; port <= 4; ++port) {
            // Ports have ids 1 to 4 and letters from A, so port 3 gives 'A' + 3 - 1, which is C.
            auto* b = new tradiobutton(QString(QLatin1Char(char('A' + port - 1))), m_lnbGroup);
            m_diseqcGroup->addButton(b, port);
            m_ports.append(b);
            ports->addWidget(b);
        }
        ports->addStretch(1);
        m_ports.first()->setChecked(true);
        inner->addLayout(ports);
        connect(m_diseqcGroup, &QButtonGroup::idClicked, this, [this] { checkChanged(); });
    }

    // Connected only after the starting states are set. Unchecking the LNB group above emits
    // toggled, and checkChanged belongs to the derived classes, which do not exist yet while this
    // constructor runs.
    connect(m_freqSpin, &QAbstractSpinBox::editingFinished, this, [this] { checkChanged(); });
    connect(m_symbSpin, &QAbstractSpinBox::editingFinished, this, [this] { checkChanged(); });
    connect(m_lnbGroup, &QGroupBox::toggled, this, [this] { checkChanged(); });
    connect(m_tone, &QCheckBox::toggled, this, [this] { checkChanged(); });
    connect(m_powerGroup, &QButtonGroup::idClicked, this, [this] { checkChanged(); });
    relang();
}

void TunerSettingsWidgetBase::relang()
{
    m_freqLabel->setText(
        QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Frequency, MHz"));
    m_symbLabel->setText(
        QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Symbol rate, kSymbol/s"));
    m_lnbGroup->setTitle(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "LNB Power"));
    m_vertical->setText(
        QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Vertical (13V)"));
    m_horizontal->setText(
        QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Horizontal (18V)"));
    m_tone->setText(QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "22kHz Tone"));
    if (m_diseqcLabel)
        m_diseqcLabel->setText(
            QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "DiSEqC"));
}

int TunerSettingsWidgetBase::lnbPowerFromControls(bool lnbShown) const
{
    // A group that is hidden or unchecked means Off, whatever radio button is still selected
    // inside it.
    if (!lnbShown || !m_lnbGroup->isChecked())
        return TunerOem::LnbPower::Off;
    if (m_vertical->isChecked())
        return TunerOem::LnbPower::Vertical;
    if (m_horizontal->isChecked())
        return TunerOem::LnbPower::Horizontal;
    throw GuiException(
        QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Выберите тип питания LNB!"), m_vertical);
}

TunerOem::TunerParams TunerSettingsWidgetBase::controlsParams(bool lnbShown) const
{
    TunerOem::TunerParams p;
    const double mhz = m_freqSpin->value();
    // Adding 0.5 rounds to the nearest kHz: 1234.567 MHz may come out just under 1234567 after the
    // multiplication, and plain truncation would lose one kHz. Zero and below are cut off first
    // because converting a negative double to unsigned is undefined.
    const uint kHz = mhz <= 0 ? 0u : uint(mhz * 1000.0 + 0.5);
    // A frequency TunerFrequency does not accept is replaced by its default value, without an
    // error.
    p.setFrequency(TunerOem::TunerFrequency::inRange(kHz) ? kHz
                                                          : TunerOem::TunerFrequency::defaultValue());
    p.setSymbolRate(m_symbSpin->value());
    p.setLnbPower(lnbPowerFromControls(lnbShown));
    p.setLnbTone(m_tone->isChecked());
    return p;
}

void TunerSettingsWidgetBase::showParams(const TunerOem::TunerParams& p)
{
    // The spin box clamps to its range, so the range has to be applied before a set is shown, or
    // the value is cut to the old limits.
    m_freqSpin->setValue(p.frequency() / 1000.0);
    m_symbSpin->setValue(p.symbolRate());
    const int power = p.lnbPower();
    // A power value other than these two unchecks the group and leaves Vertical selected for the
    // next time it is switched on.
    const bool on = power == TunerOem::LnbPower::Vertical || power == TunerOem::LnbPower::Horizontal;
    m_lnbGroup->setChecked(on);
    (power == TunerOem::LnbPower::Horizontal ? m_horizontal : m_vertical)->setChecked(true);
    m_tone->setChecked(p.lnbTone());
    if (!m_ports.isEmpty()) {
        const int port = p.diseqc();
        // Ids start at 1 and the list at 0: port 3 picks entry 2, while 0 or 5 falls back to the
        // first port.
        m_ports.value(port >= 1 && port <= 4 ? port - 1 : 0)->setChecked(true);
    }
}

void TunerSettingsWidgetBase::applyFrequencyRange(const ValueRange& r)
{
    m_freqSpin->setRange(r.unsignedMinimum() / 1000.0, r.unsignedMaximum() / 1000.0);
    m_freqSpin->setEnabled(true);
    m_freqRange->setText(rangeText(r.unsignedMinimum(), r.unsignedMaximum(), r.bounds));
}

void TunerSettingsWidgetBase::applySymbolRateRange(const ValueRange& r)
{
    m_symbSpin->setRange(r.minimum, r.maximum);
    m_symbSpin->setEnabled(true);
    m_symbRange->setText(rangeText(r.minimum, r.maximum, r.bounds));
}

QList<QWidget*> TunerSettingsWidgetBase::controls() const
{
    // The long form blocks the signals of these widgets while it shows a set, so a new control
    // that leads to checkChanged belongs here. The button groups can be left out because idClicked
    // comes from clicks, not from setChecked.
    QList<QWidget*> all{m_freqSpin, m_symbSpin, m_lnbGroup, m_vertical, m_horizontal, m_tone};
    for (tradiobutton* b : m_ports)
        all.append(b);
    return all;
}

// ---- short ----

TunerShortSettingsWidget::TunerShortSettingsWidget(QWidget* parent)
    : TunerSettingsWidgetBase(false, parent)
{
    // The short form can edit the frequency at once, over TunerFrequency's full span; the symbol
    // rate waits for setSymbolRateRange.
    applyFrequencyRange({int(TunerOem::TunerFrequency::minimum()),
                         int(TunerOem::TunerFrequency::maximum()), ValueRange::Closed});
}

void TunerShortSettingsWidget::setParams(const TunerOem::TunerParams& p)
{
    // Filling the controls runs checkChanged for half-shown sets. Blocking this widget's own
    // signals hides those reports, and one report follows for the whole set.
    const bool blocked = blockSignals(true);
    showParams(p);
    blockSignals(blocked);
    // Compared with the previous baseline, so it must come before the assignment.
    Q_EMIT changed(p != m_baseline);
    m_baseline.assign(p);
}

TunerOem::TunerParams TunerShortSettingsWidget::params() const
{
    TunerOem::TunerParams p = controlsParams(true);
    // The modulator's tuner has one LNB input.
    p.setDiseqc(1);
    return p;
}

void TunerShortSettingsWidget::setFrequencyRange(const ValueRange& kHz) { applyFrequencyRange(kHz); }

void TunerShortSettingsWidget::setSymbolRateRange(const ValueRange& ksyms)
{
    applySymbolRateRange(ksyms);
}

void TunerShortSettingsWidget::checkChanged()
{
    try {
        const TunerOem::TunerParams p = params();
        Q_EMIT changed(p != m_baseline);
    } catch (const GuiException&) {
    }
}

// ---- long ----

TunerLongSettingsWidget::TunerLongSettingsWidget(QWidget* parent)
    : TunerSettingsWidgetBase(true, parent)
{
    // Makes the controls' starting state the baseline, so an untouched editor does not differ from
    // it.
    acceptCurrent();
}

void TunerLongSettingsWidget::setParams(const TunerOem::TunerParams& p)
{
    QList<bool> blocked;
    const QList<QWidget*> all = controls();
    // The controls are blocked here, not the widget, so checkChanged does not run at all and
    // cannot touch m_edited halfway. Each control's former blocking state is kept and restored by
    // position.
    for (QWidget* w : all)
        blocked << w->blockSignals(true);
    showParams(p);
    for (int i = 0; i < all.size(); ++i)
        all.at(i)->blockSignals(blocked.at(i));
    Q_EMIT changed(p != m_baseline);
    m_baseline.assign(p);
    m_edited = false;
}

TunerOem::TunerParams TunerLongSettingsWidget::params() const
{
    // A hidden group means the board feeds no LNB; a widget merely not on screen keeps its
    // supply.
    TunerOem::TunerParams p = controlsParams(!m_lnbHidden);
    // checkedId() is -1 when no port is selected, which the range test turns into an error
    // pointing at the first port.
    const int port = m_diseqcGroup->checkedId();
    if (port < 1 || port > 4)
        throw GuiException(
            QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Выберите канал DiSEqC!"),
                           m_ports.first());
    p.setDiseqc(port);
    // No LO editor: the LO of the set last shown goes back, so a write keeps the board's.
    p.setLoFrequency(m_baseline.loFrequency());
    return p;
}

void TunerLongSettingsWidget::setFrequencyRange(const ValueRange& kHz)
{
    const bool blocked = m_freqSpin->blockSignals(true);
    applyFrequencyRange(kHz);
    m_freqSpin->blockSignals(blocked);
    // A narrower range can clamp the shown value. Taking the controls as the new baseline keeps
    // that from counting as an edit, but it also accepts an edit pending at that moment, and no
    // changed signal is sent.
    acceptCurrent();
    m_freqRangeValue = kHz;
}

void TunerLongSettingsWidget::setSymbolRateRange(const ValueRange& ksyms)
{
    const bool blocked = m_symbSpin->blockSignals(true);
    applySymbolRateRange(ksyms);
    m_symbSpin->blockSignals(blocked);
    acceptCurrent();
    m_symbRangeValue = ksyms;
}

void TunerLongSettingsWidget::setLnbPowerHidden(bool hide)
{
    if (hide == m_lnbHidden)
        return;
    m_lnbGroup->setVisible(!hide);
    m_lnbHidden = hide;
}

void TunerLongSettingsWidget::acceptCurrent()
{
    try {
        // params() takes the LO from the present baseline, so the LO survives this assignment. If
        // it throws, the baseline and m_edited both stay as they were.
        m_baseline.assign(params());
        m_edited = false;
    } catch (const GuiException&) {
    }
}

void TunerLongSettingsWidget::checkChanged()
{
    try {
        m_edited = params() != m_baseline;
    } catch (const GuiException&) {
        // An incomplete choice counts as an edit, since it cannot equal the baseline; the message
        // for it appears when params() is next called for a write.
        m_edited = true;
    }
    Q_EMIT changed(m_edited);
}

}  // namespace TunerOemUi
