#include "epg/device/tepg_device_threads.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/number_text.h"
#include "device/commands/epg_commands.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "epg/model/tepg_base.h"

namespace Epg {

namespace {

constexpr int kDialogWidth = 380;
constexpr uint32_t kDefaultPf = 500;
constexpr uint32_t kDefaultNear = 8000;
constexpr uint32_t kDefaultFar = 20000;

QString dotted(uint32_t version)
{
    char buf[32];
    return QString::fromLatin1(fmt_dotted(version, buf, '.'));
}

}  // namespace

std::unique_ptr<DeviceProtocolV1> open_epg_session(QString* error, uint32_t serial, tepg_device_info* info)
{
    QString text;
    std::unique_ptr<DeviceProtocolV1> session = DeviceManager::openCurrentSession(serial, text);
    const auto fail = [&](const QString& message) -> std::unique_ptr<DeviceProtocolV1> {
        if (error)
            *error = message;
        return nullptr;
    };
    if (!session)
        return fail(text);
    tepg_device_info own;
    tepg_device_info& properties = info ? *info : own;
    const int code = devCmdGetEpgInfo(session.get(), &properties, text);
    if (code == hek_err::COMMAND_NOT_SUPPORTED || (code == 0 && properties.words[1] == 0))
        return fail(tepg_base::tr("Данная версия ПО устройства не поддерживает EPG."));
    if (code != 0)
        return fail(text);
    if (!epg_version_compatible(properties.words[2]))
        return fail(tepg_base::tr("Версия EPG в устройстве (%1) несовместима с\nверсией EPG управляющей программы (%2)")
                        .arg(dotted(properties.words[2]), dotted(EPG_SYSTEM_VERSION)));
    return session;
}

tepg_device_thread::tepg_device_thread(uint32_t serial, int range)
    : m_serial(serial)
{
    m_progressState.dialogWidth = kDialogWidth;
    m_progressState.progressRange = range;
    m_progressState.canCancel = true;
}

std::unique_ptr<DeviceProtocolV1> tepg_device_thread::open(tepg_device_info* info)
{
    QString error;
    std::unique_ptr<DeviceProtocolV1> session = open_epg_session(&error, m_serial, info);
    if (!session)
        setError(hek_err::NO_CONNECTION, error);
    return session;
}

tepg_query_device_support_thread::tepg_query_device_support_thread(tepg_device_info* info, uint32_t serial)
    : tepg_device_thread(serial, 1), m_info(info)
{
}

void tepg_query_device_support_thread::run()
{
    std::unique_ptr<DeviceProtocolV1> session = open(m_info);
    setProgressValue(1);
}

tepg_query_settings_thread::tepg_query_settings_thread(epg_runned_params* params, uint32_t serial)
    : tepg_device_thread(serial, 2), m_params(params)
{
}

void tepg_query_settings_thread::run()
{
    std::unique_ptr<DeviceProtocolV1> session = open(nullptr);
    if (!session)
        return;
    setProgress(1, tepg_base::tr("Чтение параметров вещания EPG"));
    QString error;
    const int code = devCmdReadEpgSettings(session.get(), m_params, error);
    session.reset();
    setProgressValue(2);
    if (code)
        setError(code, error);
}

tepg_load_settings_thread::tepg_load_settings_thread(epg_runned_params* params, uint32_t serial)
    : tepg_device_thread(serial, 3), m_params(params)
{
}

void tepg_load_settings_thread::run()
{
    tepg_device_info info;
    std::unique_ptr<DeviceProtocolV1> session = open(&info);
    if (!session)
        return;
    setProgress(1, tepg_base::tr("Загрузка параметров вещания EPG"));
    struct period
    {
        uint32_t& value;
        uint32_t shortest;
        bool on;
        uint32_t fallback;
        QString message;
    };
    const period periods[] = {
        {m_params->pf_t, info.words[8], m_params->flags != 0, kDefaultPf,
         tepg_base::tr("продолжительность цикла present/following\nтаблицы EPG для данного устройства не может\nбыть меньше, чем %1 msec")},
        {m_params->sh_near_t, info.words[9], m_params->sh_near4_d != 0, kDefaultNear,
         tepg_base::tr("продолжительность цикла таблицы EPG на ближайший период\nдля данного устройства не может\nбыть меньше, чем %1 msec")},
        {m_params->sh_far_t, info.words[10], m_params->sh_far4_d != 0, kDefaultFar,
         tepg_base::tr("продолжительность цикла таблицы EPG на последующий период\nдля данного устройства не может\nбыть меньше, чем %1 msec")},
    };
    for (const period& p : periods) {
        if (p.value >= p.shortest)
            continue;
        if (p.on) {
            session.reset();
            setError(hek_err::BAD_ARGUMENT, p.message.arg(p.shortest));
            return;
        }
        p.value = p.fallback;
    }
    QString error;
    if (const int code = devCmdWriteEpgSettings(session.get(), *m_params, error)) {
        session.reset();
        setError(code, error);
        return;
    }
    setProgress(2, tepg_base::tr("Перезапуск EPG"));
    const int code = devCmdRestartEpg(session.get(), error);
    setProgressValue(3);
    session.reset();
    if (code)
        setError(code, error);
}

tepg_load_epg_table_thread::tepg_load_epg_table_thread(const QByteArray* image, uint32_t serial)
    : tepg_device_thread(serial, int((image ? image->size() : 0) + block_size - 1) / block_size + 2),
      m_image(image)
{
}

void tepg_load_epg_table_thread::run()
{
    tepg_device_info info;
    std::unique_ptr<DeviceProtocolV1> session = open(&info);
    if (!session)
        return;
    if (!m_image || m_image->isEmpty() || uint64_t(m_image->size()) > info.words[4]) {
        session.reset();
        setError(hek_err::BAD_ARGUMENT, deviceErrorText(hek_err::BAD_ARGUMENT));
        return;
    }
    setProgress(1, tepg_base::tr("Загрузка EPG"));
    const qsizetype size = m_image->size();
    int block = 0;
    QString error;
    for (qsizetype offset = 0; offset < size; offset += block_size) {
        const uint32_t length = uint32_t(std::min<qsizetype>(block_size, size - offset));
        const bool last = offset + length == size;
        if (const int code = devCmdLoadEpgTableBlock(session.get(), uint32_t(offset), m_image->constData() + offset,
                                                     length, last, error)) {
            session.reset();
            setError(code, error);
            return;
        }
        setProgressValue(++block + 1);
    }
    if (const int code = devCmdCommitEpgTable(session.get(), error)) {
        session.reset();
        setError(code, error);
        return;
    }
    setProgressValue(block + 2);
}

}  // namespace Epg
