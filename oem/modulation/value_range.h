#pragma once

#include <cstdint>

// A range of a board's capability table. Bit 0 of bounds: the minimum belongs to the range,
// bit 1: the maximum does.
struct ValueRange
{
    static constexpr int32_t MinIncluded = 1;
    static constexpr int32_t MaxIncluded = 2;
    static constexpr int32_t Closed = MinIncluded | MaxIncluded;

    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t bounds = Closed;

    // Frequencies in kHz are unsigned on the wire of the tables.
    uint32_t unsignedMinimum() const { return uint32_t(minimum); }
    uint32_t unsignedMaximum() const { return uint32_t(maximum); }

    bool operator==(const ValueRange&) const = default;
};
