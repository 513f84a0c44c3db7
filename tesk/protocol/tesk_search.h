#pragma once

#include "device/search/tesk_search_port.h"

namespace Tesk {

// The device search's side of the family: the broadcast status query with its collection, and
// the network read of each unit found.
class SearchPort : public TeskSearch::Port
{
public:
    std::unique_ptr<TeskSearch::Discovery> createDiscovery(QSharedPointer<DeviceIo> transport) override;
    int readIpAddress(int protocolVersion, quint32 serial, int hardwareType,
                      QSharedPointer<DeviceIo> transport, const QHostAddress& source,
                      quint16 sourcePort, quint32& ip, QString& error) override;

    // The one the start-up registration installs.
    static SearchPort& instance();
};

}  // namespace Tesk
