#pragma once

#include "vx/mapwright/GrovellePipsaController.h"
#include "vx/mapwright/GrovellePipsaPanelCommon.h"

namespace VX
{

/// The Grovelle Pipsa's device page: pad sensitivity, display brightness and contrast, written at once.
using GrovellePipsaPreferencePanel = DETAIL::PipsaPanel<GrovellePipsaInstanceModel, GrovellePipsaController>;

} // namespace VX
