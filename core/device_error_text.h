#pragma once

#include <QString>
#include <cstdint>

// The user's text of a result code (translation context "DeviceErrorText"); a code without a
// text of its own reads "Ошибка <decimal> (hex <lower-case hex>)".
QString deviceErrorText(int32_t code);

// The text of an internal program error: "Внутренняя ошибка программы <number>".
QString internalErrorText(int number);
