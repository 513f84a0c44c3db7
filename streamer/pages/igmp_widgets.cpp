/*
 * Edits the IGMP querier settings of a port. The interval and response boxes hold a one-byte code
 * while version 3 is chosen and the plain value otherwise, and convert on the way to and from
 * text. A change of version reaches both boxes through verChanged, where they re-encode what they
 * show, and then the labels are rebuilt from the new limits. setParams() and params() move a whole
 * parameter set in and out.
 */
#include "streamer/pages/igmp_widgets.h"

#include <QGridLayout>
#include <QLineEdit>

#include "core/exception.h"
#include "gui_base/tcombobox.h"

namespace {

// Leaves *out untouched when the text is no number, so callers give it a start value. A minus sign
// or a number too large for uint also fails.
bool decimal(const QString& text, uint* out)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 10);
    if (ok && out)
        *out = v;
    return ok;
}

}  // namespace

// ---- IgmpSpinBox ----

IgmpSpinBox::IgmpSpinBox(QWidget* parent) : tspinbox(parent)
{
    setRange(1, 255);
}

uint IgmpSpinBox::displayedMinimum() const
{
    return decoded(uint(minimum()));
}

uint IgmpSpinBox::displayedMaximum() const
{
    // Under version 3 the raw maximum of 255 is a code and stands for 31744.
    return decoded(uint(maximum()));
}

int IgmpSpinBox::encoded(uint value) const
{
    // Rounds up first, because not every value has a code: in the IGMPv3 coding 130 becomes 136,
    // which is code 129.
    return m_version == 3 ? int(igmpValueToCode(igmpRoundUp(value, 3), 3)) : int(value);
}

QString IgmpSpinBox::textFromValue(int value) const
{
    return QString::number(qulonglong(decoded(uint(value))) * scale());
}

int IgmpSpinBox::valueFromText(const QString& text) const
{
    uint x = 0;
    decimal(text, &x);
    // The division drops what is less than one unit: with scale 100, 250 becomes 2 and is then
    // shown as 200.
    return encoded(x / scale());
}

QValidator::State IgmpSpinBox::validate(QString& text, int&) const
{
    if (text.trimmed().isEmpty())
        return QValidator::Intermediate;
    uint x = 0;
    if (!decimal(text, &x))
        return QValidator::Invalid;
    // Too small is still Intermediate, since more digits can raise it: with a minimum of 100, "1"
    // may become "150". Too large cannot be mended by typing on, so it is refused.
    if (x < displayedMinimum())
        return QValidator::Intermediate;
    if (x > displayedMaximum())
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

void IgmpSpinBox::setIgmpVersion(int version)
{
    // Decoded before m_version changes, because the same stored number means something else under
    // the new version.
    const uint shown = decodedValue();
    m_version = version;
    // The range has to change before the value is set: going from version 3 to 2 with 31744 shown,
    // the old limit of 255 would cut it. A box that keeps 1-255 does cut larger values to 255.
    versionChanged(version);
    QSpinBox::setValue(m_version == 3 ? encoded(shown) : int(shown));
    // The text follows the version even where the value stays the same.
    lineEdit()->setText(textFromValue(QSpinBox::value()));
}

void IgmpSpinBox::setValue(uint value)
{
    // Takes the plain value, while QSpinBox::setValue() takes the box's own form, which is a code
    // under version 3.
    const uint up = igmpRoundUp(value, m_version);
    QSpinBox::setValue(m_version == 3 ? int(igmpValueToCode(up, 3)) : int(up));
}

void IgmpSpinBox2::versionChanged(int version)
{
    setRange(1, version == 3 ? 255 : int(kIgmpMaxCodeValue));
}

ScaledIgmpSpinBox::ScaledIgmpSpinBox(int scale, QWidget* parent)
    : IgmpSpinBox(parent), m_scale(uint(qMax(scale, 1)))
{
}

// ---- IgmpQuerierWidget ----

IgmpQuerierWidget::IgmpQuerierWidget(QWidget* parent)
    : tgroupbox(parent),
      m_version(new tcombobox(this)),
      m_robustness(new tspinbox(this)),
      m_interval(new IgmpSpinBox2(this)),
      m_response(new ScaledIgmpSpinBox(100, this)),
      m_versionLabel(new tlabel(this)),
      m_robustnessLabel(new tlabel(this)),
      m_intervalLabel(new tlabel(this)),
      m_responseLabel(new tlabel(this))
{
    setCheckable(true);
    setChecked(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_versionLabel, 0, 0);
    grid->addWidget(m_version, 0, 1);
    grid->addWidget(m_robustnessLabel, 1, 0);
    grid->addWidget(m_robustness, 1, 1);
    grid->addWidget(m_intervalLabel, 2, 0);
    grid->addWidget(m_interval, 2, 1);
    grid->addWidget(m_responseLabel, 3, 0);
    grid->addWidget(m_response, 3, 1);
    m_versionLabel->setBuddy(m_version);
    m_robustnessLabel->setBuddy(m_robustness);
    m_intervalLabel->setBuddy(m_interval);
    m_responseLabel->setBuddy(m_response);

    m_version->addItem(QStringLiteral("IGMPv1"), 1);
    m_version->addItem(QStringLiteral("IGMPv2"), 2);
    m_version->addItem(QStringLiteral("IGMPv3"), 3);
    m_version->setCurrentIndex(1);
    m_robustness->setRange(int(IgmpRobustness::minimum()), int(IgmpRobustness::maximum()));
    m_robustness->setValue(int(IgmpRobustness::defaultValue()));
    m_interval->setIgmpVersion(2);
    m_interval->setValue(125u);
    m_response->setValue(100u);

    // Connected after the starting values are set, so those raise no changed().
    connect(this, &QGroupBox::toggled, this, [this] { emit changed(); });
    connect(m_version, &QComboBox::currentIndexChanged, this, [this] { emit changed(); });
    connect(m_version, &QComboBox::currentIndexChanged, this, &IgmpQuerierWidget::onVerChange);
    for (QSpinBox* box : {static_cast<QSpinBox*>(m_robustness), static_cast<QSpinBox*>(m_interval),
                          static_cast<QSpinBox*>(m_response)})
        connect(box, &QSpinBox::valueChanged, this, [this] { emit changed(); });
    connect(this, &IgmpQuerierWidget::verChanged, m_interval, &IgmpSpinBox::setIgmpVersion);
    connect(this, &IgmpQuerierWidget::verChanged, m_response, &IgmpSpinBox::setIgmpVersion);
    relang();
}

void IgmpQuerierWidget::onVerChange(int index)
{
    // The boxes are connected directly and have switched when emit returns, so the labels below
    // read the new limits. No selection sends version 0, which the boxes treat as plain values,
    // like 1 and 2.
    emit verChanged(index < 0 ? 0 : m_version->itemData(index).toInt());
    m_intervalLabel->setText(intervalLabelText());
    m_responseLabel->setText(responseLabelText());
}

QString IgmpQuerierWidget::intervalLabelText() const
{
    return tr("Интервал опроса, сек (%1-%2)")
        .arg(m_interval->displayedMinimum())
        .arg(m_interval->displayedMaximum());
}

QString IgmpQuerierWidget::responseLabelText() const
{
    return tr("Макс. время ответа, мсек (%1-%2)")
        .arg(m_response->displayedMinimum())
        .arg(m_response->displayedMaximum());
}

void IgmpQuerierWidget::relang()
{
    setTitle(tr("IGMP Querier"));
    m_versionLabel->setText(tr("Версия IGMP"));
    m_robustnessLabel->setText(
        tr("Robustness (%1-%2)").arg(IgmpRobustness::minimum()).arg(IgmpRobustness::maximum()));
    onVerChange(m_version->currentIndex());
}

void IgmpQuerierWidget::setParams(const IgmpQuerierParams& params)
{
    // The version goes first, because the two boxes encode the values below by it. An unknown
    // version gives index -1, and params() then throws.
    m_version->setCurrentIndex(m_version->findData(params.version()));
    m_robustness->setValue(int(params.robustness()));
    m_interval->setValue(params.interval());
    // The box counts in units of 100 ms: 1050 goes in as 10 and comes back from params() as 1000.
    m_response->setValue(params.maxResponse() / 100);
    setChecked(params.querier());
}

IgmpQuerierParams IgmpQuerierWidget::params() const
{
    if (m_version->currentIndex() < 0)
        throw GuiException(tr("Выберите версию IGMP!"), m_version);
    IgmpQuerierParams out;
    out.setQuerier(isChecked());
    const int version = m_version->currentData().toInt();
    // A version or robustness outside its range is replaced by the default instead of being
    // reported.
    out.setVersion(IgmpVersion::inRange(version) ? version : IgmpVersion::defaultValue());
    const uint rob = uint(m_robustness->value());
    out.setRobustness(IgmpRobustness::inRange(rob) ? rob : IgmpRobustness::defaultValue());
    out.setInterval(m_interval->decodedValue());
    out.setMaxResponse(m_response->decodedValue() * 100);
    return out;
}
