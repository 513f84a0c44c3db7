/*
 * Shows the property pages of one device at a time, or a short text when there is none, in a
 * stacked layout. setDevice first asks the present pages and can be refused, while dropDevice
 * swaps at once. Both end in replaceDevice, which rebuilds the pages and emits deviceChanged.
 */
#include "app/devices/device_view.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "device/widgets/device_prop_widget.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kMinimumSide = 350;

}  // namespace

NoDevWidget::NoDevWidget(QWidget* parent) : QWidget(parent), m_label(new tlabel(this))
{
    auto* layout = new QVBoxLayout(this);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    relang();
}

void NoDevWidget::relang()
{
    m_label->setText(tr("Ничего не выделено"));
}

DeviceView::DeviceView(QWidget* parent)
    : QWidget(parent), m_layout(new QStackedLayout(this)), m_noDev(new NoDevWidget(this))
{
    setMinimumWidth(kMinimumSide);
    m_layout->addWidget(m_noDev);
    relang();
}

DeviceView::~DeviceView()
{
    delete m_propWidget;
}

QSize DeviceView::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(kMinimumSide, kMinimumSide));
}

void DeviceView::relang()
{
    // The hidden widget too: it is shown again without a language switch.
    m_noDev->relang();
    // An open property widget is already the current page, so only the empty state selects its
    // page again.
    if (m_propWidget) {
        m_propWidget->relang();
        return;
    }
    m_layout->setCurrentWidget(m_noDev);
}

bool DeviceView::canLeave()
{
    return m_propWidget ? m_propWidget->canLeave() : true;
}

bool DeviceView::setDevice(Device* device)
{
    if (device == m_device)
        return true;
    if (m_device && m_propWidget && !m_propWidget->canLeave())
        return false;
    replaceDevice(device);
    return true;
}

void DeviceView::dropDevice(const Device* device)
{
    // Null is ruled out first: with nothing shown it would equal m_device and emit a needless
    // deviceChanged.
    if (device && device == m_device)
        replaceDevice(nullptr);
}

void DeviceView::replaceDevice(Device* device)
{
    if (m_propWidget) {
        m_layout->removeWidget(m_propWidget);
        // Deleted before m_device changes, so the old pages go while m_device still names their
        // device.
        delete m_propWidget;
        m_propWidget = nullptr;
    }
    m_device = device;
    if (device) {
        m_propWidget = new DevicePropWidget(device, true, nullptr);
        m_layout->addWidget(m_propWidget);
        m_layout->setCurrentWidget(m_propWidget);
    } else {
        m_layout->setCurrentWidget(m_noDev);
    }
    // Emitted last, so receivers already find the new device and page in place.
    emit deviceChanged(device);
}
