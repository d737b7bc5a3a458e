#pragma once

#include "vx/hwl2/Timestamp.h"

#include <array>
#include <cstdint>

namespace VX::HWL2::SERVER
{

/// Push (touch) detector of one jog wheel with an analogue pressure sensor. The wheel counts as pushed
/// above its rest reading plus 35 % of the calibrated span; since the rest reading drifts, the detector
/// re-levels its reference while the wheel is released and the reading stays still. The calibration
/// (off level, on level) comes from the device's factory data, from the user's four-position
/// calibration or from a re-levelling.
class JogwheelPush
{
public:
    enum eCalibrationMode : std::uint32_t
    {
        eCalibrationNone = 0,
        eCalibrationPosition1 = 1,
        eCalibrationPosition2 = 2,
        eCalibrationPosition3 = 3,
        eCalibrationPosition4 = 4,
        eCalibrationFinalize = 10,
        eCalibrationRelevel = 42,
        /// What `getCalibrationMode` answers while a calibration error is set.
        eCalibrationError = 255,
    };

    /// The kinds of calibration data.
    static constexpr std::uint8_t s_nKindFactory = 255;
    static constexpr std::uint8_t s_nKindUser = 0;
    static constexpr std::uint8_t s_nKindReleveled = 66;

    /// Marks an unset value.
    static constexpr std::uint32_t s_nNoValue = 65535;

    JogwheelPush() = default;

    /// The index shown in trace lines.
    void setIndex(unsigned int index) { m_nIndex = index; }

    /// Takes the off and on level of a calibration of `kind`; true when they are valid (both at most
    /// 4096 and the on level more than 50 above the off level).
    bool setCalibValues(unsigned int offLevel, unsigned int onLevel, unsigned char kind);
    /// Feeds one reading taken at `time`; true when the pushed state (written to `pushed`) changed.
    bool setCurrentValue(unsigned int value, Timestamp time, bool& pushed);
    /// No last value, released, operating; the calibration and the rest reference stay.
    void forgetValues();
    /// A calibration step: 0 operate, 1..4 record a position, 10 finalise, 42 re-level now.
    void calibrate(eCalibrationMode mode);
    /// 255 while a calibration error is set, else the mode.
    std::uint32_t getCalibrationMode() const;

    bool isCalibrated() const { return m_bCalibrated; }
    /// The pushed state of the last reading.
    bool isPushed() const { return m_bPushed; }
    void getCalibValues(unsigned int& offLevel, unsigned int& onLevel, unsigned char& kind) const;

private:
    static constexpr unsigned s_nPositions = 4;

    /// Averages the four recorded positions into a user calibration, if they pass the tolerances.
    void finalizeCalibration();
    /// Moves the calibration to the current reading, keeping its span.
    void relevel();

    std::uint32_t m_nIndex = s_nNoValue;
    bool m_bPushed = false;
    std::uint32_t m_nLastValue = s_nNoValue;
    Timestamp m_aLastChange;
    std::uint32_t m_nOnThreshold = s_nNoValue;
    std::uint32_t m_nOffThreshold = s_nNoValue;
    std::uint32_t m_nOffReference = s_nNoValue;
    std::uint32_t m_nOnLevel = 0;
    std::uint32_t m_nOffLevel = 0;
    std::uint8_t m_nKind = s_nKindFactory;
    bool m_bCalibrated = false;
    std::uint32_t m_eMode = eCalibrationNone;
    std::array<std::uint32_t, s_nPositions> m_aLowest{s_nNoValue, s_nNoValue, s_nNoValue, s_nNoValue};
    std::array<std::uint32_t, s_nPositions> m_aHighest{s_nNoValue, s_nNoValue, s_nNoValue, s_nNoValue};
    bool m_bCalibrationError = false;
};

} // namespace VX::HWL2::SERVER
