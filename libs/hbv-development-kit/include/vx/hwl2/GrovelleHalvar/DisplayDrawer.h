#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovelleHalvar
{

/// The screens of the Halvar's two 480 x 272 colour displays (display 0 left): a picture being drawn and
/// the picture shown per display, and the four fonts of the screens.
class DisplayDrawer : public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 480;
    static constexpr int s_nHeight = 272;
    static constexpr std::uint32_t s_nBackground = 0xFF131313;
    static constexpr std::uint32_t s_nBlack = 0xFF000000;

    DisplayDrawer();
    ~DisplayDrawer() override;

    UIA::Picture& getScreenPicture(std::uint32_t display) { return display == 0 ? m_aLeft : m_aRight; }
    const UIA::Picture& getShownPicture(std::uint32_t display) const
    {
        return display == 0 ? m_aLeftShown : m_aRightShown;
    }
    UIA::Font& getTextFont() { return m_aTextFont; }
    UIA::Font& getValueFont() { return m_aValueFont; }

    /// Both screen pictures black above row `split`, the background colour from there down.
    void renderBackground(unsigned int split);
    /// A non-empty text cropped to the rectangle's width, in `colour`.
    static void renderText(UIA::Picture& picture, UIA::Font& font, const GP::Rect& rect, const char* text,
                           unsigned int colour, UIA::Font::eAlignment alignment);
    /// Sends both screen pictures: whole with `full`; else per display the rectangle that changed since the
    /// last time, with the shown picture as the previous frame. The shown pictures follow.
    void drawTo(Interfaces::LCDDisplay& display, bool full);

protected:
    UIA::Font m_aTextFont;
    UIA::Font m_aValueFont;
    UIA::Font m_aThirdFont;
    UIA::Font m_aFourthFont;
    UIA::Picture m_aLeft;
    UIA::Picture m_aRight;
    /// What the displays show; the background colour at first.
    UIA::Picture m_aLeftShown;
    UIA::Picture m_aRightShown;
};

} // namespace VX::HWL2::GrovelleHalvar
