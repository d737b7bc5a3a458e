/*
 * Converts raw potentiometer counts to an output from 0 to 1 and manages the calibrated range
 * behind it. In normal mode calculate drops jitter, clamps to the range and scales, with an
 * optional flat zone around the centre. In the minimum, maximum and centre modes it only records
 * raw values and reports nothing. calibrate switches between these modes, and on leaving them
 * checkCalibration accepts the new range or falls back to the defaults, so the scaling works with
 * a checked range.
 */
#include "vx/hwl2/server/Poti.h"

#include "Controls/ControlTrace.h"

#include <algorithm>
#include <cstdlib>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strPotiDataGroup = "-HWL.Server.Data.Poti";
constexpr const char* s_strPotiCalibrationGroup = "-HWL.Server.Calibration.Poti";

/// Raw counts around the accepted value that are taken as jitter.
constexpr std::int64_t s_nJitter = 3;
/// Raw counts kept free at each end of the travel.
constexpr std::int32_t s_nMargin = 16;
/// Half width of the centre zone.
constexpr std::int32_t s_nCenterHalfWidth = 32;

// Limits to the 12-bit range of raw counts.
int limitRaw(int value)
{
    return std::clamp(value, 0, 4095);
}

} // namespace

// Being static, the count is shared by every Poti object; being atomic, it can be updated from
// several threads without losing a change.
std::atomic<std::uint64_t> Poti::s_nSettingsChanges{0};

// Returns true when a new output is to be reported. Several paths return false without touching
// out, so the caller should use it only on true.
bool Poti::calculate(int raw, float& out)
{
    const int index = int(m_nIndex);
    // Stored before the mode is looked at, because calibrate uses it as the starting value of a
    // calibration.
    m_nLastRawValue = raw;
    switch (m_eMode)
    {
    case eCalibrationNone:
        break;
    case eCalibrationMinimum:
        if (raw < m_nMinimum)
        {
            m_nMinimum = raw;
            DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: new minimum is 0x%04X", index, raw);
        }
        return false;
    case eCalibrationMaximum:
        if (raw > m_nMaximum)
        {
            m_nMaximum = raw;
            DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: new maximum is 0x%04X", index, raw);
        }
        return false;
    case eCalibrationCenter:
        if (m_bCenterDisabled || raw == m_nCenter)
            return false;
        m_nCenter = raw;
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: new center is 0x%04X", index, raw);
        return false;
    default:
        return false;
    }

    const bool hadValue = m_nAcceptedValue != s_nNoValue;
    if (hadValue)
    {
        if (raw == m_nAcceptedValue)
            return false;
        DETAIL::traceControl(s_strPotiDataGroup, "%02d:   changed to   0x%04X", index, raw);
        // The distance is measured from the last accepted value, not from the last raw one, so
        // slow drift still gets through: after 2000, 2003 is ignored and 2004 goes on.
        if (std::llabs(std::int64_t(raw) - m_nAcceptedValue) <= s_nJitter)
            return false;
    }
    else
    {
        DETAIL::traceControl(s_strPotiDataGroup, "%02d: initialized to 0x%04X", index, raw);
    }

    std::int32_t value = raw;
    if (value < m_nMinimum + s_nMargin)
        value = m_nMinimum + s_nMargin;
    if (value > m_nMaximum - s_nMargin)
        value = m_nMaximum - s_nMargin;
    // Near an end of the travel different raw values clamp to the same result. With minimum 0 and
    // 16 already accepted, raw 5 passes the jitter test but becomes 16 again.
    if (value == m_nAcceptedValue)
        return false;
    m_nAcceptedValue = value;
    DETAIL::traceControl(s_strPotiDataGroup, "%02d: accepted value 0x%04X", index, value);

    // Every calibration in use passed the check, so none of the spans below is empty.
    float output = 0.0f;
    if (m_bCenterDisabled)
    {
        // With a range of 0 to 4095, value 16 gives 0 and value 4079 gives 4063 / 4063 = 1.
        output = float(value - m_nMinimum - s_nMargin) / float(m_nMaximum - m_nMinimum - 2 * s_nMargin);
        output = std::min(output, 1.0f);
    }
    else if (value >= m_nCenter - s_nCenterHalfWidth && value <= m_nCenter + s_nCenterHalfWidth)
    {
        // The zone is reported once, when the value enters it.
        if (hadValue && m_bInCenterZone)
            return false;
        output = 0.5f;
        m_bInCenterZone = true;
    }
    else if (value < m_nCenter - s_nCenterHalfWidth)
    {
        // The 96 is twice the margin plus the half width, 2 * (16 + 32), which makes the output
        // reach 0.5 exactly at the edge of the zone. With minimum 0 and centre 2048, value 1000
        // gives 984 / 4000 = 0.246.
        output = float(value - m_nMinimum - s_nMargin) / float(2 * (m_nCenter - m_nMinimum) - 96);
        m_bInCenterZone = false;
    }
    else
    {
        output =
            0.5f + float(value - m_nCenter - s_nCenterHalfWidth) / float(2 * (m_nMaximum - m_nCenter) - 96);
        m_bInCenterZone = false;
    }
    m_fLastOutput = output;
    out = output;
    // The first value after a reset is stored like any other, but is reported only if a query is
    // pending.
    return hadValue ? true : m_bQueryPending;
}

// Starting a minimum, maximum or centre calibration returns without a check, since the range is
// incomplete until the mode ends. The accepted value is kept throughout, so a new range shows in
// the output only once calculate accepts another value.
void Poti::calibrate(eCalibrationMode mode)
{
    const tSettingsChange counted;
    const int index = int(m_nIndex);
    switch (mode)
    {
    case eCalibrationMinimum:
        m_eMode = mode;
        // Starts from the last raw value, from which calculate can only lower it. Without one it
        // starts at 4095, so the first lower reading replaces it; the maximum does the same
        // upwards from 0.
        m_nMinimum = m_nLastRawValue == s_nNoValue ? 4095 : m_nLastRawValue;
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: set minimum to 0x%04X", index, m_nMinimum);
        return;
    case eCalibrationMaximum:
        m_eMode = mode;
        m_nMaximum = m_nLastRawValue == s_nNoValue ? 0 : m_nLastRawValue;
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: set maximum to 0x%04X", index, m_nMaximum);
        return;
    case eCalibrationCenter:
        m_eMode = mode;
        m_nCenter = m_nLastRawValue == s_nNoValue ? s_nDefaultCenter : m_nLastRawValue;
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: set center to 0x%04X", index, m_nCenter);
        return;
    case eCalibrationBackup:
        // Copies the current values without checking them and leaves the mode as it is. The check
        // happens on restore.
        m_nBackupMinimum = m_nMinimum;
        m_nBackupMaximum = m_nMaximum;
        m_nBackupCenter = m_nCenter;
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: backed-up calibration values", index);
        return;
    case eCalibrationRestore:
    case eCalibrationDefaults:
    {
        const bool restore = mode == eCalibrationRestore;
        m_nMinimum = restore ? m_nBackupMinimum : s_nDefaultMinimum;
        m_nMaximum = restore ? m_nBackupMaximum : s_nDefaultMaximum;
        m_nCenter = restore ? m_nBackupCenter : s_nDefaultCenter;
        DETAIL::traceControl(s_strPotiCalibrationGroup,
                             restore ? "%02d: restored to backed-up calibration values"
                                     : "%02d: resetted to default calibration values",
                             index);
        m_eMode = eCalibrationNone;
        break;
    }
    default:
        m_eMode = mode;
        break;
    }
    checkCalibration();
}

// Ensures that the spans calculate divides by are positive. If the check fails, the whole range
// returns to the defaults rather than just the offending value.
void Poti::checkCalibration()
{
    const int index = int(m_nIndex);
    if (m_bCenterDisabled)
    {
        // More than 256 counts leave a divisor above 224 once the two margins are taken off.
        if (m_nMaximum - m_nMinimum > 256)
        {
            DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: accepted values [0x%04X - 0x%04X]", index,
                                 m_nMinimum, m_nMaximum);
            return;
        }
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: discarded values [0x%04X - 0x%04X]", index,
                             m_nMinimum, m_nMaximum);
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: calibration failed!", index);
        m_nMinimum = s_nDefaultMinimum;
        m_nMaximum = s_nDefaultMaximum;
        return;
    }
    // Each side needs more than 288 counts, so its divisor is above 2 * 288 - 96 = 480. With the
    // centre at 2048, the minimum may be at most 1759 and the maximum must be at least 2337.
    if (m_nMinimum < m_nCenter - 288 && m_nMaximum > m_nCenter + 288)
    {
        DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: accepted values [0x%04X - 0x%04X - 0x%04X]",
                             index, m_nMinimum, m_nCenter, m_nMaximum);
        return;
    }
    DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: discarded values [0x%04X - 0x%04X - 0x%04X]",
                         index, m_nMinimum, m_nCenter, m_nMaximum);
    DETAIL::traceControl(s_strPotiCalibrationGroup, "%02d: calibration failed!", index);
    m_nMinimum = s_nDefaultMinimum;
    m_nMaximum = s_nDefaultMaximum;
    m_nCenter = s_nDefaultCenter;
}

// During a calibration these are the values recorded so far, which have not been checked yet.
void Poti::getCalibrationValues(int& minimum, int& center, int& maximum) const
{
    minimum = m_nMinimum;
    center = m_nCenter;
    maximum = m_nMaximum;
}

void Poti::getCalibrationValues(int& minimum, int& maximum) const
{
    minimum = m_nMinimum;
    maximum = m_nMaximum;
}

void Poti::setCalibrationValues(int minimum, int center, int maximum)
{
    m_nMinimum = limitRaw(minimum);
    m_nCenter = limitRaw(center);
    m_nMaximum = limitRaw(maximum);
    // Ends any running calibration and checks the new values. A minimum above the maximum is not
    // swapped but fails the check, which brings back the defaults.
    calibrate(eCalibrationNone);
}

// Leaves the centre unchanged; if the centre is in use, the new limits are still checked against
// it.
void Poti::setCalibrationValues(int minimum, int maximum)
{
    m_nMinimum = limitRaw(minimum);
    m_nMaximum = limitRaw(maximum);
    calibrate(eCalibrationNone);
}

// Resets the calibration and its backup as well as the value, so a later restore yields the
// defaults. The next raw value then counts as the first one and skips the jitter test.
void Poti::forgetValue()
{
    const tSettingsChange counted;
    m_nAcceptedValue = s_nNoValue;
    m_nLastRawValue = s_nNoValue;
    m_fLastOutput = 0.5f;
    m_bInCenterZone = false;
    m_eMode = eCalibrationNone;
    m_nMinimum = m_nBackupMinimum = s_nDefaultMinimum;
    m_nMaximum = m_nBackupMaximum = s_nDefaultMaximum;
    m_nCenter = m_nBackupCenter = s_nDefaultCenter;
}

} // namespace VX::HWL2::SERVER
