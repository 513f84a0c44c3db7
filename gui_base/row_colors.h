#pragma once

#include <QColor>

// Background colours shared by the lists' rows and the input fields.
namespace RowColors {

// Base of invalid or unfinished input and of rows that need attention.
inline QColor lightRed()
{
    return QColor(255, 240, 240);
}

inline QColor lightGreen()
{
    return QColor(240, 255, 240);
}

inline QColor lightGrey()
{
    return QColor(246, 246, 246);
}

inline QColor paleGreen()
{
    return QColor(224, 240, 224);
}

}  // namespace RowColors
