#pragma once

#include <QMap>

#include "device/model/device_page_makers.h"
#include "device/model/slave_record.h"
#include "device/widgets/device_page.h"

class DeviceAddWidget;
class DeviceMasterSummaryModel;
class DeviceMasterSummaryView;
class QComboBox;
class QSpinBox;
class QStackedWidget;
class tgroupbox;
class tlabel;

// One port's panel: whether a board is plugged, which, and its place in a group.
struct MasterPortWidgets
{
    tgroupbox* box = nullptr;
    DeviceAddWidget* device = nullptr;
    tlabel* groupLabel = nullptr;
    QComboBox* group = nullptr;
    tlabel* itemLabel = nullptr;
    QSpinBox* item = nullptr;
};

// "Управляемые устройства": which board sits on which port of a master, read from and written
// to the master, detected, and kept in "*.pcfg" files.
class DeviceMasterConfigPage : public DevicePage
{
    Q_OBJECT
public:
    DeviceMasterConfigPage(int portCount, Device* device, QWidget* parent = nullptr);

    const char* key() const override { return DevicePageKey::Master; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    void showConfig(const SlaveConfig& config, bool edited);
    // Throws GuiException with the widget to focus.
    SlaveConfig collectConfig();

    int portCount() const { return m_portCount; }
    QComboBox* portSelector() const { return m_selector; }
    MasterPortWidgets port(int index) const { return m_ports.value(index); }
    DeviceMasterSummaryModel* summaryModel() const { return m_model; }
    DeviceMasterSummaryView* summaryView() const { return m_view; }

    // The file dialogs, replaceable in tests: they answer the chosen path or nothing.
    using FileAsker = QString (*)(QWidget* parent, const QString& title, const QString& filter,
                                  bool save);
    static void setFileAsker(FileAsker asker);

public slots:
    void setCanEditValues(bool enabled);
    void slaveChanged();
    void onSummaryDblClick(const QModelIndex& index);

private:
    SlaveRecord recordOf(int port) const;
    void saveToFile();
    void loadFromFile();

    int m_portCount;
    QComboBox* m_selector;
    QStackedWidget* m_stack;
    QMap<int, MasterPortWidgets> m_ports;
    DeviceMasterSummaryModel* m_model;
    DeviceMasterSummaryView* m_view;
};
