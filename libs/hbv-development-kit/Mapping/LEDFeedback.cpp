/*
 * Turns assignment values into LED levels, colours, digits and meter levels. Buttons get a colour
 * and state from getColorForAssignment, while knobs go through findValueLEDs to locate the first
 * LED of a chain or ring and then showValueOnLEDs to draw a bar, dot, centred bar or dot over bar.
 * Touch strips are drawn separately, because they combine two LED rows with two level meters.
 * Drawing functions return whether an output changed, so their writes are combined without
 * short-circuiting: stopping at the first change would leave later LEDs stale.
 */
#include "vx/hwl2/LEDFeedback.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/LEDs.h"
#include "vx/hwl2/Interfaces/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2
{

// Indexed by state: entry 0 for a disabled button or a missing page, entry 1 for an enabled button
// that is off or a page that is not current, entry 2 for a button that is on or the current page.
const std::uint8_t s_ledLevelConstants[3] = {0x00, 0x80, 0xE4};

namespace LEDFeedback
{
namespace
{

constexpr LEDColor kWhite = 31;
constexpr std::uint8_t kLit = 0xE4;

std::uint8_t levelByte(bool on)
{
    return on ? kLit : std::uint8_t(0);
}

int floorHalfUp(double x)
{
    // Halves go up, so 5.5 becomes 6 and 5.4 becomes 5. Bar ends and dot positions rely on this
    // rounding.
    return int(std::floor(x + 0.5));
}

/// The level the assignment shows: its own normalised value, or the host's value of 0..127.
float levelOf(const Assignment& a)
{
    // The host's value is scaled by the full 127 here, unlike externalPosition, which scales it to
    // the assignment's own minimum and maximum.
    return a.ownValueShown() ? a.getValue() : float(a.getExternalMidiValue()) / 127.0f;
}

/// An LED of a chain or ring: one part, or the same position of the second part, walked together.
struct LEDWalk
{
    LEDInfo m_aInfo;
    bool m_bValid = false;
};

bool turnOff(Interfaces::LEDs& leds, const LEDInfo& info)
{
    // An RGB LED is dark only when all three bytes are 0.
    if (info.colorType == LEDInfo::eColorTypeRGB)
        return leds.setLEDColor(info.index, 0, 0);
    return leds.setLEDLevelByte(info.index, 0);
}

bool turnOn(Interfaces::LEDs& leds, const LEDInfo& info, LEDColor onColor)
{
    // Every colour type except level takes onColor with state 2. A level LED has no colour to set,
    // so onColor is ignored and it goes to full relative level.
    if (info.colorType != LEDInfo::eColorTypeLevel)
        return leds.setLEDColor(info.index, onColor, 2);
    return leds.setLEDLevelRelative(info.index, 1.0f);
}

bool turnFull(Interfaces::LEDs& leds, const LEDInfo& info)
{
    return leds.setLEDLevelRelative(info.index, 1.0f);
}

// Both writes are always made (arguments are evaluated before the call, where `||` would skip the second
// write once the first changed an LED); true when either changed one.
bool eitherChanged(bool first, bool second)
{
    return first || second;
}

// The walk is taken by value, so the caller's copy still stands at the first LED afterwards. An
// invalid walk writes nothing and returns false, which lets callers pass an absent second part.
bool allOff(Interfaces::LEDs& leds, LEDWalk part)
{
    bool changed = false;
    while (part.m_bValid)
    {
        changed |= turnOff(leds, part.m_aInfo);
        part.m_bValid = leds.getNextCompoundLED(part.m_aInfo);
    }
    return changed;
}

/// Applies what a walk should show at position k and advances it.
template <class Fn>
bool walkParts(Interfaces::LEDs& leds, LEDWalk first, LEDWalk second, int n, Fn show)
{
    bool changed = false;
    // Stops after n positions or when the first part runs out, whichever comes first. The second
    // part advances in step, and once it ends show receives null for it, so each callback has to
    // test that pointer.
    for (int k = 0; k < n && first.m_bValid; ++k)
    {
        changed |= show(k, first.m_aInfo, second.m_bValid ? &second.m_aInfo : nullptr);
        first.m_bValid = leds.getNextCompoundLED(first.m_aInfo);
        if (second.m_bValid)
            second.m_bValid = leds.getNextCompoundLED(second.m_aInfo);
    }
    return changed;
}

bool animateValueLEDs(const Assignment* a, Interfaces::LEDs* leds, std::uint32_t ledIndex, bool reverse,
                      bool ring)
{
    // Only knobs have a value to draw on a chain or ring; other types return false and leave the
    // LEDs as they are.
    if (a == nullptr || leds == nullptr || a->getType() != IAssignment::eKnob)
        return false;
    // A ring needs eFlagValueLEDs. For a chain, eFlagLEDStrip is tested first and selects the
    // touch-strip control type, so a knob with both flags uses the strip.
    ControlType type = eControlTypePoti;
    if (ring)
    {
        if (!a->hasControlFlag(IAssignment::eFlagValueLEDs))
            return false;
        type = eControlTypeRing;
    }
    else if (a->hasControlFlag(IAssignment::eFlagLEDStrip))
        type = eControlTypeTouchStrip;
    else if (!a->hasControlFlag(IAssignment::eFlagValueLEDs))
        return false;

    LEDInfo first;
    if (!findValueLEDs(*leds, type, ledIndex, ring ? LEDInfo::eGroupRing : LEDInfo::eGroupChain, first))
        return false;
    return showValueOnLEDs(*a, *leds, first, reverse);
}

/// One row of touch-strip LEDs: its start and the distance between its LEDs.
struct StripRow
{
    std::uint32_t m_nStart = 0;
    std::uint32_t m_nStride = 1;

    // With start 10 and stride 2, k = 0, 1, 2 gives LEDs 10, 12, 14.
    std::uint32_t led(int k) const { return m_nStart + std::uint32_t(k) * m_nStride; }
};

bool setMeter(Interfaces::LevelMeter* meter, std::uint32_t index, float level, bool peak)
{
    // A missing meter counts as unchanged, so callers need no null test of their own.
    return meter != nullptr && meter->setLevelMeter(index, level, peak);
}

} // namespace

// Indexes 0 to 15 shift up by one to 1 to 16, which leaves colour 0 to be reached through index
// 16. Indexes 17 and 18 give 30 and 31, and from 19 the shift by one applies again.
LEDColor mapColorIndex(unsigned index)
{
    switch (index)
    {
    case 16:
        return 0;
    case 17:
        return 30;
    case 18:
        return 31;
    default:
        return LEDColor(index + 1);
    }
}

float externalPosition(const Assignment& a)
{
    const float e = float(a.getExternalMidiValue());
    const float lo = float(a.getMin());
    const float hi = float(a.getMax());
    // The middle is used when minimum and maximum are equal, which also avoids a division by zero.
    float p = 0.5f;
    // Position is measured from the smaller limit, even when the limits are swapped. A value of 60
    // gives 0.5 for limits 20 and 100 as well as for 100 and 20; values outside the limits are
    // clamped to 0 or 1.
    if (hi > lo)
        p = (e - lo) / (hi - lo);
    else if (lo > hi)
        p = (e - hi) / (lo - hi);
    return std::clamp(p, 0.0f, 1.0f);
}

// Fills either color and state or hsb, and returns true on every path. Callers must test
// hsb.m_bValid first, because color and state are not written when it is true.
bool getColorForAssignment(const Assignment* a, LEDColor& color, LEDState& state, HSBInfo& hsb,
                           const Assignment* fallback)
{
    hsb.m_bValid = false;
    if (a == nullptr || a->getChildren().empty() || a->getChildren().front() == nullptr)
    {
        color = kWhite;
        state = 0;
        return true;
    }
    // The fallback stands in only while the assignment is disabled. It supplies the on/off state
    // and the host value, but the colours are still read from the children of a.
    const Assignment* source = (fallback != nullptr && !a->isEnabled()) ? fallback : a;
    if (!source->isEnabled())
    {
        color = 0;
        state = 0;
        return true;
    }
    const Assignment& child = *a->getChildren().front();
    std::uint32_t mode = child.getLEDColorMode();
    // A mode above eIndexed is treated as single colour; without this it would land in the default
    // branch and be decoded as an indexed value.
    if (mode > ILEDProperties::eIndexed)
        mode = ILEDProperties::eSingle;
    switch (mode)
    {
    case ILEDProperties::eSingle:
        color = mapColorIndex(child.getLEDOnColorIndex());
        state = source->isButtonLEDOn() ? 2 : 0;
        break;
    // Dual mode always uses state 2 and tells on from off by colour alone, whereas single mode
    // keeps one colour and changes the state.
    case ILEDProperties::eDual:
        color =
            mapColorIndex(source->isButtonLEDOn() ? child.getLEDOnColorIndex() : child.getLEDOffColorIndex());
        state = 2;
        break;
    case ILEDProperties::eHSB:
    {
        const auto& children = a->getChildren();
        // HSB needs three non-null children, for hue, saturation and brightness in that order. The
        // first was already tested at the top of the function.
        const bool complete = children.size() >= 3 && children[1] != nullptr && children[2] != nullptr;
        if (!source->ownValueShown() && complete)
        {
            // Clamps to 0..1 and truncates to 0..127, so 0.5 becomes 63.
            auto byte = [](const Assignment* c)
            { return std::uint8_t(std::clamp(c->getValue(), 0.0f, 1.0f) * 127.0f); };
            hsb.m_nHue = byte(children[0]);
            hsb.m_nSaturation = byte(children[1]);
            hsb.m_nBrightness = byte(children[2]);
            hsb.m_bValid = true;
        }
        else
        {
            color = 0;
            state = 0;
        }
        break;
    }
    default: // indexed
        if (!source->ownValueShown())
        {
            // The host value packs both parts: the upper five bits are the colour 0..31 and the
            // lowest two the state 0..3. For example, 66 gives colour 16 and state 2. The clamp
            // keeps the colour within that range.
            const int external = std::clamp(source->getExternalMidiValue(), 0, 127);
            color = LEDColor(external >> 2);
            state = LEDState(external & 3);
        }
        else
        {
            color = 0;
            state = 0;
        }
        break;
    }
    return true;
}

bool showButtonLed(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& a)
{
    // A button without children has no colour information, so it is drawn by level only.
    if (a.getChildren().empty())
    {
        const int level = a.isEnabled() ? (a.isButtonLEDOn() ? 2 : 1) : 0;
        return leds.setLEDLevel(led, s_ledLevelConstants[level]);
    }
    LEDColor color = 0;
    LEDState state = 0;
    HSBInfo hsb;
    getColorForAssignment(&a, color, state, hsb, nullptr);
    // Tested first, since color and state hold just their initial zeros when HSB values were
    // delivered.
    if (hsb.m_bValid)
        return leds.setLEDHSB(led, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness);
    return leds.setLEDColor(led, color, state);
}

bool showPageButtonLed(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& a, bool pageExists,
                       bool currentPage, LEDColor navColor)
{
    // Same split as showButtonLed: no children means a level LED, otherwise the page's navigation
    // colour is used. A missing page gives entry 0 or colour 0.
    if (a.getChildren().empty())
        return leds.setLEDLevel(led, pageExists ? s_ledLevelConstants[currentPage ? 2 : 1]
                                                : s_ledLevelConstants[0]);
    return leds.setLEDColor(led, pageExists ? navColor : 0, currentPage ? 2 : 0);
}

bool findValueLEDs(const Interfaces::LEDs& leds, ControlType type, std::uint32_t ledIndex,
                   LEDInfo::eGroupType group, LEDInfo& first)
{
    // The device's own control-to-LED mapping wins; the scan below is used only when that has no
    // answer.
    if (leds.getLEDForControl(type, ledIndex, first))
        return true;
    std::uint32_t found = 0;
    LEDInfo info;
    // Counts matching groups in index order until getLEDInfo rejects an index, which is the only
    // way the scan fails. ledIndex is zero-based, so 2 selects the third chain or ring.
    for (std::uint32_t index = 0;; ++index)
    {
        // Reset on each pass so that no field from the previous LED can carry over.
        info = LEDInfo{};
        info.index = index;
        if (!leds.getLEDInfo(info))
            return false;
        // Only the first byte of an RGB LED starts a group.
        if (info.groupType == group && info.groupPosition == 0 && info.partIndex == 0 &&
            info.colorComponent == 0)
        {
            if (found == ledIndex)
            {
                first = info;
                return true;
            }
            ++found;
        }
    }
}

bool showValueOnLEDs(const Assignment& a, Interfaces::LEDs& leds, LEDInfo first, bool reverse)
{
    LEDWalk partA{first, true};
    LEDWalk partB;
    // The second part starts at the same position as the first. Without one, partB stays invalid
    // and the callbacks receive null.
    if (first.partCount >= 2)
    {
        partB.m_aInfo = first;
        partB.m_bValid = leds.getNextLEDInPart(partB.m_aInfo);
    }

    // A position can be drawn only for an enabled knob in absolute mode; in other cases both parts
    // are cleared so that no old value stays lit.
    if (!a.isEnabled() || a.getMidiControllerMode() != IMidiAssignment::eAbsolute)
        return eitherChanged(allOff(leds, partA), allOff(leds, partB));

    const bool colorLED = first.colorType != LEDInfo::eColorTypeLevel;
    // A knob without colour children shows white.
    LEDColor onColor = kWhite;
    if (colorLED && !a.getChildren().empty() && a.getChildren().front() != nullptr)
        onColor = mapColorIndex(a.getChildren().front()->getLEDOnColorIndex());

    const std::uint16_t pattern = a.getLEDPattern();
    // The parts swap when exactly one of the pattern flag and the reverse argument is set; both
    // together cancel out. From here partA is the row that shows the value, and partB is mostly
    // kept dark.
    if (partB.m_bValid && ((pattern & kPatternReverse) != 0) != reverse)
        std::swap(partA, partB);

    const int n = first.groupSize;
    const float v = std::clamp(a.getValue(), 0.0f, 1.0f);
    const float p = externalPosition(a);
    // Bar, dot and centred bar show this one value. Dot over bar uses v and p side by side
    // instead.
    const float d = a.ownValueShown() ? v : p;
    const bool twoParts = partB.m_bValid;

    auto onOff = [&](const LEDInfo& led, bool on)
    { return on ? turnOn(leds, led, onColor) : turnOff(leds, led); };

    switch (pattern & kPatternStyleMask)
    {
    case eStyleBar:
    {
        // Counts lit LEDs, so it runs from 0 to n: with n = 11, a value of 0.5 gives 6 and lights
        // positions 0 to 5.
        const int lit = floorHalfUp(double(n) * d);
        return walkParts(
            leds, partA, partB, n,
            [&](int k, const LEDInfo& led, const LEDInfo* other) -> bool
            { return eitherChanged(onOff(led, k < lit), other != nullptr && turnOff(leds, *other)); });
    }
    case eStyleDot:
    {
        // This is a position, not a count, hence n - 1: with n = 11, 0.5 gives 5 and 1.0 gives 10,
        // the last LED.
        const int dot = floorHalfUp(double(d) * (n - 1));
        return walkParts(
            leds, partA, partB, n,
            [&](int k, const LEDInfo& led, const LEDInfo* other) -> bool
            { return eitherChanged(onOff(led, k == dot), other != nullptr && turnOff(leds, *other)); });
    }
    case eStyleCentredBar:
    {
        // The centre LED h stays lit. With n = 11 and h = 5, a value of 0.8 gives m = 9 and lights
        // 5 to 8, while 0.2 gives m = 2 and lights 2 to 5. At exactly 0.5 only the centre is lit.
        const int h = n / 2;
        const int m = floorHalfUp(double(n) * d);
        return walkParts(leds, partA, partB, n,
                         [&](int k, const LEDInfo& led, const LEDInfo* other) -> bool
                         {
                             const bool on = k == h || (d > 0.5f ? (h < k && k < m) : (m <= k && k < h));
                             return eitherChanged(onOff(led, on), other != nullptr && turnOff(leds, *other));
                         });
    }
    default: // dot over bar
    {
        // The dot is the assignment's own value and the bar the host's. With n = 11 and both at
        // 0.5, the dot is at 5 and the bar covers 0 to 5, so they overlap and the dot must be told
        // apart.
        const int dot = floorHalfUp(double(v) * (n - 1));
        const int barEnd = floorHalfUp(double(p) * n);
        return walkParts(leds, partA, partB, n,
                         [&](int k, const LEDInfo& led, const LEDInfo* other) -> bool
                         {
                             if (k != dot)
                                 return eitherChanged(onOff(led, k < barEnd),
                                                      other != nullptr && turnOff(leds, *other));
                             // On colour LEDs the dot stands out by being white over a bar in
                             // onColor.
                             if (colorLED)
                                 return eitherChanged(leds.setLEDColor(led.index, kWhite, 2),
                                                      other != nullptr && turnOff(leds, *other));
                             // Level LEDs cannot differ in colour, so with two parts the dot moves
                             // to the second one and the bar is dark at that position. With a
                             // single part the dot is simply one lit LED.
                             if (twoParts && other != nullptr)
                                 return eitherChanged(turnFull(leds, *other), turnOff(leds, led));
                             return bool(turnFull(leds, led));
                         });
    }
    }
}

bool animateLedChain(const Assignment* a, Interfaces::LEDs* leds, std::uint32_t ledIndex, bool reverse)
{
    return animateValueLEDs(a, leds, ledIndex, reverse, false);
}

bool animateLedRing(const Assignment* a, Interfaces::LEDs* leds, std::uint32_t ledIndex, bool reverse)
{
    return animateValueLEDs(a, leds, ledIndex, reverse, true);
}

bool animateLedSegments(const Assignment* a, Interfaces::LEDDisplay* display, std::uint32_t firstDigit)
{
    if (a == nullptr || display == nullptr)
        return false;
    const std::uint32_t count = display->getLEDDisplayCount();
    // At most three digits are used, fewer if the display ends sooner: 5 digits starting at 3
    // leave 2.
    const std::uint32_t used = count > firstDigit ? std::min<std::uint32_t>(count - firstDigit, 3) : 0;
    // Right-aligned: the units digit is the last one used.
    const std::uint32_t units = firstDigit + used - 1;
    // When used is 0, units does not name a real digit; both paths below finish without touching
    // it.
    bool changed = false;
    if (!a->isEnabled())
    {
        for (std::uint32_t i = 0; i < used; ++i)
            changed |= display->setLEDDisplayContent(firstDigit + i, 0);
        return changed;
    }
    const int m = a->ownValueShown() ? a->getMidiValue() : a->getExternalMidiValue();
    // Values outside 0..127 leave the display as it was rather than blanking it.
    if (m < 0 || m > 127 || used == 0)
        return false;
    if (used >= 3)
    {
        // Leading zeros are blanked: 42 on three digits shows an empty hundreds digit, then 4 and
        // 2.
        const std::uint32_t hundreds = units - 2;
        changed |= m >= 100 ? display->setLEDDisplayNumber(hundreds, 1, false)
                            : display->setLEDDisplayContent(hundreds, 0);
    }
    if (used >= 2)
    {
        const std::uint32_t tens = units - 1;
        // The remainder by 100 removes the hundreds, so 107 gives tens digit 0 and is shown as 1,
        // 0, 7. With only two digits the hundreds are dropped and it reads 07.
        changed |= m >= 10 ? display->setLEDDisplayNumber(tens, std::uint32_t((m % 100) / 10), false)
                           : display->setLEDDisplayContent(tens, 0);
    }
    changed |= display->setLEDDisplayNumber(units, std::uint32_t(m % 10), false);
    return changed;
}

bool animateLevelMeterLeds(const Assignment& a, Interfaces::LevelMeter* meter, std::uint32_t count)
{
    if (meter == nullptr)
        return false;
    // A disabled assignment counts as level 0, so its meters are reset instead of keeping the last
    // level. All count meters get the same value, with the peak flag set from 0.99 upwards.
    const float v = a.isEnabled() ? levelOf(a) : 0.0f;
    bool changed = false;
    for (std::uint32_t i = 0; i < count; ++i)
        changed |= v <= 0.0f ? meter->setLevelMeter(i, 0.0f, false) : meter->setLevelMeter(i, v, v >= 0.99f);
    return changed;
}

bool setLevelMeterLed(const Assignment* a, Interfaces::LevelMeter* meter, std::uint32_t meterIndex)
{
    if (meter == nullptr)
        return false;
    // A null assignment is treated like a disabled one and sets the meter to zero, which callers
    // use to clear it.
    const float v = (a != nullptr && a->isEnabled()) ? levelOf(*a) : 0.0f;
    if (v <= 0.0f)
        return meter->setLevelMeter(meterIndex, 0.0f, false);
    return meter->setLevelMeter(meterIndex, v, v >= 0.99f);
}

bool animateTouchStripLeds(const Assignment& a, ControllerBase* controller, std::uint32_t meterA,
                           std::uint32_t meterB, std::uint32_t ledA, std::uint32_t ledB, std::uint32_t count,
                           bool interleaved)
{
    if (controller == nullptr)
        return false;
    Interfaces::LevelMeter* meter = controller->getLevelMeterInterface();
    const bool own = a.ownValueShown();
    // Here only the two meters are reset; no strip LED is written.
    if (!a.isEnabled() || (a.getTypeSetting(4) == 0 && own))
        return eitherChanged(setMeter(meter, meterA, 0.0f, false), setMeter(meter, meterB, 0.0f, false));

    float v = levelOf(a);
    if (a.getMidiControllerMode() != IMidiAssignment::eAbsolute)
    {
        // Relative modes have no position, so the level becomes 1 when the MIDI value equals the
        // one for a single increment and 0 otherwise. With an increment of 1 that value is 1 in
        // two's complement mode and 65 in the other relative modes.
        const int m = std::clamp(own ? a.getMidiValue() : a.getExternalMidiValue(), 0, 127);
        const int rest = a.getMidiControllerMode() == IMidiAssignment::eRelativeTwosComplement
                             ? a.getInc()
                             : std::clamp(a.getInc() + 64, 0, 127);
        v = m == rest ? 1.0f : 0.0f;
    }

    const std::uint16_t pattern = a.getLEDPattern();
    const bool sideB = (pattern & kPatternReverse) != 0;
    const std::uint32_t stride = interleaved ? 2 : 1;
    // Interleaved rows share one run of LEDs: the second row starts one LED higher.
    const StripRow rowA{ledA, stride};
    // With both starts at 10 and interleaving on, row A uses 10, 12, 14 and row B 11, 13, 15.
    // Without it each row is consecutive from its own start.
    const StripRow rowB{interleaved ? ledB + 1 : ledB, stride};
    // The reverse flag swaps rows and meters together, so the value's LEDs and its meter stay on
    // the same side.
    const StripRow dotRow = sideB ? rowB : rowA;
    const StripRow barRow = sideB ? rowA : rowB;
    const std::uint32_t valueMeter = sideB ? meterB : meterA;
    const std::uint32_t otherMeter = sideB ? meterA : meterB;
    const int n = int(count);

    bool changed = false;
    switch (pattern & kPatternStyleMask)
    {
    case eStyleDotOverBar:
    {
        const int dot = floorHalfUp(double(n - 1) * std::clamp(a.getValue(), 0.0f, 1.0f));
        // Truncated rather than rounded: with n = 11, a host value of 64 gives 5 and 127 gives 11.
        const int bar = int(double(n) * double(a.getExternalMidiValue()) / 127.0);
        for (int k = 0; k < n; ++k)
        {
            const bool atDot = k == dot;
            changed |= controller->setLEDLevel(dotRow.led(k), levelByte(atDot));
            // The bar is dark at the dot's position, so the two rows are not lit side by side
            // there.
            changed |= controller->setLEDLevel(barRow.led(k), levelByte(!atDot && k < bar));
        }
        return changed;
    }
    case eStyleDot:
    {
        const int dot = floorHalfUp(double(n - 1) * v);
        for (int k = 0; k < n; ++k)
            changed |= controller->setLEDLevel(dotRow.led(k), levelByte(k == dot));
        // The single | evaluates the meter write even when an LED has already changed; || would
        // skip it.
        return changed | setMeter(meter, otherMeter, 0.0f, false);
    }
    // The bar is drawn entirely by the value's meter; this style writes no strip LEDs.
    case eStyleBar:
        return eitherChanged(setMeter(meter, valueMeter, v, v >= 0.99f),
                             setMeter(meter, otherMeter, 0.0f, false));
    default: // centred
    {
        const int h = n / 2;
        const int m = int(v * 127.0f);
        int below = -1; // LEDs h - 1 - j lit for j <= below
        int above = -1; // LEDs h + 1 + j lit for j <= above
        // 63 and below fills downwards, 65 and above fills upwards, and 64 lights the centre
        // alone. With n = 11, h is 5: v = 0.75 gives above = 2 and lights 5 to 8, and v = 0 gives
        // below = 4 and lights 0 to 5. The starting value of -1 lights nothing on that side.
        if (m <= 63)
            below = floorHalfUp(double(h - 1) * (1.0 - 2.0 * v));
        else if (m >= 65)
            above = floorHalfUp(double(h - 1) * (2.0 * v - 1.0));
        for (int k = 0; k < n; ++k)
        {
            bool on = k == h;
            if (k < h)
                on = h - 1 - k <= below;
            else if (k > h)
                on = k - h - 1 <= above;
            changed |= controller->setLEDLevel(dotRow.led(k), levelByte(on));
        }
        return changed | setMeter(meter, otherMeter, 0.0f, false);
    }
    }
}

} // namespace LEDFeedback
} // namespace VX::HWL2
