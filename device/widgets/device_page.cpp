/*
 * Carries out what device pages have in common: their buttons, the changed flag, polling and the
 * questions asked before leaving. A button reaches handleAction, which either works inside the
 * page or gets an action from createAction and runs it on the device. After a success the device
 * takes the result first and the page's actionDone second. Automatic polls share that path, while
 * canLeave writes through writeToDevice, which adds its own question after a failure. The caller
 * of createAction owns the action and deletes it at the end, so an overriding page must not keep
 * the pointer.
 */
#include "device/widgets/device_page.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QVBoxLayout>

#include <atomic>

#include "core/device_error_text.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/ticon_store.h"

namespace {

using namespace DevicePageActionType;

constexpr const char* kLastUpdateKey = "last_update";
// Local time to the second, no zone.
constexpr const char* kLastUpdateFormat = "yyyy-MM-ddTHH:mm:ss";

// Internal error numbers of the page path.
constexpr int kNoActionError = 50976;
constexpr int kNotHandledError = 3964;
constexpr int kBaseCreateActionError = 6590;

// Not owned: a source has to be cleared before it is destroyed, or current() would call a dead
// object.
std::atomic<const DevicePagePolicy*> g_policySource{nullptr};

QString leaveQuestion()
{
    return QCoreApplication::translate(
        "DevicePage", "Настройки устройства были изменены.\nПопытаться сохранить настройки?");
}

QString failedWriteQuestion()
{
    return QCoreApplication::translate(
        "DevicePage",
        "Не удалось загрузить настройки в устройство.\nСохранить настройки в памяти программы?");
}

}  // namespace

void DevicePagePolicy::setSource(const DevicePagePolicy* source)
{
    g_policySource.store(source);
}

void DevicePagePolicy::clearSource(const DevicePagePolicy* source)
{
    // Exchanges only if this source is still the one set. If A was set and then B, clearing A
    // leaves B in place.
    g_policySource.compare_exchange_strong(source, nullptr);
}

const DevicePagePolicy* DevicePagePolicy::source()
{
    return g_policySource.load();
}

int DevicePagePolicy::current()
{
    // Loaded once, so the null test and the call see the same pointer even if the source changes
    // in between.
    const DevicePagePolicy* source = g_policySource.load();
    return source ? source->pagePolicy() : Once;
}

QString discardChangesQuestion()
{
    return QObject::tr("Все текущие изменения будут потеряны.\nВсё равно продолжить?");
}

// ---- DevicePageAction ----

DevicePageAction::DevicePageAction(int type, bool isLeft, bool secondFlag, QObject* parent)
    : taction(parent), m_type(type), m_isLeft(isLeft), m_secondFlag(secondFlag)
{
    setText(textForType(type));
    setIcon(iconForType(type));
}

void DevicePageAction::relang()
{
    setText(textForType(m_type));
}

QString DevicePageAction::textForType(int type)
{
    switch (type) {
    case Defaults:
        return QCoreApplication::translate("DevicePageAction", "По умолчанию");
    case Poll:
        return QCoreApplication::translate("DevicePageAction", "Опросить устройство");
    case Write:
        return QCoreApplication::translate("DevicePageAction", "Загрузить в устройство");
    case Reflash:
        return QCoreApplication::translate("DevicePageAction", "Перепрошить");
    // Types without a text here, such as Info, give an action with an empty caption.
    default:
        return {};
    }
}

QIcon DevicePageAction::iconForType(int type)
{
    // Numbers of the store's standard icons.
    int id = -1;
    switch (type) {
    case Defaults:
        id = 2;
        break;
    case Info:
        id = 7;
        break;
    case Poll:
        id = 3;
        break;
    case Write:
        id = 4;
        break;
    // Leaves before the store is asked, so it never receives the initial -1.
    default:
        return {};
    }
    return ticon_store::instance().std_icon(id);
}

// ---- DevicePage ----

DevicePage::DevicePage(Device* device, QWidget* parent)
    : twidget(parent), m_device(device), m_propWidget(qobject_cast<DevicePropWidget*>(parent))
{
}

DevicePage::~DevicePage()
{
    // addPageAction creates the actions without a parent, so nothing but this page deletes them.
    qDeleteAll(m_actions);
    m_actions.clear();
}

const char* DevicePage::key() const
{
    return "void_device_page";
}

QString DevicePage::title() const
{
    return tr("X");
}

void DevicePage::relang()
{
    for (DevicePageAction* action : std::as_const(m_actions))
        action->relang();
}

void DevicePage::setPageFlag(bool flag)
{
    m_pageFlag = flag;
}

void DevicePage::onLeave() {}

void DevicePage::onEnter() {}

void DevicePage::storeToModel() {}

void DevicePage::loadFromModel() {}

DeviceAction* DevicePage::createAction(int, QString* error, QWidget**)
{
    // A page with device actions must override this; the base can only refuse, with an internal
    // error text.
    if (error)
        *error = internalErrorText(kBaseCreateActionError);
    return nullptr;
}

void DevicePage::localAction(int) {}

void DevicePage::actionDone(DeviceAction*)
{
    if (m_changed)
        setChanged(false);
}

void DevicePage::actionFailed(DeviceAction*, int) {}

void DevicePage::setChanged(bool changed)
{
    // An unchanged value emits nothing, so repeated edits signal pageChanged once.
    if (changed == m_changed)
        return;
    m_changed = changed;
    emit pageChanged(changed);
}

DevicePageAction* DevicePage::addPageAction(int type, bool isLeft, bool secondFlag)
{
    auto* action = new DevicePageAction(type, isLeft, secondFlag, nullptr);
    m_actions.append(action);
    return action;
}

DevicePageAction* DevicePage::pageAction(int type) const
{
    for (DevicePageAction* action : m_actions)
        if (action->type() == type)
            return action;
    return nullptr;
}

DevicePage* DevicePage::findSiblingPage(const char* key) const
{
    // m_propWidget is set only when the page was constructed with a DevicePropWidget as parent. It
    // is remembered because the page later gets another parent inside its tab. Pages whose tabs
    // are not added yet are not found.
    return m_propWidget ? m_propWidget->findPage(key) : nullptr;
}

QWidget* DevicePage::boxParent()
{
    return AppWindow::get();
}

int DevicePage::runAndFinish(DeviceAction* action, int type)
{
    // Without a device the action counts as not handled, the same as when the device does not know
    // it.
    const int code = m_device ? m_device->runAction(action) : DeviceActionResult::NotHandled;
    if (code == 0) {
        m_device->actionFinished(action, true);
        actionDone(action);
        // Only types 64 to 127 stamp the time: Poll (64) does, Write (128) does not.
        if (isReading(type))
            setLastUpdate(QDateTime::currentDateTime());
    }
    return code;
}

void DevicePage::handleAction(int type, QObject*)
{
    // Defaults (5) falls in the local range 5 to 63 and ends here, without an action or the
    // device.
    if (isLocal(type)) {
        localAction(type);
        return;
    }
    // Reading overwrites the fields, so unsaved edits need a clear Yes; any other answer stops the
    // action. A write skips the question because it sends those edits.
    if (isReading(type) && m_changed &&
        MsgBox::questionYesNo(boxParent(), discardChangesQuestion(), MsgBox::ResultNo) !=
            MsgBox::ResultYes)
        return;

    QString error;
    QWidget* focus = nullptr;
    DeviceAction* action = createAction(type, &error, &focus);
    if (!action) {
        if (error.isEmpty())
            error = internalErrorText(kNoActionError);
        MsgBox::error(boxParent(), error);
        if (focus)
            focus->setFocus();
        return;
    }
    // Type None means there is nothing to do: no run, no message, and the changed flag stays.
    if (action->type() == None) {
        delete action;
        return;
    }
    const int code = runAndFinish(action, type);
    if (code == DeviceActionResult::NotHandled)
        MsgBox::error(boxParent(), internalErrorText(kNotHandledError));
    else if (code != 0)
        actionFailed(action, code);
    // Deleted only after actionDone or actionFailed has used it.
    delete action;
}

bool DevicePage::canLeave()
{
    if (m_changed) {
        const int answer =
            MsgBox::questionYesNoCancel(boxParent(), leaveQuestion(), MsgBox::ResultYes);
        // Yes leaves only if writeToDevice agrees, No leaves with the edits unwritten, and any
        // other answer keeps the user on the page.
        if (answer == MsgBox::ResultYes) {
            if (!writeToDevice())
                return false;
        } else if (answer != MsgBox::ResultNo) {
            return false;
        }
    }
    // Reached only when leaving is allowed, so onLeave does not run for a refused leave.
    onLeave();
    return true;
}

bool DevicePage::writeToDevice()
{
    QString error;
    QWidget* focus = nullptr;
    DeviceAction* action = createAction(WriteOnLeave, &error, &focus);
    if (!action) {
        if (focus)
            focus->setFocus();
        // An empty text refuses the leave without a message box.
        if (!error.isEmpty())
            MsgBox::error(boxParent(), error);
        return false;
    }
    // The user declined to write: leaving is still allowed.
    if (action->type() == None) {
        delete action;
        return true;
    }
    bool result = true;
    const int code = m_device ? m_device->runAction(action) : DeviceActionResult::NotHandled;
    if (code == 0) {
        m_device->actionFinished(action, true);
        actionDone(action);
    } else if (code != DeviceActionResult::NotHandled) {
        actionFailed(action, code);
        const int answer =
            MsgBox::questionYesNoCancel(boxParent(), failedWriteQuestion(), MsgBox::ResultYes);
        // Yes passes the action to the device model with false, marking that the device did not
        // take it, and then ends the edit as after a success. No leaves without that step, and any
        // other answer cancels the leave.
        if (answer == MsgBox::ResultYes) {
            m_device->actionFinished(action, false);
            actionDone(action);
        } else if (answer != MsgBox::ResultNo) {
            result = false;
        }
    }
    delete action;
    return result;
}

bool DevicePage::autoPoll()
{
    // True means that no poll failed, including the cases where none was run; the property widget
    // stops polling further pages on false.
    if (!m_device)
        return true;
    switch (DevicePagePolicy::current()) {
    case DevicePagePolicy::Once: {
        // The node holds one child per page, named by the page key, with the time of its last
        // successful read. A valid time means Once is already satisfied; a missing or unreadable
        // one leads to a poll. The value is parsed before the copied node is freed.
        tree_node* last = m_device->copySettingsNode(kLastUpdateKey);
        const char* value = tree_node_child_value(last, key());
        const bool polled =
            value && QDateTime::fromString(QString::fromUtf8(value), Qt::ISODate).isValid();
        tree_free(last);
        if (polled)
            return true;
        break;
    }
    case DevicePagePolicy::Always:
        break;
    // Manual, and any unknown policy value, polls nothing.
    default:
        return true;
    }

    QString error;
    QWidget* focus = nullptr;
    DeviceAction* action = createAction(Poll, &error, &focus);
    // A page that offers no poll is passed over silently; the error text and the focus widget are
    // dropped.
    if (!action)
        return true;
    // A do-nothing action goes to the device too, which does not handle it: the poll failed.
    // The same path as the poll button, so the device model takes the result too.
    const int code = runAndFinish(action, Poll);
    delete action;
    return code == 0;
}

void DevicePage::setLastUpdate(const QDateTime& when)
{
    if (!m_device)
        return;
    const char* pageKey = key();
    // The key names the child node, so a page without one cannot be stamped.
    if (!pageKey || !*pageKey)
        return;
    // Works on a copy that is put back whole, which keeps the times of the other pages.
    tree_node* last = m_device->copySettingsNode(kLastUpdateKey);
    if (!last)
        last = tree_node_new(kLastUpdateKey, nullptr);
    if (!last)
        return;
    // The old time is removed first, so the page does not end up with two.
    tree_node_remove_child(last, pageKey);
    // The format matches the ISO form that autoPoll parses; a change here must stay readable
    // there, or Once would poll every time.
    const QByteArray stamp = when.toString(QLatin1String(kLastUpdateFormat)).toUtf8();
    tree_node_put_value(last, pageKey, stamp.constData());
    m_device->putSettingsNode(tree_ptr(last));
}

// ---- UnsupportedDevicePage ----

UnsupportedDevicePage::UnsupportedDevicePage(Device* device, QWidget* parent)
    : DevicePage(device, parent), m_label(new tlabel(this))
{
    auto* layout = new QVBoxLayout(this);
    m_label->setAlignment(Qt::AlignCenter);
    // The type key comes from the settings file: shown as it is, never as markup, and wrapped
    // rather than cut when it is long.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
}

QString UnsupportedDevicePage::title() const
{
    // A tab without a title reads as a fault.
    return tr("Неизвестное устройство");
}

void UnsupportedDevicePage::relang()
{
    // The label gets its text only here, so it stays empty until relang is called; the property
    // widget does so before adding the tab.
    const Device* dev = device();
    const char* typeKey = dev ? dev->typeId() : nullptr;
    m_label->setText(DeviceFactory::instance().displayNameForKey(
        QString::fromUtf8(typeKey ? typeKey : "")));
    DevicePage::relang();
}
