/*
 * Formats a colour as an opening HTML font tag, zero-padding the hex.
 */
#include "dvb/text/html_caption.h"

#include <QChar>

QString font_color_tag(int color)
{
    return QStringLiteral("<font color=\"#%1\">").arg(uint(color) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}
