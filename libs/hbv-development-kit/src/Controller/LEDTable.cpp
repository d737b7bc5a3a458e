/*
 * Answers LED questions for a device model from its constant tables, and drives level meters and
 * segment displays through LEDs. A control is first mapped to an LED number by findControl;
 * describeLED then finds the run that covers this number and derives colour, group and part from
 * the offset in the run. Both searches stop at the first match, so the order of table entries
 * matters where ranges overlap. The setters answer whether at least one LED changed.
 */
#include "vx/hwl2/Interfaces/LEDTable.h"

#include "vx/hwl2/Interfaces/LEDs.h"

namespace VX::HWL2::Interfaces::DETAIL
{

namespace
{
constexpr std::uint8_t s_nLit = 228; // the percent form of 100

// Signed arithmetic lets a step run backwards: with first LED 40, first index 1 and step -2, index
// 3 lands on LED 36. `led` is written only on a match.
const tControlLEDs* findControl(const tModelLEDTable& table, std::uint32_t type, std::uint32_t index,
                                std::uint32_t& led)
{
    for (const tControlLEDs& entry : table.aControls)
    {
        if (entry.nType == type && index >= entry.nFirstIndex && index <= entry.nLastIndex)
        {
            led = std::uint32_t(std::int32_t(entry.nFirstLED) +
                                std::int32_t(index - entry.nFirstIndex) * entry.nStep);
            return &entry;
        }
    }
    return nullptr;
}

bool isRGB(const tModelLEDTable& table, std::uint32_t led)
{
    LEDInfo info;
    info.index = led;
    return describeLED(table, info) && info.colorType == LEDInfo::eColorTypeRGB;
}

void describeRun(const tLEDRun& run, std::uint32_t offset, LEDInfo& info)
{
    const std::uint32_t unit = run.nColorType == LEDInfo::eColorTypeRGB ? 3 : 1;
    // An RGB LED takes three consecutive numbers, so k counts whole LEDs: offset 7 in an RGB run
    // is LED 2, component 1.
    const std::uint32_t k = offset / unit;
    info.colorType = run.nColorType;
    info.colorComponent = std::uint8_t(offset % unit);
    if (run.nKind == tLEDRun::eKindBlueRedGreen)
    {
        static constexpr std::uint8_t s_arrComponents[3] = {2, 0, 1};
        info.colorComponent = s_arrComponents[offset % 3];
    }
    info.groupType = run.nGroupType;
    info.groupSize = run.nGroupSize;
    info.partCount = run.nPartCount;
    // Leaving here also keeps a group size of 0 out of the modulo further down.
    if (run.nGroupSize == 0)
        return;
    // Interleaved runs put the parts of one position side by side: with two parts, k = 5 is
    // position 2, part 1. The other kinds finish one group before the next: with groups of four
    // and two parts, k = 5 is position 1, part 1.
    if (run.nKind == tLEDRun::eKindInterleaved)
    {
        info.groupPosition = std::uint8_t(k / run.nPartCount);
        info.partIndex = std::uint8_t(k % run.nPartCount);
        return;
    }
    info.groupPosition =
        run.nFixedPosition != tLEDRun::s_nComputed ? run.nFixedPosition : std::uint8_t(k % run.nGroupSize);
    if (run.nPartCount != 0)
        info.partIndex = std::uint8_t((k / run.nGroupSize) % run.nPartCount);
}
} // namespace

// Takes info.index as input and resets every other field. An LED that no run covers still
// succeeds, with the default description; an LED past the end or in an invalid run fails.
bool describeLED(const tModelLEDTable& table, LEDInfo& info)
{
    const std::uint32_t led = info.index;
    if (led >= table.nLEDs)
        return false;
    info = LEDInfo{};
    info.index = led;
    for (const tLEDRun& run : table.aRuns)
    {
        if (led < run.nFirst || led > run.nLast)
            continue;
        if (run.nKind == tLEDRun::eKindInvalid)
            return false;
        describeRun(run, led - run.nFirst, info);
        return true;
    }
    return true;
}

bool findControlLED(const tModelLEDTable& table, std::uint32_t type, std::uint32_t index, LEDInfo& info)
{
    std::uint32_t led = 0;
    const tControlLEDs* entry = findControl(table, type, index, led);
    if (entry == nullptr)
        return false;
    // nOther is an offset from the main LED, not an LED number, and 0 means there is none.
    if (table.bControlUsesOther && type == eControlTypeSwitch && entry->nOther != 0)
        led = std::uint32_t(std::int32_t(led) + entry->nOther);
    info.index = led;
    return describeLED(table, info);
}

bool findButtonLED(const tModelLEDTable& table, std::uint32_t button, std::uint32_t& led, bool other)
{
    std::uint32_t found = 0;
    const tControlLEDs* entry = findControl(table, eControlTypeSwitch, button, found);
    if (entry == nullptr || (table.bButtonsWithoutRGB && isRGB(table, found)))
        return false;
    // Without a second LED the button falls back to its main one, unless the table is
    // eOtherOnlyCompound, where the request fails. `led` is not written on failure.
    if (other && table.eOther != eOtherIgnored)
    {
        if (entry->nOther != 0)
            found = std::uint32_t(std::int32_t(found) + entry->nOther);
        else if (table.eOther == eOtherOnlyCompound)
            return false;
    }
    led = found;
    return true;
}

bool findRGBButtonLED(const tModelLEDTable& table, std::uint32_t button, std::uint32_t component,
                      std::uint32_t& led)
{
    std::uint32_t found = 0;
    if (findControl(table, eControlTypeSwitch, button, found) == nullptr || !isRGB(table, found))
        return false;
    led = found + component;
    return true;
}

// Moves info to the next LED of its group, so repeated calls walk the group until its last
// position answers false.
bool nextCompoundLED(std::uint32_t count, LEDInfo& info)
{
    if (info.index >= count || info.groupType == LEDInfo::eGroupNone ||
        info.groupPosition + 1 >= info.groupSize)
        return false;
    info.index += info.colorType == LEDInfo::eColorTypeRGB ? 3 : 1;
    info.groupPosition += 1;
    return true;
}

bool nextLEDInPart(std::uint32_t count, LEDInfo& info)
{
    if (info.index >= count || info.partCount == 0 || info.partIndex + 1 >= info.partCount)
        return false;
    const std::uint32_t stride = info.colorType == LEDInfo::eColorTypeRGB ? 3 : 1;
    info.index = info.index + info.groupSize * stride - info.groupPosition;
    info.partIndex += 1;
    return true;
}

const ColorPalette* paletteOf(const tModelLEDTable& table)
{
    return &ColorDB::s_arrDeviceToColors[table.nPalette];
}

bool setLevelMeter(LEDs& leds, const tModelLEDTable& table, std::uint32_t meter, float level, bool clip)
{
    if (meter >= table.aMeters.nSize)
        return false;
    const tLevelMeter& m = table.aMeters.pData[meter];
    // A level below 0, or not a number, is silence: nothing lights.
    const float x = level > 0.0f ? level : 0.0f;
    std::uint32_t lit = 0;
    if (m.pThresholds == nullptr)
    {
        // Adding 0.5 rounds to the nearest segment: 25 segments at 0.5 give 13. The comparison
        // comes before the cast because a float too large for the integer type must not be
        // converted.
        const float count = float(m.nSegments) * x + 0.5f;
        lit = count >= float(m.nSegments) ? m.nSegments : std::uint32_t(count);
    }
    bool changed = false;
    for (std::uint32_t i = 0; i < m.nSegments; ++i)
    {
        const bool on = m.pThresholds != nullptr ? x > m.pThresholds[i] : i < lit;
        // The cast selects the byte overload of setLEDLevel; a plain int would be ambiguous with
        // the float one. `|=` does not short-circuit, so later segments are still written after a
        // change.
        changed |= leds.setLEDLevel(m.nFirstLED + i * m.nStride, std::uint8_t(on ? s_nLit : 0));
    }
    if (m.nClipLED >= 0)
        changed |= leds.setLEDLevel(std::uint32_t(m.nClipLED), std::uint8_t(x > 1.0f || clip ? s_nLit : 0));
    return changed;
}

bool setLEDDisplayContent(LEDs& leds, const tModelLEDTable& table, std::uint32_t display,
                          std::uint8_t segments)
{
    const tLEDDisplays& displays = table.aDisplays;
    if (display >= displays.nCount)
        return false;
    const std::uint32_t first = displays.pFirstLEDs[display];
    bool changed = false;
    // The display's first LED belongs to nFirstBit. If that is 1, bit 1 goes to the first LED and
    // bit 0 is dropped.
    for (std::uint32_t bit = displays.nFirstBit; bit < 8; ++bit)
    {
        const bool on = (segments >> bit) & 1u;
        changed |= leds.setLEDLevel(first + bit - displays.nFirstBit, std::uint8_t(on ? s_nLit : 0));
    }
    return changed;
}

} // namespace VX::HWL2::Interfaces::DETAIL
