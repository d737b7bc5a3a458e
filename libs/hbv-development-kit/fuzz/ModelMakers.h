#pragma once

// Every model of this library that has a map: its map handler and its client controller, each made on
// demand, in a fixed order (the first byte of an input picks one by index).
#include "MapHandlerFuzz.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"

#include <array>
#include <functional>

namespace VX::HWL2::FUZZ
{

using tControllerMaker = std::function<Controller::tHandle<Controller>()>;

struct tModelMakers
{
    tMaker fnMapHandler;
    tControllerMaker fnController;
};

constexpr std::size_t s_nModelCount = 19;

const std::array<tModelMakers, s_nModelCount>& getModelMakers();

} // namespace VX::HWL2::FUZZ
