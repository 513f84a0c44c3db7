/*
 * Turns the two key settings of the build into 16-byte arrays at compile time and hands out
 * pointers that stay valid while the program runs.
 */
#include "device/firmware/firmware_keys.h"

#include <array>
#include <cstddef>

namespace {

// Setting bit 0x20 folds upper case into lower: 'B' becomes 'b', and 'b' - 'a' + 10 gives 11.
constexpr uint8_t nibble(char c)
{
    return uint8_t(c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// The build checks that each setting is 32 hexadecimal digits.
template <std::size_t N>
constexpr std::array<uint8_t, 16> fromHex(const char (&hex)[N])
{
    // 33 because the literal's terminating zero counts.
    static_assert(N == 33, "a key is 32 hexadecimal digits");
    std::array<uint8_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i)
        out[i] = uint8_t(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return out;
}

constexpr std::array<uint8_t, 16> kReport = fromHex(HEK_REPORT_KEY);
constexpr std::array<uint8_t, 16> kArchive = fromHex(HEK_ARCHIVE_KEY);

}  // namespace

namespace FirmwareKeys {

const uint8_t* reportKey()
{
    return kReport.data();
}

const uint8_t* archiveKey()
{
    return kArchive.data();
}

}  // namespace FirmwareKeys
