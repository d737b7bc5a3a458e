#pragma once

#include "vx/mapwright/GrovellePipsaMK2Controller.h"
#include "vx/mapwright/GrovellePipsaPanelCommon.h"

namespace VX
{

/// The Grovelle Pipsa MK2's device page: the Pipsa's, and the unit stores the settings when the
/// preferences close.
using GrovellePipsaMK2PreferencePanel =
    DETAIL::PipsaPanel<GrovellePipsaMK2InstanceModel, GrovellePipsaMK2Controller>;

} // namespace VX
