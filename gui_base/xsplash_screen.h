#pragma once

#include "gui_base/twidget.h"

#include <QPixmap>

// The borderless, semi-transparent picture shown while the program starts, centred on the
// default screen.
class xSplashScreen : public twidget
{
    Q_OBJECT

public:
    explicit xSplashScreen(const QPixmap& pixmap, QWidget* parent = nullptr);
};
