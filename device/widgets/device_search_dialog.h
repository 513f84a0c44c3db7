#pragma once

#include "gui_base/progress_dialog.h"

class tpushbutton;

// The progress dialog of the network device search: it stays open when devices were found and
// offers "Добавить"; with none found it closes as accepted. The caller connects the thread's
// searchFinished(int) to onEndSearch(int).
class DeviceSearchDialog : public ProgressDialog
{
    Q_OBJECT

public:
    DeviceSearchDialog(ProgressThread* thread, const QString& title, QWidget* parent = nullptr);

    int foundCount() const { return m_found; }
    tpushbutton* addButton() const { return m_addButton; }
    void relang();

public slots:
    virtual void onEndSearch(int found);
    void onStateChange(int state) override;
    void addButtonPress();

protected:
    // Closing the window after a search with results adds nothing.
    void closeEvent(QCloseEvent* event) override;

    int m_found = 0;
    tpushbutton* m_addButton;
};

// The same for the boards behind a master's ports, with "Прервать": an interrupted search
// that found boards stays open to add them.
class SlaveDeviceSearchDialog : public DeviceSearchDialog
{
    Q_OBJECT

public:
    SlaveDeviceSearchDialog(ProgressThread* thread, const QString& title,
                            QWidget* parent = nullptr);

    tpushbutton* interruptButton() const { return m_interruptButton; }

public slots:
    void onEndSearch(int found) override;
    void onStateChange(int state) override;

private:
    tpushbutton* m_interruptButton;
};
