#pragma once

#include "gui_base/tdialog.h"

// A long read-only text (reports, logs) in a resizable window of two thirds of the screen.
class TextReportDialog : public tdialog
{
    Q_OBJECT

public:
    TextReportDialog(const QString& title, const QString& text, QWidget* parent = nullptr,
                     Qt::WindowFlags flags = Qt::WindowFlags());
};
