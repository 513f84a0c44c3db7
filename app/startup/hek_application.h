#pragma once

#include <QApplication>
#include <QDateTime>
#include <QStringList>
#include <QTranslator>

#include "app/startup/app_settings.h"
#include "app/startup/machine_store.h"
#include "core/home_data.h"  // ensureHomeDataFolder, homeDataFilePath
#include "device/io/sleep.h"  // sleepMs, shared by the whole program

class DeviceManager;
class DeviceTreeLoader;
struct tree_node;

// The program's application object: the device manager, the settings record, the main window
// and the two translators (the program's and Qt's).
class HekApplication : public QApplication
{
    Q_OBJECT

public:
    // The settings file in <home>/.hek and its backup suffix.
    static constexpr const char* settingsFileName = "hek_ini.gz";
    static constexpr const char* backupSuffix = ".bak";
    // What a settings file that could not be read is kept as.
    static constexpr const char* unreadableSuffix = ".bad";
    // A save writes <settings file><savingMark><process id>-<six letters or digits> first: a
    // name of the program's own, so that start-up removes no file of the user's.
    static constexpr const char* savingMark = ".hek-saving-";

    HekApplication(int& argc, char** argv);
    ~HekApplication() override;

    static HekApplication* instance();

    // Makes the font the application font when the text (1..256 characters) describes one.
    bool applyFont(const QString& fontText);
    // Installs the catalogues of the language ("ru" when empty) and rebuilds the ISO country and
    // language tables in it.
    void installLanguage(const QString& code);
    // Loads the file into the translator and installs it only when the load succeeded.
    bool reloadTranslator(QTranslator& translator, const QString& file);

    // The settings root "hek_config"; the caller owns it. None when it cannot be made.
    tree_node* settingsTree();
    int saveSettings(QString& error);
    // What of a settings file that loaded did not come in whole.
    struct LoadReport
    {
        int notLoaded = 0;  // device nodes (slaves included) and nodes beside the root
        bool cut = false;   // a name or value longer than 4096 bytes was cut
        int droppedNames = 0;  // connection parameters whose names cannot be saved
    };
    // Throws CodeException when the file is not a settings file.
    void loadSettingsFile(const QString& path, DeviceTreeLoader& loader,
                          LoadReport* report = nullptr);
    // The main file, else its backup; 0 when one of them loaded.
    int loadSettings(QString& error);

    // Settings files that existed but did not load at start, or loaded only in part; the next
    // save keeps each of them under its name with unreadableSuffix instead of rotating it away.
    QStringList unreadableSettingsFiles() const { return m_unreadable; }
    // The message that tells the user so, or empty when every file read.
    QString unreadableSettingsMessage() const;

    DeviceManager* deviceManager;
    AppSettings settings;
    QTranslator programTranslator;
    QTranslator qtTranslator;
    // The machine-wide values (the start-up password); start-up may point it elsewhere.
    MachineValueStore machineStore{MachineValueStore::defaultFolder()};

private:
    // Removes the temporaries of the settings file that a killed save left in its folder: those
    // of a process that has ended, written before this one started.
    void removeStaleTemporaries();

    const QDateTime m_startedAt;
    QStringList m_unreadable;
    QList<QPair<QString, LoadReport>> m_partial;
};

// The types that cross threads in queued signals; once.
void registerMetaTypes();
