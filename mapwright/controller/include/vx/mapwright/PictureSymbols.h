#pragma once

namespace VX
{

/// The symbols printed on the arrow keys of the controller pictures, as the keys' captions: the skin's
/// fonts draw both.
constexpr const char* s_szPictureArrowLeft = "\u25C0";
constexpr const char* s_szPictureArrowRight = "\u25B6";

} // namespace VX
