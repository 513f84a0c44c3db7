#pragma once

#include "gui_base/tdialog.h"

#include <QString>
#include <QWidget>

#include <type_traits>

#include "core/exception.h"

// The program's message box. Windows use only the static functions; each builds a box, runs it
// modally and deletes it. Texts are shown as plain text: they often come from devices or files.
class MsgBox : public tdialog
{
    Q_OBJECT

public:
    enum Type {
        TypeMessage = 0,
        TypeWarning = 1,
        TypeError = 2,
        TypeErrorDetailed = 3,
        TypeMessageWarning = 4,
        TypeQuestionWarning = 5,
        TypeQuestion = 6,
    };

    // Button sets (QDialogButtonBox values or-ed together).
    static constexpr int SetOk = 0x400;
    static constexpr int SetYesNo = 0x14000;
    static constexpr int SetYesCancel = 0x404000;
    static constexpr int SetYesNoCancel = 0x414000;

    // Modal result codes.
    static constexpr int ResultYes = 0x4000;
    static constexpr int ResultNo = 0x10000;
    static constexpr int ResultCancel = 0x400000;

    // Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint, the same for every box.
    static const Qt::WindowFlags window_flags;

    MsgBox(QWidget* parent, int type, int buttons, int default_button, const QString& text);

    // Beeps; 0x4000 when the button was pressed, 0 when the box was closed otherwise.
    static int error(QWidget* parent, const QString& text);
    // Beeps; the details stay hidden until the user asks for them.
    static void errorDetailed(QWidget* parent, const QString& text, const QString& details);
    static void message(QWidget* parent, const QString& text);
    static void warningMessage(QWidget* parent, const QString& text);
    // 0x4000 or 0x10000; closing the box answers 0x10000.
    static int questionYesNo(QWidget* parent, const QString& text,
                             int default_button = ResultYes, bool warning_icon = false);
    // 0x4000 or 0x400000; closing the box answers 0x400000.
    static int questionYesCancel(QWidget* parent, const QString& text,
                                 int default_button = ResultYes, bool warning_icon = false);
    // 0x4000, 0x10000 or 0x400000; closing the box answers 0x400000.
    static int questionYesNoCancel(QWidget* parent, const QString& text,
                                   int default_button = ResultYes, bool warning_icon = false);

signals:
    void messageEx(const QString& details);
    void showDetails(bool shown);

public slots:
    void onCancel();
    void onNo();
    void onYes();

private:
    static int run(QWidget* parent, int type, int buttons, int default_button,
                   const QString& text, const QString* details = nullptr);
};

// Runs `work`; when it throws E, the message goes into an error box over `parent` and, for a
// refused input (GuiException) where `focusRefused`, its widget takes the focus. False when
// `work` threw.
template <class E = Exception, class Work>
bool showingErrors(QWidget* parent, Work&& work,
                   bool focusRefused = std::is_base_of_v<GuiException, E>)
{
    try {
        work();
        return true;
    } catch (const E& e) {
        MsgBox::error(parent, e.message());
        const auto* refused = focusRefused ? dynamic_cast<const GuiException*>(&e) : nullptr;
        if (refused && refused->widget)
            refused->widget->setFocus();
        return false;
    }
}
