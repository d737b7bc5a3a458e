// Built with -ffp-contract=off and without fast math: the backlight level is single precision, as the
// units' own settings screens compute it.
#include "vx/mapwright/DeckoraDisplayBacklight.h"

#include <limits>

namespace VX::DETAIL
{

std::uint32_t displayBacklightValue(float level)
{
    const float scaled = level * 99.0f;
    if (scaled >= 4294967295.0f)
        return std::numeric_limits<std::uint32_t>::max();
    // Also a level that is not a number: no comparison holds for it.
    if (scaled > 0.0f)
        return static_cast<std::uint32_t>(scaled) + 1;
    return 1;
}

} // namespace VX::DETAIL
