#pragma once

#include "core/common_ops.h"

#include <QString>

// True when the path may be written: it does not exist, or it is a file and the user agrees to
// overwrite it. The boxes open over the main window.
bool confirm_output_file_name(const QString& path);
