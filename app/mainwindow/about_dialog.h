#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "О программе": the splash picture, the program name and version, the support note.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }
    QLabel* aboutLabel() const { return m_about; }

private:
    QLabel* m_brand;
    QLabel* m_version;
    QLabel* m_supportLabel;
    QLabel* m_about;
    QListWidget* m_supportList;
    QPushButton* m_ok;
};
