#pragma once

// Input reports and stored data blocks of the HID models, as the end-to-end tests of the service feed them
// to virtual devices.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HubvaneTest
{

/// Input report 1 of `size` bytes (the id included) with `bits` at byte `at`.
inline std::vector<std::uint8_t> inputReport(std::size_t size, std::size_t at, std::uint8_t bits)
{
    std::vector<std::uint8_t> report(size, 0);
    report[0] = 1;
    report[at] = bits;
    return report;
}

/// A P4 data block of version 1 for unit `id` (no calibration), as its feature report 208 holds it.
inline std::vector<std::uint8_t> p4UserData(std::uint8_t id)
{
    std::vector<std::uint8_t> block(63, 0xFF);
    block[0] = 1;
    block[1] = 0;
    block[2] = id;
    block[3] = block[4] = block[5] = 0;
    return block;
}

/// Input report 1 of the R3 MK2 with switch 16 ("ButtonPlayA") down or up: the switches from data byte 8.
inline std::vector<std::uint8_t> r3mk2Switches(bool playA)
{
    std::vector<std::uint8_t> report(17, 0);
    report[0] = 1;
    report[1 + 8 + 16 / 8] = playA ? 0x01 : 0x00;
    return report;
}

} // namespace HubvaneTest
