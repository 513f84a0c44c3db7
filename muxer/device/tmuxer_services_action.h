#pragma once

#include <QByteArray>
#include <QString>

#include "device/model/device_action.h"

struct svc_list;

// The output programme list between the services page and the device, packed as the device
// takes it: the "servs" tree as CR LF text with a byte-order mark, in one gzip member.
class tmuxer_services_action : public DeviceAction
{
public:
    static constexpr char kName[] = "muxer_services_action";

    explicit tmuxer_services_action(int32_t type);
    // A list that does not pack leaves the payload empty.
    tmuxer_services_action(const svc_list* list, int32_t type);

    const char* name() const override { return kName; }

    QByteArray payload() const { return m_payload; }
    void setPayload(const QByteArray& bytes) { m_payload = bytes; }

    // A new list (caller owns, never null): the payload's, or the empty output list when it is
    // empty or does not unpack.
    svc_list* services() const;
    // False with "Список программ не был загружен в устройство" for an empty payload and
    // "Ошибка при распаковке списка программ" for one that does not unpack.
    bool checkPayload(QString* errorText) const;

private:
    QByteArray m_payload;
};
