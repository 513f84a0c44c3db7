#pragma once

#include <QTreeView>

class Device;
class DeviceViewBase;
class QAction;
class QMenu;

// Shows the device model; the selection moves only when the device view lets the current
// pages go. Del, F2 and F4 act only while the tree has the keyboard focus.
class DeviceTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit DeviceTreeView(QWidget* parent = nullptr);

    void setDeviceView(DeviceViewBase* view) { m_view = view; }
    DeviceViewBase* deviceView() const { return m_view; }

    void expandDeviceToSlaves(const QModelIndex& device, const QModelIndex& slaveRoot);
    void expandAllDevicesWithSlaves();
    void retranslate();

    QSize sizeHint() const override;

    QAction* connPropertiesAction() const { return m_connAction; }
    QAction* renameAction() const { return m_renameAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    QMenu* deviceMenu() const { return m_deviceMenu; }
    QMenu* connectionMenu() const { return m_connMenu; }

    // The device an index stands for (its own, or its owner's); none for an invalid index.
    static Device* deviceOfIndex(const QModelIndex& index);

    // Prepares the context menu of the index; the menu to open, or none.
    QMenu* prepareContextMenu(const QModelIndex& index);

signals:
    void editDevice(quint32 serial);
    void renameDevice(Device* device);
    void deleteDevice(quint32 serial);
    void addSlaveDevice(quint32 serial);

public slots:
    void connProperties();
    void renameSelectedDevice();
    void deleteSelectedDevice();
    void addSlaveDevice();
    void expandToSlaveRoot();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    QModelIndex singleSelected() const;
    void dropRemovedDevices(const QModelIndex& parent, int start, int end);

    DeviceViewBase* m_view = nullptr;
    // A selected slave whose row moves; selected again at its new place.
    Device* m_reselect = nullptr;
    QMenu* m_deviceMenu;
    QMenu* m_connMenu;
    QAction* m_connAction;
    QAction* m_renameAction;
    QAction* m_deleteAction;
};
