#pragma once

#include <QList>

class Device;
class DevicePage;
class QWidget;

// What the device core calls on the combined port's network page ("net_settings_page2")
// beyond the page's own operations: the page lives with the widgets, its device does not.
class CombinedPortPageControl
{
public:
    // Bits of setFieldsVisible.
    static constexpr int LinkStateField = 1;
    static constexpr int IcmpField = 2;

    virtual ~CombinedPortPageControl() = default;
    virtual void setLinkModes(const QList<int>& modes) = 0;
    virtual void setFieldsVisible(int flags) = 0;
};

// Keys of the pages below: the first three are the keys the pages themselves carry.
namespace DevicePageKey {
inline constexpr char Network[] = "net_settings_page";  // the control port's network page
inline constexpr char CombinedNetwork[] = "net_settings_page2";
inline constexpr char Master[] = "master_page";  // the master configuration page
// The only page of a device whose kind no creator knows.
inline constexpr char Unsupported[] = "unsupported_device_page";
}  // namespace DevicePageKey

// Pages that device kinds in the device core or in later folders offer but the widgets build,
// by page key. Filled at start-up, read afterwards; GUI thread only.
namespace DevicePageMakers {

using Maker = DevicePage* (*)(Device* device, QWidget* parent);
// The control interface of a page the maker of the same key made.
using ControlOf = CombinedPortPageControl* (*)(DevicePage* page);

void registerMaker(const char* key, Maker maker, ControlOf control = nullptr);
bool has(const char* key);
// None when no maker has the key.
DevicePage* make(const char* key, Device* device, QWidget* parent);
// None when the key has no control interface or the page is none.
CombinedPortPageControl* control(const char* key, DevicePage* page);

}  // namespace DevicePageMakers
