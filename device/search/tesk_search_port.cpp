/*
 * Maps board kinds to hardware types and back to a family check, and keeps one process-wide port
 * pointer. The pointer is atomic, so installing and fetching it from different threads needs no
 * lock.
 */
#include "device/search/tesk_search_port.h"

#include <atomic>

namespace TeskSearch {

namespace {
std::atomic<Port*> g_port{nullptr};
}

bool isFamilyType(int hardwareType)
{
    return hardwareType == kUnitControlBoard || hardwareType == kSweepOscillatorBoard
           || hardwareType == kRfOutputBoard;
}

int hardwareTypeOfBoardKind(int boardKind)
{
    switch (boardKind) {
    case 1:
        return kRfOutputBoard;
    case 2:
        return kSweepOscillatorBoard;
    case 3:
        return kUnitControlBoard;
    default:
        return 0;
    }
}

Port* setPort(Port* port)
{
    return g_port.exchange(port);
}

Port* port()
{
    return g_port.load();
}

}  // namespace TeskSearch
