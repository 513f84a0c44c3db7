/*
 * Assembles, entirely in the constructor, a window with a read-only text edit above a single Ok
 * button at the lower right.
 */
#include "gui_base/text_report_dialog.h"

#include "gui_base/tline_edit.h"
#include "gui_base/tstandardbutton.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

TextReportDialog::TextReportDialog(const QString& title, const QString& text, QWidget* parent,
                                   Qt::WindowFlags flags)
    : tdialog(parent, flags)
{
    setSizeGripEnabled(true);
    setWindowTitle(title);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize desktop = screen->geometry().size();
        // A 1920 by 1080 screen gives 1280 by 720; without a primary screen the size is left to
        // Qt.
        resize(qRound(desktop.width() * 2.0 / 3.0), qRound(desktop.height() * 2.0 / 3.0));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new ttext_edit(this);
    edit->setObjectName(QStringLiteral("report_text"));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    // Set as plain text, so any tags in a report appear literally.
    edit->setPlainText(text);
    layout->addWidget(edit);

    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* ok = new tstandardbutton(QDialogButtonBox::Ok, this);
    ok->setObjectName(QStringLiteral("report_ok"));
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Ok closes through reject(), as Escape does, so callers of exec() cannot tell the two apart
    // by the result.
    connect(ok, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(ok);
    row->addSpacing(16);
    layout->addLayout(row);
}
