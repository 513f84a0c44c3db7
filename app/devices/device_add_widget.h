#pragma once

#include <QBoxLayout>
#include <QComboBox>
#include <QSet>
#include <QString>
#include <QWidget>

#include "device/io/io_param_map.h"
#include "gui_base/tdialog.h"

class DeviceIoParamsWidget;
class StringLengthValidator;
class tlabel;
class tline_edit;

// What DeviceAddWidget describes of one board behind a master port (or of a device to add).
struct DeviceAddRecord
{
    quint32 hardwareType = 0;
    quint32 serial = 0;
    bool serialGiven = false;
    IoParamMap ioParams;
    QString alias;
    quint8 group = 0;
    quint8 item = 0;
};

// The registered device kinds, one item each (data = the hardware type), in ascending order.
class DeviceCombo : public QComboBox
{
    Q_OBJECT

public:
    // Which kinds are listed.
    enum Mode { AllKinds = 0, MasterKinds = 1, SlaveKinds = 2, OwnSerialKinds = 3 };

    explicit DeviceCombo(QWidget* parent = nullptr);

    void fill(int mode);
    // 0 when nothing is selected.
    int currentType() const;
    // Selects the kind (none for an unlisted one) without announcing it.
    void setCurrentTypeSilently(int type);

signals:
    void currentTypeChanged(int type);

public slots:
    void onCurrentChange(int index);
};

// Kind, serial number and connection of one device.
class DeviceAddWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceAddWidget(int mode, QWidget* parent = nullptr);
    // Mode 2, for one master port: the board-port editors of that port (standard tabs for -1).
    DeviceAddWidget(int port, const QSet<QString>& masterTypes, QWidget* parent = nullptr);

    // Validates and stores the values; throws GuiException with the widget to focus.
    void check();
    DeviceAddRecord slaveRecord() const;
    void setSlaveRecord(const DeviceAddRecord& record);
    void clear();
    void relang();

    int mode() const { return m_mode; }
    quint32 hardwareType() const { return m_type; }
    quint32 serial() const { return m_serial; }
    bool serialGiven() const { return m_serialGiven; }
    IoParamMap ioParams() const { return m_params; }

    DeviceCombo* combo() const { return m_combo; }
    tline_edit* serialEdit() const { return m_serialEdit; }
    DeviceIoParamsWidget* ioWidget() const { return m_io; }

signals:
    void changed();

public slots:
    void onDevTypeChange(int type);

private:
    void build();

    int m_mode;
    int m_port = -1;
    // Made for a master port's panel (captions above their fields).
    bool m_portPanel = false;
    tlabel* m_typeLabel = nullptr;
    tlabel* m_serialLabel = nullptr;
    DeviceCombo* m_combo = nullptr;
    tline_edit* m_serialEdit = nullptr;
    DeviceIoParamsWidget* m_io = nullptr;
    quint32 m_type = 0;
    quint32 m_serial = 0;
    bool m_serialGiven = false;
    IoParamMap m_params;
};

// "Добавление устройства" (title from the caller).
class DeviceAddDialog : public txdialog
{
    Q_OBJECT

public:
    explicit DeviceAddDialog(const QString& title, QWidget* parent = nullptr);

    quint32 hardwareType() const;
    quint32 serial() const;
    DeviceAddWidget* addWidget() const { return m_widget; }

public slots:
    void accept() override;

protected:
    QLayout* main_layout() override { return m_layout; }

private:
    QVBoxLayout* m_layout;
    DeviceAddWidget* m_widget;
};

// Edits the user's name of a device; the length limit is in bytes of UTF-8.
class DeviceAliasDialog : public txdialog
{
    Q_OBJECT

public:
    DeviceAliasDialog(int maxLength, bool readOnly, QWidget* parent = nullptr);

    void setNames(const QString& typeName, const QString& alias);
    QString alias() const;

    tline_edit* nameEdit() const { return m_nameEdit; }
    tline_edit* aliasEdit() const { return m_aliasEdit; }
    StringLengthValidator* validator() const { return m_validator; }

protected:
    QLayout* main_layout() override { return m_layout; }

private:
    int m_maxLength;
    bool m_readOnly;
    QVBoxLayout* m_layout;
    tline_edit* m_nameEdit;
    tline_edit* m_aliasEdit;
    StringLengthValidator* m_validator;
};
