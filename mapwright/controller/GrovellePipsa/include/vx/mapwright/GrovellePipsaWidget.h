#pragma once

#include "vx/mapwright/GrovellePipsaPicture.h"

namespace VX
{

/// The Grovelle Pipsa's picture: "MAIN" in the first control row, "ENTER" in the third, GROUP after
/// BROWSE and SAMPLING, every transport button the host's ("GVPMK1").
class GrovellePipsaWidget : public DETAIL::PipsaPicture
{
public:
    explicit GrovellePipsaWidget(Model* model);
    ~GrovellePipsaWidget() override;
};

} // namespace VX
