#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovelleHalvar
{

/// The screens of the Halvar's two 480 x 272 colour displays (display 0 left): a picture being drawn and
/// the picture shown per display, the four fonts and three pictures of the screens, and the pieces every
/// screen is made of: soft-button labels along the top, a title box, label/value lines, pad boxes, lists
/// with a scroll bar and setting name/value pairs along the bottom. Drawing takes no lock: the caller
/// serialises it.
class DisplayDrawer : public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 480;
    static constexpr int s_nHeight = 272;
    static constexpr std::uint32_t s_nBackground = 0xFF131313;
    static constexpr std::uint32_t s_nBlack = 0xFF000000;
    static constexpr std::uint32_t s_nGrey = 0xFF776F6F;
    static constexpr std::uint32_t s_nWhite = 0xFFFFFFFF;
    static constexpr std::uint32_t s_nBlue = 0xFF3A88FF;
    static constexpr std::uint32_t s_nYellow = 0xFFFFD900;
    /// Left edges of the four 110-pixel columns of a display.
    static const int areaPos[4];

    /// Only style 2 (lit: the box shows the button colour) differs; the screens pass 0 for menu labels, 1
    /// for an assigned button that is not lit and 3 for an unassigned one.
    enum eButtonStyle : std::uint32_t
    {
        eButtonMenu = 0,
        eButtonUnlit = 1,
        eButtonLit = 2,
        eButtonUnassigned = 3,
    };

    DisplayDrawer();
    ~DisplayDrawer() override;

    /// Makes the fonts and pictures now when they are not made yet (else the first use makes them). Never
    /// under the family's text lock (`s_mutexFT`), which making them takes.
    void prepareResources() const { res(); }

    UIA::Picture& getScreenPicture(std::uint32_t display)
    {
        return display == 0 ? res().m_aLeft : res().m_aRight;
    }
    const UIA::Picture& getShownPicture(std::uint32_t display) const
    {
        return display == 0 ? res().m_aLeftShown : res().m_aRightShown;
    }
    UIA::Font& getTextFont() { return res().m_aTextFont; }
    UIA::Font& getValueFont() { return res().m_aValueFont; }
    UIA::Font& getBoxFont() { return res().m_aBoxFont; }
    UIA::Font& getMCUFont() { return res().m_aMCUFont; }
    const UIA::Picture& getButtonImage() const { return res().m_aButtonImage; }
    const UIA::Picture& getCalibrationImage() const { return res().m_aCalibrationImage; }

    /// The rectangle filled with `colour`, its corners rounded against the background colour.
    static void renderRoundedBox(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour);
    /// A soft-button label above column 0..3; style 2 fills the box with `buttonColour` (white for 0) and
    /// writes black, other styles frame it and write in `textColour` (grey for 0).
    void renderButton(UIA::Picture& picture, unsigned column, eButtonStyle style, const char* text,
                      std::uint32_t textColour, std::uint32_t buttonColour);
    /// The title box of the first column, black text.
    void renderTitle(UIA::Picture& picture, const char* text);
    /// Label (right-aligned) and value (left-aligned) of line 0.. of the middle band; a highlighted line
    /// has a bar with end markers. Colour 0: white when highlighted, else grey.
    void renderTextLine(UIA::Picture& picture, unsigned line, const char* label, const char* value,
                        std::uint32_t colour, bool highlighted);
    /// A pad box at `rect` with a centred label. Colour 0: no box, grey label; black: the black frame
    /// with a grey label; others: a box of the colour with a black label.
    void renderPad(UIA::Picture& picture, const GP::Rect& rect, const char* text, std::uint32_t colour);
    /// Up to eight rows of `list` on the whole display (area 0) or its left (1) or right (2) half, with
    /// coloured lines above and below and a scroll bar for more than eight rows; rows read
    /// "<prefix or title> <number or letter> - <name>". Moves the list's first visible row so that its
    /// highlighted row shows.
    void renderList(UIA::Picture& picture, unsigned area, const char* title, List& list,
                    std::uint32_t lineColour, const char* prefix, bool letters);
    /// A setting's name and value under column 0..3; centred boxes are 4 pixels narrower.
    void renderSetting(UIA::Picture& picture, unsigned column, const char* name, const char* value,
                       std::uint32_t nameColour, UIA::Font::eAlignment alignment, std::uint32_t valueColour);

    /// Both screen pictures black above row `split`, the background colour from there down.
    void renderBackground(unsigned int split);
    /// A non-empty text cropped to the rectangle's width, in `colour`.
    static void renderText(UIA::Picture& picture, UIA::Font& font, const GP::Rect& rect, const char* text,
                           unsigned int colour, UIA::Font::eAlignment alignment);
    /// Sends both screen pictures: whole with `full`; else per display the rectangle that changed since the
    /// last time, with the shown picture as the previous frame. The shown pictures follow.
    void drawTo(Interfaces::LCDDisplay& display, bool full);
    /// Both displays side by side (the shown pictures with `shown`), saved as a screenshot.
    bool screenShot(bool shown);

protected:
    /// Stretches the button-image frame of a box colour over `rect`; false for other colours.
    bool putColouredFrame(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour) const;

    /// The fonts and pictures of the screens: made with the drawer, or on first use when drawers are to
    /// make them so (`getResourcesOnFirstUse`; then a drawer that never draws costs no font, picture or
    /// memory).
    struct tResources
    {
        UIA::Font m_aTextFont;
        UIA::Font m_aValueFont;
        UIA::Font m_aBoxFont;
        UIA::Font m_aMCUFont;
        /// Six frames stacked vertically with 3-pixel fixed borders: plain, grey, white, blue, yellow,
        /// black.
        UIA::Picture m_aButtonImage;
        /// The left and right end markers of a highlighted line.
        UIA::Picture m_aMarkerImage;
        UIA::Picture m_aCalibrationImage;
        /// Empty here; the service's sleep screens load their pictures into them.
        UIA::Picture m_aSpare1;
        UIA::Picture m_aSpare2;
        UIA::Picture m_aLeft;
        UIA::Picture m_aRight;
        /// What the displays show; the background colour at first.
        UIA::Picture m_aLeftShown;
        UIA::Picture m_aRightShown;
    };
    /// The resources, made by the first call (on any thread, once).
    tResources& res() const;

private:
    void makeResources() const;

    mutable tResources m_aResources;
    mutable std::once_flag m_onceResources;
    /// Whether `makeResources` ran (the fonts are then attached to the family).
    mutable std::atomic<bool> m_bResourcesMade{false};
};

} // namespace VX::HWL2::GrovelleHalvar
