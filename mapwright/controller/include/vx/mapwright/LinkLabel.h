#pragma once

#include "vx/twl/Label.h"

#include <cstdint>
#include <string>

namespace VX
{

/// A label that acts as a web link: blue, underlined and with the open-hand cursor while the mouse is over
/// it; a left press has the desktop open the URL. The creator sets the members directly.
class LinkLabel : public TWL::Label
{
public:
    /// An empty caption without style class that sizes itself to its text.
    LinkLabel();
    ~LinkLabel() override;

    /// The text shown: the link text, else the URL.
    const std::string& getShownText() const { return m_strLinkText.empty() ? m_strURL : m_strLinkText; }

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onPaint(TWL::PaintContext& context) override;

    /// Opened on a click; empty: a click does nothing.
    std::string m_strURL;
    /// Shown; empty: the URL is shown.
    std::string m_strLinkText;
    /// The mouse is over the label.
    bool m_bHovered = false;

    /// ARGB colours of the text: hovered (also the underline's) and at rest, where the style sheet gives
    /// none ("link-hover-color", "link-color").
    static constexpr std::uint32_t s_nHoveredColour = 0xFF0000FF;
    static constexpr std::uint32_t s_nRestingColour = 0xA00000A0;
};

} // namespace VX
