/*
 * Builds two device pages that load firmware from a file; one also saves a diagnostic report, the
 * other can restart the device or interrupt its boot. Both hold a FirmwareLoadGroup, which reads
 * the chosen file, checks it against the page's device and hands it to a worker thread. Device
 * operations run in such workers under a modal dialog, so a handler resumes only after the dialog
 * closes and can keep the thread and its data on the stack.
 */
#include "device/widgets/device_firmware_page.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QVBoxLayout>

#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/firmware/device_firmware_thread.h"
#include "device/firmware/firmware_file.h"
#include "device/firmware/report_file.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/version_info.h"
#include "device/threads/read_report_thread.h"
#include "device/threads/reboot_threads.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tbutt_edit.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace {

// Runs a worker under its modal dialog, centred over the main window; true when it succeeded.
bool runModal(ProgressThread* thread, const QString& title)
{
    ProgressDialog dialog(thread, title, DevicePage::boxParent());
    dialog.center_over(DevicePage::boxParent());
    return dialog.exec() == QDialog::Accepted;
}

// The pages have no settings of their own to save, so storing them only puts a "soft_update" node
// with empty text into the device's settings. Without a device, or if the node can't be created,
// nothing is stored.
void storeSoftUpdate(Device* device)
{
    if (!device)
        return;
    tree_node* node = tree_node_new("soft_update", "");
    if (node)
        device->putSettingsNode(tree_ptr(node));
}

}  // namespace

// -- DeviceFirmwareInfoDialog ------------------------------------------------------------

DeviceFirmwareInfoDialog::DeviceFirmwareInfoDialog(const QString& fileName,
                                                   const FirmwareFile& file, QWidget* parent)
    : tdialog(parent)
{
    setWindowTitle(tr("Информация о файле прошивки"));
    setMinimumWidth(350);
    auto* layout = new QVBoxLayout(this);
    auto* name = new tline_edit(3, this);
    name->setReadOnly(true);
    name->setText(fileName);
    // Setting the text leaves the cursor at its end; moving it back shows the start of a long
    // path.
    name->setCursorPosition(0);
    layout->addWidget(name);

    auto* box = new tgroupbox(this);
    auto* grid = new QGridLayout(box);
    // Values and captions are paired by index, so both arrays and the loop bound of 3 must change
    // together.
    const QString values[] = {QString::number(file.serial),
                              DeviceFactory::instance().typeDisplayName(int(file.hardwareType)),
                              VersionInfo(uint(file.version)).toString()};
    const QString captions[] = {tr("Серийный номер устройства"), tr("Тип устройства"),
                                tr("Версия прошивки")};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new tlabel(captions[row], box), row, 0);
        auto* value = new tlabel(values[row], box);
        // By default a label guesses whether its text is rich text; this shows the value
        // literally, whatever characters it contains.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new tpushbutton(true, tr("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

// -- FirmwareLoadGroup --------------------------------------------------------------------

FirmwareLoadGroup::FirmwareLoadGroup(DevicePage* page) : QObject(page), m_page(page)
{
    // The box is a child of the page, not of this group, which is no widget. The page's
    // constructor still has to add it to the layout.
    box = new tgroupbox(page);
    auto* layout = new QVBoxLayout(box);
    label = new tlabel(box);
    layout->addWidget(label);
    tfilename_edit::options opts;
    opts.select_file = true;
    opts.open_existing = true;
    field = new tfilename_edit(opts, box, 5);
    layout->addWidget(field);
    auto* row = new QHBoxLayout;
    row->addStretch();
    infoButton = new tpushbutton(true, box);
    loadButton = new tpushbutton(true, ticon_store::instance().std_icon(4), QString(), box);
    loadButton->setIconSize(QSize(16, 16));
    row->addWidget(infoButton);
    row->addWidget(loadButton);
    layout->addLayout(row);
    connect(infoButton, &QPushButton::clicked, this, &FirmwareLoadGroup::showInfo);
    connect(loadButton, &QPushButton::clicked, this, &FirmwareLoadGroup::load);
    relang();
}

void FirmwareLoadGroup::relang()
{
    box->setTitle(tr("Загрузка ПО"));
    label->setText(tr("Введите имя файла"));
    infoButton->setText(tr("Информация о файле"));
    loadButton->setText(tr("Загрузить в устройство"));
    field->set_filter(tr("Файлы прошивок (*.pr)"));
}

// Reads the file afresh on each press and needs no device, so a file can be inspected before it is
// matched against one.
void FirmwareLoadGroup::showInfo()
{
    FirmwareFile file;
    QString error;
    const QString name = field->text();
    if (!readFirmwareFile(name, file, error)) {
        MsgBox::error(DevicePage::boxParent(), error);
        field->setFocus();
        return;
    }
    DeviceFirmwareInfoDialog dialog(name, file, DevicePage::boxParent());
    dialog.center_over(DevicePage::boxParent());
    dialog.exec();
}

// Goes from file to device in three steps, each of which can end the load: reading the file,
// checking it against the device, and running the worker. The file is read again here, so an
// earlier showInfo is not required.
void FirmwareLoadGroup::load()
{
    FirmwareFile file;
    QString error;
    if (!readFirmwareFile(field->text(), file, error)) {
        MsgBox::error(DevicePage::boxParent(), error);
        field->setFocus();
        return;
    }
    Device* device = m_page->device();
    // The lambda returns nothing, so a mismatch has to reach showingErrors as an exception. A
    // false result stops the load before the worker exists. Without a device, the check gets 0 for
    // both the hardware type and the serial.
    if (!showingErrors(DevicePage::boxParent(), [&] {
            file.checkDevice(uint32_t(device ? device->hardwareType() : 0),
                             device ? device->serial() : 0);
        }))
        return;
    // The thread holds a pointer to the local `file`, so the modal run must end before this method
    // returns.
    DeviceFirmwareThread thread(device, &file);
    runModal(&thread, tr("Загрузка устройства"));
}

// -- DeviceFirmwarePage -------------------------------------------------------------------

DeviceFirmwarePage::DeviceFirmwarePage(Device* device, QWidget* parent)
    : DevicePage(device, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_load = new FirmwareLoadGroup(this);
    layout->addWidget(m_load->box);

    m_reportBox = new tgroupbox(this);
    auto* row = new QHBoxLayout(m_reportBox);
    m_reportButton = new tpushbutton(true, m_reportBox);
    tfilename_edit::options opts;
    opts.select_file = true;
    // Unlike the firmware field, this one names an output file that may not exist yet;
    // checkedFileName asks before an existing one is replaced.
    opts.open_existing = false;
    m_reportField = new tfilename_edit(opts, m_reportBox, 4);
    row->addWidget(m_reportButton);
    row->addWidget(m_reportField, 1);
    layout->addWidget(m_reportBox);
    layout->addStretch();

    connect(m_reportButton, &QPushButton::clicked, this, &DeviceFirmwarePage::readReport);
    // Must come after all the widgets are created, since relang dereferences them. In a
    // constructor the call resolves to this class's version even for a derived page, which
    // therefore has to set its own texts itself.
    relang();
}

QString DeviceFirmwarePage::title() const
{
    return tr("Обновление ПО");
}

void DeviceFirmwarePage::relang()
{
    DevicePage::relang();
    // The load group is a plain QObject with its own relang, so the page has to pass a language
    // change on to it.
    m_load->relang();
    m_reportBox->setTitle(tr("Сбор данных для диагностики"));
    m_reportButton->setText(tr("Сохранить отчёт в файле"));
    m_reportField->set_filter(tr("Файлы отчёта (*.rpt);;(*.*)"));
}

void DeviceFirmwarePage::storeToModel()
{
    storeSoftUpdate(device());
}

// This slot and loadProsh offer the group's actions to callers of the page; the group's own
// buttons are connected to it directly.
void DeviceFirmwarePage::showProshInfo()
{
    m_load->showInfo();
}

void DeviceFirmwarePage::loadProsh()
{
    m_load->load();
}

QString DeviceFirmwarePage::checkedFileName()
{
    const QString name = m_reportField->text();
    QWidget* parent = boxParent();
    bool ok = true;
    if (name.isEmpty()) {
        MsgBox::error(parent, tr("Введите имя файла"));
        ok = false;
    } else {
        const QFileInfo info(name);
        // Something that exists but isn't a file, such as a directory, is refused outright; only a
        // regular file leads to the question about overwriting.
        if (info.exists() && !info.isFile()) {
            MsgBox::error(parent, tr("%1 не является именем файла").arg(name));
            ok = false;
        } else if (info.exists()) {
            // Only an explicit Yes continues; No is passed as the default answer.
            ok = MsgBox::questionYesNo(parent, tr("Файл %1 уже существует. Перезаписать?").arg(name),
                                       MsgBox::ResultNo, true) == MsgBox::ResultYes;
        }
    }
    // All the refusals meet here, so the focus returns to the field whether the name was empty,
    // unsuitable or declined.
    if (!ok) {
        m_reportField->setFocus();
        return {};
    }
    return name;
}

// The name is settled first, so the user isn't asked about overwriting after a long collection.
// Then the report is collected, encoded and saved, and the target is opened only once the encoded
// bytes are ready.
void DeviceFirmwarePage::readReport()
{
    const QString name = checkedFileName();
    if (name.isEmpty())
        return;
    // The old file stays as it was until the new report is complete.
    ReadReportThread thread(device() ? device()->serial() : 0);
    if (!runModal(&thread, tr("Сбор диагностических данных")))
        return;
    const QByteArray report = thread.report();
    // An empty report ends the operation without a message and without creating a file.
    if (report.isEmpty())
        return;
    // An empty result is how the encoder signals failure; an empty input has already been ruled
    // out above.
    const QByteArray bytes = ReportFile::encode(report, m_reportKey);
    if (bytes.isEmpty()) {
        MsgBox::error(boxParent(), tr("Ошибка при сжатии данных."));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure on
    // the way leaves an existing report intact.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        MsgBox::error(boxParent(), tr("Ошибка при открытии файла %1").arg(name));
        return;
    }
    // commit is reached only after a full write: if 60 of 100 bytes were written, the first test
    // already fails and the target isn't replaced.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        MsgBox::error(boxParent(), tr("Ошибка при записи файла %1").arg(name));
        return;
    }
    MsgBox::message(boxParent(), tr("Файл отчёта успешно создан"));
}

// -- DeviceFirmwarePage2 ------------------------------------------------------------------

DeviceFirmwarePage2::DeviceFirmwarePage2(Device* device, QWidget* parent)
    : DevicePage(device, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_load = new FirmwareLoadGroup(this);
    layout->addWidget(m_load->box);

    m_troubleBox = new tgroupbox(this);
    auto* grid = new QGridLayout(m_troubleBox);
    m_rebootButton = new tpushbutton(true, m_troubleBox);
    m_cancelBootButton = new tpushbutton(true, m_troubleBox);
    m_cancelBootLabel = new tlabel(m_troubleBox);
    m_cancelBootLabel->setWordWrap(true);
    grid->addWidget(m_rebootButton, 0, 0, Qt::AlignTop);
    grid->addWidget(m_cancelBootButton, 1, 0, Qt::AlignTop);
    grid->addWidget(m_cancelBootLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_troubleBox);
    layout->addStretch();

    connect(m_rebootButton, &QPushButton::clicked, this, &DeviceFirmwarePage2::sendReboot);
    connect(m_cancelBootButton, &QPushButton::clicked, this, &DeviceFirmwarePage2::sendCancelBoot);
    relang();
}

// The title and the key are the same as those of DeviceFirmwarePage, so neither tells the two
// pages apart.
QString DeviceFirmwarePage2::title() const
{
    return tr("Обновление ПО");
}

void DeviceFirmwarePage2::relang()
{
    DevicePage::relang();
    m_load->relang();
    m_troubleBox->setTitle(tr("Устранение неполадок"));
    m_rebootButton->setText(tr("Перезагрузить устройство"));
    m_cancelBootButton->setText(tr("Прервать загрузку"));
    m_cancelBootLabel->setText(
        tr("Отправка команды, прерывающей процесс загрузки.\nНажмите эту кнопку и включите "
           "питание устройства. Устройство загрузится в безопасном режиме, в котором возможно "
           "обновление прошивки. Используйте в том случае, когда загрузка в нормальном режиме "
           "невозможна."));
}

void DeviceFirmwarePage2::storeToModel()
{
    storeSoftUpdate(device());
}

void DeviceFirmwarePage2::showProshInfo()
{
    m_load->showInfo();
}

void DeviceFirmwarePage2::loadProsh()
{
    m_load->load();
}

// There is no confirmation: the click starts the restart worker at once.
void DeviceFirmwarePage2::sendReboot()
{
    RebootThread thread(device());
    runModal(&thread, tr("Перезагрузка устройства"));
}

// The label tells the user to press the button first and then power the device on, so the worker
// must already be running when the device starts. It is given an interval of 500 ms.
void DeviceFirmwarePage2::sendCancelBoot()
{
    CancelBootThread thread(device(), CancelBootIntervalMs);
    runModal(&thread, tr("Отправка команды отмены загрузки устройства"));
}
