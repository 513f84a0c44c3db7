/*
 * Shows a slave configuration as a read-only table with one row per port, and sets two such tables
 * side by side in a Yes/No dialog. The model keeps the shown records, a reference and a flag per
 * port for "differs from the reference". setDeviceConfig() replaces shown records and reference
 * together, while setSlave(), clearSlave() and setConfig() change only the shown side, update the
 * flags and report through configChanged() whether any flag is left.
 */
#include "app/master/device_master_summary.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QStyle>

#include "device/model/device_factory.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kColumns = 3;

// Asked only for groups other than 0, since data() draws no icon for a port without a group.
QString groupIcon(int group)
{
    return QStringLiteral(":/numbers/number_%1").arg(group);
}

}  // namespace

DeviceMasterSummaryModel::DeviceMasterSummaryModel(int portCount, QObject* parent)
    : QAbstractTableModel(parent), m_portCount(qMax(0, portCount))
{
}

int DeviceMasterSummaryModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt's model rules require.
    return parent.isValid() ? 0 : m_portCount;
}

int DeviceMasterSummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DeviceMasterSummaryModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    switch (section) {
    case 0:
        return tr("Группа");
    case 1:
        return tr("Устройство");
    case 2:
        return tr("Серийный номер");
    default:
        return QString();
    }
}

// Answers three roles: bold font for changed ports, the group's icon in the first column, and the
// texts. A port without a record still has a row, shown as not connected.
QVariant DeviceMasterSummaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_portCount || index.column() >= kColumns)
        return {};
    const int port = index.row();
    const auto it = m_shown.constFind(port);
    const bool has = it != m_shown.constEnd();
    if (role == Qt::FontRole) {
        // The whole row goes bold, because the column isn't looked at here.
        if (!isPortChanged(port))
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::DecorationRole) {
        if (index.column() == 0 && has && it->group != 0)
            return QIcon(groupIcon(it->group));
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        // The text continues the icon: group 3 with number 2 appears as the icon for 3 followed by
        // ": 2".
        if (has && it->group != 0)
            return QStringLiteral(": %1").arg(it->item);
        return {};
    case 1: {
        const QString name = has && it->type != 0
                                 ? DeviceFactory::instance().typeDisplayName(it->type)
                                 : QString();
        // One text covers three cases: no record, type 0, and a type the factory has no name for.
        return name.isEmpty() ? tr("Не подключено") : name;
    }
    case 2:
        if (!has || it->type == 0)
            return QString();
        return it->hasSerial ? QString::number(it->serial) : tr("н/д");
    }
    return {};
}

bool DeviceMasterSummaryModel::anyChanged() const
{
    for (bool flag : m_changed)
        if (flag)
            return true;
    return false;
}

// Call it after m_shown and m_changed are up to date: views read the row again on the first
// signal, and the second reports the state of all ports, not just this one.
void DeviceMasterSummaryModel::refreshChanged(int port)
{
    Q_EMIT dataChanged(index(port, 0), index(port, kColumns - 1));
    Q_EMIT configChanged(anyChanged());
}

// A port counts as changed if the reference has no record for it or a different one, so typing the
// old values back in removes the mark. Ports outside the table are ignored.
void DeviceMasterSummaryModel::setSlave(int port, const SlaveRecord& record)
{
    if (port < 0 || port >= m_portCount)
        return;
    m_shown.insert(port, record);
    const auto ref = m_reference.constFind(port);
    m_changed.insert(port, ref == m_reference.constEnd() || *ref != record);
    refreshChanged(port);
}

// Only updates the data, without signals; the callers follow with refreshChanged(). Emptying a
// port is a change only if the reference has a device there. For a device added since and removed
// again the flag goes back to false.
void DeviceMasterSummaryModel::flagCleared(int port)
{
    m_shown.remove(port);
    m_changed.insert(port, m_reference.contains(port));
}

void DeviceMasterSummaryModel::clearSlave(int port)
{
    // An empty port already has the right flag, so nothing is emitted.
    if (!m_shown.contains(port))
        return;
    flagCleared(port);
    refreshChanged(port);
}

// Makes the configuration both the shown one and the reference, so no port is changed afterwards.
// Emits only the model reset and no configChanged(); whoever tracks the changed state must clear
// it separately.
void DeviceMasterSummaryModel::setDeviceConfig(const SlaveConfig& config)
{
    beginResetModel();
    m_shown.clear();
    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        if (it.key() >= 0 && it.key() < m_portCount)
            m_shown.insert(it.key(), it.value());
    // Copied after the filter, so the reference never holds a port that the table can't show and
    // clear.
    m_reference = m_shown;
    m_changed.clear();
    endResetModel();
}

// Shows a configuration as an edit against the existing reference. With ports 0: A and 1: B as
// reference and shown, a configuration of 1: B and 2: C flags 0 as removed and 2 as added, and
// leaves 1 unflagged. configChanged() is emitted once per port, and only the last one reflects the
// whole configuration.
void DeviceMasterSummaryModel::setConfig(const SlaveConfig& config)
{
    beginResetModel();
    endResetModel();
    for (int port = 0; port < m_portCount; ++port) {
        const auto it = config.constFind(port);
        if (it != config.constEnd()) {
            setSlave(port, it.value());
        } else {
            // A port that is already empty keeps its flag, which was set when it was emptied.
            if (m_shown.contains(port))
                flagCleared(port);
            refreshChanged(port);
        }
    }
}

DeviceMasterSummaryView::DeviceMasterSummaryView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
}

// Call it after setModel(): the modes are set on single columns, which the header has only once a
// model with columns is attached.
void DeviceMasterSummaryView::setup()
{
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
}

DeviceMasterCompareDialog::DeviceMasterCompareDialog(int portCount, const QString& title,
                                                     QWidget* parent)
    : txdialog(parent),
      m_portCount(portCount),
      m_layout(new QGridLayout),
      m_icon(new tlabel),
      m_message(new tlabel),
      m_leftTitle(new tlabel),
      m_rightTitle(new tlabel),
      m_leftModel(new DeviceMasterSummaryModel(portCount, this)),
      m_rightModel(new DeviceMasterSummaryModel(portCount, this)),
      m_leftView(new DeviceMasterSummaryView),
      m_rightView(new DeviceMasterSummaryView)
{
    setWindowTitle(title);
    setMinimumSize(800, 500);
    m_message->setWordWrap(true);
    // The message is read as HTML, so a plain "<" or "&" in it has to be escaped by the caller.
    m_message->setTextFormat(Qt::RichText);
    QFont bold = m_leftTitle->font();
    bold.setBold(true);
    m_leftTitle->setFont(bold);
    m_rightTitle->setFont(bold);
    // Read-only tables: the focus stays on the buttons.
    m_leftView->setFocusPolicy(Qt::NoFocus);
    m_rightView->setFocusPolicy(Qt::NoFocus);
    m_leftView->setModel(m_leftModel);
    m_rightView->setModel(m_rightModel);
    m_leftView->setup();
    m_rightView->setup();
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon);
    top->addWidget(m_message, 1);
    // The grid has three columns: left table, arrow, right table. The message row spans all of
    // them.
    m_layout->addLayout(top, 0, 0, 1, 3);
    m_layout->addWidget(m_leftTitle, 1, 0);
    m_layout->addWidget(m_rightTitle, 1, 2);
    m_layout->addWidget(m_leftView, 2, 0);
    auto* arrow = new tlabel;
    arrow->setPixmap(ticon_store::instance().icon(QStringLiteral("left_to_right_green")).pixmap(32, 32));
    m_layout->addWidget(arrow, 2, 1);
    m_layout->addWidget(m_rightView, 2, 2);
    // Called once m_layout is filled. The loop below reaches only buttons that are already
    // children of the dialog, so it has to stay behind the step that creates them.
    create_layout();
    // Overwriting is the risky answer: Enter means No.
    for (tstandardbutton* b : findChildren<tstandardbutton*>())
        b->setDefault(b->standard_button() == QDialogButtonBox::No);
}

txdialog::std_button_set DeviceMasterCompareDialog::std_buttons()
{
    return {QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No, 0};
}

QLayout* DeviceMasterCompareDialog::main_layout()
{
    return m_layout;
}

// Takes a QMessageBox icon value; anything but Warning and Question gets the information icon. The
// size comes from the current style, so the icon matches ordinary message boxes.
void DeviceMasterCompareDialog::setMessage(const QString& text, int icon)
{
    m_message->setText(text);
    const QStyle::StandardPixmap pixmap = icon == QMessageBox::Warning
                                              ? QStyle::SP_MessageBoxWarning
                                          : icon == QMessageBox::Question
                                              ? QStyle::SP_MessageBoxQuestion
                                              : QStyle::SP_MessageBoxInformation;
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
}

void DeviceMasterCompareDialog::setLeftTitle(const QString& text)
{
    m_leftTitle->setText(text);
}

void DeviceMasterCompareDialog::setRightTitle(const QString& text)
{
    m_rightTitle->setText(text);
}

// Goes through setDeviceConfig(), so each table is its own reference: no row turns bold, even
// where the two sides differ.
void DeviceMasterCompareDialog::setLeftConfig(const SlaveConfig& config)
{
    m_leftModel->setDeviceConfig(config);
}

void DeviceMasterCompareDialog::setRightConfig(const SlaveConfig& config)
{
    m_rightModel->setDeviceConfig(config);
}
