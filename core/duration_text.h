#pragma once

#include <QString>

// Days, hours, minutes and seconds from the largest unit that is not zero; "-" before a
// negative span.
QString format_duration_dhms(qint64 seconds);
