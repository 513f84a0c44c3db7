#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QTableView>

#include "device/model/slave_record.h"
#include "gui_base/tdialog.h"

class QGridLayout;
class tlabel;

// The ports of a master as a table: the configuration on screen beside the reference (the one
// last read from or written to the master); a port that differs from the reference is bold.
class DeviceMasterSummaryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DeviceMasterSummaryModel(int portCount, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setSlave(int port, const SlaveRecord& record);
    void clearSlave(int port);
    // Both the shown configuration and the reference; no configChanged.
    void setDeviceConfig(const SlaveConfig& config);
    // Shown against the reference.
    void setConfig(const SlaveConfig& config);
    SlaveConfig config() const { return m_shown; }
    SlaveConfig reference() const { return m_reference; }
    bool isEmpty() const { return m_shown.isEmpty(); }
    bool isPortChanged(int port) const { return m_changed.value(port, false); }
    int portCount() const { return m_portCount; }
    void refreshChanged(int port);

signals:
    void configChanged(bool changed);

private:
    bool anyChanged() const;
    void flagCleared(int port);

    int m_portCount;
    SlaveConfig m_reference;
    SlaveConfig m_shown;
    QMap<int, bool> m_changed;
};

class DeviceMasterSummaryView : public QTableView
{
    Q_OBJECT
public:
    explicit DeviceMasterSummaryView(QWidget* parent = nullptr);
    // After the model is set.
    void setup();
};

// Two configurations side by side: may the right one replace the left one? Yes accepts.
class DeviceMasterCompareDialog : public txdialog
{
    Q_OBJECT
public:
    DeviceMasterCompareDialog(int portCount, const QString& title, QWidget* parent = nullptr);

    // Icon kind: QMessageBox::Icon (2 warning, 4 question).
    void setMessage(const QString& text, int icon);
    void setLeftTitle(const QString& text);
    void setRightTitle(const QString& text);
    void setLeftConfig(const SlaveConfig& config);
    void setRightConfig(const SlaveConfig& config);

    DeviceMasterSummaryModel* leftModel() const { return m_leftModel; }
    DeviceMasterSummaryModel* rightModel() const { return m_rightModel; }
    tlabel* messageLabel() const { return m_message; }

    std_button_set std_buttons() override;
    QLayout* main_layout() override;

private:
    int m_portCount;
    QGridLayout* m_layout;
    tlabel* m_icon;
    tlabel* m_message;
    tlabel* m_leftTitle;
    tlabel* m_rightTitle;
    DeviceMasterSummaryModel* m_leftModel;
    DeviceMasterSummaryModel* m_rightModel;
    DeviceMasterSummaryView* m_leftView;
    DeviceMasterSummaryView* m_rightView;
};
