#pragma once

#include "vx/mapwright/GrovellePipsaPicture.h"

namespace VX
{

namespace DETAIL
{
/// The Grovelle Pipsa: "MAIN" in the first control row, "ENTER" in the third, GROUP after BROWSE and
/// SAMPLING, every transport button the host's ("GVPMK1").
inline constexpr PipsaPicture::tLayout s_aPipsaLayout = {"GVPMK1", "Main", "MAIN", "Enter",
                                                         "ENTER",  false,  true};
/// The Grovelle Pipsa MK2: "CONTROL" in the first control row, "MAIN" in the third, GROUP leading its
/// row, and "Grid" an ordinary button beside the host's transport ("GVPMK2").
inline constexpr PipsaPicture::tLayout s_aPipsaMK2Layout = {"GVPMK2", "Control", "CONTROL", "Main",
                                                            "MAIN",   true,      false};
} // namespace DETAIL

/// The pictures of the Grovelle Pipsa and Pipsa MK2.
using GrovellePipsaWidget = DETAIL::PipsaWidget<DETAIL::s_aPipsaLayout>;
using GrovellePipsaMK2Widget = DETAIL::PipsaWidget<DETAIL::s_aPipsaMK2Layout>;

} // namespace VX
