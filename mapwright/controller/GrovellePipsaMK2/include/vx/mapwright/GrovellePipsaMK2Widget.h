#pragma once

#include "vx/mapwright/GrovellePipsaPicture.h"

namespace VX
{

/// The Grovelle Pipsa MK2's picture: "CONTROL" in the first control row, "MAIN" in the third, GROUP
/// leading its row, and "Grid" an ordinary button beside the host's transport ("GVPMK2").
class GrovellePipsaMK2Widget : public DETAIL::PipsaPicture
{
public:
    explicit GrovellePipsaMK2Widget(Model* model);
    ~GrovellePipsaMK2Widget() override;
};

} // namespace VX
