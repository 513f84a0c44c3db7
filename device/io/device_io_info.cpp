/*
 * Gives device kinds without presets of their own an empty parameter map.
 */
#include "device/io/device_io_info.h"

IoParamMap DeviceIoInfo::defaultIoParams(const QString&) const { return {}; }

IoParamMap DeviceIoInfo::defaultMasterIoParams(const QString&) const { return {}; }

IoParamMap DeviceIoInfo::defaultSlaveIoParams(const QString&, int) const { return {}; }
