#include "app/startup/hek_application.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/common_ops.h"
#include "dvb/iso/tiso_tables.h"

#ifndef HEK_VERSION
#define HEK_VERSION "0"
#endif

namespace {

const char* const kRootName = "hek_config";
constexpr int kMaxFontText = 256;
constexpr int kNoTreeError = 12901;

// A name beside `path` that no file has yet: path + suffix, then path + suffix + "2", ...
QString freeName(const QString& path, const QString& suffix)
{
    QString name = path + suffix;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = path + suffix + QString::number(i);
    return name;
}

// Pushes the file's data to the disk before it is renamed into place.
void syncFile(const QString& path)
{
#ifdef Q_OS_UNIX
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
#else
    Q_UNUSED(path);
#endif
}

// Whether the process may still be running: only one known to be gone counts as ended.
bool processEnded(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0)
        return false;
    if (pid > std::numeric_limits<pid_t>::max())
        return true;  // no process has such a number
    return pid != qint64(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return pid != QCoreApplication::applicationPid();
#endif
}

}  // namespace

HekApplication::HekApplication(int& argc, char** argv)
    : QApplication(argc, argv), deviceManager(nullptr),
      m_startedAt(QDateTime::currentDateTimeUtc())
{
    setOrganizationName(QStringLiteral("hek"));
    setApplicationName(QStringLiteral("hek"));
    setApplicationVersion(QStringLiteral(HEK_VERSION));
    deviceManager = new DeviceManager(nullptr);
}

HekApplication::~HekApplication()
{
    delete deviceManager;
    deviceManager = nullptr;
}

HekApplication* HekApplication::instance()
{
    return qobject_cast<HekApplication*>(QCoreApplication::instance());
}

bool HekApplication::applyFont(const QString& fontText)
{
    if (fontText.isEmpty() || fontText.size() > kMaxFontText)
        return false;
    QFont font;
    if (!font.fromString(fontText))
        return false;
    QApplication::setFont(font);
    return true;
}

void HekApplication::installLanguage(const QString& code)
{
    const QString lang = code.isEmpty() ? QStringLiteral("ru") : code;
    reloadTranslator(programTranslator, QStringLiteral(":/tr/hek_%1.qm").arg(lang));
    reloadTranslator(qtTranslator, QStringLiteral(":/tr/qt_%1.qm").arg(lang));
    tiso_639::rebuild(lang);
    tiso_3166::rebuild(lang);
}

bool HekApplication::reloadTranslator(QTranslator& translator, const QString& file)
{
    QCoreApplication::removeTranslator(&translator);
    if (!translator.load(file))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

tree_node* HekApplication::settingsTree()
{
    tree_node* root = tree_node_new(kRootName, nullptr);
    if (!root)
        return nullptr;
    tree_child_appender out{root};
    out.add_node(tree_node_new("hek_version", applicationVersion().toUtf8().constData()));
    out.add_node(settings.toNode());
    out.add_node(deviceManager->devicesToNode());
    return root;
}

int HekApplication::saveSettings(QString& error)
{
    tree_ptr tree(settingsTree());
    if (!tree) {
        error = QObject::tr("Не удаётся получить настройки приложения");
        return hek_err::UNSPECIFIED;
    }
    ensureHomeDataFolder();
    const QString path = homeDataFilePath(QString::fromLatin1(settingsFileName));

    // The new content goes to a file of its own first, so that a failed write leaves the
    // current file and its backup as they were.
    QString tempPath;
    {
        QTemporaryFile temp(QStringLiteral("%1%2%3-XXXXXX")
                                .arg(path, QLatin1String(savingMark),
                                     QString::number(QCoreApplication::applicationPid())));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            error = QObject::tr("Не удаётся сохранить настройки приложения");
            return hek_err::OPEN_FAILED;
        }
        tempPath = temp.fileName();
    }
    QString writeError;
    int rc = tree_save_file(tree.get(), tempPath, writeError);
    const bool cut = rc == hek_err::TREE_TEXT_CUT;
    if (rc == 0 || cut) {
        // Read back before it replaces anything: a short write (full disk, size limit) must
        // not become the settings file.
        tree_node* back = nullptr;
        rc = tree_load_file(tempPath, &back, writeError);
        if (rc == 0 && !back)
            rc = hek_err::WRITE_FAILED;
        tree_free(back);
    }
    if (rc != 0) {
        QFile::remove(tempPath);
        error = QObject::tr("Не удаётся сохранить настройки приложения");
        return rc;
    }
    // Whatever the file it replaces allowed (it may have been set aside for being unreadable),
    // the owner can always read the new one back.
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    syncFile(tempPath);

    // A file that did not load at start is kept aside instead of becoming the backup.
    for (const QString& bad : std::as_const(m_unreadable)) {
        if (QFileInfo::exists(bad))
            QFile::rename(bad, freeName(bad, QString::fromLatin1(unreadableSuffix)));
    }
    m_unreadable.clear();

    if (!backup_existing_file(path) || !QFile::rename(tempPath, path)) {
        QFile::remove(tempPath);
        error = QObject::tr("Не удаётся сохранить настройки приложения");
        return hek_err::WRITE_FAILED;
    }
    if (cut) {
        // Saved, but not whole: the user is told.
        error = QObject::tr("Файл %1 записан, но значение длиннее 4096 байт было обрезано")
                    .arg(QDir::toNativeSeparators(path));
        return hek_err::TREE_TEXT_CUT;
    }
    return hek_err::OK;
}

void HekApplication::loadSettingsFile(const QString& path, DeviceTreeLoader& loader,
                                      LoadReport* report)
{
    settings.setDefaults();
    tree_node* first = nullptr;
    QString readError;
    bool cut = false;
    const int rc = tree_load_file(path, &first, readError, &cut);
    tree_ptr tree(first);
    if (rc == 0 && !tree)
        throw CodeException(internalErrorText(kNoTreeError), hek_err::UNSPECIFIED);
    if (!tree_node_is(tree.get(), kRootName))
        throw CodeException(QObject::tr("Файл %1 не является файлом настроек программы").arg(path),
                            hek_err::UNKNOWN_FILE_FORMAT);
    int notLoaded = 0;
    for (const tree_node* c = tree_node_child(tree.get()); c; c = tree_node_next(c)) {
        if (tree_node_is(c, AppSettings::node_name)) {
            settings.fromNode(c);
        } else if (tree_node_is(c, device_node_names::dev)) {
            QString error;
            if (!loader.loadDevice(c, error)) {
                qDebug().noquote() << error;
                ++notLoaded;
            }
        }
    }
    // Nodes after the root are not part of the settings either.
    for (const tree_node* extra = tree_node_next(tree.get()); extra; extra = tree_node_next(extra))
        ++notLoaded;
    if (report) {
        report->notLoaded = notLoaded + loader.droppedSlaves();
        report->cut = cut;
        report->droppedNames = loader.droppedIoParams();
    }
}

int HekApplication::loadSettings(QString& error)
{
    m_unreadable.clear();
    m_partial.clear();
    const QString path = homeDataFilePath(QString::fromLatin1(settingsFileName));
    const QString backup = path + QLatin1String(backupSuffix);
    removeStaleTemporaries();
    for (const QString& file : {path, backup}) {
        DeviceTreeLoader loader;
        LoadReport report;
        try {
            loadSettingsFile(file, loader, &report);
        } catch (const CodeException& e) {
            if (QFileInfo::exists(file))
                m_unreadable.append(file);
            if (file == backup) {
                error = e.message();
                return e.code;
            }
            continue;
        } catch (const Exception& e) {
            if (QFileInfo::exists(file))
                m_unreadable.append(file);
            if (file == backup) {
                error = e.message();
                return hek_err::UNSPECIFIED;
            }
            continue;
        }
        deviceManager->addLoadedDevices(loader);
        if (report.notLoaded > 0 || report.cut || report.droppedNames > 0) {
            // Saving would lose what did not load: the file is kept aside as one that did not
            // load at all.
            m_unreadable.append(file);
            m_partial.append({file, report});
        }
        return hek_err::OK;
    }
    return hek_err::UNSPECIFIED;
}

void HekApplication::removeStaleTemporaries()
{
    // Left by a save that was killed before it renamed its file into place (with the writer's
    // own temporary beside it). A save of another instance still running is left alone.
    const QDir folder(QFileInfo(homeDataFilePath(QString::fromLatin1(settingsFileName))).path());
    const QRegularExpression temporary(
        QStringLiteral("^%1%2([0-9]{1,19})-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$")
            .arg(QRegularExpression::escape(QString::fromLatin1(settingsFileName)),
                 QRegularExpression::escape(QString::fromLatin1(savingMark))));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporary.match(name);
        if (!m.hasMatch() || !processEnded(m.captured(1).toLongLong()))
            continue;
        const QFileInfo info(folder.filePath(name));
        if (info.lastModified().toUTC() < m_startedAt)
            QFile::remove(info.filePath());
    }
}

QString HekApplication::unreadableSettingsMessage() const
{
    QStringList lines;
    for (const auto& [file, report] : m_partial) {
        const QString kept = QDir::toNativeSeparators(
            freeName(file, QString::fromLatin1(unreadableSuffix)));
        if (report.notLoaded > 0)
            lines.append(QObject::tr("Из файла настроек %1 не загружено записей: %2. При "
                                     "сохранении настроек он будет сохранён как %3.")
                             .arg(QDir::toNativeSeparators(file),
                                  QString::number(report.notLoaded), kept));
        if (report.droppedNames > 0)
            lines.append(QObject::tr("В файле настроек %1 пропущено параметров подключения с "
                                     "именами, которые нельзя сохранить: %2. При сохранении "
                                     "настроек он будет сохранён как %3.")
                             .arg(QDir::toNativeSeparators(file),
                                  QString::number(report.droppedNames), kept));
        if (report.cut)
            lines.append(QObject::tr("В файле настроек %1 значение длиннее 4096 байт было "
                                     "обрезано. При сохранении настроек он будет сохранён как %2.")
                             .arg(QDir::toNativeSeparators(file), kept));
    }
    for (const QString& file : m_unreadable) {
        if (std::any_of(m_partial.begin(), m_partial.end(),
                        [&file](const auto& p) { return p.first == file; }))
            continue;
        lines.append(QObject::tr("Не удалось прочитать файл настроек %1. При сохранении настроек "
                                 "он будет сохранён как %2.")
                         .arg(QDir::toNativeSeparators(file),
                              QDir::toNativeSeparators(
                                  freeName(file, QString::fromLatin1(unreadableSuffix)))));
    }
    return lines.join(QLatin1Char('\n'));
}

void registerMetaTypes()
{
    // The types that cross threads in queued signals (the streaming protocol id and the
    // bitrate map) are registered here once their subsystems exist.
}
