#pragma once

// The streamer's device class lives in device/; this name stays for the files that include it.
#include "streamer/device/streamer10asi.h"
