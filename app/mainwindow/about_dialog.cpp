/*
 * Builds a small fixed-size dialog with a picture, the program name and version, and a mail link
 * for support. Everything happens in the constructor: the widgets are made first, then placed in
 * the grid, then given their translated texts. The texts are set once, so each new dialog takes
 * the language in force when it is built.
 */
#include "app/mainwindow/about_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 300;
// Where support questions go; a setting of the build.
constexpr const char* kSupportAddress = "support@hek.invalid";

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    vertical->addLayout(grid);

    m_brand = new QLabel(this);
    m_brand->setObjectName(QStringLiteral("brandLabel"));
    m_brand->setScaledContents(true);
    m_brand->setPixmap(QPixmap(QStringLiteral(":branding/splash_image")));
    // This text is only a start value; the translated name and version replace it below.
    m_version = new QLabel(QStringLiteral("HEK version"), this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    QFont bold = m_version->font();
    bold.setWeight(QFont::Weight(QFont::Bold));
    m_version->setFont(bold);
    m_supportLabel = new QLabel(this);
    m_supportLabel->setObjectName(QStringLiteral("devSupportLbl"));
    m_about = new QLabel(this);
    m_about->setObjectName(QStringLiteral("aboutLabel"));
    m_about->setTextFormat(Qt::RichText);
    m_about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_about->setWordWrap(true);
    m_about->setOpenExternalLinks(true);
    m_supportList = new QListWidget(this);
    m_supportList->setObjectName(QStringLiteral("devSupportList"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("pushButton"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    grid->addWidget(m_brand, 0, 0, 1, 2);
    grid->addWidget(m_version, 1, 0, 1, 1);
    grid->addWidget(m_supportLabel, 1, 1, 1, 1);
    // The note and the list both span rows 2 to 4, which is why the button sits in row 5.
    grid->addWidget(m_about, 2, 0, 3, 1);
    grid->addWidget(m_supportList, 2, 1, 3, 1);
    grid->addWidget(m_ok, 5, 0, 1, 2, Qt::AlignRight);

    setWindowTitle(AboutDialog::tr("О программе"));
    m_ok->setText(AboutDialog::tr("OK"));
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the first
    // value is not taken for a place to fill.
    m_version->setText(QCoreApplication::translate("QObject", "Программа управления %1 версия %2")
                           .arg(QStringLiteral("hek"), QCoreApplication::applicationVersion()));
    m_supportLabel->setText(AboutDialog::tr("Поддержка устройств"));
    // %2 occurs twice, so one argument gives both the link target and its visible text. The tag
    // works as a link because the label has rich text and external links switched on above.
    m_about->setText(QStringLiteral("%1 <a href=\"mailto:%2\">%2</a>")
                         .arg(AboutDialog::tr("По вопросам техподдержки пишите по адресу:"),
                              QString::fromLatin1(kSupportAddress)));
    // Hidden widgets take no room in the grid, so with all the stretch on column 0 the note gets
    // the width.
    m_supportLabel->hide();
    m_supportList->hide();
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
}
