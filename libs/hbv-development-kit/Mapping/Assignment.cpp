/*
 * Holds what one control sends and shows: its MIDI type, range and value, plus an array of 32-bit
 * words whose meaning depends on the control type. Buttons, knobs, wheels, strips and LEDs share
 * these words, so an accessor that does not check m_eType makes sense only for the fitting type. A
 * change of control type goes through reset, which writes defaults and then derives the value.
 * setMidiType and assign adjust range, behaviour and value in a fixed order, since later steps
 * read what earlier ones stored. Incoming values enter through setMidiValue or
 * setExternalMidiValue.
 */
#include "vx/hwl2/Assignment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VX::HWL2
{

namespace
{

using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;

// Word places of the type settings.
constexpr std::size_t kButtonBehaviorWord = 0;  // buttons and footswitches: behaviour, reaction, pressed,
constexpr std::size_t kFootswitchInputWord = 4; // LED on if down, footswitch input
// Words 0 and 1 stay free for the thresholds of pad pressure, which shares this layout with pad
// triggers.
constexpr std::size_t kPadBehaviorWord = 2;     // pads: the same four from the third word on
constexpr std::size_t kRangeWord = 0;           // knobs, pedals, touch strips
constexpr std::size_t kKnobKindWord = 1;
constexpr std::size_t kKnobDisplayWord = 2;
constexpr std::size_t kKnobStepsWord = 3;
constexpr std::size_t kKnobFifthWord = 4;
constexpr std::size_t kKnobLEDWord = 5; // low half: LED-on-if-down word, high half: LED pattern
constexpr std::size_t kTouchStripStepsWord = 1;
constexpr std::size_t kTicksModeWord = 0; // wheels
constexpr std::size_t kTicksPerStepWord = 1;
constexpr std::size_t kDeltaTicksWord = 2;
constexpr std::size_t kLEDDisplayTypeWord = 0; // LEDs
constexpr std::size_t kLEDColorTypeWord = 2;
constexpr std::size_t kLEDColorModeWord = 3;
constexpr std::size_t kLEDOnColorWord = 4;
constexpr std::size_t kLEDOffColorWord = 5;
constexpr std::size_t kNoteOnThresholdWord = 0; // pad pressure
constexpr std::size_t kNoteOffThresholdWord = 1;

// Thresholds are kept as the bit pattern of the float in an integer word; memcpy does this without
// breaking the aliasing rules, and bitsFloat brings back exactly the same number.
std::uint32_t floatBits(float f)
{
    std::uint32_t n;
    std::memcpy(&n, &f, sizeof n);
    return n;
}

float bitsFloat(std::uint32_t n)
{
    float f;
    std::memcpy(&f, &n, sizeof f);
    return f;
}

// A threshold or normalised value from outside, limited to 0..1 (a NaN counts as 0).
float limitUnit(float f)
{
    if (!(f > 0.0f))
        return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

bool isMackieKind(IM::eMidiRemoteType type)
{
    // A range test, so it relies on the Mackie kinds standing next to each other in the enum, from
    // eMackieButton to eMackieWheel. A new kind placed between them counts as Mackie too.
    return type >= IM::eMackieButton && type <= IM::eMackieWheel;
}

bool isTransportKind(IM::eMidiRemoteType type)
{
    return type == IM::eSongPosition || type == IM::eStart || type == IM::eContinue || type == IM::eStop;
}

} // namespace

namespace DETAIL
{

// Rounds to the nearest integer, with ties going to the even neighbour: 2.5 gives 2, 3.5 gives 4
// and -2.5 gives -2. Ties therefore do not push a long sum in one direction.
long long roundHalfToEven(double x)
{
    // Values come from sums of device movements; a non-finite or huge one must not reach the integer cast.
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    // Only a NaN differs from itself. It has to leave here, since clamp would pass it on to the
    // cast.
    if (!(x == x))
        return 0;
    x = std::clamp(x, -kLimit, kLimit);
    // floor goes down for negative numbers too, so diff lies in 0..1. For -2.5, fl is -3 and diff
    // 0.5; fmod(-3, 2) is -1, so fl is odd and the result is -3 + 1 = -2.
    const double fl = std::floor(x);
    const double diff = x - fl;
    double r;
    if (diff > 0.5)
        r = fl + 1.0;
    else if (diff < 0.5)
        r = fl;
    else
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
    return static_cast<long long>(r);
}

} // namespace DETAIL

Assignment::Assignment()
{
    reset();
}

Assignment::Assignment(eType type, const std::string& controlID) : m_strControlID(controlID), m_eType(type)
{
    // One reset for the type: every template builds thousands of assignments.
    reset();
}

// Setting the type the control already has keeps all settings; any other type discards the MIDI
// type, range, value and type settings through reset.
void Assignment::setType(eType type)
{
    if (type == m_eType)
        return;
    m_eType = type;
    reset();
}

// Writes the defaults of the current control type into its words, then the MIDI defaults common to
// all types. m_eType must be set before the call. Label, children and display colour stay as they
// are.
void Assignment::reset()
{
    auto& w = m_aTypeSettings;
    const auto defaultBehavior = IB::getDefaultButtonBehaviorInternal();
    const bool defaultLEDOnIfDown = ILEDControl::getDefaultLEDOnIfButtonDown();
    switch (m_eType)
    {
    case IA::eKnob:
    case IA::ePedal:
        w[kRangeWord] = 360;
        w[kKnobDisplayWord] = 0;
        w[kKnobStepsWord] = 20;
        w[kKnobFifthWord] = 0;
        w[kKnobLEDWord] = 0;
        // Only a knob with an LED strip takes over the default for the LED flag; the pattern in
        // the high half stays 0.
        if (m_eType == IA::eKnob && hasControlFlag(IA::eFlagLEDStrip) && defaultLEDOnIfDown)
            w[kKnobLEDWord] = 1;
        break;
    case IA::eWheel:
        w[kTicksModeWord] = 0;
        w[kTicksPerStepWord] = 20;
        w[kDeltaTicksWord] = 0;
        break;
    case IA::eTouchStrip:
    {
        w[kRangeWord] = 360;
        w[kTouchStripStepsWord] = 20;
        tTouchStripSettings ts;
        ts.nWalls = 1;
        ts.nGravity = 13;
        ts.nFriction = 6;
        ts.nSpringStrength = 3;
        ts.nTouchStripSteps = 3;
        ts.nDisplay = 1;
        // Packs the fields into words 2 to 5, next to the range and steps set above. Gravity 13
        // and friction 6, for example, become 0x0006000D in word 3.
        setTouchStripSettings(ts);
        break;
    }
    case IA::eLED:
        w[kLEDDisplayTypeWord] = 0;
        w[kLEDColorTypeWord] = 0;
        w[kLEDColorModeWord] = 0;
        w[kLEDOnColorWord] = 2;
        w[kLEDOffColorWord] = 1;
        break;
    case IA::ePadPressure:
        // Pad pressure has its two thresholds in words 0 and 1 and then needs the same button
        // defaults as the others, hence the fall through.
        w[kNoteOnThresholdWord] = floatBits(0.2f);
        w[kNoteOffThresholdWord] = floatBits(0.1f);
        [[fallthrough]];
    case IA::eButton:
    case IA::eFootswitch:
    case IA::ePadTrigger:
    {
        const std::size_t b = behaviorWord();
        w[b] = defaultBehavior;
        w[b + 1] = IB::eOnPress;
        w[b + 2] = 0; // pressed
        w[b + 3] = defaultLEDOnIfDown ? 1 : 0;
        break;
    }
    default:
        break;
    }

    m_eMidiType = IM::eControlChange;
    m_eControllerMode = IM::eAbsolute;
    m_nChannel = 0;
    m_nMidiID = 1;
    m_nMin = 0;
    m_nDefault = 0;
    m_nMax = 127;
    m_nInc = 1;
    m_nDec = 0;
    m_bWrap = false;
    m_nExternalValue = 0;
    // Comes last and is forced: it computes m_fValue from the type, behaviour and range set above,
    // and without force an old value of 0 would skip that.
    setMidiValue(0, true);
}

void Assignment::setDisplayColorName(eColorName colorName)
{
    // The low half holds a flag in bit 0 and the colour in bits 8 to 15, so colour 5 is stored as
    // 0x0501. The high half belongs to something else and is kept.
    m_nDisplayColor = (m_nDisplayColor & 0xFFFF0000u) | ((std::uint32_t(colorName) & 0xFFu) << 8) | 1u;
}

void Assignment::clearDisplayColor()
{
    m_nDisplayColor &= 0xFFFF0000u;
}

void Assignment::setChannel(unsigned char channel)
{
    // Channels count from 0, so 15 is the last one and a 16 becomes 15.
    m_nChannel = std::min<unsigned char>(channel, 15);
}

// The highest value the MIDI type can carry: 14 bits (16383) for the four listed kinds, 7 bits
// (127) for the rest.
int Assignment::getValueLimit(eMidiRemoteType type)
{
    switch (type)
    {
    case IM::eMackieChannel:
    case IM::eMackieMaster:
    case IM::ePitchBend:
    case IM::eSongPosition:
        return 16383;
    default:
        return 127;
    }
}

// Not the same set as in getValueLimit: the Mackie channel and master have 14-bit values, but
// their increment is limited to 127.
int Assignment::getIncLimit(eMidiRemoteType type)
{
    return type == IM::ePitchBend || type == IM::eSongPosition ? 16383 : 127;
}

// --- type settings ---

bool Assignment::isButtonLike() const
{
    // Pad pressure is left out although it has behaviour words, so code that asks here does not
    // treat it as a button.
    return m_eType == IA::eButton || m_eType == IA::eFootswitch || m_eType == IA::ePadTrigger;
}

// Index of the first of the four button words (behaviour, reaction, pressed, LED on if down), or
// eNoWord for types without them. Test for eNoWord before using the result as an index.
std::size_t Assignment::behaviorWord() const
{
    switch (m_eType)
    {
    case IA::eButton:
    case IA::eFootswitch:
        return kButtonBehaviorWord;
    case IA::ePadTrigger:
    case IA::ePadPressure:
        return kPadBehaviorWord;
    default:
        return eNoWord;
    }
}

std::size_t Assignment::pressedWord() const
{
    const std::size_t b = behaviorWord();
    // eNoWord is passed on as it is; with 2 added, callers would no longer recognise it and would
    // index with it.
    return b == eNoWord ? eNoWord : b + 2;
}

Assignment::eButtonBehavior Assignment::getButtonBehavior() const
{
    const std::size_t b = behaviorWord();
    // Types without button words report eToggle, and the setter ignores them, so callers need no
    // type check.
    return b == eNoWord ? IB::eToggle : eButtonBehavior(m_aTypeSettings[b]);
}

void Assignment::setButtonBehavior(eButtonBehavior behavior)
{
    const std::size_t b = behaviorWord();
    if (b != eNoWord)
        m_aTypeSettings[b] = behavior;
}

Assignment::eButtonReaction Assignment::getButtonReaction() const
{
    const std::size_t b = behaviorWord();
    return b == eNoWord ? IB::eOnPress : eButtonReaction(m_aTypeSettings[b + 1]);
}

void Assignment::setButtonReaction(eButtonReaction reaction)
{
    const std::size_t b = behaviorWord();
    if (b != eNoWord)
        m_aTypeSettings[b + 1] = reaction;
}

bool Assignment::isPressed() const
{
    const std::size_t p = pressedWord();
    return p != eNoWord && m_aTypeSettings[p] != 0;
}

void Assignment::setPressed(bool pressed)
{
    const std::size_t p = pressedWord();
    if (p != eNoWord)
        m_aTypeSettings[p] = pressed ? 1 : 0;
}

bool Assignment::isFootswitchInput() const
{
    // The type check is needed because word 4 of a pad is its pressed state, which would otherwise
    // read as a footswitch input.
    return (m_eType == IA::eButton || m_eType == IA::eFootswitch) &&
           m_aTypeSettings[kFootswitchInputWord] != 0;
}

void Assignment::setFootswitchInput(bool input)
{
    if (m_eType == IA::eButton || m_eType == IA::eFootswitch)
        m_aTypeSettings[kFootswitchInputWord] = input ? 1 : 0;
}

bool Assignment::isKnobWithLEDOnIfDown() const
{
    return m_eType == IA::eKnob &&
           (hasControlFlag(IA::eFlagLEDStrip) ||
            (getKnobKind() == IKnobAssignment::eAbsoluteControl && hasControlFlag(IA::eFlagValueLEDs)));
}

// The flag has two homes: the fourth button word, or bit 0 of the LED word for knobs that can show
// it. All other controls report false.
bool Assignment::getLEDOnIfDown() const
{
    const std::size_t b = behaviorWord();
    if (b != eNoWord)
        return m_aTypeSettings[b + 3] != 0;
    if (isKnobWithLEDOnIfDown())
        return (m_aTypeSettings[kKnobLEDWord] & 1u) != 0;
    return false;
}

void Assignment::setLEDOnIfDown(bool on)
{
    const std::size_t b = behaviorWord();
    // Only bit 0 changes, since the high half of the same word holds the LED pattern: 0x00FF0000
    // becomes 0x00FF0001.
    if (b != eNoWord)
        m_aTypeSettings[b + 3] = on ? 1 : 0;
    else if (isKnobWithLEDOnIfDown())
        m_aTypeSettings[kKnobLEDWord] = (m_aTypeSettings[kKnobLEDWord] & ~1u) | (on ? 1u : 0u);
}

float Assignment::getNoteOnThreshold() const
{
    return m_eType == IA::ePadPressure ? bitsFloat(m_aTypeSettings[kNoteOnThresholdWord]) : 0.0f;
}

void Assignment::setNoteOnThreshold(float threshold)
{
    // Limited to 0..1 before it is stored, so 1.5 is kept as 1. Other types are ignored, because
    // their word 0 means something else.
    if (m_eType == IA::ePadPressure)
        m_aTypeSettings[kNoteOnThresholdWord] = floatBits(limitUnit(threshold));
}

float Assignment::getNoteOffThreshold() const
{
    return m_eType == IA::ePadPressure ? bitsFloat(m_aTypeSettings[kNoteOffThresholdWord]) : 0.0f;
}

void Assignment::setNoteOffThreshold(float threshold)
{
    if (m_eType == IA::ePadPressure)
        m_aTypeSettings[kNoteOffThresholdWord] = floatBits(limitUnit(threshold));
}

// Reads word 0 without a type check, so call it only for knobs, pedals and touch strips; in a
// button this word is the behaviour. setRange stores any number, and only assign limits it.
int Assignment::getRange() const
{
    return static_cast<std::int32_t>(m_aTypeSettings[kRangeWord]);
}

void Assignment::setRange(int degrees)
{
    m_aTypeSettings[kRangeWord] = static_cast<std::uint32_t>(degrees);
}

unsigned Assignment::getSteps() const
{
    // A touch strip keeps its steps in word 1, which in a knob is the knob kind; knobs and pedals
    // use word 3.
    return m_eType == IA::eTouchStrip ? m_aTypeSettings[kTouchStripStepsWord]
                                      : m_aTypeSettings[kKnobStepsWord];
}

void Assignment::setSteps(unsigned steps)
{
    m_aTypeSettings[m_eType == IA::eTouchStrip ? kTouchStripStepsWord : kKnobStepsWord] = steps;
}

IKnobAssignment::eKnobKind Assignment::getKnobKind() const
{
    return IKnobAssignment::eKnobKind(m_aTypeSettings[kKnobKindWord]);
}

void Assignment::setKnobKind(IKnobAssignment::eKnobKind kind)
{
    m_aTypeSettings[kKnobKindWord] = kind;
}

// Word 2 of a knob holds two settings, the bipolar display in the low byte and the direction in
// the next. Each setter clears just its own byte, so display 2 with direction 1 is stored as
// 0x0102.
IKnobAssignment::eKnobBipolarDisplay Assignment::getBipolarDisplay() const
{
    return IKnobAssignment::eKnobBipolarDisplay(m_aTypeSettings[kKnobDisplayWord] & 0xFFu);
}

void Assignment::setBipolarDisplay(IKnobAssignment::eKnobBipolarDisplay display)
{
    m_aTypeSettings[kKnobDisplayWord] = (m_aTypeSettings[kKnobDisplayWord] & ~0xFFu) | display;
}

IKnobAssignment::eKnobDisplayDirection Assignment::getDisplayDirection() const
{
    return IKnobAssignment::eKnobDisplayDirection((m_aTypeSettings[kKnobDisplayWord] >> 8) & 0xFFu);
}

void Assignment::setDisplayDirection(IKnobAssignment::eKnobDisplayDirection direction)
{
    m_aTypeSettings[kKnobDisplayWord] =
        (m_aTypeSettings[kKnobDisplayWord] & ~0xFF00u) | (std::uint32_t(direction) << 8);
}

std::uint32_t Assignment::getLastTouchPosition() const
{
    return m_aTypeSettings[kKnobFifthWord];
}

void Assignment::setLastTouchPosition(std::uint32_t position)
{
    m_aTypeSettings[kKnobFifthWord] = position;
}

// Reads one 16-bit half of a settings word; setHalf replaces one half and leaves the other
// untouched. The LED pattern relies on that, as it shares its word with the LED flag.
std::uint16_t Assignment::getHalf(std::size_t word, bool high) const
{
    return std::uint16_t(high ? m_aTypeSettings[word] >> 16 : m_aTypeSettings[word] & 0xFFFFu);
}

void Assignment::setHalf(std::size_t word, bool high, std::uint16_t value)
{
    std::uint32_t& w = m_aTypeSettings[word];
    w = high ? (w & 0x0000FFFFu) | (std::uint32_t(value) << 16) : (w & 0xFFFF0000u) | value;
}

std::uint16_t Assignment::getLEDPattern() const
{
    return getHalf(kKnobLEDWord, true);
}

void Assignment::setLEDPattern(std::uint16_t pattern)
{
    setHalf(kKnobLEDWord, true, pattern);
}

bool Assignment::getTicksMode() const
{
    return m_aTypeSettings[kTicksModeWord] != 0;
}

void Assignment::setTicksMode(bool ticks)
{
    m_aTypeSettings[kTicksModeWord] = ticks ? 1 : 0;
}

unsigned Assignment::getTicksPerStep() const
{
    return m_aTypeSettings[kTicksPerStepWord];
}

void Assignment::setTicksPerStep(unsigned ticks)
{
    m_aTypeSettings[kTicksPerStepWord] = ticks;
}

int Assignment::getDeltaTicks() const
{
    // The count is signed although the word is not: -3 is stored as 0xFFFFFFFD and read back as
    // -3.
    return static_cast<std::int32_t>(m_aTypeSettings[kDeltaTicksWord]);
}

void Assignment::setDeltaTicks(int ticks)
{
    m_aTypeSettings[kDeltaTicksWord] = static_cast<std::uint32_t>(ticks);
}

ILEDProperties::eLEDDisplayType Assignment::getLEDDisplayType() const
{
    return ILEDProperties::eLEDDisplayType(m_aTypeSettings[kLEDDisplayTypeWord]);
}

void Assignment::setLEDDisplayType(ILEDProperties::eLEDDisplayType type)
{
    m_aTypeSettings[kLEDDisplayTypeWord] = type;
}

ILEDProperties::eLEDColorType Assignment::getLEDColorType() const
{
    return ILEDProperties::eLEDColorType(m_aTypeSettings[kLEDColorTypeWord]);
}

void Assignment::setLEDColorType(ILEDProperties::eLEDColorType type)
{
    m_aTypeSettings[kLEDColorTypeWord] = type;
}

ILEDProperties::eLEDColorMode Assignment::getLEDColorMode() const
{
    return ILEDProperties::eLEDColorMode(m_aTypeSettings[kLEDColorModeWord]);
}

void Assignment::setLEDColorMode(ILEDProperties::eLEDColorMode mode)
{
    m_aTypeSettings[kLEDColorModeWord] = mode;
}

unsigned Assignment::getLEDOnColorIndex() const
{
    return m_aTypeSettings[kLEDOnColorWord];
}

void Assignment::setLEDOnColorIndex(unsigned index)
{
    m_aTypeSettings[kLEDOnColorWord] = index;
}

unsigned Assignment::getLEDOffColorIndex() const
{
    return m_aTypeSettings[kLEDOffColorWord];
}

void Assignment::setLEDOffColorIndex(unsigned index)
{
    m_aTypeSettings[kLEDOffColorWord] = index;
}

// Unpacks words 2 to 5, two 16-bit fields to a word, except that the top half of word 5 holds two
// single bytes. It must mirror setTouchStripSettings field by field.
Assignment::tTouchStripSettings Assignment::getTouchStripSettings() const
{
    tTouchStripSettings ts;
    ts.nMode = getHalf(2, false);
    ts.nWalls = getHalf(2, true);
    ts.nGravity = getHalf(3, false);
    ts.nFriction = getHalf(3, true);
    ts.nSpringStrength = getHalf(4, false);
    ts.nLEDMode = getHalf(4, true);
    ts.nTouchStripSteps = getHalf(5, false);
    ts.nDisplay = std::uint8_t(m_aTypeSettings[5] >> 16);
    ts.nRelative = std::uint8_t(m_aTypeSettings[5] >> 24);
    return ts;
}

void Assignment::setTouchStripSettings(const tTouchStripSettings& ts)
{
    m_aTypeSettings[2] = ts.nMode | (std::uint32_t(ts.nWalls) << 16);
    m_aTypeSettings[3] = ts.nGravity | (std::uint32_t(ts.nFriction) << 16);
    m_aTypeSettings[4] = ts.nSpringStrength | (std::uint32_t(ts.nLEDMode) << 16);
    m_aTypeSettings[5] =
        ts.nTouchStripSteps | (std::uint32_t(ts.nDisplay) << 16) | (std::uint32_t(ts.nRelative) << 24);
}

// --- derived properties ---

bool Assignment::usesExternalValue() const
{
    // Tells whether m_nExternalValue is in use for this control. A Mackie type decides it for
    // every control type; otherwise only triggers, gates and knobs with suitable LEDs use it.
    // checkExternalValue clears the value for all others.
    if (isMackieKind(m_eMidiType))
        return true;
    if (isButtonLike())
    {
        const auto b = getButtonBehavior();
        return b == IB::eTrigger || b == IB::eGate;
    }
    if (m_eType == IA::eKnob)
        return hasControlFlag(IA::eFlagLEDStrip) ||
               (getKnobKind() == IKnobAssignment::eAbsoluteControl && hasControlFlag(IA::eFlagValueLEDs));
    return false;
}

bool Assignment::ownValueShown() const
{
    // Toggle and increment controls always show their own value; other behaviours do so only with
    // the LED flag set.
    auto test = [](std::uint32_t behavior, std::uint32_t ledOnIfDown)
    { return behavior == IB::eToggle || behavior == IB::eIncrement || ledOnIfDown != 0; };
    if (m_eType == IA::eButton || m_eType == IA::eFootswitch)
        return test(m_aTypeSettings[kButtonBehaviorWord], m_aTypeSettings[kButtonBehaviorWord + 3]);
    // Controls with an LED but no LED of their own (loop encoder pushes and touches) keep button
    // settings in their third and fourth words.
    if (hasControlFlag(IA::eFlagHasLED) && hasControlFlag(IA::eFlagNoOwnLED))
        return test(m_aTypeSettings[2], m_aTypeSettings[3]);
    if (m_eType == IA::ePadTrigger)
        return test(m_aTypeSettings[kPadBehaviorWord], m_aTypeSettings[kPadBehaviorWord + 3]);
    if (m_eType == IA::ePadPressure)
        return true;
    if (isKnobWithLEDOnIfDown())
        return getLEDOnIfDown();
    return false;
}

bool Assignment::hasLEDSettings() const
{
    // Transport and Mackie types have no LED settings on any control, so this test goes ahead of
    // the flag tests.
    if (isTransportKind(m_eMidiType) || isMackieKind(m_eMidiType))
        return false;
    if (!hasControlFlag(IA::eFlagNoOwnLED | IA::eFlagTouchNoLED) &&
        (m_eType == IA::ePadTrigger ||
         (m_eType == IA::eButton && m_aTypeSettings[kFootswitchInputWord] == 0)))
        return true;
    if (hasControlFlag(IA::eFlagHasLED) || m_eType == IA::ePadPressure)
        return true;
    return (m_eType == IA::eKnob || m_eType == IA::ePedal) &&
           hasControlFlag(IA::eFlagValueLEDs | IA::eFlagSingleLampChain);
}

bool Assignment::hasLEDControlMode() const
{
    // Narrows hasLEDSettings: a button-like control also has to be a trigger or a gate, and a
    // strip counts only in absolute mode.
    if (!hasLEDSettings())
        return false;
    if (isButtonLike())
    {
        const auto b = getButtonBehavior();
        return b == IB::eTrigger || b == IB::eGate;
    }
    const bool stripShowsValue =
        m_eControllerMode == IM::eAbsolute &&
        (m_eType == IA::eTouchStrip || (m_eType == IA::eKnob && hasControlFlag(IA::eFlagLEDStrip))) &&
        hasControlFlag(IA::eFlagHasLED);
    const bool valueLEDs = (m_eType == IA::eKnob || m_eType == IA::ePedal) &&
                           hasControlFlag(IA::eFlagValueLEDs | IA::eFlagSingleLampChain);
    return stripShowsValue || valueLEDs;
}

// True for controls whose LEDs must not follow the control's own messages; onOtherOwnMessageEcho
// then drops the echo.
bool Assignment::wantsFeedbackOnly() const
{
    if (m_eType == IA::eLED)
        return getLEDDisplayType() == 0 &&
               (getLEDColorMode() == ILEDProperties::eHSB || getLEDColorMode() == ILEDProperties::eIndexed);
    if (m_eType == IA::eKnob)
        return (hasControlFlag(IA::eFlagValueLEDs) && !hasControlFlag(IA::eFlagLEDStrip) &&
                getKnobKind() != IKnobAssignment::eAbsoluteControl) ||
               (hasControlFlag(IA::eFlagValueLEDs | IA::eFlagLEDStrip) && !getLEDOnIfDown());
    return false;
}

// --- values ---

bool Assignment::setMidiValue(int v, bool force)
{
    // An unchanged value ends here unless forced. Callers force when behaviour or range has
    // changed and m_fValue must be computed afresh from the same number.
    if (!force && v == m_nMidiValue)
        return false;
    m_nMidiValue = v;

    bool scaleIt = false;
    switch (m_eType)
    {
    case IA::eWheel:
        // A new value makes the ticks counted so far meaningless, so the wheel starts again from
        // 0.
        setDeltaTicks(0);
        scaleIt = true;
        break;
    case IA::eKnob:
    case IA::ePedal:
    case IA::eLED:
    case IA::eTouchStrip:
        scaleIt = true;
        break;
    case IA::ePadPressure:
        // An unforced value is remembered in m_nMidiValue, but m_fValue stays as it is and the
        // caller is told of no change.
        if (!force)
            return false;
        scaleIt = true;
        break;
    case IA::eButton:
    case IA::eFootswitch:
    case IA::ePadTrigger:
    {
        const auto behavior = getButtonBehavior();
        // An increment button steps through its range, so its value is scaled like a knob's. A pad
        // trigger with that behaviour goes on to the on/off decision below.
        if (behavior == IB::eIncrement && m_eType != IA::ePadTrigger)
        {
            scaleIt = true;
            break;
        }
        // A trigger takes note of the number but keeps m_fValue, so an incoming message does not
        // switch it on or off.
        if (behavior == IB::eTrigger && !force)
            return true;
        // Notes are on for any value above 0. Other types switch at the middle of the range: with
        // 0..127, 63 is on and 62 is off. With a reversed range of 127..0, 63 and below are on. An
        // empty range is always off.
        bool on;
        if (m_eMidiType == IM::eNote)
            on = v > 0;
        else if (m_nMax > m_nMin)
            on = v >= m_nMin + (m_nMax - m_nMin) / 2;
        else if (m_nMax < m_nMin)
            on = v <= m_nMax + (m_nMin - m_nMax) / 2;
        else
            on = false;
        m_fValue = on ? 1.0f : 0.0f;
        return true;
    }
    default:
        return false;
    }

    if (scaleIt)
        m_fValue = unitOfMidiValue(v, m_nMin, m_nMax);
    return true;
}

bool Assignment::onOtherOwnMessageEcho(int value)
{
    // The order matters: setMidiValue must not run at all for a control that wants only feedback,
    // as it would already store the value.
    return !wantsFeedbackOnly() && setMidiValue(value, false);
}

bool Assignment::setExternalMidiValue(int v)
{
    switch (m_eMidiType)
    {
    case IM::eMackieButton:
    {
        // Every value but 0 becomes 127 before the comparison, so 1 followed by 100 is not a
        // change.
        const int e = v != 0 ? 127 : 0;
        if (e == m_nExternalValue)
            return false;
        m_fValue = v != 0 ? 1.0f : 0.0f;
        m_nMidiValue = e;
        m_nExternalValue = e;
        return true;
    }
    case IM::eMackieChannel:
    case IM::eMackieMaster:
        if (v == m_nExternalValue)
            return false;
        // A channel or master fader takes the outside value as its own too, scaled from 14 bits:
        // 16383 gives 1.0.
        m_nMidiValue = m_nExternalValue = v;
        m_fValue = limitUnit(float(v) / 16383.0f);
        return true;
    case IM::eMackieWheel:
        return false;
    case IM::eMackieVPot:
        // From here on only m_nExternalValue changes; the control's own value stays as it was.
        break;
    default:
        if (!usesExternalValue())
            return false;
        break;
    }
    if (v == m_nExternalValue)
        return false;
    m_nExternalValue = v;
    return true;
}

// Brings the external value in line with the current type and behaviour. Call it after either has
// changed, since both decide whether the value is used.
void Assignment::checkExternalValue()
{
    if (usesExternalValue())
    {
        if (m_eMidiType == IM::eMackieButton && m_nExternalValue != 0)
        {
            m_nExternalValue = 127;
            m_fValue = 1.0f;
            m_nMidiValue = 127;
        }
    }
    else
    {
        m_nExternalValue = 0;
    }
}

// Uses the limits of the current m_eMidiType, so the type has to be stored first.
void Assignment::limitRanges()
{
    const int limit = getValueLimit(m_eMidiType);
    const int incLimit = getIncLimit(m_eMidiType);
    m_nMin = std::clamp(m_nMin, 0, limit);
    m_nMax = std::clamp(m_nMax, 0, limit);
    m_nDefault = std::clamp(m_nDefault, 0, limit);
    m_nInc = std::clamp(m_nInc, -incLimit, incLimit);
}

void Assignment::setMidiType(eMidiRemoteType type)
{
    if (type == m_eMidiType)
        return;

    // Undoes what the old type left behind. A pitch bend minimum of 8192 goes back to 0 here;
    // limitRanges alone would make it 127 and leave the empty range 127..127.
    switch (m_eMidiType)
    {
    case IM::eStart:
    case IM::eContinue:
        m_nMidiValue = 0;
        break;
    case IM::eStop:
        m_nMidiValue = 127;
        break;
    case IM::ePitchBend:
        m_nMin = 0;
        m_nDefault = 0;
        break;
    default:
        break;
    }

    if (type == IM::eSongPosition)
    {
        m_nMin = 0;
        m_nDefault = 0;
        m_nMax = 16383;
        m_fValue = 0.0f;
    }
    else
    {
        if (type == IM::ePitchBend)
        {
            m_nMax = 16383;
            m_fValue = 0.0f;
            m_nDefault = 8192;
            // Pitch bend rests at its centre, 8192. A knob that is not a fader covers the whole
            // range from 0, while other controls start at the centre and only go up.
            m_nMin = (m_eType == IA::eKnob && !hasControlFlag(IA::eFlagFader)) ? 0 : 8192;
        }
        if (type == IM::eMackieButton || type == IM::eMackieChannel)
            m_nMidiID = 0;
        else if (type == IM::eMackieVPot)
            m_nMidiID = 16;
    }
    m_eMidiType = type;
    m_bWrap = false;

    // A maximum of 16383 left from pitch bend becomes 127 here when the new type has 7 bits.
    limitRanges();
    checkExternalValue();

    if (isButtonLike())
    {
        auto behavior = getButtonBehavior();
        switch (type)
        {
        case IM::eStart:
        case IM::eContinue:
        case IM::eStop:
        case IM::eMackieButton:
            // The behaviour is set first because setMidiValue reads it, and checkExternalValue
            // runs again because a change between toggle and gate alters whether the external
            // value is used.
            setButtonBehavior(type == IM::eMackieButton ? IB::eGate : IB::eTrigger);
            setMidiValue(m_nDefault, true);
            checkExternalValue();
            setLEDOnIfDown(false);
            break;
        case IM::ePitchBend:
            if (behavior == IB::eIncrement)
                setButtonBehavior(IB::eToggle);
            setMidiValue(m_nDefault, true);
            checkExternalValue();
            break;
        case IM::eNote:
            // Notes do not keep trigger or increment; both become a gate, while a toggle stays a
            // toggle.
            if (behavior == IB::eTrigger || behavior == IB::eIncrement)
                setButtonBehavior(IB::eGate);
            setMidiValue(m_nDefault, true);
            checkExternalValue();
            break;
        default:
            break;
        }
    }

    // The label goes with the old type, so a caller that wants to keep one must set it after this
    // call, as assign does.
    m_strLabel.clear();
    for (Assignment* child : m_vecChildren)
        child->setMidiType(type);
}

void Assignment::setMidiControllerMode(eMidiControllerMode mode)
{
    // Absolute mode is only stored. Any other mode also resets the values and, where the type has
    // LED settings, the LED flag.
    m_eControllerMode = mode;
    if (mode == IM::eAbsolute)
        return;
    setMidiValue(m_nDefault, true);

    if (usesExternalValue())
    {
        switch (m_eMidiType)
        {
        case IM::eMackieButton:
        case IM::eMackieChannel:
        case IM::eMackieMaster:
            if (m_nExternalValue != 0)
            {
                m_fValue = 0.0f;
                m_nMidiValue = 0;
                m_nExternalValue = 0;
            }
            if (m_eMidiType == IM::eMackieButton)
                return;
            break;
        case IM::eMackieVPot:
            m_nExternalValue = 0;
            return;
        case IM::eMackieWheel:
            return;
        default:
            m_nExternalValue = 0;
            break;
        }
    }
    else
    {
        setMidiValue(0, false);
    }

    // Mackie channel and master faders leave here with their values cleared; the other Mackie
    // kinds have returned above.
    if (isTransportKind(m_eMidiType) || isMackieKind(m_eMidiType))
        return;
    // A relative control cannot show its value: its LED follows the press instead.
    if (hasLEDSettings())
        setLEDOnIfDown(true);
}

void Assignment::setMidiID(unsigned char id)
{
    // Two limits apply: first 0..127, then the narrower range of the Mackie types. Children
    // receive the limited ID and limit it again by their own type.
    m_nMidiID = id > 127 ? 127 : id;
    boundMidiID(false);
    for (Assignment* child : m_vecChildren)
        child->setMidiID(m_nMidiID);
}

void Assignment::boundMidiID(bool reset)
{
    switch (m_eMidiType)
    {
    case IM::eMackieChannel:
        m_nMidiID = reset ? 0 : std::min<std::uint8_t>(m_nMidiID, 7);
        break;
    case IM::eMackieVPot:
        // VPots use the IDs 16 to 23, so 5 becomes 16 and 40 becomes 23. With reset the ID goes to
        // the first of the range.
        m_nMidiID = reset ? 16 : std::clamp<std::uint8_t>(m_nMidiID, 16, 23);
        break;
    case IM::eMackieButton:
        m_nMidiID = reset ? 0 : std::min<std::uint8_t>(m_nMidiID, 103);
        break;
    default:
        break;
    }
}

// Copies the settings of src into this control. Without withType the control keeps its own type,
// and the words are moved from the source's layout to this one. Every number is limited again on
// the way.
void Assignment::assign(const Assignment& src, bool withType)
{
    if (withType && src.m_eType != m_eType)
    {
        m_eType = src.m_eType;
        reset();
    }
    m_bEnabled = src.m_bEnabled;
    // The pointers are copied, not the children, so both assignments then refer to the same
    // objects, and the setMidiType and setMidiID calls below reach them.
    if (&src != this)
        m_vecChildren = src.m_vecChildren;

    if (src.hasDisplayColor())
        m_nDisplayColor = (m_nDisplayColor & 0xFFFF0000u) | (src.m_nDisplayColor & 0x0000FF01u);
    else
        clearDisplayColor();

    // Has to precede the label, ID, range and wrap: it clears the label and wrap and may preset
    // the ID and range, which would overwrite copied values.
    setMidiType(src.m_eMidiType);
    m_strLabel = src.m_strLabel;
    setChannel(src.m_nChannel);
    setMidiID(src.m_nMidiID);
    setMidiControllerMode(src.m_eControllerMode);

    const int limit = getValueLimit(m_eMidiType);
    const int incLimit = getIncLimit(m_eMidiType);
    m_nMin = std::clamp(src.m_nMin, 0, limit);
    m_nMax = std::clamp(src.m_nMax, 0, limit);
    m_nDefault = std::clamp(src.m_nDefault, 0, limit);
    m_nInc = std::clamp(src.m_nInc, -incLimit, incLimit);
    m_nDec = src.m_nDec;
    m_bWrap = src.m_bWrap;

    // Copies of the source's words: behaviour, reaction and steps come from the place where the source's
    // own type keeps them, everything else from the same word.
    const auto s = src.m_aTypeSettings;
    auto& w = m_aTypeSettings;
    // Keeps the range within 30 to 3600. The comparison is signed, so -90 becomes 30 and not 3600.
    // It also catches sources whose word 0 is no range at all, such as a button's behaviour.
    auto limitRange = [](std::uint32_t word)
    { return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(word), 30, 3600)); };
    switch (m_eType)
    {
    case IA::eWheel:
        w[kTicksModeWord] = s[kTicksModeWord];
        w[kTicksPerStepWord] = s[kTicksPerStepWord];
        break;
    case IA::eKnob:
    case IA::ePedal:
        w[kRangeWord] = limitRange(s[kRangeWord]);
        w[kKnobKindWord] = s[kKnobKindWord];
        w[kKnobDisplayWord] = s[kKnobDisplayWord];
        w[kKnobStepsWord] = src.m_eType == IA::eTouchStrip ? s[kTouchStripStepsWord] : s[kKnobStepsWord];
        w[kKnobFifthWord] = s[kKnobFifthWord];
        w[kKnobLEDWord] = s[kKnobLEDWord];
        break;
    case IA::eTouchStrip:
        w[kRangeWord] = limitRange(s[kRangeWord]);
        w[kTouchStripStepsWord] =
            src.m_eType == IA::eTouchStrip ? s[kTouchStripStepsWord] : s[kKnobStepsWord];
        for (std::size_t i = 2; i < kTypeSettingsWords; ++i)
            w[i] = s[i];
        break;
    case IA::eLED:
        w[kLEDDisplayTypeWord] = s[kLEDDisplayTypeWord];
        // A colour type above 1 or a colour mode above 3 falls back to 0, which also covers words
        // left by a source of another type.
        w[kLEDColorTypeWord] = s[kLEDColorTypeWord] > 1 ? 0 : s[kLEDColorTypeWord];
        w[kLEDColorModeWord] = s[kLEDColorModeWord] > 3 ? 0 : s[kLEDColorModeWord];
        w[kLEDOnColorWord] = s[kLEDOnColorWord];
        w[kLEDOffColorWord] = s[kLEDOffColorWord];
        break;
    case IA::ePadPressure:
        w[kNoteOnThresholdWord] = floatBits(limitUnit(bitsFloat(s[kNoteOnThresholdWord])));
        w[kNoteOffThresholdWord] = floatBits(limitUnit(bitsFloat(s[kNoteOffThresholdWord])));
        [[fallthrough]];
    case IA::eButton:
    case IA::eFootswitch:
    case IA::ePadTrigger:
    {
        const std::size_t b = behaviorWord();
        // Finds the source's own button words: from a pad trigger to a button, s[2] goes to w[0]
        // and s[3] to w[1]. A source without button words is read at this control's place.
        const std::size_t sb = src.behaviorWord() == eNoWord ? b : src.behaviorWord();
        w[b] = s[sb];
        // Follows the copied behaviour, which decides how the default turns into m_fValue.
        setMidiValue(m_nDefault, true);
        checkExternalValue();
        w[b + 1] = s[sb + 1];
        // Takes what the source shows, not its raw flag: a toggle source with the flag at 0 still
        // gives 1.
        w[b + 3] = src.ownValueShown() ? 1 : 0;
        w[b + 2] = 0;
        break;
    }
    default:
        break;
    }
}

// Copies the three values as they are, with no scaling or limits, so both sides should have the
// same type and range. For a wheel, src must be a wheel too, since word 2 means something else in
// other types.
void Assignment::assignValues(const Assignment& src)
{
    m_fValue = src.m_fValue;
    m_nMidiValue = src.m_nMidiValue;
    m_nExternalValue = src.m_nExternalValue;
    if (m_eType == IA::eWheel)
        m_aTypeSettings[kDeltaTicksWord] = src.m_aTypeSettings[kDeltaTicksWord];
}

} // namespace VX::HWL2
