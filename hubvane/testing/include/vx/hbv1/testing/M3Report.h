#pragma once

// The M3's input report as the virtual bus's control channel takes it, for the end-to-end tests and the
// report latency benchmark.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HubvaneTest
{

/// Lower-case hexadecimal digits of `bytes`, two per byte, as the control channel takes and answers them.
inline std::string hex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

/// Input report 1 of the M3 in hexadecimal: the potentiometers at 2048, the crossfader as given, the
/// switch bits in data byte 28.
inline std::string m3Report(std::uint8_t switches, std::uint16_t crossfader = 2048)
{
    std::vector<std::uint8_t> report(30, 0);
    report[0] = 1;
    for (std::size_t p = 0; p < 14; ++p)
        report[2 + 2 * p] = 0x08;
    report[27] = std::uint8_t(crossfader);
    report[28] = std::uint8_t(crossfader >> 8);
    report[29] = switches;
    return hex(report);
}

/// The M3's "ButtonFx1": its bit among the switches of input report 1.
constexpr unsigned s_nM3ButtonFx1 = 2;

/// What the M3's factory template sends for "ButtonFx1" in MIDI mode: control change 5 on channel 1, 127
/// when a press turns it on and 0 when the next turns it off.
inline std::vector<std::uint8_t> m3ButtonFx1Message(bool on)
{
    return {0xB0, 0x05, std::uint8_t(on ? 0x7F : 0x00)};
}

} // namespace HubvaneTest
