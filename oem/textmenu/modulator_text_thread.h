#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <initializer_list>

#include "device/textmenu/text_menu_worker_thread.h"
#include "oem/modulation/menu_labels.h"

class Device;
class TextMenuStringSource;

namespace ModulatorOem {

// Section id (0 status, 1 input, 2 HF output, 3 modulator) -> the items of its menu.
using MenuSectionValues = QMap<int, MenuItemValues>;

// Walks a modulator board's terminal menu behind its control board; the session is the
// master's. A read fills `values` for the sections asked for, a write sets them; both keep the
// summary of the status screen.
class ModulatorTextProcessThread : public TextMenuWorkerThread
{
    Q_OBJECT
public:
    static constexpr int kMenuWaitMs = 5000;
    static constexpr int kStatusReadSize = 1024;
    static constexpr char kLogName[] = "mds2.dat";

    ModulatorTextProcessThread(Device* board, Device* master,
                               QSharedPointer<const TextMenuStringSource> strings,
                               bool requireApplication, QObject* parent = nullptr);

    // Both change nothing while the walk runs.
    void setSections(const QList<int>& sections);
    void setValues(const MenuSectionValues& values);
    MenuSectionValues values() const { return m_values; }
    QString statusText() const { return m_statusText; }

    // The lines of the status screen under "Input 1" and "Output" that matter, the name
    // padded with dots; empty without the Status label and the main title after it.
    static QString formatStatus(const QString& screen, const TextMenuStringSource& strings);

protected:
    QString label(unsigned index) const;

    // Port, session log and main menu; false when a stop was asked for on the way.
    bool openMainMenu(DeviceCommandProcessor* protocol, int progressBase);
    void sendKey(DeviceCommandProcessor* protocol, char key);
    // Sends the key and parses the menu titled `title` that comes back; one level deeper.
    TextMenuEntries enterSubmenu(DeviceCommandProcessor* protocol, char key, const QString& title,
                              QString* screen = nullptr);
    // One level up with "0", the screen parsed as `title`.
    TextMenuEntries goBack(DeviceCommandProcessor* protocol, const QString& title,
                           QString* screen = nullptr);
    // Back to the main menu from one level below; its entries and screen become the main ones.
    void backToMain(DeviceCommandProcessor* protocol);
    // "0" for every level, without a title check; the last screen (the main one when already
    // there).
    QString unwind(DeviceCommandProcessor* protocol);
    void readStatus(DeviceCommandProcessor* protocol, char statusKey);
    // Fails with the main screen when the key is missing.
    char requireKey(char key) const;
    // The main menu key of the item with exactly that label, 0 when there is none.
    char mainKey(unsigned labelIndex) const;
    // From "Input 1" (its `entries`) into the tuner menu, its frequency, symbol rate and LNB
    // items set as `items` has them, and back; fails when the board shows no tuner menu, false
    // when a stop was asked for.
    bool writeTunerSubmenu(DeviceCommandProcessor* protocol, const TextMenuEntries& entries,
                           const MenuItemValues& items);

    // A step of a menu's write: the item's label, its choice list's title (0 for a typed value)
    // and whether the menu is read back after the choice.
    struct ValueStep
    {
        unsigned item;
        unsigned title;
        bool refresh = false;
    };
    // Sets, in the menu `title` that `entries` shows, the items of `steps` that `items` holds,
    // in that order; false when a stop was asked for.
    bool writeMenuValues(DeviceCommandProcessor* protocol, const TextMenuEntries& entries,
                         const QString& title, const MenuItemValues& items,
                         std::initializer_list<ValueStep> steps);

    Device* m_board = nullptr;
    QSharedPointer<const TextMenuStringSource> m_strings;
    MenuSectionValues m_values;
    QString m_statusText;
    quint8 m_port = 0;
    int m_depth = 0;
    TextMenuEntries m_main;
    QString m_mainScreen;
};

}  // namespace ModulatorOem
