#pragma once

class Device;
class DevicePage;
class QWidget;

// Pages that device kinds below the shell offer but the shell builds, by page key (the master
// configuration page "master_page"). Filled at start-up, read afterwards; GUI thread only.
namespace DevicePageMakers {

using Maker = DevicePage* (*)(Device* device, QWidget* parent);

void registerMaker(const char* key, Maker maker);
// None when no maker has the key.
DevicePage* make(const char* key, Device* device, QWidget* parent);

}  // namespace DevicePageMakers
