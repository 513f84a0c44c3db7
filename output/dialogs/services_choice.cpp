/*
 * Asks two questions about programme lists: where dropped programmes should go, and which parts of
 * a file to import. The menu stores the choice in m_action through its slots, and its exec()
 * returns that number once the menu closes. The import dialog keeps its answer in two check boxes,
 * whose clicks switch the OK button through the allowAccept signal, and the caller reads them with
 * selection() after the dialog closes.
 */
#include "output/dialogs/services_choice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

#include "gui_base/tcheckbox.h"
#include "gui_base/tstandardbutton.h"

DropServicesMenu::DropServicesMenu(int programmes, QWidget* parent) : QMenu(parent)
{
    setTitle(tr("Выберите желаемое действие"));
    // With a single programme, one stream for all and one stream each would be the same thing, so
    // only one action is offered and the result can be 1 or 0 but not 2.
    if (programmes < 2) {
        addAction(tr("Поместить программу в новый выходной поток"), this,
                  &DropServicesMenu::toOneClicked);
    } else {
        addAction(tr("Поместить все программы в один выходной поток"), this,
                  &DropServicesMenu::toOneClicked);
        addAction(tr("Поместить каждую программу в отдельный выходной поток"), this,
                  &DropServicesMenu::toManyClicked);
    }
    addSeparator();
    // This action has no slot, so picking it leaves m_action at 0, just like closing the menu
    // without a choice.
    setDefaultAction(addAction(tr("Отменить перетаскивание")));
}

// Hides QMenu::exec(), which is not virtual and returns a QAction pointer; a call through a QMenu
// pointer would not get the number.
int DropServicesMenu::exec(const QPoint& position)
{
    // Cleared on every run, or a reused menu that is dismissed would return the previous choice.
    m_action = 0;
    QMenu::exec(position);
    return m_action;
}

void DropServicesMenu::toOneClicked()
{
    m_action = 1;
}

void DropServicesMenu::toManyClicked()
{
    m_action = 2;
}

ImportServicesDialog::ImportServicesDialog(const QString& fileName, QWidget* parent)
    : tdialog(parent)
{
    setWindowTitle(QObject::tr("Подтверждение"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                        .pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    // The name comes from the file system: shown as text, never as markup.
    auto* text = new QLabel(
        tr("Файл %1содержит как список сканированных программ, так и сформированный выходной "
           "поток.")
            .arg(QStringLiteral("<b>%1</b><br>").arg(fileName.toHtmlEscaped())),
        this);
    // The bold file name and the line break after it need rich text.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("question"));
    // Wrapped text otherwise takes the narrowest width Qt allows: keep lines about as wide as
    // the check boxes below.
    text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 48);
    row->addWidget(text, 1);
    layout->addLayout(row);

    m_scanned = new tcheckbox(tr("Импортировать список сканированных программ"), this);
    m_scanned->setChecked(true);
    layout->addWidget(m_scanned);
    m_output = new tcheckbox(tr("Импортировать сформированный выходной поток"), this);
    m_output->setChecked(true);
    layout->addWidget(m_output);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new tstandardbutton(QDialogButtonBox::Ok, this);
    m_ok->setDefault(true);
    auto* cancel = new tstandardbutton(QDialogButtonBox::Cancel, this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // clicked fires for user actions but not for setChecked(), so code that changes a box must
    // call updateOkBtn() itself. At the start both boxes are checked and OK is enabled, so the
    // states agree.
    connect(m_scanned, &QAbstractButton::clicked, this, &ImportServicesDialog::updateOkBtn);
    connect(m_output, &QAbstractButton::clicked, this, &ImportServicesDialog::updateOkBtn);
    connect(this, &ImportServicesDialog::allowAccept, m_ok, &QWidget::setEnabled);
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Keeps OK available while at least one box is checked, so pressing it cannot confirm an empty
// selection.
void ImportServicesDialog::updateOkBtn()
{
    emit allowAccept(m_scanned->isChecked() || m_output->isChecked());
}

// Combines the boxes as bits: 1 for the scanned list, 2 for the output stream, 3 for both. It
// reads the boxes as they stand and does not tell whether the dialog was accepted.
int ImportServicesDialog::selection() const
{
    return (m_scanned->isChecked() ? ScannedServices : 0) |
           (m_output->isChecked() ? OutputServices : 0);
}
