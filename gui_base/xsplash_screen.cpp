/*
 * Builds a splash window around one picture, all in the constructor.
 */
#include "gui_base/xsplash_screen.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>

xSplashScreen::xSplashScreen(const QPixmap& pixmap, QWidget* parent)
    : twidget(parent, Qt::SplashScreen)
{
    setWindowOpacity(0.8);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new tlabel(pixmap, this);
    label->setObjectName(QStringLiteral("splash_label"));
    layout->addWidget(label);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The window has not been shown yet, so the hint stands for its size: 400 wide on a 1920
        // screen at 0 starts at 760.
        const QSize hint = sizeHint();
        move(area.left() + (area.width() - hint.width()) / 2,
             area.top() + (area.height() - hint.height()) / 2);
    }
}
