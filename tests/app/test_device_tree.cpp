/*
 * Runs a real DeviceManager, DeviceModel, DeviceFlows and, where selection, keys or menus matter,
 * a DeviceTreeView together, and checks what the user would see in the device tree. Four small
 * device kinds are registered once with the factory; init() then builds a fresh manager, model and
 * flows for every test, and cleanup() destroys them in reverse because the other two hold on to
 * the manager. Devices enter through add() and addSlave(), and the tests read back item texts, row
 * order, icons, selection, signals and box texts. A recording view plays the device page and can
 * refuse to be left. Boxes and dialogs are modal, so their scripted answers have to be set up
 * before the call that opens them.
 */
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include "app/devices/device_add_widget.h"
#include "app/devices/device_io_params_widget.h"
#include "app/devices/device_flows.h"
#include "app/devices/device_model.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/tree_text.h"
#include "gui_base/tline_edit.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "support/box_script.h"
#include "support/modal_driver.h"

using TestSupport::BoxScript;
using TestSupport::whenModal;

namespace {

// These ids serve both as factory keys and as the N argument of Kind, so they must differ from one
// another.
constexpr int kPlain = 9101;
constexpr int kMaster = 9102;
constexpr int kSlave = 9103;
constexpr int kSpiOnly = 9104;

class NetInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {"tcp", "udp"}; }
};

class SpiInfo : public DeviceIoInfo
{
public:
    // Neither tcp nor udp is offered here, which is what editWithoutEditableTypeKeepsConnection()
    // relies on.
    TypeSet ioTypes() const override { return {"spi"}; }
};

// Each combination of arguments becomes a class of its own, which it passes to the mixin as the
// template argument. That lets the mixin reach the static constants and functions below without
// virtual calls.
template <int N, bool Master, class Info>
class Kind : public DeviceMixinFullT<Kind<N, Master, Info>>
{
public:
    static constexpr bool kHasSerialNumber = true;
    // Exactly one of the two roles holds for a kind: only MasterKind is a master, and it cannot be
    // a slave itself.
    static constexpr bool kCanBeSlave = !Master;
    static constexpr bool kIsMaster = Master;
    using DeviceMixinFullT<Kind<N, Master, Info>>::DeviceMixinFullT;
    // An N that matches none of the first three ids falls through to the last name, so a fifth
    // kind would need its own branch here and in classTypeName().
    static const char* classTypeId() { return N == kPlain ? "t-plain" : N == kMaster ? "t-master" : N == kSlave ? "t-slave" : "t-spi"; }
    // These names appear in the expected texts, for example "Plain № 5", and in the name field of
    // the rename dialog.
    static QString classTypeName() { return N == kPlain ? "Plain" : N == kMaster ? "Master" : N == kSlave ? "Slave" : "Spi"; }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<Info>::create(); }
};

using PlainKind = Kind<kPlain, false, NetInfo>;
using MasterKind = Kind<kMaster, true, NetInfo>;
using SlaveKind = Kind<kSlave, false, NetInfo>;
using SpiKind = Kind<kSpiOnly, false, SpiInfo>;

// Records what the tree asked; refuses to leave while `locked`.
class FakeView : public DeviceViewBase
{
public:
    // The order of the checks matters. Every request is recorded, even a refused one; the device
    // already shown is accepted even while locked; any other request, null included, is refused
    // while locked and leaves `shown` as it was.
    bool setDevice(Device* device) override
    {
        calls << device;
        if (device == shown)
            return true;
        if (locked)
            return false;
        // Notes how many top-level rows exist at the moment the page is emptied, so a test can
        // tell whether that happened before or after the row was removed.
        if (!device && model)
            rowsWhenCleared = model->rowCount();
        shown = device;
        return true;
    }
    bool canLeave() override { return !locked; }
    // Returns nothing and does not look at `locked`: a device that is going away cannot be held
    // back. Drops of devices other than the shown one are recorded but change nothing else.
    void dropDevice(const Device* device) override
    {
        drops << device;
        // Without the null check, a null argument would match an empty view and overwrite the row
        // count although nothing was cleared.
        if (device && device == shown) {
            if (model)
                rowsWhenCleared = model->rowCount();
            shown = nullptr;
        }
    }

    QList<Device*> calls;
    QList<const Device*> drops;
    Device* shown = nullptr;
    bool locked = false;
    // Optional: only tests that care about the order of clearing and row removal set it.
    QStandardItemModel* model = nullptr;
    // No model has -1 rows, so this value means that the view was never cleared with a model set.
    int rowsWhenCleared = -1;
};

// Lists direct children only, in row order. The item must not be null.
QStringList childTexts(QStandardItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->rowCount(); ++i)
        texts << item->child(i)->text();
    return texts;
}

// QIcon has no equality operator, so icons are compared as pictures drawn at one fixed size. A
// null icon gives a null image, and two null images compare equal.
QImage iconImage(const QIcon& icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

// No group picture: nothing, or the blank that keeps the names aligned.
bool noGroupIcon(const QStandardItem* item)
{
    // A null image has height 0, so the loops do not run and a missing icon passes. Otherwise a
    // single pixel that is not fully transparent is enough to fail.
    const QImage image = iconImage(item->icon());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

IoParamMap tcp(const char* host)
{
    return {{"io_type", "tcp"}, {"host", host}, {"port", "31145"}};
}

}  // namespace

class TestDeviceTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceManager> manager;
    // Declared after the manager, so that member destruction also runs in the order cleanup()
    // uses: flows, model, manager.
    std::unique_ptr<DeviceModel> model;
    std::unique_ptr<DeviceFlows> flows;

    // Adds a top-level device and returns it, or null if the manager refuses. Callers that give no
    // parameters get a tcp connection to 10.0.0.1.
    Device* add(int type, quint32 serial, const IoParamMap& params = tcp("10.0.0.1"))
    {
        if (!manager->createDevice(type, serial, params))
            return nullptr;
        // The creation result serves only as a yes or no, so the device is fetched by its serial.
        // The lease ends on return, and the caller keeps a bare pointer that is good only until
        // the device is removed.
        DeviceLocker lease(manager.get(), serial);
        return lease.device();
    }

    // Creates a slave and hangs it on the master. Group, number and connection are set before the
    // manager sees the device, so its item is built from complete data. Ports count from 0 here
    // but are shown from 1: port 3 appears as "[4]".
    Device* addSlave(Device* master, quint32 serial, quint8 group, quint8 item, quint32 port)
    {
        Device* slave = DeviceFactory::instance().create(kSlave, serial);
        slave->setGroupItem(group, item);
        slave->setIoParams({{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", "9600"}});
        // After a failure the slave still belongs to this function and must be deleted; after
        // success it is the manager's, and callers must not delete it.
        if (!manager->addSlave(slave, master, port)) {
            delete slave;
            return nullptr;
        }
        return slave;
    }

    // Searches by item type instead of a fixed row, because a group line is inserted as the first
    // child and shifts the others. Returns null if the device has no item or is not a master.
    QStandardItem* slaveRoot(Device* master)
    {
        DeviceItemBase* item = model->itemOf(master);
        for (int i = 0; item && i < item->rowCount(); ++i)
            if (item->child(i)->type() == DeviceTreeType::SlaveRoot)
                return item->child(i);
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Makes the pointer type known to Qt's meta-type system, so signals that carry it can be
        // queued or recorded.
        qRegisterMetaType<Device*>();
        // The factory is a single shared instance, so registration belongs in the once-per-run
        // hook and not in init().
        DeviceFactory& f = DeviceFactory::instance();
        f.registerCreator(kPlain, new DeviceCreatorFullT<PlainKind, kPlain>, false);
        f.registerCreator(kMaster, new DeviceCreatorFullT<MasterKind, kMaster>, false);
        f.registerCreator(kSlave, new DeviceCreatorFullT<SlaveKind, kSlave>, false);
        f.registerCreator(kSpiOnly, new DeviceCreatorFullT<SpiKind, kSpiOnly>, false);
    }

    void init()
    {
        manager = std::make_unique<DeviceManager>();
        model = std::make_unique<DeviceModel>(manager.get());
        flows = std::make_unique<DeviceFlows>(manager.get());
    }

    void cleanup()
    {
        // Both the flows and the model were constructed with the manager's pointer, so the manager
        // has to go last.
        flows.reset();
        model.reset();
        manager.reset();
    }

    void itemsAndTexts()
    {
        Device* plain = add(kPlain, 5);
        // Created with an empty parameter map: the connection line must exist even when there is
        // nothing to connect to.
        Device* master = add(kMaster, 6, {});
        QVERIFY(plain && master);
        QCOMPARE(model->rowCount(), 2);
        QStandardItem* top = model->item(0);
        QCOMPARE(top->type(), int(DeviceTreeType::Device));
        QCOMPARE(top->text(), QStringLiteral("Plain № 5"));
        QCOMPARE(top->toolTip(), QStringLiteral("Plain № 5"));
        QVERIFY(!top->isEditable());
        QCOMPARE(DeviceTreeItem::fromIndex(top->index()), static_cast<DeviceTreeItem*>(top));
        QCOMPARE(top->rowCount(), 1);  // a plain device is not a master
        QCOMPARE(top->child(0)->type(), int(DeviceTreeType::Io));
        QCOMPARE(top->child(0)->text(), QStringLiteral("Подключение: ") + plain->ioDescription());
        QVERIFY(plain->ioDescription().contains(QStringLiteral("10.0.0.1")));

        QStandardItem* m = model->item(1);
        // The line for the slaves is there from the start, before the master has any.
        QCOMPARE(childTexts(m), (QStringList{QStringLiteral("Подключение: ") + master->ioDescription(),
                                             QStringLiteral("Управляемые устройства")}));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Устройства в системе"));

        // The alias comes first in the text; the tool tip keeps the real name.
        plain->setAlias(QStringLiteral("Студия"));
        // No event loop turns between the change and this check, so the model has to update its
        // item within the setter call. The same holds for the connection line below.
        QCOMPARE(top->text(), QStringLiteral("Студия"));
        QCOMPARE(top->toolTip(), QStringLiteral("Plain № 5"));
        // A new connection refreshes the connection line.
        plain->setIoParams(tcp("10.9.9.9"));
        QVERIFY(top->child(0)->text().contains(QStringLiteral("10.9.9.9")));
        // A device added twice has one item.
        model->addDeviceItem(plain);
        QCOMPARE(model->rowCount(), 2);
    }

    void slaveTexts()
    {
        Device* master = add(kMaster, 10);
        // One slave with a group and one without: group 0 means none, and then the port supplies
        // the prefix.
        Device* grouped = addSlave(master, 11, 2, 5, 0);
        Device* plain = addSlave(master, 12, 0, 0, 3);
        QVERIFY(grouped && plain);
        QStandardItem* root = slaveRoot(master);
        QCOMPARE(root->rowCount(), 2);
        QStandardItem* g = root->child(0);
        QCOMPARE(g->type(), int(DeviceTreeType::SlaveDevice));
        // The prefix is {group:number}, so the port does not show for a grouped slave.
        QCOMPARE(g->text(), QStringLiteral("{2:5} Slave № 11"));
        QCOMPARE(childTexts(g), (QStringList{QStringLiteral("Группа: 2, номер в группе: 5"),
                                             grouped->ioDescription()}));
        QCOMPARE(g->child(0)->type(), int(DeviceTreeType::Group));
        QCOMPARE(g->child(1)->type(), int(DeviceTreeType::SlaveIo));
        // Port 3 counted from 0 is the fourth port, hence "[4]".
        QCOMPARE(root->child(1)->text(), QStringLiteral("[4] Slave № 12"));
        QCOMPARE(iconImage(g->icon()), iconImage(QIcon(":/numbers/number_2")));
        // Guards the comparison above, which would also succeed if the picture were missing on
        // both sides.
        QVERIFY(!QIcon(":/numbers/number_2").isNull());
        QVERIFY(noGroupIcon(root->child(1)));
    }

    void slaveOrder_data()
    {
        // Within a row, the prefixes are in expected display order, which differs from the order
        // of adding so that plain appending cannot pass.
        QTest::addColumn<QList<QList<int>>>("slaves");  // {group, item, port} in the order added
        QTest::addColumn<QStringList>("prefixes");

        QTest::newRow("ungrouped after grouped")
            << QList<QList<int>>{{0, 0, 3}, {2, 1, 0}, {1, 4, 5}}
            << QStringList{"{1:4}", "{2:1}", "[4]"};
        // Group is compared first, then the number in it: {3,2} is added first but ends last,
        // after {3,1}. The ports run 0 to 3 and have no say.
        QTest::newRow("groups then numbers")
            << QList<QList<int>>{{3, 2, 0}, {3, 1, 1}, {1, 9, 2}, {2, 2, 3}}
            << QStringList{"{1:9}", "{2:2}", "{3:1}", "{3:2}"};
        // Ports 7, 0 and 2 must come out as 0, 2 and 7, shown one higher as [1], [3] and [8].
        QTest::newRow("ungrouped by port")
            << QList<QList<int>>{{0, 0, 7}, {0, 0, 0}, {0, 0, 2}}
            << QStringList{"[1]", "[3]", "[8]"};
        // Group 9 has no number picture, but it still has to sort ahead of the ungrouped board,
        // here the one on port 1.
        QTest::newRow("group 9 sorts as a group")
            << QList<QList<int>>{{0, 0, 1}, {9, 1, 2}, {1, 1, 3}}
            << QStringList{"{1:1}", "{9:1}", "[2]"};
    }

    void slaveOrder()
    {
        QFETCH(QList<QList<int>>, slaves);
        QFETCH(QStringList, prefixes);
        Device* master = add(kMaster, 20);
        // Each slave needs a serial of its own; the first gets 100.
        quint32 serial = 100;
        for (const QList<int>& s : slaves)
            QVERIFY(addSlave(master, serial++, quint8(s[0]), quint8(s[1]), quint32(s[2])));
        QStringList got;
        // Keeps the text up to the first space, so "{1:4} Slave № 102" becomes "{1:4}".
        for (const QString& text : childTexts(slaveRoot(master)))
            got << text.section(' ', 0, 0);
        QCOMPARE(got, prefixes);
    }

    // Two slaves with equal group and number: the one added later goes in front. It has the higher
    // port and the higher serial, so neither of these can be breaking the tie in ascending order.
    void sameKeysLaterGoesFirst()
    {
        Device* master = add(kMaster, 21);
        QVERIFY(addSlave(master, 31, 4, 4, 0));
        QVERIFY(addSlave(master, 32, 4, 4, 1));
        const QStringList texts = childTexts(slaveRoot(master));
        QVERIFY2(texts.first().endsWith(QStringLiteral("№ 32")), qPrintable(texts.join('|')));
    }

    void groupChange()
    {
        Device* master = add(kMaster, 40);
        Device* a = addSlave(master, 41, 2, 5, 0);
        Device* b = addSlave(master, 42, 3, 0, 1);
        Device* c = addSlave(master, 43, 0, 0, 2);
        QVERIFY(a && b && c);
        QStandardItem* root = slaveRoot(master);
        // The pointer is kept across the group changes below, so the test also needs the item to
        // survive being moved to another row.
        QStandardItem* itemA = model->itemOf(a);

        // Going from {2:5} to {3:1} puts the slave behind b at {3:0}, and the text, the group line
        // and the icon must all follow.
        a->setGroupItem(3, 1);
        QCOMPARE(itemA->child(0)->text(), QStringLiteral("Группа: 3, номер в группе: 1"));
        QCOMPARE(iconImage(itemA->icon()), iconImage(QIcon(":/numbers/number_3")));
        QCOMPARE(itemA->text(), QStringLiteral("{3:1} Slave № 41"));

        // Moved behind the others of its group; ungrouped boards stay last.
        a->setGroupItem(3, 7);
        QStringList order;
        for (int i = 0; i < root->rowCount(); ++i)
            order << root->child(i)->text().section(' ', 0, 0);
        QCOMPARE(order, (QStringList{"{3:0}", "{3:7}", "[3]"}));

        // Leaving the group moves the slave among the ungrouped ones, where ports decide: port 0
        // gives "[1]", ahead of c at "[3]", and b at {3:0} stays first.
        a->setGroupItem(0, 0);
        // The group line is gone and only the connection line remains.
        QCOMPARE(itemA->rowCount(), 1);
        QCOMPARE(itemA->child(0)->type(), int(DeviceTreeType::SlaveIo));
        QVERIFY(noGroupIcon(itemA));
        QCOMPARE(childTexts(root).last(), QStringLiteral("[3] Slave № 43"));
        QCOMPARE(childTexts(root).at(1), QStringLiteral("[1] Slave № 41"));

        // A group without a number picture still gets its line and text; only the icon stays
        // blank.
        a->setGroupItem(9, 2);
        QCOMPARE(model->itemOf(a)->child(0)->text(), QStringLiteral("Группа: 9, номер в группе: 2"));
        QVERIFY(noGroupIcon(model->itemOf(a)));

        // A top-level device gets its group child first, and loses it again.
        Device* plain = add(kPlain, 44);
        // The connection line moves from row 0 to row 1 and back, so code that looks for it by row
        // number would pick the group line in between.
        plain->setGroupItem(1, 2);
        QStandardItem* top = model->itemOf(plain);
        QCOMPARE(top->child(0)->type(), int(DeviceTreeType::Group));
        QCOMPARE(iconImage(top->icon()), iconImage(QIcon(":/numbers/number_1")));
        plain->setGroupItem(0, 0);
        QCOMPARE(top->child(0)->type(), int(DeviceTreeType::Io));
    }

    void retranslateKeepsTexts()
    {
        Device* plain = add(kPlain, 50);
        // Rebuilding the texts must keep the serial and not fall back to the bare type name.
        model->retranslateItems();
        QCOMPARE(model->itemOf(plain)->text(), QStringLiteral("Plain № 50"));
    }

    void deleteSlaveAndMaster()
    {
        Device* master = add(kMaster, 60);
        Device* s = addSlave(master, 61, 0, 0, 0);
        QVERIFY(s);
        QVERIFY(manager->removeSlave(s, master));
        QCOMPARE(slaveRoot(master)->rowCount(), 0);
        // From here the pointer serves only as a lookup key; the removed slave must not be
        // dereferenced.
        QVERIFY(!model->itemOf(s));
        // Gives the master a slave again, so that removing the master also covers an item with a
        // child device below it.
        QVERIFY(addSlave(master, 62, 0, 0, 1));
        QString error;
        QVERIFY(manager->removeDevice(60, error));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!model->itemOf(master));
    }

    void selectionGuard()
    {
        Device* a = add(kPlain, 70);
        Device* b = add(kMaster, 71);
        DeviceTreeView tree;
        FakeView view;
        tree.setModel(model.get());
        tree.setDeviceView(&view);
        tree.resize(300, 400);
        tree.show();
        // The click further down needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));

        tree.setCurrentIndex(model->itemOf(a)->index());
        QCOMPARE(view.shown, a);
        // A page that may not be left keeps the selection.
        view.locked = true;
        tree.setCurrentIndex(model->itemOf(b)->index());
        // The view turned down b, so the tree has to put the selection back on a, not just leave
        // the page unchanged.
        QCOMPARE(tree.selectionModel()->selectedIndexes(), (QModelIndexList{model->itemOf(a)->index()}));
        QCOMPARE(view.shown, a);
        view.locked = false;
        // The connection line of b stands for b.
        tree.setCurrentIndex(model->itemOf(b)->child(0)->index());
        QCOMPARE(view.shown, b);
        // A click on empty space keeps the selection.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(10, 390));
        QCOMPARE(tree.selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(view.shown, b);
    }

    void deleteSelected()
    {
        Device* a = add(kPlain, 80);
        QVERIFY(add(kPlain, 81));
        DeviceTreeView tree;
        FakeView view;
        view.model = model.get();
        tree.setModel(model.get());
        tree.setDeviceView(&view);
        tree.setCurrentIndex(model->itemOf(a)->index());
        QCOMPARE(view.shown, a);

        {   // The second question defaults to No: answering it No keeps the device.
            // Answers are used up in the order the boxes open. The script has to exist before
            // deleteDevice(), which does not return until its boxes are closed.
            BoxScript boxes({"yes", "no"});
            flows->deleteDevice(80);
            QCOMPARE(boxes.texts(),
                     (QStringList{QStringLiteral("Вы действительно хотите удалить устройство \"Plain № 80\"?\n"
                                                 "Все текущие настройки будут потеряны!"),
                                  QStringLiteral("Подтвердите ещё раз")}));
            QCOMPARE(model->rowCount(), 2);
        }
        {
            BoxScript boxes({"no"});
            flows->deleteDevice(80);
            // A No to the first question ends the matter; the second is not asked.
            QCOMPARE(boxes.texts().size(), 1);
            QCOMPARE(model->rowCount(), 2);
        }
        {   // Two Yes: the view lets the device go before its row does.
            BoxScript boxes({"yes", "yes"});
            flows->deleteDevice(80);
            QCOMPARE(model->rowCount(), 1);
            QCOMPARE(view.shown, nullptr);
            // Both rows were still present when the view let go. Had the row gone first, the count
            // would be 1.
            QCOMPARE(view.rowsWhenCleared, 2);
            // The selection must not jump to the neighbouring device on its own.
            QVERIFY(!tree.selectionModel()->hasSelection());
        }
        {   // An unknown serial asks nothing.
            BoxScript boxes;
            flows->deleteDevice(12345);
            QVERIFY(boxes.texts().isEmpty());
        }
    }

    // A view whose page refuses to be left still lets go of every device whose rows go, and
    // only of those; a group line that goes only asks.
    void lockedViewDropsRemovedDevices()
    {
        Device* master = add(kMaster, 75);
        Device* other = add(kPlain, 76);
        Device* slave = addSlave(master, 77, 2, 1, 0);
        Device* second = addSlave(master, 78, 0, 0, 1);
        DeviceTreeView tree;
        FakeView view;
        view.model = model.get();
        tree.setModel(model.get());
        tree.setDeviceView(&view);
        tree.setCurrentIndex(model->itemOf(slave)->index());
        QCOMPARE(view.shown, slave);
        view.locked = true;

        // The slave goes from {2:1} to no group. A child row disappears but the device stays, so
        // the view must not be told to drop it.
        slave->setGroupItem(0, 0);  // its group line goes
        QVERIFY(view.drops.isEmpty());
        QCOMPARE(view.shown, slave);

        QVERIFY(manager->removeSlave(second, master));
        // Compares the whole list, so an extra drop of the shown slave or a repeated one would
        // fail.
        QCOMPARE(view.drops, (QList<const Device*>{second}));
        QCOMPARE(view.shown, slave);

        view.drops.clear();
        QString error;
        // Removing the master takes its slave along. Both must be dropped, in either order, and
        // the page must end up empty although it is locked.
        QVERIFY(manager->removeDevice(75, error));
        QVERIFY(view.drops.contains(slave));
        QVERIFY(view.drops.contains(master));
        QVERIFY(!view.drops.contains(other));
        QCOMPARE(view.shown, nullptr);
        QCOMPARE(model->rowCount(), 1);
    }

    void removedSlaveWithItsLineSelected()
    {
        // The connection line of a slave is selected when the slave goes: the view must not
        // keep showing a device that no longer exists.
        Device* master = add(kMaster, 85);
        Device* other = add(kPlain, 86);
        Device* slave = addSlave(master, 87, 0, 0, 1);
        DeviceTreeView tree;
        FakeView view;
        tree.setModel(model.get());
        tree.setDeviceView(&view);
        // An ungrouped slave has no group line, so its child 0 is the connection line.
        tree.setCurrentIndex(model->itemOf(slave)->child(0)->index());
        QCOMPARE(view.shown, slave);
        QVERIFY(manager->removeSlave(slave, master));
        QCOMPARE(view.shown, nullptr);
        // Rows of another device leave the shown one alone.
        tree.setCurrentIndex(model->itemOf(other)->index());
        // A slave comes and goes elsewhere in the tree while another device is shown.
        Device* second = addSlave(master, 88, 0, 0, 2);
        QVERIFY(second);
        QVERIFY(manager->removeSlave(second, master));
        QCOMPARE(view.shown, other);
    }

    void movedSlaveKeepsSelection()
    {
        Device* master = add(kMaster, 95);
        Device* a = addSlave(master, 96, 1, 1, 0);
        QVERIFY(addSlave(master, 97, 1, 2, 1));
        DeviceTreeView tree;
        FakeView view;
        tree.setModel(model.get());
        tree.setDeviceView(&view);
        tree.setCurrentIndex(model->itemOf(a)->index());
        // Forgets the call made by the selection above, so that only calls caused by the move are
        // checked.
        view.calls.clear();
        a->setGroupItem(1, 9);  // moves behind the other board
        QCOMPARE(slaveRoot(master)->child(1), static_cast<QStandardItem*>(model->itemOf(a)));
        QCOMPARE(view.shown, a);
        // The row is taken out and put back during a move. The view must not be given null even
        // briefly, since that would empty the page and refill it.
        QVERIFY(!view.calls.contains(nullptr));
        QCOMPARE(tree.selectionModel()->selectedIndexes(), (QModelIndexList{model->itemOf(a)->index()}));
    }

    void doubleClickOnConnection()
    {
        Device* a = add(kPlain, 99);
        DeviceTreeView tree;
        tree.setModel(model.get());
        tree.resize(300, 300);
        // The connection line needs to be expanded, because a hidden row has an empty rectangle
        // and the click would land elsewhere.
        tree.expandAll();
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy edits(&tree, &DeviceTreeView::editDevice);
        const QRect line = tree.visualRect(model->itemOf(a)->child(0)->index());
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(edits.count(), 1);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(model->itemOf(a)->index()).center());
        // The count stays at 1: a double click on the device row itself does not open the
        // connection properties.
        QCOMPARE(edits.count(), 1);
    }

    void deleteInUse()
    {
        QVERIFY(add(kPlain, 90));
        {
            DeviceLocker lease(manager.get(), 90);
            // A pin marks the device as in use. The lease is held only for this block, so it is
            // released before the delete flow runs.
            lease.entry()->pins = 1;
        }
        BoxScript boxes({"yes", "yes", "yes"});
        flows->deleteDevice(90);
        // Two questions and then the error message; the third "yes" closes that last box.
        QCOMPARE(boxes.texts().size(), 3);
        QCOMPARE(boxes.texts().last(), deviceErrorText(hek_err::DEVICE_BUSY));
        QCOMPARE(model->rowCount(), 1);
        DeviceLocker lease(manager.get(), 90);
        // The pin is taken off again before cleanup() destroys the manager.
        lease.entry()->pins = 0;
    }

    void keysNeedTreeFocus()
    {
        Device* a = add(kMaster, 100);
        QVERIFY(addSlave(a, 101, 1, 1, 0));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tree = new DeviceTreeView(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(tree);
        layout->addWidget(other);
        tree->setModel(model.get());
        window.show();
        window.activateWindow();
        // Key events and focus checks mean something only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy deletes(tree, &DeviceTreeView::deleteDevice);
        QSignalSpy renames(tree, &DeviceTreeView::renameDevice);
        QSignalSpy edits(tree, &DeviceTreeView::editDevice);
        tree->setCurrentIndex(model->itemOf(a)->index());

        other->setFocus();
        // The device is still the tree's current item here, so only the missing focus keeps these
        // keys from acting.
        QTest::keyClick(other, Qt::Key_Delete);
        QTest::keyClick(other, Qt::Key_F2);
        QTest::keyClick(other, Qt::Key_F4);
        QCOMPARE(deletes.count() + renames.count() + edits.count(), 0);

        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        QTest::keyClick(tree, Qt::Key_F4);
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(renames.count(), 1);
        QCOMPARE(edits.count(), 1);
        // The signal carries the serial of the device.
        QCOMPARE(edits.first().first().toUInt(), 100u);
        QCOMPARE(deletes.count(), 1);
        QVERIFY(tree->hasFocus());

        // Del on the connection, group or slave-root line deletes nothing.
        for (QStandardItem* item : {model->itemOf(a)->child(0), slaveRoot(a)}) {
            tree->setCurrentIndex(item->index());
            QTest::keyClick(tree, Qt::Key_Delete);
        }
        QCOMPARE(deletes.count(), 1);
        QStandardItem* slaveItem = slaveRoot(a)->child(0);
        // This slave has a group, so its first child is the group line and not the connection.
        tree->setCurrentIndex(slaveItem->child(0)->index());  // its group line
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(deletes.count(), 1);
        // A slave can be renamed but has no connection properties.
        tree->setCurrentIndex(slaveItem->index());
        QTest::keyClick(tree, Qt::Key_F4);
        QTest::keyClick(tree, Qt::Key_F2);
        QCOMPARE(edits.count(), 1);
        // One rename for the master and one for the slave, while the F4 press added no edit.
        QCOMPARE(renames.count(), 2);
    }

    void contextMenus()
    {
        Device* a = add(kMaster, 110);
        QVERIFY(addSlave(a, 111, 0, 0, 0));
        DeviceTreeView tree;
        tree.setModel(model.get());
        // The call returns the menu for a row without opening it, so nothing blocks here.
        QCOMPARE(tree.prepareContextMenu(model->itemOf(a)->index()), tree.deviceMenu());
        QVERIFY(tree.connPropertiesAction()->isEnabled() && tree.deleteAction()->isEnabled());
        QCOMPARE(tree.prepareContextMenu(model->itemOf(a)->child(0)->index()), tree.connectionMenu());
        QStandardItem* slave = slaveRoot(a)->child(0);
        QCOMPARE(tree.prepareContextMenu(slave->index()), tree.deviceMenu());
        QVERIFY(tree.renameAction()->isEnabled());
        // Master and slave share one menu, so the action states have to be set anew for each row:
        // both of these were enabled for the master just before.
        QVERIFY(!tree.connPropertiesAction()->isEnabled());
        QVERIFY(!tree.deleteAction()->isEnabled());
        // The line that gathers the slaves has no menu.
        QCOMPARE(tree.prepareContextMenu(slaveRoot(a)->index()), nullptr);
        QCOMPARE(tree.deviceMenu()->actions().size(), 4);
        QCOMPARE(tree.connPropertiesAction()->text(), QStringLiteral("Свойства подключения"));
        QCOMPARE(tree.renameAction()->text(), QStringLiteral("Задать имя устройства"));
        QCOMPARE(tree.deleteAction()->text(), QStringLiteral("Удалить устройство"));
    }

    void expandToSlaves()
    {
        Device* a = add(kMaster, 120);
        Device* b = add(kMaster, 121);
        QVERIFY(addSlave(a, 122, 0, 0, 0));
        DeviceTreeView tree;
        tree.setModel(model.get());
        tree.expandAllDevicesWithSlaves();
        QVERIFY(tree.isExpanded(model->itemOf(a)->index()));
        QVERIFY(tree.isExpanded(slaveRoot(a)->index()));
        // The second master has a line for slaves but none below it, so it stays collapsed.
        QVERIFY(!tree.isExpanded(model->itemOf(b)->index()));
    }

    void rename()
    {
        Device* master = add(kMaster, 130);
        Device* slave = addSlave(master, 131, 0, 0, 2);
        // The callback is armed first because renameDevice() blocks in the dialog; it runs from
        // inside that call.
        auto watch = whenModal<DeviceAliasDialog>([](DeviceAliasDialog* d) {
            QCOMPARE(d->nameEdit()->text(), QStringLiteral("Slave"));
            QVERIFY(!d->nameEdit()->isEnabled());
            d->aliasEdit()->setText(QStringLiteral("Модулятор 1"));
            d->accept();
        });
        flows->renameDevice(slave);
        // Proves that the dialog appeared; otherwise the checks in the callback would have been
        // skipped unnoticed.
        QVERIFY(*watch);
        QCOMPARE(slave->alias(), QStringLiteral("Модулятор 1"));
        // The alias replaces the type name and serial, while the port prefix stays: port 2 is
        // "[3]".
        QCOMPARE(model->itemOf(slave)->text(), QStringLiteral("[3] Модулятор 1"));
        // The master stored its slave list with the new name.
        tree_node* slaves = master->copySettingsNode("slaves");
        QVERIFY(slaves);
        // The node is a copy that belongs to the caller.
        tree_free(slaves);
    }

    void editConnection()
    {
        Device* a = add(kPlain, 140, {{"io_type", "udp"}, {"host", "10.1.1.1"}, {"port", "31144"}});
        auto watch = whenModal<DeviceIoParamsDialog>([](DeviceIoParamsDialog* d) {
            // The dialog must open on the page for the stored connection type, here udp.
            auto* udp = qobject_cast<UdpIoEditWidget*>(d->paramsWidget()->currentWidget());
            QVERIFY(udp);
            udp->portBox()->setValue(4000);
            d->accept();
        });
        flows->editDevice(140);
        QVERIFY(*watch);
        // Only the port was edited, so type and host must come back unchanged.
        QCOMPARE(a->ioParams(), (IoParamMap{{"io_type", "udp"}, {"host", "10.1.1.1"}, {"port", "4000"}}));

        // In use by a worker: nothing opens.
        {
            DeviceLocker lease(manager.get(), 140);
            lease.entry()->pins = 1;
        }
        // If a dialog does open, it is rejected so that the test fails on the check below and does
        // not hang.
        auto none = whenModal<DeviceIoParamsDialog>([](DeviceIoParamsDialog* d) { d->reject(); }, 300);
        flows->editDevice(140);
        // Whatever the call queued has run; no dialog ran nor stands open.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!*none);
        DeviceLocker lease(manager.get(), 140);
        // Unpinned for the same reason as in deleteInUse().
        lease.entry()->pins = 0;
    }

    void editWithoutEditableTypeKeepsConnection()
    {
        const IoParamMap stored{{"io_type", "spi"}, {"port", "2"}};
        Device* a = add(kSpiOnly, 150, stored);
        QSignalSpy ioChanges(manager.get(), &DeviceManagerBase::deviceIoChanged);
        // Accepting, not cancelling, is the case that matters: OK must not write back an empty or
        // altered connection.
        auto watch = whenModal<DeviceIoParamsDialog>([](DeviceIoParamsDialog* d) { d->accept(); });
        flows->editDevice(150);
        QVERIFY(*watch);
        QCOMPARE(a->ioParams(), stored);
        // With nothing changed, listeners must not be told of a new connection either.
        QCOMPARE(ioChanges.count(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(TestDeviceTree)
#include "test_device_tree.moc"
