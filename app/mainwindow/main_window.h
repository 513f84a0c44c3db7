#pragma once

#include <QMainWindow>
#include <QRect>

#include "device/commands/conn_info_receiver.h"

class Device;
class DeviceFlows;
class DeviceModel;
class DeviceTreeView;
class DeviceView;
class QAction;
class QActionGroup;
class QCloseEvent;
class QMenu;
class taction;
class tsplitter;
class tstatusbar;
class ttoolbar;
class twidget;

// The program's only top-level window: the tool bar and the device tree on the left, the
// device view on the right, in a splitter; the menus of the search, the addition of devices
// and the settings the user changes directly. Closing it saves the settings file and the
// window state. It shows the device processors' connection texts once registered
// (registerMainWindow).
class MainWindow : public QMainWindow, public ConnInfoReceiver
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 780;
    static constexpr int minimumHeight = 580;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void expandDevicesWithSlaves();
    // Checks the language and page-policy entries that match the settings.
    void syncSettingsActions();
    void retranslate();
    void saveWindowState();
    void restoreWindowState();
    // Saves the settings file (an error is shown) and then the window state.
    void saveOnClose();
    // The window closes for a termination signal: a failed save goes to stderr, not to a box
    // that would keep the program waiting.
    void setClosingForSignal(bool on) { m_closingForSignal = on; }

    // Where a stored geometry goes on a screen whose available area is `area`; false when it
    // is not used at all (null, or off the area).
    static bool restoredGeometry(const QRect& stored, const QRect& area, QRect* result);

    DeviceModel* deviceModel() const { return m_model; }
    DeviceFlows* deviceFlows() const { return m_flows; }
    DeviceTreeView* deviceTree() const { return m_tree; }
    DeviceView* deviceView() const { return m_view; }
    tsplitter* splitter() const { return m_splitter; }
    tstatusbar* statusBarWidget() const { return m_status; }
    QMenu* languageMenu() const { return m_langMenu; }
    QActionGroup* pagePolicyGroup() const { return m_policyGroup; }
    QAction* searchAction() const;
    QAction* addDeviceAction() const;
    QAction* numberFormatsAction() const;
    QAction* passwordAction() const;

    // The language codes of the catalogue files "hek_<code>.qm" and of Russian, the source
    // language, in file-name order; empty when Russian is all there is.
    static QStringList languageCodes(const QStringList& catalogueFiles);

signals:
    void numberFormatsChanged();

public slots:
    // "Установка пароля" over the window: sets, changes or removes the start-up password.
    void setPassword();
    void searchDevs();
    void setFont();
    void setDefaultFont();
    void setStyle(QAction* action);
    void setPagePolicy(QAction* action);
    void setNumberFormats();
    void setLanguage(QAction* action);
    void setStatusBarInfo(const QString& text, int milliseconds) override;
    void currentDeviceChange(Device* device);
    void about();

public:
    QObject* connInfoContext() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_closingForSignal = false;
    void buildActions();
    void buildMenus();
    void buildLanguageMenu();

    DeviceModel* m_model = nullptr;
    DeviceFlows* m_flows = nullptr;
    DeviceTreeView* m_tree = nullptr;
    twidget* m_left = nullptr;
    ttoolbar* m_toolbar = nullptr;
    DeviceView* m_view = nullptr;
    tsplitter* m_splitter = nullptr;
    tstatusbar* m_status = nullptr;

    taction* m_search = nullptr;
    taction* m_add = nullptr;
    taction* m_font = nullptr;
    taction* m_defaultFont = nullptr;
    taction* m_numberFormats = nullptr;
    taction* m_exit = nullptr;
    taction* m_password = nullptr;
    taction* m_about = nullptr;
    taction* m_policy[3] = {nullptr, nullptr, nullptr};

    QMenu* m_fileMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_fontMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    QMenu* m_policyMenu = nullptr;
    QMenu* m_operationsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_langMenu = nullptr;
    QActionGroup* m_policyGroup = nullptr;
    QActionGroup* m_langGroup = nullptr;
};
