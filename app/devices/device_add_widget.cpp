/*
 * Lets the user describe a device by kind, serial number and connection parameters, and edit a
 * device's user name. Picking a kind in the combo drives the rest of the form: its creator decides
 * whether the serial field is usable and which connection types are offered with which defaults.
 * What is typed stays in the fields until check() accepts it and stores it in the members that the
 * getters and slaveRecord() read. The add dialog therefore closes only through check(), while
 * setSlaveRecord() and clear() write both the fields and the stored values.
 */
#include "app/devices/device_add_widget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/devices/device_io_params_widget.h"
#include "core/exception.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "gui_base/validator.h"

namespace {

constexpr int kAddDialogMinWidth = 300;
constexpr int kAliasDialogMinWidth = 400;
constexpr int kAliasSpacing = 7;

}  // namespace

// ---- DeviceCombo

DeviceCombo::DeviceCombo(QWidget* parent) : QComboBox(parent)
{
    // Index changes are passed on as hardware types, so listeners of currentTypeChanged don't
    // depend on item positions.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DeviceCombo::onCurrentChange);
}

void DeviceCombo::fill(int mode)
{
    // Clearing and refilling move the current index several times; blocked, none of these steps
    // reaches onCurrentChange. Whoever needs the state after a fill has to ask for it, as build()
    // does.
    const QSignalBlocker blocker(this);
    QComboBox::clear();
    DeviceFactory& factory = DeviceFactory::instance();
    QList<Device::HardwareType> types = factory.ids();
    std::sort(types.begin(), types.end());
    for (Device::HardwareType type : types) {
        const DeviceCreator* creator = factory.creator(type);
        if (!creator)
            continue;
        bool listed = true;
        switch (mode) {
        case MasterKinds:
            listed = creator->canBeMaster();
            break;
        case SlaveKinds:
            listed = creator->canBeSlave();
            break;
        case OwnSerialKinds:
            listed = creator->hasOwnSerial();
            break;
        // AllKinds, like a mode without a case, lists every kind that has a creator.
        default:
            break;
        }
        if (listed)
            addItem(factory.typeDisplayName(type), type);
    }
    // Adding the first item to an empty combo box selects it, so the selection is taken back and
    // the user has to choose a kind.
    setCurrentIndex(-1);
}

int DeviceCombo::currentType() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void DeviceCombo::setCurrentTypeSilently(int type)
{
    const QSignalBlocker blocker(this);
    // findData gives -1 for a kind that isn't listed, which leaves nothing selected, the same as
    // type 0.
    setCurrentIndex(type == 0 ? -1 : findData(type));
}

void DeviceCombo::onCurrentChange(int index)
{
    emit currentTypeChanged(index < 0 ? 0 : itemData(index).toInt());
}

// ---- DeviceAddWidget

DeviceAddWidget::DeviceAddWidget(int mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    m_io = new DeviceIoParamsWidget(this);
    build();
}

DeviceAddWidget::DeviceAddWidget(int port, const QSet<QString>& masterTypes, QWidget* parent)
    : QWidget(parent), m_mode(DeviceCombo::SlaveKinds), m_port(port), m_portPanel(true)
{
    // Port -1 changes only the editor: the mode stays SlaveKinds and the captions still stand
    // above their fields.
    m_io = port == -1 ? new DeviceIoParamsWidget(this)
                      : new DeviceIoParamsWidget(port, masterTypes, this);
    build();
}

void DeviceAddWidget::build()
{
    m_io->setObjectName(QStringLiteral("ioParams"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_typeLabel = new tlabel(this);
    m_combo = new DeviceCombo(this);
    m_combo->setObjectName(QStringLiteral("deviceCombo"));
    m_serialLabel = new tlabel(this);
    m_serialEdit = new tline_edit(this);
    m_serialEdit->setObjectName(QStringLiteral("serialEdit"));
    m_serialEdit->setValidator(new UIntValidator(m_serialEdit));
    m_typeLabel->setBuddy(m_combo);
    m_serialLabel->setBuddy(m_serialEdit);
    if (m_portPanel) {
        // A master port's panel shares the page with the port summary: the captions stand
        // above their fields, so that the longest kind name fits the window's minimum width.
        grid->addWidget(m_typeLabel, 0, 0);
        grid->addWidget(m_combo, 1, 0);
        grid->addWidget(m_serialLabel, 2, 0);
        grid->addWidget(m_serialEdit, 3, 0);
        grid->addWidget(m_io, 4, 0);
    } else {
        grid->addWidget(m_typeLabel, 0, 0);
        grid->addWidget(m_combo, 0, 1);
        grid->addWidget(m_serialLabel, 1, 0);
        grid->addWidget(m_serialEdit, 1, 1);
        grid->addWidget(m_io, 2, 0, 1, 2);
        grid->setColumnStretch(1, 1);
    }

    m_combo->fill(m_mode);
    // Qt calls slots in the order of connection, so the form is already preset for the new kind
    // when changed goes out.
    connect(m_combo, &DeviceCombo::currentTypeChanged, this, &DeviceAddWidget::onDevTypeChange);
    connect(m_combo, &DeviceCombo::currentTypeChanged, this, &DeviceAddWidget::changed);
    connect(m_serialEdit, &QLineEdit::editingFinished, this, &DeviceAddWidget::changed);
    relang();
    // fill() announced nothing, so the state for "no kind" is applied by hand: serial field and
    // connection editor start disabled.
    onDevTypeChange(m_combo->currentType());
}

// Presets the form for a kind. Type 0 or a kind without a creator empties and disables everything
// but the combo. The enabled state set here on the serial field is also what check() reads to
// decide whether a number is required.
void DeviceAddWidget::onDevTypeChange(int type)
{
    DeviceCreator* creator = type ? DeviceFactory::instance().creator(type) : nullptr;
    if (!creator) {
        m_serialEdit->setEnabled(false);
        m_serialEdit->clear();
        m_io->clear();
        m_io->setEnabled(false);
        return;
    }
    m_serialEdit->setEnabled(creator->hasOwnSerial());
    if (!creator->hasOwnSerial())
        m_serialEdit->clear();
    m_io->setEnabled(true);

    const QSharedPointer<DeviceIoInfo> info = creator->ioInfo();
    QList<QString> types;
    if (info) {
        const DeviceIoInfo::TypeSet set =
            m_mode == DeviceCombo::SlaveKinds ? info->slaveIoTypes() : info->ioTypes();
        types = QList<QString>(set.begin(), set.end());
        // The order of the tabs decides which type is offered first.
        std::sort(types.begin(), types.end(), [this](const QString& a, const QString& b) {
            return m_io->indexOfType(a) < m_io->indexOfType(b);
        });
    }
    // Without an ioInfo the set is empty: no type is offered, the loop below doesn't run and the
    // editor is cleared.
    m_io->setEnabledTypes(DeviceIoParamsWidget::TypeSet(types.begin(), types.end()));
    // Types without a tab sort first; the first offered type is the first one with a tab.
    QString first;
    // Each type with a tab gets its defaults, not just the one shown, so switching tabs finds them
    // filled in. With tabs A at 0 and B at 2 and a type C without one, the order is C (-1), A, B;
    // C is skipped and A is shown.
    for (const QString& t : types) {
        if (m_io->indexOfType(t) < 0)
            continue;
        m_io->setParams(m_mode == DeviceCombo::SlaveKinds ? info->defaultSlaveIoParams(t, m_port)
                                                          : info->defaultIoParams(t));
        if (first.isEmpty())
            first = t;
    }
    if (first.isEmpty())
        m_io->clear();
    else
        m_io->setCurrentType(first);
}

// Works on locals and stores them only after the last test, so a throw leaves the previously
// stored values untouched.
void DeviceAddWidget::check()
{
    quint32 serial = 0;
    const bool serialGiven = m_serialEdit->isEnabled();
    if (serialGiven) {
        if (m_serialEdit->is_blank())
            throw GuiException(Device::tr("Введите серийный номер устройства."), m_serialEdit);
        bool ok = false;
        serial = m_serialEdit->text().trimmed().toUInt(&ok, 10);
        // toUInt fails on text above 4294967295; zero parses but is refused too, as it stands for
        // "no serial" in the stored values.
        if (!ok || serial == 0)
            throw GuiException(Device::tr("Недопустимый серийный номер устройства!"), m_serialEdit);
        // The test for duplicates is made only while a device manager exists.
        if (DeviceManager* manager = DeviceManager::instance();
            manager && manager->deviceSerials().contains(serial))
            throw GuiException(
                Device::tr("Устройство с серийным номером %1 уже существует!").arg(serial),
                m_serialEdit);
    }
    const int type = m_combo->currentType();
    if (type == 0)
        throw GuiException(Device::tr("Выберите тип устройства."), m_combo);
    if (!DeviceFactory::instance().isRegistered(type))
        throw GuiException(Device::tr("Недопустимый тип устройства!"), m_combo);
    const IoParamMap params = m_io->params();
    if (!m_io->isTypeSupported(params.value(QString::fromLatin1(IoParamKey::ioType))))
        throw GuiException(Device::tr("Тип подключения не поддерживается!"), m_combo);
    m_serial = serial;
    m_serialGiven = serialGiven;
    m_type = quint32(type);
    m_params = params;
}

// Returns the stored values, not what the fields show at the moment, so edits count only after
// check(). Alias, group and item aren't kept by the widget and come back as defaults.
DeviceAddRecord DeviceAddWidget::slaveRecord() const
{
    DeviceAddRecord record;
    record.hardwareType = m_type;
    record.serial = m_serial;
    record.serialGiven = m_serialGiven;
    record.ioParams = m_params;
    return record;
}

void DeviceAddWidget::setSlaveRecord(const DeviceAddRecord& record)
{
    m_type = record.hardwareType;
    m_serial = record.serial;
    m_serialGiven = record.serialGiven;
    m_params = record.ioParams;
    // The kind first: its change presets the editor, which the record then overrides.
    m_combo->setCurrentIndex(record.hardwareType ? m_combo->findData(int(record.hardwareType)) : -1);
    // The record's flag overrides the state that the kind's creator has just set.
    m_serialEdit->setEnabled(record.serialGiven);
    if (record.serialGiven)
        m_serialEdit->setText(QString::number(record.serial));
    else
        m_serialEdit->clear();
    m_io->setParams(record.ioParams);
}

void DeviceAddWidget::clear()
{
    m_type = 0;
    m_serial = 0;
    m_serialGiven = false;
    m_params.clear();
    m_serialEdit->clear();
    // If a kind was selected, this runs onDevTypeChange(0), which disables the fields, and then
    // emits changed. With nothing selected no signal comes, hence the explicit clearing of the
    // fields around it.
    m_combo->setCurrentIndex(-1);
    m_io->clear();
}

void DeviceAddWidget::relang()
{
    m_typeLabel->setText(Device::tr("Тип (Аппаратная платформа)"));
    m_serialLabel->setText(Device::tr("Серийный номер"));
    m_io->relang();
}

// ---- DeviceAddDialog

DeviceAddDialog::DeviceAddDialog(const QString& title, QWidget* parent)
    : txdialog(parent), m_layout(new QVBoxLayout()),
      m_widget(new DeviceAddWidget(DeviceCombo::OwnSerialKinds, this))
{
    // Every kind in this list has its own serial, so choosing one enables the serial field and
    // check() then demands a number.
    setWindowTitle(title);
    setMinimumWidth(kAddDialogMinWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_widget);
    create_layout();
}

quint32 DeviceAddDialog::hardwareType() const
{
    return m_widget->hardwareType();
}

quint32 DeviceAddDialog::serial() const
{
    return m_widget->serial();
}

void DeviceAddDialog::accept()
{
    // When check() throws, the dialog stays open; hardwareType() and serial() are meaningful only
    // after it has passed.
    if (showingErrors<GuiException>(this, [&] { m_widget->check(); }))
        txdialog::accept();
}

// ---- DeviceAliasDialog

DeviceAliasDialog::DeviceAliasDialog(int maxLength, bool readOnly, QWidget* parent)
    : txdialog(parent), m_maxLength(maxLength), m_readOnly(readOnly), m_layout(new QVBoxLayout())
{
    setMinimumWidth(kAliasDialogMinWidth);
    setWindowTitle(Device::tr("Изменение пользовательского имени устройства"));
    m_layout->addWidget(new tlabel(Device::tr("Реальное имя устройства"), this));
    m_nameEdit = new tline_edit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setEnabled(false);
    m_nameEdit->setProperty("invalidValue", true);
    m_layout->addWidget(m_nameEdit);
    m_layout->addSpacing(kAliasSpacing);
    m_layout->addWidget(new tlabel(Device::tr("Пользовательское имя устройства"), this));
    m_aliasEdit = new tline_edit(this);
    m_aliasEdit->setObjectName(QStringLiteral("aliasEdit"));
    m_validator = new StringLengthValidator(m_maxLength, true, m_aliasEdit);
    m_aliasEdit->setValidator(m_validator);
    // The validator reports each result to the field, which shows it; connected before setNames()
    // so that the first alias is covered.
    connect(m_validator, &Validator::validated, m_aliasEdit, &tline_edit::setValidation);
    m_aliasEdit->setEnabled(!m_readOnly);
    m_layout->addWidget(m_aliasEdit);
    m_layout->addStretch();
    create_layout();
}

void DeviceAliasDialog::setNames(const QString& typeName, const QString& alias)
{
    m_nameEdit->setText(typeName);
    m_aliasEdit->setText(alias);
    QString text = alias;
    int pos = 0;
    // Validates explicitly because setText changes nothing when the alias equals the present text,
    // such as an empty one in a new dialog. validate() takes its arguments by non-const reference,
    // hence the copy.
    m_validator->validate(text, pos);
}

QString DeviceAliasDialog::alias() const
{
    return m_aliasEdit->text();
}
