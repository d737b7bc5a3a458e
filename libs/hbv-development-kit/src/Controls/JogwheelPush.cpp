/*
 * Detects pushes of a jog wheel from a level reading, and calibrates the levels this needs.
 * setCalibValues derives the push threshold from an off and an on level, and setCurrentValue
 * compares each reading with it, shifted by a rest reference that follows slow drift. For a user
 * calibration, calibrate is stepped through the four positions while setCurrentValue records their
 * extremes, and is then called to finalize. The current mode decides which of these jobs a reading
 * serves.
 */
#include "vx/hwl2/server/JogwheelPush.h"

#include "Controls/ControlTrace.h"

#include <cstdlib>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strCalibrationGroup = "-HWL.Server.Calibration.JWPush";
constexpr const char* s_strCalibrationAlways = "+HWL.Server.Calibration.JWPush";
constexpr const char* s_strDataSelect = "-HWL.Server.Data.JWPush";
constexpr const char* s_strDataGroup = "+HWL.Server.Data.JWPush";

/// The push threshold above the rest reading, as a share of the calibrated span.
constexpr double s_dThresholdShare = 0.35;
/// The span a valid calibration must exceed.
constexpr std::int64_t s_nMinCalibratedSpan = 50;
/// Per recorded position, the span the readings must cover.
constexpr std::int64_t s_nMinPositionSpan = 90;
/// The averaged span of a user calibration: at least the first, below the second.
constexpr std::int64_t s_nMinUserSpan = 100;
constexpr std::int64_t s_nMaxUserSpan = 376;
constexpr std::int64_t s_nTicksPerSecond = 1000000000;

// The position modes also serve as 1-based indices into the recorded extremes, so their values
// must stay consecutive.
bool isPosition(std::uint32_t mode)
{
    return mode >= JogwheelPush::eCalibrationPosition1 && mode <= JogwheelPush::eCalibrationPosition4;
}

} // namespace

// Stores the levels and derives the thresholds. The levels and the kind are stored before the
// check, so getCalibValues returns them even when a level above 4096 is refused; the thresholds
// are then left as they were.
bool JogwheelPush::setCalibValues(unsigned int offLevel, unsigned int onLevel, unsigned char kind)
{
    const int index = int(m_nIndex);
    m_nOffLevel = offLevel;
    m_nOnLevel = onLevel;
    m_nKind = kind;
    if (offLevel > 4096 || onLevel > 4096)
    {
        DETAIL::traceControl(s_strCalibrationAlways, "[%d] error: invalid calibration data (0x%04X, 0x%04X)!",
                             index, offLevel, onLevel);
        return false;
    }

    const std::int64_t off = offLevel;
    const std::int64_t span = std::int64_t(onLevel) - off;
    switch (kind)
    {
    case s_nKindFactory:
        DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways,
                                 "**[%d] factory calibration data**", index);
        break;
    case s_nKindUser:
        DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways,
                                 "**[%d] user calibration data**", index);
        break;
    case s_nKindReleveled:
        DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways,
                                 "**[%d] re-leveled calibration data**", index);
        break;
    default:
        DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways,
                                 "**[%d] unknown (0x%02X) calibration data**", index, int(kind));
        break;
    }
    DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways, "OffLevel    [%d]: 0x%04X (%d)",
                             index, off, off);
    DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways, "OnLevel     [%d]: 0x%04X (%d)",
                             index, std::int64_t(onLevel), std::int64_t(onLevel));
    DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways, "Range       [%d]: 0x%04X (%d)",
                             index, span, span);

    // Push and release switch at the same level.
    const std::uint32_t threshold = std::uint32_t(double(off) + s_dThresholdShare * double(span));
    m_nOnThreshold = m_nOffThreshold = threshold;
    // Dropping the rest reference makes setCurrentValue take a new one from the next suitable
    // reading.
    m_nOffReference = s_nNoValue;
    if (span <= s_nMinCalibratedSpan)
        return false;
    DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways, "OnThreshold [%d]: 0x%04X (%d)",
                             index, m_nOnThreshold, m_nOnThreshold);
    DETAIL::traceControlWhen(s_strCalibrationGroup, s_strCalibrationAlways, "OffThreshold[%d]: 0x%04X (%d)",
                             index, m_nOffThreshold, m_nOffThreshold);
    m_bCalibrated = true;
    return true;
}

void JogwheelPush::getCalibValues(unsigned int& offLevel, unsigned int& onLevel, unsigned char& kind) const
{
    offLevel = m_nOffLevel;
    onLevel = m_nOnLevel;
    kind = m_nKind;
}

// Returns true only when the pushed state flips. pushed is written only outside calibration, so
// callers must not rely on it in the other modes.
bool JogwheelPush::setCurrentValue(unsigned int value, Timestamp time, bool& pushed)
{
    const int index = int(m_nIndex);
    if (!m_bCalibrated && m_eMode == eCalibrationNone)
        return false;
    if (m_nLastValue == s_nNoValue)
    {
        if (value > 65534)
            return false;
        m_nLastValue = value;
    }
    // The first reading of at most 4094 becomes the rest reference, against which pushes are
    // measured.
    if (m_nOffReference == s_nNoValue)
    {
        if (value > 4094)
            return false;
        m_nOffReference = value;
    }

    const std::int64_t delta = std::int64_t(value) - std::int64_t(m_nLastValue);
    // This is the time since the reading last changed, not since the last call, because
    // m_aLastChange moves only when delta is not 0.
    const double seconds = double((time - m_aLastChange).getTicks()) / double(s_nTicksPerSecond);
    if (delta != 0 && GP::DebugTrace::isGroupEnabled(s_strDataSelect))
    {
        const double derivative = seconds > 0.0 ? double(delta) / seconds : 0.0;
        DETAIL::traceControl(
            s_strDataGroup,
            m_bPushed ? "%d (DOWN) value: 0x%04X (%d). Changed %d in %f seconds, deriv = %f units/sec."
                      : "%d (UP)   value: 0x%04X (%d). Changed %d in %f seconds, deriv = %f units/sec.",
            index, value, value, delta, seconds, derivative);
    }

    bool result = false;
    // While a position is being calibrated, readings only widen its recorded range, and no push is
    // reported.
    if (isPosition(m_eMode))
    {
        m_bPushed = false;
        const unsigned slot = m_eMode - 1;
        if (value < m_aLowest[slot])
        {
            m_aLowest[slot] = value;
            DETAIL::traceControl(s_strCalibrationGroup, "%d Off%d value: 0x%04X (%d)", index, int(m_eMode),
                                 value, value);
        }
        // The explicit test lets the first reading replace the empty marker, which is no real
        // maximum.
        if (m_aHighest[slot] == s_nNoValue || value > m_aHighest[slot])
        {
            m_aHighest[slot] = value;
            DETAIL::traceControl(s_strCalibrationGroup, "%d On%d value: 0x%04X (%d)", index, int(m_eMode),
                                 value, value);
        }
    }
    else if (m_eMode == eCalibrationNone)
    {
        // Follows slow drift of the rest level while not pushed. The last value is adopted after
        // more than 0.5 seconds if it lies within 99 of the reference, and after more than 1.0
        // second at any distance. From 1000, a steady 1040 is adopted after 0.6 seconds, but a
        // steady 1150 needs more than a second. A jump of 10 or more skips this step, so that a
        // starting push is not taken for drift.
        if (!m_bPushed && m_nLastValue != m_nOffReference && std::llabs(delta) <= 9)
        {
            const std::int64_t drift = std::int64_t(m_nLastValue) - std::int64_t(m_nOffReference);
            if (seconds > 0.5 && std::llabs(drift) <= 99)
            {
                DETAIL::traceControl(s_strCalibrationGroup, "%d off-state changed from %d to %d, 0.5s reset",
                                     index, m_nOffReference, m_nLastValue);
                m_nOffReference = m_nLastValue;
            }
            else if (seconds > 1.0)
            {
                DETAIL::traceControl(s_strCalibrationGroup, "%d off-state changed from %d to %d, 1.0s reset",
                                     index, m_nOffReference, m_nLastValue);
                m_nOffReference = m_nLastValue;
            }
        }
        // Shifts the thresholds by the drift of the rest level since calibration. With an off
        // level of 1000, a reference of 1010 and a threshold of 1070, a push needs a value above
        // 1080 and a release one below 1080; exactly 1080 changes nothing.
        const std::int64_t base = std::int64_t(m_nOffReference) - std::int64_t(m_nOffLevel);
        if (m_bPushed)
        {
            if (std::int64_t(value) < base + std::int64_t(m_nOffThreshold))
            {
                m_bPushed = false;
                result = true;
            }
        }
        else if (std::int64_t(value) > base + std::int64_t(m_nOnThreshold))
        {
            m_bPushed = true;
            result = true;
        }
        pushed = m_bPushed;
    }

    // This comes last because the drift and speed computations above need the previous value and
    // its time.
    if (delta != 0)
    {
        m_nLastValue = value;
        m_aLastChange = time;
    }
    return result;
}

// The calibration levels, the thresholds and the rest reference are kept; only the reading, the
// pushed state and a running calibration are dropped.
void JogwheelPush::forgetValues()
{
    m_nLastValue = s_nNoValue;
    m_bPushed = false;
    m_eMode = eCalibrationNone;
    m_bCalibrationError = false;
}

// A recorded error hides the actual mode until it is cleared, which happens in forgetValues, on a
// change to eCalibrationNone or when calibrate is called from that mode.
std::uint32_t JogwheelPush::getCalibrationMode() const
{
    return m_bCalibrationError ? std::uint32_t(eCalibrationError) : m_eMode;
}

// Leaves the current mode and then enters the new one. Leaving a position first checks that its
// readings cover at least 90; a failure records an error but does not stop the change. Starting
// from eCalibrationNone empties all recorded ranges, so the positions of one calibration must
// follow each other without a return to that mode.
void JogwheelPush::calibrate(eCalibrationMode mode)
{
    const int index = int(m_nIndex);
    if (isPosition(m_eMode))
    {
        const unsigned slot = m_eMode - 1;
        if (std::int64_t(m_aHighest[slot]) - std::int64_t(m_aLowest[slot]) < s_nMinPositionSpan)
        {
            DETAIL::traceControl(s_strCalibrationGroup,
                                 "**Calibration error: %d (%d) range below tolerance**", index, int(m_eMode));
            m_bCalibrationError = true;
        }
    }
    else if (m_eMode == eCalibrationNone)
    {
        m_aLowest.fill(s_nNoValue);
        m_aHighest.fill(s_nNoValue);
        m_bCalibrationError = false;
    }

    m_eMode = mode;
    if (mode == eCalibrationNone)
    {
        m_bCalibrationError = false;
    }
    else if (isPosition(mode))
    {
        // Both extremes start at the last reading, so the range is 0 until new readings widen it.
        m_aLowest[mode - 1] = m_aHighest[mode - 1] = m_nLastValue;
    }
    else if (mode == eCalibrationFinalize)
    {
        // The mode stays at eCalibrationFinalize afterwards, and setCurrentValue then neither
        // records nor detects pushes until the mode changes. Re-leveling returns to
        // eCalibrationNone by itself.
        finalizeCalibration();
    }
    else if (mode == eCalibrationRelevel)
    {
        relevel();
        m_eMode = eCalibrationNone;
    }
}

// Averages the extremes of the positions into new off and on levels. Each failed check returns
// before setCalibValues, so the earlier calibration stays in force.
void JogwheelPush::finalizeCalibration()
{
    const int index = int(m_nIndex);
    DETAIL::traceControl(s_strCalibrationGroup, "%d calibration finalization", index);
    std::int64_t sumLowest = 0;
    std::int64_t sumHighest = 0;
    for (unsigned slot = 0; slot < s_nPositions; ++slot)
    {
        // A position that was not visited has equal extremes and fails here too.
        if (std::int64_t(m_aHighest[slot]) - std::int64_t(m_aLowest[slot]) < s_nMinPositionSpan)
        {
            DETAIL::traceControl(s_strCalibrationGroup,
                                 "**Calibration error: %d (%d) range below tolerance**", index,
                                 int(slot + 1));
            m_bCalibrationError = true;
            return;
        }
        sumLowest += m_aLowest[slot];
        sumHighest += m_aHighest[slot];
    }
    // Lowest readings of 1000, 1004, 996 and 1000 give an off level of 1000. With an on level of
    // 1200 the span is 200, which lies within the accepted 100 to 375.
    const std::int64_t off = sumLowest / std::int64_t(s_nPositions);
    const std::int64_t on = sumHighest / std::int64_t(s_nPositions);
    if (on - off < s_nMinUserSpan)
    {
        DETAIL::traceControl(s_strCalibrationGroup, "**Calibration error: %d range below tolerance**", index);
        m_bCalibrationError = true;
        return;
    }
    if (on - off >= s_nMaxUserSpan)
    {
        DETAIL::traceControl(s_strCalibrationGroup, "**Calibration error: %d range above tolerance**", index);
        m_bCalibrationError = true;
        return;
    }
    setCalibValues(unsigned(off), unsigned(on), s_nKindUser);
}

// Moves the calibration to the present rest level and keeps its span. It needs an earlier
// calibration and a reading, and treats that reading as the level at rest.
void JogwheelPush::relevel()
{
    const int index = int(m_nIndex);
    DETAIL::traceControl(s_strCalibrationGroup, "%d calibration re-leveling", index);
    if (!m_bCalibrated || m_nLastValue == s_nNoValue)
        return;
    m_bPushed = false;
    if (m_nLastValue == m_nOffLevel)
    {
        DETAIL::traceControl(s_strCalibrationGroup, "%d calibration re-leveling: nothing to do!", index);
        return;
    }
    // Both levels move by the same amount: with levels 1000 and 1200 and a last value of 1030, the
    // new levels are 1030 and 1230.
    setCalibValues(m_nLastValue, m_nLastValue + m_nOnLevel - m_nOffLevel, s_nKindReleveled);
}

} // namespace VX::HWL2::SERVER
