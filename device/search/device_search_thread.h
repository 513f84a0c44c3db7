#pragma once

#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <set>

#include "core/progress_thread.h"
#include "device/model/device_manager.h"

class Device;
class DeviceIo;

// One line of the search report.
struct FoundDevice
{
    quint16 hardwareType = 0;
    bool applicationRunning = false;
    quint8 protocolVersion = 0;
    // Where the answer that found it came from (the Tesk family's network answer must too).
    QHostAddress source;
    quint16 sourcePort = 0;
    bool polled = false;
    QString statusText;
    QString typeName;
    // The display name of the type the device list keeps for this serial, when it is another
    // type than the one found; empty otherwise.
    QString keptTypeName;
};

// Finds the devices on every active interface by broadcast (the basic search, then the Tesk
// family's), lists them in an HTML report and polls those of known types for their network
// settings. The devices built stay in the thread until taken.
class DeviceSearchThread : public ProgressThread
{
    Q_OBJECT
public:
    // Time for the polls of the whole search, counted from the first one: a serial whose poll
    // would start later stays unpolled, so that devices which announce themselves and then
    // stay silent cannot stretch the search without end.
    static constexpr int kDefaultPollBudgetMs = 10000;
    // The listening windows of one attempt and the poll budget; tests shorten them.
    struct Timing
    {
        int basicCollectMs = 640;
        int familyCollectMs = 1000;
        int pollBudgetMs = kDefaultPollBudgetMs;
    };

    explicit DeviceSearchThread(QObject* parent = nullptr);
    explicit DeviceSearchThread(const Timing& timing, QObject* parent = nullptr);
    ~DeviceSearchThread() override;

    // The caller owns the devices; the thread is left with none.
    DeviceManager::OwnedDeviceMap takeFoundDevices();
    // Serial -> hardware type of the devices already in the list (before start): a device found
    // as another type is marked so in the report.
    void setKeptTypes(const QMap<quint32, int>& types) { m_keptTypes = types; }

    // The report for a set of found devices (also the empty one of the dialog's start).
    static QString reportHtml(const QMap<quint32, FoundDevice>& found);

signals:
    void searchFinished(int known);

protected:
    void run() override;

private:
    using PollSet = std::set<quint32>;

    bool searchInterface(const QHostAddress& address, bool family);
    PollSet basicSearch(const QSharedPointer<DeviceIo>& transport);
    PollSet familySearch(const QSharedPointer<DeviceIo>& transport);
    bool pollBasic(const QSharedPointer<DeviceIo>& transport, const PollSet& serials);
    bool pollFamily(const QSharedPointer<DeviceIo>& transport, const PollSet& serials);
    void store(quint32 serial, const FoundDevice& device, PollSet& poll);
    void keep(quint32 serial, std::unique_ptr<Device> device);
    void showAttempt(int attempt, const PollSet& poll);
    void pollDone(quint32 serial, const QString& status, int done);
    int knownWith(const PollSet& poll) const;
    // Starts the poll budget at the first call; false once it is spent.
    bool pollTimeLeft();
    void discard();
    void finish(int known);

    const Timing m_timing;
    DeviceManager::OwnedDeviceMap m_result;
    QMap<quint32, FoundDevice> m_found;
    QMap<quint32, int> m_keptTypes;
    QSet<quint32> m_known;
    bool m_finished = false;
    qint64 m_pollDeadline = -1;  // DeviceClock time; -1 until the first poll
};
