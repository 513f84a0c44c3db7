/*
 * Gives updaters one shared refusal, a translated CodeException, which NoFirmwareUpdater throws
 * for every file without looking at it.
 */
#include "device/model/firmware_updater.h"

#include <QCoreApplication>

#include "core/error_codes.h"
#include "core/exception.h"

void FirmwareUpdater::throwNotSupported()
{
    throw CodeException(QCoreApplication::translate("FirmwareUpdater",
                                                    "Прошивка данного устройства не поддерживается"),
                        hek_err::BAD_ARGUMENT);
}

void NoFirmwareUpdater::update(const FirmwareFile&) { throwNotSupported(); }
