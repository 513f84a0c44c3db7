#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

#include "core/error_codes.h"
#include "device/io/io_param_map.h"
#include "device/threads/dev_progress_thread.h"
#include "device/textmenu/text_menu_parser.h"
#include "device/textmenu/text_menu_port_reader.h"

class DeviceCommandProcessor;

// One item of a menu to bring to a wanted value.
struct TextMenuStep
{
    QString label;
    QString optionTitle;  // title of the choice list a choice item opens; empty when typed
    QString value;        // wanted value; for a choice item the wanted choice's label
    bool typed = false;
    bool refresh = false;  // the menu read back after the choice replaces the entries
    // A typed number the board takes only within these bounds.
    bool hasRange = false;
    qint64 minimum = 0;
    qint64 maximum = 0;
};

// The settings of one menu.
struct TextMenuScript
{
    QString title;
    QList<TextMenuStep> steps;

    void addMenuStep(const QString& label, const QString& value, bool refresh);
    // A typed number checked against [minimum, maximum] before it is sent.
    void addRangeStep(const QString& label, const QString& value, qint64 minimum, qint64 maximum,
                      bool refresh);
    void addItemStep(const QString& label, const QString& optionTitle, const QString& value,
                     bool refresh);
};

// Base of the workers that read or set a board through its terminal menu behind a master's
// serial port. The session is the master's; the board is reached by port commands.
class TextMenuWorkerThread : public DevProgressThread
{
    Q_OBJECT
public:
    // Every byte of the session log is XORed with this.
    static constexpr quint8 kLogScramble = 0x5A;
    // Past this size a log starts afresh at its next opening.
    static constexpr qint64 kLogMaxAppendSize = 0x1FFFF;
    static constexpr int kPromptReadSize = 512;
    static constexpr int kInputReadSize = 64;
    static constexpr int kKeyWaitMs = 5000;
    static constexpr int kRebootWaitMs = 10000;
    static constexpr int kMaxMenuKeys = 8;
    static constexpr int kRebootPulseMs = 500;

    TextMenuWorkerThread(Device* master, bool requireApplication, QObject* parent = nullptr);
    TextMenuWorkerThread(quint32 masterSerial, bool requireApplication, QObject* parent = nullptr);
    ~TextMenuWorkerThread() override;

    bool setupPort(DeviceCommandProcessor* protocol, quint8 port, const IoParamMap& ioParams,
                   bool useValue, quint16 value, int progressBase);
    void openSessionLog(const QString& name);
    void writeSessionLog(const QByteArray& bytes);
    // Screens that may show secrets stay out of the log: until unmasked, the log gets this
    // one marker line instead of what the board sends.
    void maskSessionLog(const QString& marker);
    void unmaskSessionLog();
    QString sessionLogPath() const { return m_log.fileName(); }

    QString readRaw(DeviceCommandProcessor* protocol, quint8 port, int count, int timeLimit,
                    quint32* statusSum = nullptr);
    QString waitForPrompt(DeviceCommandProcessor* protocol, quint8 port, int timeout, int& code,
                          quint32* statusSum = nullptr);
    QString waitForInputPrompt(DeviceCommandProcessor* protocol, quint8 port, int timeout,
                               bool& found, quint32* statusSum = nullptr);
    // Reads a screen until it shows `startMarker`, `endMarker` after it and the prompt after
    // that (the menu the board shows again), or `timeout` ms passed; found tells which.
    QString readScreen(DeviceCommandProcessor* protocol, quint8 port, const QString& startMarker,
                       const QString& endMarker, int timeout, bool& found);
    static void checkResult(int code, const QString& screen);
    void rebootSlave(DeviceCommandProcessor* protocol, quint8 port, int duration);

    QString enterMenu(DeviceCommandProcessor* protocol, quint8 port, const QString& title,
                      TextMenuEntries* entries, bool rebootAllowed);
    TextMenuEntries readValue(DeviceCommandProcessor* protocol, quint8 port, const QString& title,
                              int timeout);
    void selectOption(DeviceCommandProcessor* protocol, quint8 port, const QString& title,
                      char key, const QString& optionTitle, const QString& label,
                      const QString& option, TextMenuEntries* entries);
    void enterValue(DeviceCommandProcessor* protocol, quint8 port, const QString& title, char key,
                    const QString& label, const QString& value, TextMenuEntries* entries);
    int runScript(DeviceCommandProcessor* protocol, quint8 port, const TextMenuEntries& entries,
                  const TextMenuScript& script, int progress);

    // Runs a part of a walk; false when a stop was requested, a failure it caused dropped.
    bool quietOnStop(const std::function<void()>& menuWalk);

    [[noreturn]] static void throwNoReply();
    [[noreturn]] static void throwSetValueFailed(const QString& label);
    [[noreturn]] static void throwInvalidParams();

    // A typed value goes out as keystrokes followed by CR: only a decimal number (optional
    // minus, optional fraction) is sent, and with a range one within it.
    static bool typedValueAcceptable(const QString& value, const TextMenuStep* step = nullptr);

    // The port of the master under which the slave is registered; throws the invalid
    // parameters error when it is under none.
    quint8 slavePort(const Device* slave) const;

protected:
    void sendKey(DeviceCommandProcessor* protocol, quint8 port, char key);

private:
    TextMenuPortReader reader(DeviceCommandProcessor* protocol, quint8 port);
    // Waits for the menu titled `title` and parses it; the screen read.
    QString readMenu(DeviceCommandProcessor* protocol, quint8 port, const QString& title,
                     int timeout, TextMenuEntries& entries);

    QFile m_log;
    bool m_logMasked = false;
    // Inside a script step a stop waits for the step's end, so that no prompt is left open.
    bool m_inStep = false;
};
