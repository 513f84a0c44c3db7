#pragma once

#include <QString>

// "<font color="#rrggbb">" of the low 24 bits, for the HTML captions and progress texts.
QString font_color_tag(int color);
