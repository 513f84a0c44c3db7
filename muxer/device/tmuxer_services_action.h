#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "device/model/device_action.h"

struct svc_list;
struct tree_node;

// The output programme list between the services page and the device, packed as the device
// takes it: the "servs" tree as CR LF text with a byte-order mark, in one gzip member. The
// payload is unpacked once, when it is set; its readers share that tree.
class tmuxer_services_action : public DeviceAction
{
public:
    static constexpr char kName[] = "muxer_services_action";

    explicit tmuxer_services_action(int32_t type);
    // A list that does not pack leaves the payload empty.
    tmuxer_services_action(const svc_list* list, int32_t type);

    const char* name() const override { return kName; }

    QByteArray payload() const { return m_payload; }
    void setPayload(const QByteArray& bytes);
    // The unpacked node chain of the payload (the action keeps it), or null when the payload
    // is empty or does not unpack.
    const tree_node* unpacked() const { return m_chain.get(); }

    // A new list (caller owns, never null): the payload's, or the empty output list when it is
    // empty or does not unpack.
    svc_list* services() const;
    // False with "Список программ не был загружен в устройство" for an empty payload and
    // "Ошибка при распаковке списка программ" for one that does not unpack.
    bool checkPayload(QString* errorText) const;

private:
    struct chain_free
    {
        void operator()(tree_node* node) const;
    };

    QByteArray m_payload;
    std::unique_ptr<tree_node, chain_free> m_chain;
    bool m_list_ok = false;  // a "servs" node of the chain makes a list
};
