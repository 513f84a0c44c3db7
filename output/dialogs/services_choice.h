#pragma once

#include <QMenu>

#include "gui_base/tdialog.h"

class tcheckbox;
class tstandardbutton;

// Asks where programmes dropped onto a streamer output go.
class DropServicesMenu : public QMenu
{
    Q_OBJECT
public:
    DropServicesMenu(int programmes, QWidget* parent = nullptr);

    // 0 nothing chosen, 1 one new output stream, 2 one output stream per programme.
    int exec(const QPoint& position);
    int chosen() const { return m_action; }

public slots:
    void toOneClicked();
    void toManyClicked();

private:
    int m_action = 0;
};

// Asks which parts of a programme-list file that holds both are imported.
class ImportServicesDialog : public tdialog
{
    Q_OBJECT
public:
    enum { ScannedServices = 1, OutputServices = 2 };

    ImportServicesDialog(const QString& fileName, QWidget* parent = nullptr);
    int selection() const;

signals:
    void allowAccept(bool allow);

public slots:
    void updateOkBtn();

private:
    tcheckbox* m_scanned;
    tcheckbox* m_output;
    tstandardbutton* m_ok;
};
