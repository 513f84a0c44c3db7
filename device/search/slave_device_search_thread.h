#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "core/progress_thread.h"
#include "device/io/io_param_map.h"

class DeviceCommandProcessor;
class DeviceManager;
class TextMenuStringSource;

// What was found on one port of a master.
struct SlaveSearchResult
{
    int type = 0;
    quint32 serial = 0;  // 0 for a board without one
    bool hasSerial = false;
    QString name;
    IoParamMap ioParams;
};

using SlaveSearchMap = QMap<int, SlaveSearchResult>;

// Probes the ports of a master: the short search packet first (boards with a serial number),
// then the terminal menu, recognising the text-menu boards by the labels of their kinds'
// string sources. The found map grows as the search goes; the information text is an HTML
// table of it.
class SlaveDeviceSearchThread : public ProgressThread
{
    Q_OBJECT
public:
    // Hardware types recognised by their menus.
    static constexpr int kDualTunerType = 641;
    static constexpr int kSingleTunerType = 961;
    static constexpr int kModulatorSType = 577;
    static constexpr int kModulatorSModType = 769;

    static constexpr quint32 kProbeRate = 115200;
    static constexpr quint16 kProbeValue = 500;
    static constexpr int kShortRounds = 3;
    static constexpr int kShortWaitMs = 1152;
    static constexpr int kMenuWaitMs = 10000;
    static constexpr int kKeyWaitMs = 5000;

    SlaveDeviceSearchThread(quint32 masterSerial, const QList<int>& ports,
                            QObject* parent = nullptr);

    // DeviceManager::instance() unless set.
    void setDeviceManager(DeviceManager* manager) { m_manager = manager; }

    SlaveSearchMap foundDevices() const;
    // The information text for the found map as it stands.
    QString statusHtml() const;

    // Recognition of a menu screen; 0 when the screen is not that board's.
    static int identifyTuner(const QString& screen);

signals:
    void searchFinished(int found);

protected:
    void run() override;

private:
    int probeShort(int port, int knownBefore, int progress);
    int probeTextMenu(int port, int knownBefore, int progress);
    int identifyModulator(DeviceCommandProcessor* protocol, quint8 port, const QString& screen,
                          int type, unsigned titleIndex, unsigned itemIndex, unsigned nameIndex,
                          unsigned modelIndex);
    bool completeResult(int port, SlaveSearchResult& record) const;
    void showStatus(int value, int port, int known);
    QString waitForPrompt(DeviceCommandProcessor* protocol, quint8 port, int timeout,
                          bool& found);
    DeviceManager* manager() const;

    quint32 m_masterSerial;
    QList<int> m_ports;
    SlaveSearchMap m_found;
    mutable QMutex m_foundMutex;
    DeviceManager* m_manager = nullptr;
};
