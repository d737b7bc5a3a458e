#pragma once

#include "vx/hwl2/Grovelle/MapUpdateThreadBase.h"
#include "vx/hwl2/maps/Grovelle/PadPagesMapHandler.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::Grovelle::DETAIL
{

/// Where a model of the family has its navigation controls.
struct tNavigationLayout
{
    unsigned nShiftSwitch;
    unsigned nLeftSwitch;
    unsigned nRightSwitch;
    /// Takes a screenshot of the displays when screenshots are enabled.
    unsigned nScreenshotSwitch;
    unsigned nFirstGroupSwitch;
    /// Pad page of each group switch from the first.
    unsigned aGroupPages[8];
    /// Switch of soft button 1..8.
    unsigned aSoftSwitches[8];
    /// Potentiometer of knob 1 (knobs 1..8 follow).
    unsigned nFirstKnobPoti;
};

/// The LEDs of a model's navigation controls.
struct tFeedbackLEDs
{
    unsigned nShift;
    unsigned nLeft;
    unsigned nRight;
    /// LED of soft button 1..8.
    unsigned aSoftButtons[8];
    /// "Loop"/"Restart", "Prev."/"StepL", "Next"/"StepR", "Play", "Erase": left to a host's transport client.
    unsigned aTransport[5];
};

/// The MK1 and MK2 handlers' navigation: Shift opens the menu and, held, turns the soft buttons into the
/// menu's screen buttons; the arrows step sound pages, or templates with Shift; the group buttons select
/// pad pages unless the template hands them to plain MIDI. The model adds its LED feedback.
class FamilyMapHandler : public PadPagesMapHandler
{
public:
    void onConnectionStateChanged(bool connected, bool active) override;
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    bool handleNavigationPoti(unsigned controlIndex, float value) override;

    bool isShiftHeld() const { return m_bShift.load(); }
    MapUpdateThreadBase& getScreenThread() const
    {
        return static_cast<MapUpdateThreadBase&>(getUpdateThread());
    }

protected:
    FamilyMapHandler(const char* typeName, ControllerMap* first, MapUpdateThreadBase* thread,
                     ControllerBase* controller, const tNavigationLayout& layout);

    bool isGroupSwitch(unsigned s) const override;
    /// The first steps of both models' LED feedback. Null when it ends there: no LEDs, a configuration
    /// sync, a disconnection, an absent device, or a template that leaves the transport buttons to the host
    /// while this handler has no focus (their LEDs are then set off and sent at once). Otherwise Shift, the
    /// arrows and, on the screens that fix them (`softFixed`), the soft buttons are set.
    Interfaces::LEDs* beginFeedback(const ControllerMap* map, const tFeedbackLEDs& layout, bool& softFixed,
                                    bool& changed);

    std::uint8_t m_nButtonOff = 10;
    std::uint8_t m_nButtonOn = 63;
    std::uint8_t m_nGroupExisting = 10;
    std::uint8_t m_nGroupCurrent = 63;
    std::uint8_t m_nPadOff = 10;
    std::uint8_t m_nPadOn = 63;
    std::atomic<bool> m_bShift{false};

private:
    /// Both arrow levels: on for a neighbour to step to (always with wrapping), off with fewer than two
    /// templates (with Shift) or sound pages.
    void getArrowLevels(const ControllerMap& map, std::uint8_t& left, std::uint8_t& right) const;
    /// Whether the screen fixes the soft-button LEDs (menu, lists, settings), and then soft button n's.
    static bool getFixedSoftButtonLit(eScreen screen, unsigned n, bool& lit);
    bool softButton(unsigned n, bool pressed);

    const tNavigationLayout m_aLayout;

protected:
    ~FamilyMapHandler() override;
};

} // namespace VX::HWL2::Grovelle::DETAIL
