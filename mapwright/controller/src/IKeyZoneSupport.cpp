/*
 * Holds the out-of-line default destructor of the key zone interface.
 */
#include "vx/mapwright/IKeyZoneSupport.h"

namespace VX
{

IKeyZoneSupport::~IKeyZoneSupport() = default;

} // namespace VX
