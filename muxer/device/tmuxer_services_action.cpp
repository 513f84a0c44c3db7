/*
 * Carries a service list as packed bytes together with the node chain unpacked from them. The list
 * constructor packs and then goes through setPayload, which renews bytes, chain and m_list_ok
 * together; the reading methods rely on that state and do not unpack again.
 */
#include "muxer/device/tmuxer_services_action.h"

#include <QCoreApplication>

#include <cstdlib>

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "muxer/device/tmuxer_lists.h"

namespace {

// The first top-level "servs" node of the chain, or null.
const tree_node* servs_of(const tree_node* chain)
{
    const tree_node* node = chain;
    while (node && !tree_node_is(node, svc_node_names::servs))
        node = tree_node_next(node);
    return node;
}

svc_list* list_of(const tree_node* chain)
{
    const tree_node* servs = servs_of(chain);
    svc_list* list = nullptr;
    if (servs && svc_list_from_tree(servs, &list) == 0 && list)
        return list;
    svc_list_free(list);
    return nullptr;
}

}  // namespace

void tmuxer_services_action::chain_free::operator()(tree_node* node) const
{
    tree_free(node);
}

tmuxer_services_action::tmuxer_services_action(int32_t type) : DeviceAction(type) {}

tmuxer_services_action::tmuxer_services_action(const svc_list* list, int32_t type)
    : DeviceAction(type)
{
    if (!list)
        return;
    size_t length = 0;
    uint8_t* packed = svc_list_to_gzip(list, &length);
    // The byte array takes its own copy, so the packed buffer can be freed right after.
    if (packed)
        setPayload(QByteArray(reinterpret_cast<const char*>(packed), qsizetype(length)));
    std::free(packed);
}

void tmuxer_services_action::setPayload(const QByteArray& bytes)
{
    m_payload = bytes;
    // Old results are dropped before unpacking, so empty or unreadable bytes cannot leave an
    // earlier list in place.
    m_chain.reset();
    m_list_ok = false;
    if (bytes.isEmpty())
        return;
    tree_node* chain = nullptr;
    if (tree_from_gzip(bytes.constData(), size_t(bytes.size()), &chain) != 0) {
        tree_free(chain);
        return;
    }
    m_chain.reset(chain);
    // This list is built only to learn whether the chain yields one; services() builds a new one
    // for each caller.
    svc_list* list = list_of(chain);
    m_list_ok = list != nullptr;
    svc_list_free(list);
}

svc_list* tmuxer_services_action::services() const
{
    if (svc_list* list = m_list_ok ? list_of(m_chain.get()) : nullptr)
        return list;
    // Nothing came from the device, so no table version either.
    return svc_list_new(0, 0, nullptr);
}

bool tmuxer_services_action::checkPayload(QString* errorText) const
{
    if (m_list_ok)
        return true;
    // The second text also covers a payload that unpacks but has no "servs" node that makes a
    // list.
    const QString text =
        m_payload.isEmpty()
            ? QCoreApplication::translate("tmuxer", "Список программ не был загружен в устройство")
            : QCoreApplication::translate("tmuxer", "Ошибка при распаковке списка программ");
    if (errorText)
        *errorText = text;
    return false;
}
