/*
 * Carries the device search over the Tesk protocol: a broadcast status query with the collection
 * of its answers, then a network read that asks one unit for its IP address. The query and the
 * collection share one protocol object, held by Discovery and bound to the broadcast address. The
 * address read makes its own protocol object on the transport it is given.
 */
#include "tesk/protocol/tesk_search.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "tesk/protocol/tesk_protocol.h"

namespace Tesk {

namespace {

class Discovery : public TeskSearch::Discovery
{
public:
    explicit Discovery(QSharedPointer<DeviceIo> transport)
        : m_protocol(std::move(transport), kBroadcastAddress)
    {
    }

    int broadcastStatusQuery() override
    {
        QString error;
        return m_protocol.broadcastStatusQuery(error);
    }

    // Reduces each protocol answer to address, kind and source, so the search needs no protocol
    // types.
    QList<TeskSearch::StatusAnswer> collectAnswers(int timeoutMs) override
    {
        QList<TeskSearch::StatusAnswer> list;
        for (const auto& answer : m_protocol.collectAnswers(timeoutMs))
            list.append({answer->address(), answer->boardKind(), answer->source(),
                         answer->sourcePort()});
        return list;
    }

private:
    DeviceProtocolV2 m_protocol;
};

}  // namespace

std::unique_ptr<TeskSearch::Discovery> SearchPort::createDiscovery(QSharedPointer<DeviceIo> transport)
{
    // No transport gives no discovery object, so the result must be tested before use.
    if (!transport)
        return nullptr;
    return std::make_unique<Discovery>(std::move(transport));
}

int SearchPort::readIpAddress(int protocolVersion, quint32 serial, int hardwareType,
                              QSharedPointer<DeviceIo> transport, const QHostAddress& source,
                              quint16 sourcePort, quint32& ip, QString& error)
{
    int code = hek_err::OK;
    std::unique_ptr<DeviceProtocolV2> protocol =
        DeviceProtocolBase::create(protocolVersion, serial, hardwareType, 0, std::move(transport),
                                   code, error);
    // Without an object, the code that create() left is the result.
    if (!protocol)
        return code;
    // Anyone on the LAN can answer a broadcast link: only the unit that answered the status
    // query may tell its address.
    protocol->setExpectedSource(source, sourcePort);
    code = protocol->open(error, DeviceProtocolV2::OpenFlag);
    if (code != hek_err::OK)
        return code;
    std::unique_ptr<Command> answer;
    code = protocol->execute(GetNetworkParamsCommand(serial), DeviceProtocolV2::AwaitAnswer,
                             answer, error);
    if (code != hek_err::OK)
        return code;
    // An answer of another type fails the cast and becomes BAD_REPLY. ip is written only on full
    // success.
    const auto* network = dynamic_cast<const GetNetworkParamsAnswer*>(answer.get());
    if (!network) {
        error = deviceErrorText(hek_err::BAD_REPLY);
        return hek_err::BAD_REPLY;
    }
    ip = network->ipAddress();
    return hek_err::OK;
}

SearchPort& SearchPort::instance()
{
    // Built on the first call and shared by all later ones.
    static SearchPort port;
    return port;
}

}  // namespace Tesk
