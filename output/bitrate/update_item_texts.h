#pragma once

#include "dvb/widgets/bitrate/baud_units.h"

namespace Baudrates {

// Writes each unit's rates into the row it stands for: the SI, source and multiplexer rows and
// the output-tree rows; an invalid unit gives -1/-1. With refresh set, each such row's bitrate
// text is rewritten (not its subtree's). Rows of other types, and rows without a unit, are left
// alone.
void updateItemTexts(const BaudUnitsMap& units, bool refresh);

}  // namespace Baudrates
