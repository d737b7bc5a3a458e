#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/hwl2/GrovelleGraphics.h"
#include "vx/uia/Picture.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovellePipsa
{

/// The screen of the Pipsa models' 128 x 64 monochrome display: the picture being drawn, the picture the
/// display shows, the six small-screen fonts and the five-row list of the template and instance screens.
/// Text is drawn with the family mutex held (`tTextLock`): every Pipsa drawer shares one library.
class DisplayDrawer : public Grovelle::Graphics, public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 128;
    static constexpr int s_nHeight = 64;
    static constexpr std::uint32_t s_nVisibleListRows = 5;
    /// Fonts by resource and size: (13, 6 px) headlines, (14, 8 px) rows and boxes, (17, 8 px) names.
    static constexpr std::uint32_t s_nFontHeadline = 2;
    static constexpr std::uint32_t s_nFontRows = 3;
    static constexpr std::uint32_t s_nFontNames = 4;

    /// Holds the family mutex: text of the shared library is drawn only under it.
    class tTextLock
    {
    public:
        tTextLock() : m_aLock(s_mutexFT) {}

    private:
        std::lock_guard<std::mutex> m_aLock;
    };

    DisplayDrawer();
    ~DisplayDrawer() override;

    UIA::Picture& getScreenPicture() { return m_aScreen; }
    const UIA::Picture& getShownPicture() const { return m_aShown; }

    /// Sends the screen picture to display 0: whole with `full`, else only the rectangle of pixels that
    /// changed since the last time (nothing when none did). The shown picture follows.
    void drawTo(Interfaces::LCDDisplay& display, bool full);

    /// Up to five rows of the list from y 13, scrolled so that the highlighted row is visible (the first
    /// visible row is stored back); the current row black with white text, the highlighted one framed
    /// dotted; with more than five rows the rows end 8 pixels early and a scroll bar is drawn. Nothing for
    /// a null list.
    void renderList(UIA::Picture& picture, List* list);
    /// The top corner pixels of the rectangle (and with `allFourCorners` the bottom ones) in `colour`,
    /// each only inside the picture's clip rectangle.
    static void renderCornerPixels(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour,
                                   bool allFourCorners);

protected:
    UIA::Picture m_aScreen;
    /// What the display shows; white at first.
    UIA::Picture m_aShown;
    /// Whether the fonts were made (on first use), and the drawer so counted in its family.
    std::atomic<bool> m_bFontsMade{false};
};

} // namespace VX::HWL2::GrovellePipsa
