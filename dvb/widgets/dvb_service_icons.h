#pragma once

#include <QIcon>

// The icon of dvb_service_type_icon_name from the icon store; null when the store lacks it.
QIcon dvb_service_type_icon(unsigned service_type, bool scrambled);
