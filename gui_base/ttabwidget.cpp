/*
 * Lets a tab change be refused. The bar has already moved when currentChanged arrives, so its
 * helper moves it back, asks the query object with the data of the old and new tabs, and moves it
 * forward on a yes. The tab widget makes itself that query object: while enabled, its own page
 * slots are taken off the bar's signal and hung on the helper's signal, which query_change emits.
 * Enabling and disabling must therefore swap the same slots both ways.
 */
#include "gui_base/ttabwidget.h"

#include <QByteArray>
#include <QList>
#include <QMetaMethod>

ttabbar_impl::ttabbar_impl(ttabbar* bar) : QObject(bar), bar(bar)
{
    connect(bar, &QTabBar::currentChanged, this, &ttabbar_impl::on_current_query_change);
}

void ttabbar_impl::on_current_query_change(int index)
{
    if (!enabled)
        return;
    // The tab changes below must not come back here.
    disconnect(bar, &QTabBar::currentChanged, this, &ttabbar_impl::on_current_query_change);

    const int previous = bar->index_of_data(current_data);
    // The question is put with the old tab showing. With tabs A and B and a click on B, the bar
    // returns to A, query_change(A, B) runs, and a no leaves A current.
    if (previous >= 0)
        bar->setCurrentIndex(previous);

    const QVariant new_data = index >= 0 ? bar->tabData(index) : QVariant();
    ttabbar_query* asked = query ? query : static_cast<ttabbar_query*>(bar);
    if (asked->query_change(current_data, new_data)) {
        current_data = new_data;
        bar->setCurrentIndex(index);
    }

    connect(bar, &QTabBar::currentChanged, this, &ttabbar_impl::on_current_query_change);
}

ttabbar::ttabbar(QWidget* parent) : QTabBar(parent), m_impl(new ttabbar_impl(this)) {}

int ttabbar::index_of_data(const QVariant& data) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabData(i) == data)
            return i;
    }
    return -1;
}

void ttabbar::set_change_query(ttabbar_query* query)
{
    m_impl->query = query;
}

void ttabbar::set_change_query_enabled(bool enabled)
{
    const int current = currentIndex();
    // Taken before the query goes live, so the first change has an old tab to name and return to.
    m_impl->current_data = current >= 0 ? tabData(current) : QVariant();
    m_impl->enabled = enabled;
}

bool ttabbar::change_query_enabled() const
{
    return m_impl->enabled;
}

bool ttabbar::query_change(const QVariant&, const QVariant&)
{
    return true;
}

ttabwidget_impl::ttabwidget_impl(ttabwidget* widget, ttabbar* bar) : QObject(widget), bar(bar), widget(widget) {}

namespace {

// Slots of the tab widget that listen to the bar's currentChanged(int), found once per process.
QList<QByteArray> g_page_slots;
// Set before the scan and kept even when it finds nothing, so the methods are walked once.
bool g_page_slots_found = false;

const char* const bar_current_changed = SIGNAL(currentChanged(int));
const char* const impl_change_page = SIGNAL(sgn_change_page(int));

} // namespace

ttabwidget::ttabwidget(QWidget* parent) : QTabWidget(parent)
{
    auto* bar = new ttabbar(this);
    m_impl = new ttabwidget_impl(this, bar);
    setTabBar(bar);
}

ttabwidget::~ttabwidget()
{
    // The bar is a child and outlives this destructor body; clearing its query pointer keeps it
    // from calling into a half-destroyed widget.
    set_change_query_enabled(false);
}

ttabbar* ttabwidget::ttab_bar() const
{
    return m_impl->bar;
}

bool ttabwidget::change_query_enabled() const
{
    return m_impl->enabled;
}

void ttabwidget::set_change_query_enabled(bool enabled)
{
    if (enabled == m_impl->enabled)
        return;
    ttabbar* bar = m_impl->bar;
    if (enabled) {
        if (!g_page_slots_found) {
            g_page_slots_found = true;
            const QMetaObject* meta = metaObject();
            for (int i = 0; i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() != QMetaMethod::Slot)
                    continue;
                // The leading 1 is what the SLOT() macro puts before a signature. A successful
                // disconnect both proves that the slot was connected and removes it, as the else
                // branch does for later widgets.
                const QByteArray signature = QByteArray("1") + method.methodSignature();
                if (QObject::disconnect(bar, bar_current_changed, this, signature.constData()))
                    g_page_slots.append(signature);
            }
        } else {
            for (const QByteArray& signature : std::as_const(g_page_slots))
                QObject::disconnect(bar, bar_current_changed, this, signature.constData());
        }
        for (const QByteArray& signature : std::as_const(g_page_slots))
            QObject::connect(m_impl, impl_change_page, this, signature.constData());
        bar->set_change_query(this);
        bar->set_change_query_enabled(true);
    } else {
        for (const QByteArray& signature : std::as_const(g_page_slots)) {
            QObject::disconnect(m_impl, impl_change_page, this, signature.constData());
            QObject::connect(bar, bar_current_changed, this, signature.constData());
        }
        bar->set_change_query(nullptr);
        bar->set_change_query_enabled(false);
    }
    m_impl->enabled = enabled;
}

bool ttabwidget::query_change(const QVariant&, const QVariant& new_data)
{
    // Pages switch here, before the bar itself moves to the new tab; data that matches no tab
    // gives -1.
    emit m_impl->sgn_change_page(m_impl->bar->index_of_data(new_data));
    return true;
}
