/*
 * Searches the local interfaces by UDP broadcast in two passes, the basic protocol first and the
 * Tesk family's second, and polls the devices of registered types. For each interface a search
 * fills the shared map of found devices and returns the serials to poll; the poll then builds the
 * devices and keeps those that answered. The found map, the known serials and the poll deadline
 * last for the whole run, so report, counts and time budget span all interfaces. A stop or a
 * transport that fails to open ends the run and drops the devices built so far, while the report
 * rows stay.
 */
#include "device/search/device_search_thread.h"

#include <QCoreApplication>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/model/device.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/model/device_factory.h"
#include "device/model/device_link.h"
#include "device/protocol/device_protocol.h"
#include "device/io/interface_udp_io.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/search/tesk_search_port.h"

namespace {

// Reads on the interface transport wait this long, so a search attempt keeps its own pace.
constexpr int kReadTimeoutMs = 100;
constexpr int kAttempts = 3;
// First data byte of the search broadcast.
constexpr uint8_t kSearchDataByte = 3;
// Serial numbers from here on are not given to devices.
constexpr quint32 kFirstInvalidSerial = 0x80000000u;

QString foundText(int total, int known)
{
    return DeviceSearchThread::tr("Найдено устройств: всего %1, известных %2")
        .arg(total)
        .arg(known);
}

}  // namespace

DeviceSearchThread::DeviceSearchThread(QObject* parent) : DeviceSearchThread(Timing{}, parent) {}

DeviceSearchThread::DeviceSearchThread(const Timing& timing, QObject* parent)
    : ProgressThread(parent), m_timing(timing)
{
    m_progressState.dialogWidth = 520;
    m_progressState.progressRange = 6;
    m_progressState.canCancel = true;
    m_progressState.hasSummary = true;
    m_progressState.hasInfo = true;
    m_progressState.progressText = foundText(0, 0);
    m_progressState.infoText = reportHtml({});
}

DeviceSearchThread::~DeviceSearchThread()
{
    discard();
}

bool DeviceSearchThread::pollTimeLeft()
{
    const qint64 now = DeviceClock::current().nowMs();
    if (m_pollDeadline < 0)
        m_pollDeadline = now + m_timing.pollBudgetMs;
    // With a first call at 5000 ms and a budget of 10000 the deadline is 15000: a poll may start
    // at 14999 but not at 15000. One already under way is not cut short.
    return now < m_pollDeadline;
}

// The swap leaves an empty map, so a second call gives nothing. No lock guards the map: call this
// after the thread has ended.
DeviceManager::OwnedDeviceMap DeviceSearchThread::takeFoundDevices()
{
    DeviceManager::OwnedDeviceMap devices;
    devices.swap(m_result);
    return devices;
}

QString DeviceSearchThread::reportHtml(const QMap<quint32, FoundDevice>& found)
{
    QString html =
        QStringLiteral(
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" "
            "/></head><body><table border=\"1\" bgcolor=\"#F8FFFF\" align=\"center\" "
            "width=\"100%\" cellspacing=\"2\" cellpadding=\"3\"><tr><td  width= \"15%\" "
            "align=\"center\">%1</td><td align=\"center\">%2</td><td "
            "align=\"center\">%3</td></tr>")
            .arg(tr("№"), tr("Тип устройства"), tr("Статус опроса"));
    // The map is ordered by serial, so rows keep their order each time the report is redrawn.
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        const FoundDevice& d = it.value();
        // Names and error texts may come from the device.
        const QString status = d.polled ? d.statusText : tr("Устройство не опрошено");
        // Each text is escaped on its own, before the line break tag is joined in.
        QString statusCell = status.toHtmlEscaped();
        if (!d.keptTypeName.isEmpty()) {
            const QString kept = tr("Тип отличается от сохранённого: %1").arg(d.keptTypeName);
            statusCell += QStringLiteral("<br>") + kept.toHtmlEscaped();
        }
        // All three texts go into a single arg call. Chained calls would also replace a "%1" that
        // happens to stand in a device's text.
        html += QStringLiteral("<tr><td align=\"right\">%1</td><td align=\"left\"> %2</td>"
                               "<td>%3</td></tr>")
                    .arg(QString::number(it.key()), d.typeName.toHtmlEscaped(), statusCell);
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

void DeviceSearchThread::discard()
{
    m_result.clear();
}

// Emits the signal once per run; run() clears the flag at its start.
void DeviceSearchThread::finish(int known)
{
    if (m_finished)
        return;
    m_finished = true;
    emit searchFinished(known);
}

void DeviceSearchThread::run()
{
    // Results of an earlier run are cleared so the thread can be started again; the kept types
    // stay, as they are set before the start.
    discard();
    m_found.clear();
    m_known.clear();
    m_finished = false;
    m_pollDeadline = -1;

    // The list is read once and used by both passes, so the summary range fits: 3 interfaces make
    // 6 steps.
    const auto interfaces = sortedLocalInterfaceAddresses();
    setSummaryProgressRange(2 * int(interfaces.size()));
    int done = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool family = pass == 1;
        for (const auto& entry : interfaces) {
            setProgressRange(kAttempts);
            setProgressValue(0);
            setSummaryProgressText(tr("Поиск в сети: %1").arg(entry.second.name));
            // One failing interface ends the whole search, including the interfaces not yet
            // visited, and the signal then reports 0 known devices.
            if (!searchInterface(entry.first, family)) {
                discard();
                finish(0);
                return;
            }
            setSummaryProgressValue(++done);
        }
    }
    finish(int(m_known.size()));
}

// False when the search has to end: the transport did not open, or a stop was requested.
bool DeviceSearchThread::searchInterface(const QHostAddress& address, bool family)
{
    // The search and the poll that follows it share this transport.
    QSharedPointer<DeviceIo> transport =
        createInterfaceUdpIo(UdpIo::broadcastParams(), address, kReadTimeoutMs);
    QString error;
    if (transport->open(error) != 0) {
        setError(hek_err::CHANNEL_CLOSED, error);
        return false;
    }
    const PollSet poll = family ? familySearch(transport) : basicSearch(transport);
    // Tested before the empty set: a stopped search that found nothing must not pass for a
    // completed one.
    if (isStopRequested())
        return false;
    if (poll.empty())
        return true;
    const bool completed = family ? pollFamily(transport, poll) : pollBasic(transport, poll);
    if (!completed)
        return false;
    // Known means that the type is registered; a serial whose poll failed or was skipped for lack
    // of time counts as well. Being a set, it counts a device seen on two interfaces once.
    m_known.unite(QSet<quint32>(poll.begin(), poll.end()));
    return true;
}

// A repeated answer replaces the whole row, so its polled flag starts at false again until the
// next pollDone.
void DeviceSearchThread::store(quint32 serial, const FoundDevice& device, PollSet& poll)
{
    FoundDevice d = device;
    d.typeName = DeviceFactory::instance().typeDisplayName(d.hardwareType);
    // -1 stands for a serial without a kept type, which gets no remark in the report.
    const int kept = m_keptTypes.value(serial, -1);
    if (kept >= 0 && kept != d.hardwareType)
        d.keptTypeName = DeviceFactory::instance().typeDisplayName(kept);
    // Unregistered types are listed in the report but not polled.
    if (DeviceFactory::instance().isRegistered(d.hardwareType))
        poll.insert(serial);
    m_found.insert(serial, d);
}

// Joins the finished interfaces with the one in progress without counting a serial twice: known
// {1, 2} and poll {2, 3} give 3.
int DeviceSearchThread::knownWith(const PollSet& poll) const
{
    QSet<quint32> known = m_known;
    for (quint32 serial : poll)
        known.insert(serial);
    return int(known.size());
}

void DeviceSearchThread::showAttempt(int attempt, const PollSet& poll)
{
    setInfoText(reportHtml(m_found));
    setProgress(attempt, foundText(int(m_found.size()), knownWith(poll)));
}

DeviceSearchThread::PollSet DeviceSearchThread::basicSearch(const QSharedPointer<DeviceIo>& transport)
{
    PollSet poll;
    DeviceBasicProtocol protocol(transport, kBroadcastAddress);
    for (int attempt = 1; attempt <= kAttempts && !isStopRequested(); ++attempt) {
        // The reply list is cleared and a new tag taken for each attempt, while poll and m_found
        // gather over all of them, so a device that answers just once is still kept.
        protocol.clearReceived();
        const uint8_t tag = DeviceBasicProtocol::nextTag();
        protocol.sendSearch(kSearchDataByte, tag);
        protocol.collectSearchReplies(m_timing.basicCollectMs, tag);
        for (const ShortRecord& record : protocol.foundDevices()) {
            const quint32 serial = record.address;
            const uint8_t flags = record.data(2);
            FoundDevice d;
            // The type comes high byte first: 0x01 and 0x2C give 300. In the flags, 0x83 means a
            // running application and protocol version 3.
            d.hardwareType = quint16(record.data(0) << 8 | record.data(1));
            d.applicationRunning = flags & 0x80;
            d.protocolVersion = flags & 0x1F;
            // Serial 0, serials outside the device range and protocol version 0 are dropped before
            // they reach the report.
            if (serial == 0 || serial >= kFirstInvalidSerial || d.protocolVersion == 0)
                continue;
            store(serial, d, poll);
        }
        showAttempt(attempt, poll);
    }
    return poll;
}

DeviceSearchThread::PollSet DeviceSearchThread::familySearch(const QSharedPointer<DeviceIo>& transport)
{
    PollSet poll;
    TeskSearch::Port* port = TeskSearch::port();
    // Without a port or a discovery the family pass finds nothing and the search goes on as
    // normal.
    if (!port)
        return poll;
    std::unique_ptr<TeskSearch::Discovery> discovery = port->createDiscovery(transport);
    if (!discovery)
        return poll;
    for (int attempt = 1; attempt <= kAttempts && !isStopRequested(); ++attempt) {
        discovery->broadcastStatusQuery();
        const QList<TeskSearch::StatusAnswer> answers =
            discovery->collectAnswers(m_timing.familyCollectMs);
        for (const TeskSearch::StatusAnswer& answer : answers) {
            // A type of 0 means that the board kind has no hardware type here, and the answer is
            // skipped.
            const int type = TeskSearch::hardwareTypeOfBoardKind(answer.boardKind);
            if (type == 0 || answer.address == 0 || answer.address >= kFirstInvalidSerial)
                continue;
            FoundDevice d;
            d.hardwareType = quint16(type);
            // These two are fixed values for the family, not read from the answer.
            d.applicationRunning = true;
            d.protocolVersion = TeskSearch::kProtocolVersion;
            d.source = answer.source;
            d.sourcePort = answer.sourcePort;
            store(answer.address, d, poll);
        }
        showAttempt(attempt, poll);
    }
    return poll;
}

void DeviceSearchThread::keep(quint32 serial, std::unique_ptr<Device> device)
{
    // Handed to the thread that started the search once this one has ended.
    if (thread())
        device->moveToThread(thread());
    // A device polled again on another interface replaces the earlier one.
    m_result[serial] = std::move(device);
}

void DeviceSearchThread::pollDone(quint32 serial, const QString& status, int done)
{
    // The row already exists, because the serials polled are those that store() entered; an
    // unlisted serial would add an empty row.
    FoundDevice& d = m_found[serial];
    d.statusText = status;
    d.polled = true;
    setInfoText(reportHtml(m_found));
    setProgressValue(done);
}

bool DeviceSearchThread::pollBasic(const QSharedPointer<DeviceIo>& transport, const PollSet& serials)
{
    setProgressRange(int(serials.size()));
    setProgress(0, tr("Опрос устройств"));
    int done = 0;
    for (quint32 serial : serials) {
        const int type = m_found.value(serial).hardwareType;
        // Family devices that answered the basic search are left to pollFamily, which needs the
        // source that familySearch records.
        if (TeskSearch::isFamilyType(type))
            continue;
        // Once the budget is spent the loop still runs through the rest to move the progress on,
        // and the poll counts as completed.
        if (!pollTimeLeft()) {
            setProgressValue(++done);  // listed as not polled
            continue;
        }
        int result = 0;
        QString error;
        QString status;
        std::unique_ptr<DeviceProtocolV1> protocol =
            openDeviceProtocol(0, serial, type, false, false, transport, result, error);
        if (!protocol) {
            status = error;
        } else if (std::unique_ptr<Device> device{DeviceFactory::instance().create(type, serial)}) {
            // The device is kept only on result 0; otherwise it is freed at the end of this branch
            // and its row shows the error.
            const int rc = device->applyNetworkChange(protocol.get(), protocol->isApplicationOpen(),
                                                      error);
            if (rc == 0) {
                status = tr("Успешно");
                keep(serial, std::move(device));
            } else {
                status = error.isEmpty() ? deviceErrorText(rc) : error;
            }
        } else {
            status = deviceErrorText(hek_err::UNSPECIFIED);
        }
        // The protocol is let go before the next serial opens one on the same transport.
        protocol.reset();
        pollDone(serial, status, ++done);
        if (isStopRequested())
            return false;
    }
    return true;
}

bool DeviceSearchThread::pollFamily(const QSharedPointer<DeviceIo>& transport, const PollSet& serials)
{
    setProgressRange(int(serials.size()));
    setProgress(0, tr("Опрос устройств"));
    TeskSearch::Port* port = TeskSearch::port();
    int done = 0;
    for (quint32 serial : serials) {
        const FoundDevice found = m_found.value(serial);
        if (!TeskSearch::isFamilyType(found.hardwareType) || !port)
            continue;
        if (!pollTimeLeft()) {
            setProgressValue(++done);  // listed as not polled
            continue;
        }
        quint32 ip = 0;
        QString error;
        QString status;
        // The source address and port of the search answer go along, as the family's network
        // answer has to come from the same place.
        const int rc = port->readIpAddress(found.protocolVersion, serial, found.hardwareType,
                                           transport, found.source, found.sourcePort, ip, error);
        if (rc != 0) {
            status = error.isEmpty() ? deviceErrorText(rc) : error;
        } else if (std::unique_ptr<Device> device{
                       DeviceFactory::instance().create(found.hardwareType, serial)}) {
            // The device gets the address it reported and the standard device port, not the source
            // port of its answer.
            device->setIoParams(UdpIo::makeParams(QHostAddress(ip), UdpIo::DevicePort));
            status = tr("Успешно");
            keep(serial, std::move(device));
        } else {
            status = deviceErrorText(hek_err::UNSPECIFIED);
        }
        pollDone(serial, status, ++done);
        if (isStopRequested())
            return false;
    }
    return true;
}
