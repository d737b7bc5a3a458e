#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/GrovelleGraphics.h"
#include "vx/uia/Picture.h"

#include <cstdint>
#include <mutex>

namespace VX::UIA
{
class StringCropper;
} // namespace VX::UIA

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovellePipsa
{

/// Shared by every drawer of the Pipsa models: the FreeType library their fonts are made on, initialised
/// while a drawer lives, and the mutex over it and the count of drawers.
extern std::mutex s_mutexFT;
extern UIA::DETAIL::FreeType s_libFreeType;
extern std::uint32_t s_uInstanceCount;
/// Cuts texts at the end and appends ".".
extern const UIA::StringCropper s_stringCropper;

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
