#pragma once

// Reads text off a Brannik screen: the area shows exactly what the screens' text font sets there.
#include "vx/hubvane/brannik/DisplayDrawer.h"
#include "vx/hubvane/brannik/PictureFont.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <string>

namespace BrannikScreenProbe
{

/// Whether the part `compared` of `rect` on the screen `shown` holds exactly `text` as the text font sets
/// it into `rect` on the dark screen (inverted with `inverted`), and nothing else.
inline ::testing::AssertionResult showsText(const VX::UIA::Picture& shown, const VX::GP::Rect& rect,
                                            const std::string& text, std::uint32_t alignment, bool inverted,
                                            const VX::GP::Rect& compared)
{
    using VX::HWL2::BRANNIK::DisplayDrawer;
    // Without a loaded font both pictures would be empty alike.
    if (DisplayDrawer::s_font.getStringWidth(text.c_str(), int(text.size())) == 0)
        return ::testing::AssertionFailure() << "the text font draws nothing of \"" << text << "\"";
    VX::UIA::Picture expected;
    expected.setSize(DisplayDrawer::s_nWidth, DisplayDrawer::s_nHeight, true);
    expected.clear(DisplayDrawer::s_nBlack);
    DisplayDrawer::s_font.renderText(expected, rect, text, DisplayDrawer::s_TextColor, alignment);
    const VX::GP::Rect area = VX::GP::Rect::intersection(compared, expected.pictureArea());
    if (inverted)
        expected.invertArea(area.x1, area.y1, area.getWidth(), area.getHeight());
    if (shown.getWidth() != expected.getWidth() || shown.getHeight() != expected.getHeight())
        return ::testing::AssertionFailure()
               << "the screen is " << shown.getWidth() << " x " << shown.getHeight();
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            if (shown.getPixelUC(x, y) != expected.getPixelUC(x, y))
                return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << x << ", " << y;
    return ::testing::AssertionSuccess();
}

} // namespace BrannikScreenProbe
