#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "gui_base/msgbox.h"
#include "support/modal_driver.h"

namespace TestSupport {

// Presses Ok; the text of the error box it raised, or "<accepted>" / "<no box>".
inline QString pressOk(QDialog& d)
{
    QString seen = QStringLiteral("<no box>");
    auto ran = whenModal<MsgBox>([&](MsgBox* box) {
        seen = box->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
        box->findChild<QPushButton*>(QStringLiteral("msgbox_yes"))->click();
    });
    d.setResult(QDialog::Rejected);
    d.accept();
    return d.result() == QDialog::Accepted ? QStringLiteral("<accepted>") : seen;
}

}  // namespace TestSupport
