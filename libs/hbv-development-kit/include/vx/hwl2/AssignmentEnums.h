#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// Control types of an assignment.
struct IAssignment
{
    enum eType : std::uint32_t
    {
        eKnob = 0, ///< also faders, LED chains, displays and touch strips presented as knobs
        ePedal = 1,
        eButton = 2,
        eFootswitch = 3,
        eWheel = 4, ///< jog wheels and endless dials
        ePadTrigger = 5,
        ePadPressure = 6,
        eLED = 7,
        eTouchStrip = 8,
        eUnknown = 9, ///< no control type
    };

    /// What the hardware control can show; set by the device models when they build their pages.
    enum eControlFlag : std::uint32_t
    {
        eFlagHasLED = 0x01,          ///< the control has an LED
        eFlagValueLEDs = 0x02,       ///< knob-type assignment driving LEDs that show a value
        eFlagSingleLampChain = 0x04, ///< LED chain of single lamps (always with eFlagValueLEDs)
        eFlagLEDStrip = 0x08,        ///< knob whose LED strip shows its value
        eFlagFader = 0x10,           ///< a fader
        eFlagNoOwnLED = 0x20,        ///< control without an LED of its own
        eFlagTouchNoLED = 0x40,      ///< touch sensor without an LED
        eFlagSevenSegment = 0x80,    ///< seven-segment display (with eFlagValueLEDs)
    };
};

/// MIDI kinds and controller modes.
struct IMidiAssignment
{
    /// Channel-message kinds are the status byte without channel; the Mackie Control kinds are 16 to 20.
    enum eMidiRemoteType : std::uint32_t
    {
        eMackieButton = 16,  ///< note on, channel 1
        eMackieVPot = 17,    ///< control change 16..23, channel 1, relative
        eMackieChannel = 18, ///< pitch bend on channel = number + 1
        eMackieMaster = 19,  ///< pitch bend, channel 9
        eMackieWheel = 20,   ///< control change 60, channel 1, relative
        eNote = 144,
        ePolyPressure = 160,
        eControlChange = 176,
        eProgramChange = 192,
        eChannelPressure = 208,
        ePitchBend = 224,
        eSongPosition = 242,
        eStart = 250,
        eContinue = 251,
        eStop = 252,
    };

    enum eMidiControllerMode : std::uint32_t
    {
        eAbsolute = 0,
        eRelativeTwosComplement = 1, ///< +n is sent as n, -n as 128 - n
        eRelativeOffset = 2,         ///< 64 + n
    };
};

/// Button behaviours and the process-wide default behaviour of new buttons.
struct IButtonAssignment
{
    enum eButtonBehavior : std::uint32_t
    {
        eToggle = 0,
        eTrigger = 1,
        eGate = 2,
        eIncrement = 3,
    };

    enum eButtonReaction : std::uint32_t
    {
        eOnRelease = 0,
        eOnPress = 1,
    };

    /// The behaviour `reset` gives buttons, footswitches and pads on the calling thread (initially toggle).
    /// Device maps change it only through `ButtonDefaultsGuard` while they build pages; being per thread,
    /// templates built at once on several threads never see each other's setting.
    static eButtonBehavior& getDefaultButtonBehaviorInternal()
    {
        thread_local eButtonBehavior s_eDefaultButtonBehavior = eToggle;
        return s_eDefaultButtonBehavior;
    }
};

/// Knob display settings.
struct IKnobAssignment
{
    enum eKnobBipolarDisplay : std::uint8_t
    {
        eUnipolar = 0,
        eBipolar = 1,
    };

    enum eKnobDisplayDirection : std::uint8_t
    {
        eHorizontal = 0,
        eVertical = 1,
    };

    /// The knob kind word: an endless encoder or an absolute control (potentiometer, fader, display).
    enum eKnobKind : std::uint32_t
    {
        eEndless = 0,
        eAbsoluteControl = 1,
    };
};

/// LED settings of LED assignments.
struct ILEDProperties
{
    enum eLEDColorMode : std::uint32_t
    {
        eSingle = 0,
        eDual = 1,
        eHSB = 2,
        eIndexed = 3,
    };

    /// 1 is the colour type of the colour LED children that pages create.
    enum eLEDColorType : std::uint32_t
    {
        eColorType0 = 0,
        eColorType1 = 1,
    };

    /// A number; 0 is the display type whose colour settings are stored.
    enum eLEDDisplayType : std::uint32_t
    {
        eDisplayType0 = 0,
    };
};

/// The default of "LED on if down" for new buttons and pads, per thread like the button behaviour.
struct ILEDControl
{
    /// Initially false; changed by device maps only through `ButtonDefaultsGuard` while they build pages.
    static bool& getDefaultLEDOnIfButtonDown()
    {
        thread_local bool s_bDefaultLEDOnIfButtonDown = false;
        return s_bDefaultLEDOnIfButtonDown;
    }
};

} // namespace VX::HWL2
