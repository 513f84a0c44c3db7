#pragma once

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QString>

#include "core/exception.h"
#include "device/model/device_action.h"
#include "gui_base/taction.h"
#include "gui_base/twidget.h"

class Device;
class DevicePropWidget;
class tlabel;

// Action types of the page buttons: 5..63 run in the page, 64..127 read from the device,
// anything above goes to the device without the reading steps.
namespace DevicePageActionType {
constexpr int None = 0;
constexpr int Defaults = 5;
constexpr int Info = 6;
constexpr int FileSave = 7;
constexpr int FileOpen = 8;
constexpr int Poll = 64;
constexpr int SearchSlaves = 65;
constexpr int Write = 128;
constexpr int WriteOnLeave = 129;
constexpr int Reflash = 131;

constexpr bool isLocal(int type) { return type >= 5 && type <= 63; }
constexpr bool isReading(int type) { return type >= 64 && type <= 127; }
}  // namespace DevicePageActionType

// When a page reads its device on being shown. The shell's settings hold the user's choice and
// are the source pages ask; with no source, Once.
class DevicePagePolicy
{
public:
    enum Policy { Manual = 0, Once = 1, Always = 2 };

    virtual ~DevicePagePolicy() = default;
    virtual int pagePolicy() const = 0;

    static void setSource(const DevicePagePolicy* source);
    // Clears the source only if it is still `source`.
    static void clearSource(const DevicePagePolicy* source);
    static const DevicePagePolicy* source();
    static int current();
};

// "Все текущие изменения будут потеряны.\nВсё равно продолжить?"
QString discardChangesQuestion();

// One standard action of a page; its text and icon follow the type.
class DevicePageAction : public taction
{
    Q_OBJECT

public:
    DevicePageAction(int type, bool isLeft, bool secondFlag, QObject* parent = nullptr);

    int type() const { return m_type; }
    bool isLeft() const { return m_isLeft; }
    bool secondFlag() const { return m_secondFlag; }

    virtual void relang();

    static QString textForType(int type);
    static QIcon iconForType(int type);

private:
    int m_type;
    bool m_isLeft;
    bool m_secondFlag;
};

// The action that asks for nothing; it is deleted without running.
class DeviceActionNone : public DeviceAction
{
public:
    DeviceActionNone() : DeviceAction(0) {}
    const char* name() const override { return "dummy"; }
};

// One page of a device's property widget.
class DevicePage : public twidget
{
    Q_OBJECT

public:
    DevicePage(Device* device, QWidget* parent = nullptr);
    ~DevicePage() override;

    virtual const char* key() const;
    virtual QString title() const;
    virtual void relang();
    virtual void setPageFlag(bool flag);
    virtual void onLeave();
    virtual void onEnter();
    virtual void storeToModel();
    virtual void loadFromModel();
    virtual bool canLeave();
    virtual bool writeToDevice();
    // Null with a text (empty when the user cancelled) and, optionally, the widget to focus.
    virtual DeviceAction* createAction(int type, QString* error, QWidget** focus);
    virtual void localAction(int type);
    virtual void actionDone(DeviceAction* action);
    virtual void actionFailed(DeviceAction* action, int code);

    Device* device() const { return m_device; }
    bool isChanged() const { return m_changed; }
    bool pageFlag() const { return m_pageFlag; }

    DevicePageAction* addPageAction(int type, bool isLeft = false, bool secondFlag = false);
    DevicePageAction* pageAction(int type) const;
    QList<DevicePageAction*> pageActions() const { return m_actions; }
    DevicePage* findSiblingPage(const char* key) const;

    // The path of every button.
    void handleAction(int type, QObject* actionObject = nullptr);
    // Polls as the page policy says; false when a poll failed.
    bool autoPoll();
    void setLastUpdate(const QDateTime& when);

    // The window over which the pages' boxes open (the main window, when there is one).
    static QWidget* boxParent();

protected:
    // The action `make` builds from the page's fields, for createAction: when it throws, null
    // with the text and, for a refused input, the widget to focus.
    template <class Make>
    static DeviceAction* actionOrError(Make&& make, QString* error, QWidget** focus)
    {
        try {
            return make();
        } catch (const GuiException& e) {
            if (error)
                *error = e.message();
            if (focus)
                *focus = e.widget;
        } catch (const Exception& e) {
            if (error)
                *error = e.message();
        }
        return nullptr;
    }

public:

public slots:
    void setChanged(bool changed);
    void setChanged() { setChanged(true); }

signals:
    void pageChanged(bool changed);

private:
    // Runs the action and takes its results; the caller still owns the action.
    int runAndFinish(DeviceAction* action, int type);

    bool m_pageFlag = false;
    QList<DevicePageAction*> m_actions;
    Device* m_device;
    DevicePropWidget* m_propWidget;
    bool m_changed = false;
};

// The page of a device whose kind is not registered.
class UnsupportedDevicePage : public DevicePage
{
    Q_OBJECT

public:
    UnsupportedDevicePage(Device* device, QWidget* parent = nullptr);

    QString title() const override;
    void relang() override;

private:
    tlabel* m_label;
};
