#include "muxer/device/tmuxer_services_action.h"

#include <QCoreApplication>

#include <cstdlib>

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "muxer/device/tmuxer_lists.h"

tmuxer_services_action::tmuxer_services_action(int32_t type) : DeviceAction(type) {}

tmuxer_services_action::tmuxer_services_action(const svc_list* list, int32_t type)
    : DeviceAction(type)
{
    if (!list)
        return;
    size_t length = 0;
    uint8_t* packed = svc_list_to_gzip(list, &length);
    if (packed)
        m_payload = QByteArray(reinterpret_cast<const char*>(packed), qsizetype(length));
    std::free(packed);
}

svc_list* tmuxer_services_action::services() const
{
    svc_list* list = nullptr;
    if (!m_payload.isEmpty()
        && svc_list_from_gzip(m_payload.constData(), size_t(m_payload.size()), &list) == 0
        && list)
        return list;
    svc_list_free(list);
    return tmuxer_lists::emptyOutputServices();
}

bool tmuxer_services_action::checkPayload(QString* errorText) const
{
    QString text;
    if (m_payload.isEmpty()) {
        text = QCoreApplication::translate("tmuxer", "Список программ не был загружен в устройство");
    } else {
        svc_list* list = nullptr;
        const int code = svc_list_from_gzip(m_payload.constData(), size_t(m_payload.size()), &list);
        const bool ok = code == 0 && list;
        svc_list_free(list);
        if (ok)
            return true;
        text = QCoreApplication::translate("tmuxer", "Ошибка при распаковке списка программ");
    }
    if (errorText)
        *errorText = text;
    return false;
}
