#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// The section of text inputs, in window coordinates as in DemoLayout.h: a text edit, a label showing the
/// last text it committed, and a selectable text edit, 25 pixels high each, in the lower left corner.
constexpr GP::Rect s_rectTextEdits{10, 380, 310, 472};
constexpr GP::Rect s_rectTextEdit{20, 387, 300, 412};
constexpr GP::Rect s_rectCommitted{20, 415, 300, 440};
constexpr GP::Rect s_rectSelectable{20, 443, 300, 468};
/// The text the window tests type; the label takes the sheet's colour for it.
constexpr const char* s_strDemoTypedText = "hello";

} // namespace VX::TWL::Demo
