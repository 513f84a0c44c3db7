/*
 * Scans the given ports of a master for slave boards. Each port first gets a broadcast search
 * through a proxied transport; if no board of a registered type answers, the text menu is read
 * over a session with the master and matched against the label tables of the tuners and
 * modulators. Results go into a map by port, guarded by a mutex because other threads may read it
 * during the scan, and the report is built from a copy of it. A port without a board simply gives
 * 0, while an exception from either probe ends the scan of the remaining ports.
 */
#include "device/search/slave_device_search_thread.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSharedPointer>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/device.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_link.h"
#include "device/io/device_io.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "device/commands/master_port_commands.h"
#include "device/io/serial_io.h"
#include "device/textmenu/text_menu_parser.h"
#include "device/textmenu/text_menu_port_reader.h"
#include "device/textmenu/text_menu_string_source.h"

namespace {

// The first data byte of the search broadcast sent behind a master's port.
constexpr uint8_t kPortSearchByte = 4;
constexpr int kPromptReadSize = 512;
// Serial numbers a board can answer with.
constexpr quint32 kMaxBoardSerial = 0x7FFFFFFF;

const TextMenuStringSource* sourceOf(int type)
{
    return TextMenuStringSourceRegistry::instance().source(type);
}

// An empty label would be found in every screen.
bool screenHas(const QString& screen, const QString& label)
{
    return !label.isEmpty() && screen.contains(label, Qt::CaseSensitive);
}

QString tableHeader()
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=UTF-8\" /></head><body><table border=\"1\" "
                          "bgcolor=\"#F8FFFF\" align=\"center\" width=\"100%\" cellspacing=\"2\" "
                          "cellpadding=\"3\"><tr><td  width= \"10%\" align=\"center\">%1</td>"
                          "<td  width= \"15%\" align=\"center\">%2</td><td "
                          "align=\"center\">%3</td></tr>")
        .arg(SlaveDeviceSearchThread::tr("Порт"), QString(QChar(0x2116)),
             SlaveDeviceSearchThread::tr("Тип устройства"));
}

QString tableEnd()
{
    return QStringLiteral("</table></body></html>");
}

}  // namespace

SlaveDeviceSearchThread::SlaveDeviceSearchThread(quint32 masterSerial, const QList<int>& ports,
                                                 QObject* parent)
    : ProgressThread(parent), m_masterSerial(masterSerial), m_ports(ports)
{
    m_progressState.dialogWidth = 560;
    // Two steps for each port, one per probe: 3 ports make a range of 6.
    m_progressState.progressRange = 2 * int(ports.size());
    m_progressState.canCancel = true;
    m_progressState.hasInfo = true;
    m_progressState.infoText = tableHeader() + tableEnd();
}

DeviceManager* SlaveDeviceSearchThread::manager() const
{
    return m_manager ? m_manager : DeviceManager::instance();
}

// Returns a copy made under the lock, so the caller can walk through it while the scan goes on
// adding.
SlaveSearchMap SlaveDeviceSearchThread::foundDevices() const
{
    QMutexLocker locker(&m_foundMutex);
    return m_found;
}

QString SlaveDeviceSearchThread::statusHtml() const
{
    QString html = tableHeader();
    const SlaveSearchMap found = foundDevices();
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        // Ports are counted from 0 inside and from 1 on screen: key 0 is shown as 1.
        html += QStringLiteral("<tr><td align=\"center\">%1</td><td align=\"center\">%2</td><td "
                               "align=\"left\">%3</td></tr>")
                    .arg(QString::number(it.key() + 1), QString::number(it.value().serial),
                         it.value().name.toHtmlEscaped());
    }
    return html + tableEnd();
}

// Call this without holding m_foundMutex: foundDevices() locks it here and again in statusHtml(),
// and a QMutex taken twice by the same thread deadlocks.
void SlaveDeviceSearchThread::showStatus(int value, int port, int known)
{
    const int total = int(foundDevices().size());
    setInfoText(statusHtml());
    setProgress(value, tr("Сканирование порта №%1").arg(port + 1) + QLatin1Char('\n') +
                           tr("Найдено устройств: всего %1, известных %2").arg(total).arg(known));
}

void SlaveDeviceSearchThread::run()
{
    int found = 0;
    int progress = 0;
    try {
        for (int port : std::as_const(m_ports)) {
            if (isStopRequested())
                break;
            // A board of an unregistered type is recorded but gives 0, so the text menu is still
            // tried on its port.
            const int known = probeShort(port, found, progress);
            if (known != 0)
                found += known;
            else if (!isStopRequested())
                found += probeTextMenu(port, found, progress + 1);
            // Both steps are counted even when the second probe was not needed, so the port at
            // index 1 always starts at 2.
            progress += 2;
        }
        setProgressValue(progress);
    } catch (const CodeException& e) {
        setError(e.code, e.message());
    } catch (const Exception& e) {
        setError(hek_err::UNSPECIFIED, e.message());
    }
    setProgressValue(0);
    // Sent after a stop or an error too, with the count of the ports finished by then.
    emit searchFinished(found);
}

int SlaveDeviceSearchThread::probeShort(int port, int knownBefore, int progress)
{
    const IoParamMap params = Rs232OnboardIo::makeParams(port, SerialIo::Baudrate(kProbeRate));
    QSharedPointer<DeviceIo> io;
    {
        // The master is leased only while the transport is built; the block ends before the
        // opening and the waits of the search.
        DeviceLocker lease(manager(), m_masterSerial);
        // The text tells that the device is missing, while the code is the one the other
        // connection failures here use.
        if (!lease.device())
            throw CodeException(deviceErrorText(hek_err::DEVICE_NOT_FOUND),
                                hek_err::CHANNEL_CLOSED);
        io = connectViaMaster(lease.device(), port, params);
    }
    QString error;
    if (io->open(error) != 0)
        throw CodeException(error, hek_err::CHANNEL_CLOSED);
    QSet<quint32> known;
    {
        // This block ends the protocol before the transport under it is closed.
        DeviceBasicProtocol protocol(io, kBroadcastAddress);
        // The rounds repeat the same question for boards that miss one; known is a set, so a board
        // answering every round counts once.
        for (int round = 0; round < kShortRounds && !isStopRequested(); ++round) {
            showStatus(progress, port, knownBefore + int(known.size()));
            protocol.clearReceived();
            const auto tag = uint8_t(QRandomGenerator::global()->bounded(256));
            protocol.sendSearch(kPortSearchByte, tag);
            protocol.collectSearchReplies(kShortWaitMs, tag);
            for (const ShortRecord& answer : protocol.foundDevices()) {
                if (answer.address < 1 || answer.address > kMaxBoardSerial)
                    continue;
                // The low five bits hold the protocol version, and 0 is refused: flags of 0x80 are
                // skipped, 0x81 passes.
                if ((answer.data(2) & 0x1F) == 0)
                    continue;
                SlaveSearchResult record;
                // High byte first: 0x02 and 0x10 give 528.
                record.type = answer.data(0) << 8 | answer.data(1);
                record.serial = answer.address;
                record.hasSerial = true;
                record.name = DeviceFactory::instance().typeDisplayName(record.type);
                record.ioParams = io->params();
                // Only registered types count as known, yet the record below is stored for any
                // type.
                if (DeviceFactory::instance().isRegistered(record.type))
                    known.insert(answer.address);
                // The lock ends with each pass of the loop, so showStatus() after it can take the
                // mutex. The map holds one record per port: a later answer replaces an earlier
                // one.
                QMutexLocker locker(&m_foundMutex);
                m_found.insert(port, record);
            }
            showStatus(progress, port, knownBefore + int(known.size()));
        }
    }
    // Closed before returning, since probeTextMenu() may next open its own session with the same
    // master.
    io->close();
    return int(known.size());
}

QString SlaveDeviceSearchThread::waitForPrompt(DeviceCommandProcessor* protocol, quint8 port,
                                               int timeout, bool& found)
{
    // The stop check is handed to the reader so that a cancelled scan need not sit out the
    // timeout.
    TextMenuPortReader reader{protocol, port, [this] { return isStopRequested(); }, {}, true};
    return reader.waitFor(timeout, kPromptReadSize, QLatin1Char('>'), found);
}

int SlaveDeviceSearchThread::probeTextMenu(int port, int knownBefore, int progress)
{
    QString error;
    std::unique_ptr<DeviceProtocolV1> protocol =
        manager()->openProtocol(m_masterSerial, 0, true, 0, error);
    if (!protocol)
        throw CodeException(error, hek_err::CHANNEL_CLOSED);
    const auto p = quint8(port);
    // The port is driven by master commands directly here; the line setup carries kProbeValue
    // where the proxy transport sends 0.
    MasterSelectPortCmd select(p);
    protocol->executeWrite(select);
    MasterSetParamsCmd line(p, kProbeRate, true, kProbeValue);
    protocol->executeWrite(line);
    bool found = false;
    const QString screen = waitForPrompt(protocol.get(), p, kMenuWaitMs, found);
    if (!found || isStopRequested())
        return 0;
    // Tuners are told from the screen alone, so they come first. A modulator has to be sent a key,
    // and each try starts from this same first screen.
    int type = identifyTuner(screen);
    if (type == 0)
        type = identifyModulator(protocol.get(), p, screen, kModulatorSType, 5, 75, 78, 79);
    if (type == 0 && !isStopRequested())
        type = identifyModulator(protocol.get(), p, screen, kModulatorSModType, 5, 105, 108, 109);
    if (type == 0)
        return 0;
    SlaveSearchResult record;
    record.type = type;
    if (!completeResult(port, record))
        return 0;
    {
        // Unlocked again before showStatus(), which takes the mutex itself.
        QMutexLocker locker(&m_foundMutex);
        m_found.insert(port, record);
    }
    showStatus(progress, port, knownBefore + 1);
    return 1;
}

int SlaveDeviceSearchThread::identifyTuner(const QString& screen)
{
    // The first label of the dual tuner's table is required for both tuners, so without that table
    // neither is recognised. The dual one is tested first and wins when a screen would fit both.
    const TextMenuStringSource* dual = sourceOf(kDualTunerType);
    if (!dual || !screenHas(screen, dual->label(0)))
        return 0;
    if (screenHas(screen, dual->label(2)) && screenHas(screen, dual->label(3)))
        return kDualTunerType;
    const TextMenuStringSource* single = sourceOf(kSingleTunerType);
    if (single && screenHas(screen, single->label(2)))
        return kSingleTunerType;
    return 0;
}

int SlaveDeviceSearchThread::identifyModulator(DeviceCommandProcessor* protocol, quint8 port,
                                               const QString& screen, int type,
                                               unsigned titleIndex, unsigned itemIndex,
                                               unsigned nameIndex, unsigned modelIndex)
{
    const TextMenuStringSource* source = sourceOf(type);
    if (!source)
        return 0;
    const QString title = source->label(titleIndex);
    if (title.isEmpty())
        return 0;
    TextMenuEntries entries;
    // The title has to match before anything is sent, so a foreign board gets no key press from
    // this try.
    if (!parseTextMenuScreen(screen, title, &entries))
        return 0;
    // The key is looked up by the item's label in the parsed menu; 0 means that the item is not
    // there.
    const char key = textMenuKeyOfLabel(entries, source->label(itemIndex));
    if (key == 0 || isStopRequested())
        return 0;
    masterWriteRaw(*protocol, port, QByteArray(1, key));
    bool found = false;
    const QString reply = waitForPrompt(protocol, port, kKeyWaitMs, found);
    if (!found)
        return 0;
    // The small board prints its title inside the information too: take the last one.
    const bool small = type == kModulatorSModType;
    const qsizetype titleAt = small ? reply.lastIndexOf(title) : reply.indexOf(title);
    // The information stands before the menu title, so the reply is cut there. If the title is
    // missing the position is -1, and left(-1) keeps the whole reply.
    const QStringList lines = reply.left(titleAt).split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return 0;
    QMap<QString, QString> pairs;
    for (const QString& line : lines) {
        // Two blanks part name and value, while single blanks stay inside them: "Model", five
        // blanks and "X 5" give "Model" and " X 5", which is then trimmed. Lines without a second
        // piece are passed over, and of equal names the last one counts.
        const QStringList pieces = line.split(QLatin1String("  "), Qt::SkipEmptyParts);
        if (pieces.size() >= 2)
            pairs.insert(pieces.at(0).trimmed(), pieces.at(1).trimmed());
    }
    // The name has to equal the label exactly, case included; the model below is compared without
    // regard to case.
    const auto it = pairs.constFind(source->label(nameIndex));
    if (it == pairs.constEnd())
        return 0;
    const QString model = source->label(modelIndex);
    if (model.isEmpty())
        return 0;
    if (!small)
        return it.value().compare(model, Qt::CaseInsensitive) == 0 ? type : 0;
    // For the small board one matching word is enough: "X5 rev 2" fits the model "x5", where the
    // other board needs the whole value to be equal.
    for (const QString& word : it.value().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (word.compare(model, Qt::CaseInsensitive) == 0)
            return type;
    return 0;
}

bool SlaveDeviceSearchThread::completeResult(int port, SlaveSearchResult& record) const
{
    DeviceCreator* creator = DeviceFactory::instance().creator(record.type);
    if (!creator)
        return false;
    // The menu probe reads no serial number, so a type that has one cannot be completed and the
    // find is dropped.
    record.hasSerial = creator->hasSerialNumber();
    if (record.hasSerial)
        return false;
    record.serial = 0;
    record.name = DeviceFactory::instance().typeDisplayName(record.type);
    const DeviceIoInfoPtr info = creator->ioInfo();
    const DeviceIoInfo::TypeSet types = info ? info->slaveIoTypes() : DeviceIoInfo::TypeSet();
    // The first slave transport type of the creator supplies the defaults for this port; without
    // any the parameters stay empty and the result still counts.
    record.ioParams = types.isEmpty() ? IoParamMap()
                                      : info->defaultSlaveIoParams(*types.constBegin(), port);
    return true;
}
