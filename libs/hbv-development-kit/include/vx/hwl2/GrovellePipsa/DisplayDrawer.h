#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/hwl2/GrovelleGraphics.h"
#include "vx/uia/Picture.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovellePipsa
{

/// The screen of the Pipsa models' 128 x 64 monochrome display: the picture being drawn, the picture the
/// display shows, and the six small-screen fonts.
class DisplayDrawer : public Grovelle::Graphics, public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 128;
    static constexpr int s_nHeight = 64;

    DisplayDrawer();
    ~DisplayDrawer() override;

    UIA::Picture& getScreenPicture() { return m_aScreen; }
    const UIA::Picture& getShownPicture() const { return m_aShown; }

    /// Sends the screen picture to display 0: whole with `full`, else only the rectangle of pixels that
    /// changed since the last time (nothing when none did). The shown picture follows.
    void drawTo(Interfaces::LCDDisplay& display, bool full);

protected:
    UIA::Picture m_aScreen;
    /// What the display shows; white at first.
    UIA::Picture m_aShown;
};

} // namespace VX::HWL2::GrovellePipsa
