#pragma once

#include <QColor>

// Background colours shared by the lists' rows and the input fields.
namespace RowColors {

// Base of invalid or unfinished input and of rows that need attention.
inline QColor lightRed()
{
    return QColor(255, 240, 240);
}

}  // namespace RowColors
