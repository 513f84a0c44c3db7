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
    bool polled = false;
    QString statusText;
    QString typeName;
};

// Finds the devices on every active interface by broadcast (the basic search, then the Tesk
// family's), lists them in an HTML report and polls those of known types for their network
// settings. The devices built stay in the thread until taken.
class DeviceSearchThread : public ProgressThread
{
    Q_OBJECT
public:
    explicit DeviceSearchThread(QObject* parent = nullptr);
    ~DeviceSearchThread() override;

    // The devices built, for the caller to keep; the thread is left with none.
    DeviceManager::OwnedDeviceMap takeFoundDevices();

    // The report for a set of found devices (also the empty one of the dialog's start).
    static QString reportHtml(const QMap<quint32, FoundDevice>& found);

    // Listening windows of one attempt; tests shorten them.
    static void setCollectTimes(int basicMs, int familyMs);
    // Time for the polls of the whole search, counted from the first one: a serial whose poll
    // would start later stays unpolled, so that devices which announce themselves and then
    // stay silent cannot stretch the search without end.
    static constexpr int kDefaultPollBudgetMs = 10000;
    static void setPollBudget(int ms);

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

    DeviceManager::OwnedDeviceMap m_result;
    QMap<quint32, FoundDevice> m_found;
    QSet<quint32> m_known;
    bool m_finished = false;
    qint64 m_pollDeadline = -1;  // DeviceClock time; -1 until the first poll
};
