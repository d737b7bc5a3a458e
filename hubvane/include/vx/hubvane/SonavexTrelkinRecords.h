#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The byte blocks the Sonavex Trelkin keyboards keep and take besides their reports.
namespace VX::HWL2::SonavexTrelkin
{

/// The keyboard's user data block (feature report 0xD0): a little-endian header (0x1350 << 16 | version),
/// then the device ID, the LED levels, the sensitivities and the pedal and foot-switch settings. All 0xFF
/// when new, as erased flash reads.
struct UserData
{
    static constexpr std::size_t s_nSize = 32;
    static constexpr std::uint32_t s_nOwnHeader = 0x13500001;

    UserData() { m_aBytes.fill(0xFF); }

    std::uint32_t getHeader() const;
    /// Keeps a header of the keyboard with a version other than 0; any other becomes 0x13500001.
    void prepareForWrite();

    bool operator==(const UserData& other) const { return m_aBytes == other.m_aBytes; }
    bool operator!=(const UserData& other) const { return !(*this == other); }

    std::array<std::uint8_t, s_nSize> m_aBytes;
};

/// The two touch-strip records an application sends in application mode (bytes 10 and 30 are the mode
/// bytes).
struct TouchstripConfiguration
{
    static constexpr std::size_t s_nSize = 40;
    std::array<std::uint8_t, s_nSize> m_aBytes{};
};

/// The first eight bytes of the foot switch's tip record (0 to 7), of its ring record (8 to 15) and of the
/// pedal record (16 to 23), as an application sends them in application mode.
struct FootControllersConfiguration
{
    static constexpr std::size_t s_nSize = 24;
    std::array<std::uint8_t, s_nSize> m_aBytes{};
};

} // namespace VX::HWL2::SonavexTrelkin
