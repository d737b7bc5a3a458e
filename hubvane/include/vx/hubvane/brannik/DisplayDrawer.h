#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/uia/Picture.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::BRANNIK
{

class PictureFont;

/// Draws the Brannik's screens into a 128 x 64 picture and sends what changed to the LCD. All text is set
/// in the two picture fonts (resources 21 and 23), loaded by the first drawer of the process.
class DisplayDrawer : public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 128;
    static constexpr int s_nHeight = 64;
    static constexpr std::uint32_t s_nBlack = 0xFF000000;
    static constexpr std::uint32_t s_TextColor = 0xFFFFFFFF;
    static constexpr unsigned s_nFontResource = 21;
    static constexpr unsigned s_nBigFontResource = 23;

    DisplayDrawer();
    ~DisplayDrawer() override;
    DisplayDrawer(const DisplayDrawer&) = delete;
    DisplayDrawer& operator=(const DisplayDrawer&) = delete;

    /// The text font (resource 21) and the big one (resource 23).
    static PictureFont s_font;
    static PictureFont s_fontBig;

    /// The text left in the top band, then the band (12 rows) inverted.
    void renderHeading(const std::string& text);
    /// Two texts in the top band, split by a line at x 96, then the band inverted.
    void renderMenuHeader(const std::string& left, const std::string& right);
    /// Four rows from y 13 with their numbers, the selected one inverted, the cursor's framed in dots, and
    /// a scroll bar from five entries up. Moves the first visible row so that the cursor stays visible.
    void renderList(List& list);
    /// The whole picture, or the rectangle that differs from what the display shows (nothing when none
    /// does); the display's answer, true when nothing was to be sent.
    bool drawTo(Interfaces::LCDDisplay* display, bool full);
    /// Saves what the display shows (`full`) or the picture being drawn as a screenshot.
    bool screenShot(bool full);

    UIA::Picture& getPicture() { return m_aPicture; }
    const UIA::Picture& getShownPicture() const { return m_aShadow; }

private:
    static std::mutex s_mutexFonts;
    static unsigned s_uInstanceCount;

    UIA::Picture m_aPicture;
    UIA::Picture m_aShadow;
};

} // namespace VX::HWL2::BRANNIK
