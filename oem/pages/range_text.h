#pragma once

#include <QString>

#include "oem/modulation/value_range.h"

// "[min - max]" in the locale's number format; "(" or ")" for a bound outside the range.
// Reals get three decimals.
QString rangeText(double minimum, double maximum, int bounds = ValueRange::Closed);
QString rangeText(int minimum, int maximum, int bounds = ValueRange::Closed);
QString rangeText(uint minimum, uint maximum, int bounds = ValueRange::Closed);
