/*
 * Turns the readings of a wrapping counter into signed movements, as fractions of a turn of 1000
 * counts. The first valid reading only sets the reference, and an out-of-range one leaves both the
 * reference and delta untouched.
 */
#include "vx/hwl2/server/ERP.h"

#include "Controls/ControlTrace.h"

namespace VX::HWL2::SERVER
{

namespace
{
constexpr const char* s_strTraceGroup = "-HWL.Server.Data.ERP";
}

bool ERP::calculate(unsigned short value, float& delta)
{
    const int index = int(m_nIndex);
    if (value >= s_nCounterRange)
    {
        DETAIL::traceControl(s_strTraceGroup, "%02d: invalid value %05d", index, int(value));
        return false;
    }
    delta = 0.0f;
    if (m_nLastValue == s_nNoValue)
    {
        m_nLastValue = value;
        DETAIL::traceControl(s_strTraceGroup, "%02d: initializing to %03d", index, int(value));
        return false;
    }
    if (value == m_nLastValue)
        return false;

    DETAIL::traceControl(s_strTraceGroup, "%02d:      changed to %03d", index, int(value));
    // The shorter way round wins: from 990 to 10, d is -980, becomes 20 and yields 0.02.
    std::int32_t d = std::int32_t(value) - m_nLastValue;
    m_nLastValue = value;
    if (d >= 501)
        d -= 1000;
    else if (d < -500)
        d += 1000;
    delta = float(double(d) / 1000.0);
    return true;
}

} // namespace VX::HWL2::SERVER
