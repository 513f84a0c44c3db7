/*
 * Shows a device's pages as tabs, each with its row of action buttons, and steers their life from
 * creation to leaving. The constructor builds and loads the pages under the device lock, then
 * polls them with the lock released. A button's trigger goes through a signal mapper to the page's
 * handleAction. A shared busy flag, set during construction and again after an agreed leave, keeps
 * tab changes from calling the pages' enter and leave hooks.
 */
#include "device/widgets/device_prop_widget.h"

#include <QScrollArea>
#include <QSignalMapper>
#include <QVBoxLayout>

#include "device/widgets/device_page.h"
#include "device/model/device.h"
#include "gui_base/button_row_layout.h"
#include "gui_base/tpushbutton.h"

namespace {

// The type given for a trigger that does not come from a page action.
constexpr int kForeignActionType = 2;

}  // namespace

// ---- DevicePropertyPage ----

DevicePropertyPage::DevicePropertyPage(DevicePage* page, QWidget* parent)
    : twidget(parent), m_page(page), m_mapper(new QSignalMapper(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A page laid out for the window's minimum size still scrolls rather than cut its texts
    // when a larger font or a longer translation does not fit.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the page, so the page is deleted together with its tab.
    scroll->setWidget(page);
    // The tab's own background, as without the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    layout->addWidget(scroll);
    const QList<DevicePageAction*> actions = page->pageActions();
    if (!actions.isEmpty()) {
        // Left actions at the left edge, the others at the right; a narrow page wraps the row.
        auto* row = new ButtonRowLayout;
        auto addButton = [&](DevicePageAction* action) {
            auto* button = new tpushbutton(false, this);
            button->set_action(action);
            button->setAutoDefault(true);
            button->setIconSize(QSize(16, 16));
            row->addWidget(button, !action->isLeft());
            connect(action, &QAction::triggered, m_mapper, qOverload<>(&QSignalMapper::map));
            // Each action is mapped to itself, so onAction receives the very action that was
            // triggered and can read its type.
            m_mapper->setMapping(action, action);
        };
        // Two passes put the left actions first and keep the page's own order within each group.
        for (bool left : {true, false})
            for (DevicePageAction* action : actions)
                if (action->isLeft() == left)
                    addButton(action);
        layout->addLayout(row);
    }
    connect(m_mapper, &QSignalMapper::mappedObject, this, &DevicePropertyPage::onAction);
}

bool DevicePropertyPage::canLeave()
{
    return m_page->canLeave();
}

void DevicePropertyPage::onAction(QObject* object)
{
    if (auto* action = qobject_cast<DevicePageAction*>(object))
        m_page->handleAction(action->type(), action);
    else
        m_page->handleAction(kForeignActionType, object);
}

// ---- DevicePropWidget ----

struct DevicePropWidget::State
{
    DevicePropertyPage* current = nullptr;
    bool busy = false;
};

DevicePropWidget::DevicePropWidget(Device* device, bool flag, QWidget* parent)
    : ttabwidget(parent), m_device(device), m_flag(flag), m_state(new State)
{
    m_state->busy = true;
    QList<DevicePage*> pages;
    if (m_device) {
        // Held while the pages are created and filled from the model, and released before the
        // polls run actions on the device.
        m_device->lock();
        pages = m_device->createPages(this);
        const QString activeKey = m_device->activePage();
        int selected = -1;
        for (DevicePage* page : std::as_const(pages)) {
            if (!page)
                continue;
            auto* tab = new DevicePropertyPage(page, this);
            page->relang();
            const int index = addTab(tab, page->title());
            page->loadFromModel();
            // Filling the fields may have marked the page as changed, though the user has edited
            // nothing.
            page->setChanged(false);
            if (selected < 0 && !activeKey.isEmpty() && activeKey == QLatin1String(page->key()))
                selected = index;
        }
        if (count() > 0) {
            setCurrentIndex(selected >= 0 ? selected : 0);
            // currentChanged is not connected yet, so the first page has to be entered by hand.
            if (DevicePage* page = currentPage())
                page->onEnter();
        }
        m_device->unlock();
    }
    m_state->current = qobject_cast<DevicePropertyPage*>(currentWidget());

    // A failed poll stops the polls of the following pages.
    for (int i = 0; i < count(); ++i) {
        DevicePage* page = pageAt(i);
        const bool ok = page->autoPoll();
        page->setChanged(false);
        if (!ok)
            break;
    }
    // Connected only after the build and the polls, so adding and selecting tabs above does not
    // reach onCurrentChange.
    connect(this, &QTabWidget::currentChanged, this, &DevicePropWidget::onCurrentChange);
    m_state->busy = false;
}

DevicePropWidget::~DevicePropWidget()
{
    delete m_state;
}

DevicePage* DevicePropWidget::pageAt(int index) const
{
    auto* tab = qobject_cast<DevicePropertyPage*>(widget(index));
    return tab ? tab->page() : nullptr;
}

DevicePage* DevicePropWidget::currentPage() const
{
    return pageAt(currentIndex());
}

bool DevicePropWidget::isBusy() const
{
    return m_state->busy;
}

void DevicePropWidget::relang()
{
    for (int i = 0; i < count(); ++i) {
        if (DevicePage* page = pageAt(i)) {
            page->relang();
            setTabText(i, page->title());
        }
    }
}

DevicePage* DevicePropWidget::findPage(const char* key) const
{
    if (!key)
        return nullptr;
    for (int i = 0; i < count(); ++i) {
        DevicePage* page = pageAt(i);
        const char* pageKey = page ? page->key() : nullptr;
        if (pageKey && qstrcmp(pageKey, key) == 0)
            return page;
    }
    return nullptr;
}

void DevicePropWidget::onCurrentChange(int index)
{
    if (m_state->busy)
        return;
    // The signal gives only the new index, so the page being left comes from the stored state.
    // Switching tabs calls onLeave without asking about unsaved edits; that question belongs to
    // canLeave.
    if (m_state->current)
        m_state->current->page()->onLeave();
    auto* tab = qobject_cast<DevicePropertyPage*>(widget(index));
    if (tab)
        tab->page()->onEnter();
    m_state->current = tab;
}

bool DevicePropWidget::canLeave()
{
    auto* current = qobject_cast<DevicePropertyPage*>(currentWidget());
    // The current page is asked even when unchanged, because its canLeave also runs onLeave.
    if (current && !current->canLeave())
        return false;
    for (int i = 0; i < count(); ++i) {
        auto* tab = qobject_cast<DevicePropertyPage*>(widget(i));
        if (!tab || tab == current || !tab->page()->isChanged())
            continue;
        // The tab is brought to the front first, so the user sees which page the question is
        // about.
        setCurrentIndex(i);
        if (!tab->canLeave())
            return false;
    }
    if (m_device && m_device->hardwareType() != 0) {
        // Taken after the questions, so if another changed page was brought forward, that one is
        // remembered.
        if (DevicePage* page = currentPage())
            m_device->setActivePage(QString::fromUtf8(page->key()));
    }
    // Pages store to the model only once all of them have agreed; a refusal above returns before
    // this.
    for (int i = 0; i < count(); ++i)
        if (DevicePage* page = pageAt(i))
            page->storeToModel();
    // Stays set from here on, so later tab changes no longer call page hooks.
    m_state->busy = true;
    return true;
}
