#pragma once

#include <QSet>
#include <QString>

#include "device/widgets/connection_editors.h"
#include "device/io/io_param_map.h"
#include "gui_base/tdialog.h"
#include "gui_base/ttabwidget.h"

class tlabel;

// The tab of a device whose kind offers no connection type the editor knows.
class UnknownIoEditWidget : public DeviceIoEditWidget
{
    Q_OBJECT

public:
    explicit UnknownIoEditWidget(QWidget* parent = nullptr);

    QString ioType() const override { return QStringLiteral("unkn"); }
    QString title() const override { return {}; }
    void setParams(const IoParamMap&) override {}
    IoParamMap params() override;
    void clear() override {}
    void relang() override;

    tlabel* label() const { return m_label; }

private:
    tlabel* m_label;
};

// One tab per connection type; the type of a tab is its editor's ioType().
class DeviceIoParamsWidget : public ttabwidget
{
    Q_OBJECT

public:
    using TypeSet = QSet<QString>;

    // TCP, UDP and RS-232.
    explicit DeviceIoParamsWidget(QWidget* parent = nullptr);
    // Of TCP, UDP and RS-232 those offered; a disabled placeholder when none is.
    DeviceIoParamsWidget(const TypeSet& types, QWidget* parent = nullptr);
    // The board-port editors of one master port, those offered; else the placeholder.
    DeviceIoParamsWidget(int port, const TypeSet& types, QWidget* parent = nullptr);

    bool isTypeSupported(const QString& type) const;
    void setCurrentType(const QString& type);
    void setEnabledTypes(const TypeSet& types);
    void setParams(const IoParamMap& params);
    // Empty when the current editor is disabled; throws GuiException on refused input.
    IoParamMap params();
    void clear();
    void relang();

    DeviceIoEditWidget* editorAt(int index) const;
    // The first tab of that type, or -1.
    int indexOfType(const QString& type) const;

private:
    void addEditor(DeviceIoEditWidget* editor);
    void addPlaceholder();
};

// "Выбор типа и параметров подключения" of the device tree.
class DeviceIoParamsDialog : public txdialog
{
    Q_OBJECT

public:
    DeviceIoParamsDialog(const DeviceIoParamsWidget::TypeSet& types, const IoParamMap& params,
                         QWidget* parent = nullptr);

    // What Ok took; empty when the kind offers nothing editable (that means: no change).
    IoParamMap ioParams() const { return m_params; }
    DeviceIoParamsWidget* paramsWidget() const { return m_widget; }

public slots:
    void accept() override;

protected:
    QWidget* main_widget() override { return m_widget; }

private:
    DeviceIoParamsWidget::TypeSet m_types;
    IoParamMap m_params;
    DeviceIoParamsWidget* m_widget;
};
