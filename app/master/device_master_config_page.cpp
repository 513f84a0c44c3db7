/*
 * Keeps two views of the slave setup in step: the editing panels, one per port, and the summary
 * model, which also holds a reference configuration to compare with. A user's edit goes from a
 * panel through slaveChanged() into the model, while a whole configuration from the device, a
 * poll, a search or a file goes through showConfig() into both. In the other direction
 * collectConfig() reads the panels, rejects duplicates and feeds the write action and the file. A
 * port is a zero-based number that also serves as the index in the selector, the stack and the
 * table.
 */
#include "app/master/device_master_config_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/devices/device_add_widget.h"
#include "app/master/device_master_summary.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "device/model/device.h"
#include "device/model/master_config_action.h"
#include "device/widgets/slave_device_search_action.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kMaxGroup = 8;
// The number in a group is stored as quint8, so 255 is the largest value that survives the cast in
// recordOf().
constexpr int kMaxItem = 255;
// Internal-error numbers of the page.
constexpr int kUnknownAction = 5674;
constexpr int kSlaveUpdateFailed = 8534;

// Answers the chosen path, or an empty string when the user cancels; both callers take an empty
// path as "do nothing".
QString defaultAsker(QWidget* parent, const QString& title, const QString& filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(parent, title, QString(), filter)
                : QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

// One pointer for the whole program: replacing it changes the dialogs of every page, including
// those already open.
DeviceMasterConfigPage::FileAsker g_asker = &defaultAsker;

// Drops the ports this page has no panel for. With portCount 4, the keys 0, 3 and 4 become 0 and
// 3. loadFromFile() does this before comparing, so that ports which can't be shown don't count as
// a difference.
SlaveConfig belowPortCount(const SlaveConfig& config, int portCount)
{
    SlaveConfig out;
    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        if (it.key() >= 0 && it.key() < portCount)
            out.insert(it.key(), it.value());
    return out;
}

}  // namespace

// A null asker brings the standard dialogs back, so g_asker can be called without a check.
void DeviceMasterConfigPage::setFileAsker(FileAsker asker)
{
    g_asker = asker ? asker : &defaultAsker;
}

// A negative port count becomes 0, which gives a page with no panels. The member initialisers pass
// the clamped m_portCount on to the model, so it has to be initialised before m_model, as the
// class declares it.
DeviceMasterConfigPage::DeviceMasterConfigPage(int portCount, Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_portCount(qMax(0, portCount)),
      m_selector(new QComboBox),
      m_stack(new QStackedWidget),
      m_model(new DeviceMasterSummaryModel(m_portCount, this)),
      m_view(new DeviceMasterSummaryView)
{
    // Stays empty without a device or without its I/O information; the panels are then built with
    // an empty set of types.
    QSet<QString> masterTypes;
    if (device) {
        if (const QSharedPointer<DeviceIoInfo> info = device->createIoInfo())
            masterTypes = info->masterIoTypes();
    }
    for (int port = 0; port < m_portCount; ++port) {
        // The text is left empty because relang() fills it in. The port number is kept as item
        // data, and since ports are added in ascending order it equals the item's index too.
        m_selector->addItem(QString(), port);
        MasterPortWidgets w;
        auto* panel = new QWidget;
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        w.box = new tgroupbox;
        // An unchecked box stands for an empty port; Qt also disables the widgets inside it, so a
        // device can be entered only after the box is checked.
        w.box->setCheckable(true);
        w.box->setChecked(false);
        // The group and the number in it below the device: a page at the window's minimum
        // width has no room for them beside it.
        auto* column = new QVBoxLayout(w.box);
        w.device = new DeviceAddWidget(port, masterTypes);
        column->addWidget(w.device, 1);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        column->addWidget(line);
        auto* row = new QHBoxLayout;
        w.groupLabel = new tlabel;
        w.group = new QComboBox;
        // The item data is the group number, with 0 for no group. The other entries carry only an
        // icon, so code must look at the data and not at the text.
        w.group->addItem(QStringLiteral("NONE"), 0);
        for (int g = 1; g <= kMaxGroup; ++g)
            w.group->addItem(QIcon(QStringLiteral(":/numbers/number_%1").arg(g)), QString(), g);
        w.itemLabel = new tlabel;
        w.item = new QSpinBox;
        // A group can't have more members than there are ports, and the value must fit into
        // quint8: 16 ports give the range 0 to 16, 300 ports give 0 to 255.
        w.item->setRange(0, qMin(m_portCount, kMaxItem));
        w.groupLabel->setBuddy(w.group);
        w.itemLabel->setBuddy(w.item);
        row->addWidget(w.groupLabel);
        row->addWidget(w.group);
        row->addSpacing(12);
        row->addWidget(w.itemLabel);
        row->addWidget(w.item);
        row->addStretch();
        column->addLayout(row);
        panelLayout->addWidget(w.box);
        m_stack->addWidget(panel);
        // clicked() comes only from the user, unlike toggled(), so setChecked() in showConfig()
        // doesn't lead back here.
        connect(w.box, &QGroupBox::clicked, this, &DeviceMasterConfigPage::slaveChanged);
        connect(w.device, &DeviceAddWidget::changed, this, &DeviceMasterConfigPage::slaveChanged);
        connect(w.group, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &DeviceMasterConfigPage::slaveChanged);
        connect(w.item, qOverload<int>(&QSpinBox::valueChanged), this,
                &DeviceMasterConfigPage::slaveChanged);
        m_ports.insert(port, w);
    }
    // Works without a lookup because panels were added to the stack in the same order as the ports
    // to the selector.
    connect(m_selector, qOverload<int>(&QComboBox::currentIndexChanged), m_stack,
            &QStackedWidget::setCurrentIndex);
    m_view->setModel(m_model);
    m_view->setup();
    // Carries the model's answer to "does any port differ from the reference" straight into the
    // page's changed flag.
    connect(m_model, &DeviceMasterSummaryModel::configChanged, this,
            qOverload<bool>(&DevicePage::setChanged));
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            &DeviceMasterConfigPage::onSummaryDblClick);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_selector, 0, 0);
    grid->addWidget(m_stack, 1, 0);
    grid->addWidget(m_view, 2, 0);
    // With a single port the table would only repeat what the panel shows.
    m_view->setVisible(m_portCount > 1);

    addPageAction(DevicePageActionType::SearchSlaves, true);
    addPageAction(DevicePageActionType::FileSave, true);
    addPageAction(DevicePageActionType::FileOpen, true);
    addPageAction(DevicePageActionType::Poll);
    addPageAction(DevicePageActionType::Write);
    // These types have no standard look: the page gives their icons.
    const ticon_store& icons = ticon_store::instance();
    pageAction(DevicePageActionType::SearchSlaves)->setIcon(icons.icon(QStringLiteral("search_devs")));
    pageAction(DevicePageActionType::FileSave)->setIcon(icons.icon(QStringLiteral("save_file")));
    pageAction(DevicePageActionType::FileOpen)->setIcon(icons.icon(QStringLiteral("open_file")));
    // Comes last because it puts texts on the panels, the view and the actions, which must exist
    // by then. Called from the constructor, it runs this class's version even if a subclass
    // overrides it.
    relang();
}

QString DeviceMasterConfigPage::title() const
{
    return tr("Управляемые устройства");
}

void DeviceMasterConfigPage::relang()
{
    DevicePage::relang();
    for (int port = 0; port < m_portCount; ++port) {
        // Ports are counted from 0 in the code and from 1 on the screen: port 0 is shown as №1,
        // matching the row numbers of the summary table.
        m_selector->setItemText(port, tr("Порт №%1").arg(port + 1));
        MasterPortWidgets& w = m_ports[port];
        w.box->setTitle(tr("Устройство подключено"));
        w.device->relang();
        w.groupLabel->setText(tr("Группа"));
        w.itemLabel->setText(tr("Номер в группе"));
    }
    m_view->resizeColumnToContents(1);
    m_view->setToolTip(tr("Двойной щелчок - переход к настройкам порта."));
    if (DevicePageAction* a = pageAction(DevicePageActionType::SearchSlaves))
        a->setText(tr("Определить устройства"));
    if (DevicePageAction* a = pageAction(DevicePageActionType::FileSave)) {
        a->setText(QString());
        a->setToolTip(tr("Сохранить в файл"));
    }
    if (DevicePageAction* a = pageAction(DevicePageActionType::FileOpen)) {
        a->setText(QString());
        a->setToolTip(tr("Загрузить из файла"));
    }
}

// Disables only the panels. The selector and the summary stay enabled, so the user can still look
// through the ports.
void DeviceMasterConfigPage::setCanEditValues(bool enabled)
{
    m_stack->setEnabled(enabled);
}

// Reads one panel. check() runs first, and if it throws, no record is made; callers have to handle
// that. The port must have a panel, since a missing key would give null widget pointers here.
SlaveRecord DeviceMasterConfigPage::recordOf(int port) const
{
    const MasterPortWidgets& w = m_ports[port];
    w.device->check();
    const DeviceAddRecord r = w.device->slaveRecord();
    SlaveRecord record;
    record.type = int(r.hardwareType);
    record.serial = r.serial;
    record.hasSerial = r.serialGiven;
    record.ioParams = r.ioParams;
    record.alias = r.alias;
    record.group = quint8(w.group->currentData().toInt());
    // Without a group the number means nothing, so it is stored as 0. A number left in the spin
    // box then can't make two otherwise equal records differ.
    record.item = record.group != 0 ? quint8(w.item->value()) : 0;
    return record;
}

// Copies the edited panel into the summary. The sender isn't looked at: the user can only edit the
// visible panel, so the selector's port is the right one. This is why showConfig() must block the
// signals while it fills other panels.
void DeviceMasterConfigPage::slaveChanged()
{
    const int port = m_selector->currentData().toInt();
    // With no ports the selector has no data and toInt() gives 0, which has no panel either.
    if (!m_ports.contains(port))
        return;
    if (!m_ports[port].box->isChecked()) {
        m_model->clearSlave(port);
        return;
    }
    try {
        // Half-entered data is normal while the user types, so a record that can't be read just
        // shows the port as empty, without a message. The message comes later, when
        // collectConfig() reads the same panel for a write or a save.
        m_model->setSlave(port, recordOf(port));
    } catch (const Exception&) {
        m_model->clearSlave(port);
    }
}

void DeviceMasterConfigPage::onSummaryDblClick(const QModelIndex& index)
{
    if (index.isValid() && index.row() < m_portCount)
        m_selector->setCurrentIndex(index.row());
}

// Fills all panels, then the model. With edited false the configuration becomes the model's new
// reference and nothing counts as changed; with edited true it is compared with the reference that
// is already there. Ports missing from config are emptied.
void DeviceMasterConfigPage::showConfig(const SlaveConfig& config, bool edited)
{
    for (int port = 0; port < m_portCount; ++port) {
        MasterPortWidgets& w = m_ports[port];
        // Without the blocking each setter would call slaveChanged(), which would store the
        // half-filled panel under the selector's port instead of this one. The earlier states are
        // kept and put back below, so a block set by a caller survives.
        const bool boxBlocked = w.box->blockSignals(true);
        const bool deviceBlocked = w.device->blockSignals(true);
        const bool groupBlocked = w.group->blockSignals(true);
        const bool itemBlocked = w.item->blockSignals(true);
        const auto it = config.constFind(port);
        if (it == config.constEnd()) {
            w.box->setChecked(false);
            w.device->clear();
            w.group->setCurrentIndex(0);
            w.item->setValue(w.item->minimum());
        } else {
            w.box->setChecked(true);
            DeviceAddRecord r;
            r.hardwareType = quint32(it->type);
            r.serial = it->serial;
            r.serialGiven = it->hasSerial;
            r.ioParams = it->ioParams;
            r.alias = it->alias;
            r.group = it->group;
            r.item = it->item;
            w.device->setSlaveRecord(r);
            const int g = w.group->findData(int(it->group));
            // findData() gives -1 for a group that isn't in the list, such as 9; the panel then
            // shows NONE.
            w.group->setCurrentIndex(g < 0 ? 0 : g);
            w.item->setValue(it->item);
        }
        w.item->blockSignals(itemBlocked);
        w.group->blockSignals(groupBlocked);
        w.device->blockSignals(deviceBlocked);
        w.box->blockSignals(boxBlocked);
    }
    // The model gets its data here in one go, because the blocked panels have sent it nothing.
    // setDeviceConfig() doesn't report a change, so callers passing false clear the page's flag
    // themselves.
    if (edited)
        m_model->setConfig(config);
    else
        m_model->setDeviceConfig(config);
}

// Reads the checked panels in port order; unchecked ports are left out of the result. On the first
// error it brings the port in question to the front and throws, so that the widget named in the
// exception is visible when it gets the focus.
SlaveConfig DeviceMasterConfigPage::collectConfig()
{
    SlaveConfig config;
    for (int port = 0; port < m_portCount; ++port) {
        const MasterPortWidgets& w = m_ports[port];
        if (!w.box->isChecked())
            continue;
        SlaveRecord record;
        try {
            record = recordOf(port);
        } catch (const GuiException&) {
            m_selector->setCurrentIndex(port);
            throw;
        }
        // Each record is compared with those of the lower ports, so every pair is checked once and
        // the higher port is the one reported. If ports 0 and 2 both have group 3 and number 1,
        // port 2 is selected.
        for (const SlaveRecord& earlier : std::as_const(config)) {
            // Devices without a serial number are left out of this test, otherwise two of them
            // could clash over a meaningless value.
            if (earlier.hasSerial && record.hasSerial && earlier.serial == record.serial) {
                m_selector->setCurrentIndex(port);
                throw GuiException(
                    tr("Обнаружено дублирование серийных номеров (№%1).").arg(record.serial),
                    w.device);
            }
            // Group 0 means no group, so any number of ports may share it. Inside a real group the
            // number 0 counts like the others and may occur only once.
            if (earlier.group != 0 && earlier.group == record.group &&
                earlier.item == record.item) {
                m_selector->setCurrentIndex(port);
                throw GuiException(tr("Обнаружено дублирование номеров (%1) в группе №%2")
                                       .arg(record.item)
                                       .arg(record.group),
                                   w.item);
            }
        }
        config.insert(port, record);
    }
    return config;
}

// Builds the configuration from the slave objects of the master, skipping empty entries and ports
// outside the page. Without a device the configuration is empty and all ports are shown as free.
void DeviceMasterConfigPage::loadFromModel()
{
    SlaveConfig config;
    if (Device* master = device()) {
        const Device::SlaveMap slaves = master->slaves();
        for (auto it = slaves.constBegin(); it != slaves.constEnd(); ++it) {
            if (it.key() < 0 || it.key() >= m_portCount || !it.value())
                continue;
            const Device* slave = it.value();
            SlaveRecord r;
            r.type = slave->hardwareType();
            r.serial = slave->serial();
            r.hasSerial = slave->hasSerialNumber();
            r.ioParams = slave->ioParams();
            r.group = slave->group();
            r.item = slave->item();
            config.insert(it.key(), r);
        }
    }
    showConfig(config, false);
    setChanged(false);
}

// Returns a new action for the caller, or null with the reason in error and, for bad input, the
// widget to focus in focus. Both pointers may be null.
DeviceAction* DeviceMasterConfigPage::createAction(int type, QString* error, QWidget** focus)
{
    switch (type) {
    case DevicePageActionType::Poll:
        return new DeviceMasterConfigReadAction(type);
    case DevicePageActionType::SearchSlaves: {
        QList<int> ports;
        for (int port = 0; port < m_portCount; ++port)
            ports << port;
        // The search covers all ports of the page, 0 to m_portCount - 1, whether or not their
        // boxes are checked.
        return new SlaveDeviceSearchAction(device() ? device()->serial() : 0, ports, type);
    }
    case DevicePageActionType::Write:
    case DevicePageActionType::WriteOnLeave:
        try {
            // Input is checked before any action exists, so a duplicate or an incomplete panel
            // stops the write here. Both write cases give the action the type Write.
            return new DeviceMasterConfigWriteAction(m_portCount, collectConfig(),
                                                     DevicePageActionType::Write);
        } catch (const GuiException& e) {
            if (error)
                *error = e.message();
            if (focus)
                *focus = e.widget;
            return nullptr;
        }
    default:
        if (error)
            *error = internalErrorText(kUnknownAction);
        return nullptr;
    }
}

// Takes over the result of a finished action; the base class gets it first, even when it is null.
// The casts guard against an action that has the expected type number but another class.
void DeviceMasterConfigPage::actionDone(DeviceAction* action)
{
    DevicePage::actionDone(action);
    if (!action)
        return;
    if (action->type() == DevicePageActionType::Poll) {
        const auto* read = dynamic_cast<DeviceMasterConfigReadAction*>(action);
        if (!read)
            return;
        // The slaves are stored only if updating them succeeded. On either failure the panels, the
        // model and the changed flag stay as they were.
        if (updateSlaveDevices(device(), read->config()) != 0 || device()->storeSlaves() != 0) {
            MsgBox::error(AppWindow::get(), internalErrorText(kSlaveUpdateFailed));
            return;
        }
        showConfig(read->config(), false);
        setChanged(false);
    } else if (action->type() == DevicePageActionType::SearchSlaves) {
        const auto* search = dynamic_cast<SlaveDeviceSearchAction*>(action);
        if (!search)
            return;
        SlaveConfig config;
        const SlaveSearchMap found = search->foundDevices();
        for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
            SlaveRecord r;
            r.type = it->type;
            r.serial = it->serial;
            r.hasSerial = it->hasSerial;
            r.ioParams = it->ioParams;
            config.insert(it.key(), r);
        }
        // The devices found are a proposal and not yet the master's configuration, so they are
        // shown as an edit: rows that differ from the reference become marked and set the changed
        // flag. Ports where nothing was found are emptied.
        showConfig(config, true);
    } else if (action->type() == DevicePageActionType::Write ||
               action->type() == DevicePageActionType::WriteOnLeave) {
        // What was written is now the reference, which removes the marks in the table. The flag is
        // cleared separately because setDeviceConfig() emits no configChanged().
        if (const auto* write = dynamic_cast<DeviceMasterConfigWriteAction*>(action))
            m_model->setDeviceConfig(write->config());
        setChanged(false);
    }
}

void DeviceMasterConfigPage::localAction(int type)
{
    if (type == DevicePageActionType::FileSave)
        saveToFile();
    else if (type == DevicePageActionType::FileOpen)
        loadFromFile();
    else
        DevicePage::localAction(type);
}

void DeviceMasterConfigPage::saveToFile()
{
    const QString path = g_asker(AppWindow::get(), tr("Сохранить файл конфигурации..."),
                                 tr("Файл конфигурации (*.pcfg)"), true);
    if (path.isEmpty())
        return;
    showingErrors(AppWindow::get(), [&] {
        // The panels are read only after a path was chosen, so errors in them come up after the
        // dialog. They leave as exceptions, before the file is touched.
        const SlaveConfig config = collectConfig();
        QString error;
        const int code = saveSlaveConfigFile(config, path, error);
        // This code is only a warning and ends the save normally; every other nonzero code is
        // thrown.
        if (code == hek_err::TREE_TEXT_CUT)
            MsgBox::warningMessage(AppWindow::get(), error);
        else if (code != 0)
            throw Exception(error.isEmpty() ? tr("Неизвестная ошибка при сохранении конфигурации")
                                            : error);
    });
}

void DeviceMasterConfigPage::loadFromFile()
{
    const QString path = g_asker(AppWindow::get(), tr("Загрузить файл конфигурации..."),
                                 tr("Файл конфигурации (*.pcfg)"), false);
    if (path.isEmpty())
        return;
    showingErrors(AppWindow::get(), [&] {
        SlaveConfig inFile;
        QString error;
        bool cut = false;
        int droppedNames = 0;
        if (loadSlaveConfigFile(path, inFile, error, &cut, &droppedNames) != 0)
            throw Exception(error);
        // A file is empty by what it holds, whatever ports this board has.
        if (inFile.isEmpty())
            throw Exception(tr("Выбранный файл не содержит конфигурации!"));
        if (cut)
            MsgBox::warningMessage(AppWindow::get(), tree_file_cut_on_load_text(path));
        if (droppedNames > 0)
            MsgBox::warningMessage(AppWindow::get(),
                                   tree_file_names_dropped_on_load_text(path, droppedNames));
        const SlaveConfig config = belowPortCount(inFile, m_portCount);
        // Asks only when something would be lost: an empty summary or an identical configuration
        // is replaced without a question. On refusal nothing on the page has changed yet.
        if (!m_model->isEmpty() && m_model->config() != config) {
            DeviceMasterCompareDialog dialog(m_portCount, tr("Подтвердите изменения"),
                                             AppWindow::get());
            dialog.setMessage(
                QStringLiteral("<b>%1</b><br>%2")
                    .arg(tr("Внимание! В программе управления уже содержится конфигурация!"),
                         tr("Вы действительно хотите перезаписать конфигурацию в программе "
                                  "управления?")),
                QMessageBox::Question);
            dialog.setLeftTitle(tr("Конфигурация в программе"));
            dialog.setRightTitle(tr("Конфигурация в файле"));
            dialog.setLeftConfig(m_model->config());
            dialog.setRightConfig(config);
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        showConfig(config, true);
        // Set outright after showConfig(), whose comparison clears the flag when the file matches
        // the reference. A loaded file therefore counts as a change in any case.
        setChanged(true);
    });
}
