#pragma once

#include <QList>
#include <QStringList>

#include "dvb/widgets/items/tsdt_service_params_dlg.h"
#include "dvb/model/s_sdt_service_params.h"
#include "gui_base/tdialog.h"
#include "gui_base/ttreewidget.h"
#include "output/model/output_records.h"

class Device;
class DvbTreeItem;
class QAction;
class QMimeData;
class taction;
struct tree_node;

// The tree in which an output configuration is shown and edited: caption and bitrate columns,
// the context menu with expand, collapse, rename and delete, the changed state and a read-only
// mode. Subclasses read and write the whole tree and add their own editing.
class DvbTreeBase : public ttreewidget
{
    Q_OBJECT

public:
    DvbTreeBase(Device* device, QWidget* parent = nullptr);

    void retranslate();
    Device* device() const { return m_device; }
    int inputsCount() const { return m_limits.maxInputs; }
    const s_check_limits& checkLimits() const { return m_limits; }
    void setCheckLimits(const s_check_limits& limits) { m_limits = limits; }
    bool isChanged() const { return m_changed; }
    bool isReadOnly() const { return m_readOnly; }

    virtual void loadFromNode(const tree_node* node) = 0;
    virtual tree_node* saveToNode(bool bumpVersions) = 0;
    // The menu for the items a right click applies to; null entries are separators.
    virtual QList<QAction*> contextActions(const QList<QTreeWidgetItem*>& items);
    virtual QStringList acceptedMimeTypes() const { return {}; }
    virtual bool canDrop(QTreeWidgetItem*, const QMimeData*) const { return false; }
    virtual void renameOutputStream(DvbTreeItem* item);
    virtual void renameProgramme(DvbTreeItem*) {}
    virtual bool showOtherItemProperties(QTreeWidgetItem*) { return false; }
    virtual bool showItemProperties(DvbTreeItem*) { return false; }
    // Deletes the item with its subtree and refreshes the parent.
    virtual void deleteItem(QTreeWidgetItem* item, DvbTreeItem* parent);

    void removeItem(QTreeWidgetItem* item, QTreeWidgetItem* parent);
    // Clears the bitrates of the item and of its ancestors up to the first unchecked one.
    virtual void invalidateBitrates(QTreeWidgetItem* item, QTreeWidgetItem* parent, bool force);

    taction* expandAction() const { return m_expandAll; }
    taction* collapseAction() const { return m_collapseAll; }
    taction* deleteAction() const { return m_delete; }
    taction* renameAction() const { return m_rename; }

signals:
    void treeChanged();

public slots:
    void expandSelected();
    void collapseSelected();
    void renameSelected();
    void deleteSelected();
    void showSelectedProperties();
    void setChanged() { setChanged(true); }
    void setChanged(bool changed);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void refreshChanged(QTreeWidgetItem* item, int column);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // The items a right click on the item applies to; may change the selection.
    QList<QTreeWidgetItem*> contextItems(QTreeWidgetItem* clicked);

private:
    void setHeaderMark(bool changed);

    s_check_limits m_limits;
    Device* m_device;
    taction* m_expandAll;
    taction* m_collapseAll;
    taction* m_delete;
    taction* m_rename;
    bool m_changed = false;
    bool m_readOnly = false;
};

// The output tree edits and shows a programme's SDT flags with the programme rows' dialog.
using SdtServiceParamDialog = tsdt_service_params_dlg;
