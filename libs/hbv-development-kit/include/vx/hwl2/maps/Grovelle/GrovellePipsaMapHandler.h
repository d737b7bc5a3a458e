#pragma once

#include "vx/hwl2/GrovellePipsa/MapUpdateThreadBase.h"
#include "vx/hwl2/maps/Grovelle/PadPagesMapHandler.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::GrovellePipsa
{

namespace DETAIL
{

/// Where the two Pipsa models differ in their navigation.
struct tPipsaLayout
{
    unsigned nGroupSwitch;
    /// Takes ENTER's role (and the screenshots).
    unsigned nEnterSwitch;
    /// GROUP's own assignment is not mapped while the pad pages are on.
    bool bGroupSwallowedWithPadPages;
    /// F1..F3 still send their own assignment when the screen used them (unless the navigation modifier
    /// is held); otherwise a soft key the screen used is swallowed.
    bool bSoftKeysMappedAfterScreen;
    /// Releasing a step button refreshes the device.
    bool bStepReleaseRefreshes;
};

/// The navigation of both Pipsa models: SHIFT (switch 0) with the step buttons (17 forward, 18 back)
/// steps templates, without it sound pages; the navigation modifier (19) shows the tab bar, and with it
/// F1, F2 and F3 (23..21) show the templates, mapping and settings screens; ENTER and the dial's push
/// (11) load the highlighted template; GROUP held turns pads 0..7 into pad-page selectors. The LED
/// levels: 228 on, 128 dim, 0 dark.
class PipsaMapHandler : public Grovelle::DETAIL::PadPagesMapHandler
{
public:
    static constexpr std::uint8_t s_nLEDOn = 228;
    static constexpr std::uint8_t s_nLEDDim = 128;
    static constexpr std::uint8_t s_nLEDDark = 0;

    void onConnectionStateChanged(bool connected, bool active) override;
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    bool handleNavigationPoti(unsigned controlIndex, float value) override;
    bool handleNavigationPad(unsigned padIndex, ePadEventType type) override;

    MapUpdateThreadBase& getScreenThread() const
    {
        return static_cast<MapUpdateThreadBase&>(getUpdateThread());
    }
    bool isShiftHeld() const { return m_bShift.load(); }
    bool isGroupHeld() const { return m_bGroup.load(); }
    bool isModifierHeld() const { return m_bModifier.load(); }

protected:
    PipsaMapHandler(const char* typeName, ControllerMap* first, MapUpdateThreadBase* thread,
                    ControllerBase* controller, const tPipsaLayout& layout);

    bool isGroupSwitch(unsigned s) const override { return s == m_aLayout.nGroupSwitch; }
    /// Both models' steps of the LED feedback for the navigation: SHIFT (on `shiftLED`), the step
    /// buttons and the navigation modifier (`stepLEDs` of switches 17, 18, 19) on while held; the soft
    /// keys' LEDs (`softLEDs` of F1..F3) dim off the mapping screen, and ENTER's (`enterLED`) on the
    /// list and settings screens.
    bool showNavigationLEDs(Interfaces::LEDs& leds, unsigned shiftLED, const unsigned (&stepLEDs)[3],
                            const unsigned (&softLEDs)[3], unsigned enterLED) const;

    std::atomic<bool> m_bShift{false};
    std::atomic<bool> m_bGroup{false};
    std::atomic<bool> m_bModifier{false};
    std::atomic<bool> m_bStepBack{false};
    std::atomic<bool> m_bStepForward{false};

private:
    /// `MapHandlerUT`'s navigation at the screen thread's position.
    bool screenPosition(unsigned position, bool pressed);
    void refresh();
    bool step(bool forward, bool pressed);

    const tPipsaLayout m_aLayout;

protected:
    ~PipsaMapHandler() override;
};

} // namespace DETAIL

/// The Pipsa's screen thread: the soft keys keep their MIDI on every screen, and ENTER on the instance
/// list redraws.
class MapUpdateThread : public MapUpdateThreadBase
{
public:
    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;

public:
    int handleSwitch(unsigned position, bool down, int& out) override;
};

/// The Pipsa's mapping engine: GROUP is switch 13 and ENTER 16; the LEDs show every assignment, the
/// navigation, the pads and, while GROUP is held, the pad pages.
class MapHandler : public DETAIL::PipsaMapHandler
{
public:
    MapHandler(ControllerBase* controller, unsigned instance);

    void updateController(const tUpdateData& data) override;
    ControllerMap* createNewItem() override;

private:
    bool showPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool dark) const;

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::GrovellePipsa
