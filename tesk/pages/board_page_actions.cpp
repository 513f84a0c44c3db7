/*
 * Finds the unit port a board hangs on from its connection parameters and gives, for a board
 * without one, the text to show.
 */
#include "tesk/pages/board_page_actions.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/model/device.h"

namespace TeskUi {

bool boardPortOf(const Device* board, quint16& port, QString& error)
{
    // Set first, so that the plain false returns below already carry a text.
    error = deviceErrorText(hek_err::BAD_CONNECTION_PARAMS);
    if (!board)
        return false;
    try {
        const IoParamMap params = board->ioParams();
        if (DeviceIo::typeOf(params) != DeviceIo::TypeNoParamBoard)
            return false;
        bool ok = false;
        const uint value = params.value(QLatin1String(IoParamKey::port)).toUInt(&ok, 10);
        // A larger number would wrap in the cast: 65537 would become port 1.
        if (!ok || value > 0xFFFF)
            return false;
        port = quint16(value);
    } catch (const Exception& e) {
        error = e.message();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace TeskUi
