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

namespace VX::HWL2::Grovelle
{

/// The pictures of the Grovelle MK1 and MK2's two 64-row monochrome displays (left and right) and the
/// pieces the screens are made of: soft-button boxes with values and bars, a five-row list with its
/// navigation bar and the MIDI monitor line. The drawers of both models share the family's FreeType
/// library; text is drawn with the family mutex held (see `tTextLock`).
class DisplayDrawer : public Display::DataDefs, public Graphics
{
public:
    static constexpr int s_nHeight = 64;
    static constexpr int s_nVisibleListRows = 5;

    /// Soft-button box styles: 0..4 in the band under the top edge (outline, outline with value, filled,
    /// filled with value, dotted), 5..7 above the bottom edge (name and value text, one-sided bar,
    /// centred bar), 8 and above a name at the bottom edge.
    enum eTextBoxStyle : std::uint32_t
    {
        eBoxOutline = 0,
        eBoxOutlineValue = 1,
        eBoxFilled = 2,
        eBoxFilledValue = 3,
        eBoxDotted = 4,
        eBoxKnobText = 5,
        eBoxKnobBar = 6,
        eBoxKnobCentredBar = 7,
        eBoxBottomName = 8,
    };

    /// Holds the family mutex: text of the shared library is drawn only under it.
    class tTextLock
    {
    public:
        tTextLock() : m_aLock(s_mutexFT) {}

    private:
        std::lock_guard<std::mutex> m_aLock;
    };

    /// Pictures `width` x 64 (255 for the MK1, 256 for the MK2); the shown pictures start white.
    explicit DisplayDrawer(unsigned width);
    ~DisplayDrawer() override;

    unsigned getDisplayWidth() const { return m_nWidth; }
    UIA::Picture& getCurrentPicture(unsigned display) { return display == 0 ? m_aLeft : m_aRight; }
    const UIA::Picture& getPreviousPicture(unsigned display) const
    {
        return display == 0 ? m_aLeftPrevious : m_aRightPrevious;
    }

    /// One soft-button box in slot 0..3 (x0 = 66 x slot). `value` feeds the bars of styles 6 and 7.
    void renderTextBox(UIA::Picture& picture, unsigned slot, eTextBoxStyle style, const char* text,
                       float value, const char* text2);
    /// One MIDI monitor line: the rectangle cleared, then the label and the four parts that are not empty.
    static void renderMidiString(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                 unsigned tab, const char* label, const char* part1, const char* part2,
                                 const char* part3, const char* part4);
    /// Up to five rows of the list, scrolled so that the cursor row is visible; a scroll frame and thumb on
    /// the right picture when the list has more than five rows. Nothing for a null list.
    void renderList(UIA::Picture& picture, List* list);
    /// The up, down and "Load" boxes of slots 0, 1 and 3.
    void renderListNavigationBar(UIA::Picture& picture, bool upHeld, bool downHeld, bool loadHeld);
    /// Sends both pictures whole with `all`; else each display's changed rectangle with the shown picture
    /// as the previous frame. The shown pictures follow what is sent. Nothing without an LCD interface.
    void drawTo(Interfaces::LCDDisplay* lcd, bool all);
    /// Both displays side by side (the shown ones with `previous`), saved as a screenshot.
    bool screenShot(bool previous);

private:
    void renderBar(UIA::Picture& picture, int x0, float value, bool centred);

    UIA::Picture m_aLeft;
    UIA::Picture m_aRight;
    UIA::Picture m_aLeftPrevious;
    UIA::Picture m_aRightPrevious;
    unsigned m_nWidth;
    /// Whether the fonts were made (on first use), and the drawer so counted in its family.
    std::atomic<bool> m_bFontsMade{false};
};

} // namespace VX::HWL2::Grovelle
