#pragma once

#include "vx/hwl2/maps/Deckora/DJDisplayMapHandler.h"

// The map handlers, screen threads and drawers of the three Trelkin models with colour screens: one
// implementation each (DJDisplayMapHandler, DJScreenThread, DJScreenDrawer) over the model's numbers.

namespace VX::HWL2::Deckora::TrelkinV3
{
/// One deck unit, one display; the handler's device id chooses the configuration file and the channels of
/// new templates.
using DisplayDrawer = DETAIL::ScreenDrawer;
using MapUpdateThread = DETAIL::ModelScreenThread<&DETAIL::getTrelkinV3Model>;
using MapHandler = DETAIL::ModelMapHandler<&DETAIL::getTrelkinV3Model>;
} // namespace VX::HWL2::Deckora::TrelkinV3

namespace VX::HWL2::Deckora::TrelkinR6
{
/// Two deck units and a mixer, two displays with encoders; the arrows and loop encoders set the colours.
using DisplayDrawer = DETAIL::ScreenDrawer;
using MapUpdateThread = DETAIL::ModelScreenThread<&DETAIL::getTrelkinR6Model>;
using MapHandler = DETAIL::ModelMapHandler<&DETAIL::getTrelkinR6Model>;
} // namespace VX::HWL2::Deckora::TrelkinR6

namespace VX::HWL2::Deckora::TrelkinR9
{
/// Two deck units and a mixer, two displays with knobs and faders.
using DisplayDrawer = DETAIL::ScreenDrawer;
using MapUpdateThread = DETAIL::ModelScreenThread<&DETAIL::getTrelkinR9Model>;
using MapHandler = DETAIL::ModelMapHandler<&DETAIL::getTrelkinR9Model>;
} // namespace VX::HWL2::Deckora::TrelkinR9
