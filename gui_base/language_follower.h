#pragma once

#include <functional>

class QWidget;

// Runs `apply` now and again at every switch of the interface language, for as long as the
// widget lives: a text set once when the widget is made follows the language too, whether the
// widget is shown at the time or not.
void follow_language(QWidget* widget, std::function<void()> apply);
// The same, only at the switches: for texts the widget's owner sets first.
void on_language_switch(QWidget* widget, std::function<void()> apply);
