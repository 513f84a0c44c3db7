#pragma once

#include "gui_base/tpushbutton.h"

#include <QIcon>
#include <QString>

// The push button of one standard dialog button (the platform's QDialogButtonBox values),
// with the program's own caption and the style's icon.
class tstandardbutton : public tpushbutton
{
    Q_OBJECT

public:
    explicit tstandardbutton(int standard_button, QWidget* parent = nullptr);

    int standard_button() const { return m_standard_button; }

    // Caption (context "taction"); empty for a value that is no standard button.
    static QString standard_text(int standard_button);
    // The current style's icon of the button; the window-menu icon when it has none.
    static QIcon standard_icon(int standard_button);

private:
    int m_standard_button;
};
