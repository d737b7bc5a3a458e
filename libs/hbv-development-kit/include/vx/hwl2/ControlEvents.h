#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// What happened to a pad.
enum ePadEventType : std::uint32_t
{
    ePadSwitchOn = 0,  ///< struck, but the peak stayed at or below the hit threshold
    ePadHitOn = 1,     ///< the peak exceeded the hit threshold
    ePadSwitchOff = 2, ///< release of a pad that was switched on
    ePadHitOff = 3,    ///< release of a pad that was hit
    ePadPressure = 4,  ///< pressure of the filtered level
};

/// Entry of a 'PN' record (12 bytes).
struct PadEvent
{
    std::uint32_t m_nPad = 0;
    std::uint32_t m_eType = 0; ///< an ePadEventType
    float m_fValue = 0.0f;     ///< velocity, pressure or 0
};

/// Entry of a 'jN' record (16 bytes).
struct JogwheelEvent
{
    std::uint32_t m_nIndex = 0;
    std::uint32_t m_nDeviceTime = 0; ///< 22 bits of the device's own clock
    std::int32_t m_nSteps = 0;       ///< relative steps
    std::uint32_t m_nFlags = 0;      ///< low byte used
};

/// Entry of a 'tN' record (32 bytes).
struct TouchEvent
{
    static constexpr unsigned s_nMaxPositions = 10;

    std::uint32_t m_nIndex = 0;
    std::uint32_t m_nRawWord = 0; ///< the first 16-bit word of the strip's report bytes
    std::uint8_t m_nReserved0 = 0;
    std::uint8_t m_nPositionCount = 0; ///< number of position words (the service sends 2)
    std::uint16_t m_nReserved1 = 0;
    std::uint16_t m_aPositions[s_nMaxPositions] = {}; ///< 0 = not touched
};

/// Entry of an 'sN' record (8 bytes).
struct SwitchEvent
{
    std::uint32_t m_nIndex = 0;
    std::uint32_t m_nState = 0; ///< 1 pressed, 0 released
};

/// Entry of an 'eN' or 'pN' record (8 bytes).
struct ValueEvent
{
    std::uint32_t m_nIndex = 0;
    float m_fValue = 0.0f;
};

/// Entry of a 'wN' record (8 bytes).
struct EncoderEvent
{
    std::uint32_t m_nIndex = 0;
    std::int32_t m_nSteps = 0;
};

static_assert(sizeof(PadEvent) == 12 && sizeof(JogwheelEvent) == 16 && sizeof(TouchEvent) == 32 &&
                  sizeof(SwitchEvent) == 8 && sizeof(ValueEvent) == 8 && sizeof(EncoderEvent) == 8,
              "entries have the sizes of the protocol");

} // namespace VX::HWL2
